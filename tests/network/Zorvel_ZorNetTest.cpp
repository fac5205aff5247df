// Session discovery on the listening side: descriptors merged by host
// address, aged out, and received from a broadcasting session on loopback.
#include "NetworkTestSession.h"
#include "Zorvel_ZorBroadcast.h"
#include "Zorvel_ZorNet.h"

#include <string>

namespace {

using Network::Zor_Address;
using Network::Zor_Message;
using Network::Zor_Session;
using NetworkTest::PumpUntil;
using NetworkTest::TestSession;
using Zorvel::ZorBroadcast;
using Zorvel::ZorNet;

std::vector<uint8_t> Descriptor(const Zor_Address& host, const char* name, uint32_t players)
{
    // The other descriptor fields stay fixed, so entries differ only by host, name and player
    // count.
    return ZorBroadcast::BuildDescriptor(host, 4, players, false, name, "nocterra");
}

bool Receive(ZorNet& net, const std::vector<uint8_t>& descriptor, const Zor_Address& sender)
{
    // Passes the whole vector, so an empty or short buffer reaches the parser unchanged.
    return net.ReceiveSessionDescriptor(descriptor.data(), static_cast<uint32_t>(descriptor.size()), sender);
}

TEST(DiscoveredSessions, OneEntryPerHostAddressInOrderOfFirstReception)
{
    ZorNet net;
    const Zor_Address first("127.0.0.1", 2000);
    const Zor_Address second("127.0.0.1", 2001);
    ASSERT_TRUE(Receive(net, Descriptor(first, "first", 1), first));
    ASSERT_TRUE(Receive(net, Descriptor(second, "second", 1), second)) << "another port is another host";
    // Ages both entries by 0.3 before the first host is heard again, so afterwards only the second
    // host's entry keeps that age.
    net.AgeDiscoveredSessions(0.3f);
    ASSERT_TRUE(Receive(net, Descriptor(first, "first again", 3), first)) << "a restarted host replaces its entry";
    // A malformed buffer is refused and leaves the first host's entry as it was.
    EXPECT_FALSE(Receive(net, {1, 2, 3}, first));

    const std::vector<ZorBroadcast>& sessions = net.DiscoveredSessions();
    // Two entries, not three: the renamed descriptor from the first address replaced its entry and
    // kept its place in front.
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].sessionName, "first again");
    EXPECT_EQ(sessions[0].players, 3u);
    EXPECT_EQ(sessions[0].age, 0.0f) << "each descriptor restarts the age";
    EXPECT_EQ(sessions[1].sessionName, "second");
    EXPECT_FLOAT_EQ(sessions[1].age, 0.3f);
}

TEST(DiscoveredSessions, AnEntryGoesOnceItsAgeReachesTheTimeOut)
{
    struct Case {
        float timeOut;
        std::vector<float> steps;
        size_t left;
    };
    // Ages add up across steps; for example, 0.25 + 0.25 = 0.5 reaches a 0.5 time-out and removes
    // the entry, 0.49 does not, and 0.5 + 1.0 = 1.5 stays under 2.0.
    const Case cases[] = {
        {0.5f, {0.25f}, 1},        // one broadcast lost
        {0.5f, {0.25f, 0.25f}, 0}, // two lost
        {0.5f, {0.49f}, 1},
        {2.0f, {0.5f, 1.0f}, 1},
    };
    const Zor_Address host("127.0.0.1", 2000);
    for (const Case& c : cases) {
        ZorNet net;
        // Each case starts from a fresh object, so the default of 0.5 is checked before the
        // override.
        EXPECT_EQ(net.GetBroadcastTimeOut(), 0.5f);
        net.SetBroadcastTimeOut(c.timeOut);
        ASSERT_TRUE(Receive(net, Descriptor(host, "den", 1), host));
        for (float step : c.steps)
            net.AgeDiscoveredSessions(step);
        EXPECT_EQ(net.DiscoveredSessions().size(), c.left) << c.timeOut << " after " << c.steps.size() << " steps";
    }
}

// The listening side of a client: its discovery listener hands each
// broadcast to the network, as the client handler does.
ZorNet* g_listener = nullptr;

// Forwards only data that arrives on the discovery listener with message kind 0, and returns true
// for every message.
bool TakeDescriptors(Zor_Message* message)
{
    if (message->kind == Zor_Message::DataReceived && message->socketId == Zor_Session::DiscoveryListener &&
        message->messageKind == 0)
        g_listener->ReceiveSessionDescriptor(message->payload, message->payloadLength, message->address);
    return true;
}

TEST(DiscoveredSessions, ABroadcastingHostIsFoundAndFollowed)
{
    // Removes any target that the environment sets, so this broadcast does not depend on an
    // outside setting.
    unsetenv("ZORVEL_NET_BROADCAST_TARGET");
    ZorNet net;
    g_listener = &net;
    TestSession host;
    Zor_Session client;
    ASSERT_TRUE(host.opened);
    ASSERT_TRUE(client.Open("client", "", false, TakeDescriptors, 0, false, 0, 0, 1));
    // The listener and the broadcast share this port, so the host's datagrams reach the client.
    const int port = NetworkTest::FreeDatagramPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(client.StartDiscoveryListener(port));

    // Unique to this run, so another test's broadcasts are told apart.
    const std::string name = "den-" + std::to_string(getpid()) + "-" + std::to_string(port);
    const Zor_Address advertised("127.0.0.1", 2345);
    // The lambda looks the entry up again on each call, because the vector may have reallocated
    // since the last pump.
    const auto ours = [&]() -> const ZorBroadcast* {
        for (const ZorBroadcast& session : net.DiscoveredSessions())
            if (session.sessionName == name.c_str())
                return &session;
        return nullptr;
    };
    std::vector<uint8_t> descriptor = Descriptor(advertised, name.c_str(), 1);
    ASSERT_TRUE(host.StartBroadcast(port, 3, 20, 0, descriptor.data(), static_cast<uint32_t>(descriptor.size()), 0));
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return ours() != nullptr; }));
    EXPECT_EQ(ours()->HostAddress(), advertised);
    EXPECT_EQ(ours()->players, 1u);

    // The same host and name with 2 players replace the entry rather than adding one.
    descriptor = Descriptor(advertised, name.c_str(), 2);
    ASSERT_TRUE(host.UpdateBroadcast(descriptor.data(), static_cast<uint32_t>(descriptor.size())));
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return ours() && ours()->players == 2; }));

    ASSERT_TRUE(host.StopBroadcast());
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] {
        // After the stop, no descriptor resets the age, so at 0.01 per pump the default 0.5
        // time-out is reached after about 50 pumps.
        net.AgeDiscoveredSessions(0.01f);
        return ours() == nullptr;
    }));
    client.Close();
    // Cleared because net is destroyed at the end of this scope.
    g_listener = nullptr;
}

} // namespace
