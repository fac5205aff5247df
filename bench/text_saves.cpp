// A saved game holding many long texts, loaded by the real game in this
// process through the Game's own load: the menu screen with <count> Texts
// of Core::MaxTextBytes each. The save is made from short texts and
// lengthened on disk, as a hostile file would be, since a running game
// does not hold that many long texts.
//
//   BM_LoadSavedLongTexts/<count>: counters load_ms (reading the file, and
//   putting the game back when it is refused), first_frame_ms, frame_ms
//   (the mean of the frames after the first), peak_rss_MB (the process's
//   peak resident memory from just before the load to the end),
//   rss_before_MB, and long_texts (the long texts the game shows afterwards:
//   0 when it refused the file). It opens a window for the Game: run it with
//   a display or under xvfb-run.
#include "Core_String.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Text.h"

#include "BenchGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Frames = 5;
constexpr const char SaveName[] = "bench_long_texts";

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A figure of this process's from /proc/self/status ("VmRSS", "VmHWM"), in MB.
double StatusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0.0;
}

// The peak resident memory starts again from what is resident now.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string LengthBytes(uint32_t length)
{
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                       static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24 & 0xFF)};
}

// The placeholder text of the index-th Text, all of one length.
std::string Placeholder(int index)
{
    char text[32];
    std::snprintf(text, sizeof text, "long text %06d", index);
    return text;
}

std::filesystem::path SavePath() { return std::filesystem::path(PAL::GetResourceRoot().c_str()) / "Saves" / SaveName; }

// Saves the menu with count short Texts, then writes each one's text at
// Core::MaxTextBytes into the file; false when a step failed.
bool WriteLongTextSave(Bench::GameInProcess& game, int count)
{
    Zorvel::Level* level = game.CurrentLevel();
    if (level == nullptr || level->LayerCount() == 0)
        return false;
    for (int i = 0; i < count; ++i)
        level->LayerAt(0)->InsertGameObject(new Zorvel::Text(Core::String(Placeholder(i).c_str()), Core::String()),
                                            false, nullptr);
    game.Frames(2);
    game.Game().RequestSave(SaveName);
    game.Game().PerformFileOperation();
    std::ifstream in(SavePath(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string longText = LengthBytes(Core::MaxTextBytes) + std::string(Core::MaxTextBytes, 'x');
    for (int i = 0; i < count; ++i) {
        const std::string from = LengthBytes(static_cast<uint32_t>(Placeholder(i).size())) + Placeholder(i);
        const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        if (at == bytes.end())
            return false;
        const auto after = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
        bytes.insert(after, longText.begin(), longText.end());
    }
    std::filesystem::remove(SavePath());
    std::ofstream(SavePath(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return true;
}

// The Texts of the current level that hold Core::MaxTextBytes.
int LongTextsShown(const Bench::GameInProcess& game)
{
    const Zorvel::Level* level = game.CurrentLevel();
    int count = 0;
    for (uint32_t i = 0; level != nullptr && i < level->LayerCount(); ++i) {
        std::vector<Zorvel::GameObject*> objects;
        level->LayerAt(i)->CollectGameObjects(objects);
        for (Zorvel::GameObject* object : objects) {
            const auto* text = dynamic_cast<Zorvel::Text*>(object);
            count += text != nullptr && text->TextString().size() == Core::MaxTextBytes ? 1 : 0;
        }
    }
    return count;
}

void BM_LoadSavedLongTexts(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Bench::GameInProcess game;
    if (!game.Ready() || !game.Show("Menu") || !WriteLongTextSave(game, count)) {
        state.SkipWithError("the menu or its save could not be made");
        return;
    }
    // The menu again without the short texts.
    game.Show("Tutorial");
    game.Show("Menu");
    for (auto _ : state) {
        ResetPeakMemory();
        state.counters["rss_before_MB"] = StatusMegabytes("VmRSS");
        Clock::time_point start = Clock::now();
        game.Game().RequestLoad(SaveName);
        game.Game().PerformFileOperation();
        state.counters["load_ms"] = MillisecondsSince(start);
        start = Clock::now();
        game.Frame();
        state.counters["first_frame_ms"] = MillisecondsSince(start);
        start = Clock::now();
        game.Frames(Frames);
        state.counters["frame_ms"] = MillisecondsSince(start) / Frames;
        state.counters["peak_rss_MB"] = StatusMegabytes("VmHWM");
        state.counters["long_texts"] = LongTextsShown(game);
    }
    std::filesystem::remove(SavePath());
}
BENCHMARK(BM_LoadSavedLongTexts)->Arg(4)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
