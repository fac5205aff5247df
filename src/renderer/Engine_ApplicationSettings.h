#pragma once
#include <cstdint>

namespace Engine {

/// What a rendering application is started with.
struct ApplicationSettings {
    /// Client width in pixels.
    int32_t width = 0;
    /// Client height in pixels.
    int32_t height = 0;
    /// Display refresh rate wanted for full screen.
    int32_t refreshRate = 85;
    /// Copied unchanged into the renderer settings' fourth field (the
    /// multisample sample count).
    int32_t rendererOption = 0;
    /// Start in full screen.
    bool fullScreen = false;
    /// Vertical synchronisation of the buffer swap.
    bool verticalSync = true;

    /// The given size with the defaults above.
    ApplicationSettings(int32_t width, int32_t height)
        : width(width)
        , height(height)
    {
    }
};

} // namespace Engine
