// A hosted network game under hostile peers on loopback, measured as the
// game sees it. Each run lasts seconds and counts outcomes rather than time:
//  - JoinsAgainstSquatters: ten real joins from an address of their own (or,
//    for the churn, from the squatters' own address) while hostile peers hold
//    the host's places for connections that have not joined: four addresses
//    reopening what the host closes, four adding a fifth every 3 s, fifteen
//    addresses reopening, one address opening 1,000 connections a second, or
//    fifteen addresses keeping a whole message each always waiting (of an
//    unknown kind beside a flood of header-only messages, or a join
//    request that does not read).
//    Counter: joins that succeeded.
//  - FloodOfLargeTexts: a joined peer sends 1 MiB texts to a group it owns
//    for 20 s while an honest player sends a text a second. Counters: the
//    process's resident memory before, at its peak and 5 s after the flood
//    (MB), the frames a second of the loop that runs host and honest player,
//    the honest texts lost and the flood's megabytes taken by the host.
//  - FloodOfTinyFrames: for 15 s, header-only messages of a kind the game
//    does not know, as fast as the host takes them, from sixteen
//    connections that never join (four addresses, four each; from:0) or
//    from one joined player (from:1), while an honest player sends ten
//    texts a second. Counters: resident memory before, at its peak and 5 s
//    after (MB), the honest texts' wait from send to the host's handler
//    (median and worst, ms), the longest host frame (ms) and the flood's
//    megabytes taken by the host.
//  - FloodToAll: a joined peer sends 1 MiB texts to every player at 20 MB/s
//    for 20 s while another joined peer reads at rate MB/s (0: reads
//    nothing). Counters: resident memory before, at its peak and 5 s after
//    the flood (MB); whether the reader was kept and, if not, when it was
//    dropped (s); the texts the flooder wrote whole, those the reader got,
//    those lost (written whole, never read), and the reader's mean and
//    longest latency from a text's last byte written to its last byte read
//    (ms); the same, with the median and p95, for small texts the host
//    sends the reader ten times a second, with those the host's send
//    refused.
//  - RelayAttacks: a datagram flood to one's own group, a reader too slow for
//    what is sent to all, and a reader too slow for its group, each beside an
//    honest pair (see below).
//  - CostlyPlayers: tiny texts to everybody as fast as the host reads them,
//    65,000-byte texts to everybody by datagram, and a flood to everybody
//    that leaves and joins again every 0.5 s, each beside an honest pair
//    (see below).
// Hostile peers bind 127.0.0.2, 127.0.0.3, ... to act as distinct addresses.
#include "Network_Engine.h"
#include "TinyFrameFlood.h"
#include "Zorvel_NetMessage.h"
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorNet.h"
#include "Zorvel_ZorPlayer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Network::Zor_Address;
using Zorvel::ZorNet;
using Zorvel::ZorPlayer;

std::atomic<int> g_honestTexts{0};
std::atomic<uint64_t> g_floodBytes{0};
std::atomic<uint64_t> g_squats{0};
// When each honest text of the tiny-frame flood was sent, and how long the
// host took to hand it to the game (ms); main thread only.
std::vector<Clock::time_point> g_textSentAt;
std::vector<double> g_textWaits;

bool CountHonestTexts(Zorvel::NetMessage* event)
{
    if (event->Kind() == Zorvel::NetMessage::TextReceived) {
        auto* text = static_cast<Zorvel::NetTextMessage*>(event);
        if (std::strncmp(text->Text().c_str(), "honest ", 7) == 0)
            ++g_honestTexts;
    }
    return true;
}

bool TimeHonestTexts(Zorvel::NetMessage* event)
{
    if (event->Kind() != Zorvel::NetMessage::TextReceived)
        return true;
    const char* text = static_cast<Zorvel::NetTextMessage*>(event)->Text().c_str();
    if (std::strncmp(text, "honest ", 7) != 0)
        return true;
    const size_t number = std::strtoul(text + 7, nullptr, 10);
    if (number < g_textSentAt.size())
        g_textWaits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - g_textSentAt[number]).count());
    return true;
}

bool Quiet(Zorvel::NetMessage*)
{
    return true;
}

std::vector<uint8_t> Frame(uint32_t kind, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame(Network::kFrameHeaderSize + payload.size());
    Network::WriteFrameHeader(frame.data(), kind, static_cast<uint32_t>(frame.size()));
    std::memcpy(frame.data() + Network::kFrameHeaderSize, payload.data(), payload.size());
    return frame;
}

std::vector<uint8_t> JoinRequest(const char* name)
{
    std::vector<uint8_t> bytes;
    Zorvel::NetPayloadWriter out(bytes);
    out.WriteCString("");
    ZorPlayer(name, true, false, Zor_Address()).WriteRecord(out);
    return Frame(ZorNet::JoinRequestMessage, bytes);
}

// A non-blocking stream from local to the host, with half a join request on
// it once it connects; -1 when it cannot be opened.
int Squat(const char* local, const Zor_Address& host, const std::vector<uint8_t>& half)
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const Zor_Address from(local, 0);
    if (bind(handle, reinterpret_cast<const sockaddr*>(from.GetSocketAddress()), sizeof(sockaddr_in)) != 0 ||
        connect(handle, reinterpret_cast<const sockaddr*>(host.GetSocketAddress()), sizeof(sockaddr_in)) != 0) {
        close(handle);
        return -1;
    }
    send(handle, half.data(), half.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ++g_squats;
    return handle;
}

