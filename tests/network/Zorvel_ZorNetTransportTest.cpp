// The network object over slow, stuck and half-done peers on loopback: a
// host's answer that stops halfway, a join whose datagram port another
// program takes, two games on one machine, connections that never join (and
// one address that keeps opening them, a few addresses that hold every place,
// a join request amid newer silent connections, messages waiting that are no
// first join request, a flood of tiny messages), a join whose waits signals
// interrupt, and a joined client that stops reading while others talk.
#include "Input_WireBytes.h"
#include "TinyFrameFlood.h"
#include "Zorvel_NetPayloadWriter.h"
#include "ZorNetTestPeers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using NetworkTest::clientEvents;
using NetworkTest::hostEvents;
using NetworkTest::Logged;
using NetworkTest::Payload;
using NetworkTest::Peers;
using NetworkTest::RawPeer;
using NetworkTest::Setting;
using NetworkTest::TakeCount;
using NetworkTest::Blocked;
using Zorvel::ZorNet;
using Zorvel::ZorPlayer;

// The framed join request of a player named name.
std::vector<uint8_t> JoinRequest(const char* name, const char* password)
{
    std::vector<uint8_t> bytes;
    Zorvel::NetPayloadWriter out(bytes);
    out.WriteCString(password);
    ZorPlayer(name, true, false, Network::Zor_Address()).WriteRecord(out);
    return NetworkTest::Frame(ZorNet::JoinRequestMessage, std::string(bytes.begin(), bytes.end()));
}

// True when the peer's stream shows no end now: nothing to read, or bytes.
bool StillOpen(RawPeer& peer)
{
    uint8_t byte = 0;
    const ssize_t got = recv(peer.Handle(), &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

TEST_F(Peers, AJoinEndsAtItsTimeOutWhenTheHostsAnswerStopsHalfway)
{
    // A "host" that reads the request, then sends a header promising 12
    // bytes and nothing more, keeping the connection.
    RawPeer liar(SOCK_STREAM);
    ASSERT_EQ(listen(liar.Handle(), 1), 0);
    client.SetJoinTimeOut(300);
    auto joining = std::async(std::launch::async, [&] { return client.Join("kira", liar.Local(), "pw"); });
    const int accepted = accept(liar.Handle(), nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    uint8_t header[8];
    Network::WriteFrameHeader(header, ZorNet::JoinReply, 12);
    ASSERT_EQ(send(accepted, header, 8, MSG_NOSIGNAL), 8);
    const bool ended = joining.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    close(accepted); // ends a join that waits for the rest
    EXPECT_TRUE(ended) << "the time-out covers the whole answer";
    EXPECT_FALSE(joining.get());
    EXPECT_EQ(client.LocalPlayer(), nullptr);
    EXPECT_FALSE(client.IsActive());

    client.SetJoinTimeOut(5000);
    ASSERT_TRUE(JoinAndSettle()) << "a later join to a real host works";
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_TRUE(client.IsActive()) << "the closing of the broken stream does not end the new session";
}

void IgnoreSignal(int) {}

// A "host" whose system takes the connection and the request but that never
// answers, while a signal interrupts the joining thread every 10 ms: each
// wait goes on for the time left, so the join still ends at its time-out.
TEST_F(Peers, AJoinEndsAtItsTimeOutWhileSignalsKeepInterruptingItsWaits)
{
    RawPeer silent(SOCK_STREAM);
    ASSERT_EQ(listen(silent.Handle(), 4), 0);
    struct sigaction quiet{};
    quiet.sa_handler = IgnoreSignal;
    sigemptyset(&quiet.sa_mask);
    struct sigaction previous{};
    ASSERT_EQ(sigaction(SIGUSR2, &quiet, &previous), 0);
    client.SetJoinTimeOut(300);
    std::atomic<bool> ended{false};
    std::thread joining([&] {
        EXPECT_FALSE(client.Join("kira", silent.Local(), "pw"));
        ended = true;
    });
    // Signals go on until the join ends, or for 20 s.
    bool endedUnderSignals = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!endedUnderSignals && std::chrono::steady_clock::now() < until) {
        pthread_kill(joining.native_handle(), SIGUSR2);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        endedUnderSignals = ended.load();
    }
    joining.join();
    sigaction(SIGUSR2, &previous, nullptr);
    EXPECT_TRUE(endedUnderSignals) << "an interrupted wait does not start its whole time-out again";
    EXPECT_EQ(client.LocalPlayer(), nullptr);
}

// The local port of a connection on this machine whose first SYN to
// remotePort on loopback is still unanswered; 0 when there is none.
int PortStillConnectingTo(int remotePort)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot;
        std::string local;
        std::string remote;
        std::string state;
        fields >> slot >> local >> remote >> state;
        constexpr const char* kSynSent = "02";
        if (state == kSynSent && remote.rfind("0100007F:", 0) == 0 &&
            std::stoi(remote.substr(9), nullptr, 16) == remotePort)
            return std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
    }
    return 0;
}

// The next connection on listener within 5 s; -1 when none comes.
int AcceptWithin5s(int listener)
{
    pollfd incoming{listener, POLLIN, 0};
    return poll(&incoming, 1, 5000) > 0 ? accept(listener, nullptr, nullptr) : -1;
}

