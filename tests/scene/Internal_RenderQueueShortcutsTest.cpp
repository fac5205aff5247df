// The render queue's fast route, seen through the recording renderer: what
// it leaves out and how it draws the rest, next to the reference route.
#include "Engine_Camera.h"
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Engine_TextRenderContext.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Internal_RenderQueue.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_DrawRoute.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using ShortcutLog = std::vector<std::string>;

// The renderer draws by the given route while it lives, then by the one
// before.
class DrawRouteScope {
public:
    // The route in force is read before the new one is set, so the destructor can put it back.
    // Scopes nest: an inner scope restores the outer scope's route when it ends, and the outer
    // scope then restores the route from before it.
    DrawRouteScope(Renderer::IRenderer& renderer, Renderer::DrawRoute route)
        : renderer_(renderer), previous_(renderer.GetDrawRoute())
    {
        renderer_.SetDrawRoute(route);
    }
    ~DrawRouteScope() { renderer_.SetDrawRoute(previous_); }

private:
    // Held by reference, so the renderer must outlive the scope. In the loops that use
    // CaseRenderer, each scope ends before the next CaseRenderer call releases its renderer.
    Renderer::IRenderer& renderer_;
    Renderer::DrawRoute previous_;
};

// The reference route comes first and the fast route second. Each case loop runs a case through
// both, and the reference route's log is the expectation wherever the fast route takes no
// shortcut.
constexpr Renderer::DrawRoute Routes[] = {Renderer::DrawRoute::Reference, Renderer::DrawRoute::Fast};

// Used only to label failure messages.
const char* RouteName(Renderer::DrawRoute route)
{
    return route == Renderer::DrawRoute::Fast ? "fast" : "reference";
}

// Members are initialised in the order they are declared. The renderer reference depends on
// rendererRef, the graph on graphRef, and the queue on the graph, so reordering these fields would
// dereference empty pointers.
class SceneRenderQueueShortcuts : public ::testing::Test {
protected:
    SceneTest::NoOpGL gl;
    // The recording renderer is made current before the graph is built on it.
    Core::ObjectPtr rendererRef = SceneTest::MakeCurrentRecordingRenderer();
    SceneTest::RecordingRenderer& renderer = *rendererRef.GetAs<SceneTest::RecordingRenderer>();
    Core::ObjectPtr graphRef{CORE_NEW Engine::SceneGraph(&renderer)};
    Engine::SceneGraph& graph = *graphRef.GetAs<Engine::SceneGraph>();
    Engine::RenderQueue& queue = graph.GetRenderQueue();
    Core::ObjectPtr texture{CORE_NEW SceneTest::FakeTexture(1)};
    // Stays empty until CaseRenderer is called. It keeps the last case renderer alive until it is
    // replaced or the fixture is destroyed.
    Core::ObjectPtr caseRendererRef;

    /// A recording renderer of its own for one case, current and the
    /// queue's; held until the next case asks for one.
    SceneTest::RecordingRenderer& CaseRenderer()
    {
        // Reassigning releases the previous case renderer, so no reference to it may be used after
        // this call.
        caseRendererRef = SceneTest::MakeCurrentRecordingRenderer();
        auto& fresh = *caseRendererRef.GetAs<SceneTest::RecordingRenderer>();
        queue.SetRenderer(&fresh);
        return fresh;
    }

    /// The fixture's renderer current and the queue's again.
    void BackToFixtureRenderer()
    {
        // Used after loops that drew with case renderers, so that later steps of the same test are
        // logged by the fixture's renderer again.
        Renderer::SetCurrentRenderer(&renderer);
        queue.SetRenderer(&renderer);
    }

    void SetUp() override
    {
        // There is one viewport, and index 0 is the one drawn.
        graph.SetViewportCount(1);
        graph.SetViewportIndex(0);
        // Each item is drawn on its own, so that the log names it.
        queue.SetBatching(false);
    }

    // Logged as World(x,0,z). The sprite uses the fixture's texture, which is never marked opaque,
    // and a white colour with the given alpha.
    Engine::RenderItem Sprite(float x, float z, float alpha) const
    {
        Engine::RenderItem item;
        item.worldTransform.SetTranslation(x, 0.0f, z);
        item.spriteQuad = true;
        item.meshGroupIndex = 0;
        item.texture = texture;
        item.color = Math::Color(1.0f, 1.0f, 1.0f, alpha);
        return item;
    }

