#pragma once
#include <cstdint>

namespace Renderer {

/// A viewport in window pixels, origin at the lower left, with its depth
/// range.
struct ViewportParameters {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float minimumDepth = 0.0f;
    float maximumDepth = 1.0f;
};

} // namespace Renderer
