#pragma once
// What the network fuzz targets share: loopback settings, plain sockets
// playing peers, game-object hooks over plain tokens (the network layer
// never looks inside a game object), and a bounded wait that runs frames.
// libFuzzer's time-out alarm interrupts blocking calls on any thread: the
// peers' calls are made again when it does.
#include "../NetworkTestSockets.h"
#include "../NetworkTestTokens.h"
#include "../../support/RunUntil.h"
#include "Network_Engine.h"
#include "Network_Zor_Address.h"
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_ZorNet.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace FuzzLoopback {

/// Sessions see only loopback; discovery gets a port of its own.
inline int UseLoopback()
{
    setenv("ZORVEL_NET_LOCAL_ADDRESS", "127.0.0.1", 1);
    setenv("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1", 1);
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(local);
    bind(probe, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length);
    close(probe);
    return ntohs(local.sin_port);
}

/// A framed message: header, then payload.
inline std::vector<uint8_t> Frame(uint32_t kind, const void* payload, size_t size)
{
    std::vector<uint8_t> frame(Network::kFrameHeaderSize + size);
    Network::WriteFrameHeader(frame.data(), kind, static_cast<uint32_t>(frame.size()));
    if (size != 0)
        std::memcpy(frame.data() + Network::kFrameHeaderSize, payload, size);
    return frame;
}

/// A plain socket on loopback playing a peer.
class RawPeer {
public:
    explicit RawPeer(int type) : handle_(NetworkTest::OpenLoopbackSocket(type)) {}
    explicit RawPeer(int handle, bool) : handle_(handle) {}
    ~RawPeer()
    {
        if (handle_ >= 0)
            close(handle_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    int Handle() const { return handle_; }
    /// Connects; a connect that a signal interrupts goes on and is waited
    /// for.
    bool Connect(const Network::Zor_Address& to)
    {
        if (connect(handle_, reinterpret_cast<const sockaddr*>(to.GetSocketAddress()), sizeof(sockaddr_in)) == 0)
            return true;
        if (errno != EINTR)
            return false;
        pollfd done{handle_, POLLOUT, 0};
        while (poll(&done, 1, -1) < 0) {
            if (errno != EINTR)
                return false;
        }
        int error = 0;
        socklen_t length = sizeof(error);
        return getsockopt(handle_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    bool Write(const std::vector<uint8_t>& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = send(handle_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            done += static_cast<size_t>(sent);
        }
        return true;
    }
    bool SendTo(const void* bytes, size_t size, const Network::Zor_Address& to)
    {
        for (;;) {
            const ssize_t sent = sendto(handle_, bytes, size, 0, reinterpret_cast<const sockaddr*>(to.GetSocketAddress()),
                                        sizeof(sockaddr_in));
            if (sent >= 0 || errno != EINTR)
                return sent == static_cast<ssize_t>(size);
        }
    }
    /// Throws away whatever has arrived.
    void Drain()
    {
        uint8_t sink[65536];
        while (recv(handle_, sink, sizeof(sink), MSG_DONTWAIT) > 0) {
        }
    }
    /// Reads exactly count bytes, waiting at most 5 s; empty when they do
    /// not come.
    std::vector<uint8_t> ReadExactly(size_t count) { return NetworkTest::ReadExactly(handle_, count, 5); }
    /// The next framed message's kind and payload; false when none comes.
    bool ReadFrame(uint32_t& kind, std::vector<uint8_t>& payload)
    {
        const std::vector<uint8_t> header = ReadExactly(Network::kFrameHeaderSize);
        if (header.empty())
            return false;
        kind = Network::FrameMessageKind(header.data());
        const uint32_t length = Network::FrameTotalLength(header.data());
        if (length < Network::kFrameHeaderSize)
            return false;
        payload = ReadExactly(length - Network::kFrameHeaderSize);
        return payload.size() == length - Network::kFrameHeaderSize;
    }
    Network::Zor_Address Local() const
    {
        Network::Zor_Address address;
        address.SetSocketAddress(NetworkTest::BoundAddress(handle_));
        address.UpdateHostString();
        return address;
    }

private:
    int handle_;
};

/// A networked object: a number, in layer 0 from the start.
class Token : public NetworkTest::Token {
public:
    Token() : NetworkTest::Token(0) {}
};

using NetworkTest::AsToken;

/// Token hooks that keep no record: a target runs for millions of inputs.
class TokenHooks : public NetworkTest::TokenHooks {
public:
    TokenHooks() { keepRecords = false; }
};

using TestSupport::RunUntil;

} // namespace FuzzLoopback
