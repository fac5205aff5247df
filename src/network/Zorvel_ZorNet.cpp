/*
 * Runs one peer of a networked session, as host or as client, over a Zor_Session made by its
 * manager. Start creates the session and lists the network globally so session callbacks can find
 * it. Host or Join then opens the sockets and adds the local player. Update pumps messages every
 * frame and, at the configured rate, sends the level name and object states from the host or input
 * states from a client; Shutdown undoes it all. The host keeps the player list and carries
 * clients' texts and data on, charging each copy to the sender's read rate, while a client
 * forecasts that charge and holds back what the host would not read in time.
 */
#include "Zorvel_ZorNet.h"

#include "Core_ScriptHandle.h"
#include "Core_Startup.h"
#include "Input_Keyboard.h"
#include "Input_KeyboardImp.h"
#include "Input_Mouse.h"
#include "Input_MouseImp.h"
#include "Math_Functions.h"
#include "Network_Engine.h"
#include "Network_Zor_Session.h"
#include "Zorvel_NetDataMessage.h"
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_NetPlayerMessage.h"
#include "Zorvel_NetSessionMessage.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorGroup.h"
#include "Zorvel_ZorPlayer.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace Zorvel {

using Network::Zor_Address;
using Network::Zor_Session;
using Network::Zor_Socket;

namespace {

// The started networks, found by their session from the session callbacks.
std::mutex startedLock;
// Guarded by startedLock. Start appends a network only after every step has succeeded, and Forget
// erases it again.
std::vector<ZorNet*> started;

// Callers dereference the result unchecked, so every entry of a group is expected to be a player.
ZorPlayer* AsPlayer(const Core::ObjectPtr& player)
{
    return player.GetAs<ZorPlayer>();
}

} // namespace

const char* const ZorNet::ScriptClassName = "ZorNet";

// The all-players group exists before the manager starts and is the first entry of groups_, which
// Shutdown restores.
ZorNet::ZorNet() : allPlayers_(new ZorGroup("All_Players", nullptr))
{
    // Peers address "All_Players" as group 1, whatever the counter gave.
    AllPlayers()->SetID(AllPlayersId);
    manager_.Startup();
    groups_.push_back(allPlayers_);
}

// The Lua state is unused; a script-made network is built like the default one.
ZorNet::ZorNet(lua_State*) : ZorNet() {}

ZorNet::~ZorNet()
{
    // Shutdown runs first, so the session is destroyed and the network unlisted before the groups
    // are released.
    Shutdown();
    groups_.clear();
}

int ZorNet::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

// ---- Session ---------------------------------------------------------------

ZorNet* ZorNet::ForSession(const Zor_Session* session)
{
    // A linear scan under the lock; a session that no listed network owns gives null.
    std::lock_guard<std::mutex> guard(startedLock);
    for (ZorNet* network : started)
        if (network->session_ == session)
            return network;
    return nullptr;
}

void ZorNet::Forget()
{
    std::lock_guard<std::mutex> guard(startedLock);
    std::erase(started, this);
}

bool ZorNet::Start(bool host, EventCallback callback, const Core::String& sessionName, const Core::String& password,
                   int pumpWait, int pumpSleep, int updatesPerSecond, int discoveryPort, int sessionPort)
{
    // Refuses a second Start and out-of-range ports. The discovery port must be 1 to 65535, while
    // the session port may also be 0.
    if (session_ != nullptr || discoveryPort < 1 || discoveryPort > 65535 || sessionPort < 0 || sessionPort > 65535)
        return false;
    // A host session is password protected only when the password is non-empty. A client session
    // gets no password and uses ClientMessageHandler.
    session_ = host ? manager_.CreateSession(sessionName, password, !password.empty(), &HostMessageHandler, 0, false,
                                             0, 0, 1)
                    : manager_.CreateSession(sessionName, Core::String(), false, &ClientMessageHandler, 0, false, 0,
                                             0, 1);
    if (session_ == nullptr)
        return false;
    callback_ = callback;
    broadcastPort_ = static_cast<uint16_t>(discoveryPort);
    sessionPort_ = static_cast<uint16_t>(sessionPort);
    // Only a client listens for discovery at start. If that fails, the session is destroyed and
    // cleared so a later Start can try again.
    if (!host && !session_->StartDiscoveryListener(discoveryPort)) {
        manager_.DestroySession(session_);
        session_ = nullptr;
        return false;
    }
    hostMode_ = host;
    // Negative pump limits become 0, and a non-positive rate becomes 1 per second, so the interval
    // never divides by zero. For example, 20 updates per second gives 0.05 s.
    pumpTimeLimit_ = static_cast<uint32_t>(std::max(pumpWait, 0));
    pumpIdleLimit_ = static_cast<uint32_t>(std::max(pumpSleep, 0));
    updateRate_ = updatesPerSecond > 0 ? static_cast<uint32_t>(updatesPerSecond) : 1;
    updateInterval_ = 1.0f / static_cast<float>(updateRate_);
    updateAccumulator_ = 0.0f;
    // Listed last, so ForSession never finds a network whose Start failed.
    std::lock_guard<std::mutex> guard(startedLock);
    started.push_back(this);
    return true;
}

