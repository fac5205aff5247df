/*
 * Gives the shading state its copy and reset and hands it to the renderer's shading setter and
 * getter.
 */
#include "Renderer_ShadingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

ShadingState* ShadingState::Create() const
{
    return CORE_NEW ShadingState(*this);
}

void ShadingState::Apply(IRenderer& renderer)
{
    renderer.SetShading(*this);
}

void ShadingState::Capture(IRenderer& renderer)
{
    renderer.GetShading(*this);
}

// mode returns to 1, smooth shading.
void ShadingState::Reset()
{
    *this = ShadingState();
}

} // namespace Renderer
