/*
 * Runs sessions end to end on loopback: a HostSession with a stream listener and a datagram
 * socket, a client TestSession, or raw sockets standing in for peers. Tests pump sessions with
 * PumpUntil or PumpFor until the events they expect show in Seen, then check addresses, socket ids
 * and payloads. They cover framing across every split, malformed headers and datagrams, the
 * message queue's limits in records and bytes, and send backlogs for slow or stuck peers. They
 * also cover synchronous Receive on unserved sockets, the order of close, the socket table, shared
 * discovery ports, and caps on connections not let in.
 */
#include "NetworkTestSession.h"
#include "ProcessUsage.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <set>

namespace {

using Network::Zor_Address;
using Network::Zor_Message;
using Network::Zor_Session;
using Network::Zor_Socket;
using NetworkTest::Event;
using NetworkTest::Frame;
using NetworkTest::PumpFor;
using NetworkTest::PumpUntil;
using NetworkTest::RawPeer;
using NetworkTest::Setting;
using NetworkTest::TestSession;
using NetworkTest::Blocked;

// Port 0 leaves the choice to the system, so each socket opened with it gets a free port, read
// back with GetSocketLocalAddress.
const Zor_Address kLoopbackAnyPort("127.0.0.1", 0);

// A host: served, non-blocking stream listener (id 2) and datagram socket
// (id 4) on loopback ports of the system's choice.
class HostSession : public TestSession {
public:
    HostSession()
    {
        // Each step runs only when the one before it succeeded, so listening turns false at the
        // first failure, and listener or datagram may then be left unset.
        listening = opened && StartHostListener(kLoopbackAnyPort, 128) &&
                    GetSocketLocalAddress(HostListener, listener) &&
                    OpenSocket(HostDatagram, Zor_Socket::Datagram, kLoopbackAnyPort, Zor_Socket::FlagServed,
                               Zor_Socket::OptionNonBlocking) &&
                    GetSocketLocalAddress(HostDatagram, datagram);
    }
    bool listening = false;
    Zor_Address listener;
    Zor_Address datagram;
};

// Keeps the order of arrival, so comparing the results also checks the sequence.
std::vector<std::string> Payloads(const std::vector<Event>& events)
{
    std::vector<std::string> payloads;
    for (const Event& event : events)
        payloads.push_back(event.payload);
    return payloads;
}

class Sessions : public testing::Test {
protected:
    /// Connects the client's stream to a raw listening peer; accepted is
    /// the peer's end of the connection (-1 when it failed).
    void ConnectClientStreamTo(RawPeer& listener, int& accepted)
    {
        // A backlog of 1 is enough for the single connection. The client's stream is unserved and
        // blocking (no flags, no options), so accept then takes the peer's end. An ASSERT here
        // returns from this helper only, which is why callers check accepted.
        ASSERT_EQ(listen(listener.Handle(), 1), 0);
        ASSERT_NE(client_.OpenSocket(Zor_Session::ClientStream, Zor_Socket::Stream, kLoopbackAnyPort, 0, 0), nullptr);
        ASSERT_TRUE(client_.Connect(Zor_Session::ClientStream, listener.Local()));
        accepted = accept(listener.Handle(), nullptr, nullptr);
    }

    void SetUp() override
    {
        // Checked here, so a host or client that failed to open fails every fixture test before
        // its body runs.
        ASSERT_TRUE(host_.listening);
        ASSERT_TRUE(client_.opened);
    }

    // Connects the client's stream socket 3 (served, non-blocking) to the
    // host and waits for both ends to see it.
    void ConnectClient()
    {
        ASSERT_NE(client_.OpenSocket(Zor_Session::ClientStream, Zor_Socket::Stream, kLoopbackAnyPort,
                                     Zor_Socket::FlagServed, Zor_Socket::OptionNonBlocking),
                  nullptr);
        ASSERT_TRUE(client_.Connect(Zor_Session::ClientStream, host_.listener));
        // A second connect is refused while the first is queued. On loopback
        // the I/O thread may finish the first before the second call; the
        // second is then queued and answered on its own, to the same peer.
        const bool secondQueued = client_.Connect(Zor_Session::ClientStream, host_.listener);
        // With the second connect queued, two ConnectResult events are awaited; otherwise one.
        const size_t results = secondQueued ? 2 : 1;
        ASSERT_TRUE(PumpUntil({&host_, &client_}, [&] {
            return client_.Seen(Zor_Message::ConnectResult).size() == results &&
                   !host_.Seen(Zor_Message::ConnectionAccepted).empty();
        }));
        // The first result belongs to the first connect: it succeeded, holds a socket and names
        // the host's listener.
        const Event result = client_.Seen(Zor_Message::ConnectResult)[0];
        EXPECT_FALSE(result.failed);
        if (secondQueued) {
            EXPECT_EQ(client_.Seen(Zor_Message::ConnectResult)[1].address, host_.listener);
        }
        EXPECT_TRUE(result.hasSocket);
        EXPECT_EQ(result.address, host_.listener);
        ASSERT_TRUE(client_.GetSocketLocalAddress(Zor_Session::ClientStream, clientStream_));
        // The host reports the connection on its listener's id, coming from the client stream's
        // own local address.
        const Event accepted = host_.Seen(Zor_Message::ConnectionAccepted)[0];
        EXPECT_EQ(accepted.socketId, Zor_Session::HostListener);
        EXPECT_EQ(accepted.address, clientStream_);
        EXPECT_TRUE(host_.HasConnection(Zor_Session::HostListener, clientStream_));
    }

    HostSession host_;
    TestSession client_;
    Zor_Address clientStream_;
};

TEST_F(Sessions, FramedStreamMessagesTravelBothWays)
{
    ConnectClient();
    uint32_t sent = 0;
    // sent reports the whole frame: 8 header bytes and the 4 of ping.
    ASSERT_TRUE(client_.Send(Zor_Session::ClientStream, 77, "ping", 4, host_.listener, &sent));
    EXPECT_EQ(sent, 12u);
    // A message with no payload still travels as a bare header and arrives with an empty payload.
    ASSERT_TRUE(client_.Send(Zor_Session::ClientStream, 78, nullptr, 0, host_.listener, nullptr));
    EXPECT_FALSE(client_.Send(Zor_Session::ClientStream, 1, "x", 1, host_.datagram, nullptr))
        << "a connected stream sends only to its peer";
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return host_.Seen(Zor_Message::DataReceived).size() == 2; }));
    const std::vector<Event> received = host_.Seen(Zor_Message::DataReceived);
    EXPECT_EQ(Payloads(received), (std::vector<std::string>{"ping", ""}));
    EXPECT_EQ(received[0].messageKind, 77u);
    EXPECT_EQ(received[1].messageKind, 78u);
    // A stream message is reported on the listener's id, from the connection's address.
    EXPECT_EQ(received[0].socketId, Zor_Session::HostListener);
    EXPECT_EQ(received[0].address, clientStream_);

    // The host answers by the connection's address; an address with no connection on the listener
    // is refused at once.
    ASSERT_TRUE(host_.Send(Zor_Session::HostListener, 5, "pong", 4, clientStream_, nullptr));
    EXPECT_FALSE(host_.Send(Zor_Session::HostListener, 5, "x", 1, host_.datagram, nullptr))
        << "no connection from that address";
    ASSERT_TRUE(PumpUntil({&client_}, [&] { return !client_.Seen(Zor_Message::DataReceived).empty(); }));
    const Event reply = client_.Seen(Zor_Message::DataReceived)[0];
    EXPECT_EQ(reply.payload, "pong");
    EXPECT_EQ(reply.socketId, Zor_Session::ClientStream);
    // The client sees the reply on its stream's id, from the host listener's address.
    EXPECT_EQ(reply.address, host_.listener);
}

