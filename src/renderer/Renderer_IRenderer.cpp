/*
 * Keeps the one current renderer as a plain pointer with no reference of its own; the destructor
 * of the renderer it names clears it, and GetRenderer wraps it in a new reference.
 */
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

void IRenderer::DrawIndexedRange(int32_t first, int32_t last, uint32_t, uint32_t)
{
    DrawRange(first, last);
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
