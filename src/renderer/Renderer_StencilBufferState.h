#pragma once
#include "Renderer_State.h"

#include <cstdint>

namespace Renderer {

/// The stencil test and stencil writes. Applied through the renderer's SetStencilBuffer.
class StencilBufferState : public State {
public:
    /// Compare function (compare code).
    int function = 7;
    /// Operation when the stencil test fails (stencil code).
    int failOperation = 0;
    /// Operation when the depth test fails (stencil code).
    int depthFailOperation = 0;
    /// Operation when both tests pass (stencil code).
    int passOperation = 0;
    /// Reference value of the test.
    int reference = 0;
    /// Bits compared by the test.
    uint32_t compareMask = 0xFFFFFFFFu;
    /// Bits written to the stencil buffer.
    uint32_t writeMask = 0xFFFFFFFFu;
    /// The stencil test is on.
    bool enabled = false;

    /// A copy of this state.
    StencilBufferState* Create() const override;
    /// Calls the renderer's SetStencilBuffer with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetStencilBuffer.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
