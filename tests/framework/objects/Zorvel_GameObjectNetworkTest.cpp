// A game object's network save and sync records between a sender and a
// replica, the replica's easing, and the network owner and devices, against
// a stand-in network the test makes active.
#include "Core_MemoryFile.h"
#include "Engine_TransformationGroup.h"
#include "FakeInputDevices.h"
#include "Input_Keyboard.h"
#include "Input_KeyboardImp.h"
#include "Input_Mouse.h"
#include "Input_MouseImp.h"
#include "NetworkTestSupport.h"
#include "ObjectTestSupport.h"
#include "Zorvel_NetObjectID.h"

#include <memory>
#include <vector>

namespace {

using NetworkTest::NetHost;
using NetworkTest::NetObject;
using Zorvel::GameObject;
using Zorvel::NetObjectID;

// The network layer's part of each call: the file is the object's network
// file while the call runs.
template <class Call>
void AsNetwork(GameObject& object, Core::File& file, Call call)
{
    // The object reads its network file only while the call runs and is cleared after it, so no
    // object keeps pointing at a file that goes out of scope.
    object.SetNetworkFile(&file);
    call(&file);
    object.SetNetworkFile(nullptr);
}

void Save(GameObject& object, Core::MemoryFile& file)
{
    AsNetwork(object, file, [&](Core::File* f) { object.NetworkSave(f); });
}

void Load(GameObject& object, const Core::MemoryFile& from)
{
    // Reads through a new file over the same bytes, so the written file is not consumed and can be
    // loaded again.
    Core::MemoryFile in(from.GetData(), from.GetLength());
    AsNetwork(object, in, [&](Core::File* f) { object.NetworkLoad(f); });
}

void SyncSend(GameObject& object, Core::MemoryFile& file)
{
    AsNetwork(object, file, [&](Core::File* f) { object.NetworkSyncSend(f); });
}

void SyncReceive(GameObject& object, const Core::MemoryFile& from)
{
    Core::MemoryFile in(from.GetData(), from.GetLength());
    AsNetwork(object, in, [&](Core::File* f) { object.NetworkSyncReceive(f); });
}

class GameObjectNetwork : public ObjectTest::ScriptedObjectTest {
protected:
    void SetUp() override
    {
        ScriptedObjectTest::SetUp();
        Script::ClassBinding<NetObject>::Register(main_);
    }

    // The object is made by the script, and its pointer is taken from the Lua value. dynamic_cast
    // gives null when made is not a NetObject, and the returned pointer then owns the object.
    std::unique_ptr<NetObject> ScriptedObject(const char* file)
    {
        DoMain(std::string("made = NetObject.new() made:SetScript('") + file + "') made:RunScript()");
        lua_getglobal(main_, "made");
        auto* object = dynamic_cast<NetObject*>(Script::ToCoreObject(main_, -1));
        lua_pop(main_, 1);
        return std::unique_ptr<NetObject>(object);
    }

