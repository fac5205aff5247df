#include "Renderer_IRenderer.h"

namespace Renderer {

namespace {

IRenderer* currentRenderer = nullptr;

} // namespace

IRenderer::~IRenderer()
{
    if (currentRenderer == this)
        currentRenderer = nullptr;
}

Core::ObjectPtr GetRenderer()
{
    return Core::ObjectPtr(currentRenderer);
}

void SetCurrentRenderer(IRenderer* renderer)
{
    currentRenderer = renderer;
}

} // namespace Renderer
