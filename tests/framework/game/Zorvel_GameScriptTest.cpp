// The Game's script methods called from Lua: the test's Lua fixture drives
// the running game through its script class and records what it saw.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Core_MemoryFile.h"
#include "GameTestSupport.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Lua_ScriptHandles.h"
#include "Physics2D_JointNail.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_ZorNet.h"

#include <cstring>
#include <fstream>

namespace {

using GameTest::ScriptedGame;

// Fixture for driving the running game from Lua: it registers class bindings in the main state,
// starts the game and publishes it as the global "game". Each helper below runs a chunk and clears
// the stack whether or not the chunk fails.
class GameScript : public GameTest::GameFixture {
protected:
    // Bindings are registered before the game is pushed; a test that needs further classes in Lua
    // registers them itself.
    void SetUp() override
    {
        // The base setup runs first so that the main state and the game exist before anything here
        // uses them.
        GameFixture::SetUp();
        L_ = Script::MainState();
        Script::ClassBinding<ScriptedGame>::Register(L_);
        Script::ClassBinding<Zorvel::Level>::Register(L_);
        Script::ClassBinding<Zorvel::ZorBroadcast>::Register(L_);
        Script::ClassBinding<Collision2D::CollisionActor>::Register(L_);
        Script::ClassBinding<Zorvel::GameObject>::Register(L_);
        Script::ClassBinding<Input::KeyboardImp>::Register(L_);
        Script::ClassBinding<Input::MouseImp>::Register(L_);
        // The tests below expect three levels and level index 0 right after this start, and no
        // current level until the first frame.
        Start(3, 0);
        // PushToScript leaves the game on the stack and lua_setglobal pops it into "game", which
        // every Lua snippet in these tests calls.
        Game().PushToScript(L_);
        lua_setglobal(L_, "game");
    }

    /// Runs Lua in the main state; fails the test on an error.
    void Lua(const std::string& code)
    {
        // luaL_dostring returns nonzero on a load or run error and leaves the message on top of
        // the stack. Setting the top to 0 empties the stack so that the next chunk starts clean.
        if (luaL_dostring(L_, code.c_str()) != 0) {
            ADD_FAILURE() << code << ": " << lua_tostring(L_, -1);
            lua_settop(L_, 0);
        }
    }

    /// The value of a Lua expression as a boolean.
    bool Holds(const std::string& expression)
    {
        // Prefixing "return" turns the expression into a chunk whose first result lands on top of
        // the stack.
        const std::string code = "return " + expression;
        if (luaL_dostring(L_, code.c_str()) != 0) {
            ADD_FAILURE() << expression << ": " << lua_tostring(L_, -1);
            lua_settop(L_, 0);
            return false;
        }
        // Lua truthiness applies: only nil and false read as false. A missing result also reads as
        // false, because it is nil.
        const bool value = lua_toboolean(L_, -1) != 0;
        lua_settop(L_, 0);
        return value;
    }

    // The result must be a string or a number, which lua_isstring also accepts. On failure this
    // returns an empty string, which the callers' expected values never equal.
    std::string LuaString(const std::string& expression)
    {
        const std::string code = "return " + expression;
        if (luaL_dostring(L_, code.c_str()) != 0 || !lua_isstring(L_, -1)) {
            ADD_FAILURE() << expression;
            lua_settop(L_, 0);
            return "";
        }
        std::string value = lua_tostring(L_, -1);
        lua_settop(L_, 0);
        return value;
    }

    /// The engine object a Lua expression gives.
    void* LuaObject(const std::string& expression)
    {
        // Script::ToObject reads the engine object from the returned value. The pointer is taken
        // before the stack is cleared.
        const std::string code = "return " + expression;
        if (luaL_dostring(L_, code.c_str()) != 0) {
            ADD_FAILURE() << expression << ": " << lua_tostring(L_, -1);
            lua_settop(L_, 0);
            return nullptr;
        }
        void* object = Script::ToObject(L_, -1);
        lua_settop(L_, 0);
        return object;
    }

