// What the host does with what its clients send, on loopback with real
// peers: a text to one player reaches that player alone, relays carry
// exactly the declared message, a player's groups are bounded and end with
// it, a client on the host's level asks for its snapshot, the join refusals
// and the removal of one player's networked objects.
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_ZorGroup.h"
#include "ZorNetTestPeers.h"

#include <cstdlib>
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
using NetworkTest::Token;
using Zorvel::ZorGroup;
using Zorvel::ZorNet;
using Zorvel::ZorPlayer;

// Each event of the third peer, described as a line; cleared in Whispers::SetUp so each test
// starts empty.
std::vector<std::string> thirdEvents;

// Records the event and returns true for each, as the other peers' handlers are used.
bool ThirdEvent(Zorvel::NetMessage* event)
{
    thirdEvents.push_back(NetworkTest::Describe(event));
    return true;
}

/// One framed message read from a raw peer's stream.
struct ReadFrame {
    // A kind no frame has: ReadUntilKind stops on it, so a stream that closes or comes up short
    // ends a search instead of blocking.
    uint32_t kind = 0xFFFFFFFFu;
    std::string payload;
};

// Reads the fixed header, takes the frame's total length from it, then reads the rest; a short
// header or payload leaves kind at the marker and payload empty.
ReadFrame ReadOneFrame(RawPeer& peer)
{
    ReadFrame frame;
    const std::vector<uint8_t> header = peer.ReadExactly(Network::kFrameHeaderSize);
    if (header.empty())
        return frame;
    const uint32_t length = Network::FrameTotalLength(header.data());
    const std::vector<uint8_t> payload = peer.ReadExactly(length - Network::kFrameHeaderSize);
    if (payload.size() != length - Network::kFrameHeaderSize)
        return frame;
    frame.kind = Network::FrameMessageKind(header.data());
    frame.payload.assign(payload.begin(), payload.end());
    return frame;
}

/// The next message of kind on a raw peer's stream (at most 64 read).
ReadFrame ReadUntilKind(RawPeer& peer, uint32_t kind)
{
    // At most 64 frames of other kinds are skipped before an empty result comes back, so a stream
    // of unrelated messages cannot keep the test reading.
    for (int i = 0; i < 64; ++i) {
        ReadFrame frame = ReadOneFrame(peer);
        if (frame.kind == kind || frame.kind == 0xFFFFFFFFu)
            return frame;
    }
    return ReadFrame();
}

/// The host, the client "kira" and a raw peer that joins over a plain
/// connection and speaks the wire format itself.
class HostRules : public Peers {
protected:
    /// Joins a raw peer as name; its join reply code.
    int32_t RawJoin(RawPeer& peer, const char* name)
    {
        // 0 stands for no reply; otherwise the 4-byte code the host sent, which is a positive id
        // on success or a refusal such as SessionFull.
        if (!peer.Connect(host.HostAddress()))
            return 0;
        // The record carries the peer's own local address, then goes after the password "pw" in
        // the request.
        ZorPlayer record(name, false, false, peer.Local());
        const std::string request = Payload([&](Zorvel::NetPayloadWriter& out) {
            out.WriteCString("pw");
            record.WriteRecord(out);
        });
        if (!peer.Write(NetworkTest::Frame(ZorNet::JoinRequestMessage, request)))
            return 0;
        // The host answers while it runs its frames.
        int32_t code = 0;
        // Reading blocks, so it runs on another thread while this one runs host frames; without
        // those frames the host would never answer.
        auto answer = std::async(std::launch::async, [&] {
            const ReadFrame reply = ReadUntilKind(peer, ZorNet::JoinReply);
            // Only a payload of exactly 4 bytes is taken as the code; any other size leaves code
            // at 0.
            if (reply.payload.size() == 4)
                std::memcpy(&code, reply.payload.data(), 4);
            return reply.kind == ZorNet::JoinReply;
        });
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            host.Update(1.0f / 60.0f);
        return answer.get() ? code : 0;
    }

