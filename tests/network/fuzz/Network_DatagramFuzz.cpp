// libFuzzer target for the datagram path: each input is sent as one UDP
// datagram on loopback, read by the session's I/O thread, queued and handed
// by the main-thread pump to the network object's handler, as in a game.
// The first input byte chooses the receiver (bit 0: the host's datagram
// socket, from the address of a player joined over its stream; else a
// client's discovery
// listener) and whether the header's total length is made to match the
// datagram (bit 1), so that the handlers behind the framing check are
// reached. A second datagram that the receiver visibly takes (a ping reply,
// a session descriptor) follows each input; once it shows, the input has
// been handled.
#include "FuzzLoopback.h"
#include "Zorvel_ZorBroadcast.h"
#include "Zorvel_ZorPlayer.h"

#include <cstdlib>
#include <memory>

namespace {

using FuzzLoopback::RawPeer;
using Zorvel::ZorNet;
using Zorvel::ZorPlayer;

bool Accept(Zorvel::NetMessage*)
{
    return true;
}

struct Rig {
    Rig()
    {
        const int port = FuzzLoopback::UseLoopback();
        host.SetObjectHooks(&hostHooks);
        client.SetObjectHooks(&clientHooks);
        if (!host.Start(true, Accept, "fuzz", "", 5, 3, 60, port, 0) || !host.Host("hana", 8, 1, 0.5f) ||
            !client.Start(false, Accept, "", "", 5, 3, 60, port, 0))
            std::abort();
        discovery = Network::Zor_Address("127.0.0.1", port);
        discovery.UpdateHostString();
        // A host takes datagrams from its players alone: kira joins over a
        // stream, and its datagrams come from that stream's address.
        std::vector<uint8_t> request;
        Zorvel::NetPayloadWriter out(request);
        out.WriteCString("");
        ZorPlayer("kira", false, false, stream.Local()).WriteRecord(out);
        if (!stream.Connect(host.HostAddress()) ||
            !stream.Write(FuzzLoopback::Frame(ZorNet::JoinRequestMessage, request.data(), request.size())) ||
            !FuzzLoopback::RunUntil([&] { host.Update(1.0f / 60.0f); },
                                    [&] { return host.FindPlayer("kira") != nullptr; }))
            std::abort();
        kira = host.FindPlayer("kira");
        const int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const sockaddr_in local = NetworkTest::BoundAddress(stream.Handle());
        if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
            std::abort();
        player = std::make_unique<RawPeer>(handle, true);
    }
    void Frame()
    {
        host.Update(1.0f / 60.0f);
        client.Update(1.0f / 60.0f);
        stream.Drain();
        player->Drain();
    }

    FuzzLoopback::TokenHooks hostHooks;
    FuzzLoopback::TokenHooks clientHooks;
    ZorNet host;
    ZorNet client;
    RawPeer stream{SOCK_STREAM};
    std::unique_ptr<RawPeer> player;
    Core::ObjectPtr kira;
    Network::Zor_Address discovery;
    uint32_t sentinels = 0;
};

Rig& TheRig()
{
    static Rig* rig = new Rig();
    return *rig;
}

void ToHost(Rig& rig, const std::vector<uint8_t>& datagram)
{
    auto* kira = rig.kira.GetAs<ZorPlayer>();
    kira->SetPingTime(-1.0);
    const uint32_t id = kira->Id();
    const std::vector<uint8_t> reply = FuzzLoopback::Frame(ZorNet::PingReply, &id, sizeof(id));
    if (!rig.player->SendTo(datagram.data(), datagram.size(), rig.host.HostAddress()) ||
        !rig.player->SendTo(reply.data(), reply.size(), rig.host.HostAddress()))
        return;
    FuzzLoopback::RunUntil([&] { rig.Frame(); }, [&] { return kira->PingTime() >= 0.0; });
}

void ToClient(Rig& rig, const std::vector<uint8_t>& datagram)
{
    rig.client.DiscoveredSessions().clear();
    const Core::String name = ("sentinel " + std::to_string(++rig.sentinels)).c_str();
    const std::vector<uint8_t> descriptor =
        Zorvel::ZorBroadcast::BuildDescriptor(rig.player->Local(), 2, 1, false, name, "fuzz");
    const std::vector<uint8_t> frame =
        FuzzLoopback::Frame(ZorNet::SessionDescriptor, descriptor.data(), descriptor.size());
    if (!rig.player->SendTo(datagram.data(), datagram.size(), rig.discovery) ||
        !rig.player->SendTo(frame.data(), frame.size(), rig.discovery))
        return;
    FuzzLoopback::RunUntil([&] { rig.Frame(); }, [&] {
        for (const Zorvel::ZorBroadcast& session : rig.client.DiscoveredSessions())
            if (session.sessionName == name)
                return true;
        return false;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4097)
        return 0;
    Rig& rig = TheRig();
    std::vector<uint8_t> datagram(data + 1, data + size);
    if ((data[0] & 2) != 0 && datagram.size() >= Network::kFrameHeaderSize)
        Network::WriteFrameHeader(datagram.data(), Network::FrameMessageKind(datagram.data()),
                                  static_cast<uint32_t>(datagram.size()));
    if ((data[0] & 1) != 0)
        ToHost(rig, datagram);
    else
        ToClient(rig, datagram);
    return 0;
}
