/*
 * A blend state that copies itself, pushes its values to a renderer, reads them back from one, and
 * resets to default-constructed values.
 */
#include "Renderer_AlphaBlendingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

AlphaBlendingState* AlphaBlendingState::Create() const
{
    return CORE_NEW AlphaBlendingState(*this);
}

void AlphaBlendingState::Apply(IRenderer& renderer)
{
    renderer.SetAlphaBlending(*this);
}

void AlphaBlendingState::Capture(IRenderer& renderer)
{
    renderer.GetAlphaBlending(*this);
}

void AlphaBlendingState::Reset()
{
    *this = AlphaBlendingState();
}

} // namespace Renderer
