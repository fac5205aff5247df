/*
 * Clones the depth test state and passes it to the renderer's SetDepthBuffer, or fills it from
 * GetDepthBuffer.
 */
#include "Renderer_DepthBufferState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

DepthBufferState* DepthBufferState::Create() const
{
    return CORE_NEW DepthBufferState(*this);
}

void DepthBufferState::Apply(IRenderer& renderer)
{
    renderer.SetDepthBuffer(*this);
}

void DepthBufferState::Capture(IRenderer& renderer)
{
    renderer.GetDepthBuffer(*this);
}

// A fresh state turns the test and the writes back on.
void DepthBufferState::Reset()
{
    *this = DepthBufferState();
}

} // namespace Renderer
