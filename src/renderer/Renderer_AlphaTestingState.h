#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// The alpha test. Applied through the renderer's SetAlphaTesting.
class AlphaTestingState : public State {
public:
    /// Compare function (compare code).
    int function = 7;
    /// Reference alpha, 0 to 1.
    float reference = 0.0f;
    /// The alpha test is on.
    bool enabled = false;

    /// A copy of this state.
    AlphaTestingState* Create() const override;
    /// Calls the renderer's SetAlphaTesting with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetAlphaTesting.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
