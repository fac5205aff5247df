/*
 * Ties unit 7's texturing state to the renderer: Create copies it, Apply pushes it, Capture reads
 * the renderer's settings into it.
 */
#include "Renderer_TextureUnit7State.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TextureUnit7State* TextureUnit7State::Create() const
{
    return CORE_NEW TextureUnit7State(*this);
}

void TextureUnit7State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit7(*this);
}

void TextureUnit7State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit7(*this);
}

} // namespace Renderer
