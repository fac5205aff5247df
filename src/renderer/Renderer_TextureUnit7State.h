#pragma once
#include "Renderer_TexturingState.h"

namespace Renderer {

/// The settings of texture unit 7. Applied through the renderer's
/// SetTextureUnit7.
class TextureUnit7State : public TexturingState {
public:
    /// A copy of this state.
    TextureUnit7State* Create() const override;
    /// Calls the renderer's SetTextureUnit7 with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTextureUnit7.
    void Capture(IRenderer& renderer) override;
};

} // namespace Renderer