    /// Sends a text from the raw peer to "All_Players" and waits until the
    /// host has seen it: everything the peer sent before is handled then.
    bool Settle(RawPeer& peer, uint32_t senderId, const std::string& word)
    {
        // The host handles one stream's messages in order, so once it has logged this text,
        // everything written before it on the same stream has been handled too.
        return peer.Write(NetworkTest::Frame(ZorNet::Text, Payload([&](auto& out) {
                   out.WriteUint32(senderId).WriteUint32(ZorNet::AllPlayersId).WriteCString(word.c_str());
               }))) &&
               RunUntil([&] { return Logged(hostEvents, "text " + RawName(senderId) + " " + word); });
    }

    std::string RawName(uint32_t id)
    {
        ZorPlayer* player = host.FindPlayer(id);
        // "?" when the host has no such player, so the awaited log line cannot match and the wait
        // ends at its limit.
        return player != nullptr ? player->Name().c_str() : "?";
    }
};

// ---- A text to one player ----------------------------------------------------

class Whispers : public Peers {
protected:
    void SetUp() override
    {
        Peers::SetUp();
        thirdEvents.clear();
        // Hooks are set before Start, so the third peer has them from its first frame.
        third.SetObjectHooks(&thirdHooks);
        // Its discovery listener needs a port of its own.
        const int thirdPort = NetworkTest::FreeDatagramPort();
        ASSERT_NE(thirdPort, 0);
        ASSERT_TRUE(third.Start(false, ThirdEvent, "", "", 5, 3, 60, thirdPort, 0));
    }
    void TearDown() override
    {
        third.Shutdown();
        Peers::TearDown();
    }
    // Frame runs the host and the client; the third peer needs an update of its own in every loop.
    void AllFrames()
    {
        Frame();
        third.Update(1.0f / 60.0f);
    }
    template <class Done>
    bool RunAllUntil(Done done)
    {
        return TestSupport::RunUntil([this] { AllFrames(); }, done);
    }
    /// "kira" and "ren" joined, every peer listing the three players.
    bool JoinBoth()
    {
        if (!JoinAndSettle())
            return false;
        // Join waits for the host's answer, so it runs on another thread while this one runs
        // frames for the host to answer.
        auto joined =
            std::async(std::launch::async, [&] { return third.Join("ren", host.HostAddress(), "pw"); });
        while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            Frame();
        return joined.get() && RunAllUntil([&] {
                   return host.GetSessionPlayersNumber() == 3 && client.GetSessionPlayersNumber() == 3 &&
                          third.GetSessionPlayersNumber() == 3;
               });
    }

    NetworkTest::TokenHooks thirdHooks;
    ZorNet third;
};

TEST_F(Whispers, AClientsTextToTheHostReachesTheHostAlone)
{
    // As in a program of its own, where the hosting player is the first
    // player made: id 1, the id of "All_Players".
    host.LocalPlayer()->SetId(ZorNet::AllPlayersId);
    ASSERT_TRUE(JoinBoth());
    ZorPlayer* hana = client.FindPlayer("hana");
    ASSERT_NE(hana, nullptr);
    ASSERT_EQ(hana->Id(), ZorNet::AllPlayersId);

    // The whisper goes before the text to everyone, so by the time ren has logged "all", "psst"
    // would have reached ren too had it been sent there.
    ASSERT_TRUE(client.SendTextMessageToPlayer(true, "psst", hana, false));
    ASSERT_TRUE(client.SendTextMessage(true, "all", false));
    ASSERT_TRUE(RunAllUntil([&] { return Logged(thirdEvents, "text kira all"); }));
    EXPECT_TRUE(Logged(hostEvents, "text kira psst"));
    EXPECT_FALSE(Logged(thirdEvents, "text kira psst")) << "ren is not the one spoken to";
    EXPECT_TRUE(Logged(hostEvents, "text kira all")) << "a text to All_Players still reaches everyone";
}

