// The discovery broadcast: where it goes, what a listener on loopback
// receives, payload updates, and stopping (also by closing the session).
#include "NetworkTestSession.h"

#include <string>

namespace {

using Network::Zor_Address;
using Network::Zor_Message;
using Network::Zor_Session;
using NetworkTest::Event;
using NetworkTest::PumpFor;
using NetworkTest::PumpUntil;
using NetworkTest::TestSession;

TEST(BroadcastDestination, ModesSetTrailingOctetsAndTheSettingOverrides)
{
    const Zor_Address local("192.168.1.20", 0);
    struct Case {
        int32_t mode;
        const char* expected;
    };
    const Case cases[] = {
        {1, "192.168.1.255"}, {2, "192.168.255.255"}, {3, "192.255.255.255"},
        {0, "255.255.255.255"}, {7, "255.255.255.255"},
    };
    // Cleared first so that the modes decide the destination, not a setting left behind by an
    // earlier test.
    unsetenv("ZORVEL_NET_BROADCAST_TARGET");
    for (const Case& c : cases) {
        const Zor_Address destination = Zor_Session::BroadcastDestination(local, c.mode, 3000);
        EXPECT_EQ(destination.GetHostString(), c.expected) << c.mode;
        EXPECT_EQ(destination.GetPort(), 3000);
        EXPECT_EQ(destination.GetSocketAddress()->sin_family, AF_INET);
    }
    setenv("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.9", 1);
    const Zor_Address target = Zor_Session::BroadcastDestination(local, 1, 4000);
    unsetenv("ZORVEL_NET_BROADCAST_TARGET");
    EXPECT_EQ(target, Zor_Address("127.0.0.9", 4000));
}

// A host on 127.0.0.1 broadcasting in mode 3 (127.255.255.255) and a
// client listening for it on a free discovery port.
class Broadcasts : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("ZORVEL_NET_BROADCAST_TARGET");
        ASSERT_TRUE(host_.opened);
        ASSERT_TRUE(client_.opened);
        // The fixture cannot go on with port 0, which StartBroadcast refuses, as
        // BadArgumentsStartNothing shows.
        port_ = NetworkTest::FreeDatagramPort();
        ASSERT_NE(port_, 0);
        ASSERT_TRUE(client_.StartDiscoveryListener(port_));
        // Unique to this run, so datagrams of any other test are told apart.
        tag_ = "run" + std::to_string(getpid()) + "-" + std::to_string(port_) + ":";
    }

    bool Start(const std::string& payload, uint32_t intervalMs = 20)
    {
        // Mode 3 and an interval in milliseconds; the payload is sent as given, so callers put
        // tag_ into it themselves.
        return host_.StartBroadcast(port_, 3, intervalMs, 0, payload.data(), static_cast<uint32_t>(payload.size()),
                                    0);
    }

    // Our broadcasts the client has received so far.
    std::vector<Event> Received()
    {
        std::vector<Event> ours;
        // Only the discovery listener's receipts whose payload starts with tag_ count; rfind from
        // position 0 is a prefix test.
        for (const Event& event : client_.Seen(Zor_Message::DataReceived))
            if (event.socketId == Zor_Session::DiscoveryListener && event.payload.rfind(tag_, 0) == 0)
                ours.push_back(event);
        return ours;
    }

    // Pumps until a broadcast carrying payload arrives; false after 20 s.
    bool Arrives(const std::string& payload)
    {
        return PumpUntil({&host_, &client_}, [&] {
            for (const Event& event : Received())
                if (event.payload == payload)
                    return true;
            return false;
        });
    }

    TestSession host_;
    TestSession client_;
    int port_ = 0;
    std::string tag_;
};