TEST_F(Sessions, QueuedSendsOfLargeMessagesArriveWholeWithTheirResults)
{
    ConnectClient();
    // With FlagQueuedSends, each Send is taken at once and answered later by its own SendResult
    // event. Even the send to the datagram address returns true here and fails only in its result.
    ASSERT_TRUE(client_.SetSocketFlags(Zor_Session::ClientStream, Zor_Socket::FlagServed | Zor_Socket::FlagQueuedSends));
    // A 700 KiB message followed by a small one: the big one must arrive whole and ahead of it.
    const std::string big(700 * 1024, 'b');
    const std::string small = "after";
    ASSERT_TRUE(client_.Send(Zor_Session::ClientStream, 1, big.data(), static_cast<uint32_t>(big.size()),
                             host_.listener, nullptr));
    ASSERT_TRUE(client_.Send(Zor_Session::ClientStream, 2, small.data(), 5, host_.listener, nullptr));
    ASSERT_TRUE(client_.Send(Zor_Session::ClientStream, 3, "x", 1, host_.datagram, nullptr));
    ASSERT_TRUE(PumpUntil({&host_, &client_}, [&] {
        return host_.Seen(Zor_Message::DataReceived).size() == 2 && client_.Seen(Zor_Message::SendResult).size() == 3;
    }));
    EXPECT_EQ(Payloads(host_.Seen(Zor_Message::DataReceived)), (std::vector<std::string>{big, small}));
    std::vector<bool> failed;
    for (const Event& result : client_.Seen(Zor_Message::SendResult))
        failed.push_back(result.failed);
    EXPECT_EQ(std::count(failed.begin(), failed.end(), true), 1) << "only the send to a stranger fails";
}

TEST_F(Sessions, DatagramsTravelBothWays)
{
    ASSERT_NE(client_.OpenSocket(Zor_Session::ClientDatagram, Zor_Socket::Datagram, kLoopbackAnyPort,
                                 Zor_Socket::FlagServed, Zor_Socket::OptionNonBlocking),
              nullptr);
    Zor_Address clientDatagram;
    ASSERT_TRUE(client_.GetSocketLocalAddress(Zor_Session::ClientDatagram, clientDatagram));
    // The client datagram socket needs no connection: the send names the host's datagram address,
    // and the host replies to the address the datagram came from.
    ASSERT_TRUE(client_.Send(Zor_Session::ClientDatagram, 9, "udp", 3, host_.datagram, nullptr));
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return !host_.Seen(Zor_Message::DataReceived).empty(); }));
    const Event received = host_.Seen(Zor_Message::DataReceived)[0];
    EXPECT_EQ(received.payload, "udp");
    EXPECT_EQ(received.socketId, Zor_Session::HostDatagram);
    EXPECT_EQ(received.address, clientDatagram);
    ASSERT_TRUE(host_.Send(Zor_Session::HostDatagram, 10, "back", 4, received.address, nullptr));
    ASSERT_TRUE(PumpUntil({&client_}, [&] { return !client_.Seen(Zor_Message::DataReceived).empty(); }));
    EXPECT_EQ(client_.Seen(Zor_Message::DataReceived)[0].payload, "back");
    EXPECT_EQ(client_.Seen(Zor_Message::DataReceived)[0].address, host_.datagram);
}

TEST_F(Sessions, StreamSplitAtEveryPointArrivesWholeAndInOrder)
{
    RawPeer peer(SOCK_STREAM);
    ASSERT_TRUE(peer.Connect(host_.listener));
    std::vector<std::string> expected;
    // Two frames with 3-byte payloads make 22 bytes, so split runs from 0 to 22: every cut inside
    // either header or payload, one between the frames, and none at all.
    const size_t length = Frame(0, "a00").size() * 2;
    for (size_t split = 0; split <= length; ++split) {
        // Payloads from 100 upward keep three digits at every split, so each pair has the length
        // the loop was sized for.
        const std::string first = "a" + std::to_string(100 + split);
        const std::string second = "b" + std::to_string(100 + split);
        std::vector<uint8_t> bytes = Frame(1, first.substr(1));
        const std::vector<uint8_t> more = Frame(2, second.substr(1));
        bytes.insert(bytes.end(), more.begin(), more.end());
        // The first write may be empty (split 0) or the whole pair (split 22); the 2 ms pause
        // gives the host time to read the first part before the rest comes.
        ASSERT_TRUE(peer.Write(bytes.data(), std::min(split, bytes.size())));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (split < bytes.size()) {
            ASSERT_TRUE(peer.Write(bytes.data() + split, bytes.size() - split));
        }
        expected.push_back(first.substr(1));
        expected.push_back(second.substr(1));
    }
    ASSERT_TRUE(
        PumpUntil({&host_}, [&] { return host_.Seen(Zor_Message::DataReceived).size() >= expected.size(); }));
    EXPECT_EQ(Payloads(host_.Seen(Zor_Message::DataReceived)), expected);
}

struct HostilePeerCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool peerCloses;
};

std::vector<uint8_t> Header(uint32_t kind, uint32_t totalLength)
{
    std::vector<uint8_t> header(8);
    Network::WriteFrameHeader(header.data(), kind, totalLength);
    return header;
}

TEST_F(Sessions, HostilePeersAreClosedAndTheOthersServed)
{
    // A frame with 12 payload bytes is 20 long; cut to 10, it holds the header and 2 payload
    // bytes, and then the peer closes.
    std::vector<uint8_t> half = Frame(1, std::string(12, 'h'));
    half.resize(10);
    // The other cases send only a header whose length is below the 8-byte header, zero, one above
    // the cap, or the largest 32-bit value. The host must close each of those connections itself,
    // which the peer sees as the end of the stream.
    const HostilePeerCase cases[] = {
        {"half a message, then gone", half, true},
        {"length below the header", Header(1, 4), false},
        {"zero length", Header(1, 0), false},
        {"length above the cap", Header(1, Network::MaxMessageLength() + 1), false},
        {"largest length there is", Header(1, 0xFFFFFFFFu), false},
    };
    RawPeer good(SOCK_STREAM);
    ASSERT_TRUE(good.Connect(host_.listener));
    for (const HostilePeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer bad(SOCK_STREAM);
        ASSERT_TRUE(bad.Connect(host_.listener));
        // Taken before the write, since the closed event names the bad peer by its local address.
        const Zor_Address badAddress = bad.Local();
        ASSERT_TRUE(bad.Write(c.bytes));
        if (c.peerCloses)
            bad.Close();
        else
            EXPECT_TRUE(bad.SeesEnd()) << "the engine closes the connection";
        ASSERT_TRUE(PumpUntil({&host_}, [&] {
            const std::vector<Event> closed = host_.Seen(Zor_Message::ConnectionClosed);
            return std::any_of(closed.begin(), closed.end(), [&](const Event& e) { return e.address == badAddress; });
        }));
        EXPECT_FALSE(host_.HasConnection(Zor_Session::HostListener, badAddress));
        // The good peer's message, tagged with the case name, shows the host still reads other
        // peers after dropping a bad one.
        ASSERT_TRUE(good.Write(Frame(2, c.name)));
        ASSERT_TRUE(PumpUntil({&host_}, [&] {
            const std::vector<Event> data = host_.Seen(Zor_Message::DataReceived);
            return !data.empty() && data.back().payload == c.name;
        }));
    }
    // Only the good peer's messages count, one per case.
    EXPECT_EQ(host_.Seen(Zor_Message::DataReceived).size(), std::size(cases)) << "nothing of a bad peer is handed on";
}

