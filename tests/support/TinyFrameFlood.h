#pragma once
// What the tiny-message flood tests and soaks share: the process's resident
// memory, and a flood of header-only messages on streams to a host.
#include "Network_Engine.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace TestSupport {

/// The process's resident memory, in MiB (0 where the system does not tell).
inline double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

/// Sends header-only messages of messageKind, whole, on every stream of
/// handles as fast as each takes them, until stop is set; adds the bytes
/// sent to sent.
inline void FloodTinyFrames(const std::vector<int>& handles, uint32_t messageKind, const std::atomic<bool>& stop,
                            std::atomic<uint64_t>& sent)
{
    std::vector<uint8_t> chunk(64 * 1024);
    for (size_t at = 0; at < chunk.size(); at += Network::kFrameHeaderSize)
        Network::WriteFrameHeader(chunk.data() + at, messageKind, Network::kFrameHeaderSize);
    std::vector<pollfd> entries;
    for (int handle : handles)
        entries.push_back(pollfd{handle, POLLOUT, 0});
    // Each stream's next send starts where its last one stopped.
    std::vector<size_t> offsets(entries.size(), 0);
    while (!stop.load()) {
        if (poll(entries.data(), entries.size(), 10) <= 0)
            continue;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!(entries[i].revents & POLLOUT))
                continue;
            const ssize_t part = send(entries[i].fd, chunk.data() + offsets[i], chunk.size() - offsets[i],
                                      MSG_NOSIGNAL | MSG_DONTWAIT);
            if (part > 0) {
                offsets[i] = (offsets[i] + static_cast<size_t>(part)) % chunk.size();
                sent += static_cast<uint64_t>(part);
            }
        }
    }
}

} // namespace TestSupport
