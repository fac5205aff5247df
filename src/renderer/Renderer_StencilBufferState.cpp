/*
 * Gives the stencil state its copy and reset and hands it to the renderer's stencil setter and
 * getter.
 */
#include "Renderer_StencilBufferState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

StencilBufferState* StencilBufferState::Create() const
{
    return CORE_NEW StencilBufferState(*this);
}

void StencilBufferState::Apply(IRenderer& renderer)
{
    renderer.SetStencilBuffer(*this);
}

void StencilBufferState::Capture(IRenderer& renderer)
{
    renderer.GetStencilBuffer(*this);
}

// Reset restores compare code 7, zero operations, reference 0, all-ones masks and the test off.
void StencilBufferState::Reset()
{
    *this = StencilBufferState();
}

} // namespace Renderer