// A stream end the test holds, closed when it goes.
struct Held {
    explicit Held(int handle) : handle(handle) {}
    ~Held()
    {
        if (handle >= 0)
            close(handle);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Network::Zor_Address Peer() const
    {
        sockaddr_in peer{};
        socklen_t length = sizeof(peer);
        getpeername(handle, reinterpret_cast<sockaddr*>(&peer), &length);
        Network::Zor_Address address;
        address.SetSocketAddress(peer);
        return address;
    }
    int handle;
};

// The player's address is its stream's local address, and its datagram
// socket must be bound to the same port. Here another program takes that
// datagram port while the join connects (the host's full accept queue
// holds the connect back until the port is taken): the join connects again
// from another port, and the host, played by plain sockets, sees a player
// whose stream and datagrams share one address.
TEST_F(Peers, AJoinWhoseDatagramPortIsTakenConnectsAgainFromAnotherPort)
{
    RawPeer listener(SOCK_STREAM);
    ASSERT_EQ(listen(listener.Handle(), 0), 0);
    const Network::Zor_Address hostAddress = listener.Local();
    RawPeer filler(SOCK_STREAM);
    ASSERT_TRUE(filler.Connect(hostAddress)) << "the one connection the accept queue holds";
    auto joining = std::async(std::launch::async, [&] { return client.Join("kira", hostAddress, "pw"); });
    int port = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((port = PortStillConnectingTo(hostAddress.GetPort())) == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(port, 0) << "the join's connect waits for room in the accept queue";
    sockaddr_in taken{};
    taken.sin_family = AF_INET;
    taken.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    taken.sin_port = htons(static_cast<uint16_t>(port));
    const int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const Held holderHeld(holder);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&taken), sizeof(taken)), 0) << "another program takes it";

    const Held fill(accept(listener.Handle(), nullptr, nullptr));
    const Held first(AcceptWithin5s(listener.Handle()));
    ASSERT_GE(first.handle, 0);
    EXPECT_EQ(first.Peer().GetPort(), port);
    const Held second(AcceptWithin5s(listener.Handle()));
    ASSERT_GE(second.handle, 0) << "the join connects again";
    const Network::Zor_Address player = second.Peer();
    EXPECT_NE(player.GetPort(), port);
    const std::vector<uint8_t> header = NetworkTest::ReadExactly(second.handle, 8, 5);
    ASSERT_EQ(header.size(), 8u);
    ASSERT_EQ(Network::FrameMessageKind(header.data()), ZorNet::JoinRequestMessage);
    const std::vector<uint8_t> request =
        NetworkTest::ReadExactly(second.handle, Network::FrameTotalLength(header.data()) - 8, 5);
    ASSERT_GE(request.size(), 3u + 21u);
    // Password "pw", then the record: id, host flag, the 16-byte address.
    uint16_t recordPort = 0;
    std::memcpy(&recordPort, request.data() + 3 + 5 + 2, 2);
    EXPECT_EQ(ntohs(recordPort), player.GetPort()) << "the player's address is its stream's";

    const int32_t id = 7;
    ZorPlayer hana("hana", false, true, hostAddress);
    hana.SetId(1);
    const std::string record = Payload([&](Zorvel::NetPayloadWriter& out) { hana.WriteRecord(out); });
    const std::vector<uint8_t> reply = NetworkTest::Frame(ZorNet::JoinReply, std::string(reinterpret_cast<const char*>(&id), 4));
    const std::vector<uint8_t> joined = NetworkTest::Frame(ZorNet::PlayerJoined, record);
    ASSERT_EQ(send(second.handle, reply.data(), reply.size(), MSG_NOSIGNAL), static_cast<ssize_t>(reply.size()));
    ASSERT_EQ(send(second.handle, joined.data(), joined.size(), MSG_NOSIGNAL), static_cast<ssize_t>(joined.size()));
    ASSERT_TRUE(joining.get());
    ASSERT_NE(client.LocalPlayer(), nullptr);
    EXPECT_EQ(client.LocalPlayer()->Address(), player);

    // A ping to the player's address is answered from that address.
    const int hostDatagram = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const Held hostDatagramHeld(hostDatagram);
    ASSERT_EQ(bind(hostDatagram, reinterpret_cast<const sockaddr*>(hostAddress.GetSocketAddress()), sizeof(sockaddr_in)), 0);
    const uint32_t hostId = 1;
    const std::vector<uint8_t> ping = NetworkTest::Frame(ZorNet::Ping, std::string(reinterpret_cast<const char*>(&hostId), 4));
    ASSERT_EQ(sendto(hostDatagram, ping.data(), ping.size(), 0, reinterpret_cast<const sockaddr*>(player.GetSocketAddress()),
                     sizeof(sockaddr_in)),
              static_cast<ssize_t>(ping.size()));
    pollfd answer{hostDatagram, POLLIN, 0};
    ASSERT_TRUE(RunUntil([&] { return poll(&answer, 1, 0) > 0; }));
    uint8_t pong[64];
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    ASSERT_EQ(recvfrom(hostDatagram, pong, sizeof(pong), 0, reinterpret_cast<sockaddr*>(&from), &fromLength), 12);
    EXPECT_EQ(Network::FrameMessageKind(pong), ZorNet::PingReply);
    Network::Zor_Address pongFrom;
    pongFrom.SetSocketAddress(from);
    EXPECT_EQ(pongFrom, player) << "the datagrams come from the player's address";
}

