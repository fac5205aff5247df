#pragma once
#include "Core_String.h"

#include <cstdint>
#include <vector>

namespace Collision2D {
class CollisionEngine;
class CollisionResults;
}

namespace Zorvel {

class GameObject;

/// The collision result set of one game object's dynamic collision entry, or
/// none. Every query answers 0, none, false or an empty list without a set.
/// The other parties of contacts are found by their collision ids in the
/// engine.
class CollisionResultsHandle {
public:
    /// A handle on results (null for none) of a body of engine.
    CollisionResultsHandle(Collision2D::CollisionResults* results, const Collision2D::CollisionEngine* engine)
        : results_(results), engine_(engine)
    {
    }

    /// Whether the handle holds a result set.
    bool IsPresent() const { return results_ != nullptr; }
    /// The result set itself, or null.
    Collision2D::CollisionResults* Results() const { return results_; }
    /// Whether any of the five contact lists is not empty.
    bool IsInCollision() const;
    /// Count of the sprite list (geometric or bounding-rectangle contacts).
    uint32_t SpriteCount(bool geometric) const;
    uint32_t CircleCount() const;
    uint32_t LineSegmentCount() const;
    uint32_t TileMapCount() const;
    /// Owner of the other dynamic object of a sprite contact, or null.
    GameObject* SpriteOwner(uint32_t index, bool geometric) const;
    /// Points the sprite contact at index (geometric or bounding-rectangle)
    /// at owner as its other side; nothing outside the list.
    void SetSpriteEntry(uint32_t index, bool geometric, GameObject* owner) const;
    /// Owner of the collision tile map of a tile-map contact, or null.
    GameObject* TileMapOwner(uint32_t index) const;
    bool IsCollidedWithSpriteNamed(const Core::String& name, bool geometric) const;
    bool IsCollidedWithTileMapNamed(const Core::String& name) const;
    bool IsCollidedWithSpriteLineSegment(uint32_t userId) const;
    bool IsCollidedWithSpriteCircle(uint32_t userId) const;
    bool IsCollidedWithLineSegment(uint32_t userId) const;
    bool IsCollidedWithCircle(uint32_t userId) const;
    /// Whether one of this object's own shapes with myId touched something
    /// (with userId >= 0: something with that user id).
    bool IsMyLineSegmentCollided(uint32_t myId, int64_t userId) const;
    bool IsMyCircleCollided(uint32_t myId, int64_t userId) const;

private:
    Collision2D::CollisionResults* results_;
    const Collision2D::CollisionEngine* engine_;
};

} // namespace Zorvel
