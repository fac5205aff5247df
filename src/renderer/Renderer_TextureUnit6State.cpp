/*
 * Ties unit 6's texturing state to the renderer: Create copies it, Apply pushes it, Capture reads
 * the renderer's settings into it.
 */
#include "Renderer_TextureUnit6State.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TextureUnit6State* TextureUnit6State::Create() const
{
    return CORE_NEW TextureUnit6State(*this);
}

void TextureUnit6State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit6(*this);
}

void TextureUnit6State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit6(*this);
}

} // namespace Renderer
