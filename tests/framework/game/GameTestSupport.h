#pragma once
// A Game on a real window (Xvfb) with a level factory of the test's own, the
// fed clock and fake input, whose class is registered with the script engine
// under a name of its own, as the game's subclass does, and whose network
// hooks log their calls.
#include "Core_ObjectPtr.h"
#include "Core_Startup.h"
#include "FakeInputDevices.h"
#include "FreeDatagramPort.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameScriptMethods.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_ZorPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace GameTest {

/// The game's network stays on loopback: local address, broadcast target
/// and a discovery port of this process's own.
inline void UseLoopbackNetwork()
{
    setenv("ZORVEL_NET_LOCAL_ADDRESS", "127.0.0.1", 1);
    setenv("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1", 1);
    if (const int port = TestSupport::FreeDatagramPort(); port != 0)
        setenv("ZORVEL_NET_DISCOVERY_PORT", std::to_string(port).c_str(), 1);
}

inline double fakeNow = 1000.0;
inline double FakeClock() { return fakeNow; }

/// What a Game test sets around its Game: the fed clock from 1000 ms, fake
/// input and, when the test asks, a resource root of its own.
/// TearDown shuts the Game in game_ down, ends the script engine, removes
/// the test's root and gives the clock back.
class GameFixtureBase : public ::testing::Test {
protected:
    void FeedClock()
    {
        fakeNow = 1000.0;
        previousClock_ = Core::SetClockFunction(FakeClock);
    }

    /// A folder of the test's own below the temporary one (tests run in
    /// parallel), named prefix_<test>_<process>, made the resource root.
    void UseOwnRoot(const std::string& prefix)
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::filesystem::path(::testing::TempDir()) / (prefix + "_" + test + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(root_);
        PAL::SetResourceRoot(root_.c_str());
    }

    void TearDown() override
    {
        if (game_.Get() != nullptr)
            game_.GetAs<Zorvel::Game>()->Shutdown();
        game_ = nullptr;
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        if (!root_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
        if (previousClock_ != nullptr)
            Core::SetClockFunction(previousClock_);
    }

    FakeInputDevices input_;
    Core::ClockFunction previousClock_ = nullptr;
    std::filesystem::path root_;
    Core::ObjectPtr game_;
};

/// A Game on a real window (Xvfb) over the project's resources; a test
/// without a display is skipped.
class WindowedGameFixture : public GameFixtureBase {
protected:
    /// The fed clock, the resources (through a root of the test's own named
    /// after ownRootPrefix, where saved games go, or the project's own root
    /// when it is null), the script engine, and the fake input over a client
    /// area of width x height with the cursor in its far corner. The caller
    /// goes on only when the test is neither skipped nor failed.
    void SetUpWindow(int width, int height, const char* ownRootPrefix)
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        FeedClock();
        const std::string project = FindProjectResourceRoot();
        ASSERT_FALSE(project.empty()) << "the project's Resources folder was not found";
        if (ownRootPrefix != nullptr) {
            UseOwnRoot(ownRootPrefix);
            std::filesystem::create_directory_symlink(std::filesystem::path(project) / "Resources",
                                                      root_ / "Resources");
        } else {
            PAL::SetResourceRoot(project.c_str());
        }
        Script::InitEngine();
        input_.SetClientArea(0, 0, width, height);
        input_.MoveCursor(width - 1, height - 1);
    }

    bool ReadyToStart() const { return !IsSkipped() && !HasFatalFailure(); }

    Zorvel::Game& Game() { return *game_.GetAs<Zorvel::Game>(); }

    /// Frames of 16 ms each on the fed clock.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Game().Frame();
            fakeNow += 16.0;
        }
    }

    /// The bytes of the saved game of that name in the test's root.
    std::vector<char> SavedBytes(const std::string& name) const
    {
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

/// count levels named "L0", "L1", ...
class NamedLevels : public Zorvel::LevelFactory {
public:
    explicit NamedLevels(uint32_t count) : count_(count) {}
    uint32_t GetLevelsCount() override { return count_; }
    Zorvel::Level* CreateLevel(uint32_t) override { return CORE_NEW Zorvel::Level(); }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String& name, uint32_t& index) override
    {
        for (uint32_t i = 0; i < count_; ++i)
            if (name == ("L" + std::to_string(i)).c_str()) {
                index = i;
                return true;
            }
        return false;
    }

private:
    uint32_t count_;
};

class ScriptedGame : public Zorvel::Game {
public:
    ScriptedGame(Zorvel::LevelFactory* factory, uint32_t start)
        : Zorvel::Game(factory, Engine::ApplicationSettings(160, 120), start)
    {
    }
    explicit ScriptedGame(lua_State*) {}

    static const char* const ScriptClassName;
    static const Script::MethodEntry<ScriptedGame> ScriptMethods[];
    int PushToScript(lua_State* L) override { return Script::ClassBinding<ScriptedGame>::Push(L, this); }

    bool OnJoinRequest(Zorvel::ZorPlayer* player) override
    {
        Log("join request " + PlayerName(player));
        return acceptJoins;
    }
    void OnJoinResult(int code) override { Log("join result " + std::to_string(code)); }
    void OnSessionJoined() override { Log("joined"); }
    void OnSessionHosted() override { Log("hosted"); }
    void OnSessionEnded() override { Log("ended"); }
    void OnPlayerAdded(Zorvel::ZorPlayer* player) override { Log("added " + PlayerName(player)); }
    void OnPlayerRemoved(Zorvel::ZorPlayer* player) override { Log("removed " + PlayerName(player)); }
    void OnTextMessage(Zorvel::ZorPlayer* sender, const Core::String& text) override
    {
        Log("text " + PlayerName(sender) + " " + text.c_str());
    }
    void OnDataMessage(Zorvel::ZorPlayer* sender, int type, int size, const void* data) override
    {
        Log("data " + PlayerName(sender) + " " + std::to_string(type) + " " + std::to_string(size) + " " +
            std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
    }

    std::vector<std::string> log;
    bool acceptJoins = true;

private:
    static std::string PlayerName(const Zorvel::ZorPlayer* player)
    {
        return player != nullptr ? player->Name().c_str() : "none";
    }
    void Log(const std::string& line) { log.push_back(line); }
};

inline const char* const ScriptedGame::ScriptClassName = "ScriptedGame";

inline const Script::MethodEntry<ScriptedGame> ScriptedGame::ScriptMethods[] = {
    ZORVEL_GAME_SCRIPT_METHODS(ScriptedGame)
    {nullptr, nullptr},
};

class GameFixture : public GameFixtureBase {
protected:
    void SetUp() override
    {
        FeedClock();
        UseOwnRoot("zorvel_game_glue");
        std::filesystem::create_directories(root_ / "Resources" / "Scripts");
        Script::InitEngine();
    }

    ScriptedGame& Start(uint32_t levels = 3, uint32_t start = 0)
    {
        game_ = CORE_NEW ScriptedGame(CORE_NEW NamedLevels(levels), start);
        return Game();
    }

    ScriptedGame& Game() { return *game_.GetAs<ScriptedGame>(); }

    void RunFrame(double ms)
    {
        Game().Frame();
        fakeNow += ms;
    }
};

} // namespace GameTest
