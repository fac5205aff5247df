/*
 * Builds settings for a given window size, taking the refresh rate and colour depth from the
 * display's current mode. Samples, window and flags keep their defaults.
 */
#include "Renderer_RendererSettings.h"

#include "Renderer_DisplayModes.h"

namespace Renderer {

RendererSettings::RendererSettings(int32_t width, int32_t height)
    : width(width)
    , height(height)
{
    // The display is queried once, at construction, and later mode changes are not reflected.
    const DisplayMode current = DisplayModes::GetCurrentDisplayMode();
    refreshRate = current.refreshRate;
    colorBits = current.bitsPerPixel;
}

} // namespace Renderer