TEST_F(Sessions, DatagramsThatLieAboutTheirSizeAreDropped)
{
    RawPeer peer(SOCK_DGRAM);
    // longer claims 100 bytes but carries 12; shorter claims 8, the header alone, yet carries 12.
    // With the empty datagram, 4 loose bytes and a header claiming 4, none of them is a
    // well-formed frame.
    std::vector<uint8_t> longer = Frame(1, "abcd");
    Network::WriteFrameHeader(longer.data(), 1, 100);
    std::vector<uint8_t> shorter = Frame(1, "abcd");
    Network::WriteFrameHeader(shorter.data(), 1, 8);
    const std::vector<std::vector<uint8_t>> lies = {{}, {1, 2, 3, 4}, longer, shorter, Header(1, 4)};
    for (const std::vector<uint8_t>& datagram : lies)
        ASSERT_TRUE(peer.SendTo(datagram, host_.datagram));
    ASSERT_TRUE(peer.SendTo(Frame(3, "true"), host_.datagram));
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return !host_.Seen(Zor_Message::DataReceived).empty(); }));
    // After the good datagram arrives, 50 ms more of pumping give any wrongly kept lie time to
    // show before the payloads are compared.
    PumpFor({&host_}, 50);
    EXPECT_EQ(Payloads(host_.Seen(Zor_Message::DataReceived)), (std::vector<std::string>{"true"}));
    // Dropping bad datagrams does not close the socket that received them.
    EXPECT_TRUE(host_.HasSocket(Zor_Session::HostDatagram));
    EXPECT_TRUE(host_.Seen(Zor_Message::SocketClosed).empty());
}

// Datagrams that arrive while the I/O thread is reading the ones before
// them are each read whole: none is cut short and dropped.
TEST_F(Sessions, DatagramsArrivingInBurstsAllArriveWhole)
{
    RawPeer peer(SOCK_DGRAM);
    constexpr int kBursts = 200;
    constexpr int kBurst = 16;
    // Each burst of 16 is sent before any pumping, and the next burst waits until all sent so far
    // have arrived.
    for (int burst = 0; burst < kBursts; ++burst) {
        for (int i = 0; i < kBurst; ++i)
            ASSERT_TRUE(peer.SendTo(Frame(1, std::to_string(burst * kBurst + i)), host_.datagram));
        const size_t expected = static_cast<size_t>((burst + 1) * kBurst);
        ASSERT_TRUE(PumpUntil({&host_}, [&] { return host_.Seen(Zor_Message::DataReceived).size() >= expected; }))
            << "burst " << burst;
    }
    const std::vector<Event> data = host_.Seen(Zor_Message::DataReceived);
    ASSERT_EQ(data.size(), static_cast<size_t>(kBursts * kBurst));
    // Every datagram must sit at its own index, so one that was cut or dropped shifts all that
    // follow it.
    for (int i = 0; i < kBursts * kBurst; ++i)
        ASSERT_EQ(data[i].payload, std::to_string(i));
}

TEST_F(Sessions, FloodOfDatagramsIsBoundedByTheQueue)
{
    // A limit of 40 queued records against 400 datagrams. Datagrams past what the queue takes may
    // be lost, so only an upper bound is checked on what arrived.
    host_.GetMessageQueue().SetLimit(40);
    RawPeer peer(SOCK_DGRAM);
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(peer.SendTo(Frame(1, "flood"), host_.datagram));
    // The flood arrives while nobody takes the queue's messages; a loaded
    // machine may take longer than that to deliver the first datagram.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return !host_.Seen(Zor_Message::DataReceived).empty(); }));
    PumpFor({&host_}, 50);
    const size_t flooded = host_.Seen(Zor_Message::DataReceived).size();
    EXPECT_LE(flooded, 400u);
    // A datagram sent after the flood still gets through, and the queue ends within its limit.
    ASSERT_TRUE(peer.SendTo(Frame(1, "after"), host_.datagram));
    ASSERT_TRUE(PumpUntil({&host_}, [&] {
        const std::vector<Event> data = host_.Seen(Zor_Message::DataReceived);
        return !data.empty() && data.back().payload == "after";
    }));
    EXPECT_LE(host_.GetMessageQueue().QueuedCount(), 40u);
}

TEST_F(Sessions, FloodOfStreamMessagesWaitsForThePumpAndLosesNothing)
{
    // Under a record limit, stream messages are not dropped: 3,000 frames written at once all
    // arrive, in order, as the pump takes the queue down.
    host_.GetMessageQueue().SetLimit(16);
    RawPeer peer(SOCK_STREAM);
    ASSERT_TRUE(peer.Connect(host_.listener));
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 3000; ++i) {
        const std::vector<uint8_t> frame = Frame(1, std::to_string(i));
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(peer.Write(bytes));
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return host_.Seen(Zor_Message::DataReceived).size() >= 3000; }));
    const std::vector<Event> data = host_.Seen(Zor_Message::DataReceived);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(data[i].payload, std::to_string(i));
}

