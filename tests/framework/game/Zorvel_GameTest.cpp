// The Game's frame driver and level switching on a real window (Xvfb), with
// a level factory of the test's own, the fed clock and fake input.
#include "Collision2D_CollisionEngine.h"
#include "Core_ObjectPtr.h"
#include "Core_ScriptHandle.h"
#include "Core_Startup.h"
#include "Engine_Node.h"
#include "Zorvel_Viewport.h"
#include "Physics2D_MassProperties.h"
#include "Physics2D_RigidBody.h"
#include "Internal_RenderQueue.h"
#include "Engine_ScreenObject.h"
#include "Engine_TransformationGroup.h"
#include "FakeInputDevices.h"
#include "GameTestSupport.h"
#include "Input_KeyNetworkEntry.h"
#include "Input_Keyboard.h"
#include "Network_Engine.h"
#include "Network_Zor_Address.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "Math_Matrix4x4.h"
#include "PAL_Paths.h"
#include "Physics2D_PhysicsEngine.h"
#include "Renderer_GLFunctions.h"
#include "Sound_Engine.h"
#include "WavFile.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Lua_ClassBinding.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_Level.h"
#include "Zorvel_Sound.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_ZorBroadcast.h"
#include "Zorvel_ZorNet.h"
#include "Zorvel_ZorPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> levelEvents;
using GameTest::fakeNow;
using GameTest::FakeClock;

// A level that writes its events into the log.
class LoggingLevel : public Zorvel::Level {
public:
    explicit LoggingLevel(uint32_t index) : index_(index) {}
    void OnStart() override { Log("OnStart"); Level::OnStart(); }
    void OnEnd() override { Log("OnEnd"); Level::OnEnd(); }
    void Update(float dt) override
    {
        Log("Update " + std::to_string(static_cast<int>(dt * 1000.0f + 0.5f)));
        Level::Update(dt);
    }
    uint32_t Index() const { return index_; }

private:
    void Log(const std::string& what) { levelEvents.push_back(what + " " + std::to_string(index_)); }
    uint32_t index_;
};

// Three levels by default; names "L0", "L1", ...
class TestFactory : public Zorvel::LevelFactory {
public:
    explicit TestFactory(uint32_t count) : count_(count) {}
    uint32_t GetLevelsCount() override { return count_; }
    Zorvel::Level* CreateLevel(uint32_t index) override
    {
        levelEvents.push_back("create " + std::to_string(index));
        LoggingLevel* level = CORE_NEW LoggingLevel(index);
        if (!scriptFile.empty()) {
            level->SetScriptFile(scriptFile.c_str());
            level->AttachScript();
        }
        return level;
    }
    void Reset() override { levelEvents.push_back("reset"); }
    bool GetLevelIndexFromName(const Core::String& name, uint32_t& index) override
    {
        for (uint32_t i = 0; i < count_; ++i)
            if (name == ("L" + std::to_string(i)).c_str()) {
                index = i;
                return true;
            }
        return false;
    }
    std::string scriptFile;

private:
    uint32_t count_;
};

class FramesGame : public Zorvel::Game {
public:
    FramesGame(TestFactory* factory, uint32_t start)
        : Zorvel::Game(factory, Engine::ApplicationSettings(160, 120), start)
    {
    }
    void OnGameStarted() override { levelEvents.push_back("OnGameStarted"); }
    void OnGameEnded() override { levelEvents.push_back("OnGameEnded"); }
    void OnPreUpdate(float) override { levelEvents.push_back("OnPreUpdate"); }
    void OnPostCollision(float) override { levelEvents.push_back("OnPostCollision"); }
};

class GameFrames : public GameTest::GameFixtureBase {
protected:
    void SetUp() override
    {
        levelEvents.clear();
        FeedClock();
        UseOwnRoot("zorvel_game_test");
        std::filesystem::create_directories(root_ / "Resources" / "Scripts");
        Script::InitEngine();
    }

