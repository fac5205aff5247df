/*
 * Keeps a depth plane's game objects, where inserting and erasing only queue work and
 * UpdateObjects later applies it. That pass hangs scene nodes under the layer's transformation
 * group and calls OnStart, or takes the nodes out and calls OnEnd and Release, and then ticks what
 * remains. The name index changes at once, but the id map changes only in that pass, so a lookup
 * by name sees queued objects while a lookup by id does not. The collision engine and the network
 * are fetched from the current ObjectHost on each use. Networked objects join or leave only when
 * the network accepts. Save and Load walk the same field sequence.
 */
#include "Zorvel_Layer.h"

#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionId.h"
#include "Collision2D_DynamicObject.h"
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Engine_TransformationGroup.h"
#include "Math_Matrix4x4.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_ZorNet.h"

#include <cstring>
#include <unordered_set>

#include <lua.hpp>

namespace Zorvel {

namespace {

Core::Object* NewLayer()
{
    return CORE_NEW Layer();
}

// GetClassName returns this registration's name, so the registry key and the reported class name
// are the same string.
const Core::ClassRegistration g_layerRegistration("Zorvel::Layer", &NewLayer);

// Smallest number of bytes one entry of each saved list takes, for the
// checks of the counts read back.
constexpr uint64_t NameEntryBytes = 8;  // name length + object count
constexpr uint64_t ReferenceBytes = 1;  // presence byte
constexpr uint64_t ObjectEntryBytes = 5; // id + presence byte

bool HasNetworkIdentity(const GameObject* object)
{
    return object->HasNetworkId();
}

// A replica of another peer's object: the host runs its hooks.
bool IsNetworkReplica(const GameObject* object)
{
    return object->IsNetworkReplica();
}

// The running game's network (the objects' host hands it out).
ZorNet* Network()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetNetwork() : nullptr;
}

// Every pointer in objects_ and in both queues arrived as a GameObject, through QueueAddition or
// the GameObject-typed reads in Load, and callers dereference this result without checking it.
GameObject* AsGameObject(const Core::ObjectPtr& object)
{
    return object.GetAs<GameObject>();
}

} // namespace

// ---- Construction -----------------------------------------------------------

Layer::Layer() : group_(CORE_NEW Engine::TransformationGroup())
{
    RebuildTransform();
}

Layer::Layer(float z) : group_(CORE_NEW Engine::TransformationGroup()), zOrder_(z)
{
    CreateCollisionLayer();
    RebuildTransform();
}

Layer::Layer(lua_State* L) : group_(CORE_NEW Engine::TransformationGroup())
{
    // Only a real number counts: a numeric string such as "3" has string type here, so zOrder_
    // stays 0.
    if (lua_type(L, 1) == LUA_TNUMBER)
        zOrder_ = static_cast<float>(lua_tonumber(L, 1));
    CreateCollisionLayer();
    RebuildTransform();
}

Layer::~Layer()
{
    // The call is qualified, so this class's Release runs even when a subclass overrides it; the
    // released_ guard makes it a no-op after an explicit Release.
    Layer::Release();
}

Collision2D::CollisionEngine* Layer::Collisions()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetCollisionEngine() : nullptr;
}

void Layer::CreateCollisionLayer()
{
    if (Collision2D::CollisionEngine* collisions = Collisions())
        collisionLayerIndex_ = static_cast<uint8_t>(collisions->AddLayer() & 0xFFu);
}

int Layer::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* Layer::GetClassName() const
{
    return g_layerRegistration.name;
}

int Layer::GetSize() const
{
    return sizeof(Layer);
}

Engine::TransformationGroup* Layer::Group() const
{
    return group_.GetAs<Engine::TransformationGroup>();
}

// ---- Plane --------------------------------------------------------------------

void Layer::SetZOrder(float z)
{
    zOrder_ = z;
    RebuildTransform();
}

void Layer::SetScale(float x, float y)
{
    scaleX_ = x;
    scaleY_ = y;
    RebuildTransform();
}

