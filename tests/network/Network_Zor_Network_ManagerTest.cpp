#include "NetworkTestSession.h"
#include "Network_Zor_Network_Manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Network::Zor_Message;
using Network::Zor_Network_Manager;
using Network::Zor_Session;
using Network::Zor_Socket;

TEST(ZorNetworkManager, StartupIgnoresBrokenPipes)
{
    Zor_Network_Manager manager;
    EXPECT_FALSE(manager.IsStarted());
    manager.Startup();
    manager.Startup();
    EXPECT_TRUE(manager.IsStarted());
    struct sigaction current {};
    sigaction(SIGPIPE, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
}

TEST(ZorNetworkManager, DestroysOnlyItsOwnOpenSessions)
{
    NetworkTest::UseLoopback();
    Zor_Network_Manager manager;
    Zor_Session* first = manager.CreateSession("one", "secret", true, NetworkTest::Record, 0, false, 0, 0, 1);
    Zor_Session* second = manager.CreateSession("two", "", false, NetworkTest::Record, 0, false, 0, 0, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetSessionName(), "one");
    EXPECT_TRUE(first->IsPasswordProtected());
    EXPECT_EQ(first->GetHostIP(), "127.0.0.1");
    EXPECT_EQ(NetworkTest::Events()[first].at(0).kind, Zor_Message::SessionOpened);

    EXPECT_FALSE(manager.DestroySession(nullptr));
    NetworkTest::TestSession stranger;
    EXPECT_FALSE(manager.DestroySession(&stranger));
    EXPECT_TRUE(stranger.IsOpen()) << "a session of no manager is left alone";

    second->Close();
    EXPECT_FALSE(manager.DestroySession(second)) << "a closed session stays listed";
    EXPECT_TRUE(manager.DestroySession(first));
    EXPECT_EQ(NetworkTest::Events()[first].back().kind, Zor_Message::SessionClosed);
    NetworkTest::Events().erase(first);
    NetworkTest::Events().erase(second);
}

// A listener of the test's on loopback and a client stream of a session of
// the manager connected to it, which the test's side accepted: the peer.
struct ClientStreamToARawPeer {
    explicit ClientStreamToARawPeer(Zor_Network_Manager& manager, bool smallReceiveBuffer)
    {
        NetworkTest::UseLoopback();
        listener = NetworkTest::OpenLoopbackSocket(SOCK_STREAM);
        if (smallReceiveBuffer) {
            const int small = 4096;
            setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        }
        listen(listener, 1);
        Network::Zor_Address address;
        address.SetSocketAddress(NetworkTest::BoundAddress(listener));
        session = manager.CreateSession("leaving", "", false, NetworkTest::Record, 0, false, 0, 0, 1);
        // Not served: what the peer sends stays unread.
        connected = session != nullptr &&
                    session->OpenSocket(Zor_Session::ClientStream, Zor_Socket::Stream, Network::Zor_Address(), 0, 0) !=
                        nullptr &&
                    session->Connect(Zor_Session::ClientStream, address, 5000) &&
                    session->GetSocketRemoteAddress(Zor_Session::ClientStream, remote);
        peer = connected ? NetworkTest::AcceptRetrying(listener) : -1;
        connected = connected && peer >= 0;
    }
    ~ClientStreamToARawPeer()
    {
        if (peer >= 0)
            close(peer);
        close(listener);
        NetworkTest::Events().erase(session);
    }
    /// Sends count messages of bytes each, numbered; true when each was
    /// answered true.
    bool SendNumbered(int count, size_t bytes)
    {
        bool all = true;
        for (int i = 0; i < count; ++i) {
            std::string payload(bytes, 'p');
            payload.replace(0, std::to_string(i).size(), std::to_string(i));
            all = session->Send(Zor_Session::ClientStream, 77, payload.data(), static_cast<uint32_t>(bytes), remote,
                                nullptr) &&
                  all;
        }
        return all;
    }

    int listener = -1;
    int peer = -1;
    bool connected = false;
    Zor_Session* session = nullptr;
    Network::Zor_Address remote;
};

// The session's own stream to a peer that reads slowly holds far more than
// the system takes at once, and the peer has sent bytes the session never
// read; the session ends and its manager goes at once, as at the game's
// exit. The manager's end waits until the stream has closed: the peer reads
// every message, whole and in order, then the end of the stream, with no
// reset.
TEST(ZorNetworkManager, AnEndedSessionsStreamHandsOverWhatWaitsAndClosesGracefully)
{
    constexpr int kCount = 48;
    constexpr size_t kBytes = 64 * 1024;
    auto manager = std::make_unique<Zor_Network_Manager>();
    ClientStreamToARawPeer stream(*manager, true);
    ASSERT_TRUE(stream.connected);
    const std::vector<uint8_t> unread(64 * 1024, 'u');
    ASSERT_EQ(send(stream.peer, unread.data(), unread.size(), MSG_NOSIGNAL), static_cast<ssize_t>(unread.size()));
    ASSERT_TRUE(stream.SendNumbered(kCount, kBytes));

    std::atomic<int> whole{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> reset{false};
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int i = 0; i < kCount; ++i) {
            const std::vector<uint8_t> frame =
                NetworkTest::ReadExactly(stream.peer, Network::kFrameHeaderSize + kBytes, 10);
            const std::string number = std::to_string(i);
            if (frame.empty() || Network::FrameMessageKind(frame.data()) != 77 ||
                std::string(frame.begin() + Network::kFrameHeaderSize,
                            frame.begin() + Network::kFrameHeaderSize + static_cast<long>(number.size())) != number)
                return;
            ++whole;
        }
        uint8_t byte = 0;
        const ssize_t got = recv(stream.peer, &byte, 1, 0);
        ended = got == 0;
        reset = got < 0 && errno == ECONNRESET;
        close(stream.peer);
        stream.peer = -1;
    });
    Zor_Session* session = stream.session;
    ASSERT_TRUE(manager->DestroySession(session));
    EXPECT_EQ(manager->ClosingStreams(), 1u) << "the stream closes on, without holding the caller";
    manager.reset();
    reader.join();
    EXPECT_EQ(whole.load(), kCount);
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(reset.load());
}