    FramesGame& Start(uint32_t count, uint32_t start, const std::string& script = "")
    {
        factory_ = CORE_NEW TestFactory(count);
        factory_->scriptFile = script;
        game_ = CORE_NEW FramesGame(factory_, start);
        return *game_.GetAs<FramesGame>();
    }

    void WriteScript(const std::string& name, const std::string& text)
    {
        std::FILE* file = std::fopen((root_ / "Resources" / "Scripts" / name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // One frame that lasted ms milliseconds on the fed clock.
    void RunFrame(double ms)
    {
        FramesGame& game = *game_.GetAs<FramesGame>();
        game.Frame();
        fakeNow += ms;
    }

    TestFactory* factory_ = nullptr;
};

TEST_F(GameFrames, TheFirstFrameOnlyStartsTheLevelAndTheStepIsThePreviousFrame)
{
    FramesGame& game = Start(3, 1);
    EXPECT_EQ(game.CurrentLevel(), nullptr);
    EXPECT_EQ(Zorvel::Game::Instance(), &game);
    EXPECT_EQ(Zorvel::ObjectHost::Current(), &game);
    EXPECT_EQ(Zorvel::ObjectHost::Current()->GetCollisionEngine(), game.CollisionEngine());
    EXPECT_EQ(Zorvel::ObjectHost::Current()->GetPhysicsEngine(), game.PhysicsEngine());
    RunFrame(16);
    EXPECT_EQ(levelEvents, (std::vector<std::string>{"create 1", "OnGameStarted", "OnStart 1"}));
    levelEvents.clear();
    // The first frame's measurement ended right after it started the level.
    RunFrame(20);
    EXPECT_TRUE(levelEvents.empty()) << "a frame after one of 0 ms runs no update";
    RunFrame(16);
    EXPECT_EQ(levelEvents, (std::vector<std::string>{"OnPreUpdate", "Update 16 1", "OnPostCollision"}));
    EXPECT_EQ(game.CollisionEngine()->StepCount(), 1);
}

// ---- The whole order of one update ---------------------------------------------

// Input devices that log each poll of the mouse and the keyboard.
class PollLoggingInput : public FakeInputDevices {
public:
    void GetKeyboardState(unsigned char state[256]) override
    {
        levelEvents.push_back("keyboard poll");
        FakeInputDevices::GetKeyboardState(state);
    }
    void GetCursorPosition(int& x, int& y) override
    {
        levelEvents.push_back("mouse poll");
        FakeInputDevices::GetCursorPosition(x, y);
    }
};

Zorvel::Game* orderGame = nullptr;
// A remote player's network keyboard: the network update clears it.
Input::Keyboard* peerKeyboard = nullptr;

std::string SessionsAndSteps()
{
    const std::string peer = peerKeyboard->AnyKey() ? "peer key held" : "peer keys cleared";
    return " (" + peer + ", sessions " + std::to_string(orderGame->OnlineSessionsCount()) + ", collision steps " +
           std::to_string(orderGame->CollisionEngine()->StepCount()) + ")";
}

// A remote player in the hosted session whose keyboard holds one key, as a
// keyboard state received from its machine leaves it.
Core::ObjectPtr AddPeerHoldingAKey(Zorvel::ZorNet& network)
{
    Core::ObjectPtr peer(CORE_NEW Zorvel::ZorPlayer("peer", false, false, Network::Zor_Address("127.0.0.1", 9)));
    peer.GetAs<Zorvel::ZorPlayer>()->AssignNextId();
    if (!network.AddPlayer(peer.GetAs<Zorvel::ZorPlayer>()))
        return {};
    Input::KeyNetworkEntry key;
    key.virtualKey = 'A';
    key.state.pressed = true;
    unsigned char wire[Input::KeyNetworkEntry::Size] = {};
    key.Write(wire);
    peerKeyboard = peer.GetAs<Zorvel::ZorPlayer>()->Keyboard();
    peerKeyboard->SetNetworkState(wire, sizeof wire);
    return peer;
}

// An object whose hooks log. Pass 3 moves it and puts its scene node back
// where it was, so the node follows the move only when the frame rebuilds
// the transforms.
class OrderProbe : public Zorvel::GameObject {
public:
    void Tick(float dt) override
    {
        levelEvents.push_back("tick");
        GameObject::Tick(dt);
    }
    void UpdatePassTwo(float) override { levelEvents.push_back("pass 2"); }
    void UpdatePassThree(float) override
    {
        levelEvents.push_back("pass 3" + SessionsAndSteps());
        before = SceneNode()->GetLocalTransform();
        MoveToXY(Position().x + 10.0f, 0.0f);
        SceneNode()->SetLocalTransform(before);
    }
    /// The host's update tick sends each networked object's state.
    void NetworkSyncSend(Core::File* file) override
    {
        levelEvents.push_back("network update" + TransformRebuilt() + SessionsAndSteps());
        GameObject::NetworkSyncSend(file);
    }
    /// " (transform rebuilt)" once pass 4 has rebuilt the moved transform.
    std::string TransformRebuilt()
    {
        const Math::Matrix4x4& now = SceneNode()->GetLocalTransform();
        return std::memcmp(now.m, before.m, sizeof now.m) != 0 ? " (transform rebuilt)" : "";
    }
    Math::Matrix4x4 before;
};

// A scene node under the probe: the scene update reaches it.
class SceneUpdateProbe : public Engine::Node {
public:
    explicit SceneUpdateProbe(OrderProbe* owner) : owner_(owner) {}
    void Update(float dt) override
    {
        levelEvents.push_back("scene update" + owner_->TransformRebuilt() + SessionsAndSteps());
        Node::Update(dt);
    }

private:
    OrderProbe* owner_;
};

void (*realClear)(GLbitfield) = nullptr;
// Logs each clear with the size of the GL viewport it clears in.
void LoggingClear(GLbitfield mask)
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    levelEvents.push_back("clear " + std::to_string(viewport[2]) + "x" + std::to_string(viewport[3]));
    realClear(mask);
}

void LogContactListUpdate(Physics2D::PhysicsEngine*, void*)
{
    levelEvents.push_back("physics post-collision" + SessionsAndSteps());
}

void LogBodyMoved(Physics2D::RigidBody*, Zorvel::GameObject*)
{
    levelEvents.push_back("physics step" + SessionsAndSteps());
}

// A form whose per-frame call logs the HUD update.
class FrameLoggingForm : public GUI::Form {
public:
    void OnFrame(float dt) override
    {
        levelEvents.push_back("HUD update");
        Form::OnFrame(dt);
    }
};

// A screen object that draws nothing and logs the screen pass drawing it.
class ScreenPassProbe : public Engine::ScreenObject {
public:
    int32_t GetKind() const override { return 0; }
    Core::ObjectPtr GetEffect() const override { return {}; }
    Core::ObjectPtr GetTexture() const override { return {}; }
    const Math::Matrix4x4& GetWorldMatrix() const override { return identity_; }
    const Math::Matrix4x4& GetTextureMatrix() const override { return identity_; }
    const Math::Vector3* GetVertices() const override { return nullptr; }
    const float* GetTexCoords() const override { return nullptr; }
    Math::Color GetColor() const override { return Math::Color(1.0f, 1.0f, 1.0f, 1.0f); }
    const uint16_t* GetIndices() const override { return nullptr; }
    int32_t GetIndexCount() const override { return 0; }
    float GetDepth() const override { return 0.0f; }
    void Reset() override {}
    bool IsVisible() const override { return true; }
    bool IsValid() const override { return true; }
    void PrepareDraw() override { levelEvents.push_back("screen pass"); }
    int32_t GetPrimitiveType() const override { return 0; }

private:
    Math::Matrix4x4 identity_;
};

TEST_F(GameFrames, OneUpdateRunsEveryStepInItsPlace)
{
    PollLoggingInput input;
    FramesGame& game = Start(1, 0);
    orderGame = &game;
    RunFrame(16); // starts the level
    RunFrame(16); // a step of 0: no update
    auto* layer = CORE_NEW Zorvel::Layer(0.0f);
    game.CurrentLevel()->AddLayer(layer);
    game.CurrentLevel()->SetClearBackBuffer(true);
    auto* probe = CORE_NEW OrderProbe();
    probe->SceneNode()->AddChild(Core::ObjectPtr(CORE_NEW SceneUpdateProbe(probe)));
    layer->InsertGameObject(probe, false, nullptr);
    // A session hosted on loopback with one remote player, the probe as
    // one of its networked objects. 1000 updates per second make every
    // frame an update tick; pumping stops once the queue is empty (the
    // clock is fed: a pump waiting for time to pass would never end).
    GameTest::UseLoopbackNetwork();
    Zorvel::ZorNet& network = *game.NetworkEngine();
    ASSERT_TRUE(network.Start(true, &Zorvel::Game::OnNetworkEvent, "order", "", 0, 0, 1000,
                              Network::DiscoveryPort(), 0));
    ASSERT_TRUE(network.Host("host", 4, 1, 0.25f));
    const Core::ObjectPtr peer = AddPeerHoldingAKey(network);
    ASSERT_NE(peer.Get(), nullptr);
    ASSERT_TRUE(network.CreateNetObject(probe, 0, nullptr));
    network.SetNetworkId("order");
    Zorvel::ZorBroadcast session;
    session.networkId = "order";
    network.DiscoveredSessions().push_back(session);
    game.PhysicsEngine()->SetContactListUpdate(LogContactListUpdate);
    auto* body = new Physics2D::RigidBody(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()),
                                          Physics2D::EulerIntegrator, LogBodyMoved, nullptr, nullptr);
    ASSERT_NE(game.PhysicsEngine()->AddRigidBody(body), 0u);
    auto* camera = CORE_NEW Zorvel::Camera();
    const Core::ObjectPtr cameraRef(camera);
    auto* viewport = CORE_NEW Zorvel::Viewport(0, 0, 64, 64);
    viewport->SetCamera(camera);
    game.CurrentLevel()->AddViewport(viewport);
    const Core::ObjectPtr form(CORE_NEW FrameLoggingForm());
    game.HUD()->AddForm(form.GetAs<GUI::Form>());
    Engine::RenderQueue::GetInstance()->SubmitScreenObject(Core::ObjectPtr(CORE_NEW ScreenPassProbe()));
    Renderer::GLFunctions gl = Renderer::GetGLFunctions();
    realClear = gl.Clear;
    gl.Clear = LoggingClear;
    Renderer::InstallGLFunctions(gl);
    levelEvents.clear();
    RunFrame(16);
    Renderer::InstallGLFunctions(Renderer::GetDefaultGLFunctions());
    const std::vector<std::string> expected = {
        "mouse poll",
        "keyboard poll",
        "HUD update",
        "OnPreUpdate",
        "Update 16 0",
        "tick",
        "pass 2",
        "pass 3 (peer key held, sessions 0, collision steps 0)",
        "physics step (peer key held, sessions 0, collision steps 0)",
        "OnPostCollision",
        "physics post-collision (peer key held, sessions 0, collision steps 1)",
        "network update (peer keys cleared, sessions 0, collision steps 1)",
        "scene update (transform rebuilt) (peer keys cleared, sessions 1, collision steps 1)",
        "clear 160x120", // the whole window
        "clear 64x64", // the viewport, as the level renders it
        "screen pass",
    };
    EXPECT_EQ(levelEvents, expected);
    network.Shutdown();
    orderGame = nullptr;
    peerKeyboard = nullptr;
}

TEST_F(GameFrames, AStartingIndexBeyondTheLevelsStartsAtZero)
{
    FramesGame& game = Start(2, 2);
    EXPECT_EQ(game.StartingLevelIndex(), 0u);
    RunFrame(10);
    EXPECT_EQ(levelEvents.front(), "create 0");
}

TEST_F(GameFrames, RequestsSwitchAtTheNextUpdateAndOnlyTheLastCounts)
{
    FramesGame& game = Start(3, 0);
    RunFrame(10);
    RunFrame(10);
    EXPECT_EQ(game.RequestLevel(3), 3u) << "out of range: the count, nothing pending";
    EXPECT_FALSE(game.IsLevelSwitchPending());
    game.GoToPreviousLevel();
    EXPECT_FALSE(game.IsLevelSwitchPending()) << "no previous level of level 0";
    game.GoToLastLevel();
    game.RequestLevelByName("L1");
    game.RequestLevelByName("nowhere");
    EXPECT_TRUE(game.IsLevelSwitchPending());
    Core::ObjectPtr numbered = CORE_NEW Zorvel::GameObject();
    EXPECT_GT(Zorvel::GameObject::GetIdCounter(), 0u);
    TemporaryFolder sounds;
    ASSERT_TRUE(WriteBytes(sounds / "a.wav", MakeWav(WavLayout{}, Pcm16({1, 2, 3, 4}))));
    ASSERT_NE(game.SoundEngine()->LoadSound((sounds / "a.wav").c_str(), 0.0f), nullptr);
    levelEvents.clear();
    RunFrame(10);
    EXPECT_EQ(Zorvel::GameObject::GetIdCounter(), 0u) << "the new level numbers its objects from 0";
    EXPECT_EQ(levelEvents, (std::vector<std::string>{"OnEnd 0", "reset", "create 1", "OnStart 1", "OnPreUpdate",
                                                "Update 10 1", "OnPostCollision"}));
    EXPECT_EQ(game.CurrentLevelIndex(), 1u);
    EXPECT_FALSE(game.IsLevelSwitchPending());
    EXPECT_EQ(game.SoundEngine()->GetSound(0), nullptr) << "the switch reset the sound engine";
    // The switch restarted the frame measurement: the next frame has no step.
    levelEvents.clear();
    RunFrame(10);
    EXPECT_TRUE(levelEvents.empty());

    game.GoToLastLevel();
    RunFrame(10);
    game.GoToNextLevel();
    EXPECT_FALSE(game.IsLevelSwitchPending()) << "no level after the last";
    RunFrame(10); // after the switch: no step
    game.RestartLevel();
    levelEvents.clear();
    RunFrame(10);
    ASSERT_GE(levelEvents.size(), 4u);
    EXPECT_EQ(levelEvents[0], "OnEnd 2");
    EXPECT_EQ(levelEvents[2], "create 2");
    EXPECT_EQ(levelEvents[3], "OnStart 2");
}

// On a machine without a sound device the game starts, switches levels and
// shuts down silently, and says so on standard error once, however many
// games start. Run in a fresh process, where OpenAL finds no output driver;
// the exit code is the number of times the notice was written.
TEST_F(GameFrames, WithoutASoundDeviceTheGameRunsSilentAndSaysSoOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string log = (root_ / "stderr.txt").string();
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            if (std::freopen(log.c_str(), "w", stderr) == nullptr)
                std::_Exit(100);
            for (int run = 0; run < 2; ++run) {
                FramesGame& game = Start(2, 0);
                if (game.SoundEngine()->IsInitialized())
                    std::_Exit(101);
                RunFrame(10);
                game.RequestLevel(1);
                RunFrame(10);
                RunFrame(10);
                game.SetMasterGain(0.5f);
                if (game.CurrentLevelIndex() != 1u || game.MasterGain() != 1.0f)
                    std::_Exit(102);
                game.Shutdown();
                game_ = nullptr;
            }
            std::fflush(stderr);
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            int notices = 0;
            for (size_t at = text.find("no output device"); at != std::string::npos;
                 at = text.find("no output device", at + 1))
                ++notices;
            // The child skips TearDown: its own folder goes here.
            in.close();
            std::filesystem::remove_all(root_);
            std::_Exit(notices);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(GameFrames, ALevelSwitchLeavesNoControlOfTheOldLevelInTheHud)
{
    FramesGame& game = Start(2, 0);
    RunFrame(10);
    GUI::HUD* hud = game.HUD();
    auto* form = new GUI::Form();
    const Core::ObjectPtr watch(form);
    hud->AddForm(form);
    RunFrame(10);
    ASSERT_EQ(hud->GetActiveForm(), form);
    game.RequestLevelByName("L1");
    RunFrame(10);
    EXPECT_TRUE(hud->GetForms().empty());
    EXPECT_TRUE(hud->GetRegisteredControls().empty());
    EXPECT_EQ(hud->GetActiveForm(), nullptr);
    EXPECT_EQ(hud->GetSelectedControl(), nullptr);
    EXPECT_EQ(watch.Get()->GetReferenceCount(), 1) << "only this test still holds the old form";
    RunFrame(10);
}

TEST_F(GameFrames, ShutdownEndsTheLevelOnceAndDropsTheEngines)
{
    FramesGame& game = Start(1, 0);
    RunFrame(10);
    levelEvents.clear();
    game.Shutdown();
    EXPECT_EQ(levelEvents, (std::vector<std::string>{"OnEnd 0", "OnGameEnded"}));
    EXPECT_EQ(game.CurrentLevel(), nullptr);
    EXPECT_EQ(game.CollisionEngine(), nullptr);
    EXPECT_EQ(GUI::HUD::Instance(), nullptr);
    EXPECT_EQ(Zorvel::ObjectHost::Current()->GetPhysicsEngine(), nullptr);
    game_ = nullptr;
    EXPECT_EQ(Zorvel::Game::Instance(), nullptr);
    EXPECT_EQ(Zorvel::ObjectHost::Current(), nullptr);
}

TEST_F(GameFrames, WaitingScriptsResumeOncePerFrameWithTheFrameStep)
{
    WriteScript("Waiter.lua", "stage = 0\n"
                              "function OnStart() stage = 1; Script.WaitFrame(1); end\n"
                              "Script.WaitFrame(1)\n"
                              "stage = 2\n"
                              "Script.WaitSeconds(0.05)\n"
                              "stage = 3\n");
    FramesGame& game = Start(1, 0, "Waiter.lua");
    RunFrame(10);
    LuaScript* script = game.CurrentLevel()->GetScript();
    ASSERT_NE(script, nullptr);
    auto stage = [&] {
        lua_State* thread = script->GetThread();
        lua_getglobal(thread, "stage");
        const int value = static_cast<int>(lua_tointeger(thread, -1));
        lua_pop(thread, 1);
        return value;
    };
    EXPECT_EQ(stage(), 0) << "waiting after its first run";
    RunFrame(20); // no update: the previous frame lasted 0 ms
    EXPECT_EQ(stage(), 0);
    RunFrame(20); // dt 20 ms: one frame waited
    EXPECT_EQ(stage(), 2);
    RunFrame(20); // 20 ms of 50
    EXPECT_EQ(stage(), 2);
    RunFrame(20); // 40 ms
    EXPECT_EQ(stage(), 2);
    RunFrame(20); // 60 ms
    EXPECT_EQ(stage(), 3);
}

} // namespace

namespace {

// The level's update puts the sound listener at the listening camera, and
// stops following it once the camera is released.
TEST_F(GameFrames, LevelUpdatePlacesTheSoundListenerAtTheListeningCamera)
{
    FramesGame& game = Start(1, 0);
    ::SoundEngine* sound = game.SoundEngine();
    ASSERT_NE(sound, nullptr);
    if (Zorvel::Camera* old = Zorvel::Camera::ActiveListener())
        old->Release();
    Core::ObjectPtr level(CORE_NEW Zorvel::Level());
    auto* camera = CORE_NEW Zorvel::Camera();
    Core::ObjectPtr holdCamera(camera);
    ASSERT_TRUE(camera->IsActiveListener());
    camera->MoveToXY(5.0f, -7.0f);

    level.GetAs<Zorvel::Level>()->UpdateLayers(0.016f);
    EXPECT_EQ(sound->GetListenerPosition().x, 5.0f);
    EXPECT_EQ(sound->GetListenerPosition().y, -7.0f);
    EXPECT_EQ(sound->GetListenerPosition().z, 0.0f);

    camera->Release();
    camera->MoveToXY(9.0f, 9.0f);
    level.GetAs<Zorvel::Level>()->UpdateLayers(0.016f);
    EXPECT_EQ(Zorvel::Camera::ActiveListener(), nullptr);
    EXPECT_EQ(sound->GetListenerPosition().x, 5.0f);
}

} // namespace

namespace {

// A level script builds a JukeBox of two tracks; the running game's frames
// play the first, cross-fade into the second, and a level switch stops the
// music without leaving the JukeBox anything freed to touch.
TEST_F(GameFrames, ALevelScriptsJukeBoxPlaysItsTracksAndALevelSwitchStopsIt)
{
    const std::filesystem::path music = root_ / "Resources" / "Music";
    std::filesystem::create_directories(music);
    // Ten seconds each, so that a slow machine's frames stay within a track.
    for (const char* name : {"one.wav", "two.wav"})
        ASSERT_TRUE(WriteBytes((music / name).string(), MakeWav(WavLayout(), Pcm16(Tone(441000, 1, 220.0, 44100, 0.3)))));
    Script::ClassBinding<Zorvel::Level>::Register(Script::MainState());
    Script::ClassBinding<Zorvel::JukeBox>::Register(Script::MainState());
    WriteScript("Music.lua", "function Constructor()\n"
                             "  local box = JukeBox:new('" + (music / "one.wav").string() + "', '" +
                                 (music / "two.wav").string() + "')\n"
                             "  self:CreateJukeBox(box)\n"
                             "  box:SetFadeTime(0.5)\n"
                             "  box:PlayMusic()\n"
                             "end\n");
    FramesGame& game = Start(2, 0, "Music.lua");
    RunFrame(100);
    Core::ObjectPtr hold(game.CurrentLevel()->GetJukeBox());
    auto* box = hold.GetAs<Zorvel::JukeBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCurrentTrack(), 0);
    EXPECT_TRUE(box->IsOn());
    // 9.5 s of frames reach the cross-fade into the second track.
    for (int i = 0; i < 96; ++i)
        RunFrame(100);
    EXPECT_EQ(box->GetCurrentTrack(), 1);
    EXPECT_GT(box->GetVolume(), 0.0f);

