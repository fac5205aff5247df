#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// How front and back faces are rasterised. Applied through the renderer's SetFilling.
class FillingState : public State {
public:
    /// Filling code: 0 points, 1 lines, other filled.
    int mode = 2;

    /// A copy of this state.
    FillingState* Create() const override;
    /// Calls the renderer's SetFilling with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetFilling.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