// A join reads a bounded share of the host's answer itself; a welcome far
// longer than that (the reply, the host's record and 300 KB of texts, sent
// at once) is not lost: what the join left on the stream arrives whole and
// in order once the session runs.
TEST_F(Peers, AWelcomeLongerThanTheJoinsOwnReadArrivesWholeAndInOrder)
{
    RawPeer listener(SOCK_STREAM);
    ASSERT_EQ(listen(listener.Handle(), 1), 0);
    const Network::Zor_Address hostAddress = listener.Local();
    auto joining = std::async(std::launch::async, [&] { return client.Join("kira", hostAddress, "pw"); });
    const Held stream(AcceptWithin5s(listener.Handle()));
    ASSERT_GE(stream.handle, 0);
    const std::vector<uint8_t> header = NetworkTest::ReadExactly(stream.handle, 8, 5);
    ASSERT_EQ(header.size(), 8u);
    ASSERT_EQ(NetworkTest::ReadExactly(stream.handle, Network::FrameTotalLength(header.data()) - 8, 5).size(),
              Network::FrameTotalLength(header.data()) - 8);

    const int32_t id = 7;
    const uint32_t hostId = 1;
    ZorPlayer hana("hana", false, true, hostAddress);
    hana.SetId(hostId);
    std::vector<uint8_t> welcome =
        NetworkTest::Frame(ZorNet::JoinReply, std::string(reinterpret_cast<const char*>(&id), 4));
    const std::vector<uint8_t> joined =
        NetworkTest::Frame(ZorNet::PlayerJoined, Payload([&](Zorvel::NetPayloadWriter& out) { hana.WriteRecord(out); }));
    welcome.insert(welcome.end(), joined.begin(), joined.end());
    constexpr int kTexts = 300;
    std::vector<std::string> expected;
    for (int i = 0; i < kTexts; ++i) {
        const std::string text = std::to_string(i) + std::string(1000, static_cast<char>('a' + i % 26));
        expected.push_back("text hana " + text);
        const std::vector<uint8_t> frame = NetworkTest::Frame(ZorNet::Text, Payload([&](Zorvel::NetPayloadWriter& out) {
                                                                  out.WriteUint32(hostId);
                                                                  out.WriteUint32(0);
                                                                  out.WriteCString(text.c_str());
                                                              }));
        welcome.insert(welcome.end(), frame.begin(), frame.end());
    }
    ASSERT_GT(welcome.size(), 4 * size_t{Network::Zor_Session::kMaxSynchronousRead});
    // Written from a thread of its own: the stream holds less than all of
    // it until the client's session reads.
    auto written = std::async(std::launch::async, [&] {
        return send(stream.handle, welcome.data(), welcome.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(welcome.size());
    });
    ASSERT_TRUE(joining.get());
    const auto texts = [&] {
        std::vector<std::string> seen;
        std::copy_if(clientEvents.begin(), clientEvents.end(), std::back_inserter(seen),
                     [](const std::string& line) { return line.rfind("text ", 0) == 0; });
        return seen;
    };
    ASSERT_TRUE(RunUntil([&] { return texts().size() >= expected.size(); }));
    EXPECT_TRUE(written.get());
    EXPECT_EQ(texts(), expected);
    EXPECT_TRUE(client.IsActive());
}

// Two games on one machine share the discovery port: both start, both
// discover a host, and one of them can host after the other has started.
TEST(ZorNetOneMachine, TwoGamesBothStartAndDiscoverAndEitherCanHost)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.255.255.255");
    const int port = NetworkTest::FreeDatagramPort();
    ASSERT_NE(port, 0);
    ZorNet first;
    ZorNet second;
    ZorNet host;
    first.SetNetworkId("nocterra");
    second.SetNetworkId("nocterra");
    host.SetNetworkId("nocterra");
    ASSERT_TRUE(first.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0));
    ASSERT_TRUE(second.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0))
        << "a second game on the machine listens for sessions too";
    ASSERT_TRUE(host.Start(true, NetworkTest::HostEvent, "den", "", 5, 3, 60, port, 0));
    ASSERT_TRUE(host.Host("hana", 4, 1, 0.02f));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((first.DiscoveredSessions().empty() || second.DiscoveredSessions().empty()) &&
           std::chrono::steady_clock::now() < limit) {
        host.Update(1.0f / 60.0f);
        first.Update(1.0f / 60.0f);
        second.Update(1.0f / 60.0f);
    }
    EXPECT_FALSE(first.DiscoveredSessions().empty());
    EXPECT_FALSE(second.DiscoveredSessions().empty());

    // The host quits and starts again as a waiting game, then hosts anew,
    // while the other two keep listening.
    ASSERT_TRUE(host.Shutdown());
    ASSERT_TRUE(host.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0));
    ASSERT_TRUE(host.Shutdown());
    ASSERT_TRUE(host.Start(true, NetworkTest::HostEvent, "den", "", 5, 3, 60, port, 0));
    EXPECT_TRUE(host.Host("hana", 4, 1, 0.02f));
    host.Shutdown();
    second.Shutdown();
    first.Shutdown();
}

