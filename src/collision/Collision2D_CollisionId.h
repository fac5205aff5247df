#pragma once
#include <cstdint>

namespace Collision2D {

/// The first value of each kind's range in the low 16 bits of a collision
/// id; the object's index in its slot array is added to it (index 0 names
/// nothing).
constexpr uint32_t StaticCircleBase = 535;
constexpr uint32_t StaticSegmentBase = 3535;
constexpr uint32_t TileMapBase = 8535;
constexpr uint32_t DynamicObjectBase = 9535;

/// The kinds of object a collision id can name.
enum class CollisionKind { None, StaticCircle, StaticSegment, TileMap, DynamicObject };

/// The parts of an encoded collision id.
struct DecodedCollisionId {
    uint32_t kindAndIndex = 0; ///< low 16 bits: kind base + index
    uint8_t z = 0;             ///< bits 16-23
    uint8_t layer = 0;         ///< bits 24-31: the collision layer's index
    CollisionKind kind = CollisionKind::None;
    uint32_t index = 0; ///< kindAndIndex less the kind's base
};

/// Splits id into its parts; ids below the first kind base, and those in the
/// reserved ranges, have kind None.
DecodedCollisionId DecodeCollisionId(uint32_t id);

/// The id of the object at index of kind in the collision layer layer, with
/// collision z byte z.
uint32_t EncodeCollisionId(CollisionKind kind, uint32_t index, uint8_t z, uint8_t layer);

/// The largest index a kind's range holds.
uint32_t MaxIndex(CollisionKind kind);

} // namespace Collision2D
