// A match on a real window (Xvfb): a Game of 1280 x 720 whose level factory
// builds the match level with known scenery in C++, fake mouse input set
// frame by frame, the fed clock, and the sounds and messages of the match
// recorded.
#pragma once
#include "Core_ObjectPtr.h"
#include "Core_Random.h"
#include "Core_Startup.h"
#include "FakeInputDevices.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_ScrollTextField.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

/// Builds the match with its scenery at the positions the game's script
/// uses; withBackgrounds false leaves the three backgrounds out.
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
        LevelPlay* level = CORE_NEW LevelPlay();
        level->SetName("level0");
        Zorvel::Layer* layer = CORE_NEW Zorvel::Layer(0.0f);
        level->AddLayer(layer);
        ScrollTextField* log = CORE_NEW ScrollTextField();
        log->ChangeText(std::string(15, '\n').c_str());
        Add(layer, log, "ScrollText", 0, 0);
        Add(layer, Sprite("DiscardArchetype.png", 1), "DiscardArchetype", 262, 80);
        Add(layer, Sprite("DiscardSymbol.png", 1), "DiscardSymbol", 392, 80);
        Add(layer, Sprite("DiscardSpirit.png", 1), "DiscardSpirit", 522, 80);
        Add(layer, Sprite("EndTurnButton.png", 2), "EndTurnButton", 312, -90);
        Add(layer, Sprite("DrawNewHandButton.png", 2), "DrawNewHandButton", 482, -90);
        Add(layer, Sprite("QuitMatch.png", 2), "QuitMatch", 436, -326.5f);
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

class MatchGame : public Zorvel::Game {
public:
    explicit MatchGame(Zorvel::LevelFactory* factory)
        : Zorvel::Game(factory, Engine::ApplicationSettings(1280, 720), 0)
    {
    }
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
