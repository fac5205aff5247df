#pragma once
#include "Collision2D_MainCollisionObject.h"

namespace Collision2D {

/// The collision tile map. Its cells and tiles come with the collision
/// engine; so far it is only an owned collision object.
class TileMap : public MainCollisionObject {
public:
    TileMap() = default;
    ~TileMap() override;
};

} // namespace Collision2D
