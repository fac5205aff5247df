#pragma once
#include "Renderer_TexturingState.h"

namespace Renderer {

/// The settings of texture unit 1. Applied through the renderer's
/// SetTextureUnit1.
class TextureUnit1State : public TexturingState {
public:
    /// A copy of this state.
    TextureUnit1State* Create() const override;
    /// Calls the renderer's SetTextureUnit1 with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTextureUnit1.
    void Capture(IRenderer& renderer) override;
};

} // namespace Renderer
