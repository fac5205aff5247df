/*
 * Gives the scissor state its copy and reset and hands it to the renderer's scissor setter and
 * getter.
 */
#include "Renderer_ScissorState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

ScissorState* ScissorState::Create() const
{
    return CORE_NEW ScissorState(*this);
}

void ScissorState::Apply(IRenderer& renderer)
{
    renderer.SetScissor(*this);
}

void ScissorState::Capture(IRenderer& renderer)
{
    renderer.GetScissor(*this);
}

// Width returns to 640, height to 480, the test off.
void ScissorState::Reset()
{
    *this = ScissorState();
}

} // namespace Renderer
