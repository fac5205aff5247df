#include "Zorvel_CollisionResultsHandle.h"

// The collision engine does not produce result sets yet, so no handle holds
// one and every query gives its empty answer.

namespace Zorvel {

bool CollisionResultsHandle::IsInCollision() const
{
    return false;
}

uint32_t CollisionResultsHandle::SpriteCount(bool) const
{
    return 0;
}

uint32_t CollisionResultsHandle::CircleCount() const
{
    return 0;
}

uint32_t CollisionResultsHandle::LineSegmentCount() const
{
    return 0;
}

uint32_t CollisionResultsHandle::TileMapCount() const
{
    return 0;
}

GameObject* CollisionResultsHandle::SpriteOwner(uint32_t, bool) const
{
    return nullptr;
}

void CollisionResultsHandle::SetSpriteEntry(uint32_t, bool, GameObject*) const {}

GameObject* CollisionResultsHandle::TileMapOwner(uint32_t) const
{
    return nullptr;
}

bool CollisionResultsHandle::IsCollidedWithSpriteNamed(const Core::String&, bool) const
{
    return false;
}

bool CollisionResultsHandle::IsCollidedWithTileMapNamed(const Core::String&) const
{
    return false;
}

bool CollisionResultsHandle::IsCollidedWithSpriteLineSegment(uint32_t) const
{
    return false;
}

bool CollisionResultsHandle::IsCollidedWithSpriteCircle(uint32_t) const
{
    return false;
}

bool CollisionResultsHandle::IsCollidedWithLineSegment(uint32_t) const
{
    return false;
}

bool CollisionResultsHandle::IsCollidedWithCircle(uint32_t) const
{
    return false;
}

bool CollisionResultsHandle::IsMyLineSegmentCollided(uint32_t, int64_t) const
{
    return false;
}

bool CollisionResultsHandle::IsMyCircleCollided(uint32_t, int64_t) const
{
    return false;
}

} // namespace Zorvel