    // A quad of the queue's mesh drawn with an effect of its own, with or
    // without vertex colours.
    static Engine::RenderItem MeshItem(float x, float z, float alpha, const Core::ObjectPtr& effect, bool colours)
    {
        // There are three vertices along x, indexed 0 to 2, and a per-vertex colour only when
        // colours is set. Ownership passes to the ObjectPtr assigned to item.mesh.
        auto* mesh = CORE_NEW Engine::Mesh();
        for (int i = 0; i < 3; ++i) {
            mesh->AddVertex(Math::Vector3(static_cast<float>(i), 0.0f, 0.0f));
            mesh->AddIndex(static_cast<uint32_t>(i));
            if (colours)
                mesh->AddColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
        }
        mesh->AddGroup(Engine::MeshGroup{0, 2, -1, 1});
        Engine::RenderItem item;
        item.worldTransform.SetTranslation(x, 0.0f, z);
        item.mesh = Core::ObjectPtr(mesh);
        item.meshGroupIndex = 0;
        // The effect decides the first test's outcome: at opacity 0, CreateTextEffect without
        // colours is left out, while CreateTextItemEffect is drawn.
        item.effect = effect;
        item.color = Math::Color(1.0f, 1.0f, 1.0f, alpha);
        return item;
    }

    // The world translations of the items drawn, in order.
    ShortcutLog Drawn() const { return renderer.Filter({"World("}); }

    // The item drawn on its own by the fixture's renderer: the calls of
    // the drawing that begin with one of the prefixes.
    ShortcutLog DrawAlone(const Engine::RenderItem& item, std::initializer_list<const char*> prefixes)
    {
        // The log is emptied first, so only this draw's calls are returned.
        renderer.log.clear();
        queue.Submit(item);
        queue.DrawAll();
        // The queue is emptied afterwards, so the next call starts with nothing submitted.
        queue.Clear();
        return renderer.Filter(prefixes);
    }
};

// One world unit is one pixel of the 1280 x 720 viewport, seen straight on.
void ShowPixels(SceneTest::RecordingRenderer& renderer)
{
    // The box spans 1280 x 720 units, matching the viewport, and the view is identity. A quad
    // scaled to 64 x 64 therefore covers 64 x 64 pixels.
    Math::Matrix4x4 projection;
    projection.SetOrthographic(-640.0f, 640.0f, -360.0f, 360.0f);
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewMatrix(Math::Matrix4x4());
}

Core::ObjectPtr OpaqueTexture()
{
    // This texture is distinct from the fixture's FakeTexture(1), and it is the only one marked
    // opaque.
    Core::ObjectPtr opaque(CORE_NEW SceneTest::FakeTexture(2));
    opaque.GetAs<SceneTest::FakeTexture>()->SetOpaque(true);
    return opaque;
}

// The text items' effect, its pass writing depth.
Core::ObjectPtr DepthWritingEffect()
{
    // Pass 0 of technique 0 gets a depth state that writes. The tests use it to check that the
    // fast route keeps its depth and cover shortcuts off once an item has written depth.
    Core::ObjectPtr writing = Renderer::CreateTextItemEffect();
    const Core::ObjectPtr technique = writing.GetAs<Renderer::Effect>()->GetTechnique(0);
    const Core::ObjectPtr pass = technique.GetAs<Renderer::Technique>()->GetPass(0);
    auto* depth = CORE_NEW Renderer::DepthBufferState();
    depth->writes = true;
    pass.GetAs<Renderer::Pass>()->SetState(depth);
    return writing;
}

