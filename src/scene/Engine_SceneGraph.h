#pragma once
#include "Engine_Group.h"
#include "Internal_RenderQueue.h"
#include "Math_Color.h"
#include "Math_Frustum.h"

#include <cstdint>

namespace Renderer {
class IRenderer;
}

namespace Engine {

class Viewport;

/// The root of the scene tree, through which a frame is updated and drawn.
/// It owns the render queue, keeps the culling frustum of the camera being
/// rendered and knows which of the level's viewports is being drawn. It is
/// never written to a file: its Save and Load do nothing, and a node below
/// it is saved without a parent.
class SceneGraph : public Group {
public:
    /// No children; a new render queue that becomes the global one and is
    /// given the renderer; the new graph becomes the current one.
    explicit SceneGraph(Renderer::IRenderer* renderer);
    /// Deep-copies the children; a new render queue; the copy becomes the
    /// current scene graph.
    SceneGraph(const SceneGraph& other);
    /// Stops being the current scene graph when it is.
    ~SceneGraph() override;

    /// A copy (see the copy constructor).
    SceneGraph* Create() const override;
    /// Write and read nothing.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    int GetSize() const override;

    /// 5.
    int GetNodeType() const override;
    /// Callback, updaters, the world box from the local box, then the
    /// children; there is no parent to follow or to widen.
    void Update(float dt) override;
    /// Submits its own wire box when the bounding box is shown.
    void Render() override;

    /// Draws the global render queue, then empties it.
    virtual void RenderAll();
    /// Makes this the current scene graph, then updates the tree.
    virtual void UpdateAsCurrent(float dt);

    /// One camera pass into one viewport (Engine::Camera and
    /// Engine::Viewport references): the tree's items are queued, the
    /// viewport is cleared, its background queued, everything drawn; the
    /// renderer's matrices, viewport and scissor come back as they were.
    void RenderThroughCamera(const Core::ObjectPtr& camera, const Core::ObjectPtr& viewport);
    /// Clears the whole window's colour buffer to the colour; the
    /// renderer's viewport and scissor are left as they were.
    void ClearWindow(const Math::Color& color);

    /// Number of viewports drawn this frame and the one being drawn.
    void SetViewportCount(int32_t count) { viewportCount_ = count; }
    int32_t GetViewportCount() const { return viewportCount_; }
    void SetViewportIndex(int32_t index) { viewportIndex_ = index; }
    int32_t GetViewportIndex() const { return viewportIndex_; }
    /// True when the viewport being drawn is the last one of the frame.
    bool IsLastViewport() const { return viewportIndex_ == viewportCount_ - 1; }

    /// The frustum the leaves cull against.
    const Math::Frustum& GetCullingFrustum() const { return cullingFrustum_; }
    Renderer::IRenderer* GetRenderer() const { return renderer_; }
    RenderQueue& GetRenderQueue() { return renderQueue_; }
    Core::ObjectPtr GetNodeEffect() const { return nodeEffect_; }

    /// The scene graph most recently constructed or updated, or null.
    static SceneGraph* GetCurrent();

private:
    // Clears the viewport before its items are drawn (colour, depth and
    // stencil; by the fast draw route the colour only where no queued item
    // paints the whole viewport).
    void ClearViewport(Viewport& viewport);

    Math::Frustum cullingFrustum_;
    Renderer::IRenderer* renderer_;
    int32_t viewportCount_ = 0;
    int32_t viewportIndex_ = 0;
    Core::ObjectPtr nodeEffect_;
    RenderQueue renderQueue_;
};

} // namespace Engine
