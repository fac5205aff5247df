#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Network_Zor_Address.h"
#include "Network_Zor_Message.h"
#include "Network_Zor_Network_Manager.h"
#include "Network_Zor_Read_Forecast.h"
#include "Script_MethodEntry.h"
#include "Zorvel_NetObjectHooks.h"
#include "Zorvel_NetObjectList.h"
#include "Zorvel_ZorBroadcast.h"

#include <chrono>
#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

namespace Zorvel {

class GameObject;
class NetMessage;
class NetPayloadReader;
class ZorGroup;
class ZorObjectComponent;
class ZorPlayer;

/// The framework's network object: one engine session as host or client,
/// the join handshake, the session's players and groups, the discovered
/// sessions, networked game objects, text and data messages, and the events
/// handed to one event callback. Everything runs on the thread that calls
/// Update (Join blocks it until the host answers or the join time-out
/// passes).
///
/// A peer is known by its connection: a message that names a player counts
/// only when it comes from that player's address, and everything a peer
/// sends is checked against the bytes received.
class ZorNet {
public:
    /// The event callback: takes an event, answers whether it is accepted.
    using EventCallback = bool (*)(NetMessage* event);

    /// System message kinds.
    enum SystemMessage : uint32_t {
        SessionDescriptor = 0,
        JoinRequestMessage = 1,
        JoinReply = 2,
        PlayerJoined = 3,
        PlayerLeft = 4,
        CreateGroupMessage = 5,
        DestroyGroupMessage = 6,
        CreateObject = 7,
        RemoveObject = 8,
        ObjectState = 9,
        Text = 10,
        Data = 11,
        LevelName = 12,
        Snapshot = 13,
        KeyboardState = 14,
        MouseState = 15,
        LevelLoaded = 16,
        Ping = 17,
        PingReply = 18,
    };

    /// The id under which every peer knows "All_Players".
    static constexpr uint32_t AllPlayersId = 1;

    /// Join reply codes below 0.
    enum JoinRefusal : int32_t { SessionFull = -1, WrongPassword = -2, IdPresent = -3, RefusedByGame = -4 };

    /// Starts the engine manager; the group "All_Players" with no owner.
    ZorNet();
    /// The script constructor: the same containers, no network.
    explicit ZorNet(lua_State*);
    ZorNet(const ZorNet&) = delete;
    ZorNet& operator=(const ZorNet&) = delete;
    /// Shuts the session down.
    virtual ~ZorNet();

    /// No script.
    virtual LuaScript* GetScript() { return nullptr; }
    /// Pushes a handle with the metatable "ZorNet".
    virtual int PushToScript(lua_State* L);

    /// The script class name: "ZorNet".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<ZorNet> ScriptMethods[];

    /// Installs what the network needs of game objects (none: networked
    /// objects cannot be created or received).
    void SetObjectHooks(NetObjectHooks* hooks) { hooks_ = hooks; }

    // ---- Session ---------------------------------------------------------
    /// Starts as host or client: the engine session (a client also listens
    /// for session descriptors on discoveryPort), the event callback, the
    /// pump limits and the updates per second (0 becomes 1). False when
    /// this network is started already or nothing can be opened.
    bool Start(bool host, EventCallback callback, const Core::String& sessionName, const Core::String& password,
               int pumpWait, int pumpSleep, int updatesPerSecond, int discoveryPort, int sessionPort);
    /// Hosts the started session: the listener, the datagram socket, the
    /// descriptor broadcast every broadcastInterval seconds, then the host's
    /// own player.
    bool Host(const Core::String& playerName, uint32_t maxPlayers, int broadcastMode, float broadcastInterval);
    /// Joins the session at address: connects, sends the join request and
    /// reads the host's answer, all within the join time-out (whatever the
    /// host does, and reading at most Zor_Session::kMaxSynchronousRead
    /// bytes of it). False when refused, unanswered or unreachable.
    bool Join(const Core::String& playerName, const Network::Zor_Address& address, const Core::String& password);
    /// Closes everything; false when no network was started.
    bool Shutdown();
    /// Listens for session descriptors again (a client whose session ended).
    /// False without a started network, while its session closes (the
    /// end of a Shutdown opens nothing) and when it listens already.
    bool StartListening();

