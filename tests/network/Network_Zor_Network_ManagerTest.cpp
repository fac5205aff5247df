#include "NetworkTestSession.h"
#include "Network_Zor_Network_Manager.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using Network::Zor_Message;
using Network::Zor_Network_Manager;
using Network::Zor_Session;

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