bool ZorNet::Host(const Core::String& playerName, uint32_t maxPlayers, int broadcastMode, float broadcastInterval)
{
    // Needs a Start in host mode, and refuses while already hosting.
    if (session_ == nullptr || !hostMode_ || hosting_)
        return false;
    // Connections that have not joined are few and short-lived, and no one
    // address holds more than its share of them.
    session_->LimitUnjoinedConnections(Network::MaxUnjoinedConnections(), Network::UnjoinedTimeLimitMs(),
                                       Network::MaxUnjoinedPerAddress());
    // Before joining, a connection has nothing to say but its join request.
    session_->ReadFromUnjoinedOnly(JoinRequestMessage);
    // Each player pays for its own traffic: one that sends faster is read
    // slower, whoever its messages go to.
    session_->PaceAdmittedReads(Network::PlayerReadRate());
    // The listen backlog is capped at 128 even for a larger maxPlayers. maxPlayers_ keeps the full
    // value for the descriptors.
    if (!session_->StartHostListener(Zor_Address(session_->GetHostIP().c_str(), sessionPort_),
                                     static_cast<int>(std::min<uint32_t>(maxPlayers, 128))))
        return false;
    maxPlayers_ = maxPlayers;
    // The bound address is read back, including a port picked by the system when sessionPort_ is
    // 0. The datagram socket then opens on that same address.
    session_->GetSocketLocalAddress(Zor_Session::HostListener, hostAddress_);
    hostAddress_.UpdateHostString();
    if (session_->OpenSocket(Zor_Session::HostDatagram, Zor_Socket::Datagram, hostAddress_, Zor_Socket::FlagServed,
                             Zor_Socket::OptionNonBlocking) == nullptr) {
        session_->StopHostListener(false);
        return false;
    }
    broadcastMode_ = static_cast<uint32_t>(broadcastMode);
    broadcastInterval_ = broadcastInterval;
    // Seconds become whole milliseconds, so 0.5 gives 500. Under 1 ms or over 0x7FFFFFFF fails,
    // and the datagram socket and listener opened above are closed again.
    const int64_t intervalMs = Math::TruncateToInt64(static_cast<double>(broadcastInterval) * 1000.0);
    const std::vector<uint8_t> descriptor = ZorBroadcast::BuildDescriptor(
        hostAddress_, maxPlayers, 1, session_->IsPasswordProtected(), session_->GetSessionName(), networkId_);
    if (intervalMs < 1 || intervalMs > 0x7FFFFFFF ||
        !session_->StartBroadcast(broadcastPort_, broadcastMode, static_cast<uint32_t>(intervalMs), SessionDescriptor,
                                  descriptor.data(), static_cast<uint32_t>(descriptor.size()), 0)) {
        session_->CloseSocket(Zor_Session::HostDatagram, false);
        session_->StopHostListener(false);
        return false;
    }
    RaiseSessionEvent(NetMessage::SessionHosted);
    // hosting_ is set before AddPlayer, so the host player gets network devices and its record
    // goes to remote players, of which there are none yet.
    hosting_ = true;
    auto* player = new ZorPlayer(playerName, true, true, hostAddress_);
    player->AssignNextId();
    localPlayer_ = player;
    AddPlayer(player);
    hostAddress_ = player->Address();
    return true;
}

bool ZorNet::Join(const Core::String& playerName, const Zor_Address& address, const Core::String& password)
{
    // Only an unconnected client may join. The call blocks until the host answers or the deadline
    // passes.
    if (session_ == nullptr || hostMode_ || connected_)
        return false;
    // The time-out covers the whole join: connecting, the request and the
    // host's whole answer, whatever the host does meanwhile.
    const JoinClock::time_point deadline = JoinClock::now() + std::chrono::milliseconds(joinTimeOutMs_);
    // What a refused join left behind goes first.
    if (ZorPlayer* leftover = LocalPlayer())
        AllPlayers()->RemovePlayer(leftover->Id());
    localPlayer_.Reset();
    Zor_Address local;
    if (!OpenJoinSockets(address, deadline, local))
        return false;
    // The local player is listed before the request because its record is part of the request.
    // JoinFailed takes it out again.
    auto* player = new ZorPlayer(playerName, true, false, local);
    localPlayer_ = player;
    AddPlayer(player);
    hostAddress_ = address;
    // The read forecast is kept across joins to the same host, so a rejoin does not forget what
    // that host may still have unread. A different host starts it fresh.
    if (address != hostReadsFor_)
        hostReads_.Reset();
    hostReadsFor_ = address;
    hostReads_.SetRate(Network::PlayerReadRate());

    // The request is the password string followed by the local player's record.
    NetPayloadWriter request(scratch_);
    request.WriteCString(password);
    player->WriteRecord(request);
    std::vector<Network::Zor_Message> answers;
    // Sends on the stream, then waits for the answers with whatever time the deadline leaves.
    if (!SendRaw(Zor_Session::ClientStream, JoinRequestMessage, request.Data(), request.Size(), address) ||
        !session_->Receive(Zor_Session::ClientStream, answers, MillisecondsLeft(deadline))) {
        session_->FreeMessageData(answers);
        // A broken or late answer has the engine close the stream already:
        // that close is this peer's own too.
        if (!session_->HasSocket(Zor_Session::ClientStream))
            ++ownStreamCloses_;
        JoinFailed();
        return false;
    }
    // connected_ is checked after the answers are dispatched, so only an answer handled during
    // dispatch can complete the join.
    session_->DispatchMessages(answers);
    session_->FreeMessageData(answers);
    if (!connected_) {
        // A refusal closes the sockets but leaves the local player listed; the next Join removes
        // it first.
        CloseClientSockets(true);
        return false;
    }
    // The stream is marked served only once the join has succeeded.
    session_->SetSocketFlags(Zor_Session::ClientStream, Zor_Socket::FlagServed);
    hostAddress_ = address;
    RaiseSessionEvent(NetMessage::SessionJoined);
    return true;
}

