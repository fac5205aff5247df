/*
 * Tests the render queue's drawing passes by the calls they make on the fixture's recording
 * renderer. Each test builds sprite quads, opaque mesh items, text-context backgrounds or screen
 * objects, submits them, runs DrawAll or DrawScreenObjects, and compares a filtered call log. The
 * tests pin the pass order and the sharing of effect states and textures between neighbouring
 * items. They also cover how sprite runs batch into one indexed draw with per-vertex colours or a
 * current colour, runs split at the 16-bit index limit, items that are never batched, and screen
 * objects drawn by depth and then forgotten.
 */
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Engine_TextRenderContext.h"
#include "Internal_RenderQueue.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_Pass.h"
#include "Renderer_ScissorState.h"
#include "Renderer_Technique.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The passes as renderer calls, seen through the recording renderer.
class SceneRenderQueuePasses : public SceneTest::OneViewportSceneFixture {
protected:
    // Fake textures 1, 2 and 3, which the log names as SetTexture(0,1) to SetTexture(0,3).
    Core::ObjectPtr textures[3] = {Core::ObjectPtr(CORE_NEW SceneTest::FakeTexture(1)),
                                   Core::ObjectPtr(CORE_NEW SceneTest::FakeTexture(2)),
                                   Core::ObjectPtr(CORE_NEW SceneTest::FakeTexture(3))};

    // A quad item placed at (x, 0, z); z orders the blended sort, and hud sends it to the
    // screen-space list.
    static Engine::RenderItem Sprite(float x, float z, const Core::ObjectPtr& texture, bool hud = false)
    {
        Engine::RenderItem item;
        item.worldTransform.SetTranslation(x, 0.0f, z);
        item.spriteQuad = true;
        // Marks the item as a queue quad, which is what lets neighbouring sprites be batched.
        item.screenSpace = hud;
        item.meshGroupIndex = 0;
        item.texture = texture;
        return item;
    }

    // One mesh group that draws as DrawRange(0,2); with the text item effect it is drawn in the
    // opaque pass.
    static Engine::RenderItem OpaqueMeshItem(float x)
    {
        auto* mesh = CORE_NEW Engine::Mesh();
        mesh->AddGroup(Engine::MeshGroup{0, 2, -1, 0});
        Engine::RenderItem item;
        item.worldTransform.SetTranslation(x, 0.0f, 0.0f);
        item.mesh = Core::ObjectPtr(mesh);
        item.meshGroupIndex = 0;
        item.effect = Renderer::CreateTextItemEffect();
        return item;
    }

    // Backgrounds sit at (-1, 0, 0), so they show up in the log as World(-1,0,0).
    Engine::TextRenderContext Background(const Core::ObjectPtr& texture) const
    {
        Engine::TextRenderContext record;
        record.texture = texture;
        record.worldMatrix.SetTranslation(-1.0f, 0.0f, 0.0f);
        return record;
    }
};

TEST_F(SceneRenderQueuePasses, NothingQueuedDrawsNothingAndChangesNothing)
{
    // Taken before the draw so the test can show that an empty queue leaves the matrices and
    // viewport as they were.
    const Math::Matrix4x4 view = renderer.GetViewMatrix();
    const Math::Matrix4x4 projection = renderer.GetProjectionMatrix();
    const Renderer::ViewportParameters viewport = renderer.GetViewport();
    queue.DrawAll();
    EXPECT_EQ(renderer.Count("Draw"), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(renderer.GetViewMatrix().m[i], view.m[i]);
        EXPECT_EQ(renderer.GetProjectionMatrix().m[i], projection.m[i]);
    }
    EXPECT_EQ(renderer.GetViewport().width, viewport.width);
    EXPECT_EQ(renderer.GetViewport().height, viewport.height);
}

