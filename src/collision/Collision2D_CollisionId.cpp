/*
 * Packs and unpacks 32-bit collision ids. The low 16 bits hold a kind's base plus an object index,
 * bits 16 to 23 hold a z byte, and bits 24 to 31 hold a layer. A kind is recognised by which base
 * range the low bits fall in, and the index is what lies above that base. MakeCollisionId checks
 * the index against the kind's range, so that an id never decodes as a different kind.
 */
#include "Collision2D_CollisionId.h"

namespace Collision2D {

namespace {

uint32_t BaseOf(CollisionKind kind)
{
    switch (kind) {
    case CollisionKind::StaticCircle: return StaticCircleBase;
    case CollisionKind::StaticSegment: return StaticSegmentBase;
    case CollisionKind::ReservedKind4: return ReservedKind4Base;
    case CollisionKind::ReservedKind5: return ReservedKind5Base;
    case CollisionKind::TileMap: return TileMapBase;
    case CollisionKind::DynamicObject: return DynamicObjectBase;
    case CollisionKind::None: break;
    }
    return 0;
}

CollisionKind KindOfLowBits(uint32_t low)
{
    // Values from 0 to 534 belong to no kind.
    if (low < StaticCircleBase)
        return CollisionKind::None;
    if (low < StaticSegmentBase)
        return CollisionKind::StaticCircle;
    if (low < ReservedKind4Base)
        return CollisionKind::StaticSegment;
    if (low < ReservedKind5Base)
        return CollisionKind::ReservedKind4;
    if (low < TileMapBase)
        return CollisionKind::ReservedKind5;
    if (low < DynamicObjectBase)
        return CollisionKind::TileMap;
    // Everything from DynamicObjectBase up to 65535 counts as a dynamic object.
    return CollisionKind::DynamicObject;
}

} // namespace

uint32_t EncodeCollisionId(uint32_t kindAndIndex, uint8_t layer, uint8_t z)
{
    // For example, 0x1FFFF is refused because its 17th bit would land in the z byte.
    if (kindAndIndex > 0xFFFFu)
        return 0;
    // For example, a kindAndIndex of 3536 with layer 2 and z 5 gives 0x02000000 | 0x00050000 |
    // 3536.
    return kindAndIndex | (static_cast<uint32_t>(layer) << 24) | (static_cast<uint32_t>(z) << 16);
}

void DecodeCollisionId(uint32_t id, uint32_t& kindAndIndex, uint8_t& layer, uint8_t& z)
{
    kindAndIndex = id & 0xFFFFu;
    layer = static_cast<uint8_t>(id >> 24);
    // The cast keeps only the low 8 bits of id >> 16, which are bits 16 to 23.
    z = static_cast<uint8_t>(id >> 16);
}

ClassifiedCollisionId ClassifyCollisionId(uint32_t id)
{
    ClassifiedCollisionId parts;
    DecodeCollisionId(id, parts.kindAndIndex, parts.layer, parts.z);
    parts.kind = KindOfLowBits(parts.kindAndIndex);
    // An id of kind None keeps index 0.
    if (parts.kind != CollisionKind::None)
        parts.index = parts.kindAndIndex - BaseOf(parts.kind);
    return parts;
}

bool NamesAnObject(const ClassifiedCollisionId& parts)
{
    // A MaxIndex of 0 rules out None and both reserved kinds.
    return MaxIndex(parts.kind) != 0 && parts.index != 0;
}

uint32_t MaxIndex(CollisionKind kind)
{
    switch (kind) {
    // Each range ends one below the next base. Static circles run from 1 to 3535 - 535 - 1 = 2999,
    // because index 3000 would equal StaticSegmentBase. Dynamic objects reach 65535 - 9535 =
    // 56000, which puts the top id at exactly 65535.
    case CollisionKind::StaticCircle: return StaticSegmentBase - StaticCircleBase - 1;
    case CollisionKind::StaticSegment: return ReservedKind4Base - StaticSegmentBase - 1;
    case CollisionKind::TileMap: return DynamicObjectBase - TileMapBase - 1;
    case CollisionKind::DynamicObject: return 0xFFFFu - DynamicObjectBase;
    case CollisionKind::ReservedKind4:
    case CollisionKind::ReservedKind5:
    case CollisionKind::None: break;
    }
    return 0;
}

uint32_t MakeCollisionId(CollisionKind kind, uint32_t index, uint8_t layer, uint8_t z)
{
    // Index 0 is refused because it names nothing, and so is any index past the kind's range.
    // MaxIndex gives 0 for None and the reserved kinds, so those kinds always return 0.
    if (index == 0 || index > MaxIndex(kind))
        return 0;
    return EncodeCollisionId(BaseOf(kind) + index, layer, z);
}

CollisionKind KindOfObjectKind(int32_t objectKind)
{
    switch (objectKind) {
    case ObjectKindDynamicObject: return CollisionKind::DynamicObject;
    case ObjectKindStaticCircle: return CollisionKind::StaticCircle;
    case ObjectKindStaticLineSegment: return CollisionKind::StaticSegment;
    case ObjectKindTileMap: return CollisionKind::TileMap;
    // ObjectKindUnset and every unlisted value map to None.
    default: return CollisionKind::None;
    }
}

} // namespace Collision2D
