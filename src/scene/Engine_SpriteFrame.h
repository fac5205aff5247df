#pragma once
#include <cstdint>

namespace Engine {

/// One frame of a sprite animation: the cell of the sprite sheet it shows
/// and how long it is shown. Only the low byte of column and row (0 to 255)
/// locates the cell; the full values are kept and saved.
struct SpriteFrame {
    /// The sheet column of the frame's cell.
    int32_t column = 0;
    /// The sheet row of the frame's cell.
    int32_t row = 0;
    /// Seconds of animation time the frame is shown.
    float delay = 0.0f;
};

} // namespace Engine
