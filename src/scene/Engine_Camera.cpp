/*
 * A camera node whose update takes the parent's transform as its world transform and moves its
 * bounding volume with it. Begin builds the frustum and the view (the inverse of that transform)
 * from the latest Update, and saves the renderer's matrices for End to put back, so Begin and End
 * come in pairs around drawing.
 */
#include "Engine_Camera.h"

#include "Renderer_EffectBuilders.h"
#include "Renderer_IRenderer.h"

namespace Engine {

Camera::Camera(float fieldOfView, float nearDistance, float farDistance)
    : effect_(Renderer::CreateDefaultEffect())
    , fieldOfView_(fieldOfView)
    , near_(nearDistance)
    , far_(farDistance)
{
    // SetLocalBox also sets the world box to this unit cube, so the scale below leaves a world box
    // of half extent 10 until the first update.
    GetBoundingVolume().SetLocalBox(BoundingVolume::MakeBox(1.0f, 1.0f, 1.0f, -1.0f));
    Math::Matrix4x4 scale;
    scale.SetScale(10.0f, 10.0f, 10.0f);
    GetBoundingVolume().Transform(scale);
}

Camera::Camera(const Camera& other) = default;

Camera::~Camera() = default;

Camera* Camera::Create() const { return CORE_NEW Camera(*this); }

int Camera::GetSize() const { return static_cast<int>(sizeof(Camera)); }

int Camera::GetNodeType() const { return CameraNode; }

void Camera::Update(float dt)
{
    RunUpdateCallback(dt);
    UpdateUpdaters(dt);
    worldTransform_ = ParentTransform();
    GetBoundingVolume().Transform(worldTransform_);
    MergeIntoParent();
}

void Camera::Render()
{
    if (IsShowBoundingBox())
        SubmitBoundingBoxItem(effect_);
}

void Camera::RenderRecursive() { Render(); }

Math::Vector3 Camera::GetPosition() const
{
    return Math::Matrix4x4::TransformPoint(ParentTransform(), Math::Vector3());
}

Math::Matrix4x4 Camera::Projection(int32_t width, int32_t height) const
{
    Math::Matrix4x4 projection;
    // Example: 1920 x 1080 gives an aspect of about 1.78.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    projection.SetPerspective(fieldOfView_, aspect, near_, far_);
    return projection;
}

void Camera::ComputeFrustum(Math::Frustum& frustum, int32_t width, int32_t height) const
{
    frustum.BuildCorners(Projection(width, height));
    frustum.Transform(worldTransform_);
}

void Camera::Begin(Renderer::IRenderer& renderer, int32_t width, int32_t height)
{
    const Math::Matrix4x4 projection = Projection(width, height);
    frustum_.BuildCorners(projection);
    frustum_.Transform(worldTransform_);
    // Saved before being overwritten so that End restores what was set before this Begin; a second
    // Begin without End would save the camera's own matrices.
    savedProjection_ = renderer.GetProjectionMatrix();
    savedView_ = renderer.GetViewMatrix();
    renderer.SetProjectionMatrix(projection);
    Math::Matrix4x4 view;
    Math::Matrix4x4::Inverse(worldTransform_, view);
    renderer.SetViewMatrix(view);
}

void Camera::End(Renderer::IRenderer& renderer)
{
    renderer.SetProjectionMatrix(savedProjection_);
    renderer.SetViewMatrix(savedView_);
}

} // namespace Engine
