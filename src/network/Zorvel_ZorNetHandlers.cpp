// The session callbacks of the network object: what the host and a client
// do with each system message. Every field a peer sends is read through a
// bounded reader; a message that does not read whole is ignored, and a
// message that names a player counts only when it comes from that player.
#include "Zorvel_ZorNet.h"

#include "Core_Startup.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Network_Engine.h"
#include "Network_Zor_Session.h"
#include "Zorvel_NetDataMessage.h"
#include "Zorvel_NetObjectHooks.h"
#include "Zorvel_NetPayloadReader.h"
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_NetPlayerMessage.h"
#include "Zorvel_NetTextMessage.h"
#include "Zorvel_ZorGroup.h"
#include "Zorvel_ZorPlayer.h"

namespace Zorvel {

using Network::Zor_Address;
using Network::Zor_Message;
using Network::Zor_Session;

namespace {

// Each handler that reads fields builds its own reader, so reading always starts at the first
// payload byte. A read past payloadLength makes the reader's Failed() true instead of reading
// outside the payload.
NetPayloadReader ReaderOf(const Zor_Message& message)
{
    return NetPayloadReader(message.payload, message.payloadLength);
}

} // namespace

bool ZorNet::HostMessageHandler(Zor_Message* message)
{
    // ForSession maps the message's session to its started network. When there is no message, or
    // no started network owns that session, the handler answers false and nothing is handled.
    ZorNet* network = message != nullptr ? ForSession(message->session) : nullptr;
    if (network == nullptr)
        return false;
    network->HandleHostMessage(*message);
    return true;
}

bool ZorNet::ClientMessageHandler(Zor_Message* message)
{
    ZorNet* network = message != nullptr ? ForSession(message->session) : nullptr;
    if (network == nullptr)
        return false;
    network->HandleClientMessage(*message);
    return true;
}

// The id comes from the payload and can claim any player. It counts only when that player exists,
// is not this peer's own player, and is registered at the very address the message came from. A
// peer therefore cannot speak for another peer, or for the host's player.
ZorPlayer* ZorNet::FindSender(uint32_t id, const Zor_Address& from) const
{
    ZorPlayer* player = FindPlayer(id);
    if (player == nullptr || player->IsLocalPlayer() || player->Address() != from)
        return nullptr;
    return player;
}

// ---- Host ----------------------------------------------------------------------

void ZorNet::HandleHostMessage(Zor_Message& message)
{
    // When the host's listener closes, the hosted session ends: removing the local player ends the
    // session.
    if (message.kind == Zor_Message::SocketClosed && message.socketId == Zor_Session::HostListener) {
        if (ZorPlayer* local = LocalPlayer())
            RemovePlayer(local);
        return;
    }
    // A closed connection drops the remote player registered at that address. The host's own
    // player is never removed this way.
    if (message.kind == Zor_Message::ConnectionClosed) {
        if (ZorPlayer* player = AllPlayers()->FindPlayer(message.address); player != nullptr && !player->IsLocalPlayer())
            RemovePlayer(player);
        return;
    }
    // Only data received while hosting is dispatched. Connection events and anything that arrives
    // before Host are dropped.
    if (message.kind != Zor_Message::DataReceived || !hosting_)
        return;
    NetPayloadReader in = ReaderOf(message);
    switch (message.messageKind) {
    case JoinRequestMessage:
        HandleJoinRequest(message);
        break;
    case CreateGroupMessage:
        HandleCreateGroup(in, message.address);
        break;
    case DestroyGroupMessage:
        HandleDestroyGroup(in, message.address);
        break;
    case RemoveObject:
        HandleHostRemoveObject(message);
        break;
    case Text:
        HandleHostText(message);
        break;
    case Data:
        HandleHostData(message);
        break;
    case KeyboardState:
        HandleInputState(message, true);
        break;
    case MouseState:
        HandleInputState(message, false);
        break;
    case LevelLoaded:
        HandleLevelLoaded(in, message.address);
        break;
    case PingReply:
        HandlePingReply(in, message.address);
        break;
    default:
        break;
    }
}

// The request must come over a listener connection. An address that already has a player gets no
// second one, so a peer cannot join twice over one connection.
void ZorNet::HandleJoinRequest(const Zor_Message& message)
{
    // Only over a connection, and one player per connection.
    if (message.socketId != Zor_Session::HostListener || message.socket == nullptr ||
        AllPlayers()->FindPlayer(message.address) != nullptr)
        return;
    NetPayloadReader in = ReaderOf(message);
    Core::ObjectPtr joined;
    const int32_t code = AnswerJoinRequest(in, message.address, joined);
    // When the request did not read whole, no reply is sent at all, even if AnswerJoinRequest
    // already chose a refusal code.
    if (in.Failed())
        return;
    // A joined player's connection is let in before it hears so: no longer
    // held to the limits of connections that have not joined, and read for
    // whatever it sends once it has the answer.
    const bool admitted = code >= 0 && joined;
    // joined is set only on success, so a refused peer stays under the limits for connections that
    // have not joined. It is read no further than those limits allow.
    if (admitted)
        session_->AdmitConnection(message.socketId, message.address);
    // The reply is the bare 4-byte code: a JoinRefusal value below 0, or the newcomer's new id.
    SendRaw(message.socketId, JoinReply, &code, sizeof(code), message.address);
    if (!admitted)
        return;
    // The list is sent before AddPlayer runs, so it carries only the players already present.
    // AddPlayer then announces the newcomer and raises its event.
    SendPlayerList(joined.GetAs<ZorPlayer>());
    AddPlayer(joined.GetAs<ZorPlayer>());
}

// The checks run in order: record read, session full, password, id clash, then the game's verdict.
// For example, with maxPlayers_ 4 and four players listed, the answer is SessionFull (-1),
// whatever the password.
int32_t ZorNet::AnswerJoinRequest(NetPayloadReader& in, const Zor_Address& peer, Core::ObjectPtr& joined)
{
    const Core::String password = in.ReadCString();
    ZorPlayer claimed;
    if (!claimed.ReadRecord(in))
        return RefusedByGame;
    if (GetSessionPlayersNumber() >= maxPlayers_)
        return SessionFull;
    if (session_->IsPasswordProtected() && password != session_->GetPassword())
        return WrongPassword;
    // The newcomer is the connection it came over: its address, never the
    // host, whatever the record says.
    Zor_Address address = peer;
    address.UpdateHostString();
    Core::ObjectPtr candidate = new ZorPlayer(claimed.Name(), false, false, address);
    auto* player = candidate.GetAs<ZorPlayer>();
    player->AssignNextId();
    // A freshly assigned id that "All_Players" already holds refuses with IdPresent instead of
    // listing two players under one id.
    if (AllPlayers()->Contains(player->Id()))
        return IdPresent;
    // The event callback decides. A false answer refuses with RefusedByGame (-4), and the
    // candidate is dropped with candidate.
    if (!RaiseEvent(*new NetPlayerMessage(NetMessage::JoinRequest, player)))
        return RefusedByGame;
    joined = candidate;
    // On success the code is the new id. HandleJoinReply on the client takes it as its player's
    // id.
    return static_cast<int32_t>(player->Id());
}

// The payload holds the owner's id, the group id, the name, then any number of member ids. Every
// field is read before the checks, so a short payload shows up only in in.Failed().
void ZorNet::HandleCreateGroup(NetPayloadReader& in, const Zor_Address& from)
{
    ZorPlayer* owner = FindSender(in.ReadUint32(), from);
    const uint32_t id = in.ReadUint32();
    const Core::String name = in.ReadCString();
    if (owner == nullptr || in.Failed() || id == 0 || name.length() > Network::MaxGroupNameLength() ||
        CountGroupsOwnedBy(owner) >= Network::MaxGroupsPerPlayer())
        return;
    // Group ids are unique across all groups, so a request reusing any existing id is ignored.
    for (const Core::ObjectPtr& entry : groups_)
        if (entry.GetAs<ZorGroup>()->GetID() == id)
            return;
    Core::ObjectPtr group = new ZorGroup(name, owner);
    group.GetAs<ZorGroup>()->SetID(id);
    // Each remaining 4 bytes is one member id. A trailing 1 to 3 bytes are ignored.
    while (in.Remaining() >= 4)
        group.GetAs<ZorGroup>()->AddPlayer(FindPlayer(in.ReadUint32()));
    CreateGroup(group.GetAs<ZorGroup>());
}

void ZorNet::HandleDestroyGroup(NetPayloadReader& in, const Zor_Address& from)
{
    ZorPlayer* requester = FindSender(in.ReadUint32(), from);
    const uint32_t id = in.ReadUint32();
    if (requester == nullptr || in.Failed())
        return;
    // A requester can only reach groups visible to it through FindGroup. DestroyGroup never drops
    // "All_Players".
    if (ZorGroup* group = FindGroup(id, requester))
        DestroyGroup(group);
}

void ZorNet::HandleHostRemoveObject(const Zor_Message& message)
{
    NetPayloadReader in = ReaderOf(message);
    const uint32_t owner = in.ReadUint32();
    const uint32_t number = in.ReadUint32();
    // A client removes only its own objects.
    const ZorPlayer* sender = AllPlayers()->FindPlayer(message.address);
    // A client may remove only objects whose owner is itself, found by its connection's address
    // rather than by a claimed id.
    if (in.Failed() || sender == nullptr || sender->IsLocalPlayer() || sender->Id() != owner)
        return;
    if (FindNetObject(owner, number) == nullptr)
        return;
    RemoveNetObjectEntry(owner, number);
    // Only the 8 bytes read (owner, number) are relayed to "All_Players". relayedFrom charges
    // every copy to the sender's rate. The check on in.Failed() proved the payload holds those 8
    // bytes.
    SendSystemMessage(RemoveObject, message.payload, 8, nullptr, true, &message.address);
}

void ZorNet::HandleHostText(const Zor_Message& message)
{
    NetPayloadReader in = ReaderOf(message);
    ZorPlayer* sender = FindSender(in.ReadUint32(), message.address);
    const uint32_t targetId = in.ReadUint32();
    const Core::String text = in.ReadCString();
    // Only the message up to the text's end goes on; what follows it is
    // the one-player form's repeated target id, or nothing.
    const uint32_t declared = in.Consumed();
    if (in.Failed() || sender == nullptr)
        return;
    // The holds keep the sender, and later the group, alive through a relay that may drop players
    // that cannot keep up, and through the event.
    Core::ObjectPtr holdSender(sender);
    // Exactly 4 more bytes equal to the target id mark the one-player form. Any other tail makes
    // the message a group text, and the tail is not relayed.
    if (in.Remaining() == 4 && in.ReadUint32() == targetId) {
        DeliverTextToPlayer(message.payload, declared, text, sender, FindPlayer(targetId), message.address);
        return;
    }
    ZorGroup* group = FindGroup(targetId, sender);
    if (group == nullptr)
        return;
    Core::ObjectPtr holdGroup(group);
    SendSystemMessage(Text, message.payload, declared, group, true, &message.address);
    ZorPlayer* local = LocalPlayer();
    // The host's own player sees a group text only when it is a member of that group.
    if (local != nullptr && group->Contains(local->Id()))
        RaiseEvent(*new NetTextMessage(text, sender));
}

void ZorNet::DeliverTextToPlayer(const uint8_t* text, uint32_t length, const Core::String& content,
                                 ZorPlayer* sender, ZorPlayer* target, const Zor_Address& from)
{
    // An unknown target id drops the text silently. A remote target gets the declared bytes,
    // without the repeated id, charged to the sender.
    if (target == nullptr)
        return;
    if (target->IsLocalPlayer())
        RaiseEvent(*new NetTextMessage(content, sender));
    else
        SendSystemMessageTo(Text, text, length, target, true, &from);
}

void ZorNet::HandleHostData(const Zor_Message& message)
{
    NetPayloadReader in = ReaderOf(message);
    ZorPlayer* sender = FindSender(in.ReadUint32(), message.address);
    const uint32_t groupId = in.ReadUint32();
    const uint32_t dataType = in.ReadUint32();
    const uint32_t size = in.ReadUint32();
    // SkipBytes fails the reader when fewer than size bytes remain. The upper bound on size keeps
    // the int casts below from going negative.
    const uint8_t* data = in.SkipBytes(size);
    ZorGroup* group = sender != nullptr ? FindGroup(groupId, sender) : nullptr;
    if (in.Failed() || group == nullptr || size > 0x7FFFFFFFu)
        return;
    Core::ObjectPtr holdSender(sender);
    Core::ObjectPtr holdGroup(group);
    // Exactly the declared data goes on, nothing after it.
    SendSystemMessage(Data, message.payload, in.Consumed(), group, true, &message.address);
    ZorPlayer* local = LocalPlayer();
    if (local != nullptr && group->Contains(local->Id()))
        RaiseEvent(*new NetDataMessage(NetMessage::DataReceived, static_cast<int>(dataType), static_cast<int>(size),
                                       size != 0 ? data : nullptr, sender));
}

void ZorNet::HandleInputState(const Zor_Message& message, bool keyboard)
{
    NetPayloadReader in = ReaderOf(message);
    ZorPlayer* sender = FindSender(in.ReadUint32(), message.address);
    if (sender == nullptr || in.Failed())
        return;
    if (keyboard) {
        // Everything after the sender id is the device's network state. A player without that
        // device ignores it.
        if (Input::Keyboard* device = sender->Keyboard())
            device->SetNetworkState(in.Position(), in.Remaining());
    } else if (Input::Mouse* device = sender->Mouse()) {
        device->SetNetworkState(in.Position(), in.Remaining());
    }
}

void ZorNet::HandleLevelLoaded(NetPayloadReader& in, const Zor_Address& from)
{
    ZorPlayer* sender = FindSender(in.ReadUint32(), from);
    // A player loads each level once: asking again draws nothing.
    if (sender == nullptr || in.Failed() || sender->SnapshotLevel() == level_)
        return;
    sender->SetSnapshotLevel(level_);
    SendSnapshot(sender);
}

void ZorNet::HandlePingReply(NetPayloadReader& in, const Zor_Address& from)
{
    ZorPlayer* sender = FindSender(in.ReadUint32(), from);
    if (sender == nullptr || in.Failed())
        return;
    const double now = Core::GetTime();
    // The first ping record for that player gives the round trip. A reply with no matching record
    // sets the ping time to 0.
    for (const PingRecord& record : pingRecords_) {
        if (record.playerId == sender->Id()) {
            sender->SetPingTime(now - record.sendTime);
            return;
        }
    }
    sender->SetPingTime(0.0);
}

// ---- Client ------------------------------------------------------------------------

bool ZorNet::IsFromHost(const Zor_Message& message) const
{
    // The client's stream leads only to the host. A datagram counts only from the address this
    // client joined.
    if (message.socketId == Zor_Session::ClientStream)
        return true;
    return message.socketId == Zor_Session::ClientDatagram && message.address == hostAddress_;
}

void ZorNet::HandleClientMessage(Zor_Message& message)
{
    if (message.kind == Zor_Message::SocketClosed && message.socketId == Zor_Session::ClientStream) {
        // Closes this peer asked for itself are counted off and ignored. An unexpected close while
        // connected removes the local player, ending the session.
        if (ownStreamCloses_ > 0)
            --ownStreamCloses_;
        else if (ZorPlayer* local = LocalPlayer(); local != nullptr && connected_)
            RemovePlayer(local);
        return;
    }
    if (message.kind != Zor_Message::DataReceived)
        return;
    // Descriptors are taken before the host check, because discovery hears other hosts.
    // ReceiveSessionDescriptor ignores them while connected.
    if (message.messageKind == SessionDescriptor) {
        ReceiveSessionDescriptor(message.payload, message.payloadLength, message.address);
        return;
    }
    if (!IsFromHost(message))
        return;
    NetPayloadReader in = ReaderOf(message);
    switch (message.messageKind) {
    case JoinReply:
        HandleJoinReply(in);
        break;
    case PlayerJoined: {
        // The new player is added only when its record reads whole. Otherwise the pointer's
        // release drops it.
        Core::ObjectPtr player = new ZorPlayer();
        if (player.GetAs<ZorPlayer>()->ReadRecord(in))
            AddPlayer(player.GetAs<ZorPlayer>());
        break;
    }
    case PlayerLeft: {
        // The record is read only for its id. The player removed is the one already listed under
        // that id.
        ZorPlayer record;
        if (record.ReadRecord(in))
            RemovePlayer(FindPlayer(record.Id()));
        break;
    }
    case Text:
        HandleClientText(in);
        break;
    case Data:
        HandleClientData(in);
        break;
    case LevelName: {
        const Core::String name = in.ReadCString();
        if (in.Failed() || hooks_ == nullptr)
            break;
        // After a switch the game asks for the snapshot; a client that
        // joined on the host's level needs no switch and asks here, once.
        if (name != hooks_->CurrentLevelName())
            hooks_->RequestLevel(name);
        else if (connected_ && !snapshotRequested_ && LocalPlayer() != nullptr && !LocalPlayer()->HasSnapshot())
            RequestSnapshot();
        break;
    }
    case CreateObject:
    case Snapshot:
    case ObjectState:
        if (hooks_ != nullptr && LocalPlayer() != nullptr) {
            std::unique_ptr<Core::MemoryFile> file =
                hooks_->OpenFile(message.payload, static_cast<int>(message.payloadLength));
            // A snapshot is always read. Created objects and state updates are dropped until the
            // local player has a snapshot.
            if (message.messageKind == Snapshot)
                ReadSnapshot(*file);
            else if (!LocalPlayer()->HasSnapshot())
                break;
            else if (message.messageKind == CreateObject)
                ReadCreatedObject(*file);
            else
                ReadObjectState(*file);
        }
        break;
    case RemoveObject: {
        const uint32_t owner = in.ReadUint32();
        const uint32_t number = in.ReadUint32();
        // The host's removal is taken for any owner, with no ownership check on this side.
        if (!in.Failed())
            RemoveNetObjectEntry(owner, number);
        break;
    }
    case Ping:
        ReplyPing();
        break;
    default:
        break;
    }
}

void ZorNet::HandleJoinReply(NetPayloadReader& in)
{
    int32_t code = in.ReadInt32();
    ZorPlayer* local = LocalPlayer();
    // Only the first valid reply counts, and only while the local player created by Join exists.
    if (in.Failed() || connected_ || local == nullptr)
        return;
    // The game hears the code for refusals and acceptance alike, before any state changes.
    RaiseEvent(*new NetDataMessage(NetMessage::JoinResult, 0, 0, &code, nullptr));
    if (code < 0)
        return;
    // The per-session state is reset: the snapshot request, the networked-object limits read from
    // the network settings, and the flags that make each limit reported once.
    connected_ = true;
    snapshotRequested_ = false;
    maxNetObjects_ = Network::MaxNetObjects();
    maxNetObjectBytes_ = Network::MaxNetObjectBytes();
    netObjectCapSaid_ = false;
    netObjectBytesSaid_ = false;
    session_->StopDiscoveryListener(false);
    // Listed again under its new id.
    Core::ObjectPtr hold(local);
    AllPlayers()->RemovePlayer(local->Id());
    local->SetId(static_cast<uint32_t>(code));
    AllPlayers()->AddPlayer(local);
}

void ZorNet::HandleClientText(NetPayloadReader& in)
{
    ZorPlayer* sender = FindPlayer(in.ReadUint32());
    // The host already routed the text, so the group or target field is skipped. Texts whose
    // sender is this peer's own player, such as its own group text coming back, are dropped.
    in.ReadUint32();
    const Core::String text = in.ReadCString();
    if (in.Failed() || sender == nullptr || sender->IsLocalPlayer())
        return;
    RaiseEvent(*new NetTextMessage(text, sender));
}

void ZorNet::HandleClientData(NetPayloadReader& in)
{
    ZorPlayer* sender = FindPlayer(in.ReadUint32());
    // The group field is skipped as in text. The size bound keeps the int casts non-negative.
    in.ReadUint32();
    const uint32_t dataType = in.ReadUint32();
    const uint32_t size = in.ReadUint32();
    const uint8_t* data = in.SkipBytes(size);
    if (in.Failed() || sender == nullptr || sender->IsLocalPlayer() || size > 0x7FFFFFFFu)
        return;
    RaiseEvent(*new NetDataMessage(NetMessage::DataReceived, static_cast<int>(dataType), static_cast<int>(size),
                                   size != 0 ? data : nullptr, sender));
}

void ZorNet::ReplyPing()
{
    ZorPlayer* local = LocalPlayer();
    // A ping is answered only while connected with a player. The reply is its id, unreliable, with
    // no relayed copies charged.
    if (local == nullptr || !connected_)
        return;
    NetPayloadWriter out(scratch_);
    out.WriteUint32(local->Id());
    SendToHost(PingReply, out.Data(), out.Size(), false, 0);
}

} // namespace Zorvel
