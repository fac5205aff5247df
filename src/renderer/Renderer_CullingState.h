#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Face culling. Applied through the renderer's SetCulling.
class CullingState : public State {
public:
    /// 0 culls back faces, any other value front faces.
    int mode = 0;
    /// Culling is on.
    bool enabled = true;

    /// A copy of this state.
    CullingState* Create() const override;
    /// Calls the renderer's SetCulling with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetCulling.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
