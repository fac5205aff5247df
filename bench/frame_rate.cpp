// Frames a second of the real game's busiest screens, each drawn by the fast
// route and by the reference route in the same run: the game in this process
// with its level-factory script and Resources, its frame-rate lock off, each
// frame whole (update, drawing, present). It opens a window: run it with a
// display or under xvfb-run. The goal is set for Mesa's software renderer
// (LIBGL_ALWAYS_SOFTWARE=1) on two cores (taskset -c 0,1): 60 frames a
// second on every screen by the fast route.
//
//   BM_ScreenFrames/<screen>/<route>: one frame; counters fps (frames a
//   second of wall time) and ms_per_frame, cpu_ms_per_frame (processor time
//   of all the process's threads, the driver's rasterising threads among
//   them, a frame: on a loaded machine the wall time stretches, this much
//   less), and load1, the machine's load average over the last minute when
//   the benchmark ended (the machine may be shared).
//     menu: the menu with an item under the mouse.
//     tutorial: walkthrough page 3 (its board pictures) on Hypnos's sky.
//     match: a match in card selection with both hands of twelve cards and
//     a board of twelve dominoes and twelve one-cell tiles, as it stands
//     while a player thinks: nothing changes from frame to frame.
//     match_card_moving: the same match, the top card of a hand moving a
//     unit each frame as a card under the mouse does (what lies under it
//     stays the same).
//     match_sky_fading: the same match with its sky fading into another,
//     a step each frame: every item is drawn anew each frame.
#include "Core_Random.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_ScreenControls.h"
#include "Nocterra_TutorialLevel.h"
#include "Renderer_DrawRoute.h"
#include "Zorvel_Sprite.h"

#include "BenchGame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using Bench::GameInProcess;

// The game, kept for the whole run: one window, one OpenGL context.
GameInProcess& TheGame()
{
    static GameInProcess game;
    return game;
}

// The menu, "Tutorial" under the mouse as a player would leave it: the
// highlight is the one frame that differs from the plain menu.
bool ShowMenu(GameInProcess& game)
{
    if (!game.Show("Menu"))
        return false;
    ShowAnimation("Tutorial", 1);
    return true;
}

// Walkthrough page 3 as the tutorial shows it after three clicks on its
// right arrow.
bool ShowTutorialPage(GameInProcess& game)
{
    if (!game.Show("Tutorial"))
        return false;
    ShowSprites({"LeftArrow", "RightArrow", "BackToMenu", "WalkthroughTutorial"}, true);
    TutorialLevel::section = 2;
    TutorialLevel::page = 3;
    ShowAnimation("WalkthroughTutorial", 3);
    game.Frames(2);
    return true;
}

// The match ShowMatch showed last.
LevelPlay* g_match = nullptr;

// A dealt match past the hand-over banner, in card selection, with full
// hands and board.
bool ShowMatch(GameInProcess& game)
{
    Core::Random::Seed(5);
    if (!game.Show("level0"))
        return false;
    auto* match = dynamic_cast<LevelPlay*>(game.CurrentLevel());
    if (match == nullptr)
        return false;
    for (int i = 0; i < 400 && match->hypnosHandCount == 0; ++i)
        game.Frame();
    Bench::FillMatch(*match);
    game.Frames(4);
    g_match = match;
    return true;
}

// Processor time of every thread of this process (the driver's own
// rasterising threads with the game's), in milliseconds.
double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

double LoadAverage()
{
    double load = -1.0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(file);
    }
    return load;
}

// What changes from one frame to the next.
using Change = void (*)(int frame);

void NothingChanges(int) {}

// The top card of Hypnos's hand moves one unit up and back, as a card does
// under the mouse.
void TopCardMoves(int frame)
{
    CardSprite* card = g_match != nullptr ? g_match->hypnosHandSprites[HandCapacity - 1] : nullptr;
    if (card != nullptr)
        card->MoveToY(card->PositionY() + (frame % 2 == 0 ? 1.0f : -1.0f));
}

// The neutral sky half faded into Hypnos's, a step a frame.
void SkyFades(int frame)
{
    Zorvel::Sprite* dream = FindSpriteByName("DreamBG");
    Zorvel::Sprite* neutral = FindSpriteByName("NeutralBG");
    if (dream == nullptr || neutral == nullptr)
        return;
    dream->ChangeOpacity(1.0f);
    neutral->ChangeOpacity(frame % 2 == 0 ? 0.5f : 0.51f);
}

void BM_ScreenFrames(benchmark::State& state, bool (*show)(GameInProcess&), Change change, Renderer::DrawRoute route)
{
    GameInProcess& game = TheGame();
    if (!game.Ready()) {
        state.SkipWithError("the game did not start");
        return;
    }
    game.DrawBy(route);
    if (!show(game)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    // The driver's first draws of each texture and state cost more.
    game.Frames(10);
    const double cpuStart = ProcessCpuMilliseconds();
    int frame = 0;
    for (auto _ : state) {
        change(frame++);
        game.Frame();
    }
    state.counters["cpu_ms_per_frame"]
        = benchmark::Counter(ProcessCpuMilliseconds() - cpuStart, benchmark::Counter::kAvgIterations);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ms_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1.0e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["load1"] = LoadAverage();
}

#define SCREEN_FRAMES(screen, show, change)                                                                         \
    BENCHMARK_CAPTURE(BM_ScreenFrames, screen/reference, show, change, Renderer::DrawRoute::Reference)             \
        ->UseRealTime()                                                                                             \
        ->Unit(benchmark::kMillisecond)                                                                             \
        ->MinTime(2.0);                                                                                             \
    BENCHMARK_CAPTURE(BM_ScreenFrames, screen/fast, show, change, Renderer::DrawRoute::Fast)                       \
        ->UseRealTime()                                                                                             \
        ->Unit(benchmark::kMillisecond)                                                                             \
        ->MinTime(2.0)

SCREEN_FRAMES(menu, ShowMenu, NothingChanges);
SCREEN_FRAMES(tutorial, ShowTutorialPage, NothingChanges);
SCREEN_FRAMES(match, ShowMatch, NothingChanges);
SCREEN_FRAMES(match_card_moving, ShowMatch, TopCardMoves);
SCREEN_FRAMES(match_sky_fading, ShowMatch, SkyFades);

} // namespace
