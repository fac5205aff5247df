#pragma once
#include <cstdint>

namespace Collision2D {

class Tile;

/// One cell of a collision tile map: its tile definition (not owned; null
/// when none), whether it takes part in collisions, and the tile's index
/// (-1 when none).
struct Cell {
    Tile* MyTile = nullptr;
    bool isUsed = false;
    int32_t myTileIndex = -1;

    /// The id of its tile's current frame, 255 without a tile.
    uint8_t Id() const;
};

} // namespace Collision2D
