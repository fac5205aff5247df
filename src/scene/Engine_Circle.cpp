/*
 * The outline is built once by rotating (radius, 0, 0) about z, then drawn each frame with the
 * parent's transform; every render entry point draws only this node.
 */
#include "Engine_Circle.h"

#include "Math_Matrix4x4.h"

namespace Engine {

Circle::Circle(float radius, int32_t step)
{
    BuildOutline(radius, step);
}

Circle::Circle(const Circle& other)
    : Node(other)
    , points_(other.points_)
    , color_(other.color_)
    , opacity_(other.opacity_)
{
}

Circle::~Circle() = default;

Circle* Circle::Create() const { return CORE_NEW Circle(*this); }

void Circle::BuildOutline(float radius, int32_t step)
{
    points_.clear();
    // A step that does not move forward would never reach 360 degrees.
    if (step <= 0)
        return;
    const Math::Vector3 start(radius, 0.0f, 0.0f);
    Math::Vector3 previous = start;
    // The 64-bit angle cannot overflow when a large step is added. Example: step 90 gives angles
    // 0, 90, 180, 270 and 360, so five segments; a step above 360 gives only the zero-length one.
    for (int64_t angle = 0; angle <= 360; angle += step) {
        Math::Matrix4x4 rotation;
        rotation.SetRotationZ(static_cast<float>(angle));
        const Math::Vector3 current = Math::Matrix4x4::TransformPoint(rotation, start);
        points_.push_back(previous);
        points_.push_back(current);
        previous = current;
    }
}

void Circle::Update(float) { worldTransform_ = ParentTransform(); }

void Circle::RenderSubtree(const Math::Frustum&) { Render(); }

void Circle::Render()
{
    if (IsVisible())
        SubmitLineList(points_, worldTransform_, color_, opacity_, IsHUDObject());
}

void Circle::RenderRecursive() { Render(); }

} // namespace Engine