void Layer::GetScale(float& x, float& y) const
{
    x = scaleX_;
    y = scaleY_;
}

void Layer::SetRotation(float degrees)
{
    rotation_ = degrees;
    RebuildTransform();
}

void Layer::RebuildTransform()
{
    // The whole plane turns about its origin: no position, no centre.
    Group()->SetLocalTransform(
        Math::Matrix4x4::PlaneTransform(0.0f, 0.0f, zOrder_, rotation_, 0.0f, 0.0f, scaleX_, scaleY_));
}

// ---- Membership ---------------------------------------------------------------

void Layer::InsertGameObject(GameObject* object, bool networked, Core::Object* data)
{
    if (object == nullptr || object->OwningLayer() != nullptr || object->IsReleased())
        return;
    const uint32_t collisionId = object->CollisionId();
    if (Collision2D::CollisionEngine* collisions = Collisions()) {
        const Math::Point2D& position = object->Position();
        collisions->SetObjectPosition(collisionId, Math::Vector2D(position.x, position.y));
        collisions->SetObjectOrientation(collisionId, object->RotationAngle());
        // A dynamic object starts its first collision step without motion.
        const Collision2D::ClassifiedCollisionId parts = Collision2D::ClassifyCollisionId(collisionId);
        Collision2D::CollisionLayer* layer = CollisionLayer();
        // Only a dynamic object with a nonzero index in this layer's collision layer has its
        // motion reset; other kinds and index 0 are passed over.
        if (parts.kind == Collision2D::CollisionKind::DynamicObject && parts.index != 0 && layer != nullptr)
            if (Collision2D::DynamicObject* dynamic = layer->DynamicObjectAt(parts.index))
                dynamic->ResetMotion();
    }
    if (!networked) {
        QueueAddition(object);
        return;
    }
    ZorNet* network = Network();
    // A networked object is queued only when a network exists and creates it, with index_ passed
    // along; otherwise nothing is queued and the object keeps no layer.
    if (network != nullptr && network->CreateNetObject(object, index_, data))
        QueueAddition(object);
}

GameObject* Layer::InsertNetworkGameObject(const Core::String& baseName, Core::Object* data)
{
    ZorNet* network = Network();
    // Clients, and a network that is not active, get null, so only a running host spawns networked
    // objects this way.
    if (network == nullptr || !network->IsActive() || !network->IsHostMode())
        return nullptr;
    GameObject* prototype = network->FindBaseNetObject(baseName);
    if (prototype == nullptr)
        return nullptr;
    Core::ObjectPtr clone = prototype->Create();
    GameObject* object = clone.GetAs<GameObject>();
    object->SetNetworkBaseName(prototype->NetworkBaseName());
    InsertGameObject(object, true, data);
    // A refused clone has no owner: it goes with the last reference here.
    return object->OwningLayer() == this ? object : nullptr;
}

void Layer::EraseGameObject(GameObject* object)
{
    if (object == nullptr || object->OwningLayer() != this || object->IsReleased())
        return;
    if (!HasNetworkIdentity(object)) {
        QueueRemoval(object);
        return;
    }
    ZorNet* network = Network();
    // On a client, or with no network, a networked object stays where it is; on the host it is
    // queued only if the network removes it.
    if (network == nullptr || !network->IsHostMode())
        return;
    if (network->RemoveNetObject(object))
        QueueRemoval(object);
}

void Layer::QueueAddition(GameObject* object)
{
    // The layer is set first, so a second InsertGameObject before the next pass is refused by the
    // OwningLayer check.
    object->ChangeLayer(this);
    pendingAdditions_.emplace_back(object);
    // The name index is updated now, so FindGameObject by name finds a queued object, while
    // FindGameObject by id does not find it until AttachQueued.
    nameIndex_[object->Name()].Append(object);
}

void Layer::QueueRemoval(GameObject* object)
{
    // The object keeps its layer and its place in objects_ until DetachQueued, so erasing it twice
    // queues it twice; the second Unindex simply finds nothing.
    pendingRemovals_.emplace_back(object);
    Unindex(object, object->Name());
}