int ZorNet::MillisecondsLeft(JoinClock::time_point deadline)
{
    // Rounds up, so 0.2 ms left gives 1 ms rather than 0. The result is clamped to 0..INT32_MAX,
    // and a passed deadline gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - JoinClock::now()).count();
    return static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX));
}

// Opens the stream to the host (connected by the deadline) and the datagram
// socket on the stream's local address and port, which is the player's
// address. When another socket holds that datagram port, the join connects
// again from another local port: the host sees only the connection that
// sends the request.
bool ZorNet::OpenJoinSockets(const Zor_Address& address, JoinClock::time_point deadline, Zor_Address& local)
{
    // Up to four connections are tried. A failed socket open or connect ends the join at once,
    // while a failed datagram bind closes both sockets and tries again.
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (session_->OpenSocket(Zor_Session::ClientStream, Zor_Socket::Stream, Zor_Address(), 0, 0) == nullptr)
            return false;
        if (!session_->Connect(Zor_Session::ClientStream, address, MillisecondsLeft(deadline)) ||
            !session_->GetSocketLocalAddress(Zor_Session::ClientStream, local)) {
            CloseClientSockets(true);
            return false;
        }
        local.UpdateHostString();
        if (session_->OpenSocket(Zor_Session::ClientDatagram, Zor_Socket::Datagram, local, Zor_Socket::FlagServed,
                                 Zor_Socket::OptionNonBlocking) != nullptr)
            return true;
        CloseClientSockets(true);
    }
    return false;
}

void ZorNet::JoinFailed()
{
    // Unlike a refusal in Join, this also takes the local player out of the all-players group.
    if (ZorPlayer* player = LocalPlayer())
        AllPlayers()->RemovePlayer(player->Id());
    localPlayer_.Reset();
    CloseClientSockets(true);
}

void ZorNet::CloseClientSockets(bool wait)
{
    // The closed event of a connection this peer closed itself is not the
    // host going away; it may arrive after a new join.
    if (session_->CloseSocket(Zor_Session::ClientStream, wait))
        ++ownStreamCloses_;
    // The datagram socket's close is not counted; only the stream's close is matched against a
    // later closed event.
    session_->CloseSocket(Zor_Session::ClientDatagram, wait);
}

bool ZorNet::Shutdown()
{
    if (session_ == nullptr)
        return false;
    // The networked objects go first, while the session and players still exist.
    baseNetObjects_.clear();
    objectComponents_.clear();
    netObjects_.Clear();
    // The host may hold what it took of the stream unread until it was to
    // have read everything; the leave waits for it that long.
    if (!hostMode_)
        session_->ExpectReadBy(Zor_Session::ClientStream, hostReads_.ReadBy());
    // Closing hands the socket-closed events to the handler, which ends the
    // session for the players.
    manager_.DestroySession(session_);
    Forget();
    // Every role flag is cleared, so the next Start picks host or client afresh.
    session_ = nullptr;
    hostMode_ = hosting_ = connected_ = false;
    localPlayer_.Reset();
    // The all-players group object is kept and emptied, while every other group is dropped.
    AllPlayers()->Clear();
    groups_.assign(1, allPlayers_);
    pingRecords_.clear();
    ownStreamCloses_ = 0;
    snapshotRequested_ = false;
    return true;
}

bool ZorNet::StartListening()
{
    // Valid only after Start, which recorded the discovery port.
    return session_ != nullptr && session_->StartDiscoveryListener(broadcastPort_);
}

bool ZorNet::IsActive() const
{
    // Needs a local player plus, for a host, a running Host or, for a client, a completed join.
    return LocalPlayer() != nullptr && (hostMode_ ? hosting_ : connected_);
}

bool ZorNet::IsHostMode() const
{
    return hostMode_;
}

// ---- Per frame ---------------------------------------------------------------

void ZorNet::UpdatePlayerInput(float)
{
    for (const Core::ObjectPtr& entry : AllPlayers()->GetPlayers()) {
        ZorPlayer* player = AsPlayer(entry);
        // Clears the network keyboard state of each remote player on the host, and of every player
        // on a client, its own included; mice are left alone.
        if (hostMode_ && player->IsLocalPlayer())
            continue;
        if (Input::Keyboard* keyboard = player->Keyboard())
            keyboard->SetNetworkState(nullptr, 0);
    }
}

