/*
 * Tests a camera hung below a transformation group in the fixture's scene graph, along with a
 * viewport, through the fixture's renderer and its call log. SetUp links graph, holder and camera
 * in that order. MoveTo changes only the holder, and the camera's position, world box and frustum
 * follow once graph.UpdateAsCurrent runs. Camera Begin and End swap the renderer's projection and
 * view matrices in and back out, while viewport Begin and End do the same for viewport and
 * scissor. Backgrounds go onto the graph's render queue.
 */
#include "Engine_Camera.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Internal_RenderQueue.h"
#include "Renderer_ScissorState.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

class SceneCamera : public SceneTest::SceneFixture {
protected:
    // Each reference binds to the object owned by the ObjectPtr declared just above it; members
    // initialize in declaration order, so that order must stay.
    Core::ObjectPtr holderRef{CORE_NEW Engine::TransformationGroup()};
    Engine::TransformationGroup& holder = *holderRef.GetAs<Engine::TransformationGroup>();
    Core::ObjectPtr cameraRef{CORE_NEW Engine::Camera(60.0f, 1.0f, 500.0f)};
    Engine::Camera& camera = *cameraRef.GetAs<Engine::Camera>();

    void SetUp() override
    {
        graph.AddChild(holderRef);
        holder.AddChild(cameraRef);
    }

    void MoveTo(float x, float y, float z)
    {
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, z);
        holder.SetLocalTransform(at);
    }
};

TEST_F(SceneCamera, IsALeafOfItsOwnKindWithATenUnitBox)
{
    EXPECT_EQ(camera.GetNodeType(), 1);
    EXPECT_TRUE(camera.IsLeaf());
    EXPECT_STREQ(camera.GetClassName(), "Engine::Node");
    EXPECT_EQ(camera.GetBoundingVolume().GetLocalBox().corners[0].x, 1.0f);
    EXPECT_EQ(camera.GetWorldBox().corners[0].x, 10.0f);
    EXPECT_EQ(camera.GetWorldBox().corners[6].z, -10.0f);
}

TEST_F(SceneCamera, FollowsItsParentAfterTheUpdate)
{
    MoveTo(30.0f, -4.0f, 100.0f);
    graph.UpdateAsCurrent(0.0f);
    const Math::Vector3 position = camera.GetPosition();
    EXPECT_EQ(position.x, 30.0f);
    EXPECT_EQ(position.y, -4.0f);
    EXPECT_EQ(position.z, 100.0f);
    // The box follows as well.
    EXPECT_EQ(camera.GetWorldBox().corners[0].x, 31.0f);
    EXPECT_EQ(camera.GetWorldBox().corners[0].z, 101.0f);

    // Begin at 1280 by 720 must leave the same frustum that ComputeFrustum gives for that size;
    // the near face at z 99, one unit below the camera's 100, shows that the camera looks toward
    // negative z.
    camera.Begin(renderer, 1280, 720);
    Math::Frustum expected;
    camera.ComputeFrustum(expected, 1280, 720);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(camera.GetFrustum().corners[i].x, expected.corners[i].x) << i;
        EXPECT_EQ(camera.GetFrustum().corners[i].z, expected.corners[i].z) << i;
    }
    // The near face is one unit in front of the camera.
    EXPECT_NEAR(camera.GetFrustum().corners[0].z, 99.0f, 1e-4f);
    camera.End(renderer);
}