TEST_F(SceneRenderQueueShortcuts, TheFastRouteLeavesOutWhatTheAlphaTestWouldDiscardWhole)
{
    // The case expects a NaN opacity to be drawn by both routes, because no comparison of NaN with
    // 0 holds.
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        Engine::RenderItem item;
        bool drawnByTheFastRoute;
    } cases[] = {
        {"a sprite of opacity 0", Sprite(5, 1, 0.0f), false},
        {"a sprite below opacity 0", Sprite(5, 1, -1.0f), false},
        {"a sprite of the least opacity", Sprite(5, 1, 0.001f), true},
        {"a sprite whose opacity is no number", Sprite(5, 1, notANumber), true},
        {"a text mesh of opacity 0", MeshItem(5, 1, 0.0f, Renderer::CreateTextEffect(), false), false},
        {"a mesh of opacity 0 with colours of its own", MeshItem(5, 1, 0.0f, Renderer::CreateTextEffect(), true),
         true},
        {"a mesh of opacity 0 whose texture replaces alpha",
         MeshItem(5, 1, 0.0f, Renderer::CreateTextItemEffect(), false), true},
    };
    for (const auto& c : cases) {
        for (Renderer::DrawRoute route : Routes) {
            const DrawRouteScope scope(renderer, route);
            renderer.log.clear();
            // Opaque sprites at z 0 and z 2 bracket the candidate at z 1, so the log shows whether
            // it was drawn between them.
            queue.Submit(Sprite(0, 0, 1.0f));
            queue.Submit(c.item);
            queue.Submit(Sprite(0, 2, 1.0f));
            queue.DrawAll();
            // The reference route draws every case.
            const bool drawn = route == Renderer::DrawRoute::Reference || c.drawnByTheFastRoute;
            const ShortcutLog expected = drawn ? ShortcutLog{"World(0,0,0)", "World(5,0,1)", "World(0,0,2)"}
                                               : ShortcutLog{"World(0,0,0)", "World(0,0,2)"};
            EXPECT_EQ(Drawn(), expected) << c.name << ", " << RouteName(route);
            // Left out or not, the item keeps its place in the lists.
            const size_t filed = queue.GetBlendedItems().size() + queue.GetOpaqueItems().size();
            EXPECT_EQ(filed, 3u) << c.name;
            // The queue is cleared inside the route loop, so each pass starts with exactly three
            // items.
            queue.Clear();
        }
    }
}

// One world unit is one window pixel; quads of a 64 x 64 texel mipmapped
// texture at sizes around the texture's own.
TEST_F(SceneRenderQueueShortcuts, SpritesNowhereDrawnSmallerThanTheirTextureAreSampledWithoutMipmaps)
{
    ShowPixels(renderer);
    const Core::ObjectPtr mipmapped(CORE_NEW SceneTest::FakeTexture(2, 64, 64));
    // Rotation and scale are combined into the world transform, replacing Sprite's translation. A
    // negative width mirrors the quad without changing its size.
    const auto quad = [&](float width, float height, float degrees, const Core::ObjectPtr& image) {
        Engine::RenderItem item = Sprite(0, 0, 1.0f);
        Math::Matrix4x4 turn, scale;
        turn.SetRotationZ(degrees);
        scale.SetScale(width, height, 1.0f);
        turn.Multiply(scale, item.worldTransform);
        item.texture = image;
        return item;
    };
    // On the fast route, mipmapping is turned off just before the draw and back on right after it.
    // One quad draws range (0,5); two batched quads draw (0,11).
    const ShortcutLog withoutMipmaps{"Mipmapping(off)", "DrawRange(0,5)", "Mipmapping(on)"};
    const ShortcutLog withMipmaps{"DrawRange(0,5)"};
    const struct {
        const char* name;
        Engine::RenderItem item;
        ShortcutLog fast;
    } cases[] = {
        {"at its own size", quad(64, 64, 0, mipmapped), withoutMipmaps},
        {"twice as large", quad(128, 128, 0, mipmapped), withoutMipmaps},
        {"a hair smaller: level 1 weighs in a little", quad(63.5f, 64, 0, mipmapped), withMipmaps},
        {"turned, at its own size", quad(64, 64, 45, mipmapped), withoutMipmaps},
        {"mirrored", quad(-64, 64, 0, mipmapped), withoutMipmaps},
        {"a sixty-fourth narrower", quad(63, 64, 0, mipmapped), withMipmaps},
        {"at half its size", quad(32, 32, 0, mipmapped), withMipmaps},
        {"squeezed along one side", quad(128, 16, 0, mipmapped), withMipmaps},
        {"of a texture without mipmaps", quad(64, 64, 0, texture), withMipmaps},
    };
    for (const auto& c : cases) {
        for (Renderer::DrawRoute route : Routes) {
            const DrawRouteScope scope(renderer, route);
            EXPECT_EQ(DrawAlone(c.item, {"Mipmapping", "DrawRange"}),
                      route == Renderer::DrawRoute::Fast ? c.fast : withMipmaps)
                << c.name << ", " << RouteName(route);
        }
    }

    // Quads of one texture sampled differently are not drawn as one batch.
    const DrawRouteScope scope(renderer, Renderer::DrawRoute::Fast);
    // SetUp turned batching off; this part needs it on. Each test gets a fresh fixture, so
    // batching is not restored.
    queue.SetBatching(true);
    renderer.log.clear();
    Engine::RenderItem nearer = quad(32, 32, 0, mipmapped);
    // m[12] holds x (see the moved frame below), and this entry moves the half-size quad to z 1.
    // Expected result: the two 64 x 64 quads share one unmipmapped batch (0,11), and the nearer
    // quad is drawn on its own with mipmaps.
    nearer.worldTransform.m[14] = 1.0f;
    for (const Engine::RenderItem& item : {quad(64, 64, 0, mipmapped), quad(64, 64, 0, mipmapped), nearer})
        queue.Submit(item);
    queue.DrawAll();
    EXPECT_EQ(renderer.Filter({"Mipmapping", "DrawRange"}),
              (ShortcutLog{"Mipmapping(off)", "DrawRange(0,11)", "Mipmapping(on)", "DrawRange(0,5)"}));
}