    game.RequestLevel(1);
    RunFrame(100);
    RunFrame(100);
    EXPECT_FALSE(box->IsOn());
    EXPECT_EQ(box->GetCurrentTrack(), -1);
    EXPECT_FALSE(box->IsPlaying());
    EXPECT_EQ(box->FadingSource(), nullptr);
    box->Update(0.1f);
}

} // namespace

namespace {

// The script class "Sound" in a running game: defaults of the constructor,
// argument errors, playing and the clone.
TEST_F(GameFrames, ScriptsMakeAndPlaySoundsWithTheConstructorsDefaults)
{
    const std::string file = (root_ / "beep.wav").string();
    ASSERT_TRUE(WriteBytes(file, MakeWav(WavLayout(), Pcm16(Tone(88200, 1, 220.0, 44100, 0.3)))));
    Start(1, 0);
    RunFrame(10);
    lua_State* L = Script::MainState();
    Script::ClassBinding<Zorvel::Sound>::Register(L);
    const std::string code =
        "local s = Sound:new('" + file + "')\n"
        "plain = {s:GetIntensity(), s:GetLooping(), s:GetVolume(), s:GetPitch(), s:GetFileName()}\n"
        "local l = Sound:new('" + file + "', 1, 4, true)\n"
        "l:Play() playing = l:IsPlaying() l:SetVolume(0.5)\n"
        "local c = l:Clone()\n"
        "clone = {c:GetIntensity(), c:GetLooping(), c:GetVolume(), c:IsPlaying()}\n"
        "badMode = pcall(Sound.new, Sound, '" + file + "', 'x')\n"
        "badLoop = pcall(Sound.new, Sound, '" + file + "', 0, 10, 1)\n"
        "empty = Sound:new():GetFileName()\n";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    const std::string check =
        "return plain[1] == 10 and plain[2] == false and plain[3] == 1 and plain[4] == 1 and plain[5] == '" + file +
        "' and playing == true and clone[1] == 4 and clone[2] == true and clone[3] == 0.5 and clone[4] == false"
        " and badMode == false and badLoop == false and empty == ''";
    ASSERT_EQ(luaL_dostring(L, check.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
}

} // namespace

namespace {

// A level script's Sound in no layer: once its sound has ended and the
// frames have released its source, the script plays it again through the
// same handle.
TEST_F(GameFrames, AScriptsSoundInNoLayerPlaysAgainAfterItsSoundEnded)
{
    const std::string file = (root_ / "blip.wav").string();
    ASSERT_TRUE(WriteBytes(file, MakeWav(WavLayout(), Pcm16(Tone(4410, 1, 441.0, 44100, 0.3)))));
    Script::ClassBinding<Zorvel::Sound>::Register(Script::MainState());
    WriteScript("Blip.lua", "function OnStart()\n"
                            "  blip = Sound:new('" + file + "')\n"
                            "  blip:Play()\n"
                            "end\n");
    FramesGame& game = Start(1, 0, "Blip.lua");
    RunFrame(10);
    LuaScript* script = game.CurrentLevel()->GetScript();
    ASSERT_NE(script, nullptr);
    lua_State* thread = script->GetThread();
    // Runs code in the level script's globals: "true", "false" or the error.
    auto run = [&](const std::string& code) {
        const std::string wrapped = "local ok, v = pcall(function() " + code + " end)\n"
                                    "return ok and tostring(v) or ('error: ' .. tostring(v))";
        std::string result = luaL_dostring(thread, wrapped.c_str()) == 0 ? lua_tostring(thread, -1) : "no run";
        lua_settop(thread, 0);
        return result;
    };
    ASSERT_NE(run("return blip:IsPlaying()").rfind("error", 0), 0u);
    // The Sound behind the script's handle; null once it has been deleted.
    auto sound = [&]() -> Zorvel::Sound* {
        lua_getglobal(thread, "blip");
        const auto* handle = static_cast<const Core::ScriptHandle*>(lua_touserdata(thread, -1));
        lua_pop(thread, 1);
        if (handle == nullptr || !Core::IsHandleLive(*handle))
            return nullptr;
        return dynamic_cast<Zorvel::Sound*>(static_cast<Core::Object*>(Core::HandleObject(*handle)));
    };
    // The sound thread ends the 0.1 s sound in real time; the frames go on
    // until one has released its source.
    for (int i = 0; i < 1000 && sound() != nullptr && sound()->GetSource() != nullptr; ++i) {
        usleep(10000);
        RunFrame(10);
    }
    ASSERT_NE(sound(), nullptr) << "the Sound a script holds outlives its sound";
    EXPECT_EQ(sound()->GetSource(), nullptr);
    for (int i = 0; i < 4; ++i)
        RunFrame(10);
    EXPECT_EQ(run("return blip:IsPlaying()"), "false");
    EXPECT_EQ(run("blip:Play(true) return blip:IsPlaying()"), "true");
    RunFrame(10);
    EXPECT_EQ(run("return blip:GetFileName() == '" + file + "'"), "true");
}

} // namespace
