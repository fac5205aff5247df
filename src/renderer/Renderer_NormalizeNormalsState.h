#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// Rescaling of normals to unit length (GL_NORMALIZE). Applied through the renderer's SetNormalizeNormals.
class NormalizeNormalsState : public State {
public:
    /// Normals are normalised.
    bool enabled = false;

    /// A copy of this state.
    NormalizeNormalsState* Create() const override;
    /// Calls the renderer's SetNormalizeNormals with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetNormalizeNormals.
    void Capture(IRenderer& renderer) override;
    /// Back to the values of a default-constructed state.
    void Reset() override;
};

} // namespace Renderer
