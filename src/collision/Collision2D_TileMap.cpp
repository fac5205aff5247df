#include "Collision2D_TileMap.h"

namespace Collision2D {

TileMap::~TileMap() = default;

} // namespace Collision2D
