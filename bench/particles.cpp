// Particle systems per frame: one system of N live particles (all emitted
// in the first tick, none dying) ticked, its transform rebuilt, the scene
// graph updated and the frame drawn through one camera.
//
//   BM_ParticlesNoOpGL: into an OpenGL table that does nothing: the engine's
//   CPU cost per frame (the system's tick, the node's quads, the queue).
//   BM_ParticlesTickOnly: the system's tick alone (emission, motion, draw
//   entries), no drawing.
//   BM_ParticlesOpenGL: on a real 1280 x 720 window and context, presented
//   every frame (run it with a display, or under xvfb-run with
//   LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer).
#include "Core_ObjectPtr.h"
#include "Core_Random.h"
#include "Engine_ApplicationSettings.h"
#include "Engine_Camera.h"
#include "Engine_RenderingApplication.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Internal_OGLRenderer.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_IRenderer.h"
#include "Zorvel_ParticleSystem.h"
#include "Zorvel_PointEmitter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;
constexpr float FrameStep = 1.0f / 60.0f;

// A size x size raw surface file (16-byte header, bottom-up RGBA): a soft
// white disc, as particle textures usually are.
std::string WriteParticleImage(int size)
{
    const std::string path = "/tmp/zorvel_bench_particle_" + std::to_string(size) + ".raw";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    const int32_t header[4] = {0, size, size, size * 4};
    std::fwrite(header, sizeof header, 1, file);
    const float half = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - half, dy = static_cast<float>(y) + 0.5f - half;
            const float inside = 1.0f - (dx * dx + dy * dy) / (half * half);
            const uint8_t alpha = inside > 0.0f ? static_cast<uint8_t>(255.0f * inside) : 0;
            const uint8_t pixel[4] = {255, 255, 255, alpha};
            std::fwrite(pixel, sizeof pixel, 1, file);
        }
    }
    std::fclose(file);
    return path;
}

// N particles of 16 pixels sent all round from the centre at 20 to 200
// pixels per second, under gravity, growing to two or three times their
// size and fading, living far longer than the run.
std::unique_ptr<Zorvel::ParticleSystem> MakeSystem(int count)
{
    Core::Random::Seed(7);
    auto system = std::make_unique<Zorvel::ParticleSystem>();
    system->InitializeWithEmitter(WriteParticleImage(16).c_str(), count, 4000.0f,
                                  new Zorvel::PointEmitter(Math::Point2D(0.0f, 0.0f), 0.0f, 360.0f),
                                  Math::Vector2D(0.0f, -40.0f));
    system->SetSpeedValues(20.0f, 200.0f);
    system->SetLifeTimeValues(1.0e6f, 1.0e6f);
    system->SetEndingScaleValues(Math::Vector2D(2.0f, 2.0f), Math::Vector2D(3.0f, 3.0f));
    system->SetEndingColorValues(Math::Color(1.0f, 0.5f, 0.0f, 0.0f), Math::Color(1.0f, 1.0f, 0.0f, 0.0f));
    system->SetEmissionRateValues(1.0e9f, 1.0e9f);
    system->Tick(FrameStep);
    return system;
}

// The scene graph with a camera that sees one unit per pixel at z = 0 and
// the system's node under it.
class ParticleScene {
public:
    ParticleScene(Renderer::IRenderer& renderer, int count)
        : graphRef_(CORE_NEW Engine::SceneGraph(&renderer)),
          viewport_(CORE_NEW Engine::Viewport(0, 0, WindowWidth, WindowHeight)),
          camera_(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f)), system_(MakeSystem(count))
    {
        Engine::SceneGraph& graph = Graph();
        graph.SetViewportCount(1);
        graph.SetViewportIndex(0);
        auto* cameraGroup = CORE_NEW Engine::TransformationGroup();
        Math::Matrix4x4 at;
        at.SetTranslation(0.0f, 0.0f, 869.117f);
        cameraGroup->SetLocalTransform(at);
        cameraGroup->AddChild(camera_);
        graph.AddChild(Core::ObjectPtr(cameraGroup));
        graph.AddChild(Core::ObjectPtr(system_->SceneNode()));
    }

    Engine::SceneGraph& Graph() { return *graphRef_.GetAs<Engine::SceneGraph>(); }
    Zorvel::ParticleSystem& System() { return *system_; }

    // One frame as the game runs it: the layer's tick, the transform, the
    // scene graph's update, the render through the camera.
    void Frame()
    {
        system_->Tick(FrameStep);
        system_->RebuildTransform();
        Graph().UpdateAsCurrent(FrameStep);
        Graph().RenderThroughCamera(camera_, viewport_);
    }

private:
    Core::ObjectPtr graphRef_;
    Core::ObjectPtr viewport_;
    Core::ObjectPtr camera_;
    std::unique_ptr<Zorvel::ParticleSystem> system_;
};

void Report(benchmark::State& state, int count)
{
    state.counters["particles"] = count;
    state.counters["time_per_particle"]
        = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_ParticlesNoOpGL(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    {
        Renderer::RendererSettings settings;
        settings.width = WindowWidth;
        settings.height = WindowHeight;
        Core::ObjectPtr holder(CORE_NEW Renderer::OGLRenderer(settings));
        Renderer::SetCurrentRenderer(holder.GetAs<Renderer::IRenderer>());
        ParticleScene scene(*holder.GetAs<Renderer::IRenderer>(), count);
        scene.Frame();
        for (auto _ : state)
            scene.Frame();
        Report(state, count);
        Renderer::SetCurrentRenderer(nullptr);
    }
    Renderer::RestoreDefaultGLFunctions();
}
BENCHMARK(BM_ParticlesNoOpGL)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParticlesTickOnly(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    {
        auto system = MakeSystem(count);
        for (auto _ : state)
            system->Tick(FrameStep);
        Report(state, count);
    }
    Renderer::RestoreDefaultGLFunctions();
}
BENCHMARK(BM_ParticlesTickOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParticlesOpenGL(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Engine::ApplicationSettings settings(WindowWidth, WindowHeight);
    settings.verticalSync = false;
    Core::ObjectPtr application(CORE_NEW Engine::RenderingApplication(settings));
    Renderer::IRenderer& renderer = *application.GetAs<Engine::RenderingApplication>()->GetRenderer();
    {
        ParticleScene scene(renderer, count);
        scene.Frame();
        renderer.Present();
        for (auto _ : state) {
            scene.Frame();
            renderer.Present();
        }
        Report(state, count);
    }
}
BENCHMARK(BM_ParticlesOpenGL)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
