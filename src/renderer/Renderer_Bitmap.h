#pragma once
#include <cstdint>
#include <vector>

namespace Renderer {

/// One pixel of a bitmap: red, green, blue, alpha (0-255).
struct BitmapPixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};

/// A decoded image as the image library delivers it: 32-bit RGBA pixels,
/// rows tightly packed and stored top-down (first row = top of the image).
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

/// The pixel at column x, row y (from the top); all four bytes 0 for a
/// position outside the image.
BitmapPixel ReadBitmapPixel(const Bitmap& bitmap, int x, int y);

} // namespace Renderer
