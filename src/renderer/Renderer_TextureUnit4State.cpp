/*
 * Ties unit 4's texturing state to the renderer: Create copies it, Apply pushes it, Capture reads
 * the renderer's settings into it.
 */
#include "Renderer_TextureUnit4State.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TextureUnit4State* TextureUnit4State::Create() const
{
    return CORE_NEW TextureUnit4State(*this);
}

void TextureUnit4State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit4(*this);
}

void TextureUnit4State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit4(*this);
}

} // namespace Renderer
