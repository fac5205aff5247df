/*
 * Builds, saves and loads the collision geometry of one frame. Each Add method creates a shape on
 * the heap and sets its NoFlip geometry to the arguments. It then fills HVFlip, HFlip and VFlip
 * with mirrored or plain copies and appends the shape to a list that the frame owns; the
 * destructor deletes every listed shape. Save writes the four rectangles and then the segment,
 * circle and hot spot lists, each as a count followed by its shapes. Load reads them in that same
 * order and stops at the first list whose read fails.
 */
#include "Collision2D_CollisionFrame.h"

#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionHotSpot.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_SavedCounts.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"

namespace Collision2D {

namespace {

// The three variants other than NoFlip. The Add methods set NoFlip directly and loop over these to
// fill the mirrored copies.
constexpr FlipVariant MirroredVariants[] = {HVFlip, HFlip, VFlip};

// The point as the mirrored variant shows it.
Math::Point2D Mirror(const Math::Point2D& p, FlipVariant variant)
{
    // Negates the axes the variant flips. For example, (3, -2) becomes (-3, 2) under HVFlip and
    // (-3, -2) under HFlip. NoFlip, or any value outside the enum, returns p unchanged.
    switch (variant) {
    case HVFlip: return Math::Point2D(-p.x, -p.y);
    case HFlip: return Math::Point2D(-p.x, p.y);
    case VFlip: return Math::Point2D(p.x, -p.y);
    case NoFlip: break;
    }
    return p;
}

// Bytes of the smallest saved segment, circle and hot spot.
constexpr uint64_t SavedSegmentBytes = FlipVariantCount * 16 + 4;
// These are lower bounds per shape. LoadShapes passes them to CheckCount with the read count, so a
// count larger than the rest of the file could hold is refused before anything is allocated.
constexpr uint64_t SavedCircleBytes = FlipVariantCount * 12 + 4;
constexpr uint64_t SavedHotSpotBytes = FlipVariantCount * 8;

template <class Shape>
void DeleteShapes(std::vector<Shape*>& shapes)
{
    // Clearing after the deletes leaves no dangling pointers in the list.
    for (Shape* shape : shapes)
        delete shape;
    shapes.clear();
}

template <class Shape>
void SaveShapes(Core::File& file, const std::vector<Shape*>& shapes)
{
    // The count comes before the shapes so LoadShapes knows how many Load calls to make.
    Core::File::WriteInt32(file, static_cast<int32_t>(shapes.size()));
    for (const Shape* shape : shapes)
        shape->Save(file);
}

template <class Shape>
bool LoadShapes(Core::File& file, std::vector<Shape*>& shapes, uint64_t savedBytes)
{
    // Shapes are appended, so anything already in the list stays.
    int32_t count = 0;
    Core::File::ReadInt32(file, count);
    if (file.HasReadFailed())
        return false;
    // A negative count is refused and marks the file as failed, just as an oversized one does
    // through CheckCount.
    if (count < 0) {
        RefuseRead(file);
        return false;
    }
    if (!file.CheckCount(static_cast<uint64_t>(count), savedBytes))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // The shape joins the list before its Load runs. If that read fails partway, the frame
        // still owns the shape and its destructor deletes it.
        shapes.push_back(CORE_NEW Shape());
        shapes.back()->Load(file);
    }
    return !file.HasReadFailed();
}

} // namespace

const char* const CollisionFrame::ScriptClassName = "CollisionFrame";

CollisionFrame::CollisionFrame() = default;

// The Lua state is not used.
CollisionFrame::CollisionFrame(lua_State*) : CollisionFrame() {}

CollisionFrame::~CollisionFrame()
{
    DeleteShapes(lineSegments);
    DeleteShapes(circles);
    DeleteShapes(hotSpots);
}

