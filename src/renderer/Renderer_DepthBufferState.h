#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// The depth test and depth writes. Applied through the renderer's SetDepthBuffer.
class DepthBufferState : public State {
public:
    /// Compare function (compare code).
    int function = 1;
    /// The depth test is on.
    bool test = true;
    /// Depth values are written.
    bool writes = true;

    /// A copy of this state.
    DepthBufferState* Create() const override;
    /// Calls the renderer's SetDepthBuffer with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetDepthBuffer.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