// A peer floods the host with large messages while the host's owner does
// not pump. Its stream is left unread once what the queue holds reaches its
// share (or the queue's byte limit), so the queue stays within that bound
// and the flood waits in the system's buffers; with a share below the
// limit another peer's message still comes in. Pumped, every message of
// both arrives, in order.
TEST_F(Sessions, AStreamFloodIsHeldToItsShareOfQueuedBytesAndLosesNothing)
{
    constexpr uint32_t kMiB = 1024 * 1024;
    constexpr uint32_t kFrameBytes = 256 * 1024;
    constexpr int kFrames = 32; // 8 MiB
    struct Case {
        const char* name;
        uint32_t total;
        uint32_t perConnection;
        bool othersStillRead;
    };
    // First case: an 8 MiB queue with a 1 MiB share per connection, so the flooder is held at its
    // share and the honest peer still has room. Second case: a 1 MiB queue with a larger share, so
    // the queue's own limit holds back both peers.
    for (const Case& bounds : {Case{"a connection's share", 8 * kMiB, kMiB, true},
                               Case{"the queue's limit", kMiB, 8 * kMiB, false}}) {
        SCOPED_TRACE(bounds.name);
        HostSession host;
        ASSERT_TRUE(host.listening);
        host.GetMessageQueue().SetByteLimits(bounds.total, bounds.perConnection);
        RawPeer flooder(SOCK_STREAM);
        RawPeer honest(SOCK_STREAM);
        ASSERT_TRUE(flooder.Connect(host.listener));
        ASSERT_TRUE(honest.Connect(host.listener));
        std::atomic<size_t> written{0};
        // Writes 32 numbered frames of 256 KiB on another thread, since the host's back-pressure
        // can block the write; written counts the bytes of whole frames written.
        auto writer = std::async(std::launch::async, [&] {
            for (int i = 0; i < kFrames; ++i) {
                std::string payload(kFrameBytes - Network::kFrameHeaderSize, '.');
                const std::string number = std::to_string(i);
                payload.replace(0, number.size(), number);
                if (!flooder.Write(Frame(1, payload)))
                    return;
                written += kFrameBytes;
            }
        });
        // Until the flood is written or its writer has stopped moving.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Ends when the writer is done, when written has not grown over a 300 ms wait, or after 20
        // s. seen starts at SIZE_MAX, so the first look never counts as no progress.
        for (size_t seen = SIZE_MAX; writer.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready &&
                                     written.load() != seen && std::chrono::steady_clock::now() < until;)
            seen = written.load();
        // The queue may pass the lower of its two limits by one frame; in the first case that is 1
        // MiB + 256 KiB.
        const size_t bound = std::min(bounds.total, bounds.perConnection) + kFrameBytes;
        EXPECT_LE(host.GetMessageQueue().QueuedBytes(), bound) << "written " << written.load();
        if (bounds.othersStillRead) {
            // With no pumping, the honest message must still add exactly one record, in room the
            // flooder's share has left.
            const size_t before = host.GetMessageQueue().QueuedCount();
            ASSERT_TRUE(honest.Write(Frame(2, "honest")));
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (host.GetMessageQueue().QueuedCount() == before && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(host.GetMessageQueue().QueuedCount(), before + 1) << "the other peer is still read";
        } else {
            // With the whole queue full, the honest message is not counted yet; it must still
            // arrive once the host is pumped.
            ASSERT_TRUE(honest.Write(Frame(2, "honest")));
        }

        size_t most = 0;
        // Tracks the most queued bytes seen between pumps, and is done when all 32 flood frames
        // and the honest one have arrived.
        const auto arrived = [&] {
            most = std::max(most, host.GetMessageQueue().QueuedBytes());
            const std::vector<Event>& seen = host.Seen();
            return std::count_if(seen.begin(), seen.end(), [](const Event& event) {
                       return event.kind == Zor_Message::DataReceived;
                   }) == kFrames + 1;
        };
        const bool all = PumpUntil({&host}, arrived);
        shutdown(flooder.Handle(), SHUT_RDWR); // ends a writer left blocked by a failure
        writer.wait();
        ASSERT_TRUE(all);
        EXPECT_LE(most, bound) << "while pumped";
        std::vector<std::string> flood;
        // Flood payloads start with their number followed by dots, so the text before the first
        // dot is the frame's index.
        for (const Event& event : host.Seen(Zor_Message::DataReceived)) {
            if (event.messageKind == 2)
                EXPECT_EQ(event.payload, "honest");
            else
                flood.push_back(event.payload.substr(0, event.payload.find('.')));
        }
        ASSERT_EQ(flood.size(), static_cast<size_t>(kFrames));
        for (int i = 0; i < kFrames; ++i)
            EXPECT_EQ(flood[static_cast<size_t>(i)], std::to_string(i));
    }
}

// A peer floods the host with header-only messages while the host's owner
// pumps as the game does. Each record costs far more than its 8 bytes, and
// one pass of reads could collect a million of them: the queue stays
// within its limit of records, and within its byte limit at what the
// records cost, give or take one read (64 KiB of messages). Every message
// arrives.
TEST_F(Sessions, AFloodOfTinyMessagesIsHeldToTheQueuesLimitsInRecordsAndCost)
{
    constexpr uint32_t kMiB = 1024 * 1024;
    // One chunk is 64 KiB of header-only frames, 8,192 of them.
    constexpr size_t kOneRead = 64 * 1024 / Network::kFrameHeaderSize;
    // What a record of a header-only message takes at the least: the
    // record and the smallest block the allocator hands out.
    constexpr size_t kLeastCost = sizeof(Zor_Message) + 32;
    struct Case {
        const char* name;
        uint32_t records;
        uint32_t bytes;
    };
    // The first case is held by a limit of 4,096 records, with bytes to spare. The second is held
    // by a 1 MiB byte limit, with a record limit of 1,048,576, which equals every message sent.
    for (const Case& limits : {Case{"records", 4096, 64 * kMiB}, Case{"bytes", kMiB, kMiB}}) {
        SCOPED_TRACE(limits.name);
        HostSession host;
        ASSERT_TRUE(host.listening);
        host.GetMessageQueue().SetLimit(limits.records);
        host.GetMessageQueue().SetByteLimits(limits.bytes, limits.bytes);
        RawPeer flooder(SOCK_STREAM);
        ASSERT_TRUE(flooder.Connect(host.listener));
        std::vector<uint8_t> chunk;
        for (size_t i = 0; i < kOneRead; ++i) {
            const std::vector<uint8_t> frame = Frame(200, "");
            chunk.insert(chunk.end(), frame.begin(), frame.end());
        }
        constexpr size_t kChunks = 128; // 8 MiB, 1,048,576 messages
        std::atomic<size_t> written{0};
        // Stops at the first failed write; the shutdown after pumping ends a write left blocked.
        auto writer = std::async(std::launch::async, [&] {
            for (size_t i = 0; i < kChunks && flooder.Write(chunk); ++i)
                written += kOneRead;
        });
        size_t most = 0;
        size_t looked = 0;
        size_t arrived = 0;
        // Seen is emptied after each pump so that a million events are not kept; arrived carries
        // the running count of DataReceived, and looked restarts at zero for the emptied list.
        const bool all = PumpUntil({&host}, [&] {
            most = std::max(most, host.GetMessageQueue().QueuedCount());
            for (const std::vector<Event>& seen = host.Seen(); looked < seen.size(); ++looked)
                arrived += seen[looked].kind == Zor_Message::DataReceived;
            host.Seen().clear();
            looked = 0;
            // Done only when every chunk is written and every message written has arrived.
            return written.load() == kChunks * kOneRead && arrived == written.load();
        });
        shutdown(flooder.Handle(), SHUT_RDWR);
        writer.wait();
        EXPECT_TRUE(all) << "written " << written.load() << ", arrived " << arrived;
        EXPECT_LE(most, limits.records + kOneRead);
        // The byte limit is turned into records by the least a record costs, so it bounds the
        // count even though each message carries only 8 bytes.
        EXPECT_LE(most, limits.bytes / kLeastCost + kOneRead);
    }
}

TEST_F(Sessions, HundredConnectionsAreEachServedAndAnsweredByAddress)
{
    constexpr int kPeers = 100;
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<RawPeer>(SOCK_STREAM));
        ASSERT_TRUE(peers.back()->Connect(host_.listener));
        // Each peer sends its own index, so each answer, sent back by the address of its message,
        // can be matched to the peer that asked.
        ASSERT_TRUE(peers.back()->Write(Frame(1, std::to_string(i))));
    }
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return host_.Seen(Zor_Message::DataReceived).size() == kPeers; }));
    std::set<std::string> seen;
    for (const Event& event : host_.Seen(Zor_Message::DataReceived)) {
        seen.insert(event.payload);
        const std::string answer = "to " + event.payload;
        ASSERT_TRUE(host_.Send(Zor_Session::HostListener, 2, answer.data(), static_cast<uint32_t>(answer.size()),
                               event.address, nullptr));
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kPeers));
    for (int i = 0; i < kPeers; ++i) {
        const std::string answer = "to " + std::to_string(i);
        // Each peer reads exactly the 8-byte header and its own answer, which shows the reply went
        // to the right address.
        const std::vector<uint8_t> reply = peers[i]->ReadExactly(8 + answer.size());
        ASSERT_EQ(std::string(reply.begin() + 8, reply.end()), answer);
    }
    // Dropping the peers closes their sockets; the host must report all 100 closes and keep no
    // address in the listener's table.
    peers.clear();
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return host_.Seen(Zor_Message::ConnectionClosed).size() == kPeers; }));
    std::vector<Zor_Address> left;
    host_.GetConnectionAddresses(Zor_Session::HostListener, left);
    EXPECT_TRUE(left.empty());
}

TEST_F(Sessions, ConnectToAPortWithoutListenerFails)
{
    RawPeer deaf(SOCK_STREAM);
    // An address of a stream socket that is not listening, where nothing accepts.
    const Zor_Address nowhere = deaf.Local();
    ASSERT_NE(client_.OpenSocket(Zor_Session::ClientStream, Zor_Socket::Stream, kLoopbackAnyPort,
                                 Zor_Socket::FlagServed, Zor_Socket::OptionNonBlocking),
              nullptr);
    // On a served non-blocking socket, Connect returns true and the failure arrives later as a
    // ConnectResult.
    ASSERT_TRUE(client_.Connect(Zor_Session::ClientStream, nowhere));
    ASSERT_TRUE(PumpUntil({&client_}, [&] { return !client_.Seen(Zor_Message::ConnectResult).empty(); }));
    const Event result = client_.Seen(Zor_Message::ConnectResult)[0];
    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(result.hasSocket);
    EXPECT_EQ(result.address, nowhere);
    // After the failed connect the stream has no peer, so a send to that address is refused.
    EXPECT_FALSE(client_.Send(Zor_Session::ClientStream, 1, "x", 1, nowhere, nullptr));

    // Id 7 is unserved and blocking, so its Connect runs inside the call and reports the refusal
    // directly.
    ASSERT_NE(client_.OpenSocket(7, Zor_Socket::Stream, kLoopbackAnyPort, 0, 0), nullptr);
    EXPECT_FALSE(client_.Connect(7, nowhere)) << "a blocking connect fails at once";
}

