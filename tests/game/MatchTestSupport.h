// A match on a real window (Xvfb): a Game of 1280 x 720 whose level factory
// builds the match level with known scenery in C++ (the piles and buttons
// where the game's level-factory script puts them), fake mouse input set
// frame by frame, the fed clock, and the sounds and messages of the match
// recorded.
#pragma once
#include "Core_ObjectPtr.h"
#include "Core_Random.h"
#include "Core_Startup.h"
#include "FakeInputDevices.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MyGame.h"
#include "Nocterra_MyLevelFactory.h"
#include "Nocterra_ScrollTextField.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameScriptMethods.h"
#include "Zorvel_Layer.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace MatchTest {

inline double fakeNow = 1000.0;
inline double FakeClock() { return fakeNow; }

inline std::vector<std::string> playedSounds;
inline void RecordSound(const Core::String& path)
{
    const std::string full = path.c_str();
    playedSounds.push_back(full.substr(full.find_last_of('\\') + 1));
}

/// The levels the match asks for by name; index 0 is the match.
inline const char* const LevelNames[] = {"level0", "Menu", "HypnosWin", "EpialesWin", "NoWin"};

/// The sprites of the match that the fixture places where the game's
/// level-factory script places them, with their frame counts (images by
/// name: "<name>.png").
struct ScriptPlacedSprite {
    const char* name;
    int32_t frames;
};
inline const ScriptPlacedSprite ScriptPlacedSprites[] = {
    {"DiscardArchetype", 1}, {"DiscardSymbol", 1},     {"DiscardSpirit", 1},
    {"EndTurnButton", 2},    {"DrawNewHandButton", 2}, {"QuitMatch", 2},
};

/// Where the game's level-factory script puts each of ScriptPlacedSprites,
/// read from the match level the script builds (then thrown away). The
/// script asks the running game for its folder and window size.
inline std::map<std::string, Math::Point2D> ReadScriptPlaces()
{
    std::map<std::string, Math::Point2D> places;
    // Whatever building the level draws, the match's deal does not see it.
    struct KeepRandomState {
        uint32_t state = Core::Random::GetState();
        ~KeepRandomState() { Core::Random::SetState(state); }
    } keepRandomState;
    Core::ObjectPtr factory = CORE_NEW MyLevelFactory();
    auto* script = factory.GetAs<MyLevelFactory>();
    uint32_t index = 0;
    if (!script->GetLevelIndexFromName("level0", index))
        return places;
    Core::ObjectPtr level = script->CreateLevel(index);
    if (level.Get() == nullptr)
        return places;
    for (const ScriptPlacedSprite& sprite : ScriptPlacedSprites) {
        std::vector<Zorvel::GameObject*> found;
        level.GetAs<Zorvel::Level>()->CollectGameObjectsByName(sprite.name, found);
        if (!found.empty())
            places[sprite.name] = found.front()->Position();
    }
    return places;
}

/// ReadScriptPlaces, read in the first match a test process builds: the
/// script's file does not change while the tests run.
inline const std::map<std::string, Math::Point2D>& ScriptPlaces()
{
    static const std::map<std::string, Math::Point2D> places = ReadScriptPlaces();
    return places;
}

/// Builds the match with its own scenery, the piles and buttons where the
/// game's script puts them; withBackgrounds false leaves the three
/// backgrounds out.
class MatchFactory : public Zorvel::LevelFactory {
public:
    explicit MatchFactory(bool withBackgrounds) : withBackgrounds_(withBackgrounds) {}

    uint32_t GetLevelsCount() override { return static_cast<uint32_t>(std::size(LevelNames)); }

