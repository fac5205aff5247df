// Networked objects in a running Game, against a peer of the test's own on
// 127.0.0.1 that sends what a hostile host or player would: the mirrors a
// client builds live and die with its levels and its session, a session
// fills a client only up to its caps in count and bytes (a text counted with
// the glyphs drawing it builds), the names it gives
// leave the name index with their objects, and a host answers a player's
// level-loaded once per level.
#include "GameTestSupport.h"
#include "Network_Engine.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_NetObjectID.h"
#include "Zorvel_NetworkFile.h"
#include "Zorvel_Text.h"
#include "Zorvel_ZorNet.h"
#include "../../network/ZorNetTestPeers.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace GameNetObjectsTest {

using GameTest::ScriptedGame;
using NetworkTest::Frame;
using NetworkTest::Payload;
using NetworkTest::RawPeer;
using Zorvel::ZorNet;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kHostId = 1;
constexpr uint32_t kAllPlayers = ZorNet::AllPlayersId;

/// count levels "L0", "L1", ... of one layer each; every level registers a
/// plain game object as the prototype "orb" and a text as "label", as a
/// level script does.
class OrbLevels : public GameTest::NamedLevels {
public:
    explicit OrbLevels(uint32_t count) : NamedLevels(count) {}
    Zorvel::Level* CreateLevel(uint32_t index) override
    {
        auto* level = CORE_NEW Zorvel::Level();
        level->SetName(("L" + std::to_string(index)).c_str());
        level->AddLayer(CORE_NEW Zorvel::Layer(0.0f));
        Core::ObjectPtr orb = CORE_NEW Zorvel::GameObject();
        Zorvel::Game::Instance()->NetworkEngine()->RegisterBaseNetObject(orb.GetAs<Zorvel::GameObject>(), "orb");
        Core::ObjectPtr label = CORE_NEW Zorvel::Text();
        Zorvel::Game::Instance()->NetworkEngine()->RegisterBaseNetObject(label.GetAs<Zorvel::GameObject>(), "label");
        return level;
    }
};