    NetHost host_;
};

TEST_F(GameObjectNetwork, TheNetworkSaveCarriesPoseLooksLifeAndIdentity)
{
    GameObject sender;
    sender.ChangeName("ship");
    sender.MoveToXY(10.0f, -4.0f);
    sender.ChangeCenter(Math::Point2D(1.0f, 2.0f));
    sender.ChangeRotation(30.0f);
    sender.ChangeScale(2.0f, 3.0f);
    sender.ChangeVisible(false);
    sender.ChangeLifeTime(9.0f);
    sender.ChangeZOrder(0.5f);
    sender.ChangeModulationColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    sender.ChangeNetworkIdentity(new NetObjectID(3, 17));
    Core::MemoryFile file;
    Save(sender, file);
    // name (4 + 4), two vectors, rotation, two scales, visible, three
    // floats, colour, two reserved words, identity (1 + 8), scripted, file
    // name (4), cloned, started.
    EXPECT_EQ(file.GetLength(), 8 + 16 + 4 + 8 + 1 + 12 + 16 + 8 + 9 + 1 + 4 + 1 + 1);

    GameObject replica;
    // A load sets both the shown and the synced pose to the sent values and marks the first sync
    // as pending.
    Load(replica, file);
    EXPECT_EQ(replica.Name(), "ship");
    EXPECT_EQ(replica.Position().x, 10.0f);
    EXPECT_EQ(replica.SyncedPosition().y, -4.0f);
    EXPECT_EQ(replica.RotationAngle(), 30.0f);
    EXPECT_EQ(replica.SyncedRotation(), 30.0f);
    EXPECT_TRUE(replica.IsFirstSyncPending());
    EXPECT_EQ(replica.Center().y, 2.0f);
    EXPECT_EQ(replica.ScaleY(), 3.0f);
    EXPECT_FALSE(replica.Visible());
    EXPECT_EQ(replica.LifeTime(), 9.0f);
    EXPECT_EQ(replica.ZOrder(), 0.5f);
    EXPECT_EQ(replica.ModulationColor().a, 0.4f);
    ASSERT_TRUE(replica.HasNetworkId());
    EXPECT_EQ(replica.NetworkIdentity()->Owner(), 3u);
    EXPECT_EQ(replica.NetworkIdentity()->Number(), 17u);
    EXPECT_FALSE(replica.IsScripted());
}

TEST_F(GameObjectNetwork, FreshAndClonedObjectsHaveNoNetworkState)
{
    GameObject object;
    // A fresh object's base name is "0" and it has no identity.
    EXPECT_EQ(object.NetworkBaseName(), "0");
    EXPECT_FALSE(object.HasNetworkId());
    EXPECT_FALSE(object.IsNetworkReplica());
    object.ChangeNetworkIdentity(new NetObjectID(1, 2));
    object.SetNetworkBaseName("ship");
    // With an identity, an object counts as a replica only while this side is not the host.
    EXPECT_TRUE(object.IsNetworkReplica()) << "not the host";
    host_.net.host = true;
    EXPECT_FALSE(object.IsNetworkReplica());
    // Create leaves out the identity and resets the base name to "0".
    std::unique_ptr<GameObject> clone(object.Create());
    EXPECT_FALSE(clone->HasNetworkId());
    EXPECT_EQ(clone->NetworkBaseName(), "0");
}

TEST_F(GameObjectNetwork, AScriptAddsItsOwnValuesToTheNetworkSave)
{
    WriteScript("Net.lua", R"(
loaded = nil
function NetworkSave() self:SaveNetworkData(42, "hull", CreatePoint(1, 2)) end
function NetworkLoad() local a, b, p = self:LoadNetworkData() loaded = a .. b .. p.X .. p.Y end
)");
    std::unique_ptr<NetObject> sender = ScriptedObject("Net.lua");
    Core::MemoryFile file;
    Save(*sender, file);
    // The trailer after the save shows, when read back at the end, that the loader used exactly
    // the script's block.
    Core::File::WriteInt32(file, 0x5eed);

    NetObject replica;
    Core::MemoryFile in(file.GetData(), file.GetLength());
    // Loading starts the replica's script and runs its NetworkLoad, which joins 42, "hull", 1 and
    // 2 into "42hull12".
    AsNetwork(replica, in, [&](Core::File* f) { replica.NetworkLoad(f); });
    ASSERT_NE(replica.GetScript(), nullptr);
    EXPECT_TRUE(replica.IsScriptStarted());
    lua_State* thread = replica.GetScript()->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "loaded");
    EXPECT_STREQ(lua_tostring(thread, -1), "42hull12");
    lua_pop(thread, 1);
    uint32_t trailer = 0;
    Core::File::ReadInt32(in, trailer);
    EXPECT_EQ(trailer, 0x5eedu) << "the script's block was read whole";
}

TEST_F(GameObjectNetwork, ASyncOfANeverStartedScriptSendsNoScriptFile)
{
    GameObject sender;
    sender.ChangeScripted(true);
    sender.ChangeScriptFile("Net.lua");
    Core::MemoryFile file;
    SyncSend(sender, file);
    // name, two vectors, rotation, two scales, visible, colour, two flags.
    EXPECT_EQ(file.GetLength(), 4 + 16 + 12 + 1 + 16 + 2);
    GameObject replica;
    SyncReceive(replica, file);
    EXPECT_TRUE(replica.IsScripted());
    EXPECT_EQ(replica.GetScript(), nullptr);
}

