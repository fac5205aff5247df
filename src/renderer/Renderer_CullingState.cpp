/*
 * Clones the culling state and passes it to the renderer's SetCulling, or fills it from
 * GetCulling.
 */
#include "Renderer_CullingState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

CullingState* CullingState::Create() const
{
    return CORE_NEW CullingState(*this);
}

void CullingState::Apply(IRenderer& renderer)
{
    renderer.SetCulling(*this);
}

void CullingState::Capture(IRenderer& renderer)
{
    renderer.GetCulling(*this);
}

// A fresh state restores enabled back-face culling.
void CullingState::Reset()
{
    *this = CullingState();
}

} // namespace Renderer
