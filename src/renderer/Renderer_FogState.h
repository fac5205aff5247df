#pragma once
#include "Math_Color.h"
#include "Renderer_State.h"

namespace Renderer {

/// Fog. Applied through the renderer's SetFog.
class FogState : public State {
public:
    /// Fog code: 0 linear, 1 exponential, other exponential squared.
    int mode;
    /// Fog colour.
    Math::Color color;
    /// Distance where linear fog starts.
    float start;
    /// Distance where linear fog is complete.
    float end;
    /// Density of exponential fog.
    float density;
    /// Fog is on.
    bool enabled;

    /// A fog state with the given values.
    FogState(int mode, const Math::Color& color, float start, float end, float density, bool enabled);

    /// A copy of this state.
    FogState* Create() const override;
    /// Calls the renderer's SetFog with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetFog.
    void Capture(IRenderer& renderer) override;
    /// Mode 0, start 0, end 100, density 0, off; the colour is kept.
    void Reset() override;
};

} // namespace Renderer
