// Loopback messaging through two network sessions in one process: a client
// sends framed messages of 64 bytes and 4 KiB over TCP and UDP to a host
// that echoes each one from its callback. Round trips send one message at
// a time (the time per iteration is the latency); windows keep 16 in
// flight (messages per second). Beside them, a plain blocking-socket echo
// loop with a server thread gives the yardstick; the engine should reach
// at least half its messages per second.
#include "Network_Engine.h"
#include "Network_Zor_Session.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Network::Zor_Address;
using Network::Zor_Message;
using Network::Zor_Session;
using Network::Zor_Socket;

const Zor_Address kLoopback("127.0.0.1", 0);
uint64_t g_echoes = 0;

bool Echo(Zor_Message* message)
{
    if (message->kind == Zor_Message::DataReceived)
        message->session->Send(message->socketId, message->messageKind, message->payload, message->payloadLength,
                               message->address, nullptr);
    return true;
}

bool CountEchoes(Zor_Message* message)
{
    if (message->kind == Zor_Message::DataReceived)
        ++g_echoes;
    return true;
}

void Pump(Zor_Session& session)
{
    uint32_t handled = 0;
    uint32_t remaining = 0;
    session.PumpMessages(5, 0, handled, remaining);
}

// A host and a client session joined by a stream and a pair of datagram
// sockets on loopback.
struct EnginePair {
    EnginePair()
    {
        // Set with overwrite before either session opens, so a value already in the environment
        // never reaches these two sessions.
        setenv("ZORVEL_NET_LOCAL_ADDRESS", "127.0.0.1", 1);
        host.Open("bench", "", false, Echo, 0, false, 0, 0, 1);
        client.Open("bench", "", false, CountEchoes, 0, false, 0, 0, 1);
        // Every socket here binds port 0 from kLoopback, so the system picks free ports; the real
        // ones are read back into hostStream and hostDatagram, which the client then targets.
        host.StartHostListener(kLoopback, 4);
        host.GetSocketLocalAddress(Zor_Session::HostListener, hostStream);
        host.OpenSocket(Zor_Session::HostDatagram, Zor_Socket::Datagram, kLoopback, 1, Zor_Socket::OptionNonBlocking);
        host.GetSocketLocalAddress(Zor_Session::HostDatagram, hostDatagram);
        client.OpenSocket(Zor_Session::ClientStream, Zor_Socket::Stream, kLoopback, 1,
                          Zor_Socket::OptionNonBlocking | Zor_Socket::OptionNoDelay);
        client.Connect(Zor_Session::ClientStream, hostStream);
        client.OpenSocket(Zor_Session::ClientDatagram, Zor_Socket::Datagram, kLoopback, 1,
                          Zor_Socket::OptionNonBlocking);
        Zor_Address remote;
        // The client's stream is non-blocking, so the connect finishes only while the client is
        // pumped; this spins until the stream reports hostStream as its remote address, and never
        // returns if it does not connect.
        while (!client.GetSocketRemoteAddress(Zor_Session::ClientStream, remote) || remote != hostStream)
            Pump(client);
        std::vector<Zor_Address> connections;
        // The host must be pumped for its listener to take the connection; with a single client,
        // connections[0] is that connection once the list is non-empty.
        while (connections.empty()) {
            Pump(host);
            host.GetConnectionAddresses(Zor_Session::HostListener, connections);
        }
        host.SetConnectionOptions(Zor_Session::HostListener, connections[0],
                                  Zor_Socket::OptionNonBlocking | Zor_Socket::OptionNoDelay);
    }
    Zor_Session host;
    Zor_Session client;
    Zor_Address hostStream;
    Zor_Address hostDatagram;
};

EnginePair& Engines()
{
    // Built once on first use and never destroyed, so every engine benchmark and argument pair
    // shares the same two sessions and the same connection.
    static EnginePair* pair = new EnginePair();
    return *pair;
}