TEST_F(SceneCamera, BeginSetsItsProjectionAndViewAndEndPutsThemBack)
{
    MoveTo(0.0f, 0.0f, 50.0f);
    graph.UpdateAsCurrent(0.0f);
    Math::Matrix4x4 before;
    // A scale of 2, 3, 4 gives each matrix a distinct diagonal, so m[5] == 3 and m[10] == 4 after
    // End prove that the matrices from before Begin came back.
    before.SetScale(2, 3, 4);
    renderer.SetProjectionMatrix(before);
    renderer.SetViewMatrix(before);

    camera.Begin(renderer, 1280, 720);
    Math::Matrix4x4 perspective;
    perspective.SetPerspective(60.0f, 1280.0f / 720.0f, 1.0f, 500.0f);
    EXPECT_EQ(1280.0f / 720.0f, 1.7777778f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(renderer.GetProjectionMatrix().m[i], perspective.m[i]) << i;
    // With the camera at z 50, the view matrix carries the opposite translation, -50.
    EXPECT_EQ(renderer.GetViewMatrix().m[14], -50.0f);

    camera.End(renderer);
    EXPECT_EQ(renderer.GetProjectionMatrix().m[5], 3.0f);
    EXPECT_EQ(renderer.GetViewMatrix().m[10], 4.0f);
}

TEST_F(SceneCamera, ViewportSetsAndRestoresViewportAndScissor)
{
    Core::ObjectPtr viewportRef(CORE_NEW Engine::Viewport(100, 50, 0, 200));
    auto& viewport = *viewportRef.GetAs<Engine::Viewport>();
    viewport.SetClearColor(Math::Color(0, 1, 0, 1));
    renderer.SetViewport(Renderer::ViewportParameters{1, 2, 3, 4, 0.0f, 1.0f});
    // Clearing the log drops the renderer's own SetViewport entry, so only the viewport's calls
    // are compared; after End the scissor comes back at 0, 0, 640, 480 and off.
    renderer.log.clear();
    viewport.Begin(renderer);
    viewport.Clear(renderer);
    viewport.ClearColorBuffer(renderer);
    viewport.End(renderer);
    EXPECT_EQ(renderer.log, (Log{"Viewport(100,50,0,200)", "Scissor(100,50,0,200,on)", "ClearBuffers", "ClearColor",
                                 "Viewport(1,2,3,4)", "Scissor(0,0,640,480,off)"}));
    EXPECT_EQ(viewport.GetClearColor().g, 1.0f);
}

TEST_F(SceneCamera, ViewportQueuesItsBackgroundOverItsRectangle)
{
    Core::ObjectPtr viewportRef(CORE_NEW Engine::Viewport(100, 50, 640, 360));
    auto& viewport = *viewportRef.GetAs<Engine::Viewport>();
    viewport.RenderBackground();
    EXPECT_TRUE(graph.GetRenderQueue().GetBackgrounds().empty());

    // Even for this name SetBackground yields a texture, held by both the viewport and first,
    // hence a count of 2.
    viewport.SetBackground("no-such-background-a.png");
    const Core::ObjectPtr first = viewport.GetBackground();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    viewport.RenderBackground();
    ASSERT_EQ(graph.GetRenderQueue().GetBackgrounds().size(), 1u);
    const Engine::TextRenderContext& record = graph.GetRenderQueue().GetBackgrounds()[0];
    EXPECT_EQ(record.texture.Get(), first.Get());
    // The corners span the viewport's rectangle: 100 + 640 = 740 and 50 + 360 = 410.
    EXPECT_EQ(record.corners[0].x, 100.0f);
    EXPECT_EQ(record.corners[0].y, 50.0f);
    EXPECT_EQ(record.corners[2].x, 740.0f);
    EXPECT_EQ(record.corners[2].y, 410.0f);
    EXPECT_EQ(record.corners[3].x, 100.0f);
    EXPECT_EQ(record.texCoords[2], 1.0f);
    EXPECT_EQ(record.texCoords[7], 1.0f);
    EXPECT_EQ(record.color.r, 1.0f);
    graph.GetRenderQueue().Clear();

    // A second background replaces the first, which is let go.
    viewport.SetBackground("no-such-background-b.png");
    EXPECT_NE(viewport.GetBackground().Get(), first.Get());
    // After the replacement only first holds the old texture, so its count drops back to 1.
    EXPECT_EQ(first->GetReferenceCount(), 1);
}

} // namespace
