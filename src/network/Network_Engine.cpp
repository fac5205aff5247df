/*
 * Reads the network settings from environment variables and wraps a few socket queries, a poll
 * wait and glibc's trimming of freed memory. Every numeric setting goes through NumberSetting with
 * its own default and minimum. MaxMessageLength and MaxQueuedMessages keep the value of their
 * first call in a function static, so later environment changes do not reach them; the others read
 * the environment on each call.
 */
#include "Network_Engine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Network {

namespace {

// A positive whole number from the environment variable name, else fallback.
uint32_t NumberSetting(const char* name, uint32_t fallback, uint32_t minimum)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    // Text with anything after the digits ("100ms"), no digits at all, a value below minimum, or
    // one past UINT32_MAX gives fallback; "-1" becomes ULLONG_MAX in strtoull and so also falls
    // back.
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0' || value < minimum || value > UINT32_MAX)
        return fallback;
    return static_cast<uint32_t>(value);
}

} // namespace

uint32_t MaxMessageLength()
{
    // The minimum is the header size, so a stored cap always admits at least an empty frame.
    static const uint32_t length = NumberSetting("ZORVEL_NET_MAX_MESSAGE", kDefaultMaxMessageLength, kFrameHeaderSize);
    return length;
}

const char* LocalAddressSetting()
{
    const char* text = std::getenv("ZORVEL_NET_LOCAL_ADDRESS");
    return text && *text ? text : nullptr;
}

const char* BroadcastTargetSetting()
{
    const char* text = std::getenv("ZORVEL_NET_BROADCAST_TARGET");
    return text && *text ? text : nullptr;
}

int DiscoveryPort()
{
    const uint32_t port = NumberSetting("ZORVEL_NET_DISCOVERY_PORT", 3000, 1);
    // A number that parses but exceeds 32767, such as 40000, falls back to 3000 as well.
    return port <= 32767 ? static_cast<int>(port) : 3000;
}

uint32_t MaxQueuedMessages()
{
    // Cached on the first call, as with MaxMessageLength.
    static const uint32_t count = NumberSetting("ZORVEL_NET_MAX_QUEUED", 65536, 1);
    return count;
}

uint32_t MaxQueuedBytes()
{
    return NumberSetting("ZORVEL_NET_MAX_QUEUED_BYTES", 32u * 1024u * 1024u, 1);
}

uint32_t MaxQueuedBytesPerConnection()
{
    return NumberSetting("ZORVEL_NET_MAX_QUEUED_BYTES_PER_CONNECTION", 4u * 1024u * 1024u, 1);
}

uint32_t MaxSendQueueBytes()
{
    return NumberSetting("ZORVEL_NET_MAX_SEND_QUEUE", 4u * 1024u * 1024u, 1);
}

uint32_t StalledSendLimitMs()
{
    return NumberSetting("ZORVEL_NET_STALLED_SEND_LIMIT", 10000, 1);
}

uint32_t PlayerReadRate()
{
    return NumberSetting("ZORVEL_NET_PLAYER_RATE", 4u * 1024u * 1024u, 1);
}

uint32_t MaxUnjoinedConnections()
{
    return NumberSetting("ZORVEL_NET_MAX_UNJOINED", 16, 1);
}

uint32_t MaxUnjoinedPerAddress()
{
    return NumberSetting("ZORVEL_NET_MAX_UNJOINED_PER_ADDRESS", 4, 1);
}

uint32_t UnjoinedTimeLimitMs()
{
    return NumberSetting("ZORVEL_NET_UNJOINED_TIME_LIMIT", 15000, 1);
}

uint32_t MaxGroupsPerPlayer()
{
    return NumberSetting("ZORVEL_NET_MAX_GROUPS", 16, 0);
}

uint32_t MaxGroupNameLength()
{
    return NumberSetting("ZORVEL_NET_MAX_GROUP_NAME", 256, 0);
}

uint32_t MaxNetObjects()
{
    return NumberSetting("ZORVEL_NET_MAX_OBJECTS", 10000, 0);
}

uint64_t MaxNetObjectBytes()
{
    // The number is read as 32 bits, so this 64-bit cap is never above UINT32_MAX.
    return NumberSetting("ZORVEL_NET_MAX_OBJECT_BYTES", 64u * 1024u * 1024u, 0);
}

int WaitingBytes(int handle)
{
    int waiting = 0;
    // FIONREAD reports the bytes ready for reading.
    return ioctl(handle, FIONREAD, &waiting) == 0 ? waiting : -1;
}

int UntakenBytes(int handle)
{
    int untaken = 0;
    // SIOCOUTQ reports the bytes still held in the socket's send queue.
    return ioctl(handle, SIOCOUTQ, &untaken) == 0 ? untaken : -1;
}

bool IsRetryableError(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

bool WaitForSocket(int handle, short events, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is used only for non-negative timeouts; a negative one is clamped here just to
    // keep the sum valid.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    pollfd entry{handle, events, 0};
    int wait = timeoutMs;
    for (;;) {
        const int result = poll(&entry, 1, wait);
        if (result > 0)
            return true;
        // Zero means the time ran out; any error other than EINTR ends the wait too.
        if (result == 0 || errno != EINTR)
            return false;
        if (timeoutMs >= 0) {
            // Rounding up keeps 0.3 ms left from becoming a zero wait; time already past clamps to
            // 0, giving one last poll without waiting.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX));
        }
    }
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // Only built with glibc; on other C libraries this does nothing.
    malloc_trim(0);
#endif
}

} // namespace Network