bool Layer::Unindex(GameObject* object, const Core::String& name)
{
    auto entry = nameIndex_.find(name);
    if (entry == nameIndex_.end() || !entry->second.Remove(object))
        return false;
    // A name nobody bears any more leaves the index, key and all.
    if (entry->second.Size() == 0)
        nameIndex_.erase(entry);
    return true;
}

void Layer::RenameIndex(GameObject* object, const Core::String& oldName, const Core::String& newName)
{
    // An object queued for removal is out of the index and stays out, so
    // that no released object is ever found by name.
    if (Unindex(object, oldName))
        nameIndex_[newName].Append(object);
}

// ---- Lookups --------------------------------------------------------------------

GameObject* Layer::FindGameObject(uint32_t id) const
{
    auto entry = objects_.find(id);
    return entry != objects_.end() ? AsGameObject(entry->second) : nullptr;
}

GameObject* Layer::FindGameObject(const Core::String& name) const
{
    auto entry = nameIndex_.find(name);
    // Front is the earliest appended object: with A and B both named "x", renaming A to "y" and
    // back to "x" makes B the one found.
    return entry != nameIndex_.end() ? entry->second.Front() : nullptr;
}

GameObject* Layer::FindGameObject(const Core::String& name, const char* className) const
{
    std::vector<GameObject*> list;
    CollectGameObjectsByName(name, list, className);
    return list.empty() ? nullptr : list.front();
}

void Layer::CollectGameObjects(std::vector<GameObject*>& list) const
{
    list.clear();
    for (const auto& [id, object] : objects_)
        list.push_back(AsGameObject(object));
}

void Layer::CollectQueuedGameObjects(std::vector<GameObject*>& list) const
{
    for (const Core::ObjectPtr& object : pendingAdditions_)
        if (object)
            list.push_back(AsGameObject(object));
}

void Layer::CollectGameObjectsByName(const Core::String& name, std::vector<GameObject*>& list,
                                     const char* className) const
{
    list.clear();
    auto entry = nameIndex_.find(name);
    if (entry == nameIndex_.end())
        return;
    entry->second.ForEach([&](GameObject* object) {
        // strcmp requires the exact class name, so an object of a subclass of className is not
        // matched.
        if (className == nullptr || std::strcmp(object->GetClassName(), className) == 0)
            list.push_back(object);
    });
}

// ---- Passes -----------------------------------------------------------------------

void Layer::AttachQueued()
{
    // An OnStart may queue further objects: they are attached in this step.
    for (size_t i = 0; i < pendingAdditions_.size(); ++i) {
        // This is a copy, not a reference: OnStart may push onto pendingAdditions_ and reallocate
        // it, and the copy keeps the object alive meanwhile.
        const Core::ObjectPtr held = pendingAdditions_[i];
        GameObject* object = AsGameObject(held);
        Group()->AddChild(object->SceneNode());
        // The node and the id entry are in place before OnStart, so the hook can find its own
        // object by id; an earlier entry with the same id is replaced.
        objects_[object->Id()] = held;
        object->OnStart();
    }
    pendingAdditions_.clear();
}

void Layer::DetachQueued()
{
    // Removals an OnEnd queues leave in this pass too, in a round of their
    // own.
    for (size_t done = 0; done < pendingRemovals_.size();) {
        // For example, with two removals queued and the first OnEnd queuing a third, round one
        // handles entries 0 and 1 and round two handles entry 2.
        const size_t end = pendingRemovals_.size();
        // All scene nodes of a round leave the group before any OnEnd of that round runs.
        DetachNodes(done, end);
        for (size_t i = done; i < end; ++i) {
            // Copied for the same reason as in AttachQueued: OnEnd may append to the vector.
            const Core::ObjectPtr held = pendingRemovals_[i];
            GameObject* object = AsGameObject(held);
            // An object removed twice before this pass leaves once.
            if (object->IsReleased())
                continue;
            // Erased before OnEnd, so inside the hook FindGameObject(id) no longer returns the
            // object.
            objects_.erase(object->Id());
            object->OnEnd();
            object->Release();
        }
        done = end;
    }
    pendingRemovals_.clear();
}