    /// True while a network game runs on this peer: it has its player and
    /// hosts, or is connected.
    virtual bool IsActive() const;
    /// True when this peer started as the host.
    virtual bool IsHostMode() const;
    /// True between Start and Shutdown.
    bool IsStarted() const { return session_ != nullptr; }

    /// Milliseconds a Join may take from start to end (5000 at first).
    uint32_t GetJoinTimeOut() const { return joinTimeOutMs_; }
    void SetJoinTimeOut(uint32_t milliseconds) { joinTimeOutMs_ = milliseconds; }

    // ---- Per frame -------------------------------------------------------
    /// Clears the network keyboards of remote players (their keys last one
    /// frame unless a new state arrives).
    void UpdatePlayerInput(float dt);
    /// The per-frame network work: ages discovered sessions; the host pings,
    /// refreshes its descriptor, pumps messages and on each update tick sends
    /// the level name and each networked object's state; a client sends its
    /// keyboard and mouse on each tick and pumps messages.
    void Update(float dt);

    // ---- Players and groups ----------------------------------------------
    /// This peer's player; none before hosting or joining.
    virtual ZorPlayer* LocalPlayer() const;
    /// The player of that id or name in "All_Players", or none.
    virtual ZorPlayer* FindPlayer(uint32_t id) const;
    ZorPlayer* FindPlayer(const Core::String& name) const;
    /// The group "All_Players".
    ZorGroup* AllPlayers() const;
    /// A copy of the players of "All_Players", in id order.
    std::vector<Core::ObjectPtr> GetSessionPlayers() const;
    uint32_t GetSessionPlayersNumber() const;
    /// The first group of that id or name visible to player (none: the local
    /// player).
    ZorGroup* FindGroup(uint32_t id, const ZorPlayer* player = nullptr) const;
    ZorGroup* FindGroup(const Core::String& name, const ZorPlayer* player = nullptr) const;
    /// Adds a player to the session (the host gives it network input devices
    /// and tells the other clients); event 4.
    bool AddPlayer(ZorPlayer* player);
    /// Removes a player (event 5); the local or host player ends the session.
    bool RemovePlayer(ZorPlayer* player);
    /// Sends newcomer one player-joined message per player (host only).
    bool SendPlayerList(ZorPlayer* newcomer);
    /// Registers a group (the host) or asks the host to (a client, which
    /// owns it).
    bool CreateGroup(ZorGroup* group);
    /// Drops a group; never "All_Players".
    bool DestroyGroup(ZorGroup* group);

    // ---- Messages --------------------------------------------------------
    /// Sends a system message: a client to the host, the host to every
    /// non-local player of group (none: "All_Players"), reliable or not.
    /// A client's send fails alone when its host, reading it at the
    /// player's rate and charging it for the copies it carries on, would
    /// not have read it within Network::Zor_Read_Forecast::kHorizon.
    /// A host that carries on a message of the player at relayedFrom sends
    /// it whatever waits for each recipient, drops a recipient that cannot
    /// keep up (see Network::Zor_Session::Relay), and charges each copy to
    /// that player's rate.
    bool SendSystemMessage(uint32_t kind, const void* data, uint32_t length, ZorGroup* group, bool reliable,
                           const Network::Zor_Address* relayedFrom = nullptr);
    /// The same to one player (a client always sends to the host).
    bool SendSystemMessageTo(uint32_t kind, const void* data, uint32_t length, ZorPlayer* player, bool reliable,
                             const Network::Zor_Address* relayedFrom = nullptr);
    /// Text to "All_Players", to a group or to a player; with echo the local
    /// player gets event 6 at once. A client's text to one player carries
    /// the target's id in the group field and once more after the text, so
    /// that the host tells it from a text to the group of the same id and
    /// hands it to that player alone.
    bool SendTextMessage(bool reliable, const Core::String& text, bool echo);
    bool SendTextMessageToGroup(bool reliable, const Core::String& text, ZorGroup* group, bool echo);
    bool SendTextMessageToPlayer(bool reliable, const Core::String& text, ZorPlayer* player, bool echo);
    /// Data of a type to "All_Players", to a group or to a player; with echo
    /// event 7 at once.
    bool SendDataMessage(bool reliable, uint32_t dataType, uint32_t size, const void* data, bool echo);
    bool SendDataMessageToGroup(bool reliable, uint32_t dataType, uint32_t size, const void* data, ZorGroup* group,
                                bool echo);
    bool SendDataMessageToPlayer(bool reliable, uint32_t dataType, uint32_t size, const void* data,
                                 ZorPlayer* player, bool echo);
    /// The host pings every remote player (each reply sets its ping time).
    void SendPings();