    Zorvel::Level* CreateLevel(uint32_t index) override
    {
        if (index != 0) {
            Zorvel::Level* level = CORE_NEW Zorvel::Level();
            level->SetName(LevelNames[index % std::size(LevelNames)]);
            level->AddLayer(CORE_NEW Zorvel::Layer(0.0f));
            return level;
        }
        const std::map<std::string, Math::Point2D>& places = ScriptPlaces();
        LevelPlay* level = CORE_NEW LevelPlay();
        level->SetName("level0");
        Zorvel::Layer* layer = CORE_NEW Zorvel::Layer(0.0f);
        level->AddLayer(layer);
        ScrollTextField* log = CORE_NEW ScrollTextField();
        log->ChangeText(std::string(15, '\n').c_str());
        Add(layer, log, "ScrollText", 0, 0);
        for (const ScriptPlacedSprite& sprite : ScriptPlacedSprites) {
            const auto place = places.find(sprite.name);
            if (place == places.end()) {
                ADD_FAILURE() << "the game's level script places no \"" << sprite.name << "\" in the match";
                continue;
            }
            Add(layer, Sprite((std::string(sprite.name) + ".png").c_str(), sprite.frames), sprite.name,
                place->second.x, place->second.y);
        }
        if (withBackgrounds_) {
            const char* names[] = {"DreamBG", "NightmareBG", "NeutralBG"};
            for (const char* name : names) {
                Zorvel::Sprite* background = Sprite((std::string(name) + ".png").c_str(), 1);
                background->ChangeOpacity(std::string(name) == "NeutralBG" ? 1.0f : 0.0f);
                Add(layer, background, name, 0, 0);
            }
        }
        return level;
    }

    void Reset() override {}

    bool GetLevelIndexFromName(const Core::String& name, uint32_t& index) override
    {
        for (uint32_t i = 0; i < std::size(LevelNames); ++i) {
            if (name == LevelNames[i]) {
                index = i;
                return true;
            }
        }
        return false;
    }

private:
    static Zorvel::Sprite* Sprite(const char* image, int32_t frames)
    {
        Zorvel::SpriteAnimation::DelayList delays(static_cast<size_t>(frames), 0.0f);
        Zorvel::Sprite::AnimationList animations = {CORE_NEW Zorvel::SpriteAnimation(
            Zorvel::Game::Directory() + "\\Resources\\Animations\\" + image, frames, 1, delays)};
        return CORE_NEW Zorvel::Sprite(animations);
    }

    static void Add(Zorvel::Layer* layer, Zorvel::GameObject* object, const char* name, float x, float y)
    {
        object->ChangeName(name);
        object->MoveTo(Math::Point2D(x, y));
        layer->InsertGameObject(object, false, nullptr);
    }

    bool withBackgrounds_;
};

/// The game, known to scripts as the game's own is (the level-factory
/// script asks it for its folder and window size).
class MatchGame : public Zorvel::Game {
public:
    explicit MatchGame(Zorvel::LevelFactory* factory)
        : Zorvel::Game(factory, Engine::ApplicationSettings(1280, 720), 0)
    {
    }
    explicit MatchGame(lua_State*) {}

    static const char* const ScriptClassName;
    static const Script::MethodEntry<MatchGame> ScriptMethods[];
    int PushToScript(lua_State* L) override { return Script::ClassBinding<MatchGame>::Push(L, this); }
};

inline const char* const MatchGame::ScriptClassName = "MatchGame";
inline const Script::MethodEntry<MatchGame> MatchGame::ScriptMethods[] = {
    ZORVEL_GAME_SCRIPT_METHODS(MatchGame)
    {nullptr, nullptr},
};

