/*
 * Ties unit 5's texturing state to the renderer: Create copies it, Apply pushes it, Capture reads
 * the renderer's settings into it.
 */
#include "Renderer_TextureUnit5State.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TextureUnit5State* TextureUnit5State::Create() const
{
    return CORE_NEW TextureUnit5State(*this);
}

void TextureUnit5State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit5(*this);
}

void TextureUnit5State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit5(*this);
}

} // namespace Renderer