TEST_F(GameObjectNetwork, TheFirstSyncPlacesTheReplicaAndLaterOnesAreEasedHalfWay)
{
    host_.net.active = true;
    GameObject sender;
    sender.ChangeNetworkIdentity(new NetObjectID(1, 5));
    Core::MemoryFile save;
    Save(sender, save);
    GameObject replica;
    Load(replica, save);

    sender.MoveToXY(4.0f, 0.0f);
    sender.ChangeRotation(8.0f);
    Core::MemoryFile first;
    SyncSend(sender, first);
    // The first sync sets the pose at once and clears the pending flag.
    SyncReceive(replica, first);
    EXPECT_EQ(replica.Position().x, 4.0f) << "placed at once";
    EXPECT_EQ(replica.RotationAngle(), 8.0f);
    EXPECT_FALSE(replica.IsFirstSyncPending());

    sender.MoveToXY(14.0f, 0.0f);
    sender.ChangeRotation(0.0f);
    Core::MemoryFile second;
    SyncSend(sender, second);
    SyncReceive(replica, second);
    EXPECT_EQ(replica.Position().x, 4.0f) << "left to the ticks";
    replica.ChangeLifeTime(0.1f);
    // Each one-second tick moves halfway toward 14: 4 to 9, then 11.5, then 12.75. Rotation halves
    // toward 0 the same way, from 8 to 4, 2 and 1.
    for (float expected : {9.0f, 11.5f, 12.75f}) {
        replica.Tick(1.0f);
        EXPECT_EQ(replica.Position().x, expected);
    }
    EXPECT_EQ(replica.RotationAngle(), 1.0f);
    // The lifetime of 0.1 runs out during these three seconds, yet the replica neither ages nor
    // asks to be destroyed.
    EXPECT_EQ(replica.Age(), 0.0f) << "a replica does not age";
    EXPECT_FALSE(replica.IsDestroyRequested());
    // The scene node's translation follows the eased x.
    EXPECT_EQ(replica.SceneNode()->GetLocalTransform().m[12], 12.75f);
}

TEST_F(GameObjectNetwork, DataThatDoesNotReadWholeChangesNothing)
{
    GameObject sender;
    sender.ChangeName("ship");
    sender.MoveToXY(7.0f, 7.0f);
    sender.ChangeScripted(true);
    sender.ChangeScriptFile("Net.lua");
    Core::MemoryFile file;
    Save(sender, file);
    const std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    // Every cut short of the full record must leave the replica untouched: no name, x at 0 and no
    // pending first sync. A partly read record is not applied at all.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        GameObject replica;
        Core::MemoryFile in(bytes.data(), static_cast<int>(cut));
        AsNetwork(replica, in, [&](Core::File* f) { replica.NetworkLoad(f); });
        EXPECT_TRUE(replica.Name().empty()) << cut;
        EXPECT_EQ(replica.Position().x, 0.0f) << cut;
        EXPECT_FALSE(replica.IsFirstSyncPending()) << cut;
    }
    Core::MemoryFile syncFile;
    SyncSend(sender, syncFile);
    const std::vector<uint8_t> sync(syncFile.GetData(), syncFile.GetData() + syncFile.GetLength());
    // The same holds for sync records: no cut prefix sets the synced x or the scripted flag.
    for (size_t cut = 0; cut < sync.size(); ++cut) {
        GameObject replica;
        Core::MemoryFile in(sync.data(), static_cast<int>(cut));
        AsNetwork(replica, in, [&](Core::File* f) { replica.NetworkSyncReceive(f); });
        EXPECT_EQ(replica.SyncedPosition().x, 0.0f) << cut;
        EXPECT_FALSE(replica.IsScripted()) << cut;
    }
}

TEST_F(GameObjectNetwork, AScriptFileFromAPeerMustStayBelowTheScriptsFolderAndLoad)
{
    WriteScript("Net.lua", "ran = true");
    WriteScript("Broken.lua", "this is not lua (");
    // Covers a path that climbs out of the scripts folder, an absolute path, an empty name, a
    // missing file and a file that does not compile. In each case the replica must end up with no
    // script.
    for (const char* name : {"../Net.lua", "/etc/passwd", "", "Missing.lua", "Broken.lua"}) {
        GameObject sender;
        sender.ChangeScripted(true);
        sender.ChangeScriptFile(name);
        Core::MemoryFile file;
        Save(sender, file);
        // Mark the sender's script as started in the record.
        std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
        bytes.back() = 1;
        GameObject replica;
        Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
        AsNetwork(replica, in, [&](Core::File* f) { replica.NetworkLoad(f); });
        EXPECT_EQ(replica.GetScript(), nullptr) << name;
    }
}

