#pragma once
#include "Collision2D_CollisionId.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Collision2D {

class DynamicObject;
class StaticCollisionCircle;
class StaticCollisionLineSegment;
class TileMap;

/// The uniform grid of a collision layer: its origin, row and column
/// counts and cell size.
struct LayerGridInfo {
    float originX = 0.0f;
    float originY = 0.0f;
    int32_t rows = 0;
    int32_t columns = 0;
    float cellSize = 0.0f;
};

/// One plane of the collision engine: slot arrays of static circles,
/// static segments, collision tile maps and dynamic objects (slot 0 of each
/// holds nothing; a slot is the index part of the object's collision id),
/// and the layer's uniform grid. The layer holds a reference to every object
/// in its slots.
class CollisionLayer : public Core::Object {
public:
    CollisionLayer();
    ~CollisionLayer() override;

    /// Pushes a handle with the metatable "CollisionLayer"; returns 1.
    int PushToScript(lua_State* L) override;
    /// "Collision2D::CollisionLayer".
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Puts object into the next slot of the kind's array; its index, or 0
    /// (nothing added) when the kind's range is full or kind is None.
    uint32_t Add(CollisionKind kind, Core::Object* object);
    /// The object in the kind's slot, or null for an empty or missing slot.
    Core::Object* Get(CollisionKind kind, uint32_t index) const;
    /// Empties the kind's slot; missing slots are ignored.
    void Remove(CollisionKind kind, uint32_t index);

    /// Drops every static circle and static segment and frees both slot
    /// arrays (their slot counts become 0).
    void ClearStaticShapes();

    /// Slot counts (slot 0 included once anything was added) and slots.
    uint32_t StaticCircleSlots() const { return SlotCount(CollisionKind::StaticCircle); }
    uint32_t StaticSegmentSlots() const { return SlotCount(CollisionKind::StaticSegment); }
    StaticCollisionCircle* StaticCircleAt(uint32_t slot) const;
    StaticCollisionLineSegment* StaticSegmentAt(uint32_t slot) const;
    DynamicObject* DynamicObjectAt(uint32_t slot) const;

    /// A grid of (width / cell + 1) columns and (height / cell + 1) rows
    /// from origin; a cell below 50 is raised to 50.
    void SetGrid(const Math::Vector2D& origin, int32_t width, int32_t height, int32_t cell);
    const LayerGridInfo& Grid() const { return grid_; }

    /// Saved games: the kind's slot count, the grid as it stands, and the
    /// object put into an exact slot (the array grows up to it; slot 0 and
    /// slots beyond the kind's range take nothing).
    uint32_t SlotsOf(CollisionKind kind) const { return SlotCount(kind); }
    void SetGridInfo(const LayerGridInfo& grid) { grid_ = grid; }
    void PutSlot(CollisionKind kind, uint32_t slot, Core::Object* object);

private:
    uint32_t SlotCount(CollisionKind kind) const;
    std::vector<Core::ObjectPtr>* Slots(CollisionKind kind);
    const std::vector<Core::ObjectPtr>* Slots(CollisionKind kind) const;

    std::vector<Core::ObjectPtr> staticCircles_;
    std::vector<Core::ObjectPtr> staticSegments_;
    std::vector<Core::ObjectPtr> tileMaps_;
    std::vector<Core::ObjectPtr> dynamicObjects_;
    LayerGridInfo grid_;
};

} // namespace Collision2D
