// A game object's part of the network records, its network identity and
// the players it answers to.
#include "Zorvel_GameObject.h"

#include "Core_File.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_Bytecode.h"
#include "Lua_Script.h"
#include "Lua_ScriptCalls.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptFileNames.h"
#include "PAL_Paths.h"
#include "Zorvel_NetObjectID.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_ZorNet.h"
#include "Zorvel_ZorPlayer.h"

#include <cmath>

#include <lua.hpp>

namespace Zorvel {

namespace {

// The script events of a game object's network records.
const Script::EventName NetworkSaveEvent{"NetworkSave"};
const Script::EventName NetworkLoadEvent{"NetworkLoad"};
const Script::EventName NetworkSyncSendEvent{"NetworkSyncSend"};
const Script::EventName NetworkSyncReceiveEvent{"NetworkSyncReceive"};

// Looked up through the current host on each call. It is null when no host is current or the host
// has no network, and every caller in this file handles that null.
ZorNet* Network()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetNetwork() : nullptr;
}

// The looks and life of a network save, read before any is applied.
struct NetworkSaveFields {
    // Filled in the order ReadNetworkSave reads them. The owner and number stay 0 unless
    // hasIdentity is read as true.
    Core::String name;
    Math::Point2D position;
    Math::Point2D center;
    float rotation = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    bool visible = false;
    float lifeTime = 0.0f;
    float age = 0.0f;
    float zOrder = 0.0f;
    Math::Color color;
    bool hasIdentity = false;
    uint32_t owner = 0;
    uint32_t number = 0;
    bool scripted = false;
    Core::String scriptFile;
    bool clonedScript = false;
    bool scriptStarted = false;
};

// Reads the fields in the same order NetworkSave writes them, so a change to the record layout
// must be made in both. No read is checked here: the caller tests HasReadFailed once after the
// whole record. That is why the values land in a separate struct and not in the object.
void ReadNetworkSave(Core::File& in, NetworkSaveFields& fields)
{
    Core::File::ReadString(in, fields.name);
    Core::File::ReadVector2D(in, fields.position);
    Core::File::ReadVector2D(in, fields.center);
    Core::File::ReadInt32(in, fields.rotation);
    Core::File::ReadInt32(in, fields.scaleX);
    Core::File::ReadInt32(in, fields.scaleY);
    Core::File::ReadByte(in, fields.visible);
    Core::File::ReadInt32(in, fields.lifeTime);
    Core::File::ReadInt32(in, fields.age);
    Core::File::ReadInt32(in, fields.zOrder);
    Core::File::ReadColor(in, fields.color);
    // NetworkSave writes two zero words at this point. They are read into a scratch value and
    // dropped so that the fields after them stay aligned.
    uint32_t reserved = 0;
    Core::File::ReadInt32(in, reserved);
    Core::File::ReadInt32(in, reserved);
    Core::File::ReadByte(in, fields.hasIdentity);
    // The owner and number are present only when the writer's flag byte said it had an identity.
    if (fields.hasIdentity) {
        Core::File::ReadInt32(in, fields.owner);
        Core::File::ReadInt32(in, fields.number);
    }
    Core::File::ReadByte(in, fields.scripted);
    Core::File::ReadString(in, fields.scriptFile);
    Core::File::ReadByte(in, fields.clonedScript);
    Core::File::ReadByte(in, fields.scriptStarted);
}

// True when the script file of that name below the scripts folder is
// loaded already or loads now.
bool NetworkScriptLoads(const Core::String& scriptFile)
{
    const Core::String path = PAL::MakeResourcePath("\\Resources\\Scripts\\", scriptFile.c_str());
    // A script already known under this path counts as loading, with no second load.
    if (Script::FindScript(path) != nullptr)
        return true;
    lua_State* L = Script::MainState();
    if (L == nullptr)
        return false;
    // Loading leaves its result on the main state's stack. The top is saved and restored so the
    // check leaves the stack as it found it.
    const int top = lua_gettop(L);
    // A LoadFile result of 0 is taken as a successful load.
    const bool loads = Script::LoadFile(L, path.c_str()) == 0;
    lua_settop(L, top);
    return loads;
}

} // namespace

