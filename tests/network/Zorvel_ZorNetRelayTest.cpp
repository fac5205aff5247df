// A host carrying players' messages on to each other on loopback, with
// players that read slowly or not at all: a sender is never held for a
// recipient, a recipient that cannot keep up leaves in sight of everyone,
// every path into the host counts, and a reader that takes bytes, however
// slowly, keeps its place.
#include "Input_WireBytes.h"
#include "Zorvel_NetPayloadWriter.h"
#include "ZorNetTestPeers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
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
using NetworkTest::RawPeer;
using NetworkTest::Setting;
using Zorvel::NetPayloadWriter;
using Zorvel::ZorNet;
using Zorvel::ZorPlayer;

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> ZedJoinRequest(const char* name, const char* password)
{
    return NetworkTest::Frame(ZorNet::JoinRequestMessage, Payload([&](NetPayloadWriter& out) {
                                  out.WriteCString(password);
                                  ZorPlayer(name, true, false, Network::Zor_Address()).WriteRecord(out);
                              }));
}

// A text of zed's (player id) to the group of target, or to the player target
// alone.
std::vector<uint8_t> ZedText(uint32_t id, uint32_t target, const std::string& text, bool toPlayerAlone)
{
    return NetworkTest::Frame(ZorNet::Text, Payload([&](NetPayloadWriter& out) {
                                  out.WriteUint32(id).WriteUint32(target).WriteCString(text.c_str());
                                  if (toPlayerAlone)
                                      out.WriteUint32(target);
                              }));
}

