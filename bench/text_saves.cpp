// A saved game holding many long texts, loaded by the real game in this
// process through the Game's own load: the menu screen with <count> texts
// of Core::MaxTextBytes each, held by Text objects in a layer (holder 0),
// by labels on a HUD form (holder 1), by the items of a list box on one
// (holder 2) or by text boxes on one (holder 3). The save is made from short texts and lengthened on disk, as
// a hostile file would be, since a running game does not hold that many
// long texts.
//
//   BM_LoadSavedLongTexts/<holder>/<count>: counters load_ms (reading the file, and
//   putting the game back when it is refused), first_frame_ms, frame_ms
//   (the mean of the frames after the first), peak_rss_MB (the process's
//   peak resident memory from just before the load to the end),
//   rss_before_MB, and long_texts (the long texts the game shows afterwards:
//   0 when it refused the file). It opens a window for the Game: run it with
//   a display or under xvfb-run.
#include "Core_String.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Gui_Label.h"
#include "Gui_ListBox.h"
#include "Gui_ListItem.h"
#include "Gui_TextBox.h"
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
constexpr const char FormName[] = "bench long texts";

enum Holder { Texts, Labels, ListItems, TextBoxes };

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

// Gives the menu count short texts held by holder.
bool AddShortTexts(Bench::GameInProcess& game, Holder holder, int count)
{
    Zorvel::Level* level = game.CurrentLevel();
    GUI::HUD* hud = GUI::HUD::Instance();
    if (level == nullptr || level->LayerCount() == 0 || hud == nullptr)
        return false;
    if (holder == Texts) {
        for (int i = 0; i < count; ++i)
            level->LayerAt(0)->InsertGameObject(
                new Zorvel::Text(Core::String(Placeholder(i).c_str()), Core::String()), false, nullptr);
        return true;
    }
    auto* form = new GUI::Form();
    form->SetName(FormName);
    form->SetPosition({0, 0});
    form->SetControlSize({1280, 720});
    hud->AddForm(form);
    GUI::ListBox* list = nullptr;
    if (holder == ListItems) {
        list = new GUI::ListBox();
        list->SetPosition({10, 10});
        list->SetControlSize({600, 680});
        form->AddControl(list);
    }
    for (int i = 0; i < count; ++i) {
        const Core::String text(Placeholder(i).c_str());
        if (list != nullptr) {
            list->AddItem(new GUI::ListItem(text));
            continue;
        }
        GUI::Control* control = holder == Labels ? static_cast<GUI::Control*>(new GUI::Label()) : new GUI::TextBox();
        control->SetPosition({10.0f + 300.0f * static_cast<float>(i % 4), 680.0f - 13.0f * static_cast<float>(i / 4)});
        if (holder == TextBoxes)
            control->SetControlSize({290, 13});
        form->AddControl(control);
        control->SetText(text);
    }
    return true;
}

// Saves the menu with count short texts held by holder, then writes each
// one's text at Core::MaxTextBytes into the file; false when a step failed.
// The placeholders all have one length, so none is a part of another.
bool WriteLongTextSave(Bench::GameInProcess& game, Holder holder, int count)
{
    if (!AddShortTexts(game, holder, count))
        return false;
    game.Frames(2);
    game.Game().RequestSave(SaveName);
    game.Game().PerformFileOperation();
    std::ifstream in(SavePath(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string longText = LengthBytes(Core::MaxTextBytes) + std::string(Core::MaxTextBytes, 'x');
    for (int i = 0; i < count; ++i) {
        const std::string from = LengthBytes(static_cast<uint32_t>(Placeholder(i).size())) + Placeholder(i);
        // Every place the file holds it (a text box holds its text and its lines).
        auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        if (at == bytes.end())
            return false;
        for (; at != bytes.end(); at = std::search(at, bytes.end(), from.begin(), from.end())) {
            at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
            at = bytes.insert(at, longText.begin(), longText.end()) + static_cast<std::ptrdiff_t>(longText.size());
        }
    }
    std::filesystem::remove(SavePath());
    std::ofstream(SavePath(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return true;
}

// The texts of the current level and the HUD that hold Core::MaxTextBytes.
int LongTextsShown(const Bench::GameInProcess& game)
{
    const auto isLong = [](const Core::String& text) { return text.size() == Core::MaxTextBytes ? 1 : 0; };
    const Zorvel::Level* level = game.CurrentLevel();
    int count = 0;
    for (uint32_t i = 0; level != nullptr && i < level->LayerCount(); ++i) {
        std::vector<Zorvel::GameObject*> objects;
        level->LayerAt(i)->CollectGameObjects(objects);
        for (Zorvel::GameObject* object : objects) {
            if (const auto* text = dynamic_cast<Zorvel::Text*>(object))
                count += isLong(text->TextString());
        }
    }
    const GUI::Control* form = GUI::HUD::Instance() != nullptr ? GUI::HUD::Instance()->GetForm(FormName) : nullptr;
    for (size_t i = 0; form != nullptr && i < form->GetControlsCount(); ++i) {
        const GUI::Control* control = form->GetControl(i);
        count += isLong(control->GetText());
        if (const auto* list = dynamic_cast<const GUI::ListBox*>(control)) {
            for (size_t item = 0; item < list->GetItemsCount(); ++item)
                count += isLong(list->GetItem(item)->GetName());
        }
    }
    return count;
}

void BM_LoadSavedLongTexts(benchmark::State& state)
{
    const auto holder = static_cast<Holder>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    Bench::GameInProcess game;
    if (!game.Ready() || !game.Show("Menu") || !WriteLongTextSave(game, holder, count)) {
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
BENCHMARK(BM_LoadSavedLongTexts)
    ->Args({Texts, 4})
    ->Args({Texts, 200})
    ->Args({Labels, 4})
    ->Args({Labels, 200})
    ->Args({ListItems, 4})
    ->Args({ListItems, 200})
    ->Args({TextBoxes, 4})
    ->Args({TextBoxes, 200})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