    /// The handle's object of a Lua expression, whether or not its class is
    /// registered.
    void* LuaHandle(const std::string& expression)
    {
        // Any full userdata is read as a Core::ScriptHandle and resolved with Core::HandleObject.
        // This lets the engine getters be checked without registering their classes.
        const std::string code = "return " + expression;
        if (luaL_dostring(L_, code.c_str()) != 0 || lua_type(L_, -1) != LUA_TUSERDATA) {
            ADD_FAILURE() << expression;
            lua_settop(L_, 0);
            return nullptr;
        }
        void* object = Core::HandleObject(*static_cast<Core::ScriptHandle*>(lua_touserdata(L_, -1)));
        lua_settop(L_, 0);
        return object;
    }

    /// Frames until an update has run: a frame after the level's creation
    /// or a switch has no time step.
    void Settle()
    {
        // The first frame after a level's creation or a switch only measures time. The second runs
        // the update that the tests then check.
        RunFrame(10);
        RunFrame(10);
    }

    // This builds the paths under root_/Saves that the game's save, load and replay paths are
    // compared against.
    std::string SavesPath(const std::string& name) const { return (root_ / "Saves" / name).string(); }

    lua_State* L_ = nullptr;
};

TEST_F(GameScript, WindowPathsAndResolution)
{
    // The C++ literal "\\\\" becomes "\\" in the Lua source and one backslash in the Lua string,
    // so the icon path holds single backslashes.
    Lua("game:SetTitle('Nocterra test') game:SetIcon('Resources\\\\GameIcon\\\\none.ico')");
    EXPECT_TRUE(Holds("game:GetTitle() == 'Nocterra test'"));
    EXPECT_TRUE(Holds("game:GetIcon() == 'Resources\\\\GameIcon\\\\none.ico'")) << "the path is kept unchanged";
    EXPECT_EQ(LuaString("game:GetDirectory()"), root_.string());
    EXPECT_EQ(LuaString("game:GetExecutableName()"), "framework_game_tests");
    EXPECT_EQ(LuaString("game:GetExecutableNameNoExtension()"), "framework_game_tests");
    EXPECT_TRUE(Holds("game:GetResolutionWidth() == 160 and game:GetResolutionHeight() == 120"));
    // pcall returns false when SetTitle raises an error for a table argument.
    EXPECT_TRUE(Holds("not pcall(game.SetTitle, game, {})")) << "a table is not a string";
    // select('#', ...) counts the values returned. Zero means the call returned nothing, not even
    // nil.
    EXPECT_TRUE(Holds("select('#', game:SetTitle()) == 0"));
    EXPECT_TRUE(Holds("select('#', game:ObjectFunction('Anything', 1)) == 0")) << "the Game has no own script";
}

TEST_F(GameScript, LevelsAreRequestedByIndexNumericStringOrName)
{
    EXPECT_TRUE(Holds("select('#', game:GetCurrentLevel()) == 0")) << "no level before the first frame";
    Settle();
    EXPECT_TRUE(Holds("tostring(game:GetCurrentLevel()) == 'Level'"));
    EXPECT_TRUE(Holds("game:GetLevelsCount() == 3 and game:GetCurrentLevelIndex() == 0"));
    // The numeric string '2' selects index 2 rather than a level named "2".
    Lua("game:GoToLevel('2')");
    Settle();
    EXPECT_EQ(Game().CurrentLevelIndex(), 2u) << "a numeric string is an index";
    Lua("game:GoToLevel('L1')");
    Settle();
    EXPECT_EQ(Game().CurrentLevelIndex(), 1u);
    // A fractional index is truncated toward zero: 2.9 goes to level 2.
    Lua("game:GoToLevel(2.9)");
    Settle();
    EXPECT_EQ(Game().CurrentLevelIndex(), 2u) << "truncated toward zero";
    // Index -1 and an unknown name are both ignored, so no switch is left pending.
    Lua("game:GoToLevel(-1) game:GoToLevel('nowhere')");
    EXPECT_FALSE(Game().IsLevelSwitchPending());
    struct Case {
        const char* call;
        uint32_t index;
    };
    // The cases run in order from level 2, and each expected index depends on the one before it:
    // first is 0, next is 1, last is 2, previous is 1, then starting and restart both give 0.
    for (const Case& c : {Case{"GoToFirstLevel", 0}, Case{"GoToNextLevel", 1}, Case{"GoToLastLevel", 2},
                          Case{"GoToPreviousLevel", 1}, Case{"GoToStartingLevel", 0}, Case{"RestartLevel", 0}}) {
        Lua(std::string("game:") + c.call + "()");
        Settle();
        EXPECT_EQ(Game().CurrentLevelIndex(), c.index) << c.call;
    }
}

TEST_F(GameScript, SavesLoadsAndReplayStepsOnlyRecordRequests)
{
    // The game holds a single pending operation, so the later Load replaces the Save's. Both paths
    // are still kept.
    Lua("game:Save('slot') game:Load('other')");
    EXPECT_EQ(Game().PendingFileOperation(), 2u) << "one operation pending: the later one";
    EXPECT_EQ(Game().SavePath().c_str(), SavesPath("slot"));
    EXPECT_EQ(Game().LoadPath().c_str(), SavesPath("other"));
    RunFrame(10);
    Settle();
    EXPECT_EQ(Game().PendingFileOperation(), 0u) << "dropped by the next update";

    // Starting a recording sets the save path for the recording's starting state, named with the
    // suffix _gameSaved.
    Lua("game:ReplayRecordingStart('run')");
    EXPECT_TRUE(Game().IsRecording());
    EXPECT_EQ(Game().PendingFileOperation(), 1u);
    EXPECT_EQ(Game().SavePath().c_str(), SavesPath("run_gameSaved"));
    // Stopping sets the replay data path, named with the suffix _replayData.
    Lua("game:ReplayRecordingStop()");
    EXPECT_FALSE(Game().IsRecording());
    EXPECT_EQ(Game().PendingFileOperation(), 3u);
    EXPECT_EQ(Game().ReplayName().c_str(), SavesPath("run_replayData"));

    // ReplayStart during a recording ends it unsaved. It then sets three paths: the current state
    // saved as gameSaved_OnReplayStart, the replay's start loaded from old_gameSaved, and its
    // frames read from old_replayData.
    Lua("game:ReplayRecordingStart('run') game:ReplayStart('old')");
    EXPECT_FALSE(Game().IsRecording()) << "the recording is stopped unsaved";
    EXPECT_TRUE(Game().IsReplaying());
    EXPECT_EQ(Game().PendingFileOperation(), 4u);
    EXPECT_EQ(Game().SavePath().c_str(), SavesPath("gameSaved_OnReplayStart"));
    EXPECT_EQ(Game().LoadPath().c_str(), SavesPath("old_gameSaved"));
    EXPECT_EQ(Game().ReplayName().c_str(), SavesPath("old_replayData"));
    Lua("game:ReplayRecordingStart('ignored')");
    EXPECT_FALSE(Game().IsRecording()) << "no recording while replaying";
    // Stopping the replay points the load back at gameSaved_OnReplayStart, so the state from
    // before the replay is what gets loaded.
    Lua("game:ReplayStop()");
    EXPECT_FALSE(Game().IsReplaying());
    EXPECT_EQ(Game().PendingFileOperation(), 2u);
    EXPECT_EQ(Game().LoadPath().c_str(), SavesPath("gameSaved_OnReplayStart"));
}

TEST_F(GameScript, SaveFolderListingsReturnNothingWhenEmpty)
{
    // With no Saves folder, both listings return no value at all rather than an empty table.
    EXPECT_TRUE(Holds("select('#', game:GetSavedGames()) == 0 and select('#', game:GetReplayFiles()) == 0"))
        << "missing folder";
    std::filesystem::create_directories(root_ / "Saves" / "folder");
    EXPECT_TRUE(Holds("select('#', game:GetSavedGames()) == 0")) << "sub-folders are not saved games";
    // The saved-game listing leaves out names ending in _gameSaved or _replayData. The replay
    // listing keeps only the _replayData names, with the suffix removed and matched regardless of
    // case: "Loud_REPLAYDATA" becomes "Loud". The file "run_gameSaved" shows in neither list.
    for (const char* name : {"first", "first_gameSaved", "run_replayData", "run_gameSaved", "Loud_REPLAYDATA",
                             "second"})
        std::ofstream(root_ / "Saves" / name) << "x";
    Lua("saved = game:GetSavedGames() replays = game:GetReplayFiles()");
    EXPECT_TRUE(Holds("#saved == 2 and saved[1] == 'first' and saved[2] == 'second'"));
    EXPECT_TRUE(Holds("#replays == 2 and replays[1] == 'Loud' and replays[2] == 'run'"));
}

TEST_F(GameScript, EnginesDevicesAndVolume)
{
    // The engine getters return handles whose objects are the game's own engines.
    EXPECT_EQ(LuaHandle("game:GetCollisionEngine()"), Game().CollisionEngine());
    EXPECT_EQ(LuaHandle("game:GetPhysicsEngine()"), Game().PhysicsEngine());
    EXPECT_EQ(LuaHandle("game:GetNetworkEngine()"), Game().NetworkEngine());
    // Without a sound engine or a scene graph, the getters return nothing.
    EXPECT_TRUE(Holds("select('#', game:GetSoundEngine()) == 0 and select('#', game:GetSceneGraph()) == 0"));
    EXPECT_EQ(LuaObject("game:GetKeyboard()"), static_cast<Core::Object*>(Game().GetKeyboard()));
    EXPECT_EQ(LuaObject("game:GetMouse()"), static_cast<Core::Object*>(Game().GetMouse()));
    struct Case {
        const char* volume;
        float expected;
    };
    // The volume is clamped to the range 0 to 10: 12 becomes 10, -1 becomes 0, and 0.5 is kept.
    // std::to_string gives "10.000000", which Lua reads as a number.
    for (const Case& c : {Case{"12", 10.0f}, Case{"-1", 0.0f}, Case{"0.5", 0.5f}}) {
        Lua(std::string("game:SetMasterVolume(") + c.volume + ")");
        EXPECT_EQ(Game().MasterGain(), c.expected) << c.volume;
        EXPECT_TRUE(Holds("game:GetMasterVolume() == " + std::to_string(c.expected)));
    }
    Lua("game:SetDesiredFrameRate(30) game:LockFrameRate(false)");
    EXPECT_TRUE(Holds("game:GetDesiredFrameRate() == 30 and game:IsFrameRateLocked() == false"));
    // The number 0 is true in Lua, so it locks the frame rate.
    Lua("game:LockFrameRate(0)");
    EXPECT_TRUE(Holds("game:IsFrameRateLocked() == true")) << "any value but nil and false is true";
    EXPECT_TRUE(Holds("type(game:GetCurrentFrameRate()) == 'number' and type(game:IsVSync()) == 'boolean'"));
    Lua("game:ToggleFullScreen(false)");
    EXPECT_TRUE(Holds("game:IsFullScreen() == false"));
    // Any true value sets the one-way contact flag to 1, and nil clears it to 0.
    Lua("game:SetOneWayCollision(true)");
    EXPECT_EQ(Zorvel::Game::OneWayContact(), 1);
    Lua("game:SetOneWayCollision(nil)");
    EXPECT_EQ(Zorvel::Game::OneWayContact(), 0);
}

// In a running level a script keeps a body's handle and the handle AddJoint
// gave it, over frames, and hands them back: the body to AddRigidBody, the
// joint to RemoveJoint.
TEST_F(GameScript, KeptPhysicsHandlesPassBackToTheGamesEngine)
{
    // These bindings let Lua call the physics engine's methods and construct a JointNail.
    Script::ClassBinding<Physics2D::PhysicsEngine>::Register(L_);
    Script::ClassBinding<Physics2D::JointNail>::Register(L_);
    Settle();
    Physics2D::PhysicsEngine* physics = Game().PhysicsEngine();
    ASSERT_NE(physics, nullptr);
    // The test holds the body through a Core::ObjectPtr, so it still has the body after the engine
    // removes it.
    const Core::ObjectPtr body(new Physics2D::RigidBody(Physics2D::MassProperties(2.0f, 1.0f, Math::Vector2D()), 0,
                                                        nullptr, nullptr, nullptr));
    const uint32_t id = physics->AddRigidBody(body.GetAs<Physics2D::RigidBody>());
    ASSERT_NE(id, 0u);
    const std::string idText = std::to_string(id);

    // The script keeps both the body's handle and the joint handle that AddJoint returns in
    // globals. A Settle runs between keeping and using them.
    Lua("physics = game:GetPhysicsEngine()\n"
        "kept = physics:GetRigidBody(" + idText + ")\n"
        "joint = physics:AddJoint(" + idText + ", 0, JointNail({X = 0, Y = 0}, 0.2))");
    ASSERT_EQ(physics->GetJoints().size(), 1u);
    Settle();
    Lua("physics:RemoveJoint(joint)");
    EXPECT_TRUE(physics->GetJoints().empty()) << "the handle AddJoint gave removes the joint";

    // Removing the body frees its id. Adding the kept handle back brings the same body back under
    // that id.
    Lua("physics:RemoveRigidBody(" + idText + ")");
    ASSERT_EQ(physics->GetRigidBody(id), nullptr);
    Settle();
    Lua("physics:AddRigidBody(kept)");
    EXPECT_EQ(physics->GetRigidBody(id), body.Get()) << "the kept body is back under its freed id";
    Settle();
    // This drops the globals that hold the handles.
    Lua("physics = nil; kept = nil; joint = nil");
}

// A collision asset and a managed object handed to the Game from Lua belong
// to it: each is taken once, and the Game deletes them.
TEST_F(GameScript, CollisionAssetsAndManagedObjectsAreTakenOnce)
{
    // GetCollisionAssets returns a table, empty at first, unlike the listings that return nothing.
    EXPECT_TRUE(Holds("type(game:GetCollisionAssets()) == 'table' and #game:GetCollisionAssets() == 0"));
    // Only the first call stores anything: the second add of the same asset, the game itself and a
    // number are all ignored.
    Lua("asset = CollisionActor.new() game:AddCollisionAssets(asset) game:AddCollisionAssets(asset) "
        "game:AddCollisionAssets(game) game:AddCollisionAssets(5)");
    EXPECT_TRUE(Holds("#game:GetCollisionAssets() == 1 and tostring(game:GetCollisionAssets()[1]) == 'CollisionActor'"));
    std::vector<Collision2D::CollisionActor*> assets;
    Game().CopyCollisionAssets(assets);
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(LuaObject("asset"), static_cast<Core::Object*>(assets[0]));

    // The name from the first add is kept. Adding again under another name, adding without a name,
    // or passing a string as the object all leave the count at one.
    Lua("kept = GameObject.new() game:AddManagedObject(kept, 'kept') game:AddManagedObject(kept, 'again') "
        "game:AddManagedObject(kept) game:AddManagedObject('kept', 'name')");
    ASSERT_EQ(Game().ManagedObjectCount(), 1u);
    EXPECT_EQ(Game().ManagedObjectName(0), "kept");
    // Shutdown empties both the managed objects and the collision assets.
    Game().Shutdown();
    EXPECT_EQ(Game().ManagedObjectCount(), 0u);
    assets.clear();
    Game().CopyCollisionAssets(assets);
    EXPECT_TRUE(assets.empty());
    EXPECT_TRUE(Holds("not pcall(kept.GetID, kept)")) << "a handle of a deleted object raises an error";
}

// An asset that a counted holder deletes while the Game keeps it (a script
// gave it to an object's managed objects too) leaves its place empty: the
// other assets keep the places sprites know them by, in the list, in what
// scripts get and in a saved game, and freeing the assets passes it over.
TEST_F(GameScript, AnAssetItsHolderDeletedLeavesItsPlaceEmpty)
{
    Script::ClassBinding<Collision2D::CollisionAnimation>::Register(L_);
    Lua("first = CollisionActor.new() second = CollisionActor.new() "
        "game:AddCollisionAssets(first) game:AddCollisionAssets(second)");
    // The ObjectPtr takes a counted reference and Reset drops it, which deletes the first asset
    // while the game still lists it.
    Core::ObjectPtr holder(static_cast<Core::Object*>(LuaObject("first")));
    holder.Reset();
    // The gone asset leaves a nil at place 1, and the second asset stays at place 2.
    EXPECT_TRUE(Holds("game:GetCollisionAssets()[1] == nil and tostring(game:GetCollisionAssets()[2]) == 'CollisionActor'"));
    std::vector<Collision2D::CollisionActor*> assets;
    Game().CopyCollisionAssets(assets);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0], nullptr);
    EXPECT_EQ(static_cast<Core::Object*>(assets[1]), LuaObject("second"));
    Lua("second:AddCollisionAnimation(CollisionAnimation.new())");
    Core::MemoryFile saved;
    Game().Save(&saved);
    // The saved data is expected to begin with four int32 values: the asset count, then the first
    // asset's animation count, then the second's. memcpy reads them without relying on the
    // buffer's alignment.
    int32_t counts[4] = {};
    std::memcpy(counts, saved.GetData(), sizeof(counts));
    EXPECT_EQ(counts[0], 2) << "two assets";
    EXPECT_EQ(counts[1], 0) << "the gone one as an empty actor";
    EXPECT_EQ(counts[2], 1) << "the other with its animation";
    // Freeing the assets passes over the empty place. The second asset's handle then raises an
    // error.
    Game().FreeCollisionAssets();
    EXPECT_TRUE(Holds("#game:GetCollisionAssets() == 0 and not pcall(second.AddCollisionAnimation, second)"));
}

