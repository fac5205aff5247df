/*
 * Holds line segments as consecutive point pairs, segment i at points 2i and 2i+1, and draws them
 * all as one line-list submission placed by the parent's transform; the setters and getters reach
 * points only through PointAt's bounds check.
 */
#include "Engine_Lines.h"

namespace Engine {

Lines::Lines() = default;

Lines::Lines(const Lines& other)
    : Node(other)
    , points_(other.points_)
{
}

Lines::~Lines() = default;

Lines* Lines::Create() const { return CORE_NEW Lines(*this); }

void Lines::AddLine(const Math::Vector3& start, const Math::Vector3& end, const Math::Color&)
{
    points_.push_back(start);
    points_.push_back(end);
}

// Bounds are checked by segment, not by point: with four points there are two segments, so index 1
// gives points 2 and 3 and index 2 gives null.
Math::Vector3* Lines::PointAt(size_t index, size_t which)
{
    if (index >= points_.size() / 2)
        return nullptr;
    return &points_[2 * index + which];
}

void Lines::SetStart(size_t index, const Math::Vector3& point)
{
    if (Math::Vector3* start = PointAt(index, 0))
        *start = point;
}

void Lines::SetEnd(size_t index, const Math::Vector3& point)
{
    if (Math::Vector3* end = PointAt(index, 1))
        *end = point;
}

Math::Vector3* Lines::GetStart(size_t index) { return PointAt(index, 0); }

Math::Vector3* Lines::GetEnd(size_t index) { return PointAt(index, 1); }

void Lines::Update(float) { worldTransform_ = ParentTransform(); }

void Lines::RenderSubtree(const Math::Frustum&) { Render(); }

void Lines::Render()
{
    if (IsVisible())
        SubmitLineList(points_, worldTransform_, color_, opacity_, IsHUDObject());
}

void Lines::RenderRecursive() { Render(); }

} // namespace Engine
