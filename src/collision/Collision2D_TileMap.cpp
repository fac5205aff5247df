#include "Collision2D_TileMap.h"

namespace Collision2D {

TileMap::TileMap(uint32_t columns, uint32_t rows, uint32_t tileCount)
    : MainCollisionObject(ObjectKindTileMap), columns_(columns), rows_(rows), tiles_(tileCount), cells_(size_t{columns} * rows)
{
    for (uint32_t i = 0; i < tileCount; ++i)
        tiles_[i].index = i;
}

TileMap::~TileMap() = default;

} // namespace Collision2D