void Layer::DetachNodes(size_t begin, size_t end)
{
    if (end - begin == 1) {
        if (GameObject* object = AsGameObject(pendingRemovals_[begin]); !object->IsReleased())
            Group()->RemoveChild(object->SceneNode());
        return;
    }
    // Many leave at once (a session or a level ending): one pass over the
    // group's children for all of them.
    std::unordered_set<const Engine::Node*> nodes;
    nodes.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
        if (GameObject* object = AsGameObject(pendingRemovals_[i]); !object->IsReleased())
            nodes.insert(object->SceneNode());
    Group()->RemoveChildren(nodes);
}

void Layer::UpdateObjects(float dt)
{
    // Attaching before detaching gives an object inserted and erased between two passes its
    // OnStart and then its OnEnd in the same pass.
    AttachQueued();
    DetachQueued();
    Update(dt);
    for (const auto& [id, object] : objects_)
        AsGameObject(object)->Tick(dt);
}

void Layer::Update(float) {}

void Layer::RunFirstHookPass(float dt)
{
    for (const auto& [id, held] : objects_) {
        GameObject* object = AsGameObject(held);
        if (!IsNetworkReplica(object))
            object->UpdatePassTwo(dt);
    }
}

void Layer::RunSecondHookPass(float dt)
{
    for (const auto& [id, held] : objects_) {
        GameObject* object = AsGameObject(held);
        if (!IsNetworkReplica(object))
            object->UpdatePassThree(dt);
    }
}

void Layer::UpdateTransforms()
{
    for (const auto& [id, object] : objects_)
        AsGameObject(object)->RebuildTransform();
}

void Layer::EndObjects()
{
    // Only OnEnd is called here: the objects stay attached, unreleased and indexed, and queued
    // additions are not reached.
    for (const auto& [id, object] : objects_)
        AsGameObject(object)->OnEnd();
}

void Layer::Release()
{
    // A second call, such as the destructor's after an explicit Release, returns here.
    if (released_)
        return;
    bool networked = false;
    const auto release = [&](GameObject* object) {
        // Records whether any released object had a network id, so the network is asked to forget
        // only when needed, and only once.
        networked = networked || HasNetworkIdentity(object);
        object->Release();
    };
    for (const auto& [id, object] : objects_)
        release(AsGameObject(object));
    // Objects queued and never attached end with the layer too: none is
    // left pointing at a layer that is gone.
    for (const Core::ObjectPtr& object : pendingAdditions_)
        release(AsGameObject(object));
    pendingAdditions_.clear();
    pendingRemovals_.clear();
    if (ZorNet* network = Network(); network != nullptr && networked)
        network->ForgetReleasedNetObjects();
    // objects_ and nameIndex_ are not emptied, so their entries remain and point at released
    // objects.
    if (Collision2D::CollisionEngine* collisions = Collisions())
        collisions->RemoveStaticShapes(collisionLayerIndex_);
    released_ = true;
}

// ---- Saved games ------------------------------------------------------------------

namespace {

void WriteReferences(Core::File& file, const std::vector<Core::ObjectPtr>& list)
{
    // The full list size is written, but ReadReferences drops null entries and entries that are
    // not game objects, so a list can come back shorter.
    Core::File::WriteInt32(file, static_cast<uint32_t>(list.size()));
    for (const Core::ObjectPtr& object : list)
        file.WriteObject(object.Get());
}

// Reads a u32 count and that many game-object references; references that
// are null or not game objects are skipped.
void ReadReferences(Core::File& file, std::vector<Core::ObjectPtr>& list)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    // When the count check fails, nothing past the count is read and list is left as it was;
    // otherwise the entries are appended to whatever list already holds.
    if (!file.CheckCount(count, ReferenceBytes))
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (GameObject* object = file.ReadObjectAs<GameObject>())
            list.emplace_back(object);
}

} // namespace