// Connections that never join are few and short-lived; a joined client is
// not held to either limit.
TEST(ZorNetUnjoined, ConnectionsThatDoNotJoinAreCappedAndClosedAfterTheTimeLimit)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1");
    const Setting most("ZORVEL_NET_MAX_UNJOINED", "2");
    const Setting limit("ZORVEL_NET_UNJOINED_TIME_LIMIT", "3000");
    const int port = NetworkTest::FreeDatagramPort();
    ASSERT_NE(port, 0);
    NetworkTest::hostEvents.clear();
    NetworkTest::acceptJoins = true;
    ZorNet host;
    ZorNet client;
    ASSERT_TRUE(host.Start(true, NetworkTest::HostEvent, "den", "", 5, 3, 60, port, 0));
    ASSERT_TRUE(host.Host("hana", 8, 1, 0.25f));
    ASSERT_TRUE(client.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0));
    auto joined = std::async(std::launch::async, [&] { return client.Join("kira", host.HostAddress(), ""); });
    while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        host.Update(1.0f / 60.0f);
    ASSERT_TRUE(joined.get());

    // Each holds half a frame; the third finds no room.
    const std::vector<uint8_t> request = JoinRequest("eve", "");
    const std::vector<uint8_t> half(request.begin(), request.begin() + 6);
    std::vector<std::unique_ptr<RawPeer>> strangers;
    for (int i = 0; i < 3; ++i) {
        strangers.push_back(std::make_unique<RawPeer>(SOCK_STREAM));
        ASSERT_TRUE(strangers.back()->Connect(host.HostAddress()));
        ASSERT_TRUE(strangers.back()->Write(half));
        for (int frame = 0; frame < 10; ++frame)
            host.Update(1.0f / 60.0f);
    }
    const auto seesEnd = [&](RawPeer& peer) {
        auto seen = std::async(std::launch::async, [&peer] { return peer.SeesEnd(); });
        while (seen.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            host.Update(1.0f / 60.0f);
            client.Update(1.0f / 60.0f);
        }
        return seen.get();
    };
    EXPECT_TRUE(seesEnd(*strangers[2])) << "beyond the limit of connections that have not joined";
    EXPECT_TRUE(StillOpen(*strangers[0])) << "within the limits so far";
    EXPECT_TRUE(seesEnd(*strangers[0])) << "not joined within the time limit";
    EXPECT_TRUE(seesEnd(*strangers[1])) << "not joined within the time limit";

    EXPECT_TRUE(client.IsActive()) << "a joined client is not held to the limits";
    ASSERT_TRUE(client.SendTextMessage(true, "still here", false));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Logged(hostEvents, "text kira still here") && std::chrono::steady_clock::now() < until) {
        host.Update(1.0f / 60.0f);
        client.Update(1.0f / 60.0f);
    }
    EXPECT_TRUE(Logged(hostEvents, "text kira still here"));
    EXPECT_EQ(host.GetSessionPlayersNumber(), 2u);
    client.Shutdown();
    host.Shutdown();
}

// A stream from a loopback address of the 127.0.0.0/8 block, connected
// to address; -1 when it cannot be.
int ConnectFrom(const char* local, const Network::Zor_Address& address)
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const Network::Zor_Address from(local, 0);
    if (bind(handle, reinterpret_cast<const sockaddr*>(from.GetSocketAddress()), sizeof(sockaddr_in)) != 0 ||
        connect(handle, reinterpret_cast<const sockaddr*>(address.GetSocketAddress()), sizeof(sockaddr_in)) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

// True when the stream's peer has closed it (end of file or reset).
bool ClosedByPeer(int handle)
{
    uint8_t byte = 0;
    const ssize_t got = recv(handle, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

// Starts host as "hana"'s game "den" on loopback, on a datagram port no
// socket holds (port), letting players join.
::testing::AssertionResult StartJoinableHost(ZorNet& host, int& port)
{
    port = NetworkTest::FreeDatagramPort();
    if (port == 0)
        return ::testing::AssertionFailure() << "no free datagram port";
    NetworkTest::acceptJoins = true;
    if (!host.Start(true, NetworkTest::HostEvent, "den", "", 5, 3, 60, port, 0) || !host.Host("hana", 8, 1, 0.25f))
        return ::testing::AssertionFailure() << "the host did not start";
    return ::testing::AssertionSuccess();
}

// One address opens twice the host's whole cap of connections that have not
// joined, one after another, each holding half a join request: it keeps its
// newest four (its share of the sixteen), and a real client joins, from
// another address or from the same one.
TEST(ZorNetUnjoined, APeerHoldingItsShareOfUnjoinedConnectionsLocksNobodyOut)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1");
    constexpr size_t kCap = 16;
    constexpr size_t kShare = 4;
    const std::vector<uint8_t> request = JoinRequest("eve", "");
    const std::vector<uint8_t> half(request.begin(), request.begin() + 6);
    for (const char* from : {"127.0.0.2", "127.0.0.1"}) {
        SCOPED_TRACE(from);
        int port = 0;
        ZorNet host;
        ZorNet client;
        ASSERT_TRUE(StartJoinableHost(host, port));
        ASSERT_TRUE(client.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0));
        std::vector<int> held;
        for (size_t i = 0; i < 2 * kCap; ++i) {
            held.push_back(ConnectFrom(from, host.HostAddress()));
            ASSERT_GE(held.back(), 0);
            ASSERT_EQ(send(held.back(), half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
            host.Update(1.0f / 60.0f);
        }
        const auto closedCount = [&] { return std::count_if(held.begin(), held.end(), ClosedByPeer); };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (closedCount() < static_cast<ptrdiff_t>(held.size() - kShare) && std::chrono::steady_clock::now() < until)
            host.Update(1.0f / 60.0f);
        EXPECT_EQ(closedCount(), static_cast<ptrdiff_t>(held.size() - kShare)) << "the address keeps its share";
        for (size_t i = held.size() - kShare; i < held.size(); ++i)
            EXPECT_FALSE(ClosedByPeer(held[i])) << "its newest stay: " << i;

        auto joined = std::async(std::launch::async, [&] { return client.Join("kira", host.HostAddress(), ""); });
        while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            host.Update(1.0f / 60.0f);
        EXPECT_TRUE(joined.get()) << "a real client joins while the peer holds its share";
        EXPECT_EQ(host.GetSessionPlayersNumber(), 2u);
        for (int handle : held)
            close(handle);
        client.Shutdown();
        host.Shutdown();
    }
}

// Loopback addresses that play the other peers, one per address.
constexpr const char* kOtherAddresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};

// Waits, updating the host, until every handle picked is closed by it;
// false after 20 s.
template <class Pick>
bool UntilClosed(ZorNet& host, const std::vector<int>& handles, Pick pick)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        bool all = true;
        for (size_t i = 0; i < handles.size(); ++i)
            all = all && (!pick(i) || ClosedByPeer(handles[i]));
        if (all)
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        host.Update(1.0f / 60.0f);
    }
}

