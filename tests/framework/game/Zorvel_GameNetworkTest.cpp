// The Game's network glue: the event hooks, the online-session list and
// the start, host, join and shutdown answers on loopback.
#include "GameTestSupport.h"
#include "Network_Engine.h"
#include "Zorvel_NetDataMessage.h"
#include "Zorvel_NetMessage.h"
#include "Zorvel_NetPlayerMessage.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorNet.h"
#include "../../network/ZorNetTestPeers.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using GameTest::ScriptedGame;
using Log = std::vector<std::string>;
using Zorvel::NetMessage;

class GameNetwork : public GameTest::GameFixture {
protected:
    /// Starts a real host ("hana", two players) on 127.0.0.1 with those
    /// object hooks, joins it from the game as "kira" and runs the host's
    /// frames until the join has its answer, which it returns.
    static bool JoinARealHost(ScriptedGame& game, Zorvel::ZorNet& host, NetworkTest::TokenHooks& hooks)
    {
        NetworkTest::acceptJoins = true;
        host.SetObjectHooks(&hooks);
        const int port = TestSupport::FreeDatagramPort();
        EXPECT_NE(port, 0);
        if (port == 0 || !host.Start(true, NetworkTest::HostEvent, "den", "", 5, 3, 60, port, 0) ||
            !host.Host("hana", 2, 1, 0.25f)) {
            ADD_FAILURE() << "the host did not start";
            return false;
        }
        Zorvel::ZorBroadcast session;
        session.hostAddress = host.HostAddress();
        auto joined = std::async(std::launch::async, [&] { return game.JoinNetworkGame("kira", session, ""); });
        while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            host.Update(1.0f / 60.0f);
        return joined.get();
    }
};

TEST(GameNetworkEvents, WithoutAGameAnEventIsRefused)
{
    ASSERT_EQ(Zorvel::Game::Instance(), nullptr);
    NetMessage hosted(NetMessage::SessionHosted);
    EXPECT_FALSE(Zorvel::Game::OnNetworkEvent(&hosted));
}

TEST_F(GameNetwork, EventsReachTheirHooks)
{
    ScriptedGame& game = Start();
    Zorvel::ZorPlayer ann("ann", false, false, Network::Zor_Address());
    const int32_t newId = 7;
    const int32_t refused = -3;
    const char payload[] = "abc";
    NetMessage hosted(NetMessage::SessionHosted);
    NetMessage joined(NetMessage::SessionJoined);
    Zorvel::NetPlayerMessage request(NetMessage::JoinRequest, &ann);
    Zorvel::NetDataMessage accepted(NetMessage::JoinResult, 0, 0, &newId, nullptr);
    Zorvel::NetDataMessage refusal(NetMessage::JoinResult, 0, 0, &refused, nullptr);
    Zorvel::NetPlayerMessage added(NetMessage::PlayerAdded, &ann);
    Zorvel::NetPlayerMessage removed(NetMessage::PlayerRemoved, &ann);
    Zorvel::NetTextMessage text("hello", &ann);
    Zorvel::NetDataMessage data(NetMessage::DataReceived, 12, 3, payload, &ann);
    NetMessage ended(NetMessage::SessionEnded);
    NetMessage unknown(42);
    const std::vector<NetMessage*> events = {&hosted, &joined, &request, &accepted, &refusal, &added,
                                             &removed, &text, &data, &ended, &unknown};
    for (NetMessage* event : events)
        EXPECT_TRUE(Zorvel::Game::OnNetworkEvent(event)) << event->Kind();
    EXPECT_EQ(game.log, (Log{"hosted", "joined", "join request ann", "join result 0", "join result -3", "added ann",
                             "removed ann", "text ann hello", "data ann 12 3 abc", "ended"}));

    game.acceptJoins = false;
    EXPECT_FALSE(Zorvel::Game::OnNetworkEvent(&request)) << "the hook's refusal is the answer";
}

TEST_F(GameNetwork, StartHostAndShutDownOnLoopback)
{
    GameTest::UseLoopbackNetwork();
    ScriptedGame& game = Start();
    EXPECT_FALSE(game.HostNetworkGame("session", "host", "", 4)) << "hosting needs a started network";
    EXPECT_FALSE(game.JoinNetworkGame("me", Zorvel::ZorBroadcast(), ""));
    EXPECT_FALSE(game.NetworkShutdown());
    EXPECT_EQ(Zorvel::ObjectHost::Current()->GetNetwork(), game.NetworkEngine());

    ASSERT_TRUE(game.NetworkStart("nocterra"));
    EXPECT_EQ(game.NetworkEngine()->NetworkId(), "nocterra");
    EXPECT_FALSE(game.IsNetworkActive()) << "listening is not playing";
    ASSERT_TRUE(game.HostNetworkGame("session", "host", "", 4));
    EXPECT_TRUE(game.IsNetworkActive());
    EXPECT_TRUE(game.IsNetworkServer());
    EXPECT_EQ(game.NetworkEngine()->GetSessionPlayersNumber(), 1u);
    EXPECT_EQ(game.log, (Log{"hosted", "added host"}));

    game.log.clear();
    EXPECT_TRUE(game.NetworkShutdown());
    EXPECT_FALSE(game.IsNetworkActive());
    EXPECT_FALSE(game.IsNetworkServer());
    EXPECT_EQ(game.log, (Log{"removed host", "ended"}));
    EXPECT_FALSE(game.NetworkShutdown());
}