void ZorNet::ReturnMemoryOfNetObjects()
{
    // The networked objects let go of by the last update have left their
    // layers since: what they held (a host's names may be long) goes back
    // to the system once it adds up.
    letGoBytes_ += netObjects_.TakeBytesLetGo();
    // Memory goes back only once kReturnAfterBytesLetGo bytes have built up; then the count starts
    // over.
    if (letGoBytes_ < kReturnAfterBytesLetGo)
        return;
    letGoBytes_ = 0;
    Network::ReturnFreedMemory();
}

bool ZorNet::IsUpdateTick(float dt)
{
    // Fires at most once per call. After one interval is taken, the rest is capped at dt, so a
    // stall yields one tick, not a burst. For example, with an interval of 0.05, 0.18 accumulated
    // and dt 0.03, 0.03 is left rather than 0.13.
    if (updateAccumulator_ < updateInterval_)
        return false;
    updateAccumulator_ -= updateInterval_;
    if (updateAccumulator_ > dt)
        updateAccumulator_ = dt;
    return true;
}

void ZorNet::Update(float dt)
{
    // Runs even without a session, so objects let go after Shutdown are still counted.
    ReturnMemoryOfNetObjects();
    if (session_ == nullptr)
        return;
    updateAccumulator_ += dt;
    AgeDiscoveredSessions(dt);
    uint32_t handled = 0;
    uint32_t remaining = 0;
    if (hostMode_) {
        // A host pings and refreshes its descriptor every frame, then pumps. On an update tick it
        // sends the level name unreliably to everyone, followed by the object states.
        SendPings();
        RefreshBroadcastDescriptor();
        session_->PumpMessages(pumpTimeLimit_, pumpIdleLimit_, handled, remaining);
        if (IsUpdateTick(dt)) {
            const Core::String level = hooks_ != nullptr ? hooks_->CurrentLevelName() : Core::String();
            NetPayloadWriter name(scratch_);
            name.WriteCString(level);
            SendSystemMessage(LevelName, name.Data(), name.Size(), nullptr, false);
            SendObjectStates();
        }
        return;
    }
    // A client sends its inputs before pumping, and only while it is joined.
    if (IsUpdateTick(dt) && IsActive())
        SendInputStates();
    session_->PumpMessages(pumpTimeLimit_, pumpIdleLimit_, handled, remaining);
}

void ZorNet::SendInputStates()
{
    Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    // The keyboard is sent only while a key is down; the mouse is sent on every tick it exists.
    if (keyboard != nullptr && keyboard->AnyKey())
        SendDeviceState(KeyboardState, *keyboard);
    if (Input::Mouse* mouse = Input::Mouse::GetInstance())
        SendDeviceState(MouseState, *mouse);
}

template <class Device>
void ZorNet::SendDeviceState(uint32_t kind, Device& device)
{
    const void* state = nullptr;
    unsigned size = 0;
    device.GetNetworkState(state, size);
    // Nothing is sent for an empty state. The payload is the local player's id followed by the raw
    // state bytes.
    if (state == nullptr || size == 0)
        return;
    NetPayloadWriter out(scratch_);
    out.WriteUint32(LocalPlayer()->Id()).WriteBytes(state, size);
    SendSystemMessage(kind, out.Data(), out.Size(), nullptr, false);
}

// ---- Events -------------------------------------------------------------------

bool ZorNet::RaiseEvent(NetMessage& event)
{
    // Held for the call: a hook that keeps a reference keeps it alive.
    Core::ObjectPtr hold(&event);
    // Returns false when there is no callback; otherwise it returns the callback's answer.
    return callback_ != nullptr && callback_(&event);
}

void ZorNet::RaiseSessionEvent(int kind)
{
    // The event is newly made and held only by RaiseEvent's reference, unless a hook keeps one.
    RaiseEvent(*new NetSessionMessage(kind, hostAddress_));
}

void ZorNet::RaisePlayerEvent(int kind, ZorPlayer* player)
{
    RaiseEvent(*new NetPlayerMessage(kind, player));
}

// ---- Players and groups ----------------------------------------------------------

ZorPlayer* ZorNet::LocalPlayer() const
{
    return localPlayer_.GetAs<ZorPlayer>();
}

ZorGroup* ZorNet::AllPlayers() const
{
    return allPlayers_.GetAs<ZorGroup>();
}

ZorPlayer* ZorNet::FindPlayer(uint32_t id) const
{
    return AllPlayers()->FindPlayer(id);
}

ZorPlayer* ZorNet::FindPlayer(const Core::String& name) const
{
    return AllPlayers()->FindPlayer(name);
}

std::vector<Core::ObjectPtr> ZorNet::GetSessionPlayers() const
{
    return AllPlayers()->GetPlayers();
}

uint32_t ZorNet::GetSessionPlayersNumber() const
{
    return static_cast<uint32_t>(AllPlayers()->GetSize());
}