// range(0): 1 TCP, 0 UDP; range(1): message bytes; window: messages in flight.
void RunEngine(benchmark::State& state, int window)
{
    EnginePair& pair = Engines();
    const bool tcp = state.range(0) == 1;
    // The payload is the message size less the frame header, so each framed message is range(1)
    // bytes on the wire; range(1) must be at least kFrameHeaderSize or the size wraps around.
    const std::vector<uint8_t> payload(static_cast<size_t>(state.range(1)) - Network::kFrameHeaderSize, 7);
    const int32_t id = tcp ? Zor_Session::ClientStream : Zor_Session::ClientDatagram;
    const Zor_Address& to = tcp ? pair.hostStream : pair.hostDatagram;
    // g_echoes is never reset and runs on across all engine benchmarks, so this run counts only
    // the difference from here.
    const uint64_t first = g_echoes;
    for (auto _ : state) {
        // The target is relative to the current count, so a late echo from an earlier, abandoned
        // window counts toward this one.
        const uint64_t target = g_echoes + static_cast<uint64_t>(window);
        for (int i = 0; i < window; ++i)
            pair.client.Send(id, 1, payload.data(), static_cast<uint32_t>(payload.size()), to, nullptr);
        // A datagram lost on the way must not stall the run: after 100 ms
        // without an echo the rest of the window is given up.
        auto lastEcho = std::chrono::steady_clock::now();
        uint64_t seen = g_echoes;
        while (g_echoes < target && std::chrono::steady_clock::now() - lastEcho < std::chrono::milliseconds(100)) {
            // Both sessions are pumped on this one thread: the host's pump runs Echo, and the
            // client's pump runs CountEchoes, which is what moves g_echoes.
            Pump(pair.host);
            Pump(pair.client);
            std::this_thread::yield();
            if (g_echoes != seen) {
                seen = g_echoes;
                lastEcho = std::chrono::steady_clock::now();
            }
        }
    }
    // Items are the echoes that actually came back, not iterations times window, so lost datagrams
    // lower the rate; bytes count whole framed messages.
    const auto messages = static_cast<int64_t>(g_echoes - first);
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(messages * state.range(1));
}

void BM_EngineRoundTrip(benchmark::State& state) { RunEngine(state, 1); }
void BM_EngineWindow16(benchmark::State& state) { RunEngine(state, 16); }

// The yardstick: blocking sockets, a server thread that echoes each message.
struct BlockingPair {
    // The server binds loopback port 0, and getsockname fills in the chosen port for the client.
    // For TCP, the single accepted connection replaces the listener. For UDP, the client is
    // connected so that plain send and recv work, and the server replies to each datagram's
    // source.
    explicit BlockingPair(bool tcp)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        const int type = tcp ? SOCK_STREAM : SOCK_DGRAM;
        int server = socket(AF_INET, type, 0);
        bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
        client = socket(AF_INET, type, 0);
        const int on = 1;
        if (tcp) {
            listen(server, 1);
            connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            const int accepted = accept(server, nullptr, nullptr);
            close(server);
            server = accepted;
            setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        } else {
            connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
        // server is captured by value, so the thread alone uses and closes it.
        echo = std::thread([server, tcp] {
            std::vector<uint8_t> buffer(65536);
            for (;;) {
                sockaddr_in from{};
                socklen_t fromLength = sizeof(from);
                const ssize_t got = recvfrom(server, buffer.data(), buffer.size(), 0,
                                             reinterpret_cast<sockaddr*>(&from), &fromLength);
                // The loop ends on error, end of stream, or a one-byte 0xFF message, which is what
                // the destructor sends.
                if (got <= 0 || (got == 1 && buffer[0] == 0xFF))
                    break;
                if (tcp)
                    send(server, buffer.data(), static_cast<size_t>(got), MSG_NOSIGNAL);
                else
                    sendto(server, buffer.data(), static_cast<size_t>(got), 0, reinterpret_cast<sockaddr*>(&from),
                           fromLength);
            }
            close(server);
        });
    }
    ~BlockingPair()
    {
        // A UDP server never sees the shutdown, so the 0xFF datagram is what ends its thread. A
        // TCP server also stops at the end of stream that the write shutdown produces.
        const uint8_t stop = 0xFF;
        send(client, &stop, 1, MSG_NOSIGNAL);
        shutdown(client, SHUT_WR);
        echo.join();
        close(client);
    }
    int client = -1;
    std::thread echo;
};

void BM_BlockingEchoRoundTrip(benchmark::State& state)
{
    const bool tcp = state.range(0) == 1;
    BlockingPair pair(tcp);
    std::vector<uint8_t> message(static_cast<size_t>(state.range(1)), 7);
    std::vector<uint8_t> reply(message.size());
    for (auto _ : state) {
        send(pair.client, message.data(), message.size(), MSG_NOSIGNAL);
        size_t got = 0;
        // TCP may return the reply in parts, so reads continue until it is complete. A datagram
        // arrives whole in one recv. An error or a closed peer breaks out instead of waiting
        // forever.
        while (got < reply.size()) {
            const ssize_t part = recv(pair.client, reply.data() + got, reply.size() - got, 0);
            if (part <= 0)
                break;
            got += static_cast<size_t>(part);
        }
    }
    // One message per iteration, so items equal iterations.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(1));
}

// Registers four runs, tcp 1 and 0 each with 64 and 4096 bytes. Real time is used because the echo
// happens in another thread or session, which the main thread's CPU time would not include.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"tcp", "bytes"});
    for (int tcp : {1, 0})
        for (int bytes : {64, 4096})
            benchmark->Args({tcp, bytes});
    benchmark->UseRealTime();
}

BENCHMARK(BM_BlockingEchoRoundTrip)->Apply(Sizes);
BENCHMARK(BM_EngineRoundTrip)->Apply(Sizes);
BENCHMARK(BM_EngineWindow16)->Apply(Sizes);

} // namespace