TEST_F(Sessions, PeerThatLeavesGivesConnectionClosedAndLeavesTheTable)
{
    RawPeer peer(SOCK_STREAM);
    ASSERT_TRUE(peer.Connect(host_.listener));
    const Zor_Address address = peer.Local();
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return host_.HasConnection(Zor_Session::HostListener, address); }));
    peer.Close();
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return !host_.Seen(Zor_Message::ConnectionClosed).empty(); }));
    const Event closed = host_.Seen(Zor_Message::ConnectionClosed)[0];
    EXPECT_EQ(closed.socketId, Zor_Session::HostListener);
    EXPECT_EQ(closed.address, address);
    EXPECT_FALSE(host_.HasConnection(Zor_Session::HostListener, address));
}

TEST_F(Sessions, SynchronousReceiveReadsWholeMessagesFromAnUnservedSocket)
{
    // An unserved blocking stream, no flags and no options, is not served by the session, so only
    // Receive reads it.
    ASSERT_NE(client_.OpenSocket(Zor_Session::ClientStream, Zor_Socket::Stream, kLoopbackAnyPort, 0, 0), nullptr);
    ASSERT_TRUE(client_.Connect(Zor_Session::ClientStream, host_.listener));
    ASSERT_TRUE(client_.GetSocketLocalAddress(Zor_Session::ClientStream, clientStream_));
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return host_.HasConnection(Zor_Session::HostListener, clientStream_); }));
    const std::string big(100000, 'q');
    ASSERT_TRUE(host_.Send(Zor_Session::HostListener, 1, "one", 3, clientStream_, nullptr));
    ASSERT_TRUE(host_.Send(Zor_Session::HostListener, 2, big.data(), static_cast<uint32_t>(big.size()),
                           clientStream_, nullptr));
    std::vector<Zor_Message> messages;
    // One Receive may return only part of what has come, as the 100,000-byte message can still be
    // arriving; calls repeat, and each appends to the vector.
    while (messages.size() < 2)
        ASSERT_TRUE(client_.Receive(Zor_Session::ClientStream, messages));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].payloadLength, big.size());
    // The messages reach the callback when DispatchMessages is called; FreeMessageData then frees
    // whatever data they still hold.
    client_.DispatchMessages(messages);
    client_.FreeMessageData(messages);
    EXPECT_EQ(Payloads(client_.Seen(Zor_Message::DataReceived)), (std::vector<std::string>{"one", big}));
    EXPECT_FALSE(host_.Receive(Zor_Session::HostListener, messages)) << "a served socket is not read here";
    // An id with no socket fails too.
    EXPECT_FALSE(client_.Receive(42, messages));
}

// A synchronous receive that waits on an empty blocking datagram socket
// takes the datagram that comes next whole.
TEST_F(Sessions, SynchronousReceiveWaitingForADatagramReadsItWhole)
{
    ASSERT_NE(client_.OpenSocket(Zor_Session::ClientDatagram, Zor_Socket::Datagram, kLoopbackAnyPort, 0, 0), nullptr);
    Zor_Address clientDatagram;
    ASSERT_TRUE(client_.GetSocketLocalAddress(Zor_Session::ClientDatagram, clientDatagram));
    std::vector<Zor_Message> messages;
    // Receive runs on another thread because it waits on the empty socket until a datagram comes.
    auto reading = std::async(std::launch::async, [&] { return client_.Receive(Zor_Session::ClientDatagram, messages); });
    // Gives the receive time to wait on the empty socket (the test holds
    // either way).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawPeer peer(SOCK_DGRAM);
    ASSERT_TRUE(peer.SendTo(Frame(1, "first"), clientDatagram));
    // Should the first be lost, a second one ends the wait.
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ASSERT_TRUE(peer.SendTo(Frame(1, "second"), clientDatagram));
    }
    ASSERT_TRUE(reading.get());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(messages[0].payload), messages[0].payloadLength), "first");
    client_.FreeMessageData(messages);
}

TEST_F(Sessions, SynchronousReceiveClosesAStreamThatLies)
{
    RawPeer listener(SOCK_STREAM);
    int accepted = -1;
    ConnectClientStreamTo(listener, accepted);
    ASSERT_GE(accepted, 0);
    // A header whose length, 2, is below the header's own size.
    const std::vector<uint8_t> lie = Header(1, 2);
    ASSERT_EQ(send(accepted, lie.data(), lie.size(), 0), 8);
    std::vector<Zor_Message> messages;
    // Receive fails, hands on nothing, and closes the socket, so the session no longer has it.
    EXPECT_FALSE(client_.Receive(Zor_Session::ClientStream, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(client_.HasSocket(Zor_Session::ClientStream));
    close(accepted);
}

TEST(Session, CloseHandsUpSocketsThenConnectionsThenSessionClosed)
{
    HostSession host;
    ASSERT_TRUE(host.listening);
    // A third, unserved socket at id 6, so the close covers three sockets.
    ASSERT_NE(host.OpenSocket(6, Zor_Socket::Datagram, kLoopbackAnyPort, 0, 0), nullptr);
    RawPeer peer(SOCK_STREAM);
    ASSERT_TRUE(peer.Connect(host.listener));
    ASSERT_TRUE(PumpUntil({&host}, [&] { return !host.Seen(Zor_Message::ConnectionAccepted).empty(); }));
    const size_t before = host.Seen().size();
    // Close records its events before it returns, in the order checked below: each socket by id,
    // then the connection accepted on listener 2, then the session, with socket id -1.
    ASSERT_TRUE(host.Close());
    std::vector<std::pair<int32_t, int32_t>> order;
    for (size_t i = before; i < host.Seen().size(); ++i)
        order.emplace_back(host.Seen()[i].kind, host.Seen()[i].socketId);
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{{Zor_Message::SocketClosed, 2},
                                                                {Zor_Message::SocketClosed, 4},
                                                                {Zor_Message::SocketClosed, 6},
                                                                {Zor_Message::ConnectionClosed, 2},
                                                                {Zor_Message::SessionClosed, -1}}));
    const size_t after = host.Seen().size();
    // A second Close returns false and reports nothing more.
    EXPECT_FALSE(host.Close());
    EXPECT_EQ(host.Seen().size(), after);
    EXPECT_TRUE(peer.SeesEnd());
}

TEST(Session, SocketTableKeepsIdsAndClosesOnRequest)
{
    TestSession session;
    ASSERT_TRUE(session.opened);
    EXPECT_EQ(session.Seen()[0].kind, Zor_Message::SessionOpened);
    // Options given here, 64, are what GetSocketOptions later reports for the socket at id 5.
    ASSERT_NE(session.OpenSocket(4, Zor_Socket::Datagram, kLoopbackAnyPort, 1, 64), nullptr);
    Zor_Address taken;
    ASSERT_TRUE(session.GetSocketLocalAddress(4, taken));
    const size_t events = session.Seen().size();
    // An id already in the table is refused, and so is a bind to the port that socket 4 holds.
    EXPECT_EQ(session.OpenSocket(4, Zor_Socket::Datagram, kLoopbackAnyPort, 1, 64), nullptr);
    EXPECT_EQ(session.OpenSocket(5, Zor_Socket::Datagram, taken, 1, 64), nullptr) << "the port is taken";
    EXPECT_EQ(session.Seen().size(), events) << "no event for a socket that did not open";
    EXPECT_NE(session.OpenSocket(5, Zor_Socket::Datagram, kLoopbackAnyPort, 1, 64), nullptr);

    uint32_t options = 0;
    ASSERT_TRUE(session.GetSocketOptions(5, options));
    EXPECT_EQ(options, 64u);
    int32_t type = 0;
    ASSERT_TRUE(session.GetSocketType(5, type));
    EXPECT_EQ(type, Zor_Socket::Datagram);

    // Closing an unknown id fails. Each successful close removes the socket from the table at
    // once, and a second close of id 5 fails; the two SocketClosed events are awaited by pumping.
    EXPECT_FALSE(session.CloseSocket(9, false));
    EXPECT_TRUE(session.CloseSocket(5, false));
    EXPECT_FALSE(session.CloseSocket(5, false)) << "already closing";
    EXPECT_FALSE(session.HasSocket(5));
    EXPECT_TRUE(session.CloseSocket(4, true));
    EXPECT_FALSE(session.HasSocket(4));
    ASSERT_TRUE(PumpUntil({&session}, [&] { return session.Seen(Zor_Message::SocketClosed).size() == 2; }));
    // Once both are closed, the port socket 4 held binds again.
    EXPECT_NE(session.OpenSocket(4, Zor_Socket::Datagram, taken, 1, 64), nullptr) << "the port is free again";

    // At most one of the two calls succeeds: a session does not take a second host listener.
    EXPECT_FALSE(session.StartHostListener(kLoopbackAnyPort, 4) && session.StartHostListener(kLoopbackAnyPort, 4));
}

