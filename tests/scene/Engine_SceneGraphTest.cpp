/*
 * Runs the scene graph's camera, viewport, window-clearing, copying and bounding-box paths against
 * the recording renderer of SceneTest::SceneFixture. The camera-pass test sets known renderer
 * state, clears the log and compares the filtered sequence of viewport, scissor, matrix, clear and
 * draw calls with a fixed list, then checks that all of that state is restored and the queue
 * emptied. Other tests check that HUD items are drawn only when the viewport index is the last of
 * the count, what ClearWindow sets and restores, what a copied graph takes over, and that shown
 * bounding boxes become blended items.
 */
#include "Engine_Camera.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Renderer_ScissorState.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Restored matrices must be exactly the values set before the pass, so elements are compared
// exactly, with no tolerance.
bool SameMatrix(const Math::Matrix4x4& a, const Math::Matrix4x4& b)
{
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i])
            return false;
    }
    return true;
}

class SceneGraphPasses : public SceneTest::SceneFixture {
protected:
    // A camera 869 units above the origin, looking down -z, below its own
    // transformation group in the scene.
    Core::ObjectPtr AddCamera(float x)
    {
        // The camera's position comes from its holder group's translation; the pass takes its
        // culling frustum from this 45 degree camera, with near plane 0.1 and far plane 10000.
        Core::ObjectPtr holder(CORE_NEW Engine::TransformationGroup());
        Math::Matrix4x4 at;
        at.SetTranslation(x, 0.0f, 869.0f);
        holder.GetAs<Engine::TransformationGroup>()->SetLocalTransform(at);
        Core::ObjectPtr camera(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
        holder.GetAs<Engine::Group>()->AddChild(camera);
        graph.AddChild(holder);
        return camera;
    }

    Core::ObjectPtr AddQuad(float x, float y, bool hud)
    {
        Core::ObjectPtr holder(CORE_NEW Engine::TransformationGroup());
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, 0.0f);
        holder.GetAs<Engine::TransformationGroup>()->SetLocalTransform(at);
        // The HUD flag decides whether the leaf goes to the screen-space pass, which draws only in
        // the last viewport, or to the normal passes.
        Core::ObjectPtr leaf(CORE_NEW SceneTest::QuadLeaf(10, 10, Math::Color(1, 1, 1, 1)));
        leaf.GetAs<Engine::Node>()->SetHUDObject(hud);
        holder.GetAs<Engine::Group>()->AddChild(leaf);
        graph.AddChild(holder);
        return leaf;
    }
};

TEST_F(SceneGraphPasses, CameraPassRunsInItsOrderAndPutsEverythingBack)
{
    Core::ObjectPtr camera = AddCamera(0);
    AddQuad(5, 0, false);
    // The viewport is never added to the graph; it is only passed to RenderThroughCamera, which
    // applies its rectangle and a matching scissor.
    Core::ObjectPtr viewport(CORE_NEW Engine::Viewport(10, 20, 300, 200));
    // A count of 1 with index 0 makes this the last viewport, so the screen-space pass runs in
    // this call.
    graph.SetViewportCount(1);
    graph.SetViewportIndex(0);
    graph.UpdateAsCurrent(0.0f);

    // Known projection, view, viewport and scissor are set and the log is cleared, so the expected
    // list starts at the call itself and ends by returning to these values.
    Math::Matrix4x4 projection;
    projection.SetOrthographic(0, 10, 0, 10);
    Math::Matrix4x4 view;
    view.SetTranslation(1, 2, 3);
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewMatrix(view);
    renderer.SetViewport(Renderer::ViewportParameters{1, 2, 3, 4, 0.0f, 1.0f});
    Renderer::ScissorState scissor;
    scissor.x = 7;
    scissor.width = 70;
    scissor.enabled = true;
    renderer.SetScissor(scissor);
    renderer.log.clear();

    graph.RenderThroughCamera(camera, viewport);
    // Filter keeps only the named kinds of call; in the restored scissor, y 0 and height 480 are
    // what the state held for the fields left unset.
    EXPECT_EQ(renderer.Filter({"Viewport", "Scissor", "Projection", "View", "ClearBuffers", "DrawRange"}),
              (Log{"Viewport(10,20,300,200)", "Scissor(10,20,300,200,on)", // viewport begins
                   "Projection", "View",                                  // camera begins
                   "ClearBuffers",                                        // viewport cleared
                   "View", "Projection", "Projection", "View",            // background pass
                   "DrawRange(0,5)",                                      // the quad
                   "Scissor(0,0,1280,720,off)", "Viewport(0,0,1280,720)", // screen-space pass
                   "Projection", "View", "View", "Projection",            // (last viewport)
                   "Viewport(10,20,300,200)", "Scissor(10,20,300,200,on)", //
                   "Projection", "View",                                  // camera ends
                   "Viewport(1,2,3,4)", "Scissor(7,0,70,480,on)"}));      // viewport ends

    EXPECT_TRUE(SameMatrix(renderer.GetProjectionMatrix(), projection));
    EXPECT_TRUE(SameMatrix(renderer.GetViewMatrix(), view));
    EXPECT_EQ(renderer.GetViewport().x, 1);
    EXPECT_EQ(renderer.GetViewport().height, 4);
    Renderer::ScissorState after;
    renderer.GetScissor(after);
    EXPECT_EQ(after.x, 7);
    EXPECT_EQ(after.width, 70);
    EXPECT_TRUE(after.enabled);
    // After the pass the opaque, blended and background lists are empty again, while the queue
    // still names the camera it rendered through.
    const Engine::RenderQueue& queue = graph.GetRenderQueue();
    EXPECT_TRUE(queue.GetOpaqueItems().empty());
    EXPECT_TRUE(queue.GetBlendedItems().empty());
    EXPECT_TRUE(queue.GetBackgrounds().empty());
    EXPECT_EQ(queue.GetCamera().Get(), camera.Get());
    // The culling frustum is the camera's.
    EXPECT_EQ(graph.GetCullingFrustum().corners[0].x,
              camera.GetAs<Engine::Camera>()->GetFrustum().corners[0].x);
}

