// A host and a client network object on loopback: discovery, joining with
// a password, players, text, data and groups, networked objects, leaving,
// the host's exit, a join that is never answered, and what a hostile peer
// tries and is refused.
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_ZorGroup.h"
#include "ZorNetTestPeers.h"

#include "Core_ScriptHandle.h"
#include "Core_Startup.h"
#include "Input_KeyNetworkEntry.h"
#include "Input_Keyboard.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptEngine.h"

#include <atomic>
#include <sys/socket.h>

namespace {

using NetworkTest::AsGameObject;
using NetworkTest::AsToken;
using NetworkTest::clientEvents;
using NetworkTest::hostEvents;
using NetworkTest::Logged;
using NetworkTest::Payload;
using NetworkTest::Peers;
using NetworkTest::RawPeer;
using NetworkTest::TakeCount;
using NetworkTest::Token;
using Zorvel::ZorGroup;
using Zorvel::ZorNet;
using Zorvel::ZorPlayer;

// Counter behind TickingClock. It is atomic, so a reading from any thread still moves it, and
// nothing in this file resets it between tests.
std::atomic<int64_t> ticks{0};
// Uses pre-increment, so successive calls return 1, 2, 3 and so on, and never 0. The ping check
// below installs it through Core::SetClockFunction.
double TickingClock()
{
    return static_cast<double>(++ticks);
}

// A single session followed from discovery to a client leaving. Each block relies on the state the
// block before it left behind, so the order of the blocks matters.
TEST_F(Peers, DiscoverJoinWithAPasswordTalkAndLeave)
{
    // RunUntil runs frames until the predicate holds. The ASSERT stops the test if nothing is
    // discovered, because front() below would otherwise read an empty list.
    ASSERT_TRUE(RunUntil([&] { return !client.DiscoveredSessions().empty(); }));
    const Zorvel::ZorBroadcast found = client.DiscoveredSessions().front();
    EXPECT_EQ(found.sessionName, "den");
    EXPECT_EQ(found.NetworkId(), "nocterra");
    EXPECT_TRUE(found.passwordProtected);
    EXPECT_EQ(found.players, 1u);
    EXPECT_EQ(found.HostAddress(), host.HostAddress());

    // A wrong password makes Join return false and logs code -2 on the client. The host's count
    // stays at 1, which is the host's own player.
    EXPECT_FALSE(Join("kira", "nope"));
    EXPECT_TRUE(Logged(clientEvents, "join result -2"));
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(host.GetSessionPlayersNumber(), 1u);
    EXPECT_FALSE(Logged(hostEvents, "join request kira")) << "a wrong password is refused before the game is asked";

    // From here on the client is in the session, and the checks compare what each side holds about
    // the same players.
    ASSERT_TRUE(JoinAndSettle());
    EXPECT_TRUE(client.IsActive());
    EXPECT_FALSE(client.IsHostMode());
    ZorPlayer* kira = host.FindPlayer("kira");
    ASSERT_NE(kira, nullptr);
    // The host gives out the id, and the client's local player carries that same number, so both
    // sides name kira by one value.
    EXPECT_EQ(kira->Id(), client.LocalPlayer()->Id());
    EXPECT_FALSE(kira->IsHostPlayer());
    ASSERT_NE(client.FindPlayer("hana"), nullptr);
    EXPECT_TRUE(client.FindPlayer("hana")->IsHostPlayer());
    EXPECT_TRUE(Logged(hostEvents, "join request kira") && Logged(hostEvents, "added kira"));
    // A successful join logs the new id where a failed one logs a negative code, so the expected
    // line is built from kira's id.
    EXPECT_TRUE(Logged(clientEvents, "join result " + std::to_string(kira->Id()))) << "the new id";
    EXPECT_TRUE(Logged(clientEvents, "joined") && Logged(clientEvents, "added hana"));
    // A clock that moves a millisecond at every reading, so that a ping
    // round trip on loopback takes time.
    const Core::ClockFunction previous = Core::SetClockFunction(TickingClock);
    // The clock is restored before the result is checked. An early return from a failed ASSERT
    // would leave the ticking clock installed for the tests that follow.
    const bool pinged = RunUntil([&] { return kira->PingTime() > 0.0; });
    Core::SetClockFunction(previous);
    EXPECT_TRUE(pinged) << "the host pings every frame";

    // The last argument is false here and true for the host's send below. The true send shows up
    // in hostEvents with no frame run, while the client never logs its own "hello".
    ASSERT_TRUE(client.SendTextMessage(true, "hello", false));
    ASSERT_TRUE(RunUntil([&] { return Logged(hostEvents, "text kira hello"); }));
    ASSERT_TRUE(host.SendTextMessage(true, "hi", true));
    EXPECT_TRUE(Logged(hostEvents, "text hana hi")) << "the echo comes at once";
    ASSERT_TRUE(RunUntil([&] { return Logged(clientEvents, "text hana hi"); }));
    EXPECT_FALSE(Logged(clientEvents, "text kira hello")) << "its own text coming back is dropped";
    // The host logs the 5 and the three bytes of "abc".
    ASSERT_TRUE(client.SendDataMessage(true, 5, 3, "abc", false));
    ASSERT_TRUE(RunUntil([&] { return Logged(hostEvents, "data kira 5 abc"); }));

    // The ObjectPtr keeps the group alive for the rest of the test, and group is only a raw view
    // into it.
    Core::ObjectPtr pair = new ZorGroup("pair", nullptr);
    auto* group = pair.GetAs<ZorGroup>();
    group->AddPlayer(client.FindPlayer("hana"));
    group->AddPlayer(client.LocalPlayer());
    ASSERT_TRUE(client.CreateGroup(group));
    // The host files the group under the player who created it. A lookup with kira finds it, while
    // a lookup without a player, meaning the host's own, does not.
    ASSERT_TRUE(RunUntil([&] { return host.FindGroup("pair", kira) != nullptr; }));
    EXPECT_EQ(host.FindGroup("pair"), nullptr) << "kira owns it: the host's own player does not see it";
    EXPECT_EQ(host.FindGroup("pair", kira)->GetSize(), 2);
    ASSERT_TRUE(client.SendTextMessageToGroup(true, "us", group, false));
    ASSERT_TRUE(RunUntil([&] { return Logged(hostEvents, "text kira us"); }));
    // Destruction travels as a message too. Waiting for the group to vanish on the host confirms
    // that the message was handled.
    ASSERT_TRUE(client.DestroyGroup(group));
    ASSERT_TRUE(RunUntil([&] { return host.FindGroup("pair", kira) == nullptr; }));

    // The client logs "ended" at once on Shutdown. The host learns of the departure only after
    // frames run.
    client.Shutdown();
    EXPECT_TRUE(Logged(clientEvents, "ended"));
    ASSERT_TRUE(RunUntil([&] { return Logged(hostEvents, "removed kira"); }));
    EXPECT_EQ(host.GetSessionPlayersNumber(), 1u);
    EXPECT_TRUE(host.IsActive()) << "a client leaving does not end the session";
}

TEST_F(Peers, NetworkedObjectsAppearAndFollowTheHost)
{
    // kira joins from another level: it is asked to switch first.
    clientHooks.levelName = "menu";
    // Tells whether the client's hooks recorded a request to switch to the named level.
    const auto asked = [&](const char* level) {
        return std::find(clientHooks.requested.begin(), clientHooks.requested.end(), Core::String(level)) !=
               clientHooks.requested.end();
    };
    // The client joins while its hooks report "menu", not the host's level.
    ASSERT_TRUE(JoinAndSettle());
    ZorPlayer* kira = host.FindPlayer("kira");
    Core::ObjectPtr hostShip = new Token();
    Core::ObjectPtr clientShip = new Token();
    // Each side registers a "ship" prototype, and copies on the client are built from it by name.
    ASSERT_TRUE(host.RegisterBaseNetObject(AsGameObject(hostShip), "ship"));
    ASSERT_TRUE(client.RegisterBaseNetObject(AsGameObject(clientShip), "ship"));
    // A second registration under a name already taken is refused.
    EXPECT_FALSE(host.RegisterBaseNetObject(AsGameObject(new Token()), "ship")) << "one prototype per name";

    Core::ObjectPtr early = new Token();
    AsToken(early.Get())->baseName = "ship";
    AsToken(early.Get())->layer = 1;
    AsToken(early.Get())->value = 7;
    // early is created before the client is on the host's level, on layer 1, with no controlling
    // player.
    ASSERT_TRUE(host.CreateNetObject(AsGameObject(early), 1, nullptr));
    // Creating an object that is already listed fails, and the list keeps a single entry.
    EXPECT_FALSE(host.CreateNetObject(AsGameObject(early), 1, nullptr)) << "listed already";
    Core::ObjectPtr stray = new Token();
    // A client cannot create networked objects at all.
    EXPECT_FALSE(client.CreateNetObject(AsGameObject(stray), 0, nullptr)) << "only the host creates";

    // Its creation reached the client before its snapshot and was dropped:
    // the snapshot that the game asks for once it is on the host's level
    // brings it.
    const uint32_t kiraId = client.LocalPlayer()->Id();
    // The client is asked to switch to L0, the host's level, and it has no snapshot until it asks
    // for one.
    ASSERT_TRUE(RunUntil([&] { return asked("L0"); }));
    EXPECT_FALSE(client.LocalPlayer()->HasSnapshot());
    // Setting the hook's level to L0 stands for the switch having finished, and RequestSnapshot
    // then asks the host for its objects.
    clientHooks.levelName = "L0";
    ASSERT_TRUE(client.RequestSnapshot());
    ASSERT_TRUE(RunUntil([&] { return client.LocalPlayer()->HasSnapshot(); }));
    // The snapshot yields exactly one copy, early, with its value, layer and base name carried
    // over.
    ASSERT_EQ(client.NetObjects().size(), 1u);
    Token* earlyCopy = AsToken(client.NetObjects()[0].Get());
    EXPECT_EQ(earlyCopy->value, 7);
    EXPECT_EQ(earlyCopy->layer, 1);
    EXPECT_EQ(earlyCopy->baseName, "ship");

    Core::ObjectPtr late = new Token();
    AsToken(late.Get())->baseName = "ship";
    AsToken(late.Get())->layer = 0;
    // late is created after the snapshot and is controlled by kira. It arrives as a creation
    // message and is appended at index 1.
    ASSERT_TRUE(host.CreateNetObject(AsGameObject(late), 0, kira));
    ASSERT_TRUE(RunUntil([&] { return client.NetObjects().size() == 2; }));
    Token* lateCopy = AsToken(client.NetObjects()[1].Get());
    // The copy's identity names kira's id, which was captured before the level switch.
    EXPECT_EQ(lateCopy->identity.GetAs<Zorvel::NetObjectID>()->Owner(), kiraId) << "controlled by kira";
    // A change made on the host only, which the copy picks up within a few frames.
    AsToken(late.Get())->value = 42;
    ASSERT_TRUE(RunUntil([&] { return lateCopy->value == 42; })) << "the state follows the host's ticks";

    // When the host changes level, the client is asked to follow.
    hostHooks.levelName = "L1";
    ASSERT_TRUE(RunUntil([&] { return asked("L1"); }));

    // kira may remove its own object only; both requests travel in order.
    EXPECT_FALSE(client.RemoveNetObject(AsGameObject(client.NetObjects()[0])));
    // Both calls return false, yet after frames late is gone from both sides and early stays. The
    // return value does not report what the host decides.
    EXPECT_FALSE(client.RemoveNetObject(AsGameObject(client.NetObjects()[1])));
    ASSERT_TRUE(RunUntil([&] { return host.NetObjects().size() == 1 && client.NetObjects().size() == 1; }));
    // The one object left on the host is early itself.
    EXPECT_EQ(host.NetObjects()[0], early) << "hana's object stays";
    // The removal sets released on both the host's original and the client's copy.
    EXPECT_TRUE(AsToken(late.Get())->released);
    EXPECT_TRUE(lateCopy->released);
}

TEST_F(Peers, TheHostsExitEndsTheClientsSession)
{
    // The client joins, and then the host ends its session.
    ASSERT_TRUE(JoinAndSettle());
    host.Shutdown();
    ASSERT_TRUE(RunUntil([&] { return !client.IsActive(); }));
    EXPECT_TRUE(Logged(clientEvents, "ended"));
    // Once the session ends, the client drops its local player and its player list.
    EXPECT_EQ(client.LocalPlayer(), nullptr);
    EXPECT_EQ(client.GetSessionPlayersNumber(), 0u);
    // After the session ends, the client either listens again or is still started, and either one
    // passes.
    EXPECT_TRUE(client.StartListening() || client.IsStarted());
}

TEST_F(Peers, RefusedAndUnansweredJoins)
{
    // With acceptJoins false, the host's game turns the request down. The code is -4 rather than
    // -2, and the host did log the request.
    NetworkTest::acceptJoins = false;
    EXPECT_FALSE(Join("kira", "pw"));
    EXPECT_TRUE(Logged(clientEvents, "join result -4"));
    EXPECT_TRUE(Logged(hostEvents, "join request kira"));
    EXPECT_EQ(host.GetSessionPlayersNumber(), 1u);

    // A listener that accepts and never answers.
    RawPeer silent(SOCK_STREAM);
    // A backlog of 1 lets the connection be accepted while nothing ever reads from it or answers
    // it.
    ASSERT_EQ(listen(silent.Handle(), 1), 0);
    // The short time-out bounds how long Join blocks, and the ten-second bound below checks that
    // it returns instead of hanging.
    client.SetJoinTimeOut(200);
    const auto start = std::chrono::steady_clock::now();
    // Join is given an address directly, not a discovered session.
    EXPECT_FALSE(client.Join("kira", silent.Local(), "pw"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // A join that times out leaves no local player and no active session.
    EXPECT_EQ(client.LocalPlayer(), nullptr);
    EXPECT_FALSE(client.IsActive());

    // The flag and the time-out are both put back before the last join, so it runs under normal
    // settings.
    NetworkTest::acceptJoins = true;
    client.SetJoinTimeOut(5000);
    EXPECT_TRUE(JoinAndSettle()) << "a later join still works";
}

// A raw peer that joins as "mallory" with a forged record, then speaks for
// others over its own connection.
TEST_F(Peers, ImpersonationAndAuthorityAttemptsAreRefused)
{
    ASSERT_TRUE(JoinAndSettle());
    // The ids of kira and hana, and below that the id of the All_Players group. The frames that
    // follow use them to claim to be others.
    const uint32_t kiraId = client.LocalPlayer()->Id();
    const uint32_t hanaId = host.LocalPlayer()->Id();
    const uint32_t everyone = host.AllPlayers()->GetID();
    Core::ObjectPtr hostShip = new Token();
    ASSERT_TRUE(host.RegisterBaseNetObject(AsGameObject(hostShip), "ship"));
    Core::ObjectPtr hanas = new Token();
    AsToken(hanas.Get())->layer = 0;
    ASSERT_TRUE(host.CreateNetObject(AsGameObject(hanas), 0, nullptr));
    // The object's number, which the removal attempt uses together with hana's id to name it.
    const uint32_t hanasNumber = AsToken(hanas.Get())->identity.GetAs<Zorvel::NetObjectID>()->Number();

    RawPeer mallory(SOCK_STREAM);
    // A raw stream socket connects straight to the host and bypasses ZorNet on the client side.
    ASSERT_TRUE(mallory.Connect(host.HostAddress()));
    // The record claims id 99 and kira's address. The checks below show that the host replaces
    // both.
    ZorPlayer forged("mallory", true, true, client.LocalPlayer()->Address());
    forged.SetId(99);
    // A join request payload is the password followed by the player record.
    const std::string request = Payload([&](Zorvel::NetPayloadWriter& out) {
        out.WriteCString("pw");
        forged.WriteRecord(out);
    });
    ASSERT_TRUE(mallory.Write(NetworkTest::Frame(ZorNet::JoinRequestMessage, request)));
    ASSERT_TRUE(RunUntil([&] { return host.FindPlayer("mallory") != nullptr; }));
    ZorPlayer* malloryOnHost = host.FindPlayer("mallory");
    EXPECT_FALSE(malloryOnHost->IsHostPlayer()) << "a record does not make a host";
    EXPECT_NE(malloryOnHost->Id(), 99u) << "the host gives the ids";
    EXPECT_EQ(malloryOnHost->Address(), mallory.Local()) << "a player is where its connection is";
    const uint32_t malloryId = malloryOnHost->Id();
    // A key entry with 'A' pressed, serialized into keyA for the keyboard frames below.
    Input::KeyNetworkEntry held;
    held.virtualKey = 'A';
    held.state.pressed = 1;
    unsigned char keyA[Input::KeyNetworkEntry::Size];
    held.Write(keyA);

    // Each entry is a label and a framed message, and the label is printed if that write fails.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> attempts = {
        {"text as kira", NetworkTest::Frame(ZorNet::Text, Payload([&](auto& out) {
                                                // A text whose sender field is kira's id and not
                                                // mallory's.
                                                out.WriteUint32(kiraId).WriteUint32(everyone).WriteCString("forged");
                                            }))},
        {"a group owned by kira", NetworkTest::Frame(ZorNet::CreateGroupMessage, Payload([&](auto& out) {
                                                         // A group creation that claims kira as its owner,
                                                         // with id 777.
                                                         out.WriteUint32(kiraId).WriteUint32(777).WriteCString("evil");
                                                     }))},
        {"a group under All_Players' id", NetworkTest::Frame(ZorNet::CreateGroupMessage, Payload([&](auto& out) {
             // A new group that reuses the id of All_Players.
             out.WriteUint32(malloryId).WriteUint32(everyone).WriteCString("shadow").WriteUint32(malloryId);
         }))},
        {"destroying All_Players", NetworkTest::Frame(ZorNet::DestroyGroupMessage, Payload([&](auto& out) {
                                                          // A request to destroy All_Players.
                                                          out.WriteUint32(malloryId).WriteUint32(everyone);
                                                      }))},
        {"removing hana's object", NetworkTest::Frame(ZorNet::RemoveObject, Payload([&](auto& out) {
                                                          // A removal that names hana's object by its owner's
                                                          // id and its number.
                                                          out.WriteUint32(hanaId).WriteUint32(hanasNumber);
                                                      }))},
        {"joining twice", NetworkTest::Frame(ZorNet::JoinRequestMessage, request)},
        {"a text without its end", NetworkTest::Frame(ZorNet::Text, Payload([&](auto& out) {
                                                          // The text ends without a terminator: four raw bytes
                                                          // and nothing after them.
                                                          out.WriteUint32(malloryId).WriteUint32(everyone);
                                                          out.WriteBytes("open", 4);
                                                      }))},
        {"data longer than sent", NetworkTest::Frame(ZorNet::Data, Payload([&](auto& out) {
                                                         out.WriteUint32(malloryId).WriteUint32(everyone);
                                                         // A length field far beyond the two bytes that
                                                         // follow it.
                                                         out.WriteUint32(1).WriteUint32(0xFFFFFFF0u).WriteBytes("ab", 2);
                                                     }))},
        {"a short join request", NetworkTest::Frame(ZorNet::JoinRequestMessage, "pw")},
        {"a ping reply as kira", NetworkTest::Frame(ZorNet::PingReply, Payload([&](auto& out) {
                                                        // A ping reply that claims to come from kira.
                                                        out.WriteUint32(kiraId);
                                                    }))},
        {"keys as kira", NetworkTest::Frame(ZorNet::KeyboardState, Payload([&](auto& out) {
                                                // A key state sent for kira over mallory's
                                                // connection.
                                                out.WriteUint32(kiraId).WriteBytes(keyA, sizeof(keyA));
                                            }))},
        {"its own keys", NetworkTest::Frame(ZorNet::KeyboardState, Payload([&](auto& out) {
                                                // The only keyboard frame here that names its own
                                                // sender, and the checks below expect it to take
                                                // effect.
                                                out.WriteUint32(malloryId).WriteBytes(keyA, sizeof(keyA));
                                            }))},
    };
    // All the frames go out back to back, and each write has to succeed.
    for (const auto& attempt : attempts)
        ASSERT_TRUE(mallory.Write(attempt.second)) << attempt.first;
    RawPeer datagram(SOCK_DGRAM);
    // The same join request over a datagram socket. The player count below shows that it added no
    // one.
    ASSERT_TRUE(datagram.SendTo(NetworkTest::Frame(ZorNet::JoinRequestMessage, request), host.HostAddress()));
    // Messages on one connection are handled in order: once this one is
    // seen, every attempt above has been handled.
    ASSERT_TRUE(mallory.Write(NetworkTest::Frame(ZorNet::Text, Payload([&](auto& out) {
                                                     out.WriteUint32(malloryId).WriteUint32(everyone).WriteCString(
                                                         "done");
                                                 }))));
    // This text is the marker. Once the host logs it, every earlier frame on the connection has
    // been handled.
    ASSERT_TRUE(RunUntil([&] { return Logged(hostEvents, "text mallory done"); }));

    EXPECT_FALSE(Logged(hostEvents, "text kira forged"));
    EXPECT_EQ(host.FindGroup("evil", host.FindPlayer(kiraId)), nullptr);
    EXPECT_EQ(host.FindGroup("shadow", malloryOnHost), nullptr);
    // A lookup by that id for mallory still finds the real All_Players group.
    EXPECT_EQ(host.FindGroup(everyone, malloryOnHost), host.AllPlayers());
    ASSERT_EQ(host.NetObjects().size(), 1u);
    EXPECT_FALSE(AsToken(hanas.Get())->released);
    // The three players are hana, kira and mallory.
    EXPECT_EQ(host.GetSessionPlayersNumber(), 3u) << "no second player for one connection, none over datagrams";
    EXPECT_TRUE(host.IsActive());
    ASSERT_NE(host.FindPlayer(kiraId)->Keyboard(), nullptr);
    EXPECT_FALSE(host.FindPlayer(kiraId)->Keyboard()->AnyKey()) << "nobody presses keys for kira";
    ASSERT_NE(malloryOnHost->Keyboard(), nullptr);
    EXPECT_TRUE(malloryOnHost->Keyboard()->AnyKey()) << "a remote keyboard drives the host's view of its player";
    // A frame of input update clears the keys that came over the network.
    host.UpdatePlayerInput(1.0f / 60.0f);
    EXPECT_FALSE(malloryOnHost->Keyboard()->AnyKey()) << "remote keys last one frame";

    // Closing the socket is enough for the host to remove mallory's player.
    mallory.Close();
    ASSERT_TRUE(RunUntil([&] { return host.FindPlayer("mallory") == nullptr; }));
    EXPECT_EQ(host.GetSessionPlayersNumber(), 2u);
}

TEST(ZorNetState, StartHostAndJoinRefuseWhatTheirStateDoesNotAllow)
{
    // FreeDatagramPort returns 0 when it finds no port, and the test stops in that case.
    NetworkTest::UseLoopback();
    const int port = NetworkTest::FreeDatagramPort();
    ASSERT_NE(port, 0);
    ZorNet net;
    // Host and Shutdown both fail before Start has been called.
    EXPECT_FALSE(net.Host("hana", 2, 1, 0.25f)) << "not started";
    EXPECT_FALSE(net.Shutdown());
    // The first argument false starts a client. A second Start fails even with a different
    // argument.
    ASSERT_TRUE(net.Start(false, nullptr, "", "", 5, 3, 0, port, 0));
    EXPECT_FALSE(net.Start(false, nullptr, "", "", 5, 3, 60, port, 0)) << "started already";
    EXPECT_FALSE(net.Host("hana", 2, 1, 0.25f)) << "a client does not host";
    EXPECT_FALSE(net.IsActive());
    EXPECT_FALSE(net.SendTextMessage(true, "x", false)) << "no player";
    // Shutdown returns true here because Start succeeded.
    EXPECT_TRUE(net.Shutdown());
    // Starting with true and discovery port 0 is refused.
    EXPECT_FALSE(net.Start(true, nullptr, "", "", 5, 3, 60, 0, 0)) << "no discovery port";
}

} // namespace

namespace {

// The host's network object in a script, as GetNetworkEngine hands it out.
class ScriptedPeers : public Peers {
protected:
    // Peers sets up first, so host exists before it is registered as a live object, pushed to the
    // script and stored in the global "net".
    void SetUp() override
    {
        Peers::SetUp();
        Script::InitEngine();
        L = Script::MainState();
        Script::ClassBinding<ZorPlayer>::Register(L);
        Script::ClassBinding<ZorGroup>::Register(L);
        Script::ClassBinding<ZorNet>::Register(L);
        Core::RegisterLiveObject(&host);
        host.PushToScript(L);
        lua_setglobal(L, "net");
    }
    // Undoes SetUp in reverse order: host is unregistered before the engine shuts down, and the
    // fixture's teardown runs last.
    void TearDown() override
    {
        Core::UnregisterLiveObject(&host);
        Script::ShutdownEngine();
        Peers::TearDown();
    }
    // Runs "return" plus the expression. A Lua error is reported as a test failure and gives
    // false, and every path pops the one value it leaves on the stack.
    bool Holds(const char* check)
    {
        const std::string chunk = std::string("return ") + check;
        if (luaL_dostring(L, chunk.c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_pop(L, 1);
            return false;
        }
        const bool holds = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return holds;
    }
    lua_State* L = nullptr;
};

TEST_F(ScriptedPeers, ScriptsSeePlayersAndGroupsAndSendText)
{
    ASSERT_TRUE(JoinAndSettle());
    EXPECT_TRUE(Holds("net:GetSessionPlayersNumber() == 2"));
    EXPECT_TRUE(Holds("net:GetLocalPlayer():GetName() == 'hana' and net:GetLocalPlayer():IsHost()"));
    EXPECT_TRUE(Holds("net:GetLocalPlayer():IsLocal() and net:GetLocalPlayer():GetPingTime() == 0"));
    // Script lists start at 1, and index 2 is kira, after the host's own player.
    EXPECT_TRUE(Holds("#net:GetSessionPlayers() == 2 and net:GetSessionPlayers()[2]:GetName() == 'kira'"));
    EXPECT_TRUE(Holds("net:QueryPlayer('kira'):GetID() == net:GetSessionPlayers()[2]:GetID()"));
    EXPECT_TRUE(Holds("net:QueryPlayer(net:QueryPlayer('kira'):GetID()):IsHost() == false"));
    // A query with -1 or with an unknown name returns nil.
    EXPECT_TRUE(Holds("net:QueryPlayer(-1) == nil and net:QueryPlayer('nobody') == nil"));
    // With no argument the call returns no values at all, not even nil, which select('#') counts
    // as 0.
    EXPECT_TRUE(Holds("select('#', net:QueryPlayer()) == 0")) << "too few arguments: nothing";
    // All_Players has id 1 and holds both players. Destroying it through the script returns false.
    EXPECT_TRUE(Holds("net:QueryGroup(1):GetName() == 'All_Players' and net:QueryGroup('All_Players'):GetSize() == 2"));
    EXPECT_TRUE(Holds("net:DestroyGroup(net:QueryGroup(1)) == false"));
    EXPECT_TRUE(Holds("net:GetBroadcastTimeOut() == 0.5"));

    // The wrapper function lets the chunk both create the global g and return AddPlayer's result.
    ASSERT_TRUE(Holds("(function() g = ZorGroup.new(); return g:AddPlayer(net:QueryPlayer('kira')) end)()"));
    // Adding a player who is already in the group returns false. A group made in a script has no
    // owner.
    EXPECT_TRUE(Holds("g:AddPlayer(net:QueryPlayer('kira')) == false and g:GetSize() == 1 and g:GetOwner() == nil"));
    // An argument that is not a player handle returns nothing.
    EXPECT_TRUE(Holds("select('#', g:AddPlayer(3)) == 0")) << "not a player handle";
    EXPECT_TRUE(Holds("net:CreateGroup(g) and net:QueryGroup(g:GetID()) ~= nil"));
    // The host sends to group g with the echo flag set, so its own log gets the line as well.
    EXPECT_TRUE(Holds("net:SendTextMessage(true, 'to kira', g, true)"));
    ASSERT_TRUE(RunUntil([&] { return Logged(clientEvents, "text hana to kira"); }));
    EXPECT_TRUE(Logged(hostEvents, "text hana to kira")) << "the echo";
    EXPECT_TRUE(Holds("net:SendTextMessageToPlayer(true, 'direct', net:QueryPlayer('kira'))"));
    ASSERT_TRUE(RunUntil([&] { return Logged(clientEvents, "text hana direct"); }));
    // SendDataMessage returns no values when called from a script.
    EXPECT_TRUE(Holds("select('#', net:SendDataMessage(true, 1, 3, 'abc')) == 0")) << "scripts send no data";
}

// Bursts of 1,000,000-byte texts, far more in a frame than a peer's
// backlog holds, from the host's script and from the client: a send that
// does not fit fails alone and says so, the session stays, and every send
// that said it went arrives.
TEST_F(ScriptedPeers, BurstsLargerThanTheBacklogKeepTheSessionAndEverySendArrivesOrFails)
{
    ASSERT_TRUE(JoinAndSettle());
    // Defines big and burst(count) in Lua. burst counts how many of count sends to everyone
    // returned true.
    ASSERT_EQ(luaL_dostring(L, "big = string.rep('b', 1000000) "
                               "function burst(count) local went = 0 "
                               "for i = 1, count do if net:SendTextMessage(true, big) then went = went + 1 end end "
                               "return went end"),
              0);
    // The same 1,000,000 bytes built in C++ for the client's sends.
    const std::string big(1000000, 'b');
    struct Burst {
        const char* name;
        int clientPerFrame;
        int hostPerFrame;
        int frames;
    };
    // Three cases: the client alone in one frame, the host alone in one frame, and both over 30
    // frames.
    const Burst bursts[] = {{"16 from the client in a frame", 16, 0, 1},
                            {"32 from the host in a frame", 0, 32, 1},
                            {"2 a frame from both", 2, 2, 30}};
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.name);
        int64_t fromClient = 0;
        int64_t fromHost = 0;
        int64_t refused = 0;
        // atHost and atClient sum TakeCount results over the case, starting with a call made
        // before any send.
        int64_t atHost = TakeCount(hostEvents, "text kira ");
        int64_t atClient = TakeCount(clientEvents, "text hana ");
        for (int frame = 0; frame < burst.frames; ++frame) {
            for (int i = 0; i < burst.clientPerFrame; ++i)
                (client.SendTextMessage(true, big.c_str(), false) ? fromClient : refused) += 1;
            lua_getglobal(L, "burst");
            lua_pushinteger(L, burst.hostPerFrame);
            // One argument and one result. A Lua error fails the test here.
            ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
            const int64_t went = lua_tointeger(L, -1);
            lua_pop(L, 1);
            fromHost += went;
            // Every host send that returned false counts as refused.
            refused += burst.hostPerFrame - went;
            // One frame for both peers, after which the arrivals are collected.
            Frame();
            atHost += TakeCount(hostEvents, "text kira ");
            atClient += TakeCount(clientEvents, "text hana ");
        }
        // Waits until arrivals reach the sends, and then requires them to be equal, so an arrival
        // without a matching send also fails.
        EXPECT_TRUE(RunUntil([&] {
            atHost += TakeCount(hostEvents, "text kira ");
            atClient += TakeCount(clientEvents, "text hana ");
            return atHost >= fromClient && atClient >= fromHost;
        }));
        // At least one send must have got through in each case.
        EXPECT_GT(fromClient + fromHost, 0);
        EXPECT_EQ(atHost, fromClient);
        EXPECT_EQ(atClient, fromHost);
        // The refused count is only recorded, not checked, because the number refused varies.
        RecordProperty(std::string("refused, ") + burst.name, static_cast<int>(refused));
        // After each case both sides still hold two players and the client is still active.
        ASSERT_EQ(host.GetSessionPlayersNumber(), 2u);
        ASSERT_EQ(client.GetSessionPlayersNumber(), 2u);
        ASSERT_TRUE(client.IsActive());
    }
}

} // namespace