// The calls before the first draw of the log.
ShortcutLog BeforeFirstDraw(const ShortcutLog& log)
{
    ShortcutLog before;
    for (const std::string& call : log) {
        // rfind at position 0 is a starts-with test. The loop stops at the first draw, so only the
        // states set for it are kept. A log with no draw is returned whole.
        if (call.rfind("DrawRange", 0) == 0)
            break;
        before.push_back(call);
    }
    return before;
}

TEST_F(SceneRenderQueueShortcuts, OpaqueSpritesAreDrawnWithoutBlendingAndAlphaTest)
{
    const Core::ObjectPtr opaque = OpaqueTexture();
    const auto sprite = [&](const Core::ObjectPtr& image, float alpha) {
        Engine::RenderItem item = Sprite(0, 0, alpha);
        item.texture = image;
        return item;
    };
    // applied is what the pass sets on both routes. unblended adds the fast route's switching off
    // of both for a sprite it judges opaque.
    const ShortcutLog applied{"Blend(on)", "AlphaTest(on)"};
    const ShortcutLog unblended{"Blend(on)", "AlphaTest(on)", "Blend(off)", "AlphaTest(off)"};
    const struct {
        const char* name;
        Engine::RenderItem item;
        ShortcutLog fast;
    } cases[] = {
        {"an opaque texture at full opacity", sprite(opaque, 1.0f), unblended},
        {"an opaque texture above full opacity", sprite(opaque, 2.0f), unblended},
        {"an opaque texture a hair below full opacity", sprite(opaque, 0.999f), applied},
        {"a texture with transparent texels", sprite(texture, 1.0f), applied},
    };
    for (const auto& c : cases) {
        for (Renderer::DrawRoute route : Routes) {
            const DrawRouteScope scope(renderer, route);
            EXPECT_EQ(BeforeFirstDraw(DrawAlone(c.item, {"Blend", "AlphaTest", "DrawRange"})),
                      route == Renderer::DrawRoute::Fast ? c.fast : applied)
                << c.name << ", " << RouteName(route);
            // The pass's states are undone after the draw.
            Renderer::AlphaBlendingState blending;
            // Read after DrawAll, in every case and on both routes.
            renderer.GetAlphaBlending(blending);
            EXPECT_FALSE(blending.enabled) << c.name;
        }
    }
}

