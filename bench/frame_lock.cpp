// 600 frames of a rendering application with the frame-rate lock on at 60
// frames per second: each frame clears and presents a 1280 x 720 window.
// The wall time should be close to 10 s and the processor time far below
// it, since the lock sleeps through the rest of each frame. Run it with a
// display, or under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.
#include "Core_ObjectPtr.h"
#include "Engine_RenderingApplication.h"
#include "Renderer_IRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

constexpr int FrameCount = 600;

class ClearingApplication : public Engine::RenderingApplication {
public:
    explicit ClearingApplication(const Engine::ApplicationSettings& settings)
        : Engine::RenderingApplication(settings)
    {
    }

    void Frame() override { GetRenderer()->ClearColorBuffer(Math::Color(0.0f, 0.2f, 0.4f, 1.0f)); }
};

double ProcessSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_LockedFrames(benchmark::State& state)
{
    Engine::ApplicationSettings settings(1280, 720);
    settings.verticalSync = false;
    Core::ObjectPtr holder(new ClearingApplication(settings));
    auto& app = *holder.GetAs<ClearingApplication>();
    app.SetDesiredFrameRate(60.0);
    app.LockFrameRate(true);
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ProcessSeconds();
        for (int i = 0; i < FrameCount; ++i) {
            app.BeginFrame();
            app.Frame();
            app.EndFrame();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = ProcessSeconds() - cpuStart;
        state.SetIterationTime(wall);
        state.counters["wall_s"] = wall;
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["last_fps"] = app.GetCurrentFrameRate();
        state.counters["mean_fps"] = FrameCount / wall;
    }
}
BENCHMARK(BM_LockedFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
