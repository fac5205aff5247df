#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// The scissor test. Applied through the renderer's SetScissor.
class ScissorState : public State {
public:
    /// Left edge in window pixels.
    int x = 0;
    /// Bottom edge in window pixels.
    int y = 0;
    /// Width in pixels.
    int width = 640;
    /// Height in pixels.
    int height = 480;
    /// The scissor test is on.
    bool enabled = false;

    /// A copy of this state.
    ScissorState* Create() const override;
    /// Calls the renderer's SetScissor with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetScissor.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
