#pragma once
#include "FreeDatagramPort.h"
#include "NetworkTestSockets.h"
#include "Network_Engine.h"
#include "Network_Zor_Session.h"
#include "RunUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace NetworkTest {

/// What a session handed up, one entry per record.
struct Event {
    int32_t kind;
    int32_t socketId;
    Network::Zor_Address address;
    uint32_t messageKind;
    std::string payload;
    bool failed;
    bool hasSocket;
    Network::Zor_Socket* socket;
};

/// The events of each session, filled by Record on the pumping thread.
inline std::map<const Network::Zor_Session*, std::vector<Event>>& Events()
{
    static std::map<const Network::Zor_Session*, std::vector<Event>> events;
    return events;
}

inline bool Record(Network::Zor_Message* message)
{
    std::string payload;
    if (message->payload)
        payload.assign(reinterpret_cast<const char*>(message->payload), message->payloadLength);
    Events()[message->session].push_back(Event{message->kind, message->socketId, message->address,
                                               message->messageKind, payload, message->failed != 0,
                                               message->socket != nullptr, message->socket});
    return true;
}

/// Sessions only ever see loopback: the local address is a setting.
inline void UseLoopback()
{
    setenv("ZORVEL_NET_LOCAL_ADDRESS", "127.0.0.1", 1);
}

/// A session opened on loopback with the framework's values.
class TestSession : public Network::Zor_Session {
public:
    TestSession()
    {
        UseLoopback();
        Events()[this].clear();
        opened = Open("test", "", false, Record, 0, false, 0, 0, 1);
    }
    ~TestSession() override
    {
        Close();
        Events().erase(this);
    }
    std::vector<Event>& Seen() { return Events()[this]; }
    /// Events of one kind, in order.
    std::vector<Event> Seen(int32_t kind)
    {
        std::vector<Event> found;
        for (const Event& event : Seen())
            if (event.kind == kind)
                found.push_back(event);
        return found;
    }
    bool opened = false;
};

/// Pumps the sessions (as the frame does) until done() holds or
/// TestSupport::kWaitLimit passes.
template <class Done>
bool PumpUntil(std::initializer_list<Network::Zor_Session*> sessions, Done done)
{
    const auto limit = std::chrono::steady_clock::now() + TestSupport::kWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        for (Network::Zor_Session* session : sessions) {
            uint32_t handled = 0;
            uint32_t remaining = 0;
            session->PumpMessages(5, 1, handled, remaining);
        }
    }
    return true;
}

/// Pumps for a while so that anything that would arrive has arrived.
inline void PumpFor(std::initializer_list<Network::Zor_Session*> sessions, int milliseconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    PumpUntil(sessions, [&] { return std::chrono::steady_clock::now() > limit; });
}

/// An environment setting for the life of the guard.
class Setting {
public:
    Setting(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~Setting() { unsetenv(name_); }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* name_;
};

/// Milliseconds a call took.
template <class Call>
double Timed(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The calling thread's nanoseconds on a CPU plus those spent runnable,
/// waiting for one (/proc/thread-self/schedstat); false where the system
/// does not tell.
inline bool ThreadRunTimes(uint64_t& nanoseconds)
{
    FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return false;
    unsigned long long onCpu = 0;
    unsigned long long runnable = 0;
    const bool read = std::fscanf(file, "%llu %llu", &onCpu, &runnable) == 2;
    std::fclose(file);
    nanoseconds = onCpu + runnable;
    return read;
}

/// Milliseconds the calling thread spent in call waiting for something
/// other than a CPU: asleep in a wait or blocked on a lock. A loaded
/// machine makes a call late by keeping it from a CPU; a call that waits
/// on a peer sleeps. Without the system's run times, the wall time.
template <class Call>
double Blocked(Call call)
{
    uint64_t before = 0;
    uint64_t after = 0;
    const bool known = ThreadRunTimes(before);
    const double wall = Timed(call);
    if (!known || !ThreadRunTimes(after))
        return wall;
    return std::max(0.0, wall - static_cast<double>(after - before) / 1e6);
}

using TestSupport::FreeDatagramPort;

inline std::vector<uint8_t> Frame(uint32_t kind, const std::string& payload)
{
    std::vector<uint8_t> frame(Network::kFrameHeaderSize + payload.size());
    Network::WriteFrameHeader(frame.data(), kind, static_cast<uint32_t>(frame.size()));
    std::copy(payload.begin(), payload.end(), frame.begin() + Network::kFrameHeaderSize);
    return frame;
}

/// A plain socket of the test playing a peer.
class RawPeer {
public:
    explicit RawPeer(int type) : handle_(NetworkTest::OpenLoopbackSocket(type)) {}
    ~RawPeer() { Close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    /// A receive buffer of 4 KiB, set before connecting: a peer that reads
    /// nothing then leaves its sender's data waiting almost at once.
    void ShrinkReceiveBuffer()
    {
        const int small = 4096;
        setsockopt(handle_, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    }

    bool Connect(const Network::Zor_Address& to)
    {
        return connect(handle_, reinterpret_cast<const sockaddr*>(to.GetSocketAddress()), sizeof(sockaddr_in)) == 0;
    }
    bool Write(const void* bytes, size_t count)
    {
        return send(handle_, bytes, count, MSG_NOSIGNAL) == static_cast<ssize_t>(count);
    }
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    bool SendTo(const std::vector<uint8_t>& bytes, const Network::Zor_Address& to)
    {
        return sendto(handle_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(to.GetSocketAddress()),
                      sizeof(sockaddr_in)) == static_cast<ssize_t>(bytes.size());
    }
    /// Reads exactly count bytes (waiting at most 10 s); empty on end.
    std::vector<uint8_t> ReadExactly(size_t count) { return NetworkTest::ReadExactly(handle_, count, 10); }
    /// True when the engine closed the stream (end of file within 10 s).
    bool SeesEnd()
    {
        timeval wait{10, 0};
        setsockopt(handle_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        uint8_t byte;
        for (;;) {
            const ssize_t got = recv(handle_, &byte, 1, 0);
            if (got == 0 || (got < 0 && errno == ECONNRESET))
                return true;
            if (got < 0)
                return false;
        }
    }
    Network::Zor_Address Local() const
    {
        Network::Zor_Address address;
        address.SetSocketAddress(NetworkTest::BoundAddress(handle_));
        return address;
    }
    void Close()
    {
        if (handle_ >= 0)
            close(handle_);
        handle_ = -1;
    }
    int Handle() const { return handle_; }

private:
    int handle_;
};

} // namespace NetworkTest
