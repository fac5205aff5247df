#pragma once
// What the network fuzz targets share: loopback settings, plain sockets
// playing peers, game-object hooks over plain tokens (the network layer
// never looks inside a game object), and a bounded wait that runs frames.
#include "Core_MemoryFile.h"
#include "Network_Engine.h"
#include "Network_Zor_Address.h"
#include "Zorvel_NetObjectHooks.h"
#include "Zorvel_NetObjectID.h"
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_ZorNet.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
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
    explicit RawPeer(int type) : handle_(socket(AF_INET, type | SOCK_CLOEXEC, 0))
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(handle_, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        if (type == SOCK_STREAM) {
            const int on = 1;
            setsockopt(handle_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        }
    }
    explicit RawPeer(int handle, bool) : handle_(handle) {}
    ~RawPeer()
    {
        if (handle_ >= 0)
            close(handle_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    int Handle() const { return handle_; }
    bool Connect(const Network::Zor_Address& to)
    {
        return connect(handle_, reinterpret_cast<const sockaddr*>(to.GetSocketAddress()), sizeof(sockaddr_in)) == 0;
    }
    bool Write(const std::vector<uint8_t>& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = send(handle_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += static_cast<size_t>(sent);
        }
        return true;
    }
    bool SendTo(const void* bytes, size_t size, const Network::Zor_Address& to)
    {
        return sendto(handle_, bytes, size, 0, reinterpret_cast<const sockaddr*>(to.GetSocketAddress()),
                      sizeof(sockaddr_in)) == static_cast<ssize_t>(size);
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
    std::vector<uint8_t> ReadExactly(size_t count)
    {
        timeval wait{5, 0};
        setsockopt(handle_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        std::vector<uint8_t> bytes(count);
        size_t done = 0;
        while (done < count) {
            const ssize_t got = recv(handle_, bytes.data() + done, count - done, 0);
            if (got <= 0)
                return {};
            done += static_cast<size_t>(got);
        }
        return bytes;
    }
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
        sockaddr_in bound{};
        socklen_t length = sizeof(bound);
        getsockname(handle_, reinterpret_cast<sockaddr*>(&bound), &length);
        Network::Zor_Address address;
        address.SetSocketAddress(bound);
        address.UpdateHostString();
        return address;
    }

private:
    int handle_;
};

/// A networked object: a number.
class Token : public Core::Object {
public:
    Core::Object* Create() const override
    {
        auto* copy = new Token();
        copy->value = value;
        return copy;
    }
    Core::ObjectPtr identity;
    Core::String baseName;
    int32_t layer = 0;
    bool released = false;
    int32_t value = 0;
};

inline Token* AsToken(Core::Object* object)
{
    return dynamic_cast<Token*>(object);
}

/// Hooks over tokens; a level of two layers named "L0".
class TokenHooks : public Zorvel::NetObjectHooks {
public:
    Core::Object* AsObject(Zorvel::GameObject* object) override { return reinterpret_cast<Core::Object*>(object); }
    Zorvel::GameObject* AsGameObject(Core::Object* object) override
    {
        return AsToken(object) != nullptr ? reinterpret_cast<Zorvel::GameObject*>(object) : nullptr;
    }
    std::unique_ptr<Core::MemoryFile> OpenFile(const void* data, int length) override
    {
        return data != nullptr ? std::make_unique<Core::MemoryFile>(data, length)
                               : std::make_unique<Core::MemoryFile>();
    }
    Zorvel::NetObjectID* Identity(Core::Object* object) override
    {
        return AsToken(object)->identity.GetAs<Zorvel::NetObjectID>();
    }
    void SetIdentity(Core::Object* object, Zorvel::NetObjectID* identity) override
    {
        AsToken(object)->identity = identity;
    }
    Core::String BaseName(Core::Object* object) override { return AsToken(object)->baseName; }
    void SetBaseName(Core::Object* object, const Core::String& name) override { AsToken(object)->baseName = name; }
    bool IsReleased(Core::Object* object) override { return AsToken(object)->released; }
    int32_t LayerIndex(Core::Object* object) override { return AsToken(object)->layer; }
    void Save(Core::Object* object, Core::File& file) override
    {
        const Zorvel::NetObjectID* identity = Identity(object);
        Core::File::WriteInt32(file, identity != nullptr ? identity->Owner() : 0u);
        Core::File::WriteInt32(file, identity != nullptr ? identity->Number() : 0u);
        Core::File::WriteInt32(file, AsToken(object)->value);
    }
    void Load(Core::Object* object, Core::File& file) override
    {
        uint32_t owner = 0;
        uint32_t number = 0;
        Core::File::ReadInt32(file, owner);
        Core::File::ReadInt32(file, number);
        Core::File::ReadInt32(file, AsToken(object)->value);
        SetIdentity(object, new Zorvel::NetObjectID(owner, number));
    }
    void SyncSend(Core::Object* object, Core::File& file) override
    {
        Core::File::WriteInt32(file, AsToken(object)->value);
    }
    void SyncReceive(Core::Object* object, Core::File& file) override
    {
        Core::File::ReadInt32(file, AsToken(object)->value);
    }
    Core::ObjectPtr Clone(Core::Object* prototype) override { return prototype->Create(); }
    bool QueueAddition(Core::Object* object, uint32_t layerIndex) override
    {
        if (layerIndex >= 2)
            return false;
        AsToken(object)->layer = static_cast<int32_t>(layerIndex);
        return true;
    }
    void QueueRemoval(Core::Object* object) override { AsToken(object)->released = true; }
    void Erase(Core::Object* object) override { AsToken(object)->released = true; }
    Core::String CurrentLevelName() override { return "L0"; }
    void RequestLevel(const Core::String&) override {}
};

/// Runs step() until done() holds or 20 s pass; false on the time-out.
template <class Step, class Done>
bool RunUntil(Step step, Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        step();
    }
    return true;
}

} // namespace FuzzLoopback