/// Window pixels of a board cell's centre (y up from the bottom edge).
inline int CellPixelX(int column) { return 462 + 59 * column + 29; }
inline int CellPixelY(int row) { return 183 + 59 * row + 29; }

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        fakeNow = 1000.0;
        previousClock_ = Core::SetClockFunction(FakeClock);
        const std::string project = FindProjectResourceRoot();
        ASSERT_FALSE(project.empty()) << "the project's Resources folder was not found";
        // A root of the test's own (saved games go below it) over the
        // project's resources.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::filesystem::path(::testing::TempDir()) / ("nocterra_match_" + test + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(root_);
        std::filesystem::create_directory_symlink(std::filesystem::path(project) / "Resources", root_ / "Resources");
        PAL::SetResourceRoot(root_.c_str());
        Script::InitEngine();
        GameScriptStartup();
        Script::ClassBinding<MatchGame>::Register(Script::MainState());
        playedSounds.clear();
        previousObserver_ = SetOneShotSoundObserver(RecordSound);
        ScrollTextField::messageLineCount = ScrollTextField::MaxMessageLines;
        input_.SetClientArea(0, 0, 1280, 720);
        input_.MoveCursor(0, 0);
        input_.ReleaseAll();
    }

    void TearDown() override
    {
        if (game_.Get() != nullptr)
            game_.GetAs<Zorvel::Game>()->Shutdown();
        game_ = nullptr;
        SetOneShotSoundObserver(previousObserver_);
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        if (previousClock_ != nullptr)
            Core::SetClockFunction(previousClock_);
    }

    /// Starts the game on the match: the frame that starts the level and
    /// the one that measures the first frame time; the next frame runs the
    /// match's first update.
    void Start(uint32_t seed = 1234, bool withBackgrounds = true)
    {
        Core::Random::Seed(seed);
        game_ = CORE_NEW MatchGame(CORE_NEW MatchFactory(withBackgrounds));
        Frame();
        Frame();
    }

    Zorvel::Game& Game() { return *game_.GetAs<Zorvel::Game>(); }

    /// The match level; fails the test when the current level is another.
    LevelPlay& Match()
    {
        auto* level = dynamic_cast<LevelPlay*>(Game().CurrentLevel());
        if (level == nullptr)
            ADD_FAILURE() << "the current level is not the match";
        return *level;
    }

    /// The turn machine's current state.
    int32_t State() { return Match().turnMachine.GetAs<TurnMachine>()->CurrentIndex(); }

    /// One frame with the mouse at window pixel (x, y), y up from the
    /// bottom edge, the buttons released.
    void Frame()
    {
        Game().Frame();
        fakeNow += 1000.0 / 60.0;
    }

    void MoveMouse(int x, int y) { input_.MoveCursor(x, 719 - y); }

    /// A window pixel, y up from the bottom edge.
    struct Pixel {
        int x;
        int y;
    };

    /// The window pixel at the position (the centre) of the match's sprite
    /// of that name; fails the test when there is none.
    static Pixel PixelOf(const char* name)
    {
        const Zorvel::Sprite* sprite = FindSpriteByName(name);
        if (sprite == nullptr) {
            ADD_FAILURE() << "the match has no sprite \"" << name << "\"";
            return {0, 0};
        }
        return {640 + static_cast<int>(sprite->PositionX()), 360 + static_cast<int>(sprite->PositionY())};
    }

    /// The mouse on the centre of the match's sprite of that name.
    void MoveMouseOn(const char* name)
    {
        const Pixel pixel = PixelOf(name);
        MoveMouse(pixel.x, pixel.y);
    }

    /// A left click on the centre of the match's sprite of that name.
    void ClickOn(const char* name)
    {
        const Pixel pixel = PixelOf(name);
        Click(pixel.x, pixel.y);
    }

    /// A frame at (x, y) in which the left (1) or right (2) button goes
    /// down, then a frame in which it is released.
    void Click(int x, int y, int virtualKey = 1)
    {
        MoveMouse(x, y);
        input_.Hold(virtualKey, true);
        Frame();
        input_.Hold(virtualKey, false);
        Frame();
    }

    /// Runs frames until the machine is in state, at most limit frames.
    bool RunUntilState(int32_t state, int limit = 400)
    {
        for (int i = 0; i < limit && State() != state; ++i)
            Frame();
        return State() == state;
    }

    /// The messages of the log, oldest first, as they were appended.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> messages;
        ScrollTextField* log = FindScrollTextField("ScrollText");
        if (log == nullptr)
            return messages;
        const Core::String text = log->TextString();
        std::string all(text.data(), text.size());
        // Every message follows two line feeds and holds no blank line: what
        // the log started with is line feeds only.
        all.erase(0, all.find_first_not_of('\n') == std::string::npos ? all.size() : all.find_first_not_of('\n'));
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find("\n\n", start);
            messages.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
        return messages;
    }

    FakeInputDevices input_;
    Core::ClockFunction previousClock_ = nullptr;
    OneShotSoundObserver previousObserver_ = nullptr;
    std::filesystem::path root_;
    Core::ObjectPtr game_;
};

/// The turn machine's states by index.
enum TurnState : int32_t {
    HandlingElementalDestruction = 0,
    PlacingSymbolState = 1,
    SelectingSymbolInteraction = 2,
    SelectingArchetypeInteraction = 3,
    SpiritInteractionState = 4,
    SelectingCardState = 5,
    NewGameState = 6,
    TurnTransitionState = 7,
    PlacingArchetypeState = 8,
    StartNewTurnState = 9,
};

} // namespace MatchTest
