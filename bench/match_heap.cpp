// What matches leave behind: the real game in this process, with its real
// level-factory script and Resources, begins a match from the menu (by the
// request the menu's choice makes), plays its deal and hand-over, fills it
// as it stands while a player thinks, and quits it to the menu (by the
// request of the match's quit button), twenty times over. The live heap (the bytes malloc
// has handed out and not had back; in a sanitizer build, the sanitizer's
// count of them) is read on the menu after each match.
//
//   BM_TwentyMatchesBegunAndQuit: counters heap_after_<n>_MB, the live heap
//   after match n, and growth_after_first_MB, the most it stood above where
//   the first match left it (goal: under 1 MB). It opens a window for the
//   Game: run it with a display or under xvfb-run.
#include "Nocterra_LevelPlay.h"

#include "BenchGame.h"
#include "Core_AddressSanitizer.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#if ZORVEL_ADDRESS_SANITIZER
// The sanitizer runtime's count of the bytes its allocator has handed out
// (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

constexpr int Matches = 20;

double LiveHeapMegabytes()
{
#if ZORVEL_ADDRESS_SANITIZER
    const double bytes = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const double bytes = static_cast<double>(mallinfo2().uordblks);
#endif
    return bytes / (1024.0 * 1024.0);
}

// Begins a match from the menu, lets it deal and hand over, fills it, runs
// it a while and quits back to the menu; false when a screen did not open.
bool BeginAndQuitMatch(Bench::GameInProcess& game)
{
    if (!game.Show("level0"))
        return false;
    game.Frames(6);
    auto* match = dynamic_cast<LevelPlay*>(game.CurrentLevel());
    if (match == nullptr)
        return false;
    Bench::FillMatch(*match);
    game.Frames(60);
    return game.Show("Menu");
}

void BM_TwentyMatchesBegunAndQuit(benchmark::State& state)
{
    Bench::GameInProcess game;
    if (!game.Ready() || !game.Show("Menu")) {
        state.SkipWithError("the game did not start");
        return;
    }
    double heap[Matches] = {};
    for (auto _ : state) {
        for (double& after : heap) {
            if (!BeginAndQuitMatch(game)) {
                state.SkipWithError("a match did not begin or quit");
                return;
            }
            game.Frames(3);
            after = LiveHeapMegabytes();
        }
    }
    for (int i = 0; i < Matches; ++i)
        state.counters[(i < 9 ? "heap_after_0" : "heap_after_") + std::to_string(i + 1) + "_MB"] = heap[i];
    state.counters["growth_after_first_MB"] = *std::max_element(heap + 1, heap + Matches) - heap[0];
}
BENCHMARK(BM_TwentyMatchesBegunAndQuit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
