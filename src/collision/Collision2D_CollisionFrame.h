#pragma once
#include "Collision2D_FlipVariant.h"
#include "Collision2D_ZorRect.h"
#include "Core_Object.h"
#include "Math_Point2D.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

namespace Collision2D {

class DynamicCollisionCircle;
class DynamicCollisionHotSpot;
class DynamicCollisionLineSegment;

/// The collision geometry of one sprite animation frame, relative to the
/// sprite's reference point (script class "CollisionFrame"): a bounding
/// rectangle and lists of line segments, circles and hot spots, each in the
/// four flip variants. The frame owns its shapes. It is not shared through
/// reference counts: whoever keeps the collision assets deletes it.
class CollisionFrame : public Core::Object {
public:
    ZorRect boundingRectangleNoFlip;
    ZorRect boundingRectangleHVFlip;
    ZorRect boundingRectangleHFlip;
    ZorRect boundingRectangleVFlip;

    /// Empty lists, rectangles at 0.
    CollisionFrame();
    /// The script constructor: the same as the default one.
    explicit CollisionFrame(lua_State* L);
    CollisionFrame(const CollisionFrame&) = delete;
    CollisionFrame& operator=(const CollisionFrame&) = delete;
    /// Deletes the frame's shapes.
    ~CollisionFrame() override;

    /// Whoever keeps the collision assets deletes it, not its last holder:
    /// what a script makes of it is never deleted as the script's leftover
    /// (Script::MakeForScript).
    static constexpr bool DeletedByItsKeeper = true;

    /// Pushes a handle with the "CollisionFrame" metatable; returns 1.
    int PushToScript(lua_State* L) override;

    /// Appends a segment from a to b with userId. With flip, each mirrored
    /// variant negates the coordinates (HVFlip both, HFlip x, VFlip y) and
    /// exchanges the two end points; without it, the variants repeat the
    /// segment.
    void AddLineSegment(const Math::Point2D& a, const Math::Point2D& b, uint32_t userId, bool flip);
    /// Appends a circle; with flip the variants mirror its centre.
    void AddCircle(const Math::Point2D& centre, float radius, uint32_t userId, bool flip);
    /// Appends a hot spot; with flip the variants mirror the point.
    void AddHotSpot(const Math::Point2D& point, bool flip);
    /// The NoFlip rectangle becomes rect; with flip the others are its
    /// mirror images, without it copies of it.
    void SetBoundingRectangle(const ZorRect& rect, bool flip);

    /// The bounding rectangle of variant.
    const ZorRect& GetBoundingRectangle(FlipVariant variant) const;
    const std::vector<DynamicCollisionLineSegment*>& LineSegments() const { return lineSegments; }
    const std::vector<DynamicCollisionCircle*>& Circles() const { return circles; }
    const std::vector<DynamicCollisionHotSpot*>& HotSpots() const { return hotSpots; }

    /// The four rectangles (NoFlip, HVFlip, HFlip, VFlip); the segment
    /// count and each segment; the circle count and each circle; the hot
    /// spot count and each hot spot.
    void Save(Core::File* file) override;
    /// Reads what Save wrote into a new frame, appending the shapes; a
    /// negative count, one larger than the file holds or a short file marks
    /// the file as failed and stops.
    void Load(Core::File* file) override;

    /// The script class name: "CollisionFrame".
    static const char* const ScriptClassName;
    /// "AddCollisionData", "SetBoundingRectangle".
    static const Script::MethodEntry<CollisionFrame> ScriptMethods[];

    /// "AddCollisionData": (point, flag) a hot spot; (point, point, user id,
    /// flag) a segment; (point, radius, user id, flag) a circle; any other
    /// number of arguments nothing.
    int ScriptAddCollisionData(lua_State* L);
    /// "SetBoundingRectangle" (ZorRect [, flag]): the flag is true when
    /// left out; nothing with more arguments or without a handle first; a
    /// handle of another class is a script argument error.
    int ScriptSetBoundingRectangle(lua_State* L);

private:
    std::vector<DynamicCollisionLineSegment*> lineSegments;
    std::vector<DynamicCollisionCircle*> circles;
    std::vector<DynamicCollisionHotSpot*> hotSpots;
};

} // namespace Collision2D