ZorGroup* ZorNet::FindGroup(uint32_t id, const ZorPlayer* player) const
{
    // A null player means the local player. The first group in creation order whose id matches and
    // that the player can see is returned.
    if (player == nullptr)
        player = LocalPlayer();
    for (const Core::ObjectPtr& entry : groups_) {
        auto* group = entry.GetAs<ZorGroup>();
        if (group->GetID() == id && group->IsVisibleTo(player))
            return group;
    }
    return nullptr;
}

ZorGroup* ZorNet::FindGroup(const Core::String& name, const ZorPlayer* player) const
{
    // As above, but matched by exact name.
    if (player == nullptr)
        player = LocalPlayer();
    for (const Core::ObjectPtr& entry : groups_) {
        auto* group = entry.GetAs<ZorGroup>();
        if (group->Name() == name && group->IsVisibleTo(player))
            return group;
    }
    return nullptr;
}

bool ZorNet::AddPlayer(ZorPlayer* player)
{
    // Refuses without a session, for a null player, or for an id already listed, so a repeated
    // player record is ignored.
    if (session_ == nullptr || player == nullptr || AllPlayers()->Contains(player->Id()))
        return false;
    // Holds the player for the rest of the call.
    Core::ObjectPtr hold(player);
    // On the host, the newcomer gets network input devices and its record goes to every remote
    // player already listed. Because this happens before it is added, it is not sent to itself.
    if (hosting_) {
        player->SetNetworkDevices(Input::CreateNetworkKeyboard().Get(), Input::CreateNetworkMouse().Get());
        NetPayloadWriter record(scratch_);
        player->WriteRecord(record);
        for (const Core::ObjectPtr& entry : AllPlayers()->GetPlayers())
            if (!AsPlayer(entry)->IsLocalPlayer())
                SendRaw(Zor_Session::HostListener, PlayerJoined, record.Data(), record.Size(),
                        AsPlayer(entry)->Address());
    } else if (player->IsHostPlayer()) {
        // On a client, the host's player takes its address from the stream's remote end, replacing
        // what its record carried.
        Zor_Address remote;
        if (session_->GetSocketRemoteAddress(Zor_Session::ClientStream, remote)) {
            remote.UpdateHostString();
            player->SetAddress(remote);
        }
    }
    AllPlayers()->AddPlayer(player);
    RaisePlayerEvent(NetMessage::PlayerAdded, player);
    return true;
}

bool ZorNet::SendPlayerList(ZorPlayer* newcomer)
{
    // Host only. Every listed player's record goes to the newcomer, its own included.
    if (session_ == nullptr || !hosting_ || newcomer == nullptr)
        return false;
    bool sent = true;
    for (const Core::ObjectPtr& entry : AllPlayers()->GetPlayers()) {
        NetPayloadWriter record(scratch_);
        AsPlayer(entry)->WriteRecord(record);
        // The send comes first in the expression, so one failure makes the result false without
        // skipping the later records.
        sent = SendRaw(Zor_Session::HostListener, PlayerJoined, record.Data(), record.Size(), newcomer->Address()) &&
               sent;
    }
    return sent;
}

bool ZorNet::RemovePlayer(ZorPlayer* player)
{
    if (session_ == nullptr || player == nullptr)
        return false;
    // Holds the player while it leaves its groups and its record is written.
    Core::ObjectPtr hold(player);
    const bool wasLocal = player->IsLocalPlayer();
    const bool wasHost = player->IsHostPlayer();
    // Listeners hear of the removal while the player is still listed.
    RaisePlayerEvent(NetMessage::PlayerRemoved, player);
    AllPlayers()->RemovePlayer(player->Id());
    ForgetGroupsOf(player);
    // The host tells every remaining remote player; the removed one is already out of the list.
    if (hosting_) {
        NetPayloadWriter record(scratch_);
        player->WriteRecord(record);
        for (const Core::ObjectPtr& entry : AllPlayers()->GetPlayers())
            if (!AsPlayer(entry)->IsLocalPlayer())
                SendRaw(Zor_Session::HostListener, PlayerLeft, record.Data(), record.Size(),
                        AsPlayer(entry)->Address());
    }
    // On a client, losing itself or the host ends the session: the sockets close without waiting
    // and every player is dropped.
    if ((wasLocal || wasHost) && connected_) {
        connected_ = false;
        CloseClientSockets(false);
        RaiseSessionEvent(NetMessage::SessionEnded);
        AllPlayers()->Clear();
        localPlayer_.Reset();
    }
    if (wasLocal)
        localPlayer_.Reset();
    // A host removing its own player stops hosting and closes the broadcast, datagram socket and
    // listener. The session stays until Shutdown, so Host may run again.
    if (wasLocal && hosting_) {
        hosting_ = false;
        session_->StopBroadcast();
        session_->CloseSocket(Zor_Session::HostDatagram, false);
        session_->StopHostListener(false);
        RaiseSessionEvent(NetMessage::SessionEnded);
        AllPlayers()->Clear();
        localPlayer_.Reset();
    }
    return true;
}