TEST_F(SceneRenderQueuePasses, DrawAllGoesBackgroundOpaqueBlendedThenScreenSpace)
{
    // Submitted in the reverse of the drawing order; the HUD item is the
    // farthest of all and still comes last.
    queue.Submit(Sprite(100, -50, textures[0], true));
    // The blended sprites are submitted out of z order; DrawAll sorts them.
    queue.Submit(Sprite(3, 3, textures[0]));
    queue.Submit(Sprite(2, -5, textures[0]));
    queue.Submit(Sprite(4, 0, textures[0]));
    queue.Submit(OpaqueMeshItem(1));
    queue.SubmitBackground(Background(textures[1]));

    queue.DrawAll();
    // The three blended sprites are one batch. It is drawn with an identity world matrix because
    // its vertices are already transformed, and then the last item's own matrix, World(3,0,3), is
    // set. The HUD item goes through the same path as a run of one, between two viewport resets.
    EXPECT_EQ(renderer.Filter({"World", "DrawRange", "Viewport(0,0,1280,720)"}),
              (Log{"World(-1,0,0)", "DrawRange(0,5)",                  // background
                   "World(1,0,0)", "DrawRange(0,2)",                   // opaque
                   "World(0,0,0)", "DrawRange(0,17)", "World(3,0,3)",  // blended, one batch
                   "Viewport(0,0,1280,720)",                           // screen space, a run of one
                   "World(0,0,0)", "DrawRange(0,5)", "World(100,0,-50)", "Viewport(0,0,1280,720)"}));
    // Clear empties both the blended and screen-space lists.
    queue.Clear();
    EXPECT_TRUE(queue.GetScreenSpaceItems().empty());
    EXPECT_TRUE(queue.GetBlendedItems().empty());
}

TEST_F(SceneRenderQueuePasses, OnlyTheLastViewportDrawsScreenSpace)
{
    // The HUD item is queued while viewport 1, the last one, is current.
    graph.SetViewportCount(2);
    graph.SetViewportIndex(1);
    queue.Submit(Sprite(100, 0, textures[0], true));
    graph.SetViewportIndex(0);
    // On viewport 0 the screen-space pass draws nothing.
    queue.DrawAll();
    EXPECT_EQ(renderer.Count("DrawRange"), 0);
    queue.Clear();
    // A Clear on a viewport that is not the last keeps the screen-space item for the last one.
    EXPECT_EQ(queue.GetScreenSpaceItems().size(), 1u);
    graph.SetViewportIndex(1);
    queue.DrawAll();
    EXPECT_EQ(renderer.Count("DrawRange"), 1);
}

TEST_F(SceneRenderQueuePasses, ItemsOfOneEffectApplyItsStatesOnceAndUndoThemAfterTheLast)
{
    // Each sprite drawn from the queue's quad mesh, not as a run.
    queue.SetBatching(false);
    // The second sprite differs only in texture, so the effect's states stay applied across both
    // items.
    queue.Submit(Sprite(0, 0, textures[0]));
    queue.Submit(Sprite(0, 1, textures[1]));
    // SortBlended runs first and the log is cleared afterwards, so only DrawAll's calls are
    // compared.
    queue.SortBlended();
    renderer.log.clear();
    queue.DrawAll();
    // The sprite effect's pass also sets the current colour (white): it is
    // applied with the pass and captured and restored with its states. The
    // second item changes only the texture.
    auto item = [](const char* world) {
        return Log{"Vertices(set)",    "Indices32(set)", "Colours(null)",   "TexCoords(0,set)",
                   "Primitive(4)",     "Colour(1,1,1,1)", world,            "TextureMatrix(0)",
                   "DrawRange(0,5)",   "Vertices(null)", "Indices32(null)", "Colours(null)",
                   "TexCoords(0,null)"};
    };
    // Applied once for the effect: primitive, texture, blend capture, white colour, blending on.
    Log expected{"Primitive(4)", "SetTexture(0,1)", "CaptureBlend", "Colour(1,1,1,1)", "Blend(on)"};
    for (const std::string& call : item("World(0,0,0)"))
        expected.push_back(call);
    // Between the two items, only the texture is swapped (unbound, then rebound) and the primitive
    // is set again.
    for (const char* call : {"SetTexture(0,-)", "SetTexture(0,2)", "Primitive(4)"})
        expected.push_back(call);
    for (const std::string& call : item("World(0,0,1)"))
        expected.push_back(call);
    // After the last item, the colour and blending are restored and the texture is unbound.
    for (const char* call : {"Colour(0,0,0,1)", "Blend(off)", "SetTexture(0,-)"})
        expected.push_back(call);
    const Log items = renderer.Filter({"Primitive", "SetTexture", "CaptureBlend", "Blend", "Vertices", "Indices32",
                                       "Colours", "TexCoords", "Colour(", "World", "TextureMatrix", "DrawRange"});
    // The background pass ends with the texture matrix; the items follow.
    ASSERT_GE(items.size(), expected.size());
    // Only the tail of the log is compared, because the background pass's calls come before the
    // items.
    EXPECT_EQ(Log(items.end() - static_cast<ptrdiff_t>(expected.size()), items.end()), expected);
    EXPECT_EQ(renderer.Count("CaptureBlend"), 1);
    EXPECT_EQ(renderer.Count("Blend(on)"), 1);
    EXPECT_EQ(renderer.Count("Blend(off)"), 1);
}

