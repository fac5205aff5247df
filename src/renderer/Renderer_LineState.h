#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Width of drawn lines. Applied through the renderer's SetLine.
class LineState : public State {
public:
    /// Line width in pixels.
    float width = 1.0f;

    /// A copy of this state.
    LineState* Create() const override;
    /// Calls the renderer's SetLine with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetLine.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
