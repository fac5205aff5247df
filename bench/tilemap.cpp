// A 256 x 256 tile map over a 256-pixel tile sheet (16-pixel tiles, 256
// chunks), every cell shown and half of them showing animated tile indices,
// updated and drawn through the scene graph, a camera and a 1280 x 720
// viewport once per frame: milliseconds per frame.
//
//   BM_TileMapOpenGL: on a real window and context (run it with a display,
//   or under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software
//   renderer), frame presented.
//   BM_TileMapNoOpGL: the same frame into a GL table that does nothing: the
//   CPU cost of the map, the queue and the renderer.
//
// The argument is the camera's height above the map: 869 sees a 1280 x 720
// window of the map (about 24 chunks drawn, the rest culled), 5000 sees the
// whole map (all 256 chunks drawn).
#include "Core_ObjectPtr.h"
#include "Engine_ApplicationSettings.h"
#include "Engine_Camera.h"
#include "Engine_RenderingApplication.h"
#include "Engine_SceneGraph.h"
#include "Engine_TileBank.h"
#include "Engine_TileMap.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Internal_OGLRenderer.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_IRenderer.h"
#include "Renderer_RendererSettings.h"
#include "Renderer_TextureRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;
constexpr int MapSide = 256;
constexpr float FrameStep = 1.0f / 60.0f;

// A 256 x 256 raw surface file (16-byte header, then bottom-up RGBA) of
// coloured tiles, written once into the temporary folder.
std::string WriteTileSheet()
{
    const std::string path = "/tmp/zorvel_bench_tiles.raw";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    const int32_t header[4] = {0, 256, 256, 1024};
    std::fwrite(header, sizeof header, 1, file);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint8_t pixel[4] = {static_cast<uint8_t>(x / 16 * 16), static_cast<uint8_t>(y / 16 * 16),
                                      static_cast<uint8_t>((x ^ y) & 0xFF), 255};
            std::fwrite(pixel, sizeof pixel, 1, file);
        }
    }
    std::fclose(file);
    return path;
}

// The scene of one run: the graph with a camera above the map's centre,
// the map and the viewport.
struct TileScene {
    Core::ObjectPtr graph;
    Core::ObjectPtr camera;
    Core::ObjectPtr viewport;
    Core::ObjectPtr map;
};

TileScene BuildScene(Renderer::IRenderer* renderer, float cameraHeight)
{
    TileScene scene;
    scene.graph = CORE_NEW Engine::SceneGraph(renderer);
    Engine::SceneGraph& graph = *scene.graph.GetAs<Engine::SceneGraph>();

    // Every even tile index is animated with three frames.
    Core::ObjectPtr bankRef(CORE_NEW Engine::TileBank(Renderer::LoadTexture(WriteTileSheet().c_str(), false)));
    auto* bank = bankRef.GetAs<Engine::TileBank>();
    for (int index = 0; index < 256; index += 2) {
        const auto tile = static_cast<uint8_t>(index);
        bank->SetAnimation(tile, {{tile, 0.1f}, {static_cast<uint8_t>(tile + 1), 0.15f}, {tile, 0.05f}});
    }
    scene.map = CORE_NEW Engine::TileMap(MapSide, MapSide, bankRef);
    auto* map = scene.map.GetAs<Engine::TileMap>();
    for (int c = 0; c < MapSide; ++c) {
        for (int r = 0; r < MapSide; ++r)
            map->SetTile(c, r, Engine::TileCell(static_cast<uint8_t>(c * 7 + r)));
    }
    Core::ObjectPtr layer(CORE_NEW Engine::TransformationGroup());
    Math::Matrix4x4 origin;
    const float half = map->GetTileSize() * MapSide * 0.5f;
    origin.SetTranslation(-half, -half, 0.0f);
    layer.GetAs<Engine::TransformationGroup>()->SetLocalTransform(origin);
    layer.GetAs<Engine::Group>()->AddChild(scene.map);
    graph.AddChild(layer);

    Core::ObjectPtr eye(CORE_NEW Engine::TransformationGroup());
    Math::Matrix4x4 above;
    above.SetTranslation(0.0f, 0.0f, cameraHeight);
    eye.GetAs<Engine::TransformationGroup>()->SetLocalTransform(above);
    scene.camera = CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f);
    eye.GetAs<Engine::Group>()->AddChild(scene.camera);
    graph.AddChild(eye);
    scene.viewport = CORE_NEW Engine::Viewport(0, 0, WindowWidth, WindowHeight);
    return scene;
}

/// One frame: the tree's update (tile animations), the camera pass into
/// the viewport, present.
void DrawTileFrame(Renderer::IRenderer& renderer, TileScene& scene)
{
    Engine::SceneGraph& graph = *scene.graph.GetAs<Engine::SceneGraph>();
    graph.UpdateAsCurrent(FrameStep);
    graph.SetViewportCount(1);
    graph.SetViewportIndex(0);
    graph.RenderThroughCamera(scene.camera, scene.viewport);
    renderer.Present();
}

void BM_TileMapOpenGL(benchmark::State& state)
{
    Engine::ApplicationSettings settings(WindowWidth, WindowHeight);
    settings.verticalSync = false;
    Core::ObjectPtr application(CORE_NEW Engine::RenderingApplication(settings));
    Renderer::IRenderer& renderer = *application.GetAs<Engine::RenderingApplication>()->GetRenderer();
    {
        TileScene scene = BuildScene(&renderer, static_cast<float>(state.range(0)));
        for (auto _ : state)
            DrawTileFrame(renderer, scene);
    }
}
BENCHMARK(BM_TileMapOpenGL)->Arg(869)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TileMapNoOpGL(benchmark::State& state)
{
    Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    {
        Renderer::RendererSettings settings;
        settings.width = WindowWidth;
        settings.height = WindowHeight;
        Core::ObjectPtr holder(CORE_NEW Renderer::OGLRenderer(settings));
        auto* renderer = holder.GetAs<Renderer::OGLRenderer>();
        Renderer::SetCurrentRenderer(renderer);
        TileScene scene = BuildScene(renderer, static_cast<float>(state.range(0)));
        for (auto _ : state)
            DrawTileFrame(*renderer, scene);
    }
    Renderer::RestoreDefaultGLFunctions();
}
BENCHMARK(BM_TileMapNoOpGL)->Arg(869)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
