// The waits a player feels outside a match: start-up to the first frame on
// the screen, and each switch between the screens, on the real game with its
// real level-factory script and Resources. Both open windows: run them with a
// display or under xvfb-run (software OpenGL makes every figure larger, but
// the shares hold).
//
//   BM_StartupToFirstFrame: the real executable started with
//   ZORVEL_REPORT_FIRST_FRAME set, which makes it write the monotonic time of
//   its first presented frame and quit; the figure is the time from just
//   before the process is started to that frame (goal: under 0.5 s).
//
//   BM_ReadImageFileSizes: the size of every image of the Resources read
//   from its header, as a screen does for each image it builds before the
//   image is first drawn (the figure is for all of them together).
//
//   BM_ScreenSwitch/<from>/<to>: the game in this process, its frame rate
//   unlocked; the screen <from> is shown, then <to> is requested as the
//   screens request it after a click, and the figure is the next frame (the
//   switch, the new screen's first update, drawing and presenting it)
//   (goal: under 0.2 s each), with the main thread's processor time for it
//   and the images it decoded as counters. The selection sound that a screen waits for
//   before asking, and the screens' own fades, are not part of the figure.
#include "PAL_Paths.h"
#include "Renderer_ImageDecoder.h"
#include "Renderer_TextureDecoder.h"

#include "BenchGame.h"
#include "BenchResources.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

double MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

#ifdef NOCTERRA_EXECUTABLE
// Starts the game asking it to report its first frame; the milliseconds from
// just before the start to that frame, or a negative value on failure.
double StartAndTimeFirstFrame()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> variables = {"ZORVEL_REPORT_FIRST_FRAME=1", "ZORVEL_MESSAGE_BOX=stderr"};
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "ZORVEL_", 7) != 0)
            variables.emplace_back(*entry);
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    char program[] = NOCTERRA_EXECUTABLE;
    char* arguments[] = {program, nullptr};
    const double start = MonotonicMilliseconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    double presented = -1.0;
    if (spawned == 0) {
        FILE* output = fdopen(pipeEnds[0], "r");
        char line[256];
        while (output != nullptr && std::fgets(line, sizeof line, output) != nullptr)
            if (std::sscanf(line, "first frame presented at %lf ms", &presented) == 1)
                break;
        if (output != nullptr)
            std::fclose(output);
        int status = 0;
        waitpid(child, &status, 0);
    } else {
        close(pipeEnds[0]);
    }
    return presented < 0.0 ? -1.0 : presented - start;
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        const double milliseconds = StartAndTimeFirstFrame();
        if (milliseconds < 0.0) {
            state.SkipWithError("the game did not report its first frame");
            return;
        }
        state.SetIterationTime(milliseconds / 1000.0);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
#endif

// Every image file under the Resources folder.
std::vector<std::string> ResourceImages()
{
    Bench::FindResources("Animations");
    std::vector<std::string> images;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::path(PAL::GetResourceRoot().c_str()) / "Resources";
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && Renderer::HasImageFileEnding(it->path().string()))
            images.push_back(it->path().string());
    return images;
}

void BM_ReadImageFileSizes(benchmark::State& state)
{
    const std::vector<std::string> images = ResourceImages();
    if (images.empty()) {
        state.SkipWithError("no images found");
        return;
    }
    for (auto _ : state) {
        for (const std::string& image : images) {
            int width = 0, height = 0;
            benchmark::DoNotOptimize(Renderer::ReadImageFileSize(image, width, height));
        }
    }
    state.counters["images"] = static_cast<double>(images.size());
}
BENCHMARK(BM_ReadImageFileSizes)->Unit(benchmark::kMillisecond);

using Bench::GameInProcess;

void BM_ScreenSwitch(benchmark::State& state, const char* from, const char* to)
{
    GameInProcess game;
    if (!game.Ready()) {
        state.SkipWithError("the game did not start");
        return;
    }
    game.Frame();
    double cpu = 0.0;
    double decoded = 0.0;
    for (auto _ : state) {
        if (!game.Switch(from)) {
            state.SkipWithError("the first screen did not open");
            return;
        }
        game.Frame();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMilliseconds();
        const uint64_t decodedBefore = Renderer::GetDecodedTextureCount();
        const bool switched = game.Switch(to);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        cpu += ThreadCpuMilliseconds() - cpuStart;
        decoded += static_cast<double>(Renderer::GetDecodedTextureCount() - decodedBefore);
        if (!switched) {
            state.SkipWithError("the second screen did not open");
            return;
        }
        state.SetIterationTime(elapsed.count());
    }
    // The main thread's own processor time for the switch (a loaded
    // machine stretches the wall time, much less this), and the images
    // decoded by it.
    state.counters["main_thread_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["images_decoded"] = benchmark::Counter(decoded, benchmark::Counter::kAvgIterations);
}

#define SCREEN_SWITCH(from, to)                                                                                     \
    BENCHMARK_CAPTURE(BM_ScreenSwitch, from##_to_##to, #from, #to)                                                  \
        ->UseManualTime()                                                                                           \
        ->Unit(benchmark::kMillisecond)                                                                             \
        ->Iterations(5)

SCREEN_SWITCH(Splash, TitleSplash);
SCREEN_SWITCH(TitleSplash, Menu);
SCREEN_SWITCH(Menu, Tutorial);
SCREEN_SWITCH(Tutorial, Menu);
SCREEN_SWITCH(Menu, Credits);
SCREEN_SWITCH(Credits, Menu);
SCREEN_SWITCH(Menu, level0);
SCREEN_SWITCH(level0, HypnosWin);
SCREEN_SWITCH(HypnosWin, Menu);
SCREEN_SWITCH(NoWin, level0);

} // namespace
