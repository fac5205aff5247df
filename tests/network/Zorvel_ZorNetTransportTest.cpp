// The network object over slow, stuck and half-done peers on loopback: a
// host's answer that stops halfway, two games on one machine, connections
// that never join, and a joined client that stops reading while others talk.
#include "Zorvel_NetPayloadWriter.h"
#include "ZorNetTestPeers.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using NetworkTest::clientEvents;
using NetworkTest::hostEvents;
using NetworkTest::Logged;
using NetworkTest::Peers;
using NetworkTest::RawPeer;
using NetworkTest::Setting;
using NetworkTest::Timed;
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

// A host, four clients that read and one joined client that stops reading
// while the others send texts to everyone: the host's frames never wait on
// the stuck client, which is dropped; the others get every text.
TEST(ZorNetStuckClient, AClientThatStopsReadingIsDroppedWithoutHoldingUpTheHost)
{
    NetworkTest::UseLoopback();
    const Setting target("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1");
    const Setting queue("ZORVEL_NET_MAX_SEND_QUEUE", "262144");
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
    const int small = 4096;
    setsockopt(stuck.Handle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    ASSERT_TRUE(stuck.Connect(host.HostAddress()));
    ASSERT_TRUE(stuck.Write(JoinRequest("zed", "")));
    auto frame = [&] {
        double took = Timed([&] { host.Update(1.0f / 60.0f); });
        for (auto& client : clients)
            client->Update(1.0f / 60.0f);
        return took;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (host.GetSessionPlayersNumber() < 6 && std::chrono::steady_clock::now() < until)
        frame();
    ASSERT_EQ(host.GetSessionPlayersNumber(), 6u) << "the stuck client joined";

    // ann sends 16 texts of 4 KiB a frame, for at most 400 frames, until
    // the host has dropped zed.
    double longest = 0.0;
    int sent = 0;
    for (int round = 0; round < 400 && host.FindPlayer("zed") != nullptr; ++round) {
        for (int i = 0; i < 16; ++i, ++sent)
            ASSERT_TRUE(clients[0]->SendTextMessage(true, (std::to_string(sent) + std::string(4096, 't')).c_str(),
                                                    false));
        longest = std::max(longest, frame());
    }
    EXPECT_EQ(host.FindPlayer("zed"), nullptr) << "the client that stopped reading is dropped";
    EXPECT_LT(longest, 500.0) << "no frame of the host waited on it (ms)";
    RecordProperty("longest_host_frame_us", static_cast<int>(longest * 1000.0));
    // Every text reaches the host and the three other readers.
    const auto counted = [&](const std::vector<std::string>& log) {
        return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("text ann ", 0) == 0; });
    };
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((counted(hostEvents) < sent || counted(clientEvents) < 3 * sent) && std::chrono::steady_clock::now() < settle)
        frame();
    EXPECT_EQ(counted(hostEvents), sent);
    EXPECT_EQ(counted(clientEvents), 3 * sent);
    EXPECT_EQ(host.GetSessionPlayersNumber(), 5u);
    for (auto& client : clients)
        EXPECT_TRUE(client->IsActive());
    for (auto& client : clients)
        client->Shutdown();
    host.Shutdown();
}

} // namespace