TEST_F(Whispers, AClientsTextToAnotherClientReachesThatClientAlone)
{
    ASSERT_TRUE(JoinBoth());
    ZorPlayer* ren = client.FindPlayer("ren");
    ASSERT_NE(ren, nullptr);
    // A group of kira's own under ren's id: the text is for ren, not for it.
    Core::ObjectPtr decoy = new ZorGroup("decoy", nullptr);
    // kira's group has ren's player id, so a host that looked up the target id as a group of the
    // sender's would send the whisper to hana, the group's only member.
    decoy.GetAs<ZorGroup>()->SetID(ren->Id());
    decoy.GetAs<ZorGroup>()->AddPlayer(client.FindPlayer("hana"));
    ASSERT_TRUE(client.CreateGroup(decoy.GetAs<ZorGroup>()));
    // Waits until the host holds the decoy under kira, so the whisper is sent while the clash
    // exists.
    ASSERT_TRUE(RunAllUntil([&] { return host.FindGroup(ren->Id(), host.FindPlayer("kira")) != nullptr; }));

    ASSERT_TRUE(client.SendTextMessageToPlayer(true, "psst", ren, false));
    ASSERT_TRUE(client.SendTextMessage(true, "all", false));
    ASSERT_TRUE(RunAllUntil([&] { return Logged(thirdEvents, "text kira all"); }));
    EXPECT_TRUE(Logged(thirdEvents, "text kira psst"));
    EXPECT_FALSE(Logged(hostEvents, "text kira psst")) << "hana is not the one spoken to";

    // The host's own text to one player goes straight to it.
    ASSERT_TRUE(host.SendTextMessageToPlayer(true, "yo", host.FindPlayer("ren"), false));
    ASSERT_TRUE(host.SendTextMessage(true, "end", false));
    ASSERT_TRUE(RunAllUntil([&] { return Logged(clientEvents, "text hana end"); }));
    EXPECT_FALSE(Logged(clientEvents, "text hana yo"));
    ASSERT_TRUE(RunAllUntil([&] { return Logged(thirdEvents, "text hana yo"); }));
}

// ---- Relays ----------------------------------------------------------------------

TEST_F(HostRules, RelaysCarryExactlyTheDeclaredMessage)
{
    RawPeer mallory(SOCK_STREAM);
    const int32_t malloryId = RawJoin(mallory, "mallory");
    ASSERT_GT(malloryId, 0);
    const uint32_t id = static_cast<uint32_t>(malloryId);
    const std::string text = Payload([&](auto& out) {
        out.WriteUint32(id).WriteUint32(ZorNet::AllPlayersId).WriteCString("hi");
    });
    const std::string data = Payload([&](auto& out) {
        out.WriteUint32(id).WriteUint32(ZorNet::AllPlayersId).WriteUint32(3).WriteUint32(2).WriteBytes("ab", 2);
    });
    // "extra" follows the declared text; the host logs "text mallory hi" and must relay the
    // declared fields alone.
    ASSERT_TRUE(mallory.Write(NetworkTest::Frame(ZorNet::Text, text + "extra")));
    // The data payload declares sender, target, 3, a length of 2 and the bytes "ab"; the bytes
    // after them must not travel.
    ASSERT_TRUE(mallory.Write(NetworkTest::Frame(ZorNet::Data, data + "trailing bytes")));
    ASSERT_TRUE(RunUntil([&] { return Logged(hostEvents, "data mallory 3 ab"); }));
    EXPECT_TRUE(Logged(hostEvents, "text mallory hi"));

    // All_Players holds mallory: it gets both back, as everyone does.
    const ReadFrame textBack = ReadUntilKind(mallory, ZorNet::Text);
    EXPECT_EQ(textBack.payload, text);
    const ReadFrame dataBack = ReadUntilKind(mallory, ZorNet::Data);
    EXPECT_EQ(dataBack.payload, data);
}

