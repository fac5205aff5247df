// Networked game objects: the prototypes, creation and removal on the host,
// the per-tick state, the snapshot, and their mirrors on a client.
#include "Zorvel_ZorNet.h"

#include "Network_Engine.h"
#include "Network_Zor_Session.h"
#include "Zorvel_NetObjectID.h"
#include "Zorvel_NetPayloadWriter.h"
#include "Zorvel_ZorComponent.h"
#include "Zorvel_ZorGroup.h"
#include "Zorvel_ZorObjectComponent.h"
#include "Zorvel_ZorPlayer.h"

#include <algorithm>
#include <cstdio>

namespace Zorvel {

namespace {

// The payload of a file: its bytes and their count.
const void* DataOf(const Core::MemoryFile& file)
{
    return file.GetData();
}

uint32_t LengthOf(const Core::MemoryFile& file)
{
    return static_cast<uint32_t>(file.GetLength());
}

// True when entry is live and bears the identity (owner, number).
bool IsLiveUnder(NetObjectHooks& hooks, Core::Object* entry, uint32_t owner, uint32_t number)
{
    const NetObjectID* identity = hooks.Identity(entry);
    return !hooks.IsReleased(entry) && identity != nullptr && identity->Owner() == owner &&
           identity->Number() == number;
}

} // namespace

// Fails without hooks or object, or when baseName is taken: the first prototype registered under a
// name stays, and a later one gets false. ReadCreatedObject clones these prototypes by the name
// that a create body carries.
bool ZorNet::RegisterBaseNetObject(GameObject* object, const Core::String& baseName)
{
    if (hooks_ == nullptr || object == nullptr || FindBaseNetObject(baseName) != nullptr)
        return false;
    Core::Object* prototype = hooks_->AsObject(object);
    hooks_->SetBaseName(prototype, baseName);
    baseNetObjects_.emplace_back(prototype);
    return true;
}

// A linear search over the prototypes in registration order. Nothing is found while hooks_ is
// null.
GameObject* ZorNet::FindBaseNetObject(const Core::String& baseName) const
{
    if (hooks_ == nullptr)
        return nullptr;
    for (const Core::ObjectPtr& prototype : baseNetObjects_)
        if (hooks_->BaseName(prototype.Get()) == baseName)
            return hooks_->AsGameObject(prototype.Get());
    return nullptr;
}

// Drops every prototype and advances level_, the count of level switches that ZorPlayer's
// SnapshotLevel records.
void ZorNet::ClearBaseNetObjects()
{
    baseNetObjects_.clear();
    ++level_;
}

// Only the host creates: a client, an inactive session or an object already listed gets false. The
// owner is data's id when data is a ZorPlayer, else the local player's id. The identity is set
// before Save, so ReadCreatedObject finds it on the clone after Load.
bool ZorNet::CreateNetObject(GameObject* gameObject, int32_t layerIndex, Core::Object* data)
{
    if (!IsActive() || hooks_ == nullptr || gameObject == nullptr)
        return false;
    Core::Object* object = hooks_->AsObject(gameObject);
    if (netObjects_.Contains(object) || !hostMode_)
        return false;
    const auto* controller = dynamic_cast<const ZorPlayer*>(data);
    const uint32_t owner = controller != nullptr ? controller->Id() : LocalPlayer()->Id();
    NetObjectID* identity = NetObjectID::CreateNew(owner);
    hooks_->SetIdentity(object, identity);
    // The create body is the layer index, the base name, then the object's saved data.
    // ReadCreatedObject reads it back in this order, and SendSnapshot repeats it for each entry.
    std::unique_ptr<Core::MemoryFile> file = hooks_->OpenFile(nullptr, 0);
    Core::File::WriteInt32(*file, layerIndex);
    Core::File::WriteString(*file, hooks_->BaseName(object));
    hooks_->Save(object, *file);
    // Sent reliably (last argument true), unlike the per-tick states.
    SendSystemMessage(CreateObject, DataOf(*file), LengthOf(*file), nullptr, true);
    netObjects_.Add(object, identity, hooks_->HeldBytes(object));
    return true;
}

// The removal message names the object by owner and number and goes out on a client as well. Only
// the host then drops the entry and returns true.
bool ZorNet::RemoveNetObject(GameObject* gameObject)
{
    if (!IsActive() || hooks_ == nullptr || gameObject == nullptr)
        return false;
    Core::Object* object = hooks_->AsObject(gameObject);
    const NetObjectID* identity = hooks_->Identity(object);
    if (identity == nullptr)
        return false;
    NetPayloadWriter out(scratch_);
    out.WriteUint32(identity->Owner()).WriteUint32(identity->Number());
    SendSystemMessage(RemoveObject, out.Data(), out.Size(), nullptr, true);
    if (!hostMode_)
        return false;
    netObjects_.Remove(object);
    return true;
}

// Looks only at the entries listed under (owner, number) and returns the first that passes
// IsLiveUnder.
Core::Object* ZorNet::FindNetObject(uint32_t owner, uint32_t number) const
{
    if (hooks_ == nullptr)
        return nullptr;
    // As a rule one object is listed under an identity, and it is live.
    for (const auto& [sequence, entry] : netObjects_.Listed(owner, number))
        if (IsLiveUnder(*hooks_, entry, owner, number))
            return entry;
    return nullptr;
}

// Applies the same test as FindNetObject, but over every listed object, so it does not rely on the
// listing under (owner, number) being current.
Core::Object* ZorNet::FindNetObjectByScan(uint32_t owner, uint32_t number) const
{
    if (hooks_ == nullptr)
        return nullptr;
    for (const Core::ObjectPtr& entry : netObjects_.Objects())
        if (IsLiveUnder(*hooks_, entry.Get(), owner, number))
            return entry.Get();
    return nullptr;
}

// Keeps the listing keyed by identity in step after an object's identity changed. Objects not yet
// listed are left alone.
void ZorNet::NetObjectIdentityChanged(GameObject* gameObject)
{
    if (hooks_ == nullptr || gameObject == nullptr)
        return;
    Core::Object* object = hooks_->AsObject(gameObject);
    if (netObjects_.Contains(object))
        netObjects_.Rekey(object, hooks_->Identity(object));
}

// FindNetObject returns null while hooks_ is null, so hooks_ is used below only when it is set.
// The object is queued for removal and its entry is dropped at once.
void ZorNet::RemoveNetObjectEntry(uint32_t owner, uint32_t number)
{
    Core::ObjectPtr object = FindNetObject(owner, number);
    if (!object)
        return;
    hooks_->QueueRemoval(object.Get());
    netObjects_.Remove(object.Get());
}

// Ownership compares the identity's owner with the player's id. Owned objects are gathered first,
// so Erase runs only after the walk over the list is done.
void ZorNet::RemoveNetObjectsControlledBy(ZorPlayer* player)
{
    if (hooks_ == nullptr || player == nullptr)
        return;
    std::vector<Core::ObjectPtr> owned;
    for (const Core::ObjectPtr& entry : netObjects_.Objects()) {
        const NetObjectID* identity = hooks_->Identity(entry.Get());
        if (identity != nullptr && identity->Owner() == player->Id())
            owned.push_back(entry);
    }
    for (const Core::ObjectPtr& object : owned)
        hooks_->Erase(object.Get());
}

// Each unreleased object is queued for removal, then the whole list is cleared, released entries
// included.
void ZorNet::RemoveAllNetObjects()
{
    if (hooks_ != nullptr)
        for (const Core::ObjectPtr& entry : netObjects_.Objects())
            if (!hooks_->IsReleased(entry.Get()))
                hooks_->QueueRemoval(entry.Get());
    netObjects_.Clear();
}

void ZorNet::ForgetReleasedNetObjects()
{
    if (hooks_ != nullptr)
        netObjects_.RemoveIf([&](Core::Object* entry) { return hooks_->IsReleased(entry); });
}

// Each listed object with an identity gets its own unreliable message (last argument false): the
// listed count, owner, number, then SyncSend's data. ReadObjectState reads this same header.
void ZorNet::SendObjectStates()
{
    if (hooks_ == nullptr)
        return;
    // Objects of a level that ended have no layer left to show them in.
    ForgetReleasedNetObjects();
    // The list is taken into a local vector, and its size is written into every message. Entries
    // without an identity are still counted.
    const std::vector<Core::ObjectPtr> objects = netObjects_.Objects();
    for (const Core::ObjectPtr& entry : objects) {
        const NetObjectID* identity = hooks_->Identity(entry.Get());
        if (identity == nullptr)
            continue;
        std::unique_ptr<Core::MemoryFile> file = hooks_->OpenFile(nullptr, 0);
        Core::File::WriteInt32(*file, static_cast<uint32_t>(objects.size()));
        Core::File::WriteInt32(*file, identity->Owner());
        Core::File::WriteInt32(*file, identity->Number());
        hooks_->SyncSend(entry.Get(), *file);
        SendSystemMessage(ObjectState, DataOf(*file), LengthOf(*file), nullptr, false);
    }
}

// Only a hosting machine sends, and only objects that are neither released nor on a negative layer
// index. The snapshot is a count followed by create bodies in CreateNetObject's layout, sent
// straight to the player's address over the host listener.
bool ZorNet::SendSnapshot(ZorPlayer* player)
{
    if (hooks_ == nullptr || player == nullptr || !hosting_)
        return false;
    std::vector<Core::ObjectPtr> listed;
    for (const Core::ObjectPtr& entry : netObjects_.Objects())
        if (!hooks_->IsReleased(entry.Get()) && hooks_->LayerIndex(entry.Get()) >= 0)
            listed.push_back(entry);
    std::unique_ptr<Core::MemoryFile> file = hooks_->OpenFile(nullptr, 0);
    Core::File::WriteInt32(*file, static_cast<uint32_t>(listed.size()));
    for (const Core::ObjectPtr& entry : listed) {
        Core::File::WriteInt32(*file, hooks_->LayerIndex(entry.Get()));
        Core::File::WriteString(*file, hooks_->BaseName(entry.Get()));
        hooks_->Save(entry.Get(), *file);
    }
    return SendRaw(Network::Zor_Session::HostListener, Snapshot, DataOf(*file), LengthOf(*file), player->Address());
}

// Needs a session and hosting. When an entry for the same game object is already kept, entry's
// components are merged into it and entry itself is not kept. AddComponent skips sources that are
// already present. Otherwise entry is appended.
bool ZorNet::AddObjectComponent(ZorObjectComponent* entry)
{
    if (session_ == nullptr || !hosting_ || entry == nullptr)
        return false;
    Core::ObjectPtr hold(entry);
    for (const Core::ObjectPtr& kept : objectComponents_) {
        auto* known = kept.GetAs<ZorObjectComponent>();
        if (known->GetObject() == entry->GetObject()) {
            for (const Core::ObjectPtr& component : entry->GetComponents())
                known->AddComponent(component.GetAs<ZorComponent>());
            return true;
        }
    }
    objectComponents_.push_back(hold);
    return true;
}

// False once the listed count reaches maxNetObjects_: with a cap of 64, the 65th object is
// refused. netObjectCapSaid_ prevents a repeat of the warning while it stays set.
bool ZorNet::HasRoomForNetObject()
{
    if (netObjects_.Size() < maxNetObjects_)
        return true;
    if (!netObjectCapSaid_)
        std::fprintf(stderr,
                     "Network: the session holds %u networked objects here, as many as ZORVEL_NET_MAX_OBJECTS "
                     "allows; the host's further objects are not created\n",
                     maxNetObjects_);
    netObjectCapSaid_ = true;
    return false;
}

// Checking bytes against the cap first keeps maxNetObjectBytes_ - bytes from wrapping. With a cap
// of 1000 and 300 new bytes, 700 already held fits and 701 does not.
bool ZorNet::HasRoomForNetObjectBytes(uint64_t bytes)
{
    if (bytes <= maxNetObjectBytes_ && netObjects_.Bytes() <= maxNetObjectBytes_ - bytes)
        return true;
    if (!netObjectBytesSaid_)
        std::fprintf(stderr,
                     "Network: the session's networked objects would hold more than %llu bytes here, as many as "
                     "ZORVEL_NET_MAX_OBJECT_BYTES allows; the host's objects beyond it are not kept\n",
                     static_cast<unsigned long long>(maxNetObjectBytes_));
    netObjectBytesSaid_ = true;
    return false;
}

// Returns false only when the stream cannot go on: the object cap is reached before anything is
// read, the base name is unknown, cloning fails, or the header or body fails to read. Once a whole
// body is read it returns true, whether the object is kept or not.
bool ZorNet::ReadCreatedObject(Core::MemoryFile& in)
{
    if (!HasRoomForNetObject())
        return false;
    uint32_t layerIndex = 0;
    Core::String baseName;
    // layerIndex is read unsigned from the int32 that CreateNetObject wrote.
    Core::File::ReadInt32(in, layerIndex);
    Core::File::ReadString(in, baseName);
    GameObject* prototype = in.HasReadFailed() ? nullptr : FindBaseNetObject(baseName);
    if (prototype == nullptr)
        return false;
    Core::ObjectPtr clone = hooks_->Clone(hooks_->AsObject(prototype));
    if (!clone)
        return false;
    // Load fills the clone from the body; its identity is read only after this.
    hooks_->Load(clone.Get(), in);
    if (in.HasReadFailed())
        return false;
    // SendSnapshot writes BaseName for every entry, so the clone is given the name it was made
    // from.
    hooks_->SetBaseName(clone.Get(), baseName);
    const NetObjectID* identity = hooks_->Identity(clone.Get());
    const uint64_t bytes = hooks_->HeldBytes(clone.Get());
    // An object beyond the byte cap, or for a layer this level does not
    // have, gets nothing: the body is read, so the entries after it stay
    // readable.
    if (!HasRoomForNetObjectBytes(bytes) || !hooks_->QueueAddition(clone.Get(), layerIndex))
        return true;
    netObjects_.Add(clone.Get(), identity, bytes);
    return true;
}

void ZorNet::ReadSnapshot(Core::MemoryFile& in)
{
    // A snapshot holds every object of the host: those of the one before
    // leave their layers, or nothing would ever remove them.
    RemoveAllNetObjects();
    uint32_t count = 0;
    // count is the host's number of entries. Each entry is a create body read by
    // ReadCreatedObject.
    Core::File::ReadInt32(in, count);
    // An entry that cannot be read leaves the rest unreadable: it ends the
    // snapshot.
    for (uint32_t i = 0; i < count && !in.HasReadFailed(); ++i)
        if (!ReadCreatedObject(in))
            break;
    // Set even when reading ended early.
    LocalPlayer()->SetSnapshotReceived(true);
}

// Reads the header in the order SendObjectStates writes it. A message for an object not listed
// here is dropped after the header.
void ZorNet::ReadObjectState(Core::MemoryFile& in)
{
    uint32_t hostCount = 0;
    uint32_t owner = 0;
    uint32_t number = 0;
    Core::File::ReadInt32(in, hostCount);
    Core::File::ReadInt32(in, owner);
    Core::File::ReadInt32(in, number);
    if (in.HasReadFailed())
        return;
    Core::ObjectPtr object = FindNetObject(owner, number);
    if (!object)
        return;
    hooks_->SyncReceive(object.Get(), in);
    // A record may make the object hold more (a longer name): it stays
    // only while the session's objects keep within the byte cap.
    const uint64_t bytes = hooks_->HeldBytes(object.Get());
    // The object's old bytes are zeroed so they are not counted twice. Take a cap of 1000, others
    // holding 600, and the object growing from 200 to 350: zeroed, 600 <= 650 fits; unzeroed, 800
    // would not.
    netObjects_.SetBytes(object.Get(), 0);
    const bool room = HasRoomForNetObjectBytes(bytes);
    // The new size is recorded either way. When there is no room, the entry is then removed.
    netObjects_.SetBytes(object.Get(), bytes);
    if (room)
        return;
    hooks_->QueueRemoval(object.Get());
    netObjects_.Remove(object.Get());
}

} // namespace Zorvel
