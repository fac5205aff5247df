/*
 * Clones the alpha test state and passes it to the renderer's SetAlphaTesting, or fills it from
 * GetAlphaTesting.
 */
#include "Renderer_AlphaTestingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

AlphaTestingState* AlphaTestingState::Create() const
{
    return CORE_NEW AlphaTestingState(*this);
}

void AlphaTestingState::Apply(IRenderer& renderer)
{
    renderer.SetAlphaTesting(*this);
}

void AlphaTestingState::Capture(IRenderer& renderer)
{
    renderer.GetAlphaTesting(*this);
}

// Assigning a fresh state restores all fields at once.
void AlphaTestingState::Reset()
{
    *this = AlphaTestingState();
}

} // namespace Renderer