bool ZorNet::CreateGroup(ZorGroup* group)
{
    ZorPlayer* local = LocalPlayer();
    if (local == nullptr || group == nullptr)
        return false;
    Core::ObjectPtr hold(group);
    // A host adds a group locally and refuses a duplicate id; nothing is sent to the clients.
    if (hostMode_) {
        for (const Core::ObjectPtr& entry : groups_)
            if (entry.GetAs<ZorGroup>()->GetID() == group->GetID())
                return false;
        if (!hosting_)
            return false;
        groups_.emplace_back(group);
        return true;
    }
    // A client must be joined. It checks the host's limits, claims ownership, and reliably sends
    // its id, the group id, the name and the member ids. It keeps the group only when that send
    // succeeds.
    if (!connected_)
        return false;
    // The host refuses what is past its bounds: so does the client.
    if (group->Name().length() > Network::MaxGroupNameLength() ||
        CountGroupsOwnedBy(local) >= Network::MaxGroupsPerPlayer())
        return false;
    group->SetOwner(local);
    // Checked after SetOwner, and a group with no members is never sent.
    if (group->GetSize() == 0)
        return false;
    NetPayloadWriter out(scratch_);
    out.WriteUint32(local->Id()).WriteUint32(group->GetID()).WriteCString(group->Name());
    for (const Core::ObjectPtr& member : group->GetPlayers())
        out.WriteUint32(AsPlayer(member)->Id());
    if (!SendSystemMessage(CreateGroupMessage, out.Data(), out.Size(), nullptr, true))
        return false;
    groups_.emplace_back(group);
    return true;
}

uint32_t ZorNet::CountGroupsOwnedBy(const ZorPlayer* owner) const
{
    uint32_t count = 0;
    // A null owner counts nothing.
    for (const Core::ObjectPtr& entry : groups_)
        if (owner != nullptr && entry.GetAs<ZorGroup>()->GetOwner() == owner)
            ++count;
    return count;
}

void ZorNet::ForgetGroupsOf(ZorPlayer* player)
{
    // Only the host and the owner's own peer hold a player's groups, so
    // nobody else has a copy to be told about.
    std::erase_if(groups_, [&](const Core::ObjectPtr& entry) {
        auto* group = entry.GetAs<ZorGroup>();
        return entry != allPlayers_ && group->GetOwner() == player;
    });
    // The player then leaves each remaining group other than the all-players group, which the
    // caller handles.
    for (const Core::ObjectPtr& entry : groups_)
        if (entry != allPlayers_)
            entry.GetAs<ZorGroup>()->RemovePlayer(player->Id());
}

bool ZorNet::DestroyGroup(ZorGroup* group)
{
    ZorPlayer* local = LocalPlayer();
    // The all-players group can never be destroyed.
    if (local == nullptr || group == nullptr || allPlayers_ == group)
        return false;
    if (hostMode_) {
        if (!hosting_)
            return false;
        // Removes by object identity. A group that is not listed leaves groups_ unchanged, and the
        // call still returns true.
        std::erase(groups_, Core::ObjectPtr(group));
        return true;
    }
    if (!connected_)
        return false;
    NetPayloadWriter out(scratch_);
    out.WriteUint32(local->Id()).WriteUint32(group->GetID());
    // A client drops its copy only after the reliable request to the host was sent.
    if (!SendSystemMessage(DestroyGroupMessage, out.Data(), out.Size(), nullptr, true))
        return false;
    std::erase(groups_, Core::ObjectPtr(group));
    return true;
}

// ---- Messages -------------------------------------------------------------------

bool ZorNet::SendRaw(int32_t socketId, uint32_t kind, const void* data, uint32_t length,
                     const Zor_Address& destination, const Zor_Address* relayedFrom)
{
    if (session_ == nullptr)
        return false;
    // Only the host's stream listener relays; a relayed message on any other socket is sent as
    // this peer's own.
    if (relayedFrom != nullptr && socketId == Zor_Session::HostListener)
        return session_->Relay(socketId, kind, data, length, destination);
    return session_->Send(socketId, kind, data, length, destination, nullptr);
}

bool ZorNet::SendSystemMessage(uint32_t kind, const void* data, uint32_t length, ZorGroup* group, bool reliable,
                               const Zor_Address* relayedFrom)
{
    if (session_ == nullptr)
        return false;
    // A null group means every player.
    if (group == nullptr)
        group = AllPlayers();
    // A client always sends to the host, with the number of copies the host will carry on.
    if (!hostMode_)
        return connected_ && SendToHost(kind, data, length, reliable, CopiesAtHost(kind, group));
    if (!hosting_)
        return false;
    bool sent = true;
    uint32_t copies = 0;
    // One copy per remote member: reliable ones go over the listener's streams, the rest as
    // datagrams. Sending goes on after a failure.
    for (const Core::ObjectPtr& entry : group->GetPlayers()) {
        if (AsPlayer(entry)->IsLocalPlayer())
            continue;
        sent = SendRaw(reliable ? Zor_Session::HostListener : Zor_Session::HostDatagram, kind, data, length,
                       AsPlayer(entry)->Address(), relayedFrom) &&
               sent;
        ++copies;
    }
    ChargeCopies(relayedFrom, copies, length);
    return sent;
}

