// The render queue's fast route, seen through the recording renderer: what
// it leaves out and how it draws the rest, next to the reference route.
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Internal_RenderQueue.h"
#include "Renderer_DrawRoute.h"
#include "Renderer_EffectBuilders.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ShortcutLog = std::vector<std::string>;

// Draws by the given route while it lives, then by the one before.
class DrawRouteScope {
public:
    explicit DrawRouteScope(Renderer::DrawRoute route) : previous_(Renderer::GetDrawRoute())
    {
        Renderer::SetDrawRoute(route);
    }
    ~DrawRouteScope() { Renderer::SetDrawRoute(previous_); }

private:
    Renderer::DrawRoute previous_;
};

constexpr Renderer::DrawRoute Routes[] = {Renderer::DrawRoute::Reference, Renderer::DrawRoute::Fast};

const char* RouteName(Renderer::DrawRoute route)
{
    return route == Renderer::DrawRoute::Fast ? "fast" : "reference";
}

class SceneRenderQueueShortcuts : public ::testing::Test {
protected:
    SceneTest::NoOpGL gl;
    Core::ObjectPtr rendererRef = SceneTest::MakeCurrentRecordingRenderer();
    SceneTest::RecordingRenderer& renderer = *rendererRef.GetAs<SceneTest::RecordingRenderer>();
    Core::ObjectPtr graphRef{CORE_NEW Engine::SceneGraph(&renderer)};
    Engine::SceneGraph& graph = *graphRef.GetAs<Engine::SceneGraph>();
    Engine::RenderQueue& queue = graph.GetRenderQueue();
    Core::ObjectPtr texture{CORE_NEW SceneTest::FakeTexture(1)};

    void SetUp() override
    {
        graph.SetViewportCount(1);
        graph.SetViewportIndex(0);
        // Each item is drawn on its own, so that the log names it.
        queue.SetBatching(false);
    }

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
        item.effect = effect;
        item.color = Math::Color(1.0f, 1.0f, 1.0f, alpha);
        return item;
    }

    // The world translations of the items drawn, in order.
    ShortcutLog Drawn() const { return renderer.Filter({"World("}); }
};

TEST_F(SceneRenderQueueShortcuts, TheFastRouteLeavesOutWhatTheAlphaTestWouldDiscardWhole)
{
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
            const DrawRouteScope scope(route);
            renderer.log.clear();
            queue.Submit(Sprite(0, 0, 1.0f));
            queue.Submit(c.item);
            queue.Submit(Sprite(0, 2, 1.0f));
            queue.DrawAll();
            const bool drawn = route == Renderer::DrawRoute::Reference || c.drawnByTheFastRoute;
            const ShortcutLog expected = drawn ? ShortcutLog{"World(0,0,0)", "World(5,0,1)", "World(0,0,2)"}
                                               : ShortcutLog{"World(0,0,0)", "World(0,0,2)"};
            EXPECT_EQ(Drawn(), expected) << c.name << ", " << RouteName(route);
            // Left out or not, the item keeps its place in the lists.
            const size_t filed = queue.GetBlendedItems().size() + queue.GetOpaqueItems().size();
            EXPECT_EQ(filed, 3u) << c.name;
            queue.Clear();
        }
    }
}

// One world unit is one window pixel; quads of a 64 x 64 texel mipmapped
// texture at sizes around the texture's own.
TEST_F(SceneRenderQueueShortcuts, SpritesNowhereDrawnSmallerThanTheirTextureAreSampledWithoutMipmaps)
{
    Math::Matrix4x4 projection;
    projection.SetOrthographic(-640.0f, 640.0f, -360.0f, 360.0f);
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewMatrix(Math::Matrix4x4());
    const Core::ObjectPtr mipmapped(CORE_NEW SceneTest::FakeTexture(2, 64, 64));
    const auto quad = [&](float width, float height, float degrees, const Core::ObjectPtr& image) {
        Engine::RenderItem item = Sprite(0, 0, 1.0f);
        Math::Matrix4x4 turn, scale;
        turn.SetRotationZ(degrees);
        scale.SetScale(width, height, 1.0f);
        turn.Multiply(scale, item.worldTransform);
        item.texture = image;
        return item;
    };
    const ShortcutLog withoutMipmaps{"Mipmapping(off)", "DrawRange(0,5)", "Mipmapping(on)"};
    const ShortcutLog withMipmaps{"DrawRange(0,5)"};
    const struct {
        const char* name;
        Engine::RenderItem item;
        ShortcutLog fast;
    } cases[] = {
        {"at its own size", quad(64, 64, 0, mipmapped), withoutMipmaps},
        {"twice as large", quad(128, 128, 0, mipmapped), withoutMipmaps},
        {"a hair smaller", quad(63.5f, 64, 0, mipmapped), withoutMipmaps},
        {"turned, at its own size", quad(64, 64, 45, mipmapped), withoutMipmaps},
        {"mirrored", quad(-64, 64, 0, mipmapped), withoutMipmaps},
        {"a sixty-fourth narrower", quad(63, 64, 0, mipmapped), withMipmaps},
        {"at half its size", quad(32, 32, 0, mipmapped), withMipmaps},
        {"squeezed along one side", quad(128, 16, 0, mipmapped), withMipmaps},
        {"of a texture without mipmaps", quad(64, 64, 0, texture), withMipmaps},
    };
    for (const auto& c : cases) {
        for (Renderer::DrawRoute route : Routes) {
            const DrawRouteScope scope(route);
            renderer.log.clear();
            queue.Submit(c.item);
            queue.DrawAll();
            queue.Clear();
            EXPECT_EQ(renderer.Filter({"Mipmapping", "DrawRange"}),
                      route == Renderer::DrawRoute::Fast ? c.fast : withMipmaps)
                << c.name << ", " << RouteName(route);
        }
    }

    // Quads of one texture sampled differently are not drawn as one batch.
    const DrawRouteScope scope(Renderer::DrawRoute::Fast);
    queue.SetBatching(true);
    renderer.log.clear();
    Engine::RenderItem nearer = quad(32, 32, 0, mipmapped);
    nearer.worldTransform.m[14] = 1.0f;
    for (const Engine::RenderItem& item : {quad(64, 64, 0, mipmapped), quad(64, 64, 0, mipmapped), nearer})
        queue.Submit(item);
    queue.DrawAll();
    EXPECT_EQ(renderer.Filter({"Mipmapping", "DrawRange"}),
              (ShortcutLog{"Mipmapping(off)", "DrawRange(0,11)", "Mipmapping(on)", "DrawRange(0,5)"}));
}

} // namespace