void Layer::Save(Core::File* file)
{
    Core::File& out = *file;
    // This sequence is the file format: Load reads the same fields in the same order, so a field
    // added to one must go into the other at the same place.
    Core::File::WriteString(out, name_);
    Core::File::WriteInt32(out, zOrder_);
    Core::File::WriteInt32(out, scaleX_);
    Core::File::WriteInt32(out, scaleY_);
    Core::File::WriteInt32(out, rotation_);
    Core::File::WriteInt32(out, index_);
    Core::File::WriteByte(out, released_);
    Core::File::WriteByte(out, collisionLayerIndex_);
    Core::File::WriteInt32(out, static_cast<uint32_t>(nameIndex_.size()));
    for (const auto& [name, list] : nameIndex_) {
        Core::File::WriteString(out, name);
        WriteReferences(out, list.Objects());
    }
    Core::File::WriteInt32(out, static_cast<uint32_t>(objects_.size()));
    for (const auto& [id, object] : objects_) {
        Core::File::WriteInt32(out, id);
        out.WriteObject(object.Get());
    }
    WriteReferences(out, pendingAdditions_);
    WriteReferences(out, pendingRemovals_);
    Core::File::WriteByte(out, collisionDataShown_);
    Core::File::WriteByte(out, partitionShown_);
    Core::File::WriteColor(out, collisionDataColor_);
    Core::File::WriteColor(out, partitionColor_);
    Core::File::WriteVector2D(out, gridOrigin_);
    Core::File::WriteInt32(out, gridWidth_);
    Core::File::WriteInt32(out, gridHeight_);
    Core::File::WriteInt32(out, gridCellSize_);
}

void Layer::Load(Core::File* file)
{
    Core::File& in = *file;
    Core::File::ReadString(in, name_);
    Core::File::ReadInt32(in, zOrder_);
    Core::File::ReadInt32(in, scaleX_);
    Core::File::ReadInt32(in, scaleY_);
    Core::File::ReadInt32(in, rotation_);
    Core::File::ReadInt32(in, index_);
    Core::File::ReadByte(in, released_);
    Core::File::ReadByte(in, collisionLayerIndex_);
    // The transform is rebuilt from the plane fields just read, before any object node is hung
    // under the group.
    RebuildTransform();

    uint32_t names = 0;
    Core::File::ReadInt32(in, names);
    // A count that fails the check skips this whole list, and reading carries on with the objects
    // count.
    if (in.CheckCount(names, NameEntryBytes)) {
        for (uint32_t i = 0; i < names; ++i) {
            Core::String name;
            Core::File::ReadString(in, name);
            ObjectList listed;
            ReadReferences(in, listed);
            // A name whose references all came back null, or not as game objects, is left out, so
            // no empty list enters the index.
            if (listed.empty())
                continue;
            // The index is not cleared first, so a name already present gets the loaded objects
            // appended to its list.
            NameList& list = nameIndex_[name];
            for (const Core::ObjectPtr& object : listed)
                list.Append(AsGameObject(object));
        }
    }
    uint32_t count = 0;
    Core::File::ReadInt32(in, count);
    if (in.CheckCount(count, ObjectEntryBytes)) {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            Core::File::ReadInt32(in, id);
            GameObject* object = in.ReadObjectAs<GameObject>();
            if (object == nullptr)
                continue;
            // Loaded objects go straight into the map and the scene, and ChangeLayer is not called
            // for them here.
            objects_[id] = object;
            Group()->AddChild(object->SceneNode());
        }
    }
    ReadReferences(in, pendingAdditions_);
    ReadReferences(in, pendingRemovals_);
    Core::File::ReadByte(in, collisionDataShown_);
    Core::File::ReadByte(in, partitionShown_);
    Core::File::ReadColor(in, collisionDataColor_);
    Core::File::ReadColor(in, partitionColor_);
    Core::File::ReadVector2D(in, gridOrigin_);
    Core::File::ReadInt32(in, gridWidth_);
    Core::File::ReadInt32(in, gridHeight_);
    Core::File::ReadInt32(in, gridCellSize_);
}

} // namespace Zorvel