    // ---- Networked objects -----------------------------------------------
    /// Registers object as the prototype of baseName; false when that name
    /// has one.
    bool RegisterBaseNetObject(GameObject* object, const Core::String& baseName);
    /// The prototype registered under baseName, or null.
    virtual GameObject* FindBaseNetObject(const Core::String& baseName) const;
    /// Empties the prototypes. The Game calls it at every level switch,
    /// which counts as a new level: each player's level-loaded draws one
    /// snapshot per level.
    void ClearBaseNetObjects();
    /// The host makes object networked (a new identity owned by data, a
    /// player, or the local player) and sends its creation; false on a
    /// client, without a network game or for an object listed already.
    virtual bool CreateNetObject(GameObject* object, int32_t layerIndex, Core::Object* data);
    /// Sends the removal of a networked object; the host drops it and
    /// answers true.
    bool RemoveNetObject(GameObject* object);
    /// The first networked object of (owner, number) that is not released,
    /// or null; in constant time.
    Core::Object* FindNetObject(uint32_t owner, uint32_t number) const;
    /// The same by a scan of every networked object: the plain route,
    /// kept as the tests' reference.
    Core::Object* FindNetObjectByScan(uint32_t owner, uint32_t number) const;
    /// A game object's identity changed: a networked one is found under its
    /// new identity from now on.
    void NetObjectIdentityChanged(GameObject* object);
    /// The networked objects, in creation order.
    const std::vector<Core::ObjectPtr>& NetObjects() const { return netObjects_.Objects(); }
    /// The bytes the networked objects cost on this peer, all told.
    uint64_t NetObjectBytes() const { return netObjects_.Bytes(); }
    /// Erases every networked object of player through its layer.
    void RemoveNetObjectsControlledBy(ZorPlayer* player);
    /// Queues every networked object's removal and empties the list.
    void RemoveAllNetObjects();
    /// Drops the networked objects that have been released (their layer or
    /// level ended) from the list.
    void ForgetReleasedNetObjects();
    /// Sends player the snapshot of every networked object.
    bool SendSnapshot(ZorPlayer* player);
    /// A client asks the host for that snapshot (the level-loaded message,
    /// reliable); false when it cannot be sent. A client on the host's
    /// level asks by itself once after joining.
    bool RequestSnapshot();
    /// The hosting network keeps entry; an entry for an object it holds
    /// already takes the new entry's components instead.
    bool AddObjectComponent(ZorObjectComponent* entry);
    /// The object entries kept, in the order they came.
    const std::vector<Core::ObjectPtr>& ObjectComponents() const { return objectComponents_; }

    // ---- Discovery -------------------------------------------------------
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
    /// The hosting network hands its current descriptor to the broadcast.
    bool RefreshBroadcastDescriptor();

    /// Seconds after which a session not heard from again is dropped.
    float GetBroadcastTimeOut() const { return broadcastTimeOut_; }
    void SetBroadcastTimeOut(float seconds) { broadcastTimeOut_ = seconds; }

    /// The identifier of this game's sessions; empty until set.
    const Core::String& NetworkId() const { return networkId_; }
    void SetNetworkId(const Core::String& id) { networkId_ = id; }

    /// The host's address (a client: the one it joined; the host: its
    /// listener's).
    const Network::Zor_Address& HostAddress() const { return hostAddress_; }

