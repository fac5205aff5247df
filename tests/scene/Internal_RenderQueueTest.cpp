/*
 * Checks the render queue a scene graph owns: that it is the global instance tied to the graph's
 * renderer, which of its opaque, blended and screen-space lists each submitted item lands in,
 * which shared effects and quad mesh replace an item's own, and the draw orders SortBlended and
 * SortOpaque produce. Every test runs on the one-viewport fixture, so viewport 0 is current. Tests
 * that submit several cases call Clear between them so that the counts start from zero.
 */
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Engine_TextRenderContext.h"
#include "Internal_RenderQueue.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <set>

namespace {

// Filing and sorting: which list an item lands in, and in which order the
// lists are drawn.
class SceneRenderQueue : public SceneTest::OneViewportSceneFixture {
protected:
    // A mesh with one group of the given blended flag.
    static Core::ObjectPtr MeshWithGroup(uint8_t blended)
    {
        auto* mesh = CORE_NEW Engine::Mesh();
        mesh->AddGroup(Engine::MeshGroup{0, 5, -1, blended});
        // Wrapping the new mesh in an ObjectPtr gives a counted reference that can be set as an
        // item's mesh.
        return Core::ObjectPtr(mesh);
    }

    static Core::ObjectPtr PlainEffect(bool blended)
    {
        // Starts from the line effect and changes only its blended flag, so opaque and blended
        // effects differ in nothing else.
        Core::ObjectPtr effect = Renderer::CreateLineEffect();
        effect.GetAs<Renderer::Effect>()->SetBlended(blended);
        return effect;
    }