// The copies of a player's message carried on are work the player made:
// they count against its rate, each with its bytes.
void ZorNet::ChargeCopies(const Zor_Address* relayedFrom, uint32_t copies, uint32_t length)
{
    if (relayedFrom == nullptr || copies == 0)
        return;
    // For example, a 100-byte payload carried to 3 players charges 3 × (100 + header + work bytes)
    // to the sender's address. The sum is 64-bit, so the product cannot overflow.
    const uint64_t each = uint64_t{length} + Network::kFrameHeaderSize + Network::kMessageWorkBytes;
    session_->ChargeAdmittedReads(Zor_Session::HostListener, *relayedFrom, each * copies);
}

// The copies of a client's message of kind to group that its host carries
// on: texts, data and removed objects go to every player of the group but
// the host's own.
uint32_t ZorNet::CopiesAtHost(uint32_t kind, const ZorGroup* group) const
{
    // Other kinds are not carried on, so they cost only the message itself.
    if (kind != Text && kind != Data && kind != RemoveObject)
        return 0;
    uint32_t copies = 0;
    for (const Core::ObjectPtr& entry : group->GetPlayers())
        copies += AsPlayer(entry)->IsHostPlayer() ? 0 : 1;
    return copies;
}

// A client's message, counted as its host will charge it: its bytes and the
// host's work on it, and as much again for each copy carried on. It is not
// sent when the host would not have read it in time.
bool ZorNet::SendToHost(uint32_t kind, const void* data, uint32_t length, bool reliable, uint32_t copies)
{
    const uint64_t each = uint64_t{length} + Network::kFrameHeaderSize + Network::kMessageWorkBytes;
    // One charge for the host's read plus one for each copy. For example, a 40-byte text with 2
    // copies counts 3 × (40 + header + work bytes).
    const uint64_t charge = each * (uint64_t{copies} + 1);
    const auto now = Network::Zor_Read_Forecast::Clock::now();
    // Nothing is recorded when the forecast refuses or the send fails, so only sent messages use
    // up the rate.
    if (!hostReads_.Fits(charge, now) ||
        !SendRaw(reliable ? Zor_Session::ClientStream : Zor_Session::ClientDatagram, kind, data, length, hostAddress_))
        return false;
    hostReads_.Add(charge, now);
    return true;
}

bool ZorNet::SendSystemMessageTo(uint32_t kind, const void* data, uint32_t length, ZorPlayer* player, bool reliable,
                                 const Zor_Address* relayedFrom)
{
    if (session_ == nullptr)
        return false;
    if (!hostMode_) {
        // The host hands a text to one player to that player alone, and
        // carries a client's data to one player on to everybody.
        const uint32_t copies = kind != Text ? CopiesAtHost(kind, AllPlayers())
                                : player != nullptr && !player->IsHostPlayer() ? 1
                                                                               : 0;
        return connected_ && SendToHost(kind, data, length, reliable, copies);
    }
    if (!hosting_ || player == nullptr)
        return false;
    // The host sends straight to the player's address and charges one copy to the relayed sender.
    const bool sent = SendRaw(reliable ? Zor_Session::HostListener : Zor_Session::HostDatagram, kind, data, length,
                              player->Address(), relayedFrom);
    ChargeCopies(relayedFrom, 1, length);
    return sent;
}

bool ZorNet::SendText(bool reliable, const Core::String& text, uint32_t target, ZorGroup* group, ZorPlayer* player,
                      bool echo)
{
    ZorPlayer* local = LocalPlayer();
    if (local == nullptr)
        return false;
    NetPayloadWriter out(scratch_);
    // The payload is the sender's id, the target id and the text.
    out.WriteUint32(local->Id()).WriteUint32(target).WriteCString(text);
    // A client's text to one player goes through the host, which reads the
    // repeated id as "to this player alone".
    if (player != nullptr && !hostMode_)
        out.WriteUint32(target);
    // With a player, the text goes to that player alone; otherwise it goes to the group, or to
    // everyone when the group is null.
    const bool sent = player != nullptr ? SendSystemMessageTo(Text, out.Data(), out.Size(), player, reliable)
                                        : SendSystemMessage(Text, out.Data(), out.Size(), group, reliable);
    if (sent && echo)
        RaiseEvent(*new NetTextMessage(text, local));
    return sent;
}

bool ZorNet::SendTextMessage(bool reliable, const Core::String& text, bool echo)
{
    // Target AllPlayersId with no group means every player.
    return SendText(reliable, text, AllPlayersId, nullptr, nullptr, echo);
}

bool ZorNet::SendTextMessageToGroup(bool reliable, const Core::String& text, ZorGroup* group, bool echo)
{
    return group != nullptr && SendText(reliable, text, group->GetID(), group, nullptr, echo);
}

bool ZorNet::SendTextMessageToPlayer(bool reliable, const Core::String& text, ZorPlayer* player, bool echo)
{
    return player != nullptr && SendText(reliable, text, player->Id(), nullptr, player, echo);
}

