/*
 * Ties unit 2's texturing state to the renderer: Create copies it, Apply pushes it, Capture reads
 * the renderer's settings into it.
 */
#include "Renderer_TextureUnit2State.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TextureUnit2State* TextureUnit2State::Create() const
{
    return CORE_NEW TextureUnit2State(*this);
}

void TextureUnit2State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit2(*this);
}

void TextureUnit2State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit2(*this);
}

} // namespace Renderer