TEST_F(GameNetwork, AnotherGameWaitingOnTheMachineLeavesThisOneFreeToStartAndHostAgain)
{
    GameTest::UseLoopbackNetwork();
    ScriptedGame& game = Start();
    // Another game on the machine, listening for sessions on the same port.
    Zorvel::ZorNet waiting;
    ASSERT_TRUE(waiting.Start(false, nullptr, "", "", 5, 3, 60, Network::DiscoveryPort(), 0));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(game.NetworkStart("nocterra")) << "discovery shares the port";
        ASSERT_TRUE(game.HostNetworkGame("session", "host", "", 4));
        EXPECT_TRUE(game.IsNetworkServer());
        ASSERT_TRUE(game.NetworkShutdown());
    }
    waiting.Shutdown();
}

TEST_F(GameNetwork, NetworkStartFailsWhenTheDiscoveryPortCannotBeShared)
{
    GameTest::UseLoopbackNetwork();
    ScriptedGame& game = Start();
    // A program that holds the port without letting others share it.
    const int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(static_cast<uint16_t>(Network::DiscoveryPort()));
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
    EXPECT_FALSE(game.NetworkStart("nocterra"));
    EXPECT_FALSE(game.HostNetworkGame("session", "host", "", 4)) << "hosting needs a started network";
    close(holder);
    EXPECT_TRUE(game.NetworkStart("nocterra"));
    EXPECT_TRUE(game.NetworkShutdown());
}

// Two games on one level name: the joining one has no level to switch to
// and still gets the host's networked objects.
TEST_F(GameNetwork, AGameJoiningOnTheHostsLevelGetsItsSnapshot)
{
    GameTest::UseLoopbackNetwork();
    // The message pumps measure their time on the clock: a real one.
    Core::SetClockFunction(previousClock_);
    ScriptedGame& game = Start();
    RunFrame(16.0);
    ASSERT_NE(game.CurrentLevel(), nullptr);
    ASSERT_TRUE(game.NetworkStart("nocterra"));
    NetworkTest::hostEvents.clear();
    NetworkTest::TokenHooks hooks;
    hooks.levelName = game.CurrentLevel()->Name();
    Zorvel::ZorNet host;
    ASSERT_TRUE(JoinARealHost(game, host, hooks));

    Zorvel::ZorPlayer* kira = game.NetworkEngine()->LocalPlayer();
    ASSERT_NE(kira, nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!kira->HasSnapshot() && std::chrono::steady_clock::now() < limit) {
        host.Update(1.0f / 60.0f);
        RunFrame(16.0);
    }
    EXPECT_TRUE(kira->HasSnapshot());
    EXPECT_EQ(game.CurrentLevel()->Name(), hooks.levelName) << "no switch";
    game.NetworkShutdown();
    host.Shutdown();
}

// A "host" on a loopback port of its own that never lets a join end by
// itself. It keeps at it until stopped, or for 20 s at most, so that a join
// with no time limit of its own still ends and the test can tell.
class StubbornHost {
public:
    enum class Kind { Silent, Trickling, EndlessFrames, FullAcceptQueue };

    explicit StubbornHost(Kind kind) : kind_(kind)
    {
        // A backlog of 0 holds one connection: the filler's. Further
        // connection requests are dropped unanswered.
        listening_ = listen(listener_.Handle(), kind == Kind::FullAcceptQueue ? 0 : 4) == 0;
        if (kind == Kind::FullAcceptQueue)
            listening_ = listening_ && filler_.Connect(listener_.Local());
        else
            worker_ = std::thread([this] { Serve(); });
    }
    ~StubbornHost() { Stop(); }
    StubbornHost(const StubbornHost&) = delete;
    StubbornHost& operator=(const StubbornHost&) = delete;

