#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Depth offset of filled polygons. Applied through the renderer's SetTriangleOffset.
class TriangleOffsetState : public State {
public:
    /// Slope factor.
    float factor = 0.0f;
    /// Constant offset in depth units.
    float units = 0.0f;
    /// The offset is applied.
    bool enabled = false;

    /// A copy of this state.
    TriangleOffsetState* Create() const override;
    /// Calls the renderer's SetTriangleOffset with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTriangleOffset.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