    /// The session callbacks of the host and of a client.
    static bool HostMessageHandler(Network::Zor_Message* message);
    static bool ClientMessageHandler(Network::Zor_Message* message);

    /// The script methods.
    int ScriptAddBaseNetObject(lua_State* L);
    int ScriptRemoveNetObjectsControlledBy(lua_State* L);
    int ScriptCreateGroup(lua_State* L);
    int ScriptDestroyGroup(lua_State* L);
    int ScriptSendTextMessage(lua_State* L);
    int ScriptSendTextMessageToPlayer(lua_State* L);
    int ScriptSendDataMessage(lua_State* L);
    int ScriptSendDataMessageToPlayer(lua_State* L);
    int ScriptQueryPlayer(lua_State* L);
    int ScriptQueryGroup(lua_State* L);
    int ScriptGetSessionPlayers(lua_State* L);
    int ScriptGetSessionPlayersNumber(lua_State* L);
    int ScriptGetLocalPlayer(lua_State* L);
    int ScriptGetBroadcastTimeOut(lua_State* L);

private:
    struct PingRecord {
        uint32_t playerId;
        double sendTime;
    };

    /// The started network whose session is session, or null.
    static ZorNet* ForSession(const Network::Zor_Session* session);
    void Forget();

    // Events.
    bool RaiseEvent(NetMessage& event);
    void RaiseSessionEvent(int kind);
    void RaisePlayerEvent(int kind, ZorPlayer* player);

    // Host side.
    void HandleHostMessage(Network::Zor_Message& message);
    void HandleJoinRequest(const Network::Zor_Message& message);
    int32_t AnswerJoinRequest(NetPayloadReader& in, const Network::Zor_Address& peer, Core::ObjectPtr& joined);
    void HandleCreateGroup(NetPayloadReader& in, const Network::Zor_Address& from);
    void HandleDestroyGroup(NetPayloadReader& in, const Network::Zor_Address& from);
    void HandleHostRemoveObject(const Network::Zor_Message& message);
    void HandleHostText(const Network::Zor_Message& message);
    /// The host hands a text to one player: relayed alone, or an event
    /// when the target is its own player.
    void DeliverTextToPlayer(const uint8_t* text, uint32_t length, const Core::String& content, ZorPlayer* sender,
                             ZorPlayer* target, const Network::Zor_Address& from);
    void HandleHostData(const Network::Zor_Message& message);
    void HandleInputState(const Network::Zor_Message& message, bool keyboard);
    void HandlePingReply(NetPayloadReader& in, const Network::Zor_Address& from);
    /// A player's level-loaded: the snapshot, once per level.
    void HandleLevelLoaded(NetPayloadReader& in, const Network::Zor_Address& from);
    /// The player of id when message came from its address; else null.
    ZorPlayer* FindSender(uint32_t id, const Network::Zor_Address& from) const;
    /// The groups owner owns.
    uint32_t CountGroupsOwnedBy(const ZorPlayer* owner) const;
    /// A player who left: its groups are destroyed and it leaves every
    /// other group.
    void ForgetGroupsOf(ZorPlayer* player);

    // Client side.
    void HandleClientMessage(Network::Zor_Message& message);
    bool IsFromHost(const Network::Zor_Message& message) const;
    void HandleJoinReply(NetPayloadReader& in);
    void HandleClientText(NetPayloadReader& in);
    void HandleClientData(NetPayloadReader& in);
    void ReplyPing();
    void SendInputStates();
    /// Sends a keyboard's or mouse's network state block (when it has one)
    /// to the host as kind, unreliable.
    template <class Device>
    void SendDeviceState(uint32_t kind, Device& device);
    using JoinClock = std::chrono::steady_clock;
    static int MillisecondsLeft(JoinClock::time_point deadline);
    bool OpenJoinSockets(const Network::Zor_Address& address, JoinClock::time_point deadline,
                         Network::Zor_Address& local);
    void JoinFailed();
    /// Closes the client's stream and datagram sockets.
    void CloseClientSockets(bool wait);

