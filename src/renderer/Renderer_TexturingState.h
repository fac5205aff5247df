#pragma once
#include "Renderer_State.h"

namespace Renderer {

/// The settings of one texture unit. The eight unit kinds derive from it
/// and differ only in the unit whose setter and getter they call.
class TexturingState : public State {
public:
    /// Environment code: 0 replace, 1 decal, 2 modulate, other blend.
    int environmentMode = 1;
    /// Filter code: 0 nearest, 1 linear, other nearest.
    int filter = 0;
    /// Wrap code of the S coordinate.
    int wrapS = 0;
    /// Wrap code of the T coordinate (not applied to a one-dimensional unit).
    int wrapT = 0;
    /// Recorded and copied with the others, never applied.
    int reserved = 0;
    /// The unit's texture target is on.
    bool enabled = false;
    /// Texture coordinates are generated.
    bool generation = false;
    /// The unit uses GL_TEXTURE_1D instead of GL_TEXTURE_2D.
    bool oneDimensional = false;

    /// A copy of this state, of the same unit kind.
    TexturingState* Create() const override = 0;
    void Apply(IRenderer& renderer) override = 0;
    void Capture(IRenderer& renderer) override = 0;
    /// Environment 1, filter 0, wraps 0, reserved 0, off; coordinate
    /// generation and one-dimensional are kept.
    void Reset() override;
    bool IsTextureUnit() const override { return true; }
};

} // namespace Renderer