// Lines of log that begin with prefix, before the first that is line (all
// of them when there is none).
int64_t CountBefore(const std::vector<std::string>& log, const std::string& prefix, const std::string& line)
{
    const auto end = std::find(log.begin(), log.end(), line);
    return std::count_if(log.begin(), end, [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
}

// Texts of sender seen in a log so far.
struct TextTally {
    const std::vector<std::string>& log;
    std::string prefix;
    size_t read = 0;
    int64_t texts = 0;
    int64_t Count()
    {
        for (; read < log.size(); ++read)
            texts += log[read].rfind(prefix, 0) == 0;
        return texts;
    }
};

// Reads a stream on a thread of its own, at most chunk bytes every period
// (milliseconds, which may change; 0: at once), counting the bytes and the
// texts in it, until the stream ends or it is stopped.
class SlowReader {
public:
    SlowReader(int handle, int periodMs, size_t chunkBytes)
        : period_(periodMs), thread_([this, handle, chunkBytes] {
              std::vector<uint8_t> pending;
              std::vector<uint8_t> chunk(chunkBytes);
              while (!stop_.load()) {
                  const ssize_t got = recv(handle, chunk.data(), chunk.size(), MSG_DONTWAIT);
                  if (got == 0)
                      return;
                  if (got > 0) {
                      pending.insert(pending.end(), chunk.begin(), chunk.begin() + got);
                      bytes_ += got;
                  }
                  size_t at = 0;
                  while (pending.size() - at >= Network::kFrameHeaderSize &&
                         pending.size() - at >= Network::FrameTotalLength(pending.data() + at)) {
                      texts_ += Network::FrameMessageKind(pending.data() + at) == ZorNet::Text;
                      at += Network::FrameTotalLength(pending.data() + at);
                  }
                  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
                  if (got <= 0 || period_.load() > 0)
                      std::this_thread::sleep_for(std::chrono::milliseconds(std::max(period_.load(), 1)));
              }
          })
    {
    }
    ~SlowReader()
    {
        stop_ = true;
        thread_.join();
    }
    SlowReader(const SlowReader&) = delete;
    SlowReader& operator=(const SlowReader&) = delete;
    int64_t Texts() const { return texts_.load(); }
    int64_t Bytes() const { return bytes_.load(); }
    void SetPeriod(int periodMs) { period_ = periodMs; }

private:
    std::atomic<int> period_;
    std::atomic<int64_t> texts_{0};
    std::atomic<int64_t> bytes_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The peers with the host and client started again under the settings in
// force and the stall limits given (milliseconds), kira joined, and a raw
// player zed joined with a receive buffer of 4 KiB.
class Relay : public NetworkTest::Peers {
protected:
    /// The host alone, started again under the settings in force.
    void RestartHost(const char* hostStallLimit)
    {
        client.Shutdown();
        host.Shutdown();
        hostEvents.clear();
        clientEvents.clear();
        const Setting stall("ZORVEL_NET_STALLED_SEND_LIMIT", hostStallLimit);
        ASSERT_TRUE(host.Start(true, NetworkTest::HostEvent, "den", "pw", 5, 3, 60, port, 0));
        ASSERT_TRUE(host.Host("hana", 3, 1, 0.02f));
    }

    void JoinKiraAndZed(const char* hostStallLimit, const char* clientStallLimit)
    {
        ASSERT_NO_FATAL_FAILURE(RestartHost(hostStallLimit));
        {
            const Setting stall("ZORVEL_NET_STALLED_SEND_LIMIT", clientStallLimit);
            ASSERT_TRUE(client.Start(false, NetworkTest::ClientEvent, "", "", 5, 3, 60, port, 0));
        }
        ASSERT_TRUE(JoinAndSettle());
        zed.ShrinkReceiveBuffer();
        ASSERT_TRUE(zed.Connect(host.HostAddress()));
        ASSERT_TRUE(zed.Write(ZedJoinRequest("zed", "pw")));
        ASSERT_TRUE(
            RunUntil([&] { return host.GetSessionPlayersNumber() == 3 && client.GetSessionPlayersNumber() == 3; }));
        ASSERT_NE(host.FindPlayer("zed"), nullptr);
        zedId = host.FindPlayer("zed")->Id();
    }

    /// Runs frames until zed has left the host and kira's list, or limit.
    template <class Each>
    bool UntilZedLeaves(std::chrono::seconds limit, Each each)
    {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            if (host.FindPlayer("zed") == nullptr && Logged(clientEvents, "removed zed"))
                return true;
            each();
            Frame();
        }
        return false;
    }

    RawPeer zed{SOCK_STREAM};
    uint32_t zedId = 0;
};

struct StallCase {
    const char* name;
    const char* hostStallLimitMs;
    const char* clientStallLimitMs;
    /// kira keeps at most four texts ahead of the host, so that only a
    /// host that stops reading kira could hold them up; else it sends one
    /// a frame, and what the host does not read waits in kira's own queue.
    bool keepAhead;
};

class RelayPastAStuckReader : public Relay, public ::testing::WithParamInterface<StallCase> {};

// kira sends large texts to everyone while zed, in the session, reads
// nothing. kira is read on: every text it sent reaches the host; zed, which
// cannot keep up, is dropped well before the host's stall limit could, and
// kira sees it leave and keeps its session, even when its own stall limit
// on its stream to the host is short and its sends wait there.
TEST_P(RelayPastAStuckReader, TheSenderIsReadOnAndTheReaderLeavesInSightOfAll)
{
    const Setting queue("ZORVEL_NET_MAX_SEND_QUEUE", "262144");
    JoinKiraAndZed(GetParam().hostStallLimitMs, GetParam().clientStallLimitMs);
    TextTally atHost{hostEvents, "text kira "};
    const std::string text(64 * 1024, 'k');
    int64_t sent = 0;
    int64_t refused = 0;
    const bool left = UntilZedLeaves(std::chrono::seconds(30), [&] {
        if ((!GetParam().keepAhead || sent - atHost.Count() < 4) && client.IsActive())
            (client.SendTextMessage(true, text.c_str(), false) ? sent : refused) += 1;
    });
    EXPECT_TRUE(left) << "zed, which reads nothing, left; kira's texts that reached the host: " << atHost.Count()
                      << " of " << sent;
    EXPECT_TRUE(RunUntil([&] { return atHost.Count() >= sent || !client.IsActive(); }));
    EXPECT_EQ(atHost.Count(), sent);
    if (GetParam().keepAhead) {
        EXPECT_EQ(refused, 0);
    }
    EXPECT_TRUE(client.IsActive()) << "kira keeps its session";
    EXPECT_EQ(host.GetSessionPlayersNumber(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayPastAStuckReader,
                         ::testing::Values(StallCase{"StallLimitsFarAway", "120000", "120000", true},
                                           StallCase{"ShortStallLimitOfTheSender", "120000", "2000", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// zed joins, makes a group of itself alone and floods it with large texts
// by datagram while reading nothing of its stream: what zed sends by
// datagram counts as what it sends by stream, and what comes back to it
// waits within the same bound, so zed is dropped; the host keeps serving
// kira meanwhile.
TEST_F(Relay, ADatagramFloodToOnesOwnGroupIsBoundedLikeAnyOther)
{
    const Setting queue("ZORVEL_NET_MAX_SEND_QUEUE", "262144");
    JoinKiraAndZed("120000", "120000");
    constexpr uint32_t kGroup = 77;
    ASSERT_TRUE(zed.Write(NetworkTest::Frame(ZorNet::CreateGroupMessage, Payload([&](NetPayloadWriter& out) {
                                                 out.WriteUint32(zedId).WriteUint32(kGroup).WriteCString("me");
                                                 out.WriteUint32(zedId);
                                             }))));
    const int datagrams = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from = NetworkTest::BoundAddress(zed.Handle());
    ASSERT_EQ(bind(datagrams, reinterpret_cast<const sockaddr*>(&from), sizeof(from)), 0);
    const std::vector<uint8_t> flood = NetworkTest::Frame(ZorNet::Text, Payload([&](NetPayloadWriter& out) {
                                                              out.WriteUint32(zedId).WriteUint32(kGroup);
                                                              out.WriteCString(std::string(60000, 'z').c_str());
                                                          }));
    const auto to = host.HostAddress().GetSocketAddress();
    TextTally atHost{hostEvents, "text kira "};
    int64_t sent = 0;
    const bool left = UntilZedLeaves(std::chrono::seconds(30), [&] {
        for (int i = 0; i < 64; ++i)
            sendto(datagrams, flood.data(), flood.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(to),
                   sizeof(sockaddr_in));
        if (sent - atHost.Count() < 4)
            sent += client.SendTextMessage(true, "still here", false) ? 1 : 0;
    });
    close(datagrams);
    EXPECT_TRUE(left) << "zed left";
    EXPECT_TRUE(RunUntil([&] { return atHost.Count() >= sent; }));
    EXPECT_EQ(atHost.Count(), sent);
    EXPECT_TRUE(client.IsActive());
}

// zed first reads all the host sends it as fast as it can, so that the
// system's buffers between them grow large; then the host fills them and
// its own queue for zed, and zed reads 4 KiB every 50 ms (some 80 KB/s):
// the system's buffer for zed gains room for more only long after the
// stall limit, yet zed takes bytes all along, so for four times that
// limit it keeps its place and reads on.
TEST_F(Relay, ASteadyReaderOutlastsTheStallLimitHoweverLittleRoomItMakes)
{
    JoinKiraAndZed("3000", "3000");
    SlowReader reader(zed.Handle(), 0, 4096);
    const std::string text(64 * 1024, 'h');
    const auto sendToZed = [&] {
        return host.SendTextMessageToPlayer(true, text.c_str(), host.FindPlayer("zed"), false);
    };
    int64_t sent = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (sent < 160 && sent - reader.Texts() < 32)
            sent += sendToZed() ? 1 : 0;
        return reader.Texts() == 160;
    }));
    reader.SetPeriod(50);
    bool refused = false;
    const auto full = Clock::now() + std::chrono::seconds(20);
    while (!refused && Clock::now() < full) {
        refused = !sendToZed();
        Frame();
    }
    ASSERT_TRUE(refused) << "the host's queue for zed is full";
    const auto until = Clock::now() + std::chrono::milliseconds(4 * 3000);
    while (host.FindPlayer("zed") != nullptr && Clock::now() < until)
        Frame();
    const int64_t readBefore = reader.Bytes();
    EXPECT_NE(host.FindPlayer("zed"), nullptr) << "zed keeps its place";
    EXPECT_TRUE(RunUntil([&] { return reader.Bytes() > readBefore; })) << "and reads on";
}

// zed writes 3 MiB of texts to the host alone at once; the host reads zed
// at its pace of 1 MiB a second (a second's worth at once), so the last of
// them arrives two seconds after the first at the soonest, however fast
// the host could read, and all of them arrive.
TEST_F(Relay, APlayerIsReadNoFasterThanItsPace)
{
    const Setting pace("ZORVEL_NET_PLAYER_RATE", "1048576");
    JoinKiraAndZed("120000", "120000");
    const uint32_t hostId = host.LocalPlayer()->Id();
    const std::vector<uint8_t> text = NetworkTest::Frame(ZorNet::Text, Payload([&](NetPayloadWriter& out) {
                                                             out.WriteUint32(zedId).WriteUint32(hostId);
                                                             out.WriteCString(std::string(64 * 1024, 'p').c_str());
                                                             out.WriteUint32(hostId);
                                                         }));
    std::vector<uint8_t> texts;
    for (int i = 0; i < 48; ++i)
        texts.insert(texts.end(), text.begin(), text.end());
    std::thread writer([&] { zed.Write(texts); });
    TextTally atHost{hostEvents, "text zed "};
    std::optional<Clock::time_point> first;
    const bool all = RunUntil([&] {
        if (!first && atHost.Count() > 0)
            first = Clock::now();
        return atHost.Count() == 48;
    });
    writer.join();
    ASSERT_TRUE(all) << atHost.Count() << " of 48 texts";
    const double seconds = std::chrono::duration<double>(Clock::now() - *first).count();
    EXPECT_GE(seconds, 1.5) << "from the first text to the last";
}

// zed writes thousands of tiny numbered texts to everyone at once and reads
// all it gets back; once the host has begun on them, kira sends a text. The
// host takes the players' messages in turn, so kira's text is handled long
// before zed's backlog is, and kira and zed still get every one of zed's
// texts, in order.
TEST_F(Relay, ABacklogOfTinyMessagesDelaysOnlyItsSender)
{
    const Setting pace("ZORVEL_NET_PLAYER_RATE", "16777216");
    JoinKiraAndZed("120000", "120000");
    SlowReader reader(zed.Handle(), 0, 64 * 1024);
    constexpr int kTexts = 6000;
    std::vector<uint8_t> texts;
    for (int i = 0; i < kTexts; ++i) {
        const std::vector<uint8_t> text = ZedText(zedId, ZorNet::AllPlayersId, "z" + std::to_string(i), false);
        texts.insert(texts.end(), text.begin(), text.end());
    }
    std::thread writer([&] { zed.Write(texts); });
    TextTally atHost{hostEvents, "text zed "};
    const bool begun = RunUntil([&] { return atHost.Count() >= 100; });
    const bool sent = begun && client.SendTextMessage(true, "my turn", false);
    const bool kiraHandled = sent && RunUntil([&] { return Logged(hostEvents, "text kira my turn"); });
    const int64_t ahead = CountBefore(hostEvents, "text zed ", "text kira my turn");
    const bool allHandled = RunUntil([&] { return atHost.Count() == kTexts; });
    writer.join();
    ASSERT_TRUE(kiraHandled);
    EXPECT_LT(ahead, kTexts / 2) << "zed's texts handled before kira's";
    EXPECT_TRUE(allHandled) << atHost.Count() << " of zed's texts";
    ASSERT_TRUE(RunUntil([&] { return reader.Texts() >= kTexts; }));
    TextTally atKira{clientEvents, "text zed "};
    ASSERT_TRUE(RunUntil([&] { return atKira.Count() >= kTexts; }));
    int next = 0;
    for (const std::string& line : clientEvents)
        if (line.rfind("text zed ", 0) == 0 && line == "text zed z" + std::to_string(next))
            ++next;
    EXPECT_EQ(next, kTexts) << "kira got zed's texts in order";
}

// zed sends texts of 60,000 bytes to the host alone by datagram, many more
// than its share of the host's queue, while the game handles nothing: the
// host keeps no more of them waiting than that share, as it would of zed's
// stream, and drops the rest.
TEST_F(Relay, APlayersDatagramsWaitWithinItsShareOfTheQueue)
{
    const Setting pace("ZORVEL_NET_PLAYER_RATE", "268435456");
    JoinKiraAndZed("120000", "120000");
    const int datagrams = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from = NetworkTest::BoundAddress(zed.Handle());
    ASSERT_EQ(bind(datagrams, reinterpret_cast<const sockaddr*>(&from), sizeof(from)), 0);
    const uint32_t hostId = host.LocalPlayer()->Id();
    const std::vector<uint8_t> text = ZedText(zedId, hostId, std::string(60000, 'd'), true);
    const auto to = host.HostAddress().GetSocketAddress();
    for (int i = 0; i < 1500; ++i) {
        sendto(datagrams, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(to), sizeof(sockaddr_in));
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    close(datagrams);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    TextTally atHost{hostEvents, "text zed "};
    const auto until = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < until)
        Frame();
    const int64_t share = Network::MaxQueuedBytesPerConnection() / static_cast<int64_t>(text.size());
    EXPECT_GT(atHost.Count(), 0);
    EXPECT_LE(atHost.Count(), share + 16) << "a share holds " << share;
}

// zed joins, writes a second's worth of texts to the host at its rate,
// and once the host has had them all leaves and joins again from its
// address on a new port, four times. The host reads it as a player that
// stayed: the first visit's texts at once, each later one's only as its
// rate grows back, so all four take three seconds at the least.
TEST_F(Relay, ARejoinDoesNotRefillThePlayersRate)
{
    constexpr int64_t kRate = 256 * 1024;
    const Setting pace("ZORVEL_NET_PLAYER_RATE", std::to_string(kRate).c_str());
    ASSERT_NO_FATAL_FAILURE(RestartHost("120000"));
    const uint32_t hostId = host.LocalPlayer()->Id();
    const std::string body(16 * 1024, 'r');
    constexpr int kVisits = 4;
    // Texts whose bytes and the host's work on them make a second's worth.
    const int64_t perVisit = kRate / static_cast<int64_t>(body.size() + Network::kMessageWorkBytes);
    std::atomic<int64_t> handled{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> done{false};
    std::thread visits([&] {
        for (int visit = 0; visit < kVisits && !failed; ++visit) {
            // Until the host has seen the last visit end, the session may be
            // full: zed asks again.
            std::optional<RawPeer> peer;
            int32_t id = ZorNet::SessionFull;
            for (int attempt = 0; attempt < 200 && id == ZorNet::SessionFull; ++attempt) {
                if (attempt > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                peer.emplace(SOCK_STREAM);
                const std::vector<uint8_t> reply =
                    peer->Connect(host.HostAddress()) && peer->Write(ZedJoinRequest("zed", "pw"))
                        ? peer->ReadExactly(Network::kFrameHeaderSize + 4)
                        : std::vector<uint8_t>();
                id = reply.empty() ? -5 : Input::ReadInt32(reply.data() + Network::kFrameHeaderSize);
            }
            const std::vector<uint8_t> text = ZedText(static_cast<uint32_t>(std::max(id, 0)), hostId, body, true);
            for (int64_t i = 0; i < perVisit && id >= 0; ++i)
                id = peer->Write(text) ? id : -6;
            const int64_t target = (visit + 1) * perVisit;
            const auto until = Clock::now() + std::chrono::seconds(20);
            while (id >= 0 && handled < target && Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            failed = id < 0 || handled < target;
        }
        done = true;
    });
    TextTally atHost{hostEvents, "text zed "};
    const auto first = Clock::now();
    while (!done) {
        Frame();
        handled = atHost.Count();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
    visits.join();
    ASSERT_FALSE(failed) << "every visit joined and was read whole";
    EXPECT_GE(seconds, 0.75 * (kVisits - 1)) << "the later visits waited for the rate to grow back";
}

} // namespace
