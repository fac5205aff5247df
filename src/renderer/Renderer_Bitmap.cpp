/*
 * Reads one RGBA pixel from a tightly packed, top-down bitmap, returning zeros for positions
 * outside it.
 */
#include "Renderer_Bitmap.h"

#include <cstddef>

namespace Renderer {

BitmapPixel ReadBitmapPixel(const Bitmap& bitmap, int x, int y)
{
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
        return BitmapPixel{};
    // Widened to size_t before multiplying; x 2, y 1 and width 4 give byte 24.
    const size_t offset = (static_cast<size_t>(y) * bitmap.width + x) * 4;
    const uint8_t* p = bitmap.pixels.data() + offset;
    return BitmapPixel{p[0], p[1], p[2], p[3]};
}

} // namespace Renderer