// One world unit is one pixel, at depth 0.5.
TEST_F(SceneRenderQueueShortcuts, TheDepthTestIsOffWhereTheDepthBufferHoldsOneFartherValue)
{
    ShowPixels(renderer);
    const Core::ObjectPtr writing = DepthWritingEffect();
    const ShortcutLog tested{"DepthTest(on)"};
    const ShortcutLog untested{"DepthTest(on)", "DepthTest(off)"};
    const struct {
        const char* name;
        // A negative value means the buffer is never cleared, so its contents are not known.
        float clearedTo;  // none below 0
        bool depthWriterFirst;
        ShortcutLog fast;
    } cases[] = {
        {"the depth buffer cleared to 1", 1.0f, false, untested},
        {"the depth buffer not known", -1.0f, false, tested},
        {"the depth buffer cleared nearer than the sprite", 0.25f, false, tested},
        {"an item writing depth drawn first", 1.0f, true, tested},
    };
    for (const auto& c : cases) {
        for (Renderer::DrawRoute route : Routes) {
            // A new renderer for each case and route, so one case's depth clear does not carry
            // into the next.
            SceneTest::RecordingRenderer& fresh = CaseRenderer();
            const DrawRouteScope scope(fresh, route);
            ShowPixels(fresh);
            if (c.clearedTo >= 0.0f)
                fresh.ClearDepthBuffer(c.clearedTo);
            if (c.depthWriterFirst)
                queue.Submit(MeshItem(5, 0, 1.0f, writing, false));
            queue.Submit(Sprite(0, 0, 1.0f));
            fresh.log.clear();
            queue.DrawAll();
            queue.Clear();
            // The sprite's pass sets the test, and the shortcut may take it
            // off, right before the sprite is placed.
            const ShortcutLog calls = fresh.Filter({"DepthTest", "World("});
            // Finds where the sprite is placed. ASSERT_GE guarantees at[-1] exists.
            const auto at = std::find(calls.begin(), calls.end(), "World(0,0,0)");
            ASSERT_NE(at, calls.end());
            ASSERT_GE(at - calls.begin(), 1);
            // Takes one call before the placement, or two when the nearest is DepthTest(off). This
            // yields {on} or {on, off}.
            const ShortcutLog spriteCalls(at - (at[-1] == "DepthTest(off)" ? 2 : 1), at);
            EXPECT_EQ(spriteCalls, route == Renderer::DrawRoute::Fast ? c.fast : tested)
                << c.name << ", " << RouteName(route);
        }
    }
    // The test ends with the fixture renderer current again, as the other tests expect.
    BackToFixtureRenderer();
}

// One world unit is one pixel; the depth buffer holds 1 unless a case says
// otherwise. An item behind, a candidate cover, an item in front.
TEST_F(SceneRenderQueueShortcuts, WhatALaterOpaqueItemOverTheWholeViewportHidesIsNotDrawn)
{
    ShowPixels(renderer);
    const Core::ObjectPtr opaque = OpaqueTexture();
    const Core::ObjectPtr writing = DepthWritingEffect();
    const auto cover = [&](float width, float height, float alpha) {
        // The cover is centred at z -0.5. m[0] and m[5] scale width and height and leave the
        // translation alone. 1300 x 740 overhangs the 1280 x 720 viewport by 10 units on each
        // side, while 1270 falls 5 short on each side.
        Engine::RenderItem item = Sprite(0, -0.5f, alpha);
        item.worldTransform.m[0] = width;
        item.worldTransform.m[5] = height;
        item.texture = opaque;
        return item;
    };
    // A line of two vertices with no mesh or texture, placed like the behind sprites at x -5, z
    // -0.9.
    const Math::Vector3 line[2] = {Math::Vector3(0, 0, 0), Math::Vector3(1, 1, 0)};
    Engine::RenderItem lineBehind;
    lineBehind.primitiveType = Engine::RenderItem::Lines;
    lineBehind.vertices = line;
    lineBehind.vertexCount = 2;
    lineBehind.worldTransform.SetTranslation(-5, 0, -0.9f);
    // hidden differs from all only by the item behind the cover.
    const ShortcutLog all{"World(-5,0,-0.9)", "World(0,0,-0.5)", "World(5,0,0)"};
    const ShortcutLog hidden{"World(0,0,-0.5)", "World(5,0,0)"};
    const struct {
        const char* name;
        Engine::RenderItem behind;
        Engine::RenderItem candidate;
        bool depthCleared;
        ShortcutLog fast;
    } cases[] = {
        {"a cover over the viewport", Sprite(-5, -0.9f, 1.0f), cover(1300, 740, 1.0f), true, hidden},
        {"a cover over the viewport hiding a text mesh",
         MeshItem(-5, -0.9f, 1.0f, Renderer::CreateTextEffect(), false), cover(1300, 740, 1.0f), true, hidden},
        {"a cover a little narrower than the viewport", Sprite(-5, -0.9f, 1.0f), cover(1270, 740, 1.0f), true, all},
        {"a cover drawn half transparent", Sprite(-5, -0.9f, 1.0f), cover(1300, 740, 0.5f), true, all},
        {"a cover over a depth buffer not known", Sprite(-5, -0.9f, 1.0f), cover(1300, 740, 1.0f), false, all},
        {"a cover over a line, which may reach past the viewport", lineBehind, cover(1300, 740, 1.0f), true, all},
        {"a cover after an item writing depth", MeshItem(-5, -0.9f, 1.0f, writing, false), cover(1300, 740, 1.0f),
         true, all},
    };
    for (const auto& c : cases) {
        for (Renderer::DrawRoute route : Routes) {
            // A fresh renderer per pass, so the depth-buffer-not-known case really starts with no
            // clear.
            SceneTest::RecordingRenderer& fresh = CaseRenderer();
            const DrawRouteScope scope(fresh, route);
            ShowPixels(fresh);
            if (c.depthCleared)
                fresh.ClearDepthBuffer(1.0f);
            queue.Submit(c.behind);
            queue.Submit(c.candidate);
            queue.Submit(Sprite(5, 0, 1.0f));
            fresh.log.clear();
            queue.DrawAll();
            queue.Clear();
            EXPECT_EQ(fresh.Filter({"World("}), route == Renderer::DrawRoute::Fast ? c.fast : all)
                << c.name << ", " << RouteName(route);
        }
    }
    BackToFixtureRenderer();

    // The viewport's background is drawn before everything: hidden too.
    const DrawRouteScope scope(renderer, Renderer::DrawRoute::Fast);
    // Cleared once on the fixture renderer, and kept for both iterations.
    renderer.ClearDepthBuffer(1.0f);
    Engine::TextRenderContext background;
    background.texture = texture;
    background.worldMatrix.SetTranslation(-7.0f, 0.0f, 0.0f);
    for (bool covered : {false, true}) {
        // Submitted on each iteration, because Clear empties the queue. Only the full-size cover
        // hides it; the 100 x 100 cover leaves it drawn once.
        queue.SubmitBackground(background);
        queue.Submit(covered ? cover(1300, 740, 1.0f) : cover(100, 100, 1.0f));
        renderer.log.clear();
        queue.DrawAll();
        queue.Clear();
        EXPECT_EQ(renderer.Count("World(-7,0,0)"), covered ? 0 : 1);
    }
}

