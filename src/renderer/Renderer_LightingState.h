#pragma once
#include "Math_Color.h"
#include "Renderer_State.h"

namespace Renderer {

/// Lighting and the light model. Applied through the renderer's SetLighting.
class LightingState : public State {
public:
    /// Ambient colour of the light model.
    Math::Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    /// Specular highlights seen from the eye position.
    bool localViewer = true;
    /// Lighting is on.
    bool enabled = false;

    /// A copy of this state.
    LightingState* Create() const override;
    /// Calls the renderer's SetLighting with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetLighting.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
