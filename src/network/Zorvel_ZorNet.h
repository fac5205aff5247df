#pragma once
#include "Core_Object.h"
#include "Core_String.h"
#include "Network_Zor_Address.h"
#include "Zorvel_ZorBroadcast.h"

#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

namespace Zorvel {

class GameObject;
class NetMessage;
class ZorPlayer;

/// The framework's network object. So far it opens no socket and starts no
/// thread: no network game ever runs, so it is never active, it cannot be
/// started, hosted or joined, and its per-frame updates return at once.
class ZorNet {
public:
    /// The event callback: takes an event, answers whether it is accepted.
    using EventCallback = bool (*)(NetMessage* event);

    ZorNet() = default;
    ZorNet(const ZorNet&) = delete;
    ZorNet& operator=(const ZorNet&) = delete;
    /// Shuts the session down.
    virtual ~ZorNet();

    /// No script.
    virtual LuaScript* GetScript() { return nullptr; }
    /// Pushes a handle with the metatable "ZorNet".
    virtual int PushToScript(lua_State* L);

    /// True while a network game runs on this peer.
    virtual bool IsActive() const;

    /// True when this peer started as the host.
    virtual bool IsHostMode() const;

    /// Starts the network as host or client with the event callback, the
    /// session name, the password, the two pump timings, the updates per
    /// second, the discovery port and the session port. False: no network
    /// can be started yet.
    bool Start(bool host, EventCallback callback, const Core::String& sessionName, const Core::String& password,
               int pumpWait, int pumpSleep, int updatesPerSecond, int discoveryPort, int sessionPort);

    /// Hosts a session with the host's own player; false: not started.
    bool Host(const Core::String& playerName, uint32_t maxPlayers, int broadcastMode, float broadcastInterval);

    /// Joins the session at address; false: not started.
    bool Join(const Core::String& playerName, const Network::Zor_Address& address, const Core::String& password);

    /// Closes everything; false when no network was started.
    bool Shutdown();

    /// Empties the registry of base network objects.
    void ClearBaseNetObjects();

    /// Registers object as networked in the layer of layerIndex and sends
    /// its creation to the peers; false when no network game runs or the
    /// object is registered already.
    virtual bool CreateNetObject(GameObject* object, int32_t layerIndex, Core::Object* data);

    /// The prototype registered under baseName, or null.
    virtual GameObject* FindBaseNetObject(const Core::String& baseName) const;

    /// Sends the removal of a networked object to the peers and drops it;
    /// false when no network game runs or the object is not networked.
    bool RemoveNetObject(GameObject* object);

    /// Drops every networked object (a client whose session ended).
    void RemoveAllNetObjects();

    /// Resumes listening for session broadcasts (a client).
    void StartListening();

    /// The player of id, or none.
    virtual ZorPlayer* FindPlayer(uint32_t id) const;

    /// This peer's player; none before hosting or joining.
    virtual ZorPlayer* LocalPlayer() const;

    /// The sessions discovery has found, in order of first reception.
    std::vector<ZorBroadcast>& DiscoveredSessions() { return discoveredSessions_; }
    const std::vector<ZorBroadcast>& DiscoveredSessions() const { return discoveredSessions_; }

    /// Replaces the discovered session with an equal host address by
    /// session, else appends a copy.
    void MergeDiscoveredSession(const ZorBroadcast& session);
    /// Adds dt to every discovered session's age and drops those whose age
    /// reached the broadcast time-out.
    void AgeDiscoveredSessions(float dt);
    /// Takes a session descriptor received from sender into the list of
    /// discovered sessions; false (the list unchanged) while connected as a
    /// client or when the descriptor does not read whole.
    bool ReceiveSessionDescriptor(const uint8_t* payload, uint32_t length, const Network::Zor_Address& sender);

    /// Seconds after which a session not heard from again is dropped.
    float GetBroadcastTimeOut() const { return broadcastTimeOut_; }
    void SetBroadcastTimeOut(float seconds) { broadcastTimeOut_ = seconds; }

    /// The identifier of this game's sessions; empty until set.
    const Core::String& NetworkId() const { return networkId_; }
    void SetNetworkId(const Core::String& id) { networkId_ = id; }

    /// Advances the keyboards of the session's players.
    void UpdatePlayerInput(float dt);

    /// The per-frame network work; returns at once without a network.
    void Update(float dt);

private:
    std::vector<ZorBroadcast> discoveredSessions_;
    Core::String networkId_;
    float broadcastTimeOut_ = 0.5f;
};

} // namespace Zorvel