TEST_F(SceneRenderQueuePasses, ConsecutiveItemsWithOneEffectAndTextureShareTheirStates)
{
    // Batched, the run of three is one draw; unbatched, three draws under
    // one application of the states. The change of texture within the
    // effect keeps the other states (blending) as they are.
    const struct {
        // Each case gives a batching setting and the SetTexture, Blend and DrawRange calls
        // expected under it.
        bool batching;
        Log calls;
    } cases[] = {
        {true,
         {"SetTexture(0,1)", "Blend(on)", "DrawRange(0,17)", "SetTexture(0,-)", "SetTexture(0,2)", "DrawRange(0,5)",
          "Blend(off)", "SetTexture(0,-)"}},
        {false,
         {"SetTexture(0,1)", "Blend(on)", "DrawRange(0,5)", "DrawRange(0,5)", "DrawRange(0,5)", "SetTexture(0,-)",
          "SetTexture(0,2)", "DrawRange(0,5)", "Blend(off)", "SetTexture(0,-)"}},
    };
    for (const auto& c : cases) {
        queue.SetBatching(c.batching);
        renderer.log.clear();
        // Three sprites share texture 1 and the fourth uses texture 2. The fourth is a lone quad,
        // so DrawRange(0,5).
        for (float z : {0.0f, 1.0f, 2.0f})
            queue.Submit(Sprite(0, z, textures[0]));
        queue.Submit(Sprite(0, 3, textures[1]));
        queue.DrawAll();
        queue.Clear();
        // The blend capture happens once per effect, whether or not the items are batched.
        EXPECT_EQ(renderer.Count("CaptureBlend"), 1) << c.batching;
        EXPECT_EQ(renderer.Filter({"SetTexture", "Blend", "DrawRange"}), c.calls) << c.batching;
    }
}