// ---- Records ------------------------------------------------------------------

void GameObject::NetworkSave(Core::File* file)
{
    // Writes the full record that NetworkLoad reads back field by field: name, pose, looks, life,
    // age, z order, color, identity and script state.
    Core::File& out = *file;
    Core::File::WriteString(out, name_);
    Core::File::WriteVector2D(out, position_);
    Core::File::WriteVector2D(out, center_);
    Core::File::WriteInt32(out, rotation_);
    Core::File::WriteInt32(out, scaleX_);
    Core::File::WriteInt32(out, scaleY_);
    Core::File::WriteByte(out, Visible());
    Core::File::WriteInt32(out, lifeTime_);
    Core::File::WriteInt32(out, age_);
    Core::File::WriteInt32(out, zOrder_);
    Core::File::WriteColor(out, color_);
    // Two zero words hold a place in the record, and ReadNetworkSave skips them.
    Core::File::WriteInt32(out, static_cast<uint32_t>(0));
    Core::File::WriteInt32(out, static_cast<uint32_t>(0));
    const NetObjectID* identity = NetworkIdentity();
    // A flag byte says whether owner and number follow, so an object without an identity writes
    // neither.
    Core::File::WriteByte(out, identity != nullptr);
    if (identity != nullptr) {
        Core::File::WriteInt32(out, identity->Owner());
        Core::File::WriteInt32(out, identity->Number());
    }
    Core::File::WriteByte(out, scripted_);
    Core::File::WriteString(out, scriptFile_);
    Core::File::WriteByte(out, clonedScript_);
    Core::File::WriteByte(out, scriptStarted_);
    // The save event fires after the record is written. It fires only for a script that is
    // attached, has started and is idle.
    if (scripted_ && scriptStarted_ && ScriptIsIdle())
        CallScriptEvent(NetworkSaveEvent);
}

void GameObject::NetworkLoad(Core::File* file)
{
    // Everything is read first, and when any read has failed the object is left unchanged.
    NetworkSaveFields fields;
    ReadNetworkSave(*file, fields);
    if (file->HasReadFailed())
        return;
    ChangeName(fields.name);
    PoseWritten();
    position_ = fields.position;
    center_ = fields.center;
    rotation_ = fields.rotation;
    // The synced targets start at the loaded pose. firstSyncPending_ makes the first sync received
    // snap to its pose instead of easing toward it in TickReplica.
    syncedPosition_ = position_;
    syncedRotation_ = rotation_;
    firstSyncPending_ = true;
    scaleX_ = fields.scaleX;
    scaleY_ = fields.scaleY;
    ChangeVisible(fields.visible);
    lifeTime_ = fields.lifeTime;
    age_ = fields.age;
    zOrder_ = fields.zOrder;
    color_ = fields.color;
    // A replica carries no physics.
    RemovePhysicalProperties();
    // A record without an identity keeps whatever identity the object already had.
    if (fields.hasIdentity)
        ChangeNetworkIdentity(new NetObjectID(fields.owner, fields.number));
    scriptSource_ = nullptr;
    scripted_ = fields.scripted;
    scriptFile_ = fields.scriptFile;
    clonedScript_ = fields.clonedScript;
    scriptStarted_ = fields.scriptStarted;
    // The load event fires only when the script had started on the sender and AttachNetworkScript
    // accepted and attached the named file. Here the constructor is run.
    if (scripted_ && scriptStarted_ && AttachNetworkScript(false) && ScriptIsIdle())
        CallScriptEvent(NetworkLoadEvent);
}

// Writes the shorter per-update record that NetworkSyncReceive reads. It has no life, age, z
// order, reserved words or identity.
void GameObject::NetworkSyncSend(Core::File* file)
{
    Core::File& out = *file;
    Core::File::WriteString(out, name_);
    Core::File::WriteVector2D(out, position_);
    Core::File::WriteVector2D(out, center_);
    Core::File::WriteInt32(out, rotation_);
    Core::File::WriteInt32(out, scaleX_);
    Core::File::WriteInt32(out, scaleY_);
    Core::File::WriteByte(out, Visible());
    Core::File::WriteColor(out, color_);
    Core::File::WriteByte(out, scripted_);
    Core::File::WriteByte(out, scriptStarted_);
    // The script file name is written only for a started script, which is the same case in which
    // the receiver reads it.
    if (!scripted_ || !scriptStarted_)
        return;
    Core::File::WriteString(out, scriptFile_);
    if (ScriptIsIdle())
        CallScriptEvent(NetworkSyncSendEvent);
}