// ---- Groups ----------------------------------------------------------------------

class ScopedSetting {
public:
    // The 1 overwrites any earlier value; the destructor removes the variable instead of putting
    // an earlier value back.
    ScopedSetting(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~ScopedSetting() { unsetenv(name_); }

private:
    const char* name_;
};

TEST_F(HostRules, APlayerOwnsAFewGroupsWithShortNames)
{
    // At most 3 groups per player and names of at most 8 characters, set before mallory joins and
    // asks for groups.
    ScopedSetting groups("ZORVEL_NET_MAX_GROUPS", "3");
    ScopedSetting names("ZORVEL_NET_MAX_GROUP_NAME", "8");
    ASSERT_TRUE(JoinAndSettle());
    RawPeer mallory(SOCK_STREAM);
    const int32_t malloryId = RawJoin(mallory, "mallory");
    ASSERT_GT(malloryId, 0);
    const uint32_t id = static_cast<uint32_t>(malloryId);
    const auto createGroup = [&](uint32_t groupId, const char* name) {
        return mallory.Write(NetworkTest::Frame(ZorNet::CreateGroupMessage, Payload([&](auto& out) {
                                                    out.WriteUint32(id).WriteUint32(groupId).WriteCString(name);
                                                    out.WriteUint32(id);
                                                })));
    };
    // "ninechars" has 9 characters, one over the limit; "eight ch", space included, has exactly 8.
    ASSERT_TRUE(createGroup(900001, "ninechars"));
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(createGroup(900010 + i, "eight ch"));
    // Settle makes sure all six requests have been handled before the host is checked.
    ASSERT_TRUE(Settle(mallory, id, "done"));

    ZorPlayer* malloryOnHost = host.FindPlayer(id);
    ASSERT_NE(malloryOnHost, nullptr);
    EXPECT_EQ(host.FindGroup(900001, malloryOnHost), nullptr) << "a name longer than the setting";
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(host.FindGroup(900010 + i, malloryOnHost) != nullptr, i < 3) << i;

    // The client is held to the same bounds and says so.
    const auto kiraGroup = [&](const char* name) {
        Core::ObjectPtr group = new ZorGroup(name, nullptr);
        group.GetAs<ZorGroup>()->AddPlayer(client.LocalPlayer());
        return client.CreateGroup(group.GetAs<ZorGroup>());
    };
    // kira's long name is refused, then "a", "b" and "c" fill its three places and "d" is one too
    // many.
    EXPECT_FALSE(kiraGroup("ninechars"));
    EXPECT_TRUE(kiraGroup("a"));
    EXPECT_TRUE(kiraGroup("b"));
    EXPECT_TRUE(kiraGroup("c"));
    EXPECT_FALSE(kiraGroup("d"));
}

TEST_F(HostRules, APlayersGroupsEndWhenItLeaves)
{
    ASSERT_TRUE(JoinAndSettle());
    RawPeer mallory(SOCK_STREAM);
    const int32_t malloryId = RawJoin(mallory, "mallory");
    ASSERT_GT(malloryId, 0);
    const uint32_t id = static_cast<uint32_t>(malloryId);
    ASSERT_TRUE(mallory.Write(NetworkTest::Frame(ZorNet::CreateGroupMessage, Payload([&](auto& out) {
                                                     out.WriteUint32(id).WriteUint32(900100).WriteCString("mine");
                                                     out.WriteUint32(id);
                                                 }))));
    ASSERT_TRUE(Settle(mallory, id, "done"));
    // Held in an ObjectPtr, not a raw pointer, to ask FindGroup with it once mallory has left.
    Core::ObjectPtr malloryOnHost = host.FindPlayer(id);
    ASSERT_NE(host.FindGroup(900100, malloryOnHost.GetAs<ZorPlayer>()), nullptr);

    // kira's group holds mallory too.
    ASSERT_TRUE(RunUntil([&] { return client.FindPlayer("mallory") != nullptr; }));
    Core::ObjectPtr pair = new ZorGroup("pair", nullptr);
    pair.GetAs<ZorGroup>()->AddPlayer(client.LocalPlayer());
    pair.GetAs<ZorGroup>()->AddPlayer(client.FindPlayer("mallory"));
    ASSERT_TRUE(client.CreateGroup(pair.GetAs<ZorGroup>()));
    ZorPlayer* kira = host.FindPlayer("kira");
    ASSERT_TRUE(RunUntil([&] { return host.FindGroup("pair", kira) != nullptr; }));
    ASSERT_TRUE(host.FindGroup("pair", kira)->Contains(id));

    // Closing mallory's stream is how it leaves the session.
    mallory.Close();
    ASSERT_TRUE(RunUntil([&] { return host.FindPlayer(id) == nullptr; }));
    EXPECT_EQ(host.FindGroup(900100, malloryOnHost.GetAs<ZorPlayer>()), nullptr) << "its group went with it";
    ASSERT_NE(host.FindGroup("pair", kira), nullptr);
    EXPECT_FALSE(host.FindGroup("pair", kira)->Contains(id)) << "and it left the others' groups";
    ASSERT_TRUE(RunUntil([&] { return client.FindPlayer("mallory") == nullptr; }));
    // pair is kira's own group object: the client takes mallory out of it once it learns mallory
    // has gone.
    EXPECT_FALSE(pair.GetAs<ZorGroup>()->Contains(id)) << "on the client as well";
}

// ---- The snapshot of a client on the host's level ----------------------------------

TEST_F(HostRules, AClientOnTheHostsLevelAsksForItsSnapshotOnce)
{
    Core::ObjectPtr hostShip = new Token();
    Core::ObjectPtr clientShip = new Token();
    // Both sides register a base object named "ship", so an object made from that base name can be
    // built on either.
    ASSERT_TRUE(host.RegisterBaseNetObject(AsGameObject(hostShip), "ship"));
    ASSERT_TRUE(client.RegisterBaseNetObject(AsGameObject(clientShip), "ship"));
    // Same level name on both sides, so the client gets no level switch that would bring its
    // objects.
    ASSERT_EQ(clientHooks.levelName, hostHooks.levelName);
    Core::ObjectPtr ship = new Token();
    AsToken(ship.Get())->baseName = "ship";
    AsToken(ship.Get())->layer = 1;
    AsToken(ship.Get())->value = 5;
    // Made on the host before kira joins, on layer 1 with no controlling player.
    ASSERT_TRUE(host.CreateNetObject(AsGameObject(ship), 1, nullptr));
    ASSERT_TRUE(JoinAndSettle());

    // The object still arrives, through the snapshot the client asks for on joining the host's
    // level.
    ASSERT_TRUE(RunUntil([&] { return client.NetObjects().size() == 1; })) << "no level switch, still a snapshot";
    EXPECT_EQ(AsToken(client.NetObjects()[0].Get())->value, 5);
    EXPECT_TRUE(clientHooks.requested.empty());
    // Many level names later, still one copy: it asked once.
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_EQ(clientHooks.added.size(), 1u);
}

// ---- Join refusals -------------------------------------------------------------------

TEST_F(HostRules, AFullSessionRefusesTheNextPlayer)
{
    ASSERT_TRUE(JoinAndSettle());
    RawPeer third(SOCK_STREAM);
    // With hana and kira, ren makes three; tai is one past the session's limit.
    ASSERT_GT(RawJoin(third, "ren"), 0) << "the third of three";
    RawPeer fourth(SOCK_STREAM);
    EXPECT_EQ(RawJoin(fourth, "tai"), ZorNet::SessionFull);
    EXPECT_EQ(host.GetSessionPlayersNumber(), 3u);
    EXPECT_EQ(host.FindPlayer("tai"), nullptr);
    // The host refuses tai before raising any join event, so the game never sees the request.
    EXPECT_FALSE(Logged(hostEvents, "join request tai")) << "refused before the game is asked";
}

TEST_F(HostRules, AJoinWhoseNewIdIsTakenIsRefused)
{
    // The id the next join will get, taken already.
    ZorPlayer probe;
    // probe takes one id from the counter, so the next join would be given probe's id plus one,
    // which ghost now holds.
    probe.AssignNextId();
    RawPeer sink(SOCK_DGRAM);
    auto* ghost = new ZorPlayer("ghost", false, false, sink.Local());
    ghost->SetId(probe.Id() + 1);
    ASSERT_TRUE(host.AddPlayer(ghost));
    // kira's join is refused with IdPresent before the game is asked; the failed try moved the
    // counter on, so the second join gets a free id.
    EXPECT_FALSE(Join("kira", "pw"));
    EXPECT_TRUE(Logged(clientEvents, "join result " + std::to_string(ZorNet::IdPresent)));
    EXPECT_FALSE(Logged(hostEvents, "join request kira"));
    EXPECT_EQ(host.GetSessionPlayersNumber(), 2u);
    EXPECT_TRUE(Join("kira", "pw")) << "the next id is free again";
}

// ---- Removing one player's networked objects ------------------------------------

/// Erases as a layer does in a network game: the network removes it.
class ErasingHooks : public NetworkTest::TokenHooks {
public:
    // Marks the token released and has the network remove it, as a layer of a network game erases
    // its objects.
    void Erase(Core::Object* object) override
    {
        AsToken(object)->released = true;
        network->RemoveNetObject(reinterpret_cast<Zorvel::GameObject*>(object));
    }
    ZorNet* network = nullptr;
};

TEST_F(HostRules, RemovingThePlayersObjectsLeavesTheOthers)
{
    ErasingHooks erasing;
    // The hooks need the host to call RemoveNetObject on it when asked to erase.
    erasing.network = &host;
    host.SetObjectHooks(&erasing);
    Core::ObjectPtr hostShip = new Token();
    Core::ObjectPtr clientShip = new Token();
    ASSERT_TRUE(host.RegisterBaseNetObject(AsGameObject(hostShip), "ship"));
    ASSERT_TRUE(client.RegisterBaseNetObject(AsGameObject(clientShip), "ship"));
    ASSERT_TRUE(JoinAndSettle());
    ZorPlayer* kira = host.FindPlayer("kira");
    std::vector<Core::ObjectPtr> ships;
    for (int i = 0; i < 3; ++i) {
        ships.emplace_back(new Token());
        AsToken(ships.back().Get())->baseName = "ship";
        AsToken(ships.back().Get())->layer = 0;
        AsToken(ships.back().Get())->value = i;
        // Ship 0 has no controlling player; ships 1 and 2 are kira's.
        ASSERT_TRUE(host.CreateNetObject(AsGameObject(ships.back()), 0, i == 0 ? nullptr : kira));
    }
    ASSERT_TRUE(RunUntil([&] { return client.NetObjects().size() == 3; }));

    // Ships 1 and 2 go through Erase and are removed from the host's list; ship 0 stays,
    // unreleased, and the client follows.
    host.RemoveNetObjectsControlledBy(kira);
    ASSERT_EQ(host.NetObjects().size(), 1u);
    EXPECT_EQ(host.NetObjects()[0], ships[0]) << "hana's stays";
    EXPECT_FALSE(AsToken(ships[0].Get())->released);
    EXPECT_TRUE(AsToken(ships[1].Get())->released && AsToken(ships[2].Get())->released);
    ASSERT_TRUE(RunUntil([&] { return client.NetObjects().size() == 1; }));
    EXPECT_EQ(AsToken(client.NetObjects()[0].Get())->value, 0);
    // The host gets its own hooks back before erasing, a local, goes out of scope.
    host.SetObjectHooks(&hostHooks);
}

} // namespace