TEST_F(SceneRenderQueuePasses, ABatchDrawsItsQuadsTransformedWithPerVertexColour)
{
    // A unit quad at x = 10 spans 9.5 to 10.5, with its four corners in red at half alpha.
    Engine::RenderItem first = Sprite(10, 0, textures[0]);
    first.color = Math::Color(1.0f, 0.0f, 0.0f, 0.5f);
    Engine::RenderItem second = Sprite(0, 1, textures[0]);
    Math::Matrix4x4 scale;
    scale.SetScale(4.0f, 2.0f, 1.0f);
    // Scaled by 4 by 2 at z = 1, its corners run from -2 to 2 in x and from -1 to 1 in y.
    second.worldTransform.Multiply(scale, second.worldTransform);
    // The first two values scale u and v, so the second quad's coordinates run from 0 to 0.5 and
    // from 0 to 0.25.
    second.textureRect = Engine::TextureRect{0.5f, 0.25f, 0.0f, 0.0f};
    second.color = Math::Color(0.0f, 0.0f, 1.0f, 1.0f);
    queue.Submit(first);
    queue.Submit(second);
    queue.DrawAll();
    // Two quads make 12 indices in one draw: 0 1 2 2 3 0, then the same offset by 4.
    ASSERT_EQ(renderer.Filter({"DrawRange"}), (Log{"DrawRange(0,11)"}));
    EXPECT_EQ(renderer.lastDraw.positions,
              (std::vector<float>{9.5f, -0.5f, 0, 10.5f, -0.5f, 0, 10.5f, 0.5f, 0, 9.5f, 0.5f, 0,   //
                                  -2, -1, 1, 2, -1, 1, 2, 1, 1, -2, 1, 1}));
    EXPECT_EQ(renderer.lastDraw.texCoords, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0.5f, 0, 0.5f, 0.25f, 0, 0.25f}));
    EXPECT_EQ(renderer.lastDraw.colors, (std::vector<float>{1, 0, 0, 0.5f, 1, 0, 0, 0.5f, 1, 0, 0, 0.5f, 1, 0, 0, 0.5f,
                                                         0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(renderer.lastDraw.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    // What drawing the last item alone would leave.
    EXPECT_EQ(renderer.GetWorldMatrix().m[0], 4.0f);
    EXPECT_EQ(renderer.GetTextureMatrix(0).m[5], 0.25f);
}

TEST_F(SceneRenderQueuePasses, ARunOfQuadsOfOneColourDrawsItAsTheCurrentColourWhateverTheirSize)
{
    // One world unit is one window pixel. Quads of 4 x 4 and of 64 x 64
    // pixels; the third quad has a colour of its own or the run's.
    Math::Matrix4x4 projection;
    // Orthographic over 1280 by 720 units, so one unit is one pixel.
    projection.SetOrthographic(-640.0f, 640.0f, -360.0f, 360.0f);
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewMatrix(Math::Matrix4x4());
    const Math::Color red(1.0f, 0.0f, 0.0f, 0.8f);
    const Math::Color blue(0.0f, 0.0f, 1.0f, 0.8f);
    // Four RGBA values per quad, one per corner, for each colour listed.
    auto corners = [](std::initializer_list<Math::Color> colors) {
        std::vector<float> values;
        for (const Math::Color& color : colors) {
            for (int corner = 0; corner < 4; ++corner)
                values.insert(values.end(), {color.r, color.g, color.b, color.a});
        }
        return values;
    };
    const struct {
        float size;
        Math::Color third;
        std::vector<float> colors;
    } cases[] = {
        {4.0f, red, {}},
        {4.0f, blue, corners({red, red, blue})},
        {64.0f, red, {}},
        {64.0f, blue, corners({red, red, blue})},
    };
    for (const auto& c : cases) {
        renderer.log.clear();
        for (int i = 0; i < 3; ++i) {
            Engine::RenderItem item = Sprite(static_cast<float>(i) * 100.0f, 0.0f, textures[0]);
            item.worldTransform.m[0] = item.worldTransform.m[5] = c.size;
            // The first two quads are always red; the third is red or blue.
            item.color = i == 2 ? c.third : red;
            queue.Submit(item);
        }
        queue.DrawAll();
        queue.Clear();
        // Three quads make one draw of 18 indices, whatever their size.
        ASSERT_EQ(renderer.Filter({"DrawRange"}), (Log{"DrawRange(0,17)"})) << c.size;
        EXPECT_EQ(renderer.lastDraw.colors, c.colors) << c.size;
        // When every quad is red, no per-vertex colour array is sent.
        if (c.colors.empty()) {
            // Colour(1,0,0,0.8) is set twice: once for the run, then again when the last quad's
            // state is left behind.
            EXPECT_EQ(renderer.Count("Colour(1,0,0,0.8)"), 2) << "the run's colour, then the last quad's";
        }
    }
}

TEST_F(SceneRenderQueuePasses, ARunLongerThanSixteenBitIndicesNameIsDrawnInParts)
{
    // 16384 quads have 65536 corners, the most 16-bit indices name; a lone
    // quad left over is drawn as a run of one.
    const struct {
        // 16384 quads make 98304 indices, so the first draw is DrawRange(0,98303), and its last
        // index is 16383 * 4 = 65532. Two leftover quads form a batch ending at index 4; one
        // leftover quad is a run of one ending at index 0.
        int quads;
        Log draws;
        uint32_t lastIndex;
    } cases[] = {
        {16384, {"DrawRange(0,98303)"}, 65532},
        {16386, {"DrawRange(0,98303)", "DrawRange(0,11)"}, 4},
        {16385, {"DrawRange(0,98303)", "DrawRange(0,5)"}, 0},
    };
    for (const auto& c : cases) {
        renderer.log.clear();
        // i % 7 varies x while z stays 0.
        for (int i = 0; i < c.quads; ++i)
            queue.Submit(Sprite(static_cast<float>(i % 7), 0.0f, textures[0]));
        queue.DrawAll();
        queue.Clear();
        EXPECT_EQ(renderer.Filter({"DrawRange"}), c.draws) << c.quads;
        EXPECT_EQ(renderer.lastDraw.indices.back(), c.lastIndex) << c.quads;
    }
}

TEST_F(SceneRenderQueuePasses, ProjectiveParticleAndLoneItemsAreNotBatched)
{
    // A non-zero m[3] makes the transform projective, which rules the item out of a batch.
    Engine::RenderItem projective = Sprite(0, 1, textures[0]);
    projective.worldTransform.m[3] = 0.5f;
    // The projective item splits its neighbours into lone quads. Alternating textures leave no two
    // neighbours alike. Two alike and then a different one give a batch of two plus a lone quad.
    const struct {
        std::vector<Engine::RenderItem> items;
        Log draws;
    } cases[] = {
        {{Sprite(0, 0, textures[0]), projective, Sprite(0, 3, textures[0])},
         {"DrawRange(0,5)", "DrawRange(0,5)", "DrawRange(0,5)"}},
        {{Sprite(0, 0, textures[0]), Sprite(0, 1, textures[1]), Sprite(0, 2, textures[0])},
         {"DrawRange(0,5)", "DrawRange(0,5)", "DrawRange(0,5)"}},
        {{Sprite(0, 0, textures[0]), Sprite(0, 1, textures[0]), Sprite(0, 2, textures[1])},
         {"DrawRange(0,11)", "DrawRange(0,5)"}},
    };
    for (const auto& c : cases) {
        renderer.log.clear();
        for (const Engine::RenderItem& item : c.items)
            queue.Submit(item);
        queue.DrawAll();
        queue.Clear();
        EXPECT_EQ(renderer.Filter({"DrawRange"}), c.draws);
    }
}

TEST_F(SceneRenderQueuePasses, ABatchCostsTheSameCallsWhateverItsLength)
{
    // Only the draw's range grows with the number of quads.
    auto callsFor = [&](int count) {
        // Every DrawRange and World entry is cut to its first five characters, so only ranges and
        // matrix values may differ between the two lengths.
        renderer.log.clear();
        for (int i = 0; i < count; ++i)
            queue.Submit(Sprite(static_cast<float>(i), static_cast<float>(i), textures[0]));
        queue.DrawAll();
        queue.Clear();
        Log calls = renderer.log;
        for (std::string& call : calls) {
            if (call.rfind("DrawRange", 0) == 0 || call.rfind("World", 0) == 0)
                call = call.substr(0, 5);
        }
        return calls;
    };
    EXPECT_EQ(callsFor(2), callsFor(500));
}

TEST_F(SceneRenderQueuePasses, ParticleItemsSetTheirBlendingAndNeverShare)
{
    // The two particle items use the same texture and blend factors, yet each captures blending
    // again.
    for (int i = 0; i < 2; ++i) {
        Engine::RenderItem item;
        item.particle = true;
        item.mesh = queue.GetQuadMesh();
        item.meshGroupIndex = 0;
        item.texture = textures[0];
        item.blendSource = 6;
        item.blendDestination = 1;
        item.worldTransform.SetTranslation(0, 0, static_cast<float>(i));
        queue.Submit(item);
    }
    queue.DrawAll();
    EXPECT_EQ(renderer.Count("CaptureBlend"), 2);
    // The particle effect's pass holds the blending factors of the last particle drawn.
    auto* effect = queue.GetParticleEffect().GetAs<Renderer::Effect>();
    const Core::ObjectPtr passRef = effect->GetTechnique(0).GetAs<Renderer::Technique>()->GetPass(0);
    const auto* pass = passRef.GetAs<Renderer::Pass>();
    bool found = false;
    // Searches every state of the pass for the blending state, rather than assuming its position.
    for (int32_t i = 0; i < pass->GetStateCount(); ++i) {
        const Core::ObjectPtr state = pass->GetState(static_cast<uint32_t>(i));
        if (const auto* blend = dynamic_cast<const Renderer::AlphaBlendingState*>(state.Get())) {
            EXPECT_EQ(blend->destinationFactor, 1);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SceneRenderQueuePasses, LineItemsAreDrawnWithTheLineEffect)
{
    // The item carries an effect that would switch blending off; the line
    // effect blends.
    Core::ObjectPtr own = Renderer::CreateLineEffect();
    // The item's own line effect has blending switched off; the log still shows Blend(on), so the
    // queue draws lines with its line effect.
    Core::ObjectPtr ownPass = own.GetAs<Renderer::Effect>()->GetTechnique(0).GetAs<Renderer::Technique>()->GetPass(0);
    auto* noBlending = CORE_NEW Renderer::AlphaBlendingState();
    noBlending->enabled = false;
    ownPass.GetAs<Renderer::Pass>()->SetState(noBlending);
    const Math::Vector3 points[2] = {Math::Vector3(0, 0, 0), Math::Vector3(1, 1, 0)};
    Engine::RenderItem line;
    line.primitiveType = Engine::RenderItem::Lines;
    line.effect = own;
    line.vertices = points;
    line.vertexCount = 2;
    line.color = Math::Color(1, 0, 0, 0.5f);
    queue.Submit(line);
    queue.DrawAll();
    // The item's colour is set just before Draw(2), and afterwards the vertex and colour arrays
    // are released and the colour and blending are restored.
    EXPECT_EQ(renderer.Filter({"Blend", "Draw(", "Vertices", "Colour(", "Colours"}),
              (Log{"Colour(1,1,1,1)", "Blend(on)", "Vertices(set)", "Colour(1,0,0,0.5)", "Draw(2)",
                   "Vertices(null)", "Colours(null)", "Colour(0,0,0,1)", "Blend(off)"}));
}

TEST_F(SceneRenderQueuePasses, BackgroundsShareTextureAndStatesWithTheirNeighbours)
{
    // Two neighbours on texture 1 share one texture binding. Each binds and releases its 16-bit
    // indices around its own draw.
    queue.SubmitBackground(Background(textures[0]));
    queue.SubmitBackground(Background(textures[0]));
    // The change to texture 2 unbinds the first texture before binding the new one.
    queue.SubmitBackground(Background(textures[1]));
    queue.DrawAll();
    EXPECT_EQ(renderer.Filter({"SetTexture", "CaptureBlend", "DrawRange", "Indices16"}),
              (Log{"SetTexture(0,1)", "Indices16(set)", "DrawRange(0,5)", "Indices16(null)", "Indices16(set)",
                   "DrawRange(0,5)", "Indices16(null)", "SetTexture(0,-)", "SetTexture(0,2)", "Indices16(set)",
                   "DrawRange(0,5)", "Indices16(null)", "SetTexture(0,-)"}));
}

TEST_F(SceneRenderQueuePasses, ScreenObjectsAreDrawnByDepthAndThenForgotten)
{
    // Two text contexts with the text item effect; depth decides their order, not the order they
    // were submitted in.
    Core::ObjectPtr near(CORE_NEW Engine::TextRenderContext());
    Core::ObjectPtr far(CORE_NEW Engine::TextRenderContext());
    for (auto* o : {near.GetAs<Engine::TextRenderContext>(), far.GetAs<Engine::TextRenderContext>()})
        o->effect = Renderer::CreateTextItemEffect();
    // The one with depth 2 is drawn after the one with depth 1, and only it carries a texture.
    near.GetAs<Engine::TextRenderContext>()->depth = 2.0f;
    near.GetAs<Engine::TextRenderContext>()->texture = textures[1];
    near.GetAs<Engine::TextRenderContext>()->worldMatrix.SetTranslation(2, 0, 0);
    far.GetAs<Engine::TextRenderContext>()->depth = 1.0f;
    far.GetAs<Engine::TextRenderContext>()->worldMatrix.SetTranslation(1, 0, 0);
    queue.SubmitScreenObject(near);
    queue.SubmitScreenObject(far);

    // A narrow scissor is set beforehand so the test can show that drawing screen objects turns
    // scissoring off, then puts this one back.
    Renderer::ScissorState narrow;
    narrow.x = 10;
    narrow.width = 20;
    narrow.enabled = true;
    renderer.SetScissor(narrow);
    renderer.log.clear();
    queue.DrawScreenObjects();
    // The scissor is turned off and the full viewport set before the objects are drawn. The far
    // object draws with no texture bound, and afterwards the viewport and the earlier scissor are
    // restored.
    EXPECT_EQ(renderer.Filter({"World", "DrawRange", "SetTexture", "Scissor", "Viewport"}),
              (Log{"Scissor(0,0,1280,720,off)", "Viewport(0,0,1280,720)", "World(1,0,0)", "DrawRange(0,5)",
                   "SetTexture(0,2)", "World(2,0,0)", "DrawRange(0,5)", "SetTexture(0,-)", "Viewport(0,0,1280,720)",
                   "Scissor(10,0,20,480,on)"}));
    // Drawing empties the screen-object list.
    EXPECT_TRUE(queue.GetScreenObjects().empty());

    // An object with no indices binds and restores its states, draws nothing.
    struct Empty : Engine::TextRenderContext {
        // With no indices the object has nothing to draw, yet its effect's states are still
        // applied and undone.
        int32_t GetIndexCount() const override { return 0; }
    };
    Core::ObjectPtr empty(CORE_NEW Empty());
    empty.GetAs<Empty>()->effect = Renderer::CreateSpriteEffect();
    queue.SubmitScreenObject(empty);
    renderer.log.clear();
    queue.DrawScreenObjects();
    EXPECT_EQ(renderer.Count("DrawRange"), 0);
    // The sprite effect's blending is captured, switched on and switched off again, with no draw
    // in between.
    EXPECT_EQ(renderer.Filter({"CaptureBlend", "Blend"}), (Log{"CaptureBlend", "Blend(on)", "Blend(off)"}));
}

} // namespace