    bool Listening() const { return listening_; }
    Network::Zor_Address Address() const { return listener_.Local(); }
    /// Ends the host; a connection request still waiting is refused.
    void Stop()
    {
        stop_ = true;
        if (worker_.joinable())
            worker_.join();
        listener_.Close();
        filler_.Close();
    }

private:
    void Serve()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto goOn = [&] { return !stop_ && std::chrono::steady_clock::now() < giveUp; };
        pollfd incoming{listener_.Handle(), POLLIN, 0};
        while (goOn() && poll(&incoming, 1, 10) <= 0) {
        }
        const int connection = goOn() ? accept(listener_.Handle(), nullptr, nullptr) : -1;
        if (connection < 0)
            return;
        // Valid 12-byte pings, one after another without end.
        const uint32_t hostId = 1;
        const std::vector<uint8_t> ping =
            NetworkTest::Frame(Zorvel::ZorNet::Ping, std::string(reinterpret_cast<const char*>(&hostId), 4));
        std::vector<uint8_t> pings;
        for (int i = 0; i < 256; ++i)
            pings.insert(pings.end(), ping.begin(), ping.end());
        size_t at = 0;
        while (goOn()) {
            if (kind_ == Kind::Silent) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else if (kind_ == Kind::Trickling) {
                send(connection, &ping[at++ % ping.size()], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                pollfd room{connection, POLLOUT, 0};
                if (poll(&room, 1, 10) > 0 &&
                    send(connection, pings.data(), pings.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
                    break;
            }
        }
        close(connection);
    }

    Kind kind_;
    NetworkTest::RawPeer listener_{SOCK_STREAM};
    NetworkTest::RawPeer filler_{SOCK_STREAM};
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

// Whatever the host does, a join ends by its time-out (checked with a
// margin for a loaded machine, far below what the hosts hold out), and the
// game goes on as after any failed join: not in a session, still listening,
// its frames run, and a real host's session can be joined.
TEST_F(GameNetwork, AJoinEndsByItsTimeOutWhateverTheHostDoes)
{
    GameTest::UseLoopbackNetwork();
    Core::SetClockFunction(previousClock_);
    ScriptedGame& game = Start();
    RunFrame(16.0);
    ASSERT_TRUE(game.NetworkStart("nocterra"));
    Zorvel::ZorNet& network = *game.NetworkEngine();
    constexpr uint32_t kTimeOutMs = 300;
    const auto margin = std::chrono::milliseconds(5000);
    network.SetJoinTimeOut(kTimeOutMs);
    const std::pair<StubbornHost::Kind, const char*> hosts[] = {
        {StubbornHost::Kind::Silent, "accepts and never answers"},
        {StubbornHost::Kind::Trickling, "answers a byte at a time"},
        {StubbornHost::Kind::EndlessFrames, "sends valid frames without end"},
        {StubbornHost::Kind::FullAcceptQueue, "listens and never accepts"},
    };
    for (const auto& [kind, what] : hosts) {
        SCOPED_TRACE(what);
        StubbornHost host(kind);
        ASSERT_TRUE(host.Listening());
        Zorvel::ZorBroadcast session;
        session.hostAddress = host.Address();
        auto joined = std::async(std::launch::async, [&] { return game.JoinNetworkGame("kira", session, ""); });
        const bool ended =
            joined.wait_for(std::chrono::milliseconds(kTimeOutMs) + margin) == std::future_status::ready;
        host.Stop(); // a join still waiting ends once the host is gone
        EXPECT_TRUE(ended) << "the join ends by its time-out";
        EXPECT_FALSE(joined.get());
        EXPECT_FALSE(game.IsNetworkActive());
        EXPECT_TRUE(network.IsStarted()) << "still listening for sessions";
        RunFrame(16.0);
    }

    network.SetJoinTimeOut(5000);
    NetworkTest::TokenHooks hooks;
    Zorvel::ZorNet host;
    EXPECT_TRUE(JoinARealHost(game, host, hooks)) << "a real host's session is joined after all that";
    EXPECT_TRUE(game.IsNetworkActive());
    game.NetworkShutdown();
    host.Shutdown();
}

TEST_F(GameNetwork, OnlineSessionsAreTheDiscoveredOnesOfOurGame)
{
    ScriptedGame& game = Start();
    Zorvel::ZorNet& network = *game.NetworkEngine();
    for (const char* id : {"other", "nocterra", "Nocterra", "nocterra"}) {
        Zorvel::ZorBroadcast session;
        session.networkId = id;
        session.players = static_cast<uint32_t>(network.DiscoveredSessions().size());
        network.DiscoveredSessions().push_back(session);
    }
    game.RefreshOnlineSessions();
    EXPECT_EQ(game.OnlineSessionsCount(), 0u) << "our network id is still empty";
    network.SetNetworkId("nocterra");
    game.RefreshOnlineSessions();
    ASSERT_EQ(game.OnlineSessionsCount(), 2u);
    Zorvel::ZorBroadcast session;
    ASSERT_TRUE(game.GetOnlineSession(1, session));
    EXPECT_EQ(session.players, 3u);
    session.players = 99;
    EXPECT_FALSE(game.GetOnlineSession(2, session));
    EXPECT_EQ(session.players, 99u) << "left untouched";
    network.DiscoveredSessions().clear();
    game.RefreshOnlineSessions();
    EXPECT_EQ(game.OnlineSessionsCount(), 0u);
}

} // namespace