void GameObject::NetworkSyncReceive(Core::File* file)
{
    Core::File& in = *file;
    Core::String name;
    Math::Point2D synced;
    Math::Point2D center;
    float rotation = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    bool visible = false;
    Math::Color color;
    bool scripted = false;
    bool senderStarted = false;
    // Read into locals so that a failed read, tested below, returns before any field is applied.
    Core::File::ReadString(in, name);
    Core::File::ReadVector2D(in, synced);
    Core::File::ReadVector2D(in, center);
    Core::File::ReadInt32(in, rotation);
    Core::File::ReadInt32(in, scaleX);
    Core::File::ReadInt32(in, scaleY);
    Core::File::ReadByte(in, visible);
    Core::File::ReadColor(in, color);
    Core::File::ReadByte(in, scripted);
    Core::File::ReadByte(in, senderStarted);
    Core::String scriptFile;
    // Matches the sender, which writes the file name only when both flags are set.
    if (scripted && senderStarted)
        Core::File::ReadString(in, scriptFile);
    if (in.HasReadFailed())
        return;
    // Renamed through the layer's name index, which must keep finding the
    // object under the name it bears.
    ChangeName(name);
    // Position and rotation become targets that TickReplica eases toward. Only the first sync
    // after NetworkLoad moves the object there at once.
    syncedPosition_ = synced;
    PoseWritten();
    center_ = center;
    syncedRotation_ = rotation;
    if (firstSyncPending_) {
        MoveTo(syncedPosition_);
        ChangeRotation(syncedRotation_);
        firstSyncPending_ = false;
    }
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    ChangeVisible(visible);
    color_ = color;
    scripted_ = scripted;
    // scripted_ is taken even when no script follows. The rest runs only when the sender's script
    // has started.
    if (!scripted || !senderStarted)
        return;
    // While this object's script has not started, the received file name is taken and attached
    // with its constructor skipped. After that, later names are not taken.
    if (!scriptStarted_) {
        scriptFile_ = scriptFile;
        AttachNetworkScript(true);
    }
    if (ScriptIsIdle())
        CallScriptEvent(NetworkSyncReceiveEvent);
}

// The total is the object's GetSize, one NetObjectID and the character counts of its strings. For
// example, a 6-character name, a 10-character script file and a 4-character base name add 2*6 + 10
// + 4 = 26.
uint64_t GameObject::NetworkHeldBytes() const
{
    // The name twice: the object's own and its layer's name index key.
    return static_cast<uint64_t>(GetSize()) + sizeof(NetObjectID) + 2 * name_.size() + scriptFile_.size() +
           networkBaseName_.size();
}

// Returns true only when the script was attached, and NetworkLoad fires its load event only on
// true.
bool GameObject::AttachNetworkScript(bool skipConstructor)
{
    // The file name is the peer's word: only a name below the scripts
    // folder is run, and only a script that loads (a script that does not
    // load ends the program).
    if (!Script::IsStoredScriptFileName(scriptFile_) || !NetworkScriptLoads(scriptFile_))
        return false;
    AttachScript(skipConstructor);
    return true;
}

// ---- Replicas -------------------------------------------------------------------

bool GameObject::IsTickedAsReplica() const
{
    // An object is ticked as a replica only when all of these hold: the network exists, it is
    // active, it is not in host mode, and the object has a network id.
    const ZorNet* network = Network();
    return network != nullptr && network->IsActive() && !network->IsHostMode() && HasNetworkId();
}