int CollisionFrame::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void CollisionFrame::AddLineSegment(const Math::Point2D& a, const Math::Point2D& b, uint32_t userId, bool flip)
{
    auto* segment = CORE_NEW DynamicCollisionLineSegment();
    segment->SetUserId(userId);
    // NoFlip always keeps a to b as given, whatever flip is.
    segment->Set(NoFlip, Math::LineSegment2D(a, b));
    // With flip, each mirrored copy runs from the mirrored b to the mirrored a. For example, (1,
    // 0) to (3, 2) under HFlip becomes (-3, 2) to (-1, 0).
    for (FlipVariant variant : MirroredVariants)
        segment->Set(variant, flip ? Math::LineSegment2D(Mirror(b, variant), Mirror(a, variant))
                                   : Math::LineSegment2D(a, b));
    lineSegments.push_back(segment);
}

void CollisionFrame::AddCircle(const Math::Point2D& centre, float radius, uint32_t userId, bool flip)
{
    auto* circle = CORE_NEW DynamicCollisionCircle();
    circle->SetUserId(userId);
    circle->Set(NoFlip, Math::Circle2D(centre, radius));
    for (FlipVariant variant : MirroredVariants)
        circle->Set(variant, Math::Circle2D(flip ? Mirror(centre, variant) : centre, radius));
    circles.push_back(circle);
}

void CollisionFrame::AddHotSpot(const Math::Point2D& point, bool flip)
{
    auto* hotSpot = CORE_NEW DynamicCollisionHotSpot();
    hotSpot->Set(NoFlip, point);
    for (FlipVariant variant : MirroredVariants)
        hotSpot->Set(variant, flip ? Mirror(point, variant) : point);
    hotSpots.push_back(hotSpot);
}

void CollisionFrame::SetBoundingRectangle(const ZorRect& r, bool flip)
{
    boundingRectangleNoFlip = r;
    if (!flip) {
        boundingRectangleHVFlip = r;
        boundingRectangleHFlip = r;
        boundingRectangleVFlip = r;
        return;
    }
    // Negating an axis swaps which edge bounds that axis, so each mirrored edge is the negation of
    // its opposite edge. For example, left -1 and right 4 become left -4 and right 1 under HFlip.
    boundingRectangleHVFlip = ZorRect(-r.bottom, -r.right, -r.left, -r.top);
    boundingRectangleHFlip = ZorRect(r.top, -r.right, -r.left, r.bottom);
    boundingRectangleVFlip = ZorRect(-r.bottom, r.left, r.right, -r.top);
}

const ZorRect& CollisionFrame::GetBoundingRectangle(FlipVariant variant) const
{
    switch (variant) {
    case HVFlip: return boundingRectangleHVFlip;
    case HFlip: return boundingRectangleHFlip;
    case VFlip: return boundingRectangleVFlip;
    case NoFlip: break;
    }
    // NoFlip, and any value outside the enum, gets the NoFlip rectangle.
    return boundingRectangleNoFlip;
}

void CollisionFrame::Save(Core::File* file)
{
    // Load reads the rectangles in exactly this order: NoFlip, HVFlip, HFlip, VFlip.
    boundingRectangleNoFlip.Save(*file);
    boundingRectangleHVFlip.Save(*file);
    boundingRectangleHFlip.Save(*file);
    boundingRectangleVFlip.Save(*file);
    SaveShapes(*file, lineSegments);
    SaveShapes(*file, circles);
    SaveShapes(*file, hotSpots);
}

void CollisionFrame::Load(Core::File* file)
{
    boundingRectangleNoFlip.Load(*file);
    boundingRectangleHVFlip.Load(*file);
    boundingRectangleHFlip.Load(*file);
    boundingRectangleVFlip.Load(*file);
    // The && short-circuits. Circles are not read when the segments failed, and hot spots are not
    // read when the circles failed.
    if (LoadShapes(*file, lineSegments, SavedSegmentBytes) && LoadShapes(*file, circles, SavedCircleBytes))
        LoadShapes(*file, hotSpots, SavedHotSpotBytes);
}

} // namespace Collision2D
