#pragma once
#include "Core_String.h"

#include <cstdint>
#include <vector>

namespace Collision2D {
class CollisionEngine;
class CollisionResults;
struct BRECT_C;
struct CIR_C;
struct DGEO_C;
struct LNS_C;
struct TMAP_C;
}

namespace Zorvel {

class GameObject;

/// The criteria of TileMapEntries. A criterion takes part unless its value
/// says "any": id -1 (else compared as a byte), hotSpotIndex, cellX and
/// cellY negative, collisionSide 0. hotSpotIndex counts only in hot-spot
/// mode.
struct TileMapEntryCriteria {
    bool hotSpotMode = false;
    int64_t id = -1;
    int64_t hotSpotIndex = -1;
    int64_t cellX = -1;
    int64_t cellY = -1;
    int64_t collisionSide = 0;
};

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
    /// The record at index of a list, among this step's contacts; null
    /// outside them. A sprite contact is a bounding-rectangle record or a
    /// geometric one.
    const Collision2D::BRECT_C* SpriteRectangleEntry(int64_t index) const;
    const Collision2D::DGEO_C* SpriteGeometricEntry(int64_t index) const;
    const Collision2D::CIR_C* CircleEntry(int64_t index) const;
    const Collision2D::LNS_C* LineSegmentEntry(int64_t index) const;
    const Collision2D::TMAP_C* TileMapEntry(int64_t index) const;
    /// Indices (each reduced to 8 bits), in ascending order from start on,
    /// of the entries in use of the tile-map contact at contactIndex that
    /// meet the criteria: of its new entries, or of its static ones. Empty
    /// without that contact.
    std::vector<uint8_t> TileMapEntries(bool newEntries, const TileMapEntryCriteria& criteria, int64_t contactIndex,
                                        int64_t start) const;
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