    // The sorting tests expect the queue to give these items a viewDepth equal to z. A lines item
    // without a mesh files as blended.
    static Engine::RenderItem ItemAt(float z)
    {
        Engine::RenderItem item;
        item.worldTransform.SetTranslation(0.0f, 0.0f, z);
        item.primitiveType = Engine::RenderItem::Lines;
        return item;
    }
};

TEST_F(SceneRenderQueue, TheSceneGraphsQueueIsTheGlobalOneWithItsRenderer)
{
    // Making the scene graph makes its queue the global instance and the graph the current one,
    // and the queue keeps the graph's renderer.
    EXPECT_EQ(Engine::RenderQueue::GetInstance(), &queue);
    EXPECT_EQ(queue.GetRenderer(), rendererRef.Get());
    EXPECT_EQ(Engine::SceneGraph::GetCurrent(), &graph);

    // The shared unit quad.
    const auto* quad = queue.GetQuadMesh().GetAs<Engine::Mesh>();
    ASSERT_EQ(quad->GetVertexCount(), 6u);
    // Each row is x, y, u, v of one vertex. The rows form two triangles over -0.5..0.5 with
    // texture coordinates 0..1, and each index equals its vertex number.
    const float expected[6][4] = {{-0.5f, -0.5f, 0, 0}, {0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 1},
                                  {0.5f, 0.5f, 1, 1},   {-0.5f, 0.5f, 0, 1}, {-0.5f, -0.5f, 0, 0}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(quad->GetVertex(i).x, expected[i][0]);
        EXPECT_EQ(quad->GetVertex(i).y, expected[i][1]);
        EXPECT_EQ(quad->GetVertex(i).z, 0.0f);
        EXPECT_EQ(quad->GetTexCoord(i).u, expected[i][2]);
        EXPECT_EQ(quad->GetTexCoord(i).v, expected[i][3]);
        EXPECT_EQ(quad->GetIndex(i), i);
    }
    // One group flagged blended, so anything drawn with this quad counts as blended.
    EXPECT_EQ(quad->GetColorCount(), 0u);
    EXPECT_EQ(quad->GetGroup(0).lastIndex, 5);
    EXPECT_EQ(quad->GetGroup(0).blended, 1);
}

TEST_F(SceneRenderQueue, ItemsAreFiledByKind)
{
    struct Case {
        const char* what;
        Engine::RenderItem item;
        size_t opaque, blended, screen;
    };
    // Applies the lambda to a default item, so each case names only the fields it changes.
    auto item = [](auto change) {
        Engine::RenderItem made;
        change(made);
        return made;
    };
    // The columns are the expected sizes of the opaque, blended and screen lists. A sprite is
    // blended whatever its effect. A mesh item is opaque only when both its group and its effect
    // are. An out-of-range group, or triangles without a mesh, are dropped.
    const Case cases[] = {
        {"sprite with no effect", item([](auto& i) { i.spriteQuad = true; }), 0, 1, 0},
        {"sprite with an opaque effect", item([](auto& i) { i.spriteQuad = true; i.effect = PlainEffect(false); }), 0, 1, 0},
        {"HUD sprite", item([](auto& i) { i.spriteQuad = true; i.screenSpace = true; }), 0, 0, 1},
        {"mesh, opaque group and effect", item([](auto& i) { i.mesh = MeshWithGroup(0); i.meshGroupIndex = 0; i.effect = PlainEffect(false); }), 1, 0, 0},
        {"mesh, blended group", item([](auto& i) { i.mesh = MeshWithGroup(1); i.meshGroupIndex = 0; i.effect = PlainEffect(false); }), 0, 1, 0},
        {"mesh, blended effect", item([](auto& i) { i.mesh = MeshWithGroup(0); i.meshGroupIndex = 0; i.effect = PlainEffect(true); }), 0, 1, 0},
        {"mesh, group index out of range", item([](auto& i) { i.mesh = MeshWithGroup(0); i.meshGroupIndex = 3; }), 0, 0, 0},
        {"triangles without mesh", item([](auto& i) { i.primitiveType = 4; }), 0, 0, 0},
        {"lines without mesh", item([](auto& i) { i.primitiveType = 1; }), 0, 1, 0},
        {"points without mesh", item([](auto& i) { i.primitiveType = 0; }), 0, 1, 0},
        {"HUD lines", item([](auto& i) { i.primitiveType = 1; i.screenSpace = true; }), 0, 0, 1},
    };
    for (const Case& c : cases) {
        queue.Submit(c.item);
        EXPECT_EQ(queue.GetOpaqueItems().size(), c.opaque) << c.what;
        EXPECT_EQ(queue.GetBlendedItems().size(), c.blended) << c.what;
        EXPECT_EQ(queue.GetScreenSpaceItems().size(), c.screen) << c.what;
        queue.Clear();
    }
}

TEST_F(SceneRenderQueue, SpritesAndParticlesTakeTheQueuesEffectsAndQuad)
{
    Engine::RenderItem sprite;
    sprite.spriteQuad = true;
    sprite.effect = PlainEffect(false);
    queue.Submit(sprite);
    ASSERT_EQ(queue.GetBlendedItems().size(), 1u);
    // The sprite's own opaque effect gives way to the queue's sprite effect, and it is drawn with
    // the shared quad.
    EXPECT_EQ(queue.GetBlendedItems()[0].effect.Get(), queue.GetSpriteEffect().Get());
    EXPECT_EQ(queue.GetBlendedItems()[0].mesh.Get(), queue.GetQuadMesh().Get());

    // A particle item's list follows its mesh group and its own effect's
    // blended flag, noted before the particle effect replaces it.
    Engine::RenderItem particle;
    particle.particle = true;
    particle.mesh = MeshWithGroup(0);
    particle.meshGroupIndex = 0;
    particle.effect = PlainEffect(false);
    queue.Submit(particle);
    ASSERT_EQ(queue.GetOpaqueItems().size(), 1u);
    EXPECT_EQ(queue.GetOpaqueItems()[0].effect.Get(), queue.GetParticleEffect().Get());
    // With a blended effect the same particle joins the sprite in the blended list, so the count
    // is 2 and it sits at index 1.
    particle.effect = PlainEffect(true);
    queue.Submit(particle);
    EXPECT_EQ(queue.GetBlendedItems().size(), 2u);
    EXPECT_EQ(queue.GetBlendedItems()[1].effect.Get(), queue.GetParticleEffect().Get());
}

TEST_F(SceneRenderQueue, ScreenSpaceItemsAreKeptOnlyInTheLastViewport)
{
    Engine::RenderItem hud;
    hud.spriteQuad = true;
    hud.screenSpace = true;
    // With two viewports, a screen-space item submitted in viewport 0 is dropped, and one
    // submitted in viewport 1, the last, is kept.
    graph.SetViewportCount(2);
    graph.SetViewportIndex(0);
    queue.Submit(hud);
    EXPECT_EQ(queue.GetScreenSpaceItems().size(), 0u);
    graph.SetViewportIndex(1);
    queue.Submit(hud);
    EXPECT_EQ(queue.GetScreenSpaceItems().size(), 1u);
    queue.Clear();
    EXPECT_EQ(queue.GetScreenSpaceItems().size(), 0u);
}

TEST_F(SceneRenderQueue, BlendedItemsAreOrderedBackToFront)
{
    for (float z : {0.0f, 3.0f, -5.0f})
        queue.Submit(ItemAt(z));
    // The order holds indices into the list, which stays in submission order. For z 0, 3 and -5
    // the order reads -5, 0, 3, smallest first.
    queue.SortBlended();
    const auto& items = queue.GetBlendedItems();
    std::vector<float> depths;
    for (uint32_t index : queue.GetBlendedOrder())
        depths.push_back(items[index].viewDepth);
    EXPECT_EQ(depths, (std::vector<float>{-5.0f, 0.0f, 3.0f}));
}

TEST_F(SceneRenderQueue, BlendedItemsOfEqualDepthKeepTheirSubmissionOrder)
{
    // Short lists and long ones (sorted another way), with depths of both
    // signs, both zeros, infinities and a depth that is not a number (drawn
    // first), many of them shared.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Stepping by 7 through 12 entries visits each entry once in every 12 items, because 7 and 12
    // share no factor, so equal depths lie apart. vertexCount records the submission index.
    const float pattern[] = {3.0f, -0.0f, -2.5f, 0.0f, nan, 1e-30f, -inf, 3.0f, -1e-30f, inf, -2.5f, 70000.5f};
    for (size_t count : {std::size(pattern), size_t{5000}}) {
        for (size_t i = 0; i < count; ++i) {
            Engine::RenderItem item = ItemAt(pattern[(i * 7) % std::size(pattern)]);
            item.vertexCount = static_cast<int32_t>(i);
            queue.Submit(item);
        }
        queue.SortBlended();
        const auto& items = queue.GetBlendedItems();
        const auto& order = queue.GetBlendedOrder();
        ASSERT_EQ(order.size(), count);
        // The key puts NaN with negative infinity. -0.0 and 0.0 compare equal, so they are ties
        // that must keep submission order.
        auto key = [](float depth) { return std::isnan(depth) ? -inf : depth; };
        for (size_t k = 1; k < count; ++k) {
            const Engine::RenderItem& before = items[order[k - 1]];
            const Engine::RenderItem& after = items[order[k]];
            ASSERT_LE(key(before.viewDepth), key(after.viewDepth)) << count << " at " << k;
            if (key(before.viewDepth) == key(after.viewDepth)) {
                ASSERT_LT(before.vertexCount, after.vertexCount) << count << " at " << k;
            }
        }
        queue.Clear();
    }
}

TEST_F(SceneRenderQueue, OpaqueItemsSharingEffectAndMeshAreContiguous)
{
    const Core::ObjectPtr effects[2] = {PlainEffect(false), PlainEffect(false)};
    const Core::ObjectPtr meshes[2] = {MeshWithGroup(0), MeshWithGroup(0)};
    // A second group on each mesh makes group indices 0 and 1 both valid.
    meshes[0].GetAs<Engine::Mesh>()->AddGroup(Engine::MeshGroup{0, 2, -1, 0});
    meshes[1].GetAs<Engine::Mesh>()->AddGroup(Engine::MeshGroup{0, 2, -1, 0});
    // Each row gives an effect, a mesh and a group index. The pairs are interleaved, so leaving
    // submission order would split them.
    const int pattern[][3] = {{1, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
    for (const auto& p : pattern) {
        Engine::RenderItem item;
        item.effect = effects[p[0]];
        item.mesh = meshes[p[1]];
        item.meshGroupIndex = p[2];
        queue.Submit(item);
    }
    queue.SortOpaque();
    const auto& items = queue.GetOpaqueItems();
    // The set collects pairs whose run has ended, and meeting one again fails the test. Within a
    // run, group indices must not decrease.
    std::set<std::pair<const void*, const void*>> finished;
    std::pair<const void*, const void*> current{nullptr, nullptr};
    int lastGroup = -1;
    for (uint32_t index : queue.GetOpaqueOrder()) {
        const auto key = std::make_pair<const void*, const void*>(items[index].effect.Get(), items[index].mesh.Get());
        if (key != current) {
            EXPECT_FALSE(finished.count(key)) << "effect and mesh seen again after another";
            // current.first is null only before the first item, so the placeholder is never
            // recorded.
            if (current.first)
                finished.insert(current);
            current = key;
            lastGroup = -1;
        }
        EXPECT_GE(items[index].meshGroupIndex, lastGroup);
        lastGroup = items[index].meshGroupIndex;
    }
}

TEST_F(SceneRenderQueue, BackgroundsNeedATextureAndGetTheBackgroundEffect)
{
    Engine::TextRenderContext record;
    record.effect = PlainEffect(false);
    // A background without a texture is dropped. Once it has one it is kept, with the queue's
    // background effect in place of its own.
    queue.SubmitBackground(record);
    EXPECT_EQ(queue.GetBackgrounds().size(), 0u);
    record.texture = Core::ObjectPtr(CORE_NEW SceneTest::FakeTexture(5));
    queue.SubmitBackground(record);
    ASSERT_EQ(queue.GetBackgrounds().size(), 1u);
    EXPECT_EQ(queue.GetBackgrounds()[0].effect.Get(), queue.GetBackgroundEffect().Get());
}

TEST_F(SceneRenderQueue, ScreenObjectsNeedAnEffectAndSurviveClear)
{
    Core::ObjectPtr withoutEffect(CORE_NEW Engine::TextRenderContext());
    Core::ObjectPtr withEffect(CORE_NEW Engine::TextRenderContext());
    withEffect.GetAs<Engine::TextRenderContext>()->effect = Renderer::CreateTextItemEffect();
    // The context without an effect and the null reference are both rejected. The one that is kept
    // outlives Clear and is removed by ClearScreenObjects.
    queue.SubmitScreenObject(withoutEffect);
    queue.SubmitScreenObject(withEffect);
    queue.SubmitScreenObject(Core::ObjectPtr());
    ASSERT_EQ(queue.GetScreenObjects().size(), 1u);
    queue.Clear();
    EXPECT_EQ(queue.GetScreenObjects().size(), 1u);
    queue.ClearScreenObjects();
    EXPECT_EQ(queue.GetScreenObjects().size(), 0u);
}

TEST_F(SceneRenderQueue, ADestroyedQueueIsNoLongerTheGlobalOne)
{
    {
        Engine::RenderQueue other;
        EXPECT_EQ(Engine::RenderQueue::GetInstance(), &other);
    }
    // Destroying the newer queue leaves no global instance, rather than handing it back to the
    // fixture's queue.
    EXPECT_EQ(Engine::RenderQueue::GetInstance(), nullptr);
}

} // namespace