Bytes Joined(std::initializer_list<Bytes> frames)
{
    Bytes all;
    for (const Bytes& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

std::string Uint32s(std::initializer_list<uint32_t> values)
{
    return Payload([&](Zorvel::NetPayloadWriter& out) {
        for (uint32_t value : values)
            out.WriteUint32(value);
    });
}

std::string Contents(const Zorvel::NetworkFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
}

/// One object entry as a host writes it: layer 0, the prototype's base
/// name, then the network save of object, which the host numbered number.
std::string Entry(const char* base, Zorvel::GameObject& object, uint32_t number)
{
    Zorvel::NetworkFile file;
    Core::File::WriteInt32(file, static_cast<uint32_t>(0));
    Core::File::WriteString(file, base);
    object.ChangeNetworkIdentity(new Zorvel::NetObjectID(kHostId, number));
    object.NetworkSave(&file);
    return Contents(file);
}

/// The entry of an orb the host numbered number, named name.
std::string OrbEntry(uint32_t number, const std::string& name = "")
{
    Zorvel::GameObject orb;
    orb.ChangeName(Core::String(name));
    return Entry("orb", orb, number);
}

/// The creation of the host's label number, showing text.
Bytes CreateLabel(uint32_t number, const std::string& text)
{
    Zorvel::Text label;
    label.ChangeText(Core::String(text));
    return Frame(ZorNet::CreateObject, Entry("label", label, number));
}

Bytes Snapshot(std::initializer_list<uint32_t> numbers)
{
    std::string payload = Uint32s({static_cast<uint32_t>(numbers.size())});
    for (uint32_t number : numbers)
        payload += OrbEntry(number);
    return Frame(ZorNet::Snapshot, payload);
}

Bytes Create(uint32_t number, const std::string& name = "")
{
    return Frame(ZorNet::CreateObject, OrbEntry(number, name));
}

/// The state record of the host's orb number, now named name.
Bytes State(uint32_t number, const std::string& name)
{
    Zorvel::NetworkFile file;
    for (uint32_t value : {1u, kHostId, number})
        Core::File::WriteInt32(file, value);
    Zorvel::GameObject orb;
    orb.ChangeName(Core::String(name));
    orb.NetworkSyncSend(&file);
    return Frame(ZorNet::ObjectState, Contents(file));
}

/// A name of size bytes, told apart by tag.
std::string LongName(size_t size, int tag)
{
    std::string name = "orb-" + std::to_string(tag) + "-";
    name.resize(size, 'x');
    return name;
}

Bytes Remove(uint32_t number)
{
    return Frame(ZorNet::RemoveObject, Uint32s({kHostId, number}));
}

Bytes LevelName(const char* name)
{
    return Frame(ZorNet::LevelName, Payload([&](Zorvel::NetPayloadWriter& out) { out.WriteCString(name); }));
}

/// A text from sender to "All_Players": what follows it on a stream was
/// handled once it arrives.
Bytes Text(uint32_t sender, const char* text)
{
    return Frame(ZorNet::Text, Payload([&](Zorvel::NetPayloadWriter& out) {
                     out.WriteUint32(sender);
                     out.WriteUint32(kAllPlayers);
                     out.WriteCString(text);
                 }));
}

/// A host of the test's own: a listener on loopback that takes the game's
/// join and then writes whatever the test gives it on the stream.
class RawHost {
public:
    RawHost() { listening_ = listen(listener_.Handle(), 1) == 0; }
    ~RawHost() { Close(); }
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    /// Joins game to this host as "kira"; the answer (the reply, the host's
    /// own record) and then more go in one write, which the join reads
    /// whole and hands to the game at once, before any frame runs.
    bool Join(ScriptedGame& game, const Bytes& more)
    {
        if (!listening_)
            return false;
        Zorvel::ZorBroadcast session;
        session.hostAddress = listener_.Local();
        auto joined = std::async(std::launch::async, [&] { return game.JoinNetworkGame("kira", session, ""); });
        pollfd incoming{listener_.Handle(), POLLIN, 0};
        stream_ = poll(&incoming, 1, 10000) > 0 ? NetworkTest::AcceptRetrying(listener_.Handle()) : -1;
        const Bytes header = stream_ >= 0 ? NetworkTest::ReadExactly(stream_, 8, 10) : Bytes();
        if (header.size() == 8 && Network::FrameMessageKind(header.data()) == ZorNet::JoinRequestMessage)
            NetworkTest::ReadExactly(stream_, Network::FrameTotalLength(header.data()) - 8, 10);
        const int32_t id = 7;
        Zorvel::ZorPlayer hana("hana", false, true, listener_.Local());
        hana.SetId(kHostId);
        const Bytes answer =
            Joined({Frame(ZorNet::JoinReply, std::string(reinterpret_cast<const char*>(&id), 4)),
                    Frame(ZorNet::PlayerJoined, Payload([&](Zorvel::NetPayloadWriter& out) { hana.WriteRecord(out); })),
                    more});
        const bool written = header.size() == 8 && Write(answer);
        return joined.get() && written;
    }

    bool Write(const Bytes& bytes)
    {
        return stream_ >= 0 && send(stream_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    /// Ends the session: the stream closes.
    void Close()
    {
        if (stream_ >= 0)
            close(stream_);
        stream_ = -1;
    }

private:
    RawPeer listener_{SOCK_STREAM};
    int stream_ = -1;
    bool listening_ = false;
};

class GameNetObjects : public GameTest::GameFixture {
protected:
    void SetUp() override
    {
        GameTest::GameFixture::SetUp();
        GameTest::UseLoopbackNetwork();
        // The message pumps measure their time on the clock: a real one.
        Core::SetClockFunction(previousClock_);
    }

    /// A game of two orb levels on "L0", its network started.
    ScriptedGame& StartGame()
    {
        game_ = CORE_NEW ScriptedGame(CORE_NEW OrbLevels(2), 0);
        RunFrame(16.0);
        EXPECT_NE(Game().CurrentLevel(), nullptr);
        EXPECT_TRUE(Game().NetworkStart("nocterra"));
        return Game();
    }

    ZorNet& Network() { return *Game().NetworkEngine(); }

    bool Logged(const std::string& line) const
    {
        const std::vector<std::string>& log = game_.GetAs<ScriptedGame>()->log;
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    /// Runs the game's frames until done() holds or 20 s pass.
    template <class Done>
    bool RunUntil(Done done)
    {
        return TestSupport::RunUntil([this] { RunFrame(16.0); }, done);
    }

    /// The identities of the objects attached to the current level, in
    /// ascending number.
    std::vector<uint32_t> NumbersInLevel()
    {
        std::vector<Zorvel::GameObject*> objects;
        Game().CurrentLevel()->CollectGameObjects(objects);
        std::vector<uint32_t> numbers;
        for (Zorvel::GameObject* object : objects)
            numbers.push_back(object->HasNetworkId() ? object->NetworkIdentity()->Number() : 0u);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
};

// A host names another level, then sends a snapshot and a creation in the
// same write: the objects are queued into the level that is about to end.
// They end with it, so a later removal of them finds nothing.
TEST_F(GameNetObjects, ObjectsQueuedIntoALevelThatEndsLeaveTheNetworkWithIt)
{
    ScriptedGame& game = StartGame();
    RawHost host;
    ASSERT_TRUE(host.Join(game, Joined({LevelName("L1"), Snapshot({41}), Create(42)})));
    ASSERT_EQ(Network().NetObjects().size(), 2u) << "the join handed the whole answer to the game";

    RunFrame(16.0);
    ASSERT_EQ(game.CurrentLevel()->Name(), "L1");
    EXPECT_TRUE(Network().NetObjects().empty()) << "the level that ended took its queued objects along";

    ASSERT_TRUE(host.Write(Joined({Remove(41), Remove(42), Text(kHostId, "after")})));
    ASSERT_TRUE(RunUntil([&] { return Logged("text hana after"); }));
    RunFrame(16.0);
    EXPECT_TRUE(NumbersInLevel().empty());
    EXPECT_TRUE(game.IsNetworkActive());
}

// Each snapshot replaces the objects of the one before; when the session
// ends, every object it made leaves the level.
TEST_F(GameNetObjects, NothingASessionMadeStaysInTheLevelAfterIt)
{
    ScriptedGame& game = StartGame();
    RawHost host;
    ASSERT_TRUE(host.Join(game, {}));
    ASSERT_TRUE(host.Write(Joined({Snapshot({41, 42, 43}), Snapshot({44, 45}), Create(46), Text(kHostId, "sent")})));
    ASSERT_TRUE(RunUntil([&] { return Logged("text hana sent"); }));
    RunFrame(16.0);
    EXPECT_EQ(NumbersInLevel(), (std::vector<uint32_t>{44, 45, 46})) << "the second snapshot replaced the first";
    EXPECT_EQ(Network().NetObjects().size(), 3u);

    host.Close();
    ASSERT_TRUE(RunUntil([&] { return Logged("ended"); }));
    RunFrame(16.0);
    EXPECT_TRUE(NumbersInLevel().empty());
    EXPECT_TRUE(Network().NetObjects().empty());
}

// A session holds at most the setting's number of objects in a client at
// once, says so once when it reaches it, and may create again once it has
// removed some.
TEST_F(GameNetObjects, ASessionFillsAClientOnlyUpToItsCap)
{
    const NetworkTest::Setting cap("ZORVEL_NET_MAX_OBJECTS", "4");
    ScriptedGame& game = StartGame();
    RawHost host;
    ASSERT_TRUE(host.Join(game, {}));
    testing::internal::CaptureStderr();
    const bool sent =
        host.Write(Joined({Snapshot({41, 42, 43}), Create(44), Create(45), Create(46), Text(kHostId, "sent")})) &&
        RunUntil([&] { return Logged("text hana sent"); });
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sent);
    RunFrame(16.0);
    EXPECT_EQ(NumbersInLevel(), (std::vector<uint32_t>{41, 42, 43, 44}));
    EXPECT_NE(said.find("ZORVEL_NET_MAX_OBJECTS"), std::string::npos) << said;
    EXPECT_EQ(said.find("ZORVEL_NET_MAX_OBJECTS"), said.rfind("ZORVEL_NET_MAX_OBJECTS")) << "said once: " << said;

    ASSERT_TRUE(host.Write(Joined({Remove(41), Create(47), Create(48), Text(kHostId, "after")})));
    ASSERT_TRUE(RunUntil([&] { return Logged("text hana after"); }));
    RunFrame(16.0);
    EXPECT_EQ(NumbersInLevel(), (std::vector<uint32_t>{42, 43, 44, 47}));
}

// A host churns objects with ever new long names and renames a live one by
// its state record before removing it: the layer's name index forgets each
// name with its object, and no released object is found by either name.
TEST_F(GameNetObjects, NamesAHostGaveLeaveTheNameIndexWithTheirObjects)
{
    ScriptedGame& game = StartGame();
    RawHost host;
    ASSERT_TRUE(host.Join(game, {}));
    Zorvel::Layer& layer = *game.CurrentLevel()->LayerAt(0);
    const uint32_t namesBefore = layer.IndexedNameCount();
    const auto sendAndRun = [&](const Bytes& bytes, const char* marker) {
        ASSERT_TRUE(host.Write(Joined({bytes, Text(kHostId, marker)})));
        ASSERT_TRUE(RunUntil([&] { return Logged(std::string("text hana ") + marker); })) << marker;
        RunFrame(16.0);
    };

    Bytes churn = Snapshot({});
    for (int i = 0; i < 16; ++i)
        churn = Joined({churn, Create(100 + i, LongName(64 * 1024, i)), Remove(100 + i)});
    sendAndRun(Joined({churn, Create(41, "sparrow")}), "created");
    ASSERT_EQ(NumbersInLevel(), (std::vector<uint32_t>{41}));
    EXPECT_EQ(layer.IndexedNameCount(), namesBefore + 1) << "only the live object's name";

    sendAndRun(State(41, "hawk"), "renamed");
    EXPECT_EQ(layer.FindGameObject("sparrow"), nullptr);
    ASSERT_NE(layer.FindGameObject("hawk"), nullptr);
    sendAndRun(Remove(41), "removed");
    EXPECT_TRUE(NumbersInLevel().empty());
    EXPECT_EQ(layer.FindGameObject("sparrow"), nullptr);
    EXPECT_EQ(layer.FindGameObject("hawk"), nullptr);
    EXPECT_EQ(layer.IndexedNameCount(), namesBefore);
    EXPECT_EQ(Network().NetObjectBytes(), 0u);
}

// What a session's objects hold in a client is bounded in bytes too: a
// creation beyond the setting is not made (said once), an object a state
// record makes grow beyond it leaves, and what leaves makes room again.
TEST_F(GameNetObjects, ASessionFillsAClientOnlyUpToItsByteCap)
{
    const size_t kLong = 100 * 1024;
    const NetworkTest::Setting cap("ZORVEL_NET_MAX_OBJECT_BYTES", "700000");
    ScriptedGame& game = StartGame();
    RawHost host;
    ASSERT_TRUE(host.Join(game, {}));
    testing::internal::CaptureStderr();
    Bytes fill = Snapshot({});
    for (uint32_t number : {41u, 42u, 43u, 44u})
        fill = Joined({fill, Create(number, LongName(kLong, static_cast<int>(number)))});
    fill = Joined({fill, Create(45, "wren"), Create(46, LongName(kLong, 46)), Text(kHostId, "sent")});
    const bool sent = host.Write(fill) && RunUntil([&] { return Logged("text hana sent"); });
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sent);
    RunFrame(16.0);
    EXPECT_EQ(NumbersInLevel(), (std::vector<uint32_t>{41, 42, 43, 45}));
    EXPECT_NE(said.find("ZORVEL_NET_MAX_OBJECT_BYTES"), std::string::npos) << said;
    EXPECT_EQ(said.find("ZORVEL_NET_MAX_OBJECT_BYTES"), said.rfind("ZORVEL_NET_MAX_OBJECT_BYTES")) << said;

    ASSERT_TRUE(host.Write(Joined({State(45, LongName(kLong, 45)), Remove(41), Create(47, LongName(kLong, 47)),
                                   Text(kHostId, "after")})));
    ASSERT_TRUE(RunUntil([&] { return Logged("text hana after"); }));
    RunFrame(16.0);
    EXPECT_EQ(NumbersInLevel(), (std::vector<uint32_t>{42, 43, 47}));
    EXPECT_EQ(Game().CurrentLevel()->LayerAt(0)->FindGameObject(Core::String(LongName(kLong, 45))), nullptr);
}

// A host's text costs the client what the glyph mesh drawing it holds, six
// vertices a byte: at the longest text an object keeps, two labels fill a
// cap of 20 MB that names alone would never reach.
TEST_F(GameNetObjects, AHostsTextsCountTowardsTheByteCapWithTheGlyphsTheyDraw)
{
    const NetworkTest::Setting cap("ZORVEL_NET_MAX_OBJECT_BYTES", "20000000");
    ScriptedGame& game = StartGame();
    RawHost host;
    ASSERT_TRUE(host.Join(game, {}));
    const std::string longest(Core::MaxTextBytes, 'w');
    Bytes fill = Snapshot({});
    for (uint32_t number : {51u, 52u, 53u, 54u})
        fill = Joined({fill, CreateLabel(number, longest)});
    fill = Joined({fill, CreateLabel(55, "short"), Text(kHostId, "sent")});
    testing::internal::CaptureStderr();
    const bool sent = host.Write(fill) && RunUntil([&] { return Logged("text hana sent"); });
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sent);
    RunFrame(16.0);
    EXPECT_EQ(NumbersInLevel(), (std::vector<uint32_t>{51, 52, 55}));
}

// Lookups by identity find what a scan of every networked object finds:
// with an identity the host listed twice, after a removal, and after a
// change of owner.
TEST_F(GameNetObjects, AnObjectIsFoundByIdentityAsAScanFindsIt)
{
    ScriptedGame& game = StartGame();
    RawHost host;
    ASSERT_TRUE(host.Join(game, Joined({Snapshot({41, 41, 42}), Create(43), Remove(41), Text(kHostId, "sent")})));
    ASSERT_TRUE(RunUntil([&] { return Logged("text hana sent"); }));
    ASSERT_EQ(Network().NetObjects().size(), 3u);
    auto* moved = dynamic_cast<Zorvel::GameObject*>(Network().FindNetObject(kHostId, 43));
    ASSERT_NE(moved, nullptr);
    ASSERT_TRUE(moved->ChangeNetworkOwner(Network().LocalPlayer()));
    const uint32_t local = Network().LocalPlayer()->Id();

    const struct {
        uint32_t owner;
        uint32_t number;
        bool found;
    } cases[] = {{kHostId, 41, true}, {kHostId, 42, true}, {kHostId, 43, false},
                 {local, 43, true},   {local, 42, false},  {kHostId, 99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.owner) + ":" + std::to_string(c.number));
        Core::Object* found = Network().FindNetObject(c.owner, c.number);
        EXPECT_EQ(found, Network().FindNetObjectByScan(c.owner, c.number));
        EXPECT_EQ(found != nullptr, c.found);
    }
    EXPECT_EQ(Network().FindNetObject(local, 43), moved);
}

/// A player of the test's own, joined to the game's hosted session over a
/// plain stream; it reads the frames the host sends it.
class RawPlayer {
public:
    explicit RawPlayer(const Network::Zor_Address& host)
    {
        connected_ = stream_.Connect(host);
        Zorvel::ZorPlayer mallory("mallory", true, false, stream_.Local());
        connected_ = connected_ && stream_.Write(Frame(ZorNet::JoinRequestMessage, Payload([&](Zorvel::NetPayloadWriter& out) {
                                                     out.WriteCString("");
                                                     mallory.WriteRecord(out);
                                                 })));
    }

    bool Connected() const { return connected_; }
    bool Write(const Bytes& bytes) { return stream_.Write(bytes); }

    /// Takes what has arrived; the kinds of the frames completed so far.
    const std::vector<uint32_t>& Kinds()
    {
        uint8_t chunk[4096];
        ssize_t got = 0;
        while ((got = recv(stream_.Handle(), chunk, sizeof(chunk), MSG_DONTWAIT)) > 0)
            pending_.insert(pending_.end(), chunk, chunk + got);
        while (pending_.size() >= 8 && pending_.size() >= Network::FrameTotalLength(pending_.data())) {
            const uint32_t length = Network::FrameTotalLength(pending_.data());
            kinds_.push_back(Network::FrameMessageKind(pending_.data()));
            if (kinds_.back() == ZorNet::JoinReply && length >= 12)
                std::memcpy(&id_, pending_.data() + 8, 4);
            pending_.erase(pending_.begin(), pending_.begin() + std::max<uint32_t>(length, 8));
        }
        return kinds_;
    }
    uint32_t Id() const { return id_; }
    size_t Count(uint32_t kind) { return static_cast<size_t>(std::count(Kinds().begin(), Kinds().end(), kind)); }

private:
    RawPeer stream_{SOCK_STREAM};
    bool connected_ = false;
    Bytes pending_;
    std::vector<uint32_t> kinds_;
    uint32_t id_ = 0;
};

// A joined player's level-loaded draws the snapshot once per level the
// host has it on, however often the player asks.
TEST_F(GameNetObjects, AHostAnswersAPlayersLevelLoadedOncePerLevel)
{
    ScriptedGame& game = StartGame();
    ASSERT_TRUE(game.HostNetworkGame("den", "hana", "", 4));
    RawPlayer mallory(Network().HostAddress());
    ASSERT_TRUE(mallory.Connected());
    ASSERT_TRUE(RunUntil([&] {
        mallory.Kinds();
        return mallory.Id() != 0;
    }));

    const uint32_t id = mallory.Id();
    const auto askRepeatedly = [&](const char* marker) {
        Bytes asks;
        for (int i = 0; i < 5; ++i)
            asks = Joined({asks, Frame(ZorNet::LevelLoaded, Uint32s({id}))});
        ASSERT_TRUE(mallory.Write(Joined({asks, Text(id, marker)})));
        const size_t texts = mallory.Count(ZorNet::Text);
        ASSERT_TRUE(RunUntil([&] { return mallory.Count(ZorNet::Text) > texts; })) << marker;
    };
    askRepeatedly("first");
    EXPECT_EQ(mallory.Count(ZorNet::Snapshot), 1u);
    askRepeatedly("again");
    EXPECT_EQ(mallory.Count(ZorNet::Snapshot), 1u) << "the level has not changed";

    game.RequestLevelByName("L1");
    RunFrame(16.0);
    ASSERT_EQ(game.CurrentLevel()->Name(), "L1");
    askRepeatedly("new level");
    EXPECT_EQ(mallory.Count(ZorNet::Snapshot), 2u) << "one more for the new level";
}

} // namespace GameNetObjectsTest