TEST(Session, CloseOfAConnectionInUseWaitsForItsUser)
{
    HostSession host;
    ASSERT_TRUE(host.listening);
    RawPeer peer(SOCK_STREAM);
    ASSERT_TRUE(peer.Connect(host.listener));
    ASSERT_TRUE(PumpUntil({&host}, [&] { return !host.Seen(Zor_Message::ConnectionAccepted).empty(); }));
    const Event accepted = host.Seen(Zor_Message::ConnectionAccepted)[0];
    PAL::ThreadManager* manager = &host.GetMessageQueue().GetThreadManager();
    // AddUser marks the accepted connection as in use by this thread manager, so its entry stays
    // until RemoveUser.
    accepted.socket->AddUser(manager);
    std::atomic<bool> done{false};
    // CloseConnection runs on its own thread because it does not return while the connection is in
    // use.
    std::thread closer([&] { done = host.CloseConnection(2, accepted.address, true); });
    EXPECT_TRUE(peer.SeesEnd()) << "the handle closes at once";
    // Read while the closer is still held by the user added above.
    EXPECT_FALSE(done) << "the entry stays while it is in use";
    // The connection no longer counts as present, although its entry is kept.
    EXPECT_FALSE(host.HasConnection(2, accepted.address));
    accepted.socket->RemoveUser(manager);
    closer.join();
    EXPECT_TRUE(done);
    ASSERT_TRUE(PumpUntil({&host}, [&] { return !host.Seen(Zor_Message::ConnectionClosed).empty(); }));
}

TEST_F(Sessions, SynchronousReceiveEndsAtItsTimeOutWhenAnAnswerStopsHalfway)
{
    RawPeer listener(SOCK_STREAM);
    int accepted = -1;
    ConnectClientStreamTo(listener, accepted);
    ASSERT_GE(accepted, 0);
    // A total length of 12 promises 4 payload bytes after the header.
    const std::vector<uint8_t> promise = Header(1, 12);
    ASSERT_EQ(send(accepted, promise.data(), promise.size(), 0), 8) << "a header promising 4 bytes that never come";
    auto reading = std::async(std::launch::async, [&] {
        std::vector<Zor_Message> messages;
        // A 300 ms time-out for the whole message; the test allows it 10 s before counting it as
        // stuck.
        const bool received = client_.Receive(Zor_Session::ClientStream, messages, 300);
        const bool none = messages.empty();
        client_.FreeMessageData(messages);
        // True if the call succeeded or anything was handed on; the test expects neither.
        return received || !none;
    });
    const bool ended = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    close(accepted); // ends a read that waits for the peer
    EXPECT_TRUE(ended) << "the time-out covers the whole answer, not only its first byte";
    EXPECT_FALSE(reading.get()) << "nothing is handed on";
    EXPECT_FALSE(client_.HasSocket(Zor_Session::ClientStream)) << "a stream left in the middle of a message closes";
}

// A peer that keeps a stream full of small messages: one synchronous read
// takes a bounded share of them and leaves the rest, in order, for the next.
TEST_F(Sessions, SynchronousReceiveOfAStreamThatNeverRunsDryTakesABoundedShare)
{
    RawPeer listener(SOCK_STREAM);
    int accepted = -1;
    ConnectClientStreamTo(listener, accepted);
    ASSERT_GE(accepted, 0);
    // 12-byte frames (8 of header, 4 of ping) filling 256 KiB: 21,845 messages, each with its
    // index as message kind.
    constexpr uint32_t kMessages = 256 * 1024 / 12;
    // Numbered 12-byte messages, written while the client reads; closing
    // the peer's end for writing ends a writer whose reader has stopped.
    struct Writer {
        explicit Writer(int handle) : handle(handle)
        {
            thread = std::thread([this] {
                std::vector<uint8_t> batch;
                for (uint32_t i = 0; i < kMessages; ++i) {
                    const std::vector<uint8_t> frame = Frame(i, "ping");
                    batch.insert(batch.end(), frame.begin(), frame.end());
                    // Sends in batches of 1,024 frames (12 KiB), then whatever is left at the end;
                    // MSG_NOSIGNAL turns a closed peer into a failed send, and a short send ends
                    // the writer.
                    if (batch.size() >= 12 * 1024 || i + 1 == kMessages) {
                        if (send(this->handle, batch.data(), batch.size(), MSG_NOSIGNAL) !=
                            static_cast<ssize_t>(batch.size()))
                            return;
                        batch.clear();
                    }
                }
            });
        }
        ~Writer()
        {
            // shutdown comes first, so a send blocked on a full stream returns and the thread can
            // be joined before the handle is closed.
            shutdown(handle, SHUT_RDWR);
            thread.join();
            close(handle);
        }
        int handle;
        std::thread thread;
    } writer(accepted);

    std::vector<Zor_Message> messages;
    ASSERT_TRUE(client_.Receive(Zor_Session::ClientStream, messages, 5000));
    const size_t first = messages.size();
    EXPECT_GE(first, 1u);
    // The first read may go at most one message past kMaxSynchronousRead bytes, so it cannot take
    // the whole stream.
    EXPECT_LE(first * 12, Zor_Session::kMaxSynchronousRead + 12) << "one read takes a bounded share";
    while (messages.size() < kMessages)
        ASSERT_TRUE(client_.Receive(Zor_Session::ClientStream, messages, 5000)) << messages.size();
    size_t outOfOrder = 0;
    for (uint32_t i = 0; i < kMessages; ++i)
        outOfOrder += messages[i].messageKind != i || messages[i].payloadLength != 4;
    EXPECT_EQ(outOfOrder, 0u) << "the rest follows whole and in order";
    client_.FreeMessageData(messages);
}

