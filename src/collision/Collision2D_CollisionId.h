#pragma once
#include <cstdint>

namespace Collision2D {

/// The objectKind values of collision objects.
constexpr int32_t ObjectKindUnset = -1;
constexpr int32_t ObjectKindDynamicObject = 0;
constexpr int32_t ObjectKindStaticCircle = 2;
constexpr int32_t ObjectKindStaticLineSegment = 3;
constexpr int32_t ObjectKindTileMap = 6;

/// The first value of each kind's range in the low 16 bits of a collision
/// id; the object's index is added to it (index 0 names nothing).
constexpr uint32_t StaticCircleBase = 535;
constexpr uint32_t StaticSegmentBase = 3535;
constexpr uint32_t ReservedKind4Base = 6535;
constexpr uint32_t ReservedKind5Base = 7535;
constexpr uint32_t TileMapBase = 8535;
constexpr uint32_t DynamicObjectBase = 9535;

/// What the low 16 bits of a collision id name. The two reserved kinds
/// never resolve to an object.
enum class CollisionKind { None, StaticCircle, StaticSegment, ReservedKind4, ReservedKind5, TileMap, DynamicObject };

/// The id of kind base + index kindAndIndex in the collision layer layer
/// with the z byte z: kindAndIndex | layer << 24 | z << 16. A kindAndIndex
/// above 65535 would spill into the z byte: it gives 0, the id of nothing.
uint32_t EncodeCollisionId(uint32_t kindAndIndex, uint8_t layer, uint8_t z);

/// Splits id into kind base + index (its low 16 bits), the layer index
/// (bits 24-31) and the z byte (bits 16-23).
void DecodeCollisionId(uint32_t id, uint32_t& kindAndIndex, uint8_t& layer, uint8_t& z);

/// A decoded id together with the kind its low 16 bits fall in.
struct ClassifiedCollisionId {
    uint32_t kindAndIndex = 0;
    uint8_t layer = 0;
    uint8_t z = 0;
    CollisionKind kind = CollisionKind::None;
    /// kindAndIndex less the kind's base; 0 names no object.
    uint32_t index = 0;
};

/// Decodes id and classifies its low 16 bits by the kinds' ranges.
ClassifiedCollisionId ClassifyCollisionId(uint32_t id);

/// True when the classified id can name an object: a kind that resolves
/// (not None and not reserved) and an index other than 0.
bool NamesAnObject(const ClassifiedCollisionId& parts);

/// The largest usable index of a kind's range (0 for None and the reserved
/// kinds).
uint32_t MaxIndex(CollisionKind kind);

/// The id of the object at index of kind; 0 (no object) when the kind does
/// not resolve or index is 0 or beyond the kind's range, so that an index
/// never decodes as another kind.
uint32_t MakeCollisionId(CollisionKind kind, uint32_t index, uint8_t layer, uint8_t z);

/// The kind whose objects carry objectKind; None for any other value.
CollisionKind KindOfObjectKind(int32_t objectKind);

} // namespace Collision2D