bool ZorNet::SendData(bool reliable, uint32_t dataType, uint32_t size, const void* data, uint32_t target,
                      ZorGroup* group, ZorPlayer* player, bool echo)
{
    ZorPlayer* local = LocalPlayer();
    // A null buffer is allowed only for zero bytes.
    if (local == nullptr || (data == nullptr && size != 0))
        return false;
    NetPayloadWriter out(scratch_);
    // The payload is the sender's id, the target, the data type, the size, and then the bytes.
    out.WriteUint32(local->Id()).WriteUint32(target).WriteUint32(dataType).WriteUint32(size).WriteBytes(data, size);
    const bool sent = player != nullptr ? SendSystemMessageTo(Data, out.Data(), out.Size(), player, reliable)
                                        : SendSystemMessage(Data, out.Data(), out.Size(), group, reliable);
    if (sent && echo)
        RaiseEvent(*new NetDataMessage(NetMessage::DataReceived, static_cast<int>(dataType), static_cast<int>(size),
                                       size != 0 ? data : nullptr, local));
    return sent;
}

bool ZorNet::SendDataMessage(bool reliable, uint32_t dataType, uint32_t size, const void* data, bool echo)
{
    return SendData(reliable, dataType, size, data, AllPlayersId, nullptr, nullptr, echo);
}

bool ZorNet::SendDataMessageToGroup(bool reliable, uint32_t dataType, uint32_t size, const void* data,
                                    ZorGroup* group, bool echo)
{
    return group != nullptr && SendData(reliable, dataType, size, data, group->GetID(), group, nullptr, echo);
}

bool ZorNet::SendDataMessageToPlayer(bool reliable, uint32_t dataType, uint32_t size, const void* data,
                                     ZorPlayer* player, bool echo)
{
    return player != nullptr &&
           SendData(reliable, dataType, size, data, AllPlayersId, nullptr, player, echo);
}

bool ZorNet::RequestSnapshot()
{
    ZorPlayer* local = LocalPlayer();
    // Client only. It sends the local id reliably as LevelLoaded and marks a snapshot as
    // requested; Shutdown clears the mark.
    if (local == nullptr || hostMode_)
        return false;
    const uint32_t id = local->Id();
    if (!SendSystemMessage(LevelLoaded, &id, sizeof(id), nullptr, true))
        return false;
    snapshotRequested_ = true;
    return true;
}

void ZorNet::SendPings()
{
    // The records are rebuilt on each call, so only the latest round of pings has send times.
    pingRecords_.clear();
    ZorPlayer* local = LocalPlayer();
    if (local == nullptr || !hosting_)
        return;
    NetPayloadWriter out(scratch_);
    out.WriteUint32(local->Id());
    for (const Core::ObjectPtr& entry : AllPlayers()->GetPlayers()) {
        ZorPlayer* player = AsPlayer(entry);
        if (player->IsLocalPlayer())
            continue;
        // Each remote player's send time is stored just before its ping datagram, which carries
        // the host's id.
        pingRecords_.push_back({player->Id(), Core::GetTime()});
        SendRaw(Zor_Session::HostDatagram, Ping, out.Data(), out.Size(), player->Address());
    }
}

// ---- Discovery --------------------------------------------------------------------

void ZorNet::MergeDiscoveredSession(const ZorBroadcast& session)
{
    // Sessions are keyed by host address: a repeated broadcast updates its entry, while a new host
    // adds one.
    for (ZorBroadcast& known : discoveredSessions_) {
        if (known.hostAddress == session.hostAddress) {
            known.Assign(session);
            return;
        }
    }
    discoveredSessions_.push_back(session);
}

void ZorNet::AgeDiscoveredSessions(float dt)
{
    // Each entry ages by dt per update and is dropped once its age reaches broadcastTimeOut_.
    for (ZorBroadcast& session : discoveredSessions_)
        session.age += dt;
    std::erase_if(discoveredSessions_,
                  [&](const ZorBroadcast& session) { return session.age >= broadcastTimeOut_; });
}

bool ZorNet::ReceiveSessionDescriptor(const uint8_t* payload, uint32_t length, const Zor_Address& sender)
{
    // Descriptors are ignored once joined, and one that fails to parse is dropped.
    if (connected_)
        return false;
    ZorBroadcast session;
    if (!session.ReadDescriptor(payload, length, sender))
        return false;
    MergeDiscoveredSession(session);
    return true;
}

bool ZorNet::RefreshBroadcastDescriptor()
{
    ZorPlayer* local = LocalPlayer();
    if (session_ == nullptr || !hosting_ || local == nullptr)
        return false;
    // Rebuilt on each host update with the current player count and the local player's address.
    const std::vector<uint8_t> descriptor =
        ZorBroadcast::BuildDescriptor(local->Address(), maxPlayers_, GetSessionPlayersNumber(),
                                      session_->IsPasswordProtected(), session_->GetSessionName(), networkId_);
    return session_->UpdateBroadcast(descriptor.data(), static_cast<uint32_t>(descriptor.size()));
}

} // namespace Zorvel