// One world unit is one pixel, the depth buffer cleared to 1: a cover over
// the viewport and two sprites in front of it, frame after frame.
TEST_F(SceneRenderQueueShortcuts, WhatStaysTheSameIsDrawnOnceAndCopiedBackUntilItChanges)
{
    ShowPixels(renderer);
    // The depth buffer is cleared once and stays known for every frame below.
    renderer.ClearDepthBuffer(1.0f);
    const Core::ObjectPtr opaque = OpaqueTexture();
    Engine::RenderItem cover = Sprite(0, -0.5f, 1.0f);
    cover.worldTransform.m[0] = 1300.0f;
    cover.worldTransform.m[5] = 740.0f;
    cover.texture = opaque;
    struct Scene {
        Engine::RenderItem left;
        Engine::RenderItem right;
        bool withCover = true;
    };
    // The right sprite sits at z 0.1. Each later scene changes one thing from the scene before it.
    const Scene still{Sprite(-5, 0, 1.0f), Sprite(5, 0.1f, 1.0f)};
    Scene moved = still;
    moved.right.worldTransform.m[12] = 6.0f;
    Scene faded = moved;
    faded.left.color.a = 0.5f;
    Scene otherFrame = faded;
    otherFrame.right.textureRect.offsetU = 0.5f;
    Scene uncovered = otherFrame;
    uncovered.withCover = false;
    // The saved rectangle is the whole 1280 x 720 viewport.
    const ShortcutLog save{"SaveColors(0,0,1280,720)"};
    const ShortcutLog restore{"RestoreColors"};
    const std::string atCover = "World(0,0,-0.5)", left = "World(-5,0,0)", right = "World(5,0,0.1)",
                      movedRight = "World(6,0,0.1)";
    const struct {
        const char* name;
        // Bound to the Scene locals above, which outlive the array.
        const Scene& scene;
        ShortcutLog drawn;
    } frames[] = {
        {"the first frame", still, {atCover, left, right}},
        {"the same again: drawn, then copied", still, {atCover, left, right, save[0]}},
        {"the same again: copied back", still, {restore[0]}},
        {"the same again: copied back", still, {restore[0]}},
        {"an item moved", moved, {atCover, left, save[0], movedRight}},
        {"the same again: the rest drawn on the copy, then copied", moved, {restore[0], movedRight, save[0]}},
        {"the same again: copied back", moved, {restore[0]}},
        {"an item fading", faded, {atCover, save[0], left, movedRight}},
        {"the same again", faded, {restore[0], left, movedRight, save[0]}},
        {"an item showing another frame", otherFrame, {atCover, left, save[0], movedRight}},
        {"a level of other items: no cover", uncovered, {left, movedRight}},
        {"the same again: no copy without a cover", uncovered, {left, movedRight}},
    };
    // One scope for the whole frame loop, because the copies depend on frames following each other
    // on the same route.
    const DrawRouteScope scope(renderer, Renderer::DrawRoute::Fast);
    for (const auto& frame : frames) {
        if (frame.scene.withCover)
            queue.Submit(cover);
        queue.Submit(frame.scene.left);
        queue.Submit(frame.scene.right);
        renderer.log.clear();
        queue.DrawAll();
        queue.Clear();
        EXPECT_EQ(renderer.Filter({"World(", "SaveColors", "RestoreColors"}), frame.drawn) << frame.name;
    }
    // The reference route draws everything, every frame.
    const DrawRouteScope reference(renderer, Renderer::DrawRoute::Reference);
    for (int i = 0; i < 2; ++i) {
        queue.Submit(cover);
        queue.Submit(still.left);
        queue.Submit(still.right);
        renderer.log.clear();
        queue.DrawAll();
        queue.Clear();
        EXPECT_EQ(renderer.Filter({"World(", "SaveColors", "RestoreColors"}), (ShortcutLog{atCover, left, right}));
    }
}

