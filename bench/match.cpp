// One frame of a match in its busiest form: a full board (twelve dominoes
// and twelve one-cell tiles), both hands of twelve cards, the discard piles
// and the scenery, with the turn machine in card selection: the level's
// update, every layer pass and the render through the render queue, into an
// OpenGL table that does nothing, so the figure is the game's and the
// engine's own CPU cost.
//
//   BM_MatchFrameNoOpGL: CPU time per frame (goal: well under 1 ms). It opens
//   a window for the Game: run it with a display or under xvfb-run.
#include "Core_ObjectPtr.h"
#include "Core_Random.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_ScrollTextField.h"
#include "Renderer_GLFunctions.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_SpriteAnimation.h"
#include "Zorvel_Viewport.h"

#include "BenchGame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The match and its named scenery at the places the game's level script
// (Resources/Scripts/LevelFactory.Lua, BuildMatch) gives them.
class MatchFactory : public Zorvel::LevelFactory {
public:
    uint32_t GetLevelsCount() override { return 1; }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }

    Zorvel::Level* CreateLevel(uint32_t) override
    {
        LevelPlay* level = new LevelPlay();
        Zorvel::Layer* layer = new Zorvel::Layer(0.0f);
        level->AddLayer(layer);
        auto* camera = new Zorvel::Camera(45.0f);
        camera->ChangeZOrder(869.1f);
        Add(layer, camera, "Camera", 0, 0);
        auto* viewport = new Zorvel::Viewport(0, 0, 1280, 720);
        viewport->SetCamera(camera);
        level->AddViewport(viewport);
        auto* log = new ScrollTextField();
        log->ChangeText(std::string(15, '\n').c_str());
        Add(layer, log, "ScrollText", -622, 285);
        const struct {
            const char* name;
            int frames;
            float x, y;
        } scenery[] = {
            {"DreamBG", 1, 0, 0},         {"NightmareBG", 1, 0, 0},         {"NeutralBG", 1, 0, 0},
            {"Board", 1, -1, 0},          {"LogPanel", 1, -412, 150},       {"DiscardArchetype", 1, 262, 40},
            {"DiscardSymbol", 1, 392, 40}, {"DiscardSpirit", 1, 522, 40},  {"EndTurnButton", 2, 312, -135},
            {"DrawNewHandButton", 2, 482, -135}, {"QuitMatch", 2, 436, -326.5f},
        };
        for (const auto& item : scenery) {
            Zorvel::SpriteAnimation::DelayList delays(static_cast<size_t>(item.frames), 0.0f);
            Zorvel::Sprite::AnimationList animations = {new Zorvel::SpriteAnimation(
                Zorvel::Game::Directory() + "\\Resources\\Animations\\" + item.name + ".png", item.frames, 1, delays)};
            Add(layer, new Zorvel::Sprite(animations), item.name, item.x, item.y);
        }
        return level;
    }

private:
    static void Add(Zorvel::Layer* layer, Zorvel::GameObject* object, const char* name, float x, float y)
    {
        object->ChangeName(name);
        object->MoveTo(Math::Point2D(x, y));
        layer->InsertGameObject(object, false, nullptr);
    }
};

class MatchGame : public Zorvel::Game {
public:
    explicit MatchGame(Zorvel::LevelFactory* factory) : Zorvel::Game(factory, Engine::ApplicationSettings(1280, 720), 0) {}
};

void BM_MatchFrameNoOpGL(benchmark::State& state)
{
    Bench::FindResources("Animations");
    Core::Random::Seed(5);
    Core::ObjectPtr holder(new MatchGame(new MatchFactory()));
    auto& game = *holder.GetAs<MatchGame>();
    Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    // The deal, then the hand-over, which a click would end.
    for (int frame = 0; frame < 6; ++frame)
        game.Frame();
    auto& match = *static_cast<LevelPlay*>(game.CurrentLevel());
    Bench::FillMatch(match);
    for (int frame = 0; frame < 4; ++frame)
        game.Frame();
    for (auto _ : state)
        game.Frame();
    state.counters["cards"] = static_cast<double>(match.hypnosHandCount + match.epialesHandCount);
    state.counters["selecting"] = match.turnMachine.GetAs<TurnMachine>()->CurrentIndex() == 5 ? 1.0 : 0.0;
    game.Shutdown();
    holder = nullptr;
    Renderer::RestoreDefaultGLFunctions();
}
BENCHMARK(BM_MatchFrameNoOpGL)->Unit(benchmark::kMicrosecond);

} // namespace
