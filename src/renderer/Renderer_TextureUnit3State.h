#pragma once
#include "Renderer_TexturingState.h"

namespace Renderer {

/// The settings of texture unit 3. Applied through the renderer's
/// SetTextureUnit3.
class TextureUnit3State : public TexturingState {
public:
    /// A copy of this state.
    TextureUnit3State* Create() const override;
    /// Calls the renderer's SetTextureUnit3 with this state.
    void Apply(IRenderer& renderer) override;
    /// Fills this state from the renderer's GetTextureUnit3.
    void Capture(IRenderer& renderer) override;
};

} // namespace Renderer
