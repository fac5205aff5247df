/*
 * Carries fog settings between the renderer and the state system: the constructor takes every
 * field, Create clones, and Apply and Capture forward to SetFog and GetFog.
 */
#include "Renderer_FogState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

FogState::FogState(int mode, const Math::Color& color, float start, float end, float density, bool enabled)
    : mode(mode)
    , color(color)
    , start(start)
    , end(end)
    , density(density)
    , enabled(enabled)
{
}

FogState* FogState::Create() const
{
    return CORE_NEW FogState(*this);
}

void FogState::Apply(IRenderer& renderer)
{
    renderer.SetFog(*this);
}

void FogState::Capture(IRenderer& renderer)
{
    renderer.GetFog(*this);
}

void FogState::Reset()
{
    mode = 0;
    start = 0.0f;
    end = 100.0f;
    density = 0.0f;
    enabled = false;
}

} // namespace Renderer
