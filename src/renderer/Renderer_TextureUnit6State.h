#pragma once
#include "Renderer_TexturingState.h"

namespace Renderer {

/// The settings of texture unit 6. Applied through the renderer's
/// SetTextureUnit6.
class TextureUnit6State : public TexturingState {
public:
    /// A copy of this state.
    TextureUnit6State* Create() const override;
    /// Calls the renderer's SetTextureUnit6 with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTextureUnit6.
    void Capture(IRenderer& renderer) override;
};

} // namespace Renderer
