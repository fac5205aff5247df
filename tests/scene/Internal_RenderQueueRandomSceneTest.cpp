// Seeded random scenes drawn into a real window (under Xvfb with the
// software renderer) by the fast route and by the reference route: every
// pixel the same. Sprites of opaque and translucent, mipmapped and plain
// textures at random scales (around their own size, far smaller, larger),
// turns, places, depths and opacities (some nearly or wholly transparent),
// covers of the viewport, particles that add, meshes that write depth,
// lines, in random order, batched or not; each scene drawn for a few frames
// so that what the fast route keeps from one frame to the next is used. The
// window is resized between scenes and a cover fades while it is smaller.
// A failure names the seed that makes the scene again.
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Internal_RenderQueue.h"
#include "PAL_MessagePump.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_IRenderer.h"
#include "Renderer_Pass.h"
#include "Renderer_PointState.h"
#include "Renderer_Technique.h"
#include "Renderer_TextureRegistry.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Route = Renderer::DrawRoute;

// Writes width x height RGBA pixels (top row first) as a 32-bit BMP with an
// alpha mask.
void WriteBmp(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> bytes;
    const auto u16 = [&](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t pixelBytes = static_cast<uint32_t>(width * height * 4);
    bytes.push_back('B');
    bytes.push_back('M');
    u32(14 + 108 + pixelBytes);
    u32(0);
    u32(14 + 108);
    u32(108);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(32);
    u32(3);
    u32(pixelBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        u32(mask);
    u32(0x73524742u);
    for (int i = 0; i < 12; ++i)
        u32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (uint8_t channel : {p[2], p[1], p[0], p[3]})
                bytes.push_back(channel);
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A checker of one-texel cells in two colours, so that every mipmap level
// differs from the one above it; translucent ones fade from opaque at the
// top to clear at the bottom.
std::vector<uint8_t> Checker(int size, uint32_t first, uint32_t second, bool translucent)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t colour = (x + y) % 2 == 0 ? first : second;
            rgba.push_back(static_cast<uint8_t>(colour >> 16));
            rgba.push_back(static_cast<uint8_t>(colour >> 8));
            rgba.push_back(static_cast<uint8_t>(colour));
            rgba.push_back(translucent ? static_cast<uint8_t>(255 - y * 255 / (size - 1)) : 255);
        }
    }
    return rgba;
}

// The scenes' textures, their files in a fresh folder.
struct SceneTextures {
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("zorvel-random-scenes-" + std::to_string(getpid()));
    std::vector<Core::ObjectPtr> opaque;
    std::vector<Core::ObjectPtr> mipmapped;
    std::vector<Core::ObjectPtr> all;

    SceneTextures()
    {
        std::filesystem::create_directories(folder);
        const struct {
            const char* name;
            int size;
            uint32_t first, second;
            bool translucent, mipmaps;
        } images[] = {
            {"opaque64.bmp", 64, 0xF0E020, 0x2040C0, false, true},
            {"opaque32.bmp", 32, 0xFFFFFF, 0x101010, false, true},
            {"plain16.bmp", 16, 0x40FF40, 0xA00060, false, false},
            {"clear64.bmp", 64, 0xFF8040, 0x4080FF, true, true},
            {"clear16.bmp", 16, 0xFFFFFF, 0x808080, true, false},
        };
        for (const auto& image : images) {
            const std::filesystem::path path = folder / image.name;
            WriteBmp(path, image.size, image.size, Checker(image.size, image.first, image.second, image.translucent));
            Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(path.c_str()), image.mipmaps);
            all.push_back(texture);
            if (!image.translucent)
                opaque.push_back(texture);
            if (image.mipmaps)
                mipmapped.push_back(texture);
        }
    }

    ~SceneTextures() { std::filesystem::remove_all(folder); }
};

