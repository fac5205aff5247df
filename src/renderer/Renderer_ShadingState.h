#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Smooth or flat shading. Applied through the renderer's SetShading.
class ShadingState : public State {
public:
    /// Shading code: 1 smooth, other flat.
    int mode = 1;

    /// A copy of this state.
    ShadingState* Create() const override;
    /// Calls the renderer's SetShading with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetShading.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
