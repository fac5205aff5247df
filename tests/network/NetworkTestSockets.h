#pragma once
// Plain loopback sockets the network tests and the network fuzz targets use
// to play peers. No test framework here; the fuzz targets include this
// file too.
#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <vector>

namespace NetworkTest {

/// A socket of type bound to a loopback port of the system's choice;
/// a stream sends without delay.
inline int OpenLoopbackSocket(int type)
{
    const int handle = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    if (type == SOCK_STREAM) {
        const int on = 1;
        setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    return handle;
}

/// Reads exactly count bytes from handle, each read waiting at most
/// seconds; empty when they do not come. A read that a signal interrupts
/// (a fuzzer's time-out alarm, say) is made again.
inline std::vector<uint8_t> ReadExactly(int handle, size_t count, long seconds)
{
    timeval wait{seconds, 0};
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    std::vector<uint8_t> bytes(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = recv(handle, bytes.data() + done, count - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        done += static_cast<size_t>(got);
    }
    return bytes;
}

/// accept on a listening handle, made again when a signal interrupts it.
inline int AcceptRetrying(int listener)
{
    for (;;) {
        const int accepted = accept(listener, nullptr, nullptr);
        if (accepted >= 0 || errno != EINTR)
            return accepted;
    }
}

/// The loopback address and port handle is bound to.
inline sockaddr_in BoundAddress(int handle)
{
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &length);
    return bound;
}

} // namespace NetworkTest
