#pragma once
#include <cstdint>

namespace PAL { class Window; }

namespace Renderer {

/// What the renderer is created from: the window size (also the size of
/// the full-screen mode), the display mode wanted for full screen, the
/// frame-buffer depths, multisampling, and the full-screen and
/// vertical-sync choices.
struct RendererSettings {
    /// Client width in pixels; also the full-screen mode's width.
    int32_t width = 0;
    /// Client height in pixels; also the full-screen mode's height.
    int32_t height = 0;
    /// Refresh rate in Hz wanted for full screen.
    int32_t refreshRate = 0;
    /// Multisample sample count; 0 = no multisampling.
    int32_t samples = 0;
    /// Colour depth wanted for the pixel format and for full screen.
    int32_t colorBits = 0;
    /// Depth-buffer bits of the pixel format.
    int32_t depthBits = 24;
    /// Stencil-buffer bits of the pixel format.
    int32_t stencilBits = 8;
    /// The window the renderer draws into (not owned); none makes a
    /// renderer without a context, whose calls all go to the GL table.
    PAL::Window* window = nullptr;
    /// Full screen wanted at creation; afterwards, full screen now.
    bool fullScreen = false;
    /// Swap interval 1 (on) or 0 (off).
    bool verticalSync = false;

    /// Zero sizes, nothing read from the display.
    RendererSettings() = default;

    /// The given size with the refresh rate and colour depth of the
    /// display's current mode, 24 depth and 8 stencil bits.
    RendererSettings(int32_t width, int32_t height);
};

} // namespace Renderer
