#pragma once
#include <cstdint>

namespace Collision2D {

/// One tile of a collision tile map. Its shapes come with the collision
/// engine.
struct CollisionTile {
    uint32_t index = 0;
};

/// One cell of a collision tile map: the tile it uses, whether it takes
/// part in collisions, and that tile's index.
struct TileMapCell {
    const CollisionTile* MyTile = nullptr;
    uint8_t isUsed = 0;
    int32_t myTileIndex = 0;
};

} // namespace Collision2D