// A unit quad mesh whose one group is drawn with the given blending, the
// whole texture stretched over it.
Core::ObjectPtr QuadMesh(bool blended)
{
    auto* mesh = CORE_NEW Engine::Mesh();
    for (const auto& [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
        mesh->AddVertex(Math::Vector3(x, y, 0.0f));
        mesh->AddTexCoord(x + 0.5f, 0.5f - y);
    }
    for (uint32_t index : {0u, 1u, 2u, 2u, 3u, 0u})
        mesh->AddIndex(index);
    mesh->AddGroup(Engine::MeshGroup{0, 5, -1, static_cast<uint8_t>(blended ? 1 : 0)});
    return Core::ObjectPtr(mesh);
}

// The colour effect, its pass writing depth.
Core::ObjectPtr DepthWritingColorEffect()
{
    Core::ObjectPtr effect = Renderer::CreateColorEffect();
    const Core::ObjectPtr technique = effect.GetAs<Renderer::Effect>()->GetTechnique(0);
    const Core::ObjectPtr pass = technique.GetAs<Renderer::Technique>()->GetPass(0);
    auto* depth = CORE_NEW Renderer::DepthBufferState();
    depth->test = true;
    depth->writes = true;
    pass.GetAs<Renderer::Pass>()->SetState(depth);
    return effect;
}

// The line effect drawing points nine pixels wide.
Core::ObjectPtr WidePointEffect()
{
    Core::ObjectPtr effect = Renderer::CreateLineEffect();
    const Core::ObjectPtr technique = effect.GetAs<Renderer::Effect>()->GetTechnique(0);
    const Core::ObjectPtr pass = technique.GetAs<Renderer::Technique>()->GetPass(0);
    auto* point = CORE_NEW Renderer::PointState();
    point->size = 9.0f;
    pass.GetAs<Renderer::Pass>()->SetState(point);
    return effect;
}

// Points along the edges of what the camera shows at depth 0, whose wide
// squares reach past the viewport.
const Math::Vector3 EdgePoints[8] = {Math::Vector3(-638.0f, 0.0f, 0.0f), Math::Vector3(638.0f, 100.0f, 0.0f),
                                     Math::Vector3(0.0f, 358.0f, 0.0f),  Math::Vector3(-200.0f, -358.0f, 0.0f),
                                     Math::Vector3(-637.0f, 357.0f, 0.0f), Math::Vector3(637.0f, -357.0f, 0.0f),
                                     Math::Vector3(300.0f, 356.0f, 0.0f), Math::Vector3(-636.0f, -100.0f, 0.0f)};

const Math::Vector3 LineVertices[4] = {Math::Vector3(-0.5f, -0.5f, 0.0f), Math::Vector3(0.5f, 0.5f, 0.0f),
                                      Math::Vector3(-0.5f, 0.5f, 0.0f), Math::Vector3(0.5f, -0.5f, 0.0f)};

// One scene: its items in the order they are submitted.
struct Scene {
    std::vector<Engine::RenderItem> items;
    bool batching = true;
    // The whole window, or a part of it.
    Renderer::ViewportParameters viewport{0, 0, 1280, 720, 0.0f, 1.0f};
    // The first cover's opacity may be changed from frame to frame.
    int fading = -1;
};

class SceneMaker {
public:
    SceneMaker(uint32_t seed, const SceneTextures& textures, Engine::RenderQueue& queue)
        : random_(seed), textures_(textures), queue_(queue)
    {
    }

    Scene Make()
    {
        Scene scene;
        scene.batching = Chance(0.5);
        if (Chance(0.5)) {
            const int x = Between(0, 200), y = Between(0, 150);
            scene.viewport = Renderer::ViewportParameters{x, y, Between(800, 1280 - x), Between(400, 720 - y), 0.0f,
                                                          1.0f};
        }
        const int count = Between(4, 40);
        for (int i = 0; i < count; ++i) {
            const double kind = Uniform(0.0, 1.0);
            if (kind < 0.55)
                scene.items.push_back(Sprite());
            else if (kind < 0.63) {
                if (scene.fading < 0)
                    scene.fading = static_cast<int>(scene.items.size());
                scene.items.push_back(Cover());
            } else if (kind < 0.68)
                scene.items.push_back(Particle());
            else if (kind < 0.73)
                scene.items.push_back(MeshQuad());
            else if (kind < 0.88)
                scene.items.push_back(TexturedMeshQuad());
            else if (kind < 0.94)
                scene.items.push_back(Lines());
            else
                scene.items.push_back(Points());
        }
        return scene;
    }

private:
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <typename T>
    const T& Pick(const std::vector<T>& list)
    {
        return list[static_cast<size_t>(Between(0, static_cast<int>(list.size()) - 1))];
    }

    // The scale of a sprite to its texture: around its own size, far
    // smaller, or anywhere from half to twice.
    float Scale()
    {
        const double band = Uniform(0.0, 1.0);
        if (band < 0.15)
            return 1.0f;
        if (band < 0.45)
            return static_cast<float>(Uniform(0.98, 1.02));
        if (band < 0.70)
            return static_cast<float>(Uniform(0.05, 0.5));
        return static_cast<float>(Uniform(0.5, 2.0));
    }

    float Degrees()
    {
        const double turn = Uniform(0.0, 1.0);
        if (turn < 0.7)
            return 0.0f;
        if (turn < 0.85)
            return 90.0f * static_cast<float>(Between(1, 3));
        return static_cast<float>(Uniform(0.0, 360.0));
    }

    // Opacities across the range, some nearly or wholly transparent.
    float Opacity()
    {
        const double band = Uniform(0.0, 1.0);
        if (band < 0.25)
            return 1.0f;
        if (band < 0.35)
            return 0.0f;
        if (band < 0.55)
            return static_cast<float>(Uniform(0.004, 0.05));
        return static_cast<float>(Uniform(0.05, 1.0));
    }

    Math::Color Colour(float alpha)
    {
        return Math::Color(static_cast<float>(Uniform(0.3, 1.0)), static_cast<float>(Uniform(0.3, 1.0)),
                           static_cast<float>(Uniform(0.3, 1.0)), alpha);
    }

    // Whole pixels or anywhere, at one of a few depths (items at one depth
    // keep their order).
    Math::Matrix4x4 Placed(float width, float height, float degrees)
    {
        const bool snapped = Chance(0.5);
        float x = static_cast<float>(Uniform(-700.0, 700.0));
        float y = static_cast<float>(Uniform(-400.0, 400.0));
        if (snapped) {
            x = std::floor(x) + (static_cast<int>(width) % 2 == 0 ? 0.0f : 0.5f);
            y = std::floor(y) + (static_cast<int>(height) % 2 == 0 ? 0.0f : 0.5f);
        }
        const float z = static_cast<float>(Between(-2, 2));
        Math::Matrix4x4 at, turn, scale, placed, world;
        at.SetTranslation(x, y, z);
        turn.SetRotationZ(degrees);
        scale.SetScale(width, height, 1.0f);
        at.Multiply(turn, placed);
        placed.Multiply(scale, world);
        return world;
    }

    Engine::RenderItem Sprite()
    {
        Engine::RenderItem item;
        item.spriteQuad = true;
        item.meshGroupIndex = 0;
        item.texture = Pick(textures_.all);
        if (Chance(0.2)) {
            item.textureRect.scaleU = 0.5f;
            item.textureRect.offsetU = Chance(0.5) ? 0.5f : 0.0f;
        }
        const auto* image = item.texture.GetAs<Renderer::ITexture>();
        const float scale = Scale();
        const float width = scale * static_cast<float>(image->GetLevelWidth()) * std::fabs(item.textureRect.scaleU);
        const float height = scale * static_cast<float>(image->GetLevelHeight());
        item.worldTransform = Placed(width, height, Degrees());
        item.color = Colour(Opacity());
        return item;
    }

    // An opaque sprite over the whole viewport, or nearly.
    Engine::RenderItem Cover()
    {
        Engine::RenderItem item;
        item.spriteQuad = true;
        item.meshGroupIndex = 0;
        item.texture = Pick(textures_.opaque);
        const float grow = static_cast<float>(Uniform(0.95, 1.3));
        Math::Matrix4x4 at, scale;
        at.SetTranslation(static_cast<float>(Uniform(-30.0, 30.0)), static_cast<float>(Uniform(-20.0, 20.0)),
                          static_cast<float>(Between(-2, 2)));
        scale.SetScale(1300.0f * grow, 740.0f * grow, 1.0f);
        at.Multiply(scale, item.worldTransform);
        item.color = Colour(Chance(0.8) ? 1.0f : static_cast<float>(Uniform(0.5, 1.0)));
        return item;
    }

    // A particle quad that adds its colour, or blends as sprites do.
    Engine::RenderItem Particle()
    {
        Engine::RenderItem item = Sprite();
        item.spriteQuad = false;
        item.particle = true;
        item.mesh = queue_.GetQuadMesh();
        item.blendDestination = Chance(0.5) ? 1 : 7;
        return item;
    }

    // A quad of a mesh of its own, drawn by the colour effect, some writing
    // depth.
    Engine::RenderItem MeshQuad()
    {
        Engine::RenderItem item;
        item.mesh = QuadMesh(Chance(0.5));
        item.meshGroupIndex = 0;
        item.effect = Chance(0.5) ? DepthWritingColorEffect() : Renderer::CreateColorEffect();
        item.worldTransform
            = Placed(static_cast<float>(Uniform(20.0, 600.0)), static_cast<float>(Uniform(20.0, 400.0)), Degrees());
        item.color = Colour(Chance(0.5) ? 1.0f : Opacity());
        return item;
    }

    // A quad of a mesh of its own drawn by an effect that samples its
    // texture nearest and clamped, a texture the sprites draw too.
    Engine::RenderItem TexturedMeshQuad()
    {
        Engine::RenderItem item;
        item.mesh = QuadMesh(true);
        item.meshGroupIndex = 0;
        item.effect = Chance(0.5) ? Renderer::CreateTileMapEffect() : Renderer::CreateTextClampEffect();
        const Core::ObjectPtr& texture = Pick(Chance(0.8) ? textures_.mipmapped : textures_.all);
        item.effect.GetAs<Renderer::Effect>()->SetTexture(1, texture);
        const auto* image = texture.GetAs<Renderer::ITexture>();
        // Mostly far smaller than the texture: nearest sampling of a level
        // below 0 shows only there.
        const float scale = Chance(0.7) ? static_cast<float>(Uniform(0.1, 0.6)) : Scale();
        item.worldTransform = Placed(scale * static_cast<float>(image->GetLevelWidth()),
                                     scale * static_cast<float>(image->GetLevelHeight()), Degrees());
        item.color = Colour(Opacity());
        return item;
    }

    Engine::RenderItem Lines()
    {
        Engine::RenderItem item;
        item.primitiveType = Engine::RenderItem::Lines;
        item.vertices = LineVertices;
        item.vertexCount = 4;
        item.worldTransform
            = Placed(static_cast<float>(Uniform(20.0, 1400.0)), static_cast<float>(Uniform(20.0, 800.0)), Degrees());
        item.color = Colour(Opacity());
        return item;
    }

    Engine::RenderItem Points()
    {
        Engine::RenderItem item;
        item.primitiveType = Engine::RenderItem::Points;
        item.vertices = EdgePoints;
        item.vertexCount = 8;
        item.effect = WidePointEffect();
        item.worldTransform.SetTranslation(static_cast<float>(Uniform(-4.0, 4.0)), static_cast<float>(Uniform(-4.0, 4.0)),
                                           static_cast<float>(Between(-2, 2)));
        item.color = Colour(Chance(0.5) ? 1.0f : Opacity());
        return item;
    }

    std::mt19937 random_;
    const SceneTextures& textures_;
    Engine::RenderQueue& queue_;
};

// The pixels of the window's visible part, bottom row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

class RandomScenes : public SceneTest::GraphPixelTest {
protected:
    void TearDown() override
    {
        if (window.IsOpen())
            window.GetRenderer().SetDrawRoute(Route::Fast);
        GraphPixelTest::TearDown();
    }

    Renderer::IRenderer& renderer() { return window.GetRenderer(); }

    // One frame of the scene by the route, read back.
    Picture Draw(const Scene& scene, Route route)
    {
        Renderer::IRenderer& r = renderer();
        r.SetDrawRoute(route);
        Math::Matrix4x4 projection;
        projection.SetPerspective(45.0f, 1280.0f / 720.0f, 1.0f, 10000.0f);
        Math::Matrix4x4 view;
        view.SetTranslation(0.0f, 0.0f, -869.117f);
        r.SetProjectionMatrix(projection);
        r.SetViewMatrix(view);
        r.SetViewport(Renderer::ViewportParameters{0, 0, SceneTest::GLWindow::Width, SceneTest::GLWindow::Height,
                                                   0.0f, 1.0f});
        r.ClearBuffers(Math::Color(0.1f, 0.0f, 0.15f, 1.0f), 1.0f, 0);
        r.SetViewport(scene.viewport);
        Engine::RenderQueue& queue = graph->GetRenderQueue();
        queue.SetBatching(scene.batching);
        for (const Engine::RenderItem& item : scene.items)
            queue.Submit(item);
        queue.DrawAll();
        queue.Clear();
        Picture picture;
        r.GetDrawableSize(picture.width, picture.height);
        picture.width = std::min(picture.width, SceneTest::GLWindow::Width);
        picture.height = std::min(picture.height, SceneTest::GLWindow::Height);
        picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
        r.Present();
        return picture;
    }

    // "" when the pictures are the same, else how many pixels differ and
    // the first of them.
    static std::string Difference(const Picture& fast, const Picture& reference)
    {
        if (fast.width != reference.width || fast.height != reference.height)
            return "pictures of different sizes";
        size_t differing = 0;
        std::string first;
        for (size_t pixel = 0; pixel * 3 < fast.rgb.size(); ++pixel) {
            bool same = true;
            for (size_t c = 0; c < 3; ++c)
                same = same && fast.rgb[pixel * 3 + c] == reference.rgb[pixel * 3 + c];
            if (same)
                continue;
            if (differing++ == 0) {
                const size_t at = pixel * 3;
                first = " (first at x " + std::to_string(pixel % fast.width) + ", y "
                    + std::to_string(pixel / fast.width) + ": " + std::to_string(fast.rgb[at]) + ","
                    + std::to_string(fast.rgb[at + 1]) + "," + std::to_string(fast.rgb[at + 2]) + " instead of "
                    + std::to_string(reference.rgb[at]) + "," + std::to_string(reference.rgb[at + 1]) + ","
                    + std::to_string(reference.rgb[at + 2]) + ")";
            }
        }
        return differing == 0 ? "" : std::to_string(differing) + " pixels differ" + first;
    }

    // Frames of the scene by the fast route (the later ones may reuse what
    // the first kept), then one by the reference route; "" when each fast
    // frame equals the reference frame.
    std::string CompareRoutes(Scene& scene, int fastFrames, bool fade)
    {
        std::vector<Picture> fast;
        for (int frame = 0; frame < fastFrames; ++frame) {
            if (fade && scene.fading >= 0)
                scene.items[static_cast<size_t>(scene.fading)].color.a = 0.5f + 0.1f * static_cast<float>(frame);
            fast.push_back(Draw(scene, Route::Fast));
        }
        std::string result;
        Picture reference;
        for (int frame = 0; frame < fastFrames; ++frame) {
            const bool fades = fade && scene.fading >= 0;
            if (fades)
                scene.items[static_cast<size_t>(scene.fading)].color.a = 0.5f + 0.1f * static_cast<float>(frame);
            if (frame == 0 || fades)
                reference = Draw(scene, Route::Reference);
            const std::string difference = Difference(fast[static_cast<size_t>(frame)], reference);
            if (!difference.empty() && result.empty())
                result = "fast frame " + std::to_string(frame + 1) + ": " + difference;
        }
        return result;
    }

    // Asks for the window's client size and lets the size-change message
    // reach the engine through the message pump; false when it never came.
    bool Resize(int width, int height)
    {
        SDL_Window* handle = SDL_GL_GetCurrentWindow();
        if (handle == nullptr)
            return false;
        SDL_SetWindowSize(handle, width, height);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            PAL::PumpMessages();
            int drawnWidth = 0, drawnHeight = 0;
            renderer().GetDrawableSize(drawnWidth, drawnHeight);
            if (drawnWidth == width && drawnHeight == height)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

constexpr uint32_t FirstSeed = 20261217;
constexpr int SceneCount = 24;

TEST_F(RandomScenes, EachSceneIsDrawnByTheFastRouteAsByTheReferenceRoute)
{
    const SceneTextures textures;
    for (int i = 0; i < SceneCount; ++i) {
        const uint32_t seed = FirstSeed + static_cast<uint32_t>(i);
        Scene scene = SceneMaker(seed, textures, graph->GetRenderQueue()).Make();
        const std::string difference = CompareRoutes(scene, 3, false);
        EXPECT_EQ(difference, "") << "scene of seed " << seed;
        if (!difference.empty())
            break;
    }
}

TEST_F(RandomScenes, ScenesDrawnAfterTheWindowIsResizedAreTheSameByBothRoutes)
{
    const SceneTextures textures;
    // The window smaller (a cover fading while it is), then back to its
    // size; a scene of its own at each step, or the last one again.
    const struct {
        int width, height;
        bool newScene, fade;
    } steps[] = {
        {1280, 720, true, false}, {960, 540, false, false}, {960, 540, true, true}, {1280, 720, false, false},
        {1280, 720, true, false}, {640, 700, true, true},   {1280, 720, false, true}, {1100, 400, false, false},
        {1280, 720, true, false},
    };
    for (uint32_t round = 0; round < 2; ++round) {
        const uint32_t seed = FirstSeed + 1000 + round;
        SceneMaker maker(seed, textures, graph->GetRenderQueue());
        Scene scene = maker.Make();
        for (const auto& step : steps) {
            ASSERT_TRUE(Resize(step.width, step.height)) << "the window's size change never reached the engine";
            if (step.newScene)
                scene = maker.Make();
            const std::string difference = CompareRoutes(scene, 3, step.fade);
            EXPECT_EQ(difference, "") << "scenes of seed " << seed << ", window " << step.width << " x "
                                      << step.height;
            if (!difference.empty())
                return;
        }
    }
}

} // namespace
