#include "Collision2D_CollisionId.h"

namespace Collision2D {

namespace {

// Reserved ranges sit between the static segments and the tile maps.
constexpr uint32_t ReservedBase = 6535;

uint32_t BaseOf(CollisionKind kind)
{
    switch (kind) {
    case CollisionKind::StaticCircle: return StaticCircleBase;
    case CollisionKind::StaticSegment: return StaticSegmentBase;
    case CollisionKind::TileMap: return TileMapBase;
    case CollisionKind::DynamicObject: return DynamicObjectBase;
    case CollisionKind::None: break;
    }
    return 0;
}

} // namespace

DecodedCollisionId DecodeCollisionId(uint32_t id)
{
    DecodedCollisionId parts;
    parts.kindAndIndex = id & 0xFFFFu;
    parts.z = static_cast<uint8_t>((id >> 16) & 0xFFu);
    parts.layer = static_cast<uint8_t>((id >> 24) & 0xFFu);
    const uint32_t low = parts.kindAndIndex;
    if (low >= DynamicObjectBase)
        parts.kind = CollisionKind::DynamicObject;
    else if (low >= TileMapBase)
        parts.kind = CollisionKind::TileMap;
    else if (low >= ReservedBase)
        parts.kind = CollisionKind::None;
    else if (low >= StaticSegmentBase)
        parts.kind = CollisionKind::StaticSegment;
    else if (low >= StaticCircleBase)
        parts.kind = CollisionKind::StaticCircle;
    if (parts.kind != CollisionKind::None)
        parts.index = low - BaseOf(parts.kind);
    return parts;
}

uint32_t EncodeCollisionId(CollisionKind kind, uint32_t index, uint8_t z, uint8_t layer)
{
    const uint32_t low = (BaseOf(kind) + index) & 0xFFFFu;
    return low | (static_cast<uint32_t>(z) << 16) | (static_cast<uint32_t>(layer) << 24);
}

uint32_t MaxIndex(CollisionKind kind)
{
    switch (kind) {
    case CollisionKind::StaticCircle: return StaticSegmentBase - StaticCircleBase - 1;
    case CollisionKind::StaticSegment: return ReservedBase - StaticSegmentBase - 1;
    case CollisionKind::TileMap: return DynamicObjectBase - TileMapBase - 1;
    case CollisionKind::DynamicObject: return 0xFFFFu - DynamicObjectBase;
    case CollisionKind::None: break;
    }
    return 0;
}

} // namespace Collision2D