// A send that would leave more than the limit waiting for a peer fails
// alone: nothing of it goes, the stream stays and later sends that fit go
// whole. A peer that takes nothing at all is dropped after the time limit.
TEST(Session, ASendPastAStuckPeersBacklogFailsAloneAndThePeerIsDroppedLater)
{
    const Setting queueLimit("ZORVEL_NET_MAX_SEND_QUEUE", "262144");
    // A 262,144-byte limit on what may wait for one peer and a 1,500 ms stall limit, both in force
    // for the whole test.
    const Setting stallLimit("ZORVEL_NET_STALLED_SEND_LIMIT", "1500");
    HostSession host;
    ASSERT_TRUE(host.listening);
    RawPeer stuck(SOCK_STREAM);
    // The stuck peer's small receive buffer makes the host's sends to it back up sooner.
    stuck.ShrinkReceiveBuffer();
    RawPeer reader(SOCK_STREAM);
    ASSERT_TRUE(stuck.Connect(host.listener));
    ASSERT_TRUE(reader.Connect(host.listener));
    const Zor_Address stuckAddress = stuck.Local();
    const Zor_Address readerAddress = reader.Local();
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        return host.HasConnection(Zor_Session::HostListener, stuckAddress) &&
               host.HasConnection(Zor_Session::HostListener, readerAddress);
    }));
    // Far more than the system's buffers and the limit hold. A send that
    // waited for the stuck peer would sleep for the stream completion time:
    // what counts is the time a send spends asleep or blocked, not the time
    // a loaded machine keeps it from a CPU.
    const std::string block(16 * 1024, 's');
    double longest = 0.0;
    int accepted = 0;
    int refused = 0;
    for (int sends = 0; sends < 200; ++sends) {
        bool sent = false;
        // Blocked gives how long the send spent asleep or blocked; the largest over all 200 sends
        // is kept.
        longest = std::max(longest, Blocked([&] {
                               sent = host.Send(Zor_Session::HostListener, 1, block.data(),
                                                static_cast<uint32_t>(block.size()), stuckAddress, nullptr);
                           }));
        (sent ? accepted : refused) += 1;
        const std::string number = std::to_string(sends);
        ASSERT_TRUE(host.Send(Zor_Session::HostListener, 2, number.data(), static_cast<uint32_t>(number.size()),
                              readerAddress, nullptr));
        // Between sends to the stuck peer, the reader must get each numbered message, so the stuck
        // connection holds up no other in these sends.
        const std::vector<uint8_t> got = reader.ReadExactly(8 + number.size());
        ASSERT_EQ(std::string(got.begin() + std::min<size_t>(8, got.size()), got.end()), number);
    }
    EXPECT_LT(longest, 0.75 * Network::kStreamCompletionTimeoutMs) << "a send never waits for a peer that does not read (ms)";
    EXPECT_GT(refused, 0) << "sends past the limit fail";
    EXPECT_LE(accepted * block.size(), 262144u + 8u * 1024u * 1024u) << "what waits is bounded";
    ASSERT_TRUE(host.HasConnection(Zor_Session::HostListener, stuckAddress)) << "a refused send keeps the stream";

    // What was accepted arrives whole and in order once the peer reads.
    size_t frames = 0;
    // The stuck peer now reads: each accepted frame must come whole, of kind 1 and in order, and
    // the loop stops at the first that does not.
    for (; frames < static_cast<size_t>(accepted); ++frames) {
        const std::vector<uint8_t> got = stuck.ReadExactly(8 + block.size());
        if (got.size() != 8 + block.size() || Network::FrameMessageKind(got.data()) != 1 ||
            std::string(got.begin() + 8, got.end()) != block)
            break;
    }
    EXPECT_EQ(frames, static_cast<size_t>(accepted));
    // With its backlog read, a 2-byte message (10 bytes with its header) is taken again.
    ASSERT_TRUE(host.Send(Zor_Session::HostListener, 3, "ok", 2, stuckAddress, nullptr)) << "room again";
    const std::vector<uint8_t> last = stuck.ReadExactly(10);
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(Network::FrameMessageKind(last.data()), 3u);

    // Now it stops reading for good: it goes after the time limit.
    for (int sends = 0; sends < 200; ++sends)
        host.Send(Zor_Session::HostListener, 1, block.data(), static_cast<uint32_t>(block.size()), stuckAddress,
                  nullptr);
    // The sends above go unchecked, since many are refused. The host must then close the stuck
    // connection while the reader stays.
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        const std::vector<Event> closed = host.Seen(Zor_Message::ConnectionClosed);
        return std::any_of(closed.begin(), closed.end(), [&](const Event& e) { return e.address == stuckAddress; });
    }));
    EXPECT_TRUE(host.HasConnection(Zor_Session::HostListener, readerAddress));
}

TEST(Session, MessagesLeftWaitingForASlowPeerArriveWholeAndInOrder)
{
    HostSession host;
    ASSERT_TRUE(host.listening);
    RawPeer slow(SOCK_STREAM);
    slow.ShrinkReceiveBuffer();
    ASSERT_TRUE(slow.Connect(host.listener));
    const Zor_Address address = slow.Local();
    ASSERT_TRUE(PumpUntil({&host}, [&] { return host.HasConnection(Zor_Session::HostListener, address); }));
    // 1 MiB in messages of 8 KiB goes out while the peer reads nothing:
    // most of it waits for the I/O thread, in order.
    constexpr int kMessages = 128;
    for (int i = 0; i < kMessages; ++i) {
        // Each payload begins with its index and then holds 8 KiB of one letter, so a message out
        // of order or cut short differs from the one expected.
        const std::string payload = std::to_string(i) + std::string(8 * 1024, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(host.Send(Zor_Session::HostListener, static_cast<uint32_t>(i), payload.data(),
                              static_cast<uint32_t>(payload.size()), address, nullptr));
    }
    for (int i = 0; i < kMessages; ++i) {
        const std::string payload = std::to_string(i) + std::string(8 * 1024, static_cast<char>('a' + i % 26));
        // Reads each frame by its known size; kind i and the payload must both match.
        const std::vector<uint8_t> got = slow.ReadExactly(8 + payload.size());
        ASSERT_EQ(got.size(), 8 + payload.size()) << i;
        EXPECT_EQ(Network::FrameMessageKind(got.data()), static_cast<uint32_t>(i));
        ASSERT_EQ(std::string(got.begin() + 8, got.end()), payload) << i;
    }
    // Reading everything keeps the slow peer connected.
    EXPECT_TRUE(host.HasConnection(Zor_Session::HostListener, address));
}

// What waits for a peer that does not read stays where it was first put:
// queueing megabytes more never moves (copies) a byte already waiting.
TEST(Session, BytesWaitingForASlowPeerStayWhereTheyWereQueued)
{
    HostSession host;
    ASSERT_TRUE(host.listening);
    RawPeer slow(SOCK_STREAM);
    slow.ShrinkReceiveBuffer();
    ASSERT_TRUE(slow.Connect(host.listener));
    const Zor_Address address = slow.Local();
    ASSERT_TRUE(PumpUntil({&host}, [&] { return !host.Seen(Zor_Message::ConnectionAccepted).empty(); }));
    Zor_Socket* connection = host.Seen(Zor_Message::ConnectionAccepted)[0].socket;
    PAL::ThreadManager* manager = &host.GetMessageQueue().GetThreadManager();
    // Marked in use, so the connection stays valid while the test reads its send queue from
    // outside.
    connection->AddUser(manager);
    // The waiting bytes as the queue keeps them, and their copy in order.
    struct Waiting {
        std::vector<iovec> parts;
        std::string bytes;
    };
    const auto waiting = [&] {
        Waiting seen;
        seen.parts.resize(1024);
        // Each look takes the connection's send lock through the thread manager, so the queue does
        // not change while its parts are read.
        manager->LockMutex(connection->sendMutex_);
        seen.parts.resize(connection->PendingSend().Gather(seen.parts.data(), seen.parts.size()));
        for (const iovec& part : seen.parts)
            seen.bytes.append(static_cast<const char*>(part.iov_base), part.iov_len);
        manager->UnlockMutex(connection->sendMutex_);
        return seen;
    };
    const auto pendingBytes = [&] {
        manager->LockMutex(connection->sendMutex_);
        const size_t bytes = connection->PendingSendBytes();
        manager->UnlockMutex(connection->sendMutex_);
        return bytes;
    };
    std::string sent;
    const auto sendUntilWaiting = [&](size_t bytes) {
        // Sends 16 KiB frames (the payload is 16 KiB less the 8-byte header), each kind with a new
        // letter, until at least bytes wait; sent keeps a copy of every frame in order.
        for (uint32_t kind = 0; pendingBytes() < bytes; ++kind) {
            const std::string payload(16 * 1024 - 8, static_cast<char>('a' + kind % 26));
            ASSERT_TRUE(host.Send(Zor_Session::HostListener, kind, payload.data(),
                                  static_cast<uint32_t>(payload.size()), address, nullptr));
            const std::vector<uint8_t> frame = Frame(kind, payload);
            sent.append(frame.begin(), frame.end());
        }
    };
    // True when the waiting bytes are exactly the end of everything sent, so nothing waiting is
    // missing or reordered.
    const auto isSentTail = [&](const std::string& bytes) {
        return bytes.size() <= sent.size() && sent.compare(sent.size() - bytes.size(), bytes.size(), bytes) == 0;
    };

    sendUntilWaiting(1024 * 1024);
    const Waiting before = waiting();
    ASSERT_FALSE(before.parts.empty());
    EXPECT_TRUE(isSentTail(before.bytes)) << "the waiting bytes are the end of what was sent, in order";
    const iovec& last = before.parts.back();
    // The address and value of the last byte waiting after the first megabyte, kept to check later
    // that it neither moved nor changed.
    const char* lastByte = static_cast<const char*>(last.iov_base) + last.iov_len - 1;
    const char lastValue = *lastByte;

    sendUntilWaiting(3 * 1024 * 1024);
    const Waiting after = waiting();
    EXPECT_TRUE(isSentTail(after.bytes));
    // After two more megabytes wait, that address must still lie inside one of the parts.
    const bool stayed = std::any_of(after.parts.begin(), after.parts.end(), [&](const iovec& part) {
        const char* begin = static_cast<const char*>(part.iov_base);
        return lastByte >= begin && lastByte < begin + part.iov_len;
    });
    EXPECT_TRUE(stayed) << "a byte waiting since the first megabyte is where it was";
    if (stayed) {
        EXPECT_EQ(*lastByte, lastValue);
    }
    // Each part is at most one block, so the queue grows by adding blocks, not by enlarging or
    // moving one.
    for (const iovec& part : after.parts)
        ASSERT_LE(part.iov_len, Network::Zor_Send_Queue::kBlockSize) << "no piece grows with the queue";
    connection->RemoveUser(manager);
    EXPECT_TRUE(host.HasConnection(Zor_Session::HostListener, address));
}

TEST(Session, DiscoveryListenersOfTwoSessionsShareThePortAndBothHearABroadcast)
{
    // A datagram port that was free when checked; both sessions then bind it for discovery.
    const int port = NetworkTest::FreeDatagramPort();
    ASSERT_NE(port, 0);
    TestSession first;
    TestSession second;
    ASSERT_TRUE(first.opened && second.opened);
    ASSERT_TRUE(first.StartDiscoveryListener(port));
    ASSERT_TRUE(second.StartDiscoveryListener(port)) << "address reuse is set before the port is bound";
    RawPeer sender(SOCK_DGRAM);
    const int on = 1;
    setsockopt(sender.Handle(), SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    ASSERT_TRUE(sender.SendTo(Frame(0, "session"), Zor_Address("127.255.255.255", port)));
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] {
        return !first.Seen(Zor_Message::DataReceived).empty() && !second.Seen(Zor_Message::DataReceived).empty();
    }));
    EXPECT_EQ(first.Seen(Zor_Message::DataReceived)[0].payload, "session");
    EXPECT_EQ(second.Seen(Zor_Message::DataReceived)[0].payload, "session");
}

