#pragma once
#include "Math_Color.h"
#include "Renderer_State.h"

namespace Renderer {

/// The current vertex colour. Applied through the renderer's
/// SetCurrentColor.
class CurrentColorState : public State {
public:
    /// The colour; opaque white, the engine's default colour.
    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};

    /// A copy of this state.
    CurrentColorState* Create() const override;
    /// Calls the renderer's SetCurrentColor with the colour.
    void Apply(IRenderer& renderer) override;
    /// Takes the colour from the renderer's GetCurrentColor.
    void Capture(IRenderer& renderer) override;
    /// Opaque white.
    void Reset() override;
};

} // namespace Renderer