TEST_F(GameScript, NetworkMethods)
{
    GameTest::UseLoopbackNetwork();
    Lua("started = game:NetworkStart('nocterra')");
    EXPECT_TRUE(Holds("started == true")) << "the start reports its result";
    // Without a network id the call returns nothing and does not start again.
    EXPECT_TRUE(Holds("select('#', game:NetworkStart()) == 0")) << "without a network id nothing happens";
    EXPECT_TRUE(Holds("game:IsNetworkGame() == false and game:IsServer() == false")) << "listening only";
    // The first shutdown ends the listening network, so the second finds nothing to end.
    EXPECT_TRUE(Holds("game:NetworkShutdown() == true and game:NetworkShutdown() == false"));
    // With the player count missing, HostNetworkGame returns nothing.
    EXPECT_TRUE(Holds("select('#', game:HostNetworkGame('s', 'p', '')) == 0"));
    EXPECT_TRUE(Holds("game:HostNetworkGame('s', 'p', '', 4) == false")) << "hosting needs a started network";

    Zorvel::ZorNet& network = *Game().NetworkEngine();
    network.SetNetworkId("nocterra");
    // Discovered positions 0, 1 and 2 get maxPlayers equal to their position. Only positions 0 and
    // 2 carry our id.
    for (const char* id : {"nocterra", "other", "nocterra"}) {
        Zorvel::ZorBroadcast session;
        session.networkId = id;
        session.sessionName = id;
        session.maxPlayers = static_cast<uint32_t>(network.DiscoveredSessions().size());
        network.DiscoveredSessions().push_back(session);
    }
    // The list of our sessions is rebuilt by a frame, so it stays empty until RunFrame.
    EXPECT_TRUE(Holds("game:GetOnlineSessionsCount() == 0")) << "rebuilt by the frame";
    RunFrame(10);
    Settle();
    EXPECT_TRUE(Holds("game:GetOnlineSessionsCount() == 2"));
    // Index 1.7 is truncated to 1, the second of our sessions, which is discovered position 2 with
    // maxPlayers 2.
    auto* second = static_cast<Zorvel::ZorBroadcast*>(LuaObject("game:GetOnlineSession(1.7)"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->maxPlayers, 2u) << "the third discovered session is the second of ours";
    // Index 2 is past our two sessions and -1 is negative, so both return nothing.
    EXPECT_TRUE(Holds("select('#', game:GetOnlineSession(2)) == 0 and select('#', game:GetOnlineSession(-1)) == 0"));
    EXPECT_TRUE(Holds("tostring(game:GetOnlineSession(0)) == 'ZorBroadcast'"));
    // With valid arguments the join answers false rather than returning nothing.
    EXPECT_TRUE(Holds("game:JoinNetworkGame('me', game:GetOnlineSession(0), '') == false"));
    // The game is not a ZorBroadcast, so the call returns nothing. Leaving out the password
    // argument on the next line does the same.
    EXPECT_TRUE(Holds("select('#', game:JoinNetworkGame('me', game, '')) == 0")) << "not a session";
    EXPECT_TRUE(Holds("select('#', game:JoinNetworkGame('me', game:GetOnlineSession(0))) == 0"));
}

} // namespace