    // Networked objects.
    /// False, said once per session, when the client holds as many as its
    /// session may create.
    bool HasRoomForNetObject();
    /// False, said once per session, when the client's networked objects
    /// would cost more than its session may make them hold with bytes more.
    bool HasRoomForNetObjectBytes(uint64_t bytes);
    /// Hands freed memory back to the system once the networked objects let
    /// go of add up to kReturnAfterBytesLetGo.
    void ReturnMemoryOfNetObjects();
    bool ReadCreatedObject(Core::MemoryFile& in);
    void ReadSnapshot(Core::MemoryFile& in);
    void ReadObjectState(Core::MemoryFile& in);
    void RemoveNetObjectEntry(uint32_t owner, uint32_t number);
    void SendObjectStates();

    bool SendRaw(int32_t socketId, uint32_t kind, const void* data, uint32_t length,
                 const Network::Zor_Address& destination, const Network::Zor_Address* relayedFrom = nullptr);
    void ChargeCopies(const Network::Zor_Address* relayedFrom, uint32_t copies, uint32_t length);
    uint32_t CopiesAtHost(uint32_t kind, const ZorGroup* group) const;
    bool SendToHost(uint32_t kind, const void* data, uint32_t length, bool reliable, uint32_t copies);
    bool IsUpdateTick(float dt);
    bool SendText(bool reliable, const Core::String& text, uint32_t target, ZorGroup* group, ZorPlayer* player,
                  bool echo);
    bool SendData(bool reliable, uint32_t dataType, uint32_t size, const void* data, uint32_t target,
                  ZorGroup* group, ZorPlayer* player, bool echo);

    Network::Zor_Network_Manager manager_;
    Network::Zor_Session* session_ = nullptr;
    EventCallback callback_ = nullptr;
    NetObjectHooks* hooks_ = nullptr;
    uint32_t pumpIdleLimit_ = 0;
    uint32_t pumpTimeLimit_ = 0;
    bool hostMode_ = false;
    bool hosting_ = false;
    bool connected_ = false;
    uint16_t broadcastPort_ = 0;
    uint16_t sessionPort_ = 0;
    uint32_t broadcastMode_ = 0;
    float broadcastInterval_ = 0.0f;
    uint32_t maxPlayers_ = 0;
    uint32_t updateRate_ = 1;
    float updateInterval_ = 0.0f;
    float updateAccumulator_ = 0.0f;
    uint32_t joinTimeOutMs_ = 5000;
    /// Closes of the stream to the host that this peer asked for itself.
    uint32_t ownStreamCloses_ = 0;
    /// A client asked for a snapshot in its current session.
    bool snapshotRequested_ = false;
    /// The networked objects a client's session may hold at once, the bytes
    /// they may cost there, and whether reaching either was said.
    uint32_t maxNetObjects_ = 0;
    uint64_t maxNetObjectBytes_ = 0;
    bool netObjectCapSaid_ = false;
    bool netObjectBytesSaid_ = false;
    /// Bytes of the networked objects let go of since memory was last
    /// handed back.
    static constexpr uint64_t kReturnAfterBytesLetGo = 4u * 1024u * 1024u;
    uint64_t letGoBytes_ = 0;
    /// Level switches seen, counted from 1: the level of the players'
    /// snapshots.
    uint32_t level_ = 1;
    std::vector<uint8_t> scratch_;
    std::vector<ZorBroadcast> discoveredSessions_;
    float broadcastTimeOut_ = 0.5f;
    Core::ObjectPtr allPlayers_;
    std::vector<Core::ObjectPtr> groups_;
    Core::ObjectPtr localPlayer_;
    Network::Zor_Address hostAddress_;
    /// A client's sends as its host reads them, kept over leaves and joins
    /// again to the same host (whose rate for the address goes on from
    /// where it had got to), and the host it was kept for.
    Network::Zor_Read_Forecast hostReads_;
    Network::Zor_Address hostReadsFor_;
    NetObjectList netObjects_;
    std::vector<Core::ObjectPtr> baseNetObjects_;
    std::vector<Core::ObjectPtr> objectComponents_;
    Core::String networkId_;
    std::vector<PingRecord> pingRecords_;
};

} // namespace Zorvel