// A peer that reads nothing of the closing stream, nor closes its side, is
// cut off once it has taken nothing for the stall limit: the stream closes
// with a reset, and whoever waits for the closing streams goes on.
TEST(ZorNetworkManager, AClosingStreamWhosePeerTakesNothingIsCutOffAtTheStallLimit)
{
    Zor_Network_Manager manager;
    std::unique_ptr<ClientStreamToARawPeer> stream;
    {
        const NetworkTest::Setting stall("ZORVEL_NET_STALLED_SEND_LIMIT", "300");
        stream = std::make_unique<ClientStreamToARawPeer>(manager, true);
    }
    ASSERT_TRUE(stream->connected);
    ASSERT_TRUE(stream->SendNumbered(16, 64 * 1024));
    ASSERT_TRUE(manager.DestroySession(stream->session));
    EXPECT_EQ(manager.ClosingStreams(), 1u);
    EXPECT_TRUE(TestSupport::RunUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); },
                                      [&] { return manager.ClosingStreams() == 0; }));
    std::vector<uint8_t> chunk(64 * 1024);
    ssize_t got = 0;
    do {
        got = recv(stream->peer, chunk.data(), chunk.size(), 0);
    } while (got > 0);
    EXPECT_TRUE(got < 0 && errno == ECONNRESET) << "cut off with a reset";
}

// A peer that reads at a pace of its own (as a host reads a player) holds
// what it took unread in its system for longer than the stall limit, then
// reads it all and closes: the closing stream waits for it until the time
// it was expected to have read everything, and the peer gets every message
// and the end of the stream, with no reset.
TEST(ZorNetworkManager, AClosingStreamWaitsForAPacedPeerUntilItWasToHaveReadEverything)
{
    constexpr int kCount = 4;
    constexpr size_t kBytes = 1024;
    Zor_Network_Manager manager;
    std::unique_ptr<ClientStreamToARawPeer> stream;
    {
        const NetworkTest::Setting stall("ZORVEL_NET_STALLED_SEND_LIMIT", "300");
        stream = std::make_unique<ClientStreamToARawPeer>(manager, false);
    }
    ASSERT_TRUE(stream->connected);
    ASSERT_TRUE(stream->SendNumbered(kCount, kBytes));
    ASSERT_TRUE(stream->session->ExpectReadBy(Zor_Session::ClientStream,
                                              std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    ASSERT_TRUE(manager.DestroySession(stream->session));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(manager.ClosingStreams(), 1u) << "still open past the stall limit";
    int whole = 0;
    for (int i = 0; i < kCount; ++i) {
        const std::vector<uint8_t> frame =
            NetworkTest::ReadExactly(stream->peer, Network::kFrameHeaderSize + kBytes, 10);
        const std::string number = std::to_string(i);
        if (frame.empty() || std::string(frame.begin() + Network::kFrameHeaderSize,
                                         frame.begin() + Network::kFrameHeaderSize +
                                             static_cast<long>(number.size())) != number)
            break;
        ++whole;
    }
    EXPECT_EQ(whole, kCount);
    uint8_t byte = 0;
    EXPECT_EQ(recv(stream->peer, &byte, 1, 0), 0) << "the end of the stream, no reset";
    close(stream->peer);
    stream->peer = -1;
    EXPECT_TRUE(TestSupport::RunUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); },
                                      [&] { return manager.ClosingStreams() == 0; }));
}

bool KeepData(Zor_Message*)
{
    return false;
}

TEST(ZorMessage, DispatchFreesReceivedDataUnlessTheCallbackKeepsIt)
{
    Zor_Message kept(Zor_Message::DataReceived, nullptr, KeepData, 3, nullptr, Network::Zor_Address(),
                     Network::MakeFrame(12, "abc", 3), false);
    EXPECT_EQ(kept.totalLength, 11u);
    EXPECT_EQ(kept.messageKind, 12u);
    EXPECT_EQ(kept.payloadLength, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(kept.payload), 3), "abc");
    Network::Dispatch(&kept);
    EXPECT_NE(kept.data, nullptr);
    kept.FreeData();
    EXPECT_EQ(kept.data, nullptr);
    EXPECT_EQ(kept.payloadLength, 0u);

    Zor_Message orphan(Zor_Message::DataReceived, nullptr, nullptr, 3, nullptr, Network::Zor_Address(),
                       Network::MakeFrame(1, nullptr, 0), false);
    Network::Dispatch(&orphan);
    EXPECT_EQ(orphan.data, nullptr);

    const Zor_Message plain;
    EXPECT_EQ(plain.kind, -1);
    EXPECT_EQ(plain.socketId, -1);
    EXPECT_EQ(plain.messageKind, 0xFFFFFFFFu);
}

} // namespace
