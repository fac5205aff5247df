#pragma once
#include "Renderer_TexturingState.h"

namespace Renderer {

/// The settings of texture unit 5. Applied through the renderer's
/// SetTextureUnit5.
class TextureUnit5State : public TexturingState {
public:
    /// A copy of this state.
    TextureUnit5State* Create() const override;
    /// Calls the renderer's SetTextureUnit5 with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTextureUnit5.
    void Capture(IRenderer& renderer) override;
};

} // namespace Renderer