TEST_F(SceneGraphPasses, HUDItemsAreDrawnOnceInTheLastViewport)
{
    Core::ObjectPtr camera = AddCamera(0);
    AddQuad(100, 50, true);
    Core::ObjectPtr left(CORE_NEW Engine::Viewport(0, 0, 640, 720));
    Core::ObjectPtr right(CORE_NEW Engine::Viewport(640, 0, 640, 720));
    graph.UpdateAsCurrent(0.0f);

    graph.SetViewportCount(2);
    graph.SetViewportIndex(0);
    // The log is not cleared between these two calls, so a count of 1 after the right viewport
    // means one draw in total: the HUD quad is skipped at index 0 and drawn at index 1.
    graph.RenderThroughCamera(camera, left);
    EXPECT_EQ(renderer.Count("DrawRange"), 0);
    graph.SetViewportIndex(1);
    graph.RenderThroughCamera(camera, right);
    EXPECT_EQ(renderer.Count("DrawRange"), 1);

    renderer.log.clear();
    // With one viewport, index 0 is the last, so the left viewport now draws the HUD quad, and the
    // screen-space list is empty afterwards.
    graph.SetViewportCount(1);
    graph.SetViewportIndex(0);
    graph.RenderThroughCamera(camera, left);
    EXPECT_EQ(renderer.Count("DrawRange"), 1);
    EXPECT_TRUE(graph.GetRenderQueue().GetScreenSpaceItems().empty());
}

TEST_F(SceneGraphPasses, ClearWindowClearsOnlyColourOverTheWholeWindow)
{
    renderer.SetViewport(Renderer::ViewportParameters{5, 5, 50, 50, 0.0f, 1.0f});
    renderer.log.clear();
    // Expected sequence: the full 1280 x 720 viewport with scissor on, a colour-only clear, then
    // the earlier viewport back and a scissor logged as (0, 0, 640, 480) off.
    graph.ClearWindow(Math::Color(1, 0, 0, 1));
    EXPECT_EQ(renderer.log, (Log{"Viewport(0,0,1280,720)", "Scissor(0,0,1280,720,on)", "ClearColor",
                                 "Viewport(5,5,50,50)", "Scissor(0,0,640,480,off)"}));
}

TEST_F(SceneGraphPasses, ACopiedSceneGraphBecomesCurrentWithItsOwnQueue)
{
    Core::ObjectPtr child(CORE_NEW Engine::TransformationGroup());
    graph.AddChild(child);
    graph.SetViewportCount(3);
    // Creating the copy makes it the current scene graph and its queue the queue instance, on the
    // same renderer; its child is a new node whose parent is the copy.
    Core::ObjectPtr copyRef(graph.Create());
    auto* copy = copyRef.GetAs<Engine::SceneGraph>();
    EXPECT_EQ(Engine::SceneGraph::GetCurrent(), copy);
    EXPECT_EQ(Engine::RenderQueue::GetInstance(), &copy->GetRenderQueue());
    EXPECT_EQ(copy->GetRenderQueue().GetRenderer(), &renderer);
    EXPECT_EQ(copy->GetViewportCount(), 3);
    ASSERT_EQ(copy->GetChildCount(), 1u);
    EXPECT_NE(copy->GetChild(0).Get(), child.Get());
    EXPECT_EQ(copy->GetChild(0).GetAs<Engine::Node>()->GetParent(), copy);

    // UpdateAsCurrent takes the current role back, and destroying the copy afterwards leaves the
    // original current.
    graph.UpdateAsCurrent(0.0f);
    EXPECT_EQ(Engine::SceneGraph::GetCurrent(), &graph);
    copyRef.Reset();
    EXPECT_EQ(Engine::SceneGraph::GetCurrent(), &graph);
}

TEST_F(SceneGraphPasses, AShownBoundingBoxIsQueuedAsABlendedItem)
{
    Core::ObjectPtr camera = AddCamera(0);
    // Child 0 is the camera's holder group from AddCamera.
    Core::ObjectPtr group = graph.GetChild(0);
    group.GetAs<Engine::Node>()->SetShowBoundingBox(true, false);
    graph.UpdateAsCurrent(0.0f);
    // The group's debug box mesh is queued with the group's node effect as one blended item, using
    // mesh group 0.
    graph.RenderSubtree(graph.GetCullingFrustum());
    const auto& items = graph.GetRenderQueue().GetBlendedItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].mesh.Get(), group.GetAs<Engine::Node>()->GetBoundingVolume().GetDebugMesh().Get());
    EXPECT_EQ(items[0].effect.Get(), group.GetAs<Engine::TransformationGroup>()->GetNodeEffect().Get());
    EXPECT_EQ(items[0].meshGroupIndex, 0);
    graph.GetRenderQueue().Clear();

    // The camera draws its box the same way, visible or not.
    camera.GetAs<Engine::Node>()->SetShowBoundingBox(true, false);
    camera.GetAs<Engine::Node>()->SetVisible(false, false);
    // After the queue was cleared, two blended items come back: the group's box again, and the
    // camera's box, which is queued even though the camera is hidden.
    graph.RenderSubtree(graph.GetCullingFrustum());
    EXPECT_EQ(graph.GetRenderQueue().GetBlendedItems().size(), 2u);
}

} // namespace
