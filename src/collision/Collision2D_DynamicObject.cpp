#include "Collision2D_DynamicObject.h"

#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_Utilities.h"

#include <cmath>

namespace Collision2D {

DynamicObject::~DynamicObject() = default;

void DynamicObject::ResetMotion()
{
    oldPosition_ = position_;
    oldOrientation_ = orientation_;
}

void DynamicObject::AddCollisionData(CollisionActor* actor, int32_t animation, int32_t frame)
{
    actor_ = actor;
    animation_ = animation;
    frame_ = frame;
}

void DynamicObject::SetFrameState(int32_t animation, int32_t frame, bool flipHorizontal, bool flipVertical)
{
    animation_ = animation;
    frame_ = frame;
    flipHorizontal_ = flipHorizontal;
    flipVertical_ = flipVertical;
}

const CollisionFrame* DynamicObject::CurrentFrame() const
{
    if (actor_ == nullptr || animation_ < 0 || frame_ < 0)
        return nullptr;
    const CollisionAnimation* animation = actor_->AnimationAt(static_cast<size_t>(animation_));
    return animation != nullptr ? animation->FrameAt(static_cast<size_t>(frame_)) : nullptr;
}

Math::Vector2D DynamicObject::ToWorld(const Math::Vector2D& local) const
{
    const float radians = orientation_ * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return Math::Vector2D(position_.x + local.x * c - local.y * s, position_.y + local.x * s + local.y * c);
}

std::vector<WorldSegment> DynamicObject::WorldSegments() const
{
    std::vector<WorldSegment> result;
    const CollisionFrame* frame = CurrentFrame();
    if (frame == nullptr)
        return result;
    const FlipVariant variant = SelectFlipVariant(flipHorizontal_, flipVertical_);
    for (const DynamicCollisionLineSegment* segment : frame->LineSegments())
        if (const Math::LineSegment2D* local = segment->Get(variant))
            result.push_back(WorldSegment{ToWorld(local->pointA), ToWorld(local->pointB)});
    return result;
}

std::vector<WorldCircle> DynamicObject::WorldCircles() const
{
    std::vector<WorldCircle> result;
    const CollisionFrame* frame = CurrentFrame();
    if (frame == nullptr)
        return result;
    const FlipVariant variant = SelectFlipVariant(flipHorizontal_, flipVertical_);
    for (const DynamicCollisionCircle* circle : frame->Circles())
        if (const Math::Circle2D* local = circle->Get(variant))
            result.push_back(WorldCircle{ToWorld(local->center), local->radius});
    return result;
}

ZorRect DynamicObject::GetBoundingRectangle() const
{
    const CollisionFrame* frame = CurrentFrame();
    ZorRect world;
    if (frame != nullptr)
        RotateBoundingRectangle(frame->GetBoundingRectangle(SelectFlipVariant(flipHorizontal_, flipVertical_)), world,
                                position_, orientation_);
    return world;
}

} // namespace Collision2D