// Four addresses hold every place of the sixteen (each its share, half a
// join request on each): a player from a fifth address still joins, taking
// the place of the oldest of an address that holds the most.
TEST(ZorNetUnjoined, ANewAddressFindsAPlaceWhenOtherAddressesHoldThemAll)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1");
    constexpr size_t kShare = 4;
    const std::vector<uint8_t> request = JoinRequest("eve", "");
    const std::vector<uint8_t> half(request.begin(), request.begin() + 6);
    int port = 0;
    ZorNet host;
    ZorNet client;
    ASSERT_TRUE(StartJoinableHost(host, port));
    ASSERT_TRUE(client.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0));
    // One more than its share from each address: once the first of each is
    // closed, the host has taken them all and every place is held.
    std::vector<int> held;
    for (const char* from : kOtherAddresses) {
        for (size_t i = 0; i <= kShare; ++i) {
            held.push_back(ConnectFrom(from, host.HostAddress()));
            ASSERT_GE(held.back(), 0);
            ASSERT_EQ(send(held.back(), half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
        }
    }
    ASSERT_TRUE(UntilClosed(host, held, [&](size_t i) { return i % (kShare + 1) == 0; }));

    auto joined = std::async(std::launch::async, [&] { return client.Join("kira", host.HostAddress(), ""); });
    while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        host.Update(1.0f / 60.0f);
    EXPECT_TRUE(joined.get()) << "a new address is not locked out";
    EXPECT_EQ(host.GetSessionPlayersNumber(), 2u);
    EXPECT_TRUE(ClosedByPeer(held[1])) << "the oldest still held gave its place up";
    for (int handle : held)
        close(handle);
    client.Shutdown();
    host.Shutdown();
}

// A peer sends a whole join request and, before the host's frame handles
// it, its address opens twice its share of connections that send nothing:
// those give up their places to each other, and the request is answered.
TEST(ZorNetUnjoined, AWholeJoinRequestKeepsItsPlaceAgainstNewerSilentConnections)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1");
    constexpr size_t kShare = 4;
    constexpr size_t kSilent = 2 * kShare;
    int port = 0;
    ZorNet host;
    ASSERT_TRUE(StartJoinableHost(host, port));
    std::vector<int> connections{ConnectFrom("127.0.0.1", host.HostAddress())};
    ASSERT_GE(connections.front(), 0);
    const std::vector<uint8_t> request = JoinRequest("eve", "");
    ASSERT_EQ(send(connections.front(), request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    for (size_t i = 0; i < kSilent; ++i) {
        connections.push_back(ConnectFrom("127.0.0.1", host.HostAddress()));
        ASSERT_GE(connections.back(), 0);
    }
    // The host's I/O thread keeps the address to its share meanwhile: the
    // oldest silent ones go.
    const auto closedCount = [&] { return std::count_if(connections.begin(), connections.end(), ClosedByPeer); };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (closedCount() < static_cast<ptrdiff_t>(connections.size() - kShare) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(closedCount(), static_cast<ptrdiff_t>(connections.size() - kShare));
    EXPECT_FALSE(ClosedByPeer(connections.front())) << "the whole join request kept its place";

    auto answer = std::async(std::launch::async, [&] {
        return NetworkTest::ReadExactly(connections.front(), Network::kFrameHeaderSize + 4, 20);
    });
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        host.Update(1.0f / 60.0f);
    const std::vector<uint8_t> reply = answer.get();
    ASSERT_EQ(reply.size(), Network::kFrameHeaderSize + 4);
    EXPECT_EQ(Network::FrameMessageKind(reply.data()), static_cast<uint32_t>(ZorNet::JoinReply));
    int32_t code = -1;
    std::memcpy(&code, reply.data() + Network::kFrameHeaderSize, sizeof(code));
    EXPECT_GT(code, 0) << "joined, with a player id";
    EXPECT_EQ(host.GetSessionPlayersNumber(), 2u);
    for (int handle : connections)
        close(handle);
    host.Shutdown();
}

// The join reply a raw peer reads (its code), or nothing within 20 s while
// the host runs frames.
std::optional<int32_t> JoinReplyCode(ZorNet& host, int handle)
{
    auto answer = std::async(std::launch::async, [handle] {
        return NetworkTest::ReadExactly(handle, Network::kFrameHeaderSize + 4, 20);
    });
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        host.Update(1.0f / 60.0f);
    const std::vector<uint8_t> reply = answer.get();
    if (reply.size() != Network::kFrameHeaderSize + 4 ||
        Network::FrameMessageKind(reply.data()) != static_cast<uint32_t>(ZorNet::JoinReply))
        return std::nullopt;
    int32_t code = 0;
    std::memcpy(&code, reply.data() + Network::kFrameHeaderSize, sizeof(code));
    return code;
}

// Sixteen connections from fifteen addresses hold every place, each with a
// whole message waiting for the host's frame: a message of another kind,
// or a second join request after the first was answered. Neither keeps a
// place from a newcomer, who joins.
TEST(ZorNetUnjoined, OnlyAFirstJoinRequestWaitingForItsAnswerKeepsAPlace)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1");
    const std::vector<uint8_t> wrong = JoinRequest("eve", "wrong");
    for (const bool secondRequest : {false, true}) {
        SCOPED_TRACE(secondRequest ? "a second join request" : "a message of another kind");
        NetworkTest::acceptJoins = true;
        const int port = NetworkTest::FreeDatagramPort();
        ASSERT_NE(port, 0);
        ZorNet host;
        ASSERT_TRUE(host.Start(true, NetworkTest::HostEvent, "den", "pw", 5, 3, 60, port, 0));
        ASSERT_TRUE(host.Host("hana", 8, 1, 0.25f));
        std::vector<int> squatters;
        for (int i = 0; i < 16; ++i) {
            const std::string from = "127.0.0." + std::to_string(2 + i % 15);
            squatters.push_back(ConnectFrom(from.c_str(), host.HostAddress()));
            ASSERT_GE(squatters.back(), 0);
        }
        if (secondRequest) {
            for (int handle : squatters)
                ASSERT_EQ(send(handle, wrong.data(), wrong.size(), MSG_NOSIGNAL), static_cast<ssize_t>(wrong.size()));
            for (int handle : squatters)
                ASSERT_LT(JoinReplyCode(host, handle).value_or(0), 0) << "refused";
        }
        const std::vector<uint8_t> held = secondRequest ? wrong : NetworkTest::Frame(200, "1234");
        for (int handle : squatters)
            ASSERT_EQ(send(handle, held.data(), held.size(), MSG_NOSIGNAL), static_cast<ssize_t>(held.size()));
        // The host's I/O thread reads them while its frame does not run.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        const int newcomer = ConnectFrom("127.0.0.1", host.HostAddress());
        ASSERT_GE(newcomer, 0);
        const std::vector<uint8_t> request = JoinRequest("kira", "pw");
        ASSERT_EQ(send(newcomer, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(ClosedByPeer(newcomer)) << "the newcomer found a place";
        EXPECT_GT(JoinReplyCode(host, newcomer).value_or(0), 0) << "joined, with a player id";
        EXPECT_EQ(host.GetSessionPlayersNumber(), 2u);
        EXPECT_EQ(std::count_if(squatters.begin(), squatters.end(), ClosedByPeer), 1) << "one squatter gave way";
        close(newcomer);
        for (int handle : squatters)
            close(handle);
        host.Shutdown();
    }
}

// Sixteen connections from four addresses that never join send header-only
// messages of an unknown kind as fast as the host takes them, for 2 s,
// while a joined player sends a text a frame: the flood costs the host no
// memory to speak of, and every text arrives.
TEST(ZorNetUnjoined, AFloodOfTinyMessagesFromConnectionsThatDoNotJoinCostsTheHostNoMemory)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1");
    NetworkTest::hostEvents.clear();
    int port = 0;
    ZorNet host;
    ZorNet client;
    ASSERT_TRUE(StartJoinableHost(host, port));
    ASSERT_TRUE(client.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0));
    auto joined = std::async(std::launch::async, [&] { return client.Join("kira", host.HostAddress(), ""); });
    while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        host.Update(1.0f / 60.0f);
    ASSERT_TRUE(joined.get());

    std::vector<int> flooders;
    for (const char* from : kOtherAddresses) {
        for (int i = 0; i < 4; ++i) {
            flooders.push_back(ConnectFrom(from, host.HostAddress()));
            ASSERT_GE(flooders.back(), 0);
        }
    }
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> sent{0};
    std::thread flood(TestSupport::FloodTinyFrames, std::cref(flooders), 200u, std::cref(stop), std::ref(sent));
    const double before = TestSupport::ResidentMegabytes();
    double peak = before;
    int texts = 0;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         std::chrono::steady_clock::now() < end; ++texts) {
        EXPECT_TRUE(client.SendTextMessage(true, ("honest " + std::to_string(texts)).c_str(), false));
        host.Update(1.0f / 60.0f);
        client.Update(1.0f / 60.0f);
        peak = std::max(peak, TestSupport::ResidentMegabytes());
    }
    stop = true;
    flood.join();
    EXPECT_LT(peak - before, 32.0) << "MiB the host took while flooded";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Logged(hostEvents, "text kira honest " + std::to_string(texts - 1)) &&
           std::chrono::steady_clock::now() < until) {
        host.Update(1.0f / 60.0f);
        client.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(std::count_if(hostEvents.begin(), hostEvents.end(),
                            [](const std::string& line) { return line.rfind("text kira honest ", 0) == 0; }),
              texts);
    for (int flooder : flooders)
        close(flooder);
    client.Shutdown();
    host.Shutdown();
}

// The measure the stuck-client tests take of a call: a thread asleep is
// waiting; one that runs, or that other threads keep from a CPU, is not.
TEST(ZorNetStuckClient, BlockedTimeCountsSleepingButNotRunning)
{
    using Clock = std::chrono::steady_clock;
    EXPECT_GE(Blocked([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }), 150.0);
    const double busy = Blocked([] {
        for (const auto end = Clock::now() + std::chrono::milliseconds(200); Clock::now() < end;) {
        }
    });
    uint64_t runTimes = 0;
    if (NetworkTest::ThreadRunTimes(runTimes))
        EXPECT_LT(busy, 100.0);
    else
        EXPECT_GE(busy, 150.0) << "without the system's run times, the wall time";
}

// A host, four clients that read and one joined client that stops reading
// while the others send texts to everyone: the host's frames never wait on
// the stuck client, which is dropped; the others get every text.
TEST(ZorNetStuckClient, AClientThatStopsReadingIsDroppedWithoutHoldingUpTheHost)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1");
    const Setting queue("ZORVEL_NET_MAX_SEND_QUEUE", "262144");
    const Setting stall("ZORVEL_NET_STALLED_SEND_LIMIT", "1000");
    NetworkTest::hostEvents.clear();
    NetworkTest::clientEvents.clear();
    NetworkTest::acceptJoins = true;
    const int port = NetworkTest::FreeDatagramPort();
    ASSERT_NE(port, 0);
    ZorNet host;
    ASSERT_TRUE(host.Start(true, NetworkTest::HostEvent, "den", "", 5, 3, 60, port, 0));
    ASSERT_TRUE(host.Host("hana", 8, 1, 0.25f));
    const char* names[] = {"ann", "bo", "cy", "di"};
    std::vector<std::unique_ptr<ZorNet>> clients;
    for (const char* name : names) {
        clients.push_back(std::make_unique<ZorNet>());
        ZorNet& client = *clients.back();
        ASSERT_TRUE(client.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, NetworkTest::FreeDatagramPort(), 0));
        auto joined = std::async(std::launch::async, [&] { return client.Join(name, host.HostAddress(), ""); });
        while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            host.Update(1.0f / 60.0f);
        ASSERT_TRUE(joined.get()) << name;
    }
    RawPeer stuck(SOCK_STREAM);
    stuck.ShrinkReceiveBuffer();
    ASSERT_TRUE(stuck.Connect(host.HostAddress()));
    ASSERT_TRUE(stuck.Write(JoinRequest("zed", "")));
    // A frame's time spent waiting rather than running. A host that waited
    // on the stuck client would sleep in a send to it for the stream
    // completion time (as before that was mended); a loaded machine keeps
    // a frame from a CPU, which does not count, and at worst holds up a
    // thread whose lock the frame waits for, far less than that time.
    auto frame = [&] {
        double waited = Blocked([&] { host.Update(1.0f / 60.0f); });
        for (auto& client : clients)
            client->Update(1.0f / 60.0f);
        return waited;
    };
    // Texts of ann seen in a log so far.
    struct Tally {
        const std::vector<std::string>& log;
        size_t read = 0;
        int64_t texts = 0;
        int64_t Count()
        {
            for (; read < log.size(); ++read)
                texts += log[read].rfind("text ann ", 0) == 0;
            return texts;
        }
    };
    Tally atHost{hostEvents};
    Tally atClients{clientEvents};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (host.GetSessionPlayersNumber() < 6 && std::chrono::steady_clock::now() < until)
        frame();
    ASSERT_EQ(host.GetSessionPlayersNumber(), 6u) << "the stuck client joined";

    // ann sends 16 texts of 4 KiB a frame until the host has dropped zed,
    // keeping at most four frames' worth ahead of the host and the three
    // readers: they are never the slow ones, however loaded the machine.
    constexpr int64_t kAhead = 4 * 16;
    double longest = 0.0;
    int64_t sent = 0;
    const auto dropBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (host.FindPlayer("zed") != nullptr && std::chrono::steady_clock::now() < dropBy) {
        if (sent - atHost.Count() < kAhead && 3 * sent - atClients.Count() < 3 * kAhead) {
            for (int i = 0; i < 16; ++i, ++sent)
                ASSERT_TRUE(clients[0]->SendTextMessage(true, (std::to_string(sent) + std::string(4096, 't')).c_str(),
                                                        false));
        }
        longest = std::max(longest, frame());
    }
    EXPECT_EQ(host.FindPlayer("zed"), nullptr) << "the client that stopped reading is dropped";
    EXPECT_LT(longest, 0.75 * Network::kStreamCompletionTimeoutMs) << "no frame of the host waited on it (ms)";
    RecordProperty("longest_host_frame_wait_us", static_cast<int>(longest * 1000.0));
    // Every text reaches the host and the three other readers.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((atHost.Count() < sent || atClients.Count() < 3 * sent) && std::chrono::steady_clock::now() < settle)
        frame();
    EXPECT_EQ(atHost.Count(), sent);
    EXPECT_EQ(atClients.Count(), 3 * sent);
    EXPECT_EQ(host.GetSessionPlayersNumber(), 5u);
    for (auto& client : clients)
        EXPECT_TRUE(client->IsActive());
    for (auto& client : clients)
        client->Shutdown();
    host.Shutdown();
}

