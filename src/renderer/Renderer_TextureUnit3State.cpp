/*
 * Ties unit 3's texturing state to the renderer: Create copies it, Apply pushes it, Capture reads
 * the renderer's settings into it.
 */
#include "Renderer_TextureUnit3State.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TextureUnit3State* TextureUnit3State::Create() const
{
    return CORE_NEW TextureUnit3State(*this);
}

void TextureUnit3State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit3(*this);
}

void TextureUnit3State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit3(*this);
}

} // namespace Renderer
