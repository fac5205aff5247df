#pragma once
#include "Engine_Node.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"

#include <cstdint>

namespace Renderer {
class IRenderer;
}

namespace Engine {

/// The leaf that looks at the scene: a perspective projection (vertical
/// field of view in degrees, near and far distances) placed by its
/// parent's world transform, and the world-space frustum the drawables are
/// culled against. It is saved as a plain node.
class Camera : public Node {
public:
    /// The node part, the default node effect, the three values; the local
    /// box the cube of half extent 1, the world box that cube scaled by 10.
    Camera(float fieldOfView, float nearDistance, float farDistance);
    /// Copies the node part and every field (the effect is shared).
    Camera(const Camera& other);
    ~Camera() override;

    Camera* Create() const override;
    int GetSize() const override;

    /// 1.
    int GetNodeType() const override;
    /// Callback, updaters, the parent's transform, the world box, and the
    /// parent's box widened when the node contributes to it.
    void Update(float dt) override;
    /// Submits the wire box when the bounding box is shown.
    void Render() override;
    /// Calls Render.
    void RenderRecursive() override;

    /// The vertical field of view in degrees.
    void SetFOV(float degrees) { fieldOfView_ = degrees; }
    float GetFOV() const { return fieldOfView_; }
    float GetNear() const { return near_; }
    float GetFar() const { return far_; }

    /// The frustum of the latest Begin.
    const Math::Frustum& GetFrustum() const { return frustum_; }
    /// The parent's world transform applied to the origin.
    Math::Vector3 GetPosition() const;
    /// Builds into frustum the camera's view volume for a width x height
    /// view, in world space.
    void ComputeFrustum(Math::Frustum& frustum, int32_t width, int32_t height) const;

    /// Rebuilds the frustum for the aspect, saves the renderer's projection
    /// and view, and sets the camera's own.
    void Begin(Renderer::IRenderer& renderer, int32_t width, int32_t height);
    /// Puts back the projection and view saved by Begin.
    void End(Renderer::IRenderer& renderer);

private:
    // The perspective projection for a width x height view.
    Math::Matrix4x4 Projection(int32_t width, int32_t height) const;

    Core::ObjectPtr effect_;
    float fieldOfView_;
    Math::Matrix4x4 savedProjection_;
    Math::Matrix4x4 savedView_;
    Math::Frustum frustum_;
    float near_;
    float far_;
};

} // namespace Engine
