#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Blending of fragments into the colour buffer. Applied through the renderer's SetAlphaBlending.
class AlphaBlendingState : public State {
public:
    /// Source factor (blend code).
    int sourceFactor = 6;
    /// Destination factor (blend code).
    int destinationFactor = 7;
    /// Blending is on.
    bool enabled = false;

    /// A copy of this state.
    AlphaBlendingState* Create() const override;
    /// Calls the renderer's SetAlphaBlending with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetAlphaBlending.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
