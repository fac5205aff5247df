/*
 * Clones the current vertex colour and passes only the colour to the renderer's SetCurrentColor,
 * or reads it back from GetCurrentColor.
 */
#include "Renderer_CurrentColorState.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

CurrentColorState* CurrentColorState::Create() const
{
    return CORE_NEW CurrentColorState(*this);
}

void CurrentColorState::Apply(IRenderer& renderer)
{
    renderer.SetCurrentColor(color);
}

void CurrentColorState::Capture(IRenderer& renderer)
{
    color = renderer.GetCurrentColor();
}

void CurrentColorState::Reset()
{
    // Same value as the member initializer.
    color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace Renderer
