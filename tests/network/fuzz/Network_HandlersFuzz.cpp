// libFuzzer target for the system-message handlers of the host and of a
// client. Each input is cut into framed messages that a plain socket writes
// on a real loopback connection: to the host from a joined peer, or to a
// joined client from a plain socket playing its host. The session's I/O
// thread reads them and the main-thread pump hands them to the handlers, as
// in a game. A text that the receiver hands to its game follows each input;
// once it shows, the input has been handled.
//
// Input: byte 0 bit 0 chooses the receiver (1: the host). Then up to 16
// messages, each a kind byte (bits 0-4: the message kind; bit 5: the first
// field becomes the sender's own player id; bit 6: the second field becomes
// "All_Players"' id), a two-byte payload length and the payload.
#include "FuzzLoopback.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorPlayer.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <poll.h>

namespace {

using FuzzLoopback::RawPeer;
using Zorvel::ZorNet;
using Zorvel::ZorPlayer;

std::string lastText;

bool RecordText(Zorvel::NetMessage* event)
{
    if (event->Kind() == Zorvel::NetMessage::TextReceived)
        lastText = static_cast<Zorvel::NetTextMessage*>(event)->Text().c_str();
    return true;
}

std::vector<uint8_t> Payload(const std::function<void(Zorvel::NetPayloadWriter&)>& build)
{
    std::vector<uint8_t> bytes;
    Zorvel::NetPayloadWriter out(bytes);
    build(out);
    return bytes;
}

bool Readable(int handle)
{
    pollfd entry{handle, POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
}

[[noreturn]] void Stuck(const char* what)
{
    std::fprintf(stderr, "network handlers fuzz: %s\n", what);
    std::abort();
}

constexpr uint32_t kFakeHostId = 70000;
constexpr uint32_t kClientId = 70001;

struct Rig {
    Rig()
    {
        port = FuzzLoopback::UseLoopback();
        host.SetObjectHooks(&hostHooks);
        client.SetObjectHooks(&clientHooks);
        if (!host.Start(true, RecordText, "fuzz", "", 5, 3, 60, port, 0) || !host.Host("hana", 8, 1, 0.5f))
            Stuck("no host");
        JoinMallory();
        if (listen(fakeHost.Handle(), 4) != 0)
            Stuck("no listener");
        JoinClient();
    }

    void HostFrame()
    {
        host.Update(1.0f / 60.0f);
        mallory->Drain();
    }
    void ClientFrame()
    {
        client.Update(1.0f / 60.0f);
        if (toClient)
            toClient->Drain();
    }

    void JoinMallory()
    {
        mallory = std::make_unique<RawPeer>(SOCK_STREAM);
        if (!mallory->Connect(host.HostAddress()))
            Stuck("mallory cannot connect");
        ZorPlayer record("mallory", false, false, mallory->Local());
        const std::vector<uint8_t> request = Payload([&](Zorvel::NetPayloadWriter& out) {
            out.WriteCString("");
            record.WriteRecord(out);
        });
        if (!mallory->Write(FuzzLoopback::Frame(ZorNet::JoinRequestMessage, request.data(), request.size())))
            Stuck("mallory cannot write");
        uint32_t kind = 0;
        std::vector<uint8_t> reply;
        do {
            if (!FuzzLoopback::RunUntil([&] { host.Update(1.0f / 60.0f); }, [&] { return Readable(mallory->Handle()); }) ||
                !mallory->ReadFrame(kind, reply))
                Stuck("mallory gets no answer");
        } while (kind != ZorNet::JoinReply);
        int32_t code = 0;
        if (reply.size() == 4)
            std::memcpy(&code, reply.data(), 4);
        if (code <= 0)
            Stuck("mallory is refused");
        malloryId = static_cast<uint32_t>(code);
    }

    void JoinClient()
    {
        client.Shutdown();
        toClient.reset();
        if (!client.Start(false, RecordText, "", "", 5, 3, 60, port, 0) ||
            !client.RegisterBaseNetObject(reinterpret_cast<Zorvel::GameObject*>(prototype.Get()), "ship"))
            Stuck("no client");
        auto joined = std::async(std::launch::async, [&] { return client.Join("kira", fakeHost.Local(), ""); });
        AcceptJoinRequest();
        const int32_t code = static_cast<int32_t>(kClientId);
        ZorPlayer hostRecord("hana", false, true, fakeHost.Local());
        hostRecord.SetId(kFakeHostId);
        const std::vector<uint8_t> hostPlayer = Payload([&](auto& out) { hostRecord.WriteRecord(out); });
        if (!toClient->Write(FuzzLoopback::Frame(ZorNet::JoinReply, &code, sizeof(code))) ||
            !toClient->Write(FuzzLoopback::Frame(ZorNet::PlayerJoined, hostPlayer.data(), hostPlayer.size())) ||
            !joined.get())
            Stuck("the client does not join");
        if (!FuzzLoopback::RunUntil([&] { ClientFrame(); }, [&] { return client.FindPlayer(kFakeHostId) != nullptr; }))
            Stuck("the client does not list its host");
    }

    /// Takes the client's connection that carries its join request. A join
    /// whose datagram port is taken connects again from another port: the
    /// connections it closed first carry nothing.
    void AcceptJoinRequest()
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const int accepted = NetworkTest::AcceptRetrying(fakeHost.Handle());
            if (accepted < 0)
                Stuck("no connection from the client");
            toClient = std::make_unique<RawPeer>(accepted, true);
            uint32_t kind = 0;
            std::vector<uint8_t> request;
            if (toClient->ReadFrame(kind, request) && kind == ZorNet::JoinRequestMessage)
                return;
        }
        Stuck("no join request");
    }

