#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Which colour channels are written. Applied through the renderer's SetColorMask.
class ColorMaskState : public State {
public:
    /// Red is written.
    bool red = true;
    /// Green is written.
    bool green = true;
    /// Blue is written.
    bool blue = true;
    /// Alpha is written.
    bool alpha = true;

    /// A copy of this state.
    ColorMaskState* Create() const override;
    /// Calls the renderer's SetColorMask with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetColorMask.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
