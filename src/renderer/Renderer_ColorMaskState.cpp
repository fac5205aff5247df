/*
 * Clones the colour mask and passes it to the renderer's SetColorMask, or fills it from
 * GetColorMask.
 */
#include "Renderer_ColorMaskState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

ColorMaskState* ColorMaskState::Create() const
{
    return CORE_NEW ColorMaskState(*this);
}

void ColorMaskState::Apply(IRenderer& renderer)
{
    renderer.SetColorMask(*this);
}

void ColorMaskState::Capture(IRenderer& renderer)
{
    renderer.GetColorMask(*this);
}

// Assigning a fresh state turns all four channels back on.
void ColorMaskState::Reset()
{
    *this = ColorMaskState();
}

} // namespace Renderer