TEST_F(Broadcasts, TheMessageArrivesEveryIntervalAndFollowsUpdates)
{
    ASSERT_TRUE(Start(tag_ + "first descriptor"));
    // A second start while one runs is refused and leaves the first payload going out, as the loop
    // below checks.
    EXPECT_FALSE(Start(tag_ + "second")) << "one broadcast at a time";
    ASSERT_TRUE(PumpUntil({&host_, &client_}, [&] { return Received().size() >= 3; }));
    for (const Event& event : Received()) {
        EXPECT_EQ(event.payload, tag_ + "first descriptor");
        EXPECT_EQ(event.messageKind, 0u);
    }
    // A shorter, a longer and a bare-tag payload, so an update both shrinks and grows the message
    // and can leave nothing after the tag.
    const std::vector<std::string> updates = {tag_ + "short", tag_ + "a much longer descriptor than before",
                                              tag_};
    for (const std::string& update : updates) {
        ASSERT_TRUE(host_.UpdateBroadcast(update.data(), static_cast<uint32_t>(update.size())));
        EXPECT_TRUE(Arrives(update)) << update;
        EXPECT_EQ(Received().back().messageKind, 0u) << "the kind stays";
    }
}

TEST_F(Broadcasts, StoppingEndsTheSendsAndFreesSocketZero)
{
    // Before any start there is no broadcast for an update or a stop to act on.
    EXPECT_FALSE(host_.UpdateBroadcast("x", 1));
    EXPECT_FALSE(host_.StopBroadcast());
    ASSERT_TRUE(Start(tag_ + "one"));
    ASSERT_TRUE(Arrives(tag_ + "one"));
    ASSERT_TRUE(host_.StopBroadcast());
    // The flag drops at once, but the sending socket closes only as the session is pumped, hence
    // the wait below.
    EXPECT_FALSE(host_.IsBroadcasting());
    EXPECT_FALSE(host_.StopBroadcast());
    EXPECT_FALSE(host_.UpdateBroadcast("x", 1));
    ASSERT_TRUE(PumpUntil({&host_}, [&] { return !host_.HasSocket(Zor_Session::BroadcastSender); }));

    // What was sent before the stop is read by now; nothing follows.
    PumpFor({&host_, &client_}, 100);
    // The first 100 ms let datagrams already in flight arrive; the count must then hold through
    // 300 ms more.
    const size_t before = Received().size();
    PumpFor({&host_, &client_}, 300);
    EXPECT_EQ(Received().size(), before);

    ASSERT_TRUE(Start(tag_ + "two")) << "socket 0 is free again";
    EXPECT_TRUE(Arrives(tag_ + "two"));
}

TEST_F(Broadcasts, BadArgumentsStartNothing)
{
    const std::string payload = tag_ + "x";
    // Port 0 and 70000 (above 65535), a null payload with a non-zero length, and a length near the
    // top of uint32 are each refused, and none may leave the sending socket open.
    EXPECT_FALSE(host_.StartBroadcast(0, 3, 20, 0, payload.data(), 1, 0));
    EXPECT_FALSE(host_.StartBroadcast(70000, 3, 20, 0, payload.data(), 1, 0));
    EXPECT_FALSE(host_.StartBroadcast(port_, 3, 20, 0, nullptr, 5, 0));
    EXPECT_FALSE(host_.StartBroadcast(port_, 3, 20, 0, payload.data(), UINT32_MAX - 4, 0));
    EXPECT_FALSE(host_.IsBroadcasting());
    EXPECT_FALSE(host_.HasSocket(Zor_Session::BroadcastSender));
    EXPECT_TRUE(host_.StartBroadcast(port_, 3, 20, 0, nullptr, 0, 0)) << "an empty payload is a valid message";
}

TEST(BroadcastClose, ClosingTheSessionEndsARunningBroadcast)
{
    TestSession host;
    ASSERT_TRUE(host.opened);
    const int port = NetworkTest::FreeDatagramPort();
    ASSERT_NE(port, 0);
    // An interval of 1 ms keeps sends going right up to the close.
    ASSERT_TRUE(host.StartBroadcast(port, 3, 1, 0, "abc", 3, 0));
    PumpFor({&host}, 20);
    EXPECT_TRUE(host.Close());
    EXPECT_FALSE(host.IsBroadcasting());
    EXPECT_FALSE(host.StartBroadcast(port, 3, 1, 0, "abc", 3, 0)) << "the session is closed";
}

} // namespace