    /// Keeps what inputs may change within bounds: the host's two objects,
    /// the client's session with its host alone and no objects.
    void Restore()
    {
        if (host.NetObjects().size() < 2) {
            for (int i = 0; i < 2; ++i) {
                Core::ObjectPtr token = new FuzzLoopback::Token();
                host.CreateNetObject(reinterpret_cast<Zorvel::GameObject*>(token.Get()), i,
                                     i == 0 ? nullptr : host.FindPlayer(malloryId));
            }
        }
        client.RemoveAllNetObjects();
        for (const Core::ObjectPtr& entry : client.GetSessionPlayers()) {
            auto* player = entry.GetAs<ZorPlayer>();
            if (!player->IsLocalPlayer() && player->Id() != kFakeHostId && !player->IsHostPlayer())
                client.RemovePlayer(player);
        }
        if (!client.IsActive() || client.FindPlayer(kFakeHostId) == nullptr)
            JoinClient();
    }

    int port = 0;
    Core::ObjectPtr prototype = new FuzzLoopback::Token();
    FuzzLoopback::TokenHooks hostHooks;
    FuzzLoopback::TokenHooks clientHooks;
    ZorNet host;
    ZorNet client;
    std::unique_ptr<RawPeer> mallory;
    uint32_t malloryId = 0;
    RawPeer fakeHost{SOCK_STREAM};
    std::unique_ptr<RawPeer> toClient;
    uint32_t sentinels = 0;
};

Rig& TheRig()
{
    static Rig* rig = new Rig();
    return *rig;
}

/// The input's messages as one block of frames; sender and group ids put in
/// where the kind byte asks for them.
std::vector<uint8_t> Messages(const uint8_t* data, size_t size, uint32_t senderId)
{
    std::vector<uint8_t> frames;
    size_t at = 0;
    for (int count = 0; count < 16 && size - at >= 3; ++count) {
        const uint8_t kind = data[at];
        size_t length = data[at + 1] | (static_cast<size_t>(data[at + 2]) << 8);
        at += 3;
        length = std::min(length, size - at);
        std::vector<uint8_t> payload(data + at, data + at + length);
        at += length;
        if ((kind & 0x20) != 0 && payload.size() >= 4)
            std::memcpy(payload.data(), &senderId, 4);
        if ((kind & 0x40) != 0 && payload.size() >= 8) {
            const uint32_t everyone = ZorNet::AllPlayersId;
            std::memcpy(payload.data() + 4, &everyone, 4);
        }
        const std::vector<uint8_t> frame = FuzzLoopback::Frame(kind & 0x1F, payload.data(), payload.size());
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    return frames;
}

std::vector<uint8_t> Sentinel(uint32_t senderId, const std::string& word)
{
    const std::vector<uint8_t> text = Payload([&](auto& out) {
        out.WriteUint32(senderId).WriteUint32(ZorNet::AllPlayersId).WriteCString(word.c_str());
    });
    return FuzzLoopback::Frame(ZorNet::Text, text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    Rig& rig = TheRig();
    const bool toHost = (data[0] & 1) != 0;
    const uint32_t senderId = toHost ? rig.malloryId : kFakeHostId;
    const std::string word = "sentinel " + std::to_string(++rig.sentinels);
    std::vector<uint8_t> frames = Messages(data + 1, size - 1, senderId);
    const std::vector<uint8_t> sentinel = Sentinel(senderId, word);
    frames.insert(frames.end(), sentinel.begin(), sentinel.end());
    RawPeer& peer = toHost ? *rig.mallory : *rig.toClient;
    if (!peer.Write(frames))
        Stuck("the receiver stopped reading");
    const bool handled = toHost ? FuzzLoopback::RunUntil([&] { rig.HostFrame(); }, [&] { return lastText == word; })
                                : FuzzLoopback::RunUntil([&] { rig.ClientFrame(); },
                                                         [&] { return lastText == word || !rig.client.IsActive(); });
    if (!handled)
        Stuck("the input was not handled");
    rig.Restore();
    return 0;
}