void GameObject::TickReplica(float dt)
{
    // Each tick moves half the remaining gap toward the synced pose. From x 0 toward 10 the
    // position goes 5, 7.5, 8.75 and so on.
    const float dx = syncedPosition_.x - position_.x;
    const float dy = syncedPosition_.y - position_.y;
    PoseWritten();
    // The position is left alone when the distance works out to 0.
    if (std::sqrt(dx * dx + dy * dy) > 0.0f) {
        position_.x += dx * 0.5f;
        position_.y += dy * 0.5f;
    }
    // Rotation eases the same way; from 0 toward 90 it goes 45, then 67.5.
    if (std::fabs(syncedRotation_ - rotation_) > 0.0f)
        rotation_ += (syncedRotation_ - rotation_) * 0.5f;
    // position_ and rotation_ already hold the eased values, so ChangeRotation and MoveTo see a
    // change of 0. They pass the pose on to collision, physics and the node transform without
    // moving any mounts.
    ChangeRotation(rotation_);
    MoveTo(position_);
    AfterTick(dt);
}

// ---- Identity and players -------------------------------------------------------

NetObjectID* GameObject::NetworkIdentity() const
{
    // Null means no identity. NetworkSave, NetworkOwner, the input lookups and ChangeNetworkOwner
    // all treat it that way.
    return networkIdentity_.GetAs<NetObjectID>();
}

void GameObject::ChangeNetworkIdentity(NetObjectID* identity)
{
    networkIdentity_ = identity;
    // Each identity change, whether from a load or a new owner, is reported to the network when
    // one exists.
    if (ZorNet* network = Network())
        network->NetObjectIdentityChanged(this);
}

bool GameObject::IsNetworkReplica() const
{
    const ZorNet* network = Network();
    // Unlike IsTickedAsReplica, an object with a network id counts as a replica even with no
    // network or an inactive one. Only host mode makes it not a replica.
    return HasNetworkId() && (network == nullptr || !network->IsHostMode());
}

ZorPlayer* GameObject::NetworkOwner() const
{
    const NetObjectID* identity = NetworkIdentity();
    const ZorNet* network = Network();
    if (identity == nullptr || network == nullptr)
        return nullptr;
    // Also null when no known player has the identity's owner id.
    return network->FindPlayer(identity->Owner());
}

Input::Keyboard* GameObject::NetworkKeyboard() const
{
    const ZorNet* network = Network();
    const NetObjectID* identity = NetworkIdentity();
    // Only a host with an active network hands out a remote player's keyboard. It does so only for
    // a nonzero owner id that names a known player; every other case, clients included, gets the
    // local keyboard.
    if (network != nullptr && network->IsHostMode() && network->IsActive() && identity != nullptr &&
        identity->Owner() != 0) {
        if (ZorPlayer* player = network->FindPlayer(identity->Owner()))
            return player->Keyboard();
    }
    return Input::Keyboard::GetInstance();
}

Input::Mouse* GameObject::NetworkMouse() const
{
    const ZorNet* network = Network();
    const NetObjectID* identity = NetworkIdentity();
    // Same choice as NetworkKeyboard, made for the mouse.
    if (network != nullptr && network->IsHostMode() && network->IsActive() && identity != nullptr &&
        identity->Owner() != 0) {
        if (ZorPlayer* player = network->FindPlayer(identity->Owner()))
            return player->Mouse();
    }
    return Input::Mouse::GetInstance();
}

bool GameObject::ChangeNetworkOwner(ZorPlayer* player)
{
    // An object without an identity cannot change owner and reports false.
    const NetObjectID* identity = NetworkIdentity();
    if (identity == nullptr)
        return false;
    if (player == nullptr) {
        const ZorNet* network = Network();
        // A null player means the local player. With no network or no local player the owner id
        // becomes 0, which the input lookups treat as local.
        player = network != nullptr ? network->LocalPlayer() : nullptr;
    }
    const uint32_t owner = player != nullptr ? player->Id() : 0;
    // The identity is replaced, not edited. A new NetObjectID keeps the number and takes the new
    // owner, and ChangeNetworkIdentity reports the change.
    ChangeNetworkIdentity(new NetObjectID(owner, identity->Number()));
    return true;
}

} // namespace Zorvel
