/*
 * Connects a lighting state to the renderer: Apply sends it and Capture fills it back.
 */
#include "Renderer_LightingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

LightingState* LightingState::Create() const
{
    return CORE_NEW LightingState(*this);
}

void LightingState::Apply(IRenderer& renderer)
{
    renderer.SetLighting(*this);
}

void LightingState::Capture(IRenderer& renderer)
{
    renderer.GetLighting(*this);
}

// Assigning a default-constructed state restores all three fields together.
void LightingState::Reset()
{
    *this = LightingState();
}

} // namespace Renderer
