#pragma once
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

/// A UDP port in 20000..32767 that no socket holds now (an address can
/// carry ports up to 32767 only); 0 when none was found.
inline int FreeDatagramPort()
{
    static uint32_t seed = static_cast<uint32_t>(getpid()) * 2654435761u;
    for (int attempt = 0; attempt < 200; ++attempt) {
        seed = seed * 1664525u + 1013904223u;
        const int port = 20000 + static_cast<int>((seed >> 8) % 12768);
        const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(static_cast<uint16_t>(port));
        const bool free = bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof(any)) == 0;
        close(probe);
        if (free)
            return port;
    }
    return 0;
}

} // namespace TestSupport
