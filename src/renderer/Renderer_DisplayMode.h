#pragma once
#include <cstdint>

namespace Renderer {

/// One mode of the display.
struct DisplayMode {
    int32_t width = 100;
    int32_t height = 100;
    /// Bits each pixel takes in the display's memory.
    int32_t bitsPerPixel = 16;
    /// Refresh rate in Hz (0 when the display does not tell).
    int32_t refreshRate = 60;

    bool operator==(const DisplayMode& other) const = default;
};

} // namespace Renderer