// A camera 869 units in front of the plane z = 0, where one unit is about
// one pixel of the 1280 x 720 viewport; a quad of the given size on it.
class SceneViewportClears : public SceneRenderQueueShortcuts {
protected:
    Core::ObjectPtr camera{CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f)};
    Core::ObjectPtr viewport{CORE_NEW Engine::Viewport(0, 0, 1280, 720)};
    // The initial 10 x 10 size is replaced by each case.
    Core::ObjectPtr leaf{CORE_NEW SceneTest::QuadLeaf(10, 10, Math::Color(1, 1, 1, 1))};

    void SetUp() override
    {
        SceneRenderQueueShortcuts::SetUp();
        // The camera is mounted in a group translated to z 869, and the quad sits at the graph's
        // root.
        Core::ObjectPtr holder(CORE_NEW Engine::TransformationGroup());
        Math::Matrix4x4 at;
        at.SetTranslation(0.0f, 0.0f, 869.0f);
        holder.GetAs<Engine::TransformationGroup>()->SetLocalTransform(at);
        holder.GetAs<Engine::Group>()->AddChild(camera);
        graph.AddChild(holder);
        graph.AddChild(leaf);
    }

    // Either one ClearBuffers call, or separate depth and stencil clears when colour is skipped.
    ShortcutLog Clears() const { return renderer.Filter({"ClearBuffers", "ClearColor", "ClearDepth", "ClearStencil"}); }
};

TEST_F(SceneViewportClears, AViewportAnOpaqueItemPaintsWholeIsClearedWithoutColour)
{
    const Core::ObjectPtr opaque = OpaqueTexture();
    const ShortcutLog all{"ClearBuffers"};
    const ShortcutLog depthAndStencil{"ClearDepth", "ClearStencil"};
    const struct {
        const char* name;
        float width, height;
        const Core::ObjectPtr* image;
        float alpha;
        ShortcutLog fast;
    } cases[] = {
        {"an opaque item larger than the viewport", 1300, 740, &opaque, 1.0f, depthAndStencil},
        {"an opaque item smaller than the viewport", 1200, 740, &opaque, 1.0f, all},
        {"an item with transparent texels", 1300, 740, &texture, 1.0f, all},
        {"an opaque texture drawn half transparent", 1300, 740, &opaque, 0.5f, all},
    };
    // The leaf is changed in place for each case. The graph is updated before each render.
    auto& quad = *leaf.GetAs<SceneTest::QuadLeaf>();
    for (const auto& c : cases) {
        quad.width = c.width;
        quad.height = c.height;
        quad.texture = *c.image;
        quad.color.a = c.alpha;
        for (Renderer::DrawRoute route : Routes) {
            const DrawRouteScope scope(renderer, route);
            graph.UpdateAsCurrent(0.0f);
            renderer.log.clear();
            graph.RenderThroughCamera(camera, viewport);
            EXPECT_EQ(Clears(), route == Renderer::DrawRoute::Fast ? c.fast : all)
                << c.name << ", " << RouteName(route);
            // Skipping the colour clear never drops the quad itself.
            EXPECT_EQ(renderer.Count("DrawRange"), 1) << c.name;
        }
    }
}

} // namespace
