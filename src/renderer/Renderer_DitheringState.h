#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Dithering of colours (GL_DITHER). Applied through the renderer's SetDithering.
class DitheringState : public State {
public:
    /// Dithering is on.
    bool enabled = true;

    /// A copy of this state.
    DitheringState* Create() const override;
    /// Calls the renderer's SetDithering with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetDithering.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
