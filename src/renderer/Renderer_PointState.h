#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Size of drawn points. Applied through the renderer's SetPoint.
class PointState : public State {
public:
    /// Point size in pixels.
    float size = 1.0f;

    /// A copy of this state.
    PointState* Create() const override;
    /// Calls the renderer's SetPoint with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetPoint.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
