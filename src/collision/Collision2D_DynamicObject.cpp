#include "Collision2D_DynamicObject.h"

#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"

#include <algorithm>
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
    for (const FrameSegment& segment : frame->Segments())
        result.push_back(WorldSegment{ToWorld(segment.start[variant]), ToWorld(segment.end[variant])});
    return result;
}

std::vector<WorldCircle> DynamicObject::WorldCircles() const
{
    std::vector<WorldCircle> result;
    const CollisionFrame* frame = CurrentFrame();
    if (frame == nullptr)
        return result;
    const FlipVariant variant = SelectFlipVariant(flipHorizontal_, flipVertical_);
    for (const FrameCircle& circle : frame->Circles())
        result.push_back(WorldCircle{ToWorld(circle.center[variant]), circle.radius});
    return result;
}

ZorRect DynamicObject::GetBoundingRectangle() const
{
    const CollisionFrame* frame = CurrentFrame();
    if (frame == nullptr)
        return ZorRect{};
    const ZorRect& r = frame->BoundingRectangle(SelectFlipVariant(flipHorizontal_, flipVertical_));
    const Math::Vector2D corners[4] = {ToWorld(Math::Vector2D(r.left, r.top)), ToWorld(Math::Vector2D(r.right, r.top)),
                                       ToWorld(Math::Vector2D(r.right, r.bottom)),
                                       ToWorld(Math::Vector2D(r.left, r.bottom))};
    ZorRect world{corners[0].y, corners[0].x, corners[0].x, corners[0].y};
    for (const Math::Vector2D& p : corners) {
        world.top = std::min(world.top, p.y);
        world.bottom = std::max(world.bottom, p.y);
        world.left = std::min(world.left, p.x);
        world.right = std::max(world.right, p.x);
    }
    return world;
}

} // namespace Collision2D
