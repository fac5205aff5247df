#include "Collision2D_CollisionFrame.h"

#include "Core_File.h"

namespace Collision2D {

namespace {

// Bytes of one saved segment and one saved circle.
constexpr uint64_t SegmentBytes = FlipVariantCount * 16 + 4;
constexpr uint64_t CircleBytes = FlipVariantCount * 8 + 8;

// The point mirrored as the variant asks.
Math::Vector2D Mirror(const Math::Vector2D& p, FlipVariant variant)
{
    switch (variant) {
    case HVFlip:
        return Math::Vector2D(-p.x, -p.y);
    case HFlip:
        return Math::Vector2D(-p.x, p.y);
    case VFlip:
        return Math::Vector2D(p.x, -p.y);
    default:
        return p;
    }
}

void WriteRect(Core::File& file, const ZorRect& r)
{
    Core::File::WriteInt32(file, r.top);
    Core::File::WriteInt32(file, r.left);
    Core::File::WriteInt32(file, r.right);
    Core::File::WriteInt32(file, r.bottom);
}

void ReadRect(Core::File& file, ZorRect& r)
{
    Core::File::ReadInt32(file, r.top);
    Core::File::ReadInt32(file, r.left);
    Core::File::ReadInt32(file, r.right);
    Core::File::ReadInt32(file, r.bottom);
}

} // namespace

CollisionFrame::~CollisionFrame() = default;

void CollisionFrame::AddLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, uint32_t userId, bool mirror)
{
    FrameSegment segment;
    segment.userId = userId;
    segment.start[NoFlip] = a;
    segment.end[NoFlip] = b;
    for (int v = 1; v < FlipVariantCount; ++v) {
        const FlipVariant variant = static_cast<FlipVariant>(v);
        segment.start[v] = mirror ? Mirror(b, variant) : a;
        segment.end[v] = mirror ? Mirror(a, variant) : b;
    }
    segments_.push_back(segment);
}

void CollisionFrame::AddCircle(const Math::Vector2D& center, float radius, uint32_t userId, bool mirror)
{
    FrameCircle circle;
    circle.radius = radius;
    circle.userId = userId;
    for (int v = 0; v < FlipVariantCount; ++v)
        circle.center[v] = mirror ? Mirror(center, static_cast<FlipVariant>(v)) : center;
    circles_.push_back(circle);
}

void CollisionFrame::SetBoundingRectangle(const ZorRect& r, bool mirror)
{
    for (ZorRect& rect : rectangles_)
        rect = r;
    if (!mirror)
        return;
    rectangles_[HVFlip] = ZorRect{-r.bottom, -r.right, -r.left, -r.top};
    rectangles_[HFlip] = ZorRect{r.top, -r.right, -r.left, r.bottom};
    rectangles_[VFlip] = ZorRect{-r.bottom, r.left, r.right, -r.top};
}

void CollisionFrame::Save(Core::File& file) const
{
    for (const ZorRect& rect : rectangles_)
        WriteRect(file, rect);
    Core::File::WriteInt32(file, static_cast<int32_t>(segments_.size()));
    for (const FrameSegment& segment : segments_) {
        for (int v = 0; v < FlipVariantCount; ++v) {
            Core::File::WriteVector2D(file, segment.start[v]);
            Core::File::WriteVector2D(file, segment.end[v]);
        }
        Core::File::WriteInt32(file, segment.userId);
    }
    Core::File::WriteInt32(file, static_cast<int32_t>(circles_.size()));
    for (const FrameCircle& circle : circles_) {
        for (const Math::Vector2D& center : circle.center)
            Core::File::WriteVector2D(file, center);
        Core::File::WriteInt32(file, circle.radius);
        Core::File::WriteInt32(file, circle.userId);
    }
}

bool CollisionFrame::Load(Core::File& file)
{
    for (ZorRect& rect : rectangles_)
        ReadRect(file, rect);
    // A negative count reads as a huge one, which the check refuses.
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    if (!file.CheckCount(count, SegmentBytes))
        return false;
    std::vector<FrameSegment> segments(static_cast<size_t>(count));
    for (FrameSegment& segment : segments) {
        for (int v = 0; v < FlipVariantCount; ++v) {
            Core::File::ReadVector2D(file, segment.start[v]);
            Core::File::ReadVector2D(file, segment.end[v]);
        }
        Core::File::ReadInt32(file, segment.userId);
    }
    Core::File::ReadInt32(file, count);
    if (!file.CheckCount(count, CircleBytes))
        return false;
    std::vector<FrameCircle> circles(static_cast<size_t>(count));
    for (FrameCircle& circle : circles) {
        for (Math::Vector2D& center : circle.center)
            Core::File::ReadVector2D(file, center);
        Core::File::ReadInt32(file, circle.radius);
        Core::File::ReadInt32(file, circle.userId);
    }
    if (file.HasReadFailed())
        return false;
    segments_ = std::move(segments);
    circles_ = std::move(circles);
    return true;
}

} // namespace Collision2D