bool ClosedByPeer(int handle)
{
    uint8_t byte = 0;
    const ssize_t got = recv(handle, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

enum class Squatting { Reopen4, Fifth4, Reopen15, Churn, Queued15, Rejoin15 };

// Sixteen connections from fifteen addresses, each sending a whole message
// again every millisecond so that one always waits for the host's frame: a
// 12-byte message of an unknown kind, beside one more connection that sends
// header-only messages without pause (Queued15), or a join request that
// does not read whole (Rejoin15). What the host closes is reopened.
void RunMessageSquatters(Squatting kind, const Zor_Address& host, const std::atomic<bool>& stop)
{
    const bool rejoin = kind == Squatting::Rejoin15;
    const std::vector<uint8_t> held = Frame(rejoin ? ZorNet::JoinRequestMessage : 200u, {'a', 'b', 'c', 'd'});
    std::vector<std::pair<std::string, int>> open;
    for (int i = 0; i < 16; ++i) {
        const std::string from = "127.0.0." + std::to_string(2 + i % 15);
        open.emplace_back(from, Squat(from.c_str(), host, held));
    }
    std::vector<int> flooders;
    std::atomic<uint64_t> flooded{0};
    std::thread flood;
    if (!rejoin) {
        flooders.push_back(Squat("127.0.0.2", host, {}));
        flood = std::thread(TestSupport::FloodTinyFrames, std::cref(flooders), 200u, std::cref(stop), std::ref(flooded));
    }
    while (!stop.load()) {
        for (auto& [from, handle] : open) {
            if (handle >= 0 && !ClosedByPeer(handle)) {
                send(handle, held.data(), held.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                continue;
            }
            if (handle >= 0)
                close(handle);
            handle = Squat(from.c_str(), host, held);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (flood.joinable())
        flood.join();
    for (int handle : flooders)
        close(handle);
    for (auto& entry : open)
        if (entry.second >= 0)
            close(entry.second);
}

// The hostile peers of one kind until stop is set.
void RunSquatters(Squatting kind, const Zor_Address& host, const std::atomic<bool>& stop)
{
    if (kind == Squatting::Queued15 || kind == Squatting::Rejoin15) {
        RunMessageSquatters(kind, host, stop);
        return;
    }
    const std::vector<uint8_t> request = JoinRequest("eve");
    const std::vector<uint8_t> half(request.begin(), request.begin() + 6);
    std::vector<std::string> addresses;
    const int count = kind == Squatting::Reopen15 ? 15 : kind == Squatting::Churn ? 1 : 4;
    for (int i = 0; i < count; ++i)
        addresses.push_back(kind == Squatting::Churn ? "127.0.0.1" : "127.0.0." + std::to_string(i + 2));
    std::deque<std::pair<size_t, int>> open;
    auto lastFifth = Clock::now();
    const size_t perAddress = kind == Squatting::Reopen15 ? 2 : 5;
    if (kind != Squatting::Churn)
        for (size_t a = 0; a < addresses.size(); ++a)
            for (size_t i = 0; i < (kind == Squatting::Fifth4 ? 4 : perAddress); ++i)
                open.emplace_back(a, Squat(addresses[a].c_str(), host, half));
    auto next = Clock::now();
    while (!stop.load()) {
        switch (kind) {
        case Squatting::Reopen4:
        case Squatting::Reopen15:
            for (auto& [address, handle] : open) {
                if (handle < 0 || ClosedByPeer(handle)) {
                    if (handle >= 0)
                        close(handle);
                    handle = Squat(addresses[address].c_str(), host, half);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            break;
        case Squatting::Fifth4:
            if (Clock::now() - lastFifth >= std::chrono::seconds(3)) {
                lastFifth = Clock::now();
                for (size_t a = 0; a < addresses.size(); ++a)
                    open.emplace_back(a, Squat(addresses[a].c_str(), host, half));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            break;
        case Squatting::Churn:
            // 1,000 a second, each kept while the newest 64 are.
            next += std::chrono::microseconds(1000);
            open.emplace_back(0, Squat(addresses[0].c_str(), host, {}));
            while (open.size() > 64) {
                if (open.front().second >= 0)
                    close(open.front().second);
                open.pop_front();
            }
            std::this_thread::sleep_until(next);
            break;
        case Squatting::Queued15:
        case Squatting::Rejoin15:
            return; // RunMessageSquatters
        }
    }
    for (auto& entry : open)
        if (entry.second >= 0)
            close(entry.second);
}

void StartHost(ZorNet& host, int port, ZorNet::EventCallback callback)
{
    setenv("ZORVEL_NET_LOCAL_ADDRESS", "127.0.0.1", 1);
    setenv("ZORVEL_NET_BROADCAST_TARGET", "127.0.0.1", 1);
    host.Start(true, callback, "den", "", 5, 3, 60, port, 0);
    host.Host("hana", 8, 1, 0.25f);
}

// A host frame at 60 a second.
void HostFrame(ZorNet& host)
{
    const auto end = Clock::now() + std::chrono::microseconds(16667);
    host.Update(1.0f / 60.0f);
    std::this_thread::sleep_until(end);
}

// Starts honest on port and joins it to host as "kira", the host's frames
// running meanwhile.
void JoinHonestPlayer(ZorNet& host, ZorNet& honest, int port)
{
    honest.Start(false, Quiet, "", "", 5, 3, 60, port, 0);
    auto join = std::async(std::launch::async, [&] { return honest.Join("kira", host.HostAddress(), ""); });
    while (join.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        HostFrame(host);
    join.get();
}

void JoinsAgainstSquatters(benchmark::State& state)
{
    const auto kind = static_cast<Squatting>(state.range(0));
    int joined = 0;
    double seconds = 0;
    g_squats = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ZorNet host;
        StartHost(host, 31000 + static_cast<int>(state.range(0)), Quiet);
        std::atomic<bool> stop{false};
        std::thread squatters(RunSquatters, kind, host.HostAddress(), std::cref(stop));
        for (const auto warm = Clock::now() + std::chrono::seconds(2); Clock::now() < warm;)
            HostFrame(host);
        for (int attempt = 0; attempt < 10; ++attempt) {
            ZorNet client;
            client.Start(false, Quiet, "", "", 5, 3, 60, 31100 + attempt, 0);
            auto join = std::async(std::launch::async, [&] { return client.Join("kira", host.HostAddress(), ""); });
            while (join.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                HostFrame(host);
            joined += join.get() ? 1 : 0;
            client.Shutdown();
            for (int frame = 0; frame < 30; ++frame)
                HostFrame(host);
        }
        stop = true;
        squatters.join();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        host.Shutdown();
    }
    state.counters["joins_of_10"] = joined;
    state.counters["hostile_connects_per_s"] = static_cast<double>(g_squats.load()) / seconds;
}
BENCHMARK(JoinsAgainstSquatters)
    ->ArgName("kind")
    ->Arg(static_cast<int>(Squatting::Reopen4))
    ->Arg(static_cast<int>(Squatting::Fifth4))
    ->Arg(static_cast<int>(Squatting::Reopen15))
    ->Arg(static_cast<int>(Squatting::Churn))
    ->Arg(static_cast<int>(Squatting::Queued15))
    ->Arg(static_cast<int>(Squatting::Rejoin15))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A thread that reads and drops what the host sends on handle while reading
// is set and the stream is open.
std::thread Drain(int handle, const std::atomic<bool>& reading)
{
    return std::thread([handle, &reading] {
        std::vector<uint8_t> sink(64 * 1024);
        pollfd entry{handle, POLLIN, 0};
        while (reading.load())
            if (poll(&entry, 1, 50) > 0 && recv(handle, sink.data(), sink.size(), MSG_DONTWAIT) == 0)
                break;
    });
}

// The hostile player: joins by hand, owns a group of itself and the host,
// and sends it 1 MiB texts until stop is set; what the host sends it is read
// and dropped.
void Flood(const Zor_Address& host, uint32_t hostId, const std::atomic<bool>& stop, std::atomic<bool>& ready)
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(handle, reinterpret_cast<const sockaddr*>(host.GetSocketAddress()), sizeof(sockaddr_in));
    const std::vector<uint8_t> request = JoinRequest("mallory");
    send(handle, request.data(), request.size(), MSG_NOSIGNAL);
    uint8_t reply[Network::kFrameHeaderSize + 4];
    size_t got = 0;
    while (got < sizeof(reply)) {
        const ssize_t part = recv(handle, reply + got, sizeof(reply) - got, 0);
        if (part <= 0)
            break;
        got += static_cast<size_t>(part);
    }
    uint32_t id = 0;
    std::memcpy(&id, reply + Network::kFrameHeaderSize, sizeof(id));
    std::atomic<bool> reading{true};
    std::thread reader = Drain(handle, reading);
    constexpr uint32_t kGroup = 77;
    std::vector<uint8_t> payload;
    payload.reserve(1024 * 1024);
    Zorvel::NetPayloadWriter group(payload);
    group.WriteUint32(id).WriteUint32(kGroup).WriteCString("ours").WriteUint32(id).WriteUint32(hostId);
    const std::vector<uint8_t> create = Frame(ZorNet::CreateGroupMessage, payload);
    send(handle, create.data(), create.size(), MSG_NOSIGNAL);
    payload.clear();
    Zorvel::NetPayloadWriter text(payload);
    text.WriteUint32(id).WriteUint32(kGroup).WriteCString(std::string(1024 * 1024 - 64, 'x').c_str());
    const std::vector<uint8_t> big = Frame(ZorNet::Text, payload);
    ready = true;
    timeval wait{0, 200000};
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    size_t sent = 0;
    while (!stop.load()) {
        const ssize_t part = send(handle, big.data() + sent, big.size() - sent, MSG_NOSIGNAL);
        if (part > 0) {
            sent = (sent + static_cast<size_t>(part)) % big.size();
            g_floodBytes += static_cast<uint64_t>(part);
        }
        else if (part == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            break;
    }
    reading = false;
    reader.join();
    close(handle);
}

void FloodOfLargeTexts(benchmark::State& state)
{
    double before = 0;
    double peak = 0;
    double after = 0;
    double fps = 0;
    int lost = 0;
    for (auto _ : state) {
        g_honestTexts = 0;
        g_floodBytes = 0;
        ZorNet host;
        StartHost(host, 31200, CountHonestTexts);
        ZorNet honest;
        JoinHonestPlayer(host, honest, 31201);
        const auto both = [&] {
            HostFrame(host);
            honest.Update(1.0f / 60.0f);
        };
        for (const auto settle = Clock::now() + std::chrono::seconds(2); Clock::now() < settle;)
            both();
        before = TestSupport::ResidentMegabytes();
        std::atomic<bool> stop{false};
        std::atomic<bool> ready{false};
        std::thread flooder(Flood, host.HostAddress(), host.LocalPlayer()->Id(), std::cref(stop), std::ref(ready));
        while (!ready.load())
            both();
        int frames = 0;
        int sentTexts = 0;
        const auto start = Clock::now();
        auto nextText = start;
        while (Clock::now() - start < std::chrono::seconds(20)) {
            if (Clock::now() >= nextText) {
                nextText += std::chrono::seconds(1);
                if (honest.SendTextMessage(true, ("honest " + std::to_string(sentTexts)).c_str(), false))
                    ++sentTexts;
            }
            both();
            ++frames;
            peak = std::max(peak, TestSupport::ResidentMegabytes());
        }
        fps = frames / 20.0;
        stop = true;
        flooder.join();
        for (const auto settle = Clock::now() + std::chrono::seconds(5); Clock::now() < settle;)
            both();
        after = TestSupport::ResidentMegabytes();
        lost = sentTexts - g_honestTexts.load();
        honest.Shutdown();
        host.Shutdown();
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_5s_after_MB"] = after;
    state.counters["host_fps"] = fps;
    state.counters["honest_texts_lost"] = lost;
    state.counters["flood_MB_sent"] = static_cast<double>(g_floodBytes.load()) / (1024.0 * 1024.0);
}
BENCHMARK(FloodOfLargeTexts)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A peer joined by hand as name: its connected stream and its player id
// (0 when the host refused it).
std::pair<int, uint32_t> JoinByHand(ZorNet& host, const char* name, int receiveBuffer)
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    connect(handle, reinterpret_cast<const sockaddr*>(host.HostAddress().GetSocketAddress()), sizeof(sockaddr_in));
    const std::vector<uint8_t> request = JoinRequest(name);
    send(handle, request.data(), request.size(), MSG_NOSIGNAL);
    uint8_t reply[Network::kFrameHeaderSize + 4];
    size_t got = 0;
    while (got < sizeof(reply)) {
        HostFrame(host);
        const ssize_t part = recv(handle, reply + got, sizeof(reply) - got, MSG_DONTWAIT);
        if (part == 0 || (part < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
        got += part > 0 ? static_cast<size_t>(part) : 0;
    }
    int32_t id = 0;
    if (got == sizeof(reply))
        std::memcpy(&id, reply + Network::kFrameHeaderSize, sizeof(id));
    return {handle, id > 0 ? static_cast<uint32_t>(id) : 0};
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void FloodOfTinyFrames(benchmark::State& state)
{
    const bool joined = state.range(0) != 0;
    double before = 0;
    double peak = 0;
    double after = 0;
    double longestFrame = 0;
    int lost = 0;
    for (auto _ : state) {
        g_floodBytes = 0;
        g_textSentAt.clear();
        g_textWaits.clear();
        ZorNet host;
        StartHost(host, 31300, TimeHonestTexts);
        ZorNet honest;
        JoinHonestPlayer(host, honest, 31301);
        std::vector<int> hostile;
        if (joined) {
            hostile.push_back(JoinByHand(host, "mallory", 0).first);
        } else {
            for (int a = 0; a < 4; ++a)
                for (int i = 0; i < 4; ++i)
                    hostile.push_back(Squat(("127.0.0." + std::to_string(a + 2)).c_str(), host.HostAddress(), {}));
        }
        // The host's frame, timed, then the honest player's.
        const auto both = [&] {
            const auto start = Clock::now();
            HostFrame(host);
            const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longestFrame = std::max(longestFrame, spent);
            honest.Update(1.0f / 60.0f);
        };
        for (const auto settle = Clock::now() + std::chrono::seconds(2); Clock::now() < settle;)
            both();
        before = TestSupport::ResidentMegabytes();
        longestFrame = 0;
        std::atomic<bool> stop{false};
        std::thread flooder(TestSupport::FloodTinyFrames, std::cref(hostile), 200u, std::cref(stop),
                             std::ref(g_floodBytes));
        const auto start = Clock::now();
        auto nextText = start;
        while (Clock::now() - start < std::chrono::seconds(15)) {
            if (Clock::now() >= nextText) {
                nextText += std::chrono::milliseconds(100);
                g_textSentAt.push_back(Clock::now());
                honest.SendTextMessage(true, ("honest " + std::to_string(g_textSentAt.size() - 1)).c_str(), false);
            }
            both();
            peak = std::max(peak, TestSupport::ResidentMegabytes());
        }
        stop = true;
        flooder.join();
        for (const auto settle = Clock::now() + std::chrono::seconds(5); Clock::now() < settle;)
            both();
        after = TestSupport::ResidentMegabytes();
        lost = static_cast<int>(g_textSentAt.size() - g_textWaits.size());
        for (int handle : hostile)
            if (handle >= 0)
                close(handle);
        honest.Shutdown();
        host.Shutdown();
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_5s_after_MB"] = after;
    state.counters["honest_wait_median_ms"] = Percentile(g_textWaits, 0.5);
    state.counters["honest_wait_worst_ms"] = Percentile(g_textWaits, 1.0);
    state.counters["honest_texts_lost"] = lost;
    state.counters["longest_host_frame_ms"] = longestFrame;
    state.counters["flood_MB_sent"] = static_cast<double>(g_floodBytes.load()) / (1024.0 * 1024.0);
}
BENCHMARK(FloodOfTinyFrames)->ArgName("from")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Nanoseconds of the steady clock.
int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Latencies of one kind of text.
struct Latencies {
    std::atomic<int64_t> texts{0};
    std::atomic<int64_t> totalNs{0};
    std::atomic<int64_t> longestNs{0};
    // Each latency (ms), kept by the reader's thread alone; read once it
    // has ended.
    std::vector<double> samplesMs;
    void Add(int64_t latency)
    {
        ++texts;
        totalNs += latency;
        longestNs = std::max(longestNs.load(), latency);
        samplesMs.push_back(static_cast<double>(latency) / 1e6);
    }
    double MeanMs() const { return texts.load() > 0 ? static_cast<double>(totalNs.load()) / texts.load() / 1e6 : 0; }
    double LongestMs() const { return static_cast<double>(longestNs.load()) / 1e6; }
};

// What the reader of FloodToAll saw: the flood's texts and the host's own
// ("honest " and the steady clock's nanoseconds when it was sent).
struct ReaderTally {
    Latencies flood;
    Latencies honest;
    std::atomic<uint64_t> bytes{0};
    std::atomic<int64_t> droppedAtNs{0};
};

// Reads at bytesPerSecond (0: reads nothing) until stop is set or the host
// closes the stream; each text's latency is
// taken from the time the flooder recorded under the text's sequence
// number when its last byte was written.
void ReadSlowly(int handle, double bytesPerSecond, const std::deque<std::atomic<int64_t>>& written,
                ReaderTally& tally, const std::atomic<bool>& stop)
{
    std::vector<uint8_t> pending;
    std::vector<uint8_t> chunk(64 * 1024);
    const auto start = Clock::now();
    double allowed = 0.0;
    uint64_t taken = 0;
    while (!stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (bytesPerSecond <= 0.0)
            continue;
        allowed = bytesPerSecond * std::chrono::duration<double>(Clock::now() - start).count();
        while (static_cast<double>(taken) < allowed) {
            const size_t want = std::min(chunk.size(), static_cast<size_t>(allowed - static_cast<double>(taken)) + 1);
            const ssize_t got = recv(handle, chunk.data(), want, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                tally.droppedAtNs = Now();
                return;
            }
            if (got < 0)
                break;
            taken += static_cast<uint64_t>(got);
            tally.bytes += static_cast<uint64_t>(got);
            pending.insert(pending.end(), chunk.begin(), chunk.begin() + got);
        }
        // A reader that falls behind never reads more than it may later.
        if (static_cast<double>(taken) < allowed - bytesPerSecond * 0.01)
            taken = static_cast<uint64_t>(allowed - bytesPerSecond * 0.01);
        size_t at = 0;
        while (pending.size() - at >= Network::kFrameHeaderSize &&
               pending.size() - at >= Network::FrameTotalLength(pending.data() + at)) {
            const uint8_t* frame = pending.data() + at;
            const uint32_t length = Network::FrameTotalLength(frame);
            if (Network::FrameMessageKind(frame) == ZorNet::Text && length > Network::kFrameHeaderSize + 8 + 20) {
                const char* text = reinterpret_cast<const char*>(frame + Network::kFrameHeaderSize + 8);
                if (std::strncmp(text, "honest ", 7) == 0) {
                    tally.honest.Add(Now() - std::strtoll(text + 7, nullptr, 10));
                } else {
                    const size_t sequence = std::strtoull(std::string(text, 20).c_str(), nullptr, 10);
                    if (sequence < written.size() && written[sequence].load() > 0)
                        tally.flood.Add(Now() - written[sequence].load());
                }
            }
            at += length;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// Writes a frame whole unless stop is set first.
bool WriteWhole(int handle, const std::vector<uint8_t>& frame, const std::atomic<bool>& stop)
{
    size_t sent = 0;
    while (sent < frame.size() && !stop.load()) {
        const ssize_t part = send(handle, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (part > 0)
            sent += static_cast<size_t>(part);
        else if (part == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
    }
    return sent == frame.size();
}

std::vector<uint8_t> TextFrame(uint32_t sender, uint32_t target, const std::string& text)
{
    std::vector<uint8_t> payload;
    Zorvel::NetPayloadWriter(payload).WriteUint32(sender).WriteUint32(target).WriteCString(text.c_str());
    return Frame(ZorNet::Text, payload);
}

// Writes 1 MiB texts to every player at 20 MB/s until stop is set, each
// numbered and its time recorded once its last byte went; what the host
// sends back is read and dropped.
void FloodAll(int handle, uint32_t id, std::deque<std::atomic<int64_t>>& written, std::atomic<int64_t>& whole,
              const std::atomic<bool>& stop)
{
    std::atomic<bool> reading{true};
    std::thread sink = Drain(handle, reading);
    timeval wait{0, 100000};
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    const std::string filler(1024 * 1024 - 64, 'x');
    auto next = Clock::now();
    for (size_t sequence = 0; !stop.load() && sequence < written.size(); ++sequence) {
        char number[24];
        std::snprintf(number, sizeof(number), "%020zu", sequence);
        if (!WriteWhole(handle, TextFrame(id, ZorNet::AllPlayersId, number + filler), stop))
            break;
        written[sequence] = Now();
        ++whole;
        next = std::max(next + std::chrono::milliseconds(50), Clock::now() - std::chrono::milliseconds(50));
        std::this_thread::sleep_until(next);
    }
    reading = false;
    sink.join();
}

void FloodToAll(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0)) * 1e6;
    double before = 0;
    double peak = 0;
    double after = 0;
    ReaderTally tally;
    std::atomic<int64_t> whole{0};
    double droppedAfter = 0;
    int64_t honestSent = 0;
    int64_t honestRefused = 0;
    for (auto _ : state) {
        ZorNet host;
        StartHost(host, 31300 + static_cast<int>(state.range(0)), Quiet);
        const auto [readerHandle, readerId] = JoinByHand(host, "kira", 256 * 1024);
        const auto [floodHandle, floodId] = JoinByHand(host, "mallory", 0);
        for (const auto settle = Clock::now() + std::chrono::seconds(2); Clock::now() < settle;)
            HostFrame(host);
        if (readerId == 0 || floodId == 0) {
            state.SkipWithError("a peer could not join");
            break;
        }
        before = TestSupport::ResidentMegabytes();
        std::deque<std::atomic<int64_t>> written(1000);
        std::atomic<bool> stopFlood{false};
        std::atomic<bool> stopReader{false};
        std::thread reader(ReadSlowly, readerHandle, rate, std::cref(written), std::ref(tally), std::cref(stopReader));
        std::thread flooder(FloodAll, floodHandle, floodId, std::ref(written), std::ref(whole), std::cref(stopFlood));
        const int64_t start = Now();
        // The host's own view tells when it dropped the reader; the host
        // sends it a text of its own ten times a second.
        auto nextHonest = Clock::now();
        const auto frame = [&] {
            if (ZorPlayer* kira = host.FindPlayer(readerId); kira != nullptr && Clock::now() >= nextHonest) {
                nextHonest += std::chrono::milliseconds(100);
                const std::string text = "honest " + std::to_string(Now()) + std::string(20, ' ');
                (host.SendTextMessageToPlayer(true, text.c_str(), kira, false) ? honestSent : honestRefused) += 1;
            }
            HostFrame(host);
            peak = std::max(peak, TestSupport::ResidentMegabytes());
            if (tally.droppedAtNs.load() == 0 && host.FindPlayer(readerId) == nullptr)
                tally.droppedAtNs = Now();
        };
        for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;)
            frame();
        stopFlood = true;
        flooder.join();
        // What was written whole may still be on its way: 5 s more.
        for (const auto settle = Clock::now() + std::chrono::seconds(5); Clock::now() < settle;)
            frame();
        stopReader = true;
        reader.join();
        after = TestSupport::ResidentMegabytes();
        if (tally.droppedAtNs.load() > 0)
            droppedAfter = static_cast<double>(tally.droppedAtNs.load() - start) / 1e9;
        close(readerHandle);
        close(floodHandle);
        host.Shutdown();
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_5s_after_MB"] = after;
    state.counters["reader_kept"] = tally.droppedAtNs.load() == 0 ? 1 : 0;
    state.counters["reader_dropped_after_s"] = droppedAfter;
    state.counters["texts_written"] = static_cast<double>(whole.load());
    state.counters["texts_read"] = static_cast<double>(tally.flood.texts.load());
    state.counters["texts_lost"] = static_cast<double>(whole.load() - tally.flood.texts.load());
    state.counters["latency_mean_ms"] = tally.flood.MeanMs();
    state.counters["latency_max_ms"] = tally.flood.LongestMs();
    state.counters["host_texts_sent"] = static_cast<double>(honestSent);
    state.counters["host_texts_refused"] = static_cast<double>(honestRefused);
    state.counters["host_texts_lost"] = static_cast<double>(honestSent - tally.honest.texts.load());
    state.counters["host_text_latency_mean_ms"] = tally.honest.MeanMs();
    state.counters["host_text_latency_median_ms"] = Percentile(tally.honest.samplesMs, 0.5);
    state.counters["host_text_latency_p95_ms"] = Percentile(tally.honest.samplesMs, 0.95);
    state.counters["host_text_latency_max_ms"] = tally.honest.LongestMs();
}
BENCHMARK(FloodToAll)->ArgName("reader_MBps")->Arg(10)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- The relay under attack, side by side --------------------------------
//
// RelayAttacks/fault:N, 20 s each, beside an honest pair: ann owns a group
// {ann, bo} and sends it a small text ten times a second that bo times from
// its making to its arrival.
//  fault:1  cy, with a 4 KiB receive buffer, owns a group of itself alone
//           and sends it 65,000-byte texts by datagram as fast as it can,
//           reading 0.4 MB/s of its stream.
//  fault:2  ann also sends 64 KiB texts to every player 20 times a second;
//           cy reads 0.2 MB/s.
//  fault:3  ann also sends 64 KiB texts to its group 20 times a second; bo
//           reads 0.05 MB/s (cy reads everything).
// Counters: resident memory before, at its peak and 5 s after (MB); the
// honest texts' latency (median, p95, worst, ms), those sent and those bo
// never read; when each of ann, bo and cy was dropped (s; 0: kept).

constexpr uint32_t kPairGroup = 501;
constexpr uint32_t kSelfGroup = 502;

std::vector<uint8_t> GroupFrame(uint32_t owner, uint32_t group, std::initializer_list<uint32_t> members)
{
    std::vector<uint8_t> payload;
    Zorvel::NetPayloadWriter out(payload);
    out.WriteUint32(owner).WriteUint32(group).WriteCString("g");
    for (uint32_t member : members)
        out.WriteUint32(member);
    return Frame(ZorNet::CreateGroupMessage, payload);
}

// ann: a timed text to its group every 100 ms and, with a big target, a
// 64 KiB text to it every 50 ms, until stop is set; what the host sends ann
// is read and dropped.
void SendAsAnn(int handle, uint32_t id, uint32_t bigTarget, const std::atomic<bool>& stop, int64_t& honestSent)
{
    std::atomic<bool> reading{true};
    std::thread sink = Drain(handle, reading);
    timeval wait{0, 100000};
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    const std::vector<uint8_t> big = TextFrame(id, bigTarget, std::string(64 * 1024, 'a'));
    auto nextBig = Clock::now();
    auto nextHonest = Clock::now();
    while (!stop.load()) {
        if (bigTarget != 0 && Clock::now() >= nextBig) {
            if (!WriteWhole(handle, big, stop))
                break;
            nextBig += std::chrono::milliseconds(50);
        }
        if (Clock::now() >= nextHonest) {
            if (!WriteWhole(handle, TextFrame(id, kPairGroup, "honest " + std::to_string(Now()) + std::string(20, ' ')),
                            stop))
                break;
            ++honestSent;
            nextHonest += std::chrono::milliseconds(100);
        }
        std::this_thread::sleep_until(bigTarget != 0 ? std::min(nextBig, nextHonest) : nextHonest);
    }
    reading = false;
    sink.join();
}

// cy's datagrams: 65,000-byte texts to target (a group) from its stream's
// address, as fast as the system takes them, until stop is set.
void FloodByDatagram(int stream, uint32_t id, const Zor_Address& host, const std::atomic<bool>& stop,
                     uint32_t target)
{
    const int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    getsockname(stream, reinterpret_cast<sockaddr*>(&local), &length);
    bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
    const std::vector<uint8_t> text = TextFrame(id, target, std::string(65000 - 64, 'c'));
    while (!stop.load()) {
        if (sendto(handle, text.data(), text.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(host.GetSocketAddress()),
                   sizeof(sockaddr_in)) < 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    close(handle);
}

// The counters of a run beside the honest pair: resident memory before, at
// the peak and after (MB), the honest texts at bo, who was dropped when.
void ReportPair(benchmark::State& state, const double (&memory)[3], const ReaderTally& atBo, int64_t honestSent,
                const double (&droppedAfter)[3])
{
    state.counters["rss_before_MB"] = memory[0];
    state.counters["rss_peak_MB"] = memory[1];
    state.counters["rss_5s_after_MB"] = memory[2];
    state.counters["honest_latency_median_ms"] = Percentile(atBo.honest.samplesMs, 0.5);
    state.counters["honest_latency_p95_ms"] = Percentile(atBo.honest.samplesMs, 0.95);
    state.counters["honest_latency_max_ms"] = atBo.honest.LongestMs();
    state.counters["honest_sent"] = static_cast<double>(honestSent);
    state.counters["honest_unread"] = static_cast<double>(honestSent - atBo.honest.texts.load());
    state.counters["ann_dropped_s"] = droppedAfter[0];
    state.counters["bo_dropped_s"] = droppedAfter[1];
    state.counters["cy_dropped_s"] = droppedAfter[2];
}

// The three peers of the relay runs, joined by hand.
struct Trio {
    int ann, bo, cy;
    uint32_t annId, boId, cyId;
};

// Starts host on port and joins ann, bo and cy by hand, bo and cy with the
// receive buffers given (0: the system's), ann naming the group {ann, bo};
// false when one of them could not join.
bool StartWithTrio(ZorNet& host, int port, int boBuffer, int cyBuffer, Trio& trio)
{
    StartHost(host, port, Quiet);
    std::tie(trio.ann, trio.annId) = JoinByHand(host, "ann", 0);
    std::tie(trio.bo, trio.boId) = JoinByHand(host, "bo", boBuffer);
    std::tie(trio.cy, trio.cyId) = JoinByHand(host, "cy", cyBuffer);
    if (trio.annId == 0 || trio.boId == 0 || trio.cyId == 0)
        return false;
    const std::atomic<bool> never{false};
    WriteWhole(trio.ann, GroupFrame(trio.annId, kPairGroup, {trio.annId, trio.boId}), never);
    return true;
}

void RelayAttacks(benchmark::State& state)
{
    const int fault = static_cast<int>(state.range(0));
    double before = 0;
    double peak = 0;
    double after = 0;
    ReaderTally atBo;
    ReaderTally atCy;
    int64_t honestSent = 0;
    double droppedAfter[3] = {0, 0, 0};
    for (auto _ : state) {
        ZorNet host;
        Trio trio;
        if (!StartWithTrio(host, 31400 + fault, fault == 3 ? 4096 : 0, fault == 1 ? 4096 : 0, trio)) {
            state.SkipWithError("a peer could not join");
            break;
        }
        const auto [ann, bo, cy, annId, boId, cyId] = trio;
        const std::atomic<bool> never{false};
        WriteWhole(cy, GroupFrame(cyId, kSelfGroup, {cyId}), never);
        for (const auto settle = Clock::now() + std::chrono::seconds(2); Clock::now() < settle;)
            HostFrame(host);
        before = TestSupport::ResidentMegabytes();
        const std::deque<std::atomic<int64_t>> none;
        std::atomic<bool> stopSenders{false};
        std::atomic<bool> stopReaders{false};
        const double boRate = fault == 3 ? 0.05e6 : 1e9;
        const double cyRate = fault == 1 ? 0.4e6 : fault == 2 ? 0.2e6 : 1e9;
        std::thread boReader(ReadSlowly, bo, boRate, std::cref(none), std::ref(atBo), std::cref(stopReaders));
        std::thread cyReader(ReadSlowly, cy, cyRate, std::cref(none), std::ref(atCy), std::cref(stopReaders));
        const uint32_t bigTarget = fault == 2 ? ZorNet::AllPlayersId : fault == 3 ? kPairGroup : 0;
        std::thread annSender(SendAsAnn, ann, annId, bigTarget, std::cref(stopSenders), std::ref(honestSent));
        std::thread cyFlood;
        if (fault == 1)
            cyFlood = std::thread(FloodByDatagram, cy, cyId, host.HostAddress(), std::cref(stopSenders), kSelfGroup);
        const int64_t start = Now();
        const uint32_t ids[3] = {annId, boId, cyId};
        const auto frame = [&] {
            HostFrame(host);
            peak = std::max(peak, TestSupport::ResidentMegabytes());
            for (int i = 0; i < 3; ++i)
                if (droppedAfter[i] == 0 && host.FindPlayer(ids[i]) == nullptr)
                    droppedAfter[i] = static_cast<double>(Now() - start) / 1e9;
        };
        for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;)
            frame();
        stopSenders = true;
        annSender.join();
        if (cyFlood.joinable())
            cyFlood.join();
        for (const auto settle = Clock::now() + std::chrono::seconds(5); Clock::now() < settle;)
            frame();
        stopReaders = true;
        boReader.join();
        cyReader.join();
        after = TestSupport::ResidentMegabytes();
        for (int handle : {ann, bo, cy})
            close(handle);
        host.Shutdown();
    }
    ReportPair(state, {before, peak, after}, atBo, honestSent, droppedAfter);
}
BENCHMARK(RelayAttacks)->ArgName("fault")->DenseRange(1, 3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- Players whose messages cost the host, side by side -------------------
//
// CostlyPlayers/fault:N, 15 s each, beside the honest pair of RelayAttacks
// (ann's timed texts to {ann, bo}, which bo reads as fast as they come):
//  fault:1  cy sends 64-byte texts to everybody as fast as the host reads
//           them, and reads everything.
//  fault:2  cy sends 65,000-byte texts to everybody by datagram as fast as
//           the system takes them, and reads everything.
//  fault:3  every 0.5 s cy leaves (dropping what it sent and was not read)
//           and joins again from its address, and meanwhile sends 64 KiB
//           texts to everybody as fast as the host reads them.
// Counters: resident memory before, at its peak and 5 s after (MB); the
// honest texts' latency (median, p95, worst, ms); when each of ann, bo and
// cy was dropped (s; 0: kept; cy's own leaving in fault 3 is not counted);
// what reached bo of cy's texts (MB a second).

// cy's texts to everybody, written as fast as the host takes them, until
// stop is set or the stream ends.
void FloodEverybody(int handle, uint32_t id, size_t size, const std::atomic<bool>& stop)
{
    std::vector<uint8_t> batch;
    const std::vector<uint8_t> text = TextFrame(id, ZorNet::AllPlayersId, std::string(size, 'c'));
    while (batch.size() < 64 * 1024)
        batch.insert(batch.end(), text.begin(), text.end());
    timeval wait{0, 100000};
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    while (!stop.load() && WriteWhole(handle, batch, stop)) {
    }
}

void CostlyPlayers(benchmark::State& state)
{
    const int fault = static_cast<int>(state.range(0));
    double before = 0;
    double peak = 0;
    double after = 0;
    ReaderTally atBo;
    int64_t honestSent = 0;
    double droppedAfter[3] = {0, 0, 0};
    for (auto _ : state) {
        ZorNet host;
        Trio trio;
        if (!StartWithTrio(host, 31500 + fault, 0, 0, trio)) {
            state.SkipWithError("a peer could not join");
            break;
        }
        auto [ann, bo, cy, annId, boId, cyId] = trio;
        for (const auto settle = Clock::now() + std::chrono::seconds(2); Clock::now() < settle;)
            HostFrame(host);
        before = TestSupport::ResidentMegabytes();
        const std::deque<std::atomic<int64_t>> none;
        std::atomic<bool> stopSenders{false};
        std::atomic<bool> stopReaders{false};
        std::atomic<bool> stopVisit{false};
        std::thread boReader(ReadSlowly, bo, 1e9, std::cref(none), std::ref(atBo), std::cref(stopReaders));
        std::thread annSender(SendAsAnn, ann, annId, 0u, std::cref(stopSenders), std::ref(honestSent));
        std::atomic<bool> cyReading{true};
        std::thread cySink = Drain(cy, cyReading);
        std::thread cyFlood = fault == 2 ? std::thread(FloodByDatagram, cy, cyId, host.HostAddress(),
                                                       std::cref(stopSenders), ZorNet::AllPlayersId)
                                         : std::thread(FloodEverybody, cy, cyId, fault == 1 ? 64 : 64 * 1024,
                                                       std::cref(stopVisit));
        const int64_t start = Now();
        auto nextVisit = Clock::now() + std::chrono::milliseconds(500);
        const auto frame = [&] {
            HostFrame(host);
            peak = std::max(peak, TestSupport::ResidentMegabytes());
            const uint32_t ids[3] = {annId, boId, cyId};
            for (int i = 0; i < (fault == 3 ? 2 : 3); ++i)
                if (droppedAfter[i] == 0 && host.FindPlayer(ids[i]) == nullptr)
                    droppedAfter[i] = static_cast<double>(Now() - start) / 1e9;
        };
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end) {
            frame();
            if (fault != 3 || Clock::now() < nextVisit)
                continue;
            // cy leaves at once and joins again from its address.
            stopVisit = true;
            cyFlood.join();
            cyReading = false;
            cySink.join();
            const linger reset{1, 0};
            setsockopt(cy, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
            close(cy);
            std::tie(cy, cyId) = JoinByHand(host, "cy", 0);
            stopVisit = false;
            cyReading = true;
            cySink = Drain(cy, cyReading);
            cyFlood = std::thread(FloodEverybody, cy, cyId, 64 * 1024, std::cref(stopVisit));
            nextVisit = Clock::now() + std::chrono::milliseconds(500);
        }
        const double floodSeconds = static_cast<double>(Now() - start) / 1e9;
        const uint64_t floodBytes = atBo.bytes.load();
        stopSenders = true;
        stopVisit = true;
        annSender.join();
        cyFlood.join();
        for (const auto settle = Clock::now() + std::chrono::seconds(5); Clock::now() < settle;)
            frame();
        stopReaders = true;
        cyReading = false;
        boReader.join();
        cySink.join();
        after = TestSupport::ResidentMegabytes();
        for (int handle : {ann, bo, cy})
            close(handle);
        host.Shutdown();
        state.counters["flood_to_bo_MBps"] = static_cast<double>(floodBytes) / 1e6 / floodSeconds;
    }
    ReportPair(state, {before, peak, after}, atBo, honestSent, droppedAfter);
}
BENCHMARK(CostlyPlayers)->ArgName("fault")->DenseRange(1, 3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
