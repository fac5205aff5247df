/*
 * Ties unit 1's texturing state to the renderer: Create copies it, Apply pushes it, Capture reads
 * the renderer's settings into it.
 */
#include "Renderer_TextureUnit1State.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TextureUnit1State* TextureUnit1State::Create() const
{
    return CORE_NEW TextureUnit1State(*this);
}

void TextureUnit1State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit1(*this);
}

void TextureUnit1State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit1(*this);
}

} // namespace Renderer
