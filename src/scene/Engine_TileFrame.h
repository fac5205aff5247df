#pragma once
#include <cstdint>

namespace Engine {

/// One step of a tile animation: the tile to show and for how long.
struct TileFrame {
    /// The tile index of the bank's sheet.
    uint8_t index = 0;
    /// Seconds the tile is shown.
    float delay = 0.0f;
};

} // namespace Engine
