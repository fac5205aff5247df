// N textured 64 x 64 sprites a frame, drawn through the renderer the way a
// render queue draws its items: per sprite a world matrix, the texture, a
// colour and a quad from client arrays; then the frame is presented.
//
//   BM_SpritesOpenGL: on a real 1280 x 720 window and context (run it with a
//   display, or under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's
//   software renderer): milliseconds per frame, drawing and present; 0
//   sprites is the cost of clearing and presenting alone.
//   BM_SpritesNoOpGL: the same calls into a table that does nothing: the
//   renderer's own CPU cost per frame.
//
// DrawSpriteFrame takes any renderer and sprite list, so that a scene or a
// render queue can be measured against the same figures.
#include "Core_ObjectPtr.h"
#include "Core_Random.h"
#include "Engine_RenderingApplication.h"
#include "Internal_OGLRenderer.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureRegistry.h"
#include "Renderer_TextureUnit0State.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;
constexpr float SpriteSize = 64.0f;

// One sprite: where it is and how it is tinted.
struct Sprite {
    float x = 0.0f;
    float y = 0.0f;
    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

// What every sprite of the frame shares: the texture and the quad arrays.
struct SpriteFrame {
    Core::ObjectPtr texture;
    std::vector<Sprite> sprites;
    float positions[12] = {0, 0, 0, SpriteSize, 0, 0, SpriteSize, SpriteSize, 0, 0, SpriteSize, 0};
    float coordinates[8] = {0, 0, 1, 0, 1, 1, 0, 1};
};

std::vector<Sprite> ScatterSprites(int count)
{
    Core::Random::Seed(7);
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (Sprite& sprite : sprites) {
        sprite.x = static_cast<float>(Core::Random::Next() % (WindowWidth - 64));
        sprite.y = static_cast<float>(Core::Random::Next() % (WindowHeight - 64));
        sprite.color.g = static_cast<float>(Core::Random::Next() % 256) / 255.0f;
    }
    return sprites;
}

// A 64 x 64 raw surface file (16-byte header, then bottom-up RGBA) with a
// soft-edged disc, written once into the temporary folder.
std::string WriteSpriteImage()
{
    const std::string path = "/tmp/zorvel_bench_sprite.raw";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    const int32_t header[4] = {0, 64, 64, 256};
    std::fwrite(header, sizeof header, 1, file);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, dy = y - 32;
            const uint8_t alpha = dx * dx + dy * dy < 30 * 30 ? 255 : 0;
            const uint8_t pixel[4] = {255, static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), alpha};
            std::fwrite(pixel, sizeof pixel, 1, file);
        }
    }
    std::fclose(file);
    return path;
}

// Window-pixel projection, blending on, depth test off, unit 0 textured.
void PrepareRenderer(Renderer::IRenderer& renderer)
{
    Math::Matrix4x4 projection;
    projection.SetOrthographic(0.0f, static_cast<float>(WindowWidth), 0.0f, static_cast<float>(WindowHeight));
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewMatrix(Math::Matrix4x4());
    Renderer::DepthBufferState depth;
    depth.test = false;
    depth.writes = false;
    renderer.SetDepthBuffer(depth);
    Renderer::AlphaBlendingState blending;
    blending.enabled = true;
    renderer.SetAlphaBlending(blending);
}

void SetSpriteTexture(Renderer::IRenderer& renderer, const Core::ObjectPtr& texture)
{
    renderer.SetTexture(0, texture);
    Renderer::TextureUnit0State unit;
    unit.enabled = true;
    unit.filter = 1;
    unit.environmentMode = 2;
    renderer.SetTextureUnit0(unit);
}

/// Clears the window, draws every sprite of the frame and presents it.
void DrawSpriteFrame(Renderer::IRenderer& renderer, const SpriteFrame& frame)
{
    renderer.ClearColorBuffer(Math::Color(0.1f, 0.1f, 0.2f, 1.0f));
    Math::Matrix4x4 world;
    for (const Sprite& sprite : frame.sprites) {
        world.SetTranslation(sprite.x, sprite.y, 0.0f);
        renderer.SetWorldMatrix(world);
        renderer.SetTexture(0, frame.texture);
        renderer.SetCurrentColor(sprite.color);
        renderer.SetVertexPointer(frame.positions);
        renderer.SetTexCoordPointer(0, frame.coordinates);
        renderer.SetPrimitiveType(6);
        renderer.Draw(4);
    }
    renderer.Present();
}

void BM_SpritesOpenGL(benchmark::State& state)
{
    Engine::ApplicationSettings settings(WindowWidth, WindowHeight);
    settings.verticalSync = false;
    Core::ObjectPtr application(new Engine::RenderingApplication(settings));
    Renderer::IRenderer& renderer = *application.GetAs<Engine::RenderingApplication>()->GetRenderer();
    SpriteFrame frame;
    frame.texture = Renderer::LoadTexture(Core::String(WriteSpriteImage().c_str()), false);
    frame.sprites = ScatterSprites(static_cast<int>(state.range(0)));
    PrepareRenderer(renderer);
    SetSpriteTexture(renderer, frame.texture);
    for (auto _ : state)
        DrawSpriteFrame(renderer, frame);
    state.counters["sprites"] = static_cast<double>(frame.sprites.size());
}
BENCHMARK(BM_SpritesOpenGL)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpritesNoOpGL(benchmark::State& state)
{
    Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    {
        Renderer::RendererSettings settings;
        settings.width = WindowWidth;
        settings.height = WindowHeight;
        Core::ObjectPtr holder(new Renderer::OGLRenderer(settings));
        Renderer::IRenderer& renderer = *holder.GetAs<Renderer::IRenderer>();
        SpriteFrame frame;
        frame.texture = Renderer::LoadTexture(Core::String(WriteSpriteImage().c_str()), false);
        frame.sprites = ScatterSprites(static_cast<int>(state.range(0)));
        PrepareRenderer(renderer);
        SetSpriteTexture(renderer, frame.texture);
        for (auto _ : state)
            DrawSpriteFrame(renderer, frame);
        state.counters["sprites"] = static_cast<double>(frame.sprites.size());
    }
    Renderer::RestoreDefaultGLFunctions();
}
BENCHMARK(BM_SpritesNoOpGL)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
