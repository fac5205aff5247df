#pragma once
#include "Renderer_TexturingState.h"

namespace Renderer {

/// The settings of texture unit 0. Applied through the renderer's
/// SetTextureUnit0.
class TextureUnit0State : public TexturingState {
public:
    /// A copy of this state.
    TextureUnit0State* Create() const override;
    /// Calls the renderer's SetTextureUnit0 with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTextureUnit0.
    void Capture(IRenderer& renderer) override;
};

} // namespace Renderer