TEST_F(GameObjectNetwork, ChangingTheOwnerKeepsTheNumber)
{
    Zorvel::ZorPlayer local("me", true, true, Network::Zor_Address());
    local.SetId(4);
    Zorvel::ZorPlayer other("you", false, false, Network::Zor_Address());
    other.SetId(9);
    host_.net.local = &local;
    host_.net.players = {{4, &local}, {9, &other}};
    GameObject object;
    // An object with no identity cannot change owner and reports none.
    EXPECT_FALSE(object.ChangeNetworkOwner(&other)) << "no identity";
    EXPECT_EQ(object.NetworkOwner(), nullptr);
    object.ChangeNetworkIdentity(new NetObjectID(4, 33));
    EXPECT_EQ(object.NetworkOwner(), &local);
    // Only the owner field of the identity changes, from 4 to 9, and the number 33 stays.
    EXPECT_TRUE(object.ChangeNetworkOwner(&other));
    EXPECT_EQ(object.NetworkIdentity()->Owner(), 9u);
    EXPECT_EQ(object.NetworkIdentity()->Number(), 33u);
    EXPECT_EQ(object.NetworkOwner(), &other);
    // Null stands for the local player, so the owner goes back to 4.
    EXPECT_TRUE(object.ChangeNetworkOwner(nullptr)) << "none: the local player";
    EXPECT_EQ(object.NetworkIdentity()->Owner(), 4u);
}

TEST_F(GameObjectNetwork, DevicesAreTheOwnersOnlyOnTheHostOfAnActiveGame)
{
    FakeInputDevices devices;
    Core::ObjectPtr keyboard = Input::CreateKeyboard();
    Core::ObjectPtr mouse = Input::CreateMouse();
    Core::ObjectPtr remoteKeyboard = Input::CreateNetworkKeyboard();
    Core::ObjectPtr remoteMouse = Input::CreateNetworkMouse();
    Zorvel::ZorPlayer remote("you", false, false, Network::Zor_Address());
    remote.SetId(2);
    remote.SetNetworkDevices(remoteKeyboard.Get(), remoteMouse.Get());
    host_.net.players = {{2, &remote}};
    GameObject object;
    object.ChangeNetworkIdentity(new NetObjectID(2, 1));

    struct Case {
        bool active;
        bool host;
        bool remoteDevices;
    };
    // Only in the last case, an active game on the host, does an object owned by player 2 use that
    // player's network devices. Every other case falls back to the local keyboard and mouse.
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                          Case{true, true, true}}) {
        host_.net.active = c.active;
        host_.net.host = c.host;
        EXPECT_EQ(object.NetworkKeyboard(), c.remoteDevices ? remoteKeyboard.Get() : keyboard.Get())
            << c.active << c.host;
        EXPECT_EQ(object.NetworkMouse(), c.remoteDevices ? remoteMouse.Get() : mouse.Get()) << c.active << c.host;
    }
    // Owner 0 matches no player, so the local keyboard is used.
    object.ChangeNetworkIdentity(new NetObjectID(0, 1));
    EXPECT_EQ(object.NetworkKeyboard(), keyboard.Get()) << "owner id 0";

    // The same through the script methods.
    Script::ClassBinding<Input::KeyboardImp>::Register(main_);
    Script::ClassBinding<Zorvel::GameObject>::Register(main_);
    object.PushToScript(main_);
    lua_setglobal(main_, "obj");
    // select('#') counts what GetNetworkOwner returns, and owner 0 returns nothing.
    DoMain("k = obj:GetNetworkKeyboard() owner = select('#', obj:GetNetworkOwner())");
    lua_getglobal(main_, "k");
    EXPECT_EQ(Script::ToCoreObject(main_, -1), keyboard.Get());
    lua_pop(main_, 1);
    EXPECT_EQ(MainNumber("owner"), 0) << "owner 0 names no player";
    // Clears the keyboard and mouse instances before the device objects made here are let go.
    Input::Keyboard::SetInstance(nullptr);
    Input::Mouse::SetInstance(nullptr);
}

} // namespace