// A player floods everyone with large texts while another reads slowly
// (a few MB a second, far less than the flood): the host reads the flooder
// at its pace (1 MiB a second here), which the reader keeps up with, so the
// reader is kept and gets every text whose send said it went; the host's
// own texts to the reader all go.
TEST_F(Peers, AFloodSlowsItsSenderAndASlowReaderGetsEveryText)
{
    const Setting queue("ZORVEL_NET_MAX_SEND_QUEUE", "262144");
    const Setting pace("ZORVEL_NET_PLAYER_RATE", "1048576");
    client.Shutdown();
    host.Shutdown();
    hostEvents.clear();
    ASSERT_TRUE(host.Start(true, NetworkTest::HostEvent, "den", "pw", 5, 3, 60, port, 0));
    ASSERT_TRUE(host.Host("hana", 3, 1, 0.02f));
    ASSERT_TRUE(client.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0));
    ASSERT_TRUE(JoinAndSettle());
    RawPeer slow(SOCK_STREAM);
    const int buffer = 64 * 1024;
    setsockopt(slow.Handle(), SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    ASSERT_TRUE(slow.Connect(host.HostAddress()));
    ASSERT_TRUE(slow.Write(JoinRequest("zed", "pw")));
    ASSERT_TRUE(RunUntil([&] { return host.GetSessionPlayersNumber() == 3 && client.GetSessionPlayersNumber() == 3; }));
    const uint32_t hostId = host.LocalPlayer()->Id();
    ZorPlayer* zed = host.FindPlayer("zed");

    // The slow player reads 32 KiB every 5 ms and counts the texts in it:
    // [0] those of the host, [1] the others'.
    std::atomic<int64_t> textsRead[2] = {0, 0};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        std::vector<uint8_t> pending;
        std::vector<uint8_t> chunk(32 * 1024);
        while (!stop.load()) {
            const ssize_t got = recv(slow.Handle(), chunk.data(), chunk.size(), MSG_DONTWAIT);
            if (got == 0)
                return;
            if (got > 0)
                pending.insert(pending.end(), chunk.begin(), chunk.begin() + got);
            size_t at = 0;
            while (pending.size() - at >= Network::kFrameHeaderSize + 4 &&
                   pending.size() - at >= Network::FrameTotalLength(pending.data() + at)) {
                const uint8_t* frame = pending.data() + at;
                if (Network::FrameMessageKind(frame) == ZorNet::Text)
                    ++textsRead[Input::ReadInt32(frame + Network::kFrameHeaderSize) == static_cast<int32_t>(hostId) ? 0 : 1];
                at += Network::FrameTotalLength(frame);
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const std::string text(128 * 1024, 'f');
    int64_t sent = 0;
    int64_t hostSent = 0;
    int64_t hostRefused = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 8; ++i)
            sent += client.SendTextMessage(true, text.c_str(), false) ? 1 : 0;
        (host.SendTextMessageToPlayer(true, "hana", zed, false) ? hostSent : hostRefused) += 1;
        Frame();
    }
    ASSERT_GT(sent, 0);
    int64_t atHost = 0;
    EXPECT_TRUE(RunUntil([&] {
        atHost += TakeCount(hostEvents, "text kira ");
        return (atHost >= sent && textsRead[1].load() >= sent && textsRead[0].load() >= hostSent) ||
               host.GetSessionPlayersNumber() < 3;
    }));
    stop = true;
    reader.join();
    EXPECT_EQ(host.GetSessionPlayersNumber(), 3u) << "the slow reader is kept";
    EXPECT_EQ(atHost, sent);
    EXPECT_EQ(textsRead[1].load(), sent);
    EXPECT_EQ(hostRefused, 0) << "the flood leaves the host's own sends room";
    EXPECT_EQ(textsRead[0].load(), hostSent);
}

} // namespace
