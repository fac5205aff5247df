/*
 * Tests Zor_Socket on loopback: closing a socket that has no handle, creating and binding, the
 * size checks on sends and receives, the two buffer slots, and socket options read back through
 * getsockopt and fcntl. Each test owns one socket and closes it at the end.
 */
#include "Network_Zor_Socket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

using Network::Zor_Address;
using Network::Zor_Socket;

// getsockopt's result is not checked, so if the call fails the -1 start value comes back, and any
// check that expects 0 or 1 fails.
int IntOption(int handle, int level, int name)
{
    int value = -1;
    socklen_t length = sizeof(value);
    getsockopt(handle, level, name, &value, &length);
    return value;
}

TEST(ZorSocket, CloseWithoutHandleIsTrueAndChangesNothing)
{
    // A default socket has handle -1 and type -1, and the test expects Close on it to report
    // success.
    Zor_Socket socket;
    EXPECT_TRUE(socket.Close());
    EXPECT_EQ(socket.GetHandle(), -1);
    EXPECT_EQ(socket.GetType(), -1);
}

TEST(ZorSocket, CreateAndBindReadsTheBoundAddressBack)
{
    Zor_Socket socket;
    // Port 0 lets the system pick a port, so the nonzero port read back proves CreateAndBind
    // fetches the bound address after binding.
    ASSERT_TRUE(socket.CreateAndBind(Zor_Socket::Datagram, Zor_Address("127.0.0.1", 0)));
    EXPECT_EQ(socket.GetType(), Zor_Socket::Datagram);
    EXPECT_NE(socket.GetLocalAddress().GetPort(), 0);
    EXPECT_EQ(socket.GetLocalAddress().GetHostString(), "127.0.0.1");
    const int handle = socket.GetHandle();
    // Calling CreateAndBind again on an open socket is expected to succeed and leave the same
    // handle number.
    EXPECT_TRUE(socket.CreateAndBind(Zor_Socket::Datagram, Zor_Address("127.0.0.1", 0)));
    EXPECT_EQ(socket.GetHandle(), handle);
    Zor_Socket taken;
    // Binding to the exact address the first socket holds fails, and the failed socket is left
    // with no handle (-1).
    EXPECT_FALSE(taken.CreateAndBind(Zor_Socket::Datagram, socket.GetLocalAddress()));
    EXPECT_EQ(taken.GetHandle(), -1);
    EXPECT_TRUE(socket.Close());
}

TEST(ZorSocket, SizeChecksOfSendAndSendTo)
{
    Zor_Socket socket;
    const uint8_t byte = 0;
    // With no handle yet, Send returns -1.
    EXPECT_EQ(socket.Send(&byte, 1, 0), -1);
    ASSERT_TRUE(socket.CreateAndBind(Zor_Socket::Datagram, Zor_Address("127.0.0.1", 0)));
    const Zor_Address self = socket.GetLocalAddress();
    // A zero size or null data is rejected with -1 for Send, unlike SendTo's empty datagram below.
    EXPECT_EQ(socket.Send(&byte, 0, 0), -1);
    EXPECT_EQ(socket.Send(nullptr, 1, 0), -1);
    // An empty datagram is passed on to the system.
    EXPECT_EQ(socket.SendTo(&byte, 0, self, 0), 0);
    EXPECT_EQ(socket.SendTo(nullptr, 1, self, 0), -1);
    uint8_t in[4];
    Zor_Address sender;
    // A zero-sized receive buffer is rejected; MSG_DONTWAIT on the next read keeps the test from
    // blocking if the empty datagram never arrived.
    EXPECT_EQ(socket.RecvFrom(in, 0, sender, 0), -1);
    EXPECT_EQ(socket.RecvFrom(in, sizeof(in), sender, MSG_DONTWAIT), 0);
    EXPECT_EQ(sender, self);
    socket.Close();
}

TEST(ZorSocket, EnsureBufferGrowsButNeverShrinks)
{
    Zor_Socket socket;
    ASSERT_TRUE(socket.EnsureBuffer(200, 1));
    uint8_t* kept = socket.GetBuffer(1);
    // Asking for less than slot 1 already holds keeps the same pointer, so nothing is reallocated.
    ASSERT_TRUE(socket.EnsureBuffer(100, 1));
    EXPECT_EQ(socket.GetBuffer(1), kept);
    // Slots 0 and 1 are separate: slot 0 grows from 50 to 100 bytes on its own.
    ASSERT_TRUE(socket.EnsureBuffer(50, 0));
    ASSERT_TRUE(socket.EnsureBuffer(100, 0));
    EXPECT_NE(socket.GetBuffer(0), nullptr);
    EXPECT_NE(socket.GetBuffer(0), socket.GetBuffer(1));
}

TEST(ZorSocket, OptionsAreAppliedAsIntsAndCanBeSwitchedOff)
{
    Zor_Socket socket;
    ASSERT_TRUE(socket.CreateAndBind(Zor_Socket::Datagram, Zor_Address("127.0.0.1", 0)));
    // The checks that follow expect this mask to leave broadcast and address reuse on as int
    // options and the handle in non-blocking mode.
    ASSERT_TRUE(socket.ApplyOptions(0x51 | Zor_Socket::OptionLinger));
    const int handle = socket.GetHandle();
    EXPECT_EQ(IntOption(handle, SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_EQ(IntOption(handle, SOL_SOCKET, SO_REUSEADDR), 1);
    EXPECT_TRUE(fcntl(handle, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(socket.IsNonBlocking());
    // GetOptions is expected to keep every bit given so far, while on the handle broadcast and
    // non-blocking are off and keep-alive is on.
    ASSERT_TRUE(socket.ChangeOptions(Zor_Socket::OptionKeepAlive));
    EXPECT_EQ(socket.GetOptions(), 0x51u | Zor_Socket::OptionLinger | Zor_Socket::OptionKeepAlive);
    EXPECT_EQ(IntOption(handle, SOL_SOCKET, SO_BROADCAST), 0);
    EXPECT_EQ(IntOption(handle, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_FALSE(fcntl(handle, F_GETFL) & O_NONBLOCK);
    socket.Close();
}

TEST(ZorSocket, StreamOptionsSetNoDelayAndLinger)
{
    Zor_Socket socket;
    ASSERT_TRUE(socket.CreateAndBind(Zor_Socket::Stream, Zor_Address("127.0.0.1", 0)));
    // TCP_NODELAY is read at the IPPROTO_TCP level; SO_LINGER fills a linger struct, of which only
    // l_onoff is checked.
    ASSERT_TRUE(socket.ApplyOptions(Zor_Socket::OptionNoDelay | Zor_Socket::OptionLinger));
    EXPECT_EQ(IntOption(socket.GetHandle(), IPPROTO_TCP, TCP_NODELAY), 1);
    linger value{};
    socklen_t length = sizeof(value);
    getsockopt(socket.GetHandle(), SOL_SOCKET, SO_LINGER, &value, &length);
    EXPECT_EQ(value.l_onoff, 1);
    socket.Close();
}

} // namespace
