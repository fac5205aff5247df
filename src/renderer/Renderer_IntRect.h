#pragma once
#include <algorithm>
#include <cstdint>

namespace Renderer {

/// A rectangle of whole pixels from (left, bottom) to (right, top), the
/// high edges excluded.
struct IntRect {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;

    int32_t GetWidth() const { return right - left; }
    int32_t GetHeight() const { return top - bottom; }
    /// True when the rectangle covers no pixel.
    bool IsEmpty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
};

/// The larger of the low edges and the smaller of the high edges on each
/// axis; empty when the two do not overlap.
inline IntRect IntersectRects(const IntRect& a, const IntRect& b)
{
    return IntRect{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
                   std::min(a.top, b.top)};
}

} // namespace Renderer
