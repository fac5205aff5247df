#pragma once
// A Game on a real window (Xvfb) with a level factory of the test's own, the
// fed clock, fake input and a resource root of each test's own, for the
// saved-game, replay and contact tests.
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ObjectPtr.h"
#include "Core_Random.h"
#include "Core_Startup.h"
#include "FakeInputDevices.h"
#include "GameTestSupport.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ClassBinding.h"
#include "PAL_Paths.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace savedgame {

using GameTest::fakeNow;
using GameTest::FakeClock;

/// What the test level saw in each of its updates.
inline std::vector<std::string> frameLog;

/// A level that keeps a number in its saved body and, when logging, writes
/// into frameLog what each update saw: the step, a key, the mouse and one
/// draw of the engine's random generator.
class TestLevel : public Zorvel::Level {
public:
    TestLevel() = default;
    explicit TestLevel(uint32_t index) : index(index) {}

    const char* GetClassName() const override { return "SavedGameTestLevel"; }
    int GetSize() const override { return sizeof(TestLevel); }
    void Save(Core::File* file) override
    {
        Zorvel::Level::Save(file);
        Core::File::WriteInt32(*file, index);
        Core::File::WriteInt32(*file, value);
    }
    void Load(Core::File* file) override
    {
        Zorvel::Level::Load(file);
        Core::File::ReadInt32(*file, index);
        Core::File::ReadInt32(*file, value);
    }
    void Update(float dt) override
    {
        Zorvel::Level::Update(dt);
        if (!logging)
            return;
        Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
        Input::Mouse* mouse = Input::Mouse::GetInstance();
        frameLog.push_back("dt " + std::to_string(static_cast<int>(dt * 1000.0f + 0.5f)) + " A " +
                           std::to_string(keyboard->IsPressed(53)) + std::to_string(keyboard->IsTriggered(53)) +
                           " mouse " + std::to_string(mouse->GetPositionX()) + "," +
                           std::to_string(mouse->GetPositionY()) + std::to_string(mouse->IsPressed(0)) +
                           " random " + std::to_string(Core::Random::Next()));
    }

    uint32_t index = 0;
    int32_t value = 0;
    static inline bool logging = false;
};

inline Core::Object* NewTestLevel() { return CORE_NEW TestLevel(); }
inline const Core::ClassRegistration testLevelRegistration("SavedGameTestLevel", &NewTestLevel);

/// A fresh script engine with the level's script class.
inline void StartScripts()
{
    Script::InitEngine();
    Script::ClassBinding<Zorvel::Level>::Register(Script::MainState());
}

/// Two levels, both TestLevels.
class TestFactory : public Zorvel::LevelFactory {
public:
    uint32_t GetLevelsCount() override { return 2; }
    Zorvel::Level* CreateLevel(uint32_t index) override { return CORE_NEW TestLevel(index); }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }
};

/// The Game as the game's own subclass drives it: a load restarts the whole
/// script engine before the Game reads its state back.
class TestGame : public Zorvel::Game {
public:
    explicit TestGame(TestFactory* factory) : Zorvel::Game(factory, Engine::ApplicationSettings(160, 120), 0) {}
    void Load(Core::File* file) override
    {
        ++loads;
        Script::ShutdownEngine();
        StartScripts();
        Zorvel::Game::Load(file);
    }
    bool FilterContact(Zorvel::GameObject* a, Zorvel::GameObject* b, float& restitution, float& friction) override
    {
        const bool keep = Zorvel::Game::FilterContact(a, b, restitution, friction);
        return filter ? filter(a, b, restitution, friction) : keep;
    }
    void OnPreUpdate(float dt) override
    {
        if (preUpdate)
            preUpdate(dt);
    }
    void OnPostCollision(float dt) override
    {
        if (postCollision)
            postCollision(dt);
    }
    int loads = 0;
    /// Called by the frame's hooks before the level passes and right after
    /// the collision step, when set.
    std::function<void(float)> preUpdate;
    std::function<void(float)> postCollision;
    /// Replaces the base hook's answer when set (after the base has set
    /// the defaults).
    std::function<bool(Zorvel::GameObject*, Zorvel::GameObject*, float&, float&)> filter;
};

class SavedGameFixture : public GameTest::GameFixtureBase {
protected:
    void SetUp() override
    {
        frameLog.clear();
        TestLevel::logging = false;
        FeedClock();
        UseOwnRoot("zorvel_saves");
        std::filesystem::create_directories(root_ / "Resources" / "Scripts");
        StartScripts();
    }

    /// A game that has run its first level for two frames, so that the next
    /// frame updates.
    TestGame& Start()
    {
        game_ = CORE_NEW TestGame(CORE_NEW TestFactory());
        RunFrame(10);
        RunFrame(10);
        return Game();
    }

    TestGame& Game() { return *game_.GetAs<TestGame>(); }
    TestLevel* Level() { return dynamic_cast<TestLevel*>(Game().CurrentLevel()); }

    /// One frame that lasted ms milliseconds on the fed clock.
    void RunFrame(double ms)
    {
        Game().Frame();
        fakeNow += ms;
    }

    /// A frame that carries out what is pending, then one so that the
    /// frame after them updates again (a load restarts the measurement).
    void RunPending()
    {
        RunFrame(10);
        RunFrame(10);
    }

    std::filesystem::path SavesFolder() const { return root_ / "Saves"; }

    std::vector<char> ReadBytes(const std::string& name) const
    {
        std::ifstream in(SavesFolder() / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteBytes(const std::string& name, const std::vector<char>& bytes) const
    {
        std::filesystem::create_directories(SavesFolder());
        // A new file rather than the old one cut to nothing: ext4 flushes a
        // file rewritten over its truncated self when it is closed (about
        // 3 ms a write here), and the fuzz tests write thousands.
        std::filesystem::remove(SavesFolder() / name);
        std::ofstream out(SavesFolder() / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

} // namespace savedgame