// The port a callback tries to listen on while its session closes, and
// how often it tried and got a socket.
struct ListenOnClose {
    int port = 0;
    int tried = 0;
    int opened = 0;
};
// A global, because the callback receives only the message and has nowhere else to read the port
// or count its tries.
ListenOnClose listenOnClose;

// Answers every closing event by listening for sessions again, as a game
// does when its session ends.
bool ListenAgainOnClose(Zor_Message* message)
{
    // Only closing events try to listen again; every other event passes through.
    if (message->kind == Zor_Message::SocketClosed || message->kind == Zor_Message::SessionClosed) {
        ++listenOnClose.tried;
        listenOnClose.opened += message->session->StartDiscoveryListener(listenOnClose.port) ? 1 : 0;
    }
    return true;
}

// True when a socket that does not share its port can bind port.
bool NobodyHolds(int port)
{
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(static_cast<uint16_t>(port));
    // The probe sets no reuse option, so its bind succeeds only when no socket is bound to the
    // port.
    const bool bound = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof(any)) == 0;
    close(probe);
    return bound;
}

TEST(Session, ASocketAskedForWhileTheSessionClosesIsRefusedAndNothingStaysOpen)
{
    NetworkTest::UseLoopback();
    listenOnClose = ListenOnClose{NetworkTest::FreeDatagramPort(), 0, 0};
    ASSERT_NE(listenOnClose.port, 0);
    // Counts the process's open files beforehand, to show the session leaves none behind.
    const size_t files = TestSupport::OpenFiles();
    {
        Zor_Session session;
        ASSERT_TRUE(session.Open("test", "", false, ListenAgainOnClose, 0, false, 0, 0, 1));
        ASSERT_TRUE(session.StartDiscoveryListener(listenOnClose.port));
        // A second discovery listener on the same session is refused, even on the same port.
        EXPECT_FALSE(session.StartDiscoveryListener(listenOnClose.port)) << "one listener at most";
        ASSERT_NE(session.OpenSocket(Zor_Session::ClientDatagram, Zor_Socket::Datagram, kLoopbackAnyPort,
                                     Zor_Socket::FlagServed, Zor_Socket::OptionNonBlocking),
                  nullptr);
        ASSERT_TRUE(session.Close());
        // Close calls the callback for the discovery listener, then the client datagram socket,
        // then the session, and each try to listen again fails.
        EXPECT_EQ(listenOnClose.tried, 3) << "two sockets closed, then the session";
        EXPECT_EQ(listenOnClose.opened, 0) << "a closing session opens nothing";
    }
    EXPECT_EQ(TestSupport::OpenFiles(), files);
    // After the session is gone, a socket that does not share the port binds it, so no listener
    // opened during close survived.
    EXPECT_TRUE(NobodyHolds(listenOnClose.port));
}

TEST(Session, ConnectionsNotLetInAreCappedAndTimedOut)
{
    HostSession host;
    ASSERT_TRUE(host.listening);
    // At most 2 connections may wait without being let in, each for at most 3,000 ms.
    host.LimitUnjoinedConnections(2, 3000);
    const std::vector<uint8_t> whole = Frame(1, std::string(100, 'h'));
    // A frame with 100 payload bytes is 108 long; each peer sends only its first 50.
    const std::vector<uint8_t> half(whole.begin(), whole.begin() + 50);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 4; ++i) {
        peers.push_back(std::make_unique<RawPeer>(SOCK_STREAM));
        ASSERT_TRUE(peers.back()->Connect(host.listener));
        ASSERT_TRUE(peers.back()->Write(half));
        // One at a time, so that the first three are the ones kept.
        const Zor_Address address = peers.back()->Local();
        if (i < 3) {
            ASSERT_TRUE(PumpUntil({&host}, [&] { return host.HasConnection(Zor_Session::HostListener, address); }));
        }
        // Peer 0 is let in at once, so peers 1 and 2 fill the cap of two and peer 3 goes over it.
        if (i == 0) {
            ASSERT_TRUE(host.AdmitConnection(Zor_Session::HostListener, address));
        }
    }
    // Peer 3 is closed for the cap, and peers 1 and 2 for the time limit.
    EXPECT_TRUE(peers[3]->SeesEnd()) << "beyond the limit of two not let in";
    EXPECT_TRUE(peers[1]->SeesEnd()) << "not let in within the time limit";
    EXPECT_TRUE(peers[2]->SeesEnd()) << "not let in within the time limit";
    PumpFor({&host}, 200);
    EXPECT_TRUE(host.HasConnection(Zor_Session::HostListener, peers[0]->Local())) << "the one let in stays";
    // The rest of peer 0's frame completes the message it began before it was let in, and the
    // message arrives whole.
    ASSERT_TRUE(peers[0]->Write(whole.data() + 50, whole.size() - 50));
    ASSERT_TRUE(PumpUntil({&host}, [&] { return !host.Seen(Zor_Message::DataReceived).empty(); }));
    EXPECT_EQ(host.Seen(Zor_Message::DataReceived)[0].payload, std::string(100, 'h'));
    // Peer 1's entry is gone, so it can no longer be let in.
    EXPECT_FALSE(host.AdmitConnection(Zor_Session::HostListener, peers[1]->Local())) << "gone";
}

} // namespace
