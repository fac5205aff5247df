#pragma once
#include "Renderer_TexturingState.h"

namespace Renderer {

/// The settings of texture unit 4. Applied through the renderer's
/// SetTextureUnit4.
class TextureUnit4State : public TexturingState {
public:
    /// A copy of this state.
    TextureUnit4State* Create() const override;
    /// Calls the renderer's SetTextureUnit4 with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTextureUnit4.
    void Capture(IRenderer& renderer) override;
};

} // namespace Renderer
