// Saved games: the one pending file operation, the "Saves" folder and its
// listings, and a save -> load -> save round trip through a restarted script
// engine.
#include "SavedGameTestSupport.h"

#include "Collision2D_CollisionEngine.h"
#include "Core_DiskFile.h"
#include "FileSizeLimit.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"
#include "Zorvel_Layer.h"

#include <cstdlib>

namespace {

using savedgame::SavedGameFixture;
using savedgame::TestGame;
using savedgame::fakeNow;

using SavedGames = SavedGameFixture;

std::vector<std::string> Names(const std::vector<Core::String>& list)
{
    std::vector<std::string> names;
    for (const Core::String& name : list)
        names.emplace_back(name.c_str());
    return names;
}

TEST_F(SavedGames, OneOperationIsPendingAndALaterRequestReplacesIt)
{
    TestGame& game = Start();
    game.RequestSave("first");
    game.RequestLoad("missing");
    EXPECT_EQ(game.PendingFileOperation(), Zorvel::Game::LoadOperation);
    Zorvel::Level* before = game.CurrentLevel();
    RunFrame(10);
    EXPECT_EQ(game.PendingFileOperation(), Zorvel::Game::NoFileOperation);
    EXPECT_FALSE(std::filesystem::exists(SavesFolder() / "first")) << "only the load was carried out";
    EXPECT_EQ(game.CurrentLevel(), before) << "a load whose file does not open changes nothing";
    EXPECT_EQ(game.loads, 0);
    EXPECT_FALSE(game.SavePath().empty()) << "the replaced save keeps its path until a later save";
}

TEST_F(SavedGames, AMissingSavesFolderIsCreatedAndTheListingsAreSorted)
{
    TestGame& game = Start();
    std::vector<Core::String> list{"stale"};
    game.GetSavedGames(list);
    EXPECT_TRUE(list.empty()) << "no folder yet";
    ASSERT_FALSE(std::filesystem::exists(SavesFolder()));
    game.RequestSave("zeta");
    RunFrame(10);
    EXPECT_TRUE(std::filesystem::is_regular_file(SavesFolder() / "zeta"));
    EXPECT_TRUE(game.SavePath().empty());

    for (const char* name : {"beta", "alpha", "run1_gameSaved", "run1_replayData", "Run2_REPLAYDATA", "x_GameSaved"})
        WriteBytes(name, {'x'});
    std::filesystem::create_directories(SavesFolder() / "folder");
    game.GetSavedGames(list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha", "beta", "zeta"}));
    game.GetReplayFiles(list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Run2", "run1"}));
    std::vector<Core::String> all;
    game.ListSaveDirectory(all);
    EXPECT_EQ(all.size(), 7u) << "files only: no '.', '..' or folder";
}

TEST_F(SavedGames, SaveLoadSaveRebuildsTheGraphAndGivesTheSameBytes)
{
    TestGame& game = Start();
    Core::ObjectPtr level = Level();
    ASSERT_NE(Level(), nullptr);
    Level()->value = 4711;
    game.GetWindow().SetTitle("Before");
    auto* layer = CORE_NEW Zorvel::Layer(2.0f);
    Level()->AddLayer(layer);
    auto* plain = CORE_NEW Zorvel::GameObject();
    auto* body = CORE_NEW Zorvel::GameObject();
    const Core::ObjectPtr keepPlain(plain);
    const Core::ObjectPtr keepBody(body);
    layer->InsertGameObject(plain, false, nullptr);
    layer->InsertGameObject(body, false, nullptr);
    body->MoveToXY(3.0f, 4.0f);
    Physics2D::MassProperties mass;
    mass.SetMass(2.0f);
    ASSERT_TRUE(body->AddPhysicalProperties(mass, 2));
    ASSERT_TRUE(body->AddForce(new Physics2D::GravityForce())); // saved mid-fall
    RunFrame(10); // the layer attaches them
    ASSERT_EQ(layer->GameObjectCount(), 2u);
    // The HUD draws its cursor from its second update on; from then the GUI
    // drawing state it saves stays the same from frame to frame.
    RunFrame(10);
    Core::Random::SetState(12345); // objects draw from it when they are made
    const uint32_t idCounter = Zorvel::GameObject::GetIdCounter();
    Zorvel::Game::SetOneWayContact(1);
    game.RequestSave("slot");
    RunFrame(10);
    const std::vector<char> first = ReadBytes("slot");
    ASSERT_FALSE(first.empty());
    // The frame that wrote "slot" went on to step the world: the game read
    // back from "slot" has to reach the same state in its own frame.
    game.RequestSave("reference");
    RunFrame(10);
    const std::vector<char> reference = ReadBytes("reference");
    ASSERT_NE(reference, first) << "the body fell meanwhile";

    game.GetWindow().SetTitle("After");
    Core::Random::SetState(99);
    Zorvel::Game::SetOneWayContact(0);
    Zorvel::GameObject::ResetIdCounter();
    lua_pushboolean(Script::MainState(), 1);
    lua_setglobal(Script::MainState(), "fromBefore");
    game.RequestLoad("slot");
    game.Frame();
    EXPECT_EQ(game.loads, 1);
    lua_getglobal(Script::MainState(), "fromBefore");
    EXPECT_TRUE(lua_isnil(Script::MainState(), -1)) << "the script engine was restarted";
    lua_pop(Script::MainState(), 1);
    EXPECT_TRUE(level.GetAs<Zorvel::Level>()->IsReleased());
    ASSERT_NE(Level(), nullptr);
    EXPECT_NE(Level(), level.Get()) << "the level was read back as a new object";
    EXPECT_EQ(Level()->value, 4711);
    ASSERT_EQ(Level()->LayerCount(), 1u);
    std::vector<Zorvel::GameObject*> objects;
    Level()->LayerAt(0)->CollectGameObjects(objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(plain->IsReleased() && body->IsReleased()) << "the old graph was torn down";
    EXPECT_NE(objects[0], plain);
    const std::vector<Core::ObjectPtr>& bodies = game.PhysicsEngine()->GetRigidBodies();
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_TRUE(bodies[0]);
    EXPECT_EQ(bodies[0].GetAs<Physics2D::RigidBody>()->GetOwner(), objects[1]) << "the body moves the object that was read back";
    EXPECT_EQ(objects[1]->PhysicsId(), 1u);
    EXPECT_EQ(bodies[0].GetAs<Physics2D::RigidBody>()->GetPosition().x, 3.0f);
    EXPECT_EQ(game.GetWindow().GetTitle(), "Before");
    EXPECT_EQ(Core::Random::GetState(), 12345u);
    EXPECT_EQ(Zorvel::Game::OneWayContact(), 1);
    EXPECT_EQ(Zorvel::GameObject::GetIdCounter(), idCounter);
    EXPECT_EQ(game.PhysicsEngine()->GetContactListUpdate(), &Zorvel::Game::BuildPhysicsContacts);
    EXPECT_EQ(game.PhysicsEngine()->GetContactListUpdateData(), &game);
    fakeNow += 10;
    RunFrame(10);

    // With the fed clock every frame lasts the same, so even the frame
    // duration matches: no field needs masking.
    game.RequestSave("again");
    RunFrame(10);
    EXPECT_EQ(ReadBytes("again"), reference);
}

TEST_F(SavedGames, ASaveBeforeAPendingSwitchSwitchesRightAfterItsLoad)
{
    TestGame& game = Start();
    game.RequestLevel(1);
    game.RequestSave("switching");
    RunPending(); // written before the switch runs
    ASSERT_EQ(Level()->index, 1u);
    game.RequestLevel(0);
    RunPending();
    ASSERT_EQ(Level()->index, 0u);
    game.RequestLoad("switching");
    RunPending();
    EXPECT_EQ(game.CurrentLevelIndex(), 1u);
    EXPECT_EQ(Level()->index, 1u) << "the loaded level 0 was switched to level 1 in the same update";
    EXPECT_FALSE(game.IsLevelSwitchPending());

    // A pending switch is dropped by a load.
    game.RequestSave("plain");
    RunPending();
    game.RequestLoad("plain");
    game.RequestLevel(0);
    RunPending();
    EXPECT_EQ(Level()->index, 1u);
}

TEST_F(SavedGames, AnUnreadableFileLeavesTheGameAsItWas)
{
    TestGame& game = Start();
    Level()->value = 77;
    Core::Random::SetState(555);
    WriteBytes("garbage", {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    game.RequestLoad("garbage");
    RunFrame(10);
    EXPECT_EQ(game.loads, 2) << "the failed read, then the state from before it";
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->value, 77);
    EXPECT_EQ(Core::Random::GetState(), 555u);
    EXPECT_EQ(game.CurrentLevelIndex(), 0u);
    EXPECT_NE(game.PhysicsEngine(), nullptr);
}

// The player saves over an earlier save once the game has grown past the
// room left on the disk: the save is refused and said to be, and the earlier
// save is there as it was and loads.
TEST_F(SavedGames, ASaveThatDoesNotFitKeepsTheEarlierSaveAndSaysSo)
{
    setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
    TestGame& game = Start();
    Level()->value = 1;
    game.RequestSave("a");
    RunFrame(10);
    const std::vector<char> earlier = ReadBytes("a");
    ASSERT_FALSE(earlier.empty());

    auto* layer = CORE_NEW Zorvel::Layer(1.0f);
    Level()->AddLayer(layer);
    for (int i = 0; i < 100; ++i)
        layer->InsertGameObject(CORE_NEW Zorvel::GameObject(), false, nullptr);
    RunFrame(10);
    Level()->value = 2;
    const size_t room = earlier.size() + 1024;
    testing::internal::CaptureStderr();
    {
        TestSupport::FileSizeLimit limit(room);
        ASSERT_TRUE(limit.Applied());
        game.RequestSave("a");
        RunFrame(10);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Save Error"), std::string::npos) << said;
    EXPECT_NE(said.find("Saves/a"), std::string::npos) << said;
    EXPECT_EQ(ReadBytes("a"), earlier) << "the earlier save is as it was";
    std::vector<Core::String> entries;
    game.ListSaveDirectory(entries);
    EXPECT_EQ(Names(entries), std::vector<std::string>{"a"}) << "no partial save listed";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SavesFolder()), {}), 1) << "none left on the disk";

    game.RequestSave("room");
    RunFrame(10);
    EXPECT_GT(ReadBytes("room").size(), room) << "the refused save was larger than the room";
    game.RequestLoad("a");
    RunPending();
    EXPECT_EQ(game.loads, 1);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->value, 1) << "the earlier save loaded";
    EXPECT_EQ(Level()->LayerCount(), 0u);
}

// A game that ended while saving left its unfinished file beside the saves;
// the listings name only saves.
TEST_F(SavedGames, AnUnfinishedFileIsNotListedAsASave)
{
    TestGame& game = Start();
    WriteBytes("a", {'x'});
    WriteBytes(".a.4321-0.partial", {'x'});
    std::vector<Core::String> list;
    game.GetSavedGames(list);
    EXPECT_EQ(Names(list), std::vector<std::string>{"a"});
}

} // namespace
