/*
 * Ties unit 0's texturing state to the renderer: Create copies it, Apply pushes it, Capture reads
 * the renderer's settings into it.
 */
#include "Renderer_TextureUnit0State.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

TextureUnit0State* TextureUnit0State::Create() const
{
    return CORE_NEW TextureUnit0State(*this);
}

void TextureUnit0State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit0(*this);
}

void TextureUnit0State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit0(*this);
}

} // namespace Renderer
