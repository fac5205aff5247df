#pragma once
#include "Renderer_TexturingState.h"

namespace Renderer {

/// The settings of texture unit 2. Applied through the renderer's
/// SetTextureUnit2.
class TextureUnit2State : public TexturingState {
public:
    /// A copy of this state.
    TextureUnit2State* Create() const override;
    /// Calls the renderer's SetTextureUnit2 with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTextureUnit2.
    void Capture(IRenderer& renderer) override;
};

} // namespace Renderer
