/*
 * Clones the dithering switch and passes it to the renderer's SetDithering, or fills it from
 * GetDithering.
 */
#include "Renderer_DitheringState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

DitheringState* DitheringState::Create() const
{
    return CORE_NEW DitheringState(*this);
}

void DitheringState::Apply(IRenderer& renderer)
{
    renderer.SetDithering(*this);
}

void DitheringState::Capture(IRenderer& renderer)
{
    renderer.GetDithering(*this);
}

// A fresh state turns dithering back on.
void DitheringState::Reset()
{
    *this = DitheringState();
}

} // namespace Renderer
