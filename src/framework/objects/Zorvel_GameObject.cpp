/*
 * Implements the game object. Each object owns a scene node and may hold collision and physics
 * bodies (reached through the current object host), a behaviour script with its managed objects,
 * and mount links to other objects. Script events run only when the object is scripted and its
 * script is not waiting. Tick ages the object, requests destruction once its lifetime has passed,
 * and otherwise runs Update and then AfterTick. Save and Load handle fields in one fixed order,
 * and Load checks each restored mount support against that support's mounts list.
 */
#include "Zorvel_GameObject.h"

#include "Collision2D_CollisionEngine.h"
#include "Collision2D_MainCollisionObject.h"
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Engine_TransformationGroup.h"
#include "Lua_Script.h"
#include "Lua_ScriptCalls.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptFileNames.h"
#include "PAL_Paths.h"
#include "Physics2D_PhysicsEngine.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_ScriptEvents.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

namespace Zorvel {

namespace {

Core::Object* NewGameObject()
{
    return new GameObject();
}

const Core::ClassRegistration registration("Zorvel::GameObject", &NewGameObject);

// Returns null when no object host is current. Save tests for this before it asks for ids.
Collision2D::CollisionEngine* Collisions()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetCollisionEngine() : nullptr;
}

Physics2D::PhysicsEngine* Physics()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetPhysicsEngine() : nullptr;
}

// A loaded object keeps a mount support only if that support's mounts list
// holds it, as every support made by Mount does. A support whose list is
// still being read (the object was read inside that list) is checked once
// the list is whole: the claim waits here until then. Loads run on the main
// thread only.
struct SupportClaim {
    GameObject* mount;
    // The mount's live serial when the claim was made. If the serial differs when the claim is
    // checked, the mount is no longer the same live object, and the claim is dropped without
    // touching it.
    uint64_t mountSerial;
    const GameObject* support;
};
// Objects whose mounts list ReadMounts is reading right now. A list read inside another list's
// read can put several objects here at once.
std::vector<const GameObject*> mountListsBeingRead;
std::vector<SupportClaim> waitingSupportClaims;

} // namespace

// Every constructor, the copy constructor included, takes the next value, so each object gets a
// fresh id. Being unsigned, the counter wraps to 0 after 2^32 objects.
uint32_t GameObject::idCounter_ = 0;

const char* const GameObject::ScriptClassName = "GameObject";

GameObject::GameObject() : sceneNode_(new Engine::TransformationGroup()), id_(idCounter_++) {}

GameObject::GameObject(lua_State* L) : GameObject()
{
    (void)L;
    scripted_ = true;
}

// The copy gets its own new scene node and id. It does not share those of the source, while pose,
// timing and flags are copied as they are.
GameObject::GameObject(const GameObject& other)
    : Core::Object(other), sceneNode_(new Engine::TransformationGroup()), lifeTime_(other.lifeTime_),
      age_(other.age_), automaticTransform_(other.automaticTransform_), position_(other.position_),
      center_(other.center_), rotation_(other.rotation_), zOrder_(other.zOrder_), scaleX_(other.scaleX_),
      scaleY_(other.scaleY_), name_(other.name_), opacity_(other.opacity_),
      color_(other.color_), id_(idCounter_++), released_(other.released_),
      destroyRequested_(other.destroyRequested_), releaseDone_(other.releaseDone_)
{
    Node()->SetVisible(other.Visible(), false);
    if (const uint32_t id = other.CollisionId(); id != 0) {
        // The collision clone is placed at the copied position and belongs to the new object, not
        // to the source.
        collisionId_ = Collisions()->CloneObject(id, position_, this);
        // A copied static shape keeps the source's owner; the clone owns its copy.
        if (auto* copy = dynamic_cast<Collision2D::MainCollisionObject*>(Collisions()->GetObject(collisionId_)))
            copy->SetOwner(this);
    }
    if (const uint32_t id = other.PhysicsId(); id != 0)
        physicsId_ = Physics()->CloneRigidBody(id, this);
    scripted_ = other.scripted_;
    scriptFile_ = other.scriptFile_;
    scriptStarted_ = other.scriptStarted_;
    scriptSource_ = other.script_;
    // Only a scripted source with a live script has its managed objects copied. CloneScript never
    // runs the script file.
    if (other.scripted_ && other.script_ != nullptr)
        CloneScript(other);
}

GameObject::~GameObject()
{
    // Release returns at once once releaseDone_ is set, so an object that was already released is
    // left untouched here.
    GameObject::Release();
}

// Copies each managed object through Create and keeps managedNames_ index for index with managed_.
// A null source entry stays null so the indices still line up. When no script thread exists, the
// copies are kept but none is made a script global.
void GameObject::CloneScript(const GameObject& source)
{
    clonedScript_ = true;
    script_ = Script::CreateScript();
    lua_State* thread = script_ != nullptr ? script_->GetThread() : nullptr;
    for (size_t i = 0; i < source.managed_.size(); ++i) {
        const Core::ObjectPtr& original = source.managed_[i];
        Core::Object* copy = original ? original->Create() : nullptr;
        managedNames_.push_back(source.managedNames_[i]);
        managed_.emplace_back(copy);
        if (copy == nullptr || thread == nullptr)
            continue;
        Script::SetGlobalObject(thread, source.managedNames_[i].c_str(), copy);
    }
}

LuaScript* GameObject::GetScript()
{
    return script_;
}

int GameObject::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

GameObject* GameObject::Create() const
{
    return new GameObject(*this);
}

const char* GameObject::GetClassName() const
{
    return registration.name;
}

int GameObject::GetSize() const
{
    return sizeof(GameObject);
}

Engine::TransformationGroup* GameObject::SceneNode() const
{
    // Unlike Node, every call clears both transform flags, so any caller that gets the node this
    // way leaves them false.
    transformBuilt_ = false;
    transformCurrent_ = false;
    return Node();
}

Engine::TransformationGroup* GameObject::Node() const
{
    return sceneNode_.GetAs<Engine::TransformationGroup>();
}

// ---- Life -------------------------------------------------------------------

bool GameObject::ScriptIsIdle() const
{
    // False without a script, so every event call that is gated on this does nothing for an object
    // that has no script.
    return script_ != nullptr && !script_->IsWaiting();
}

bool GameObject::ShouldRunEvents() const
{
    return scripted_ && ScriptIsIdle();
}

void GameObject::CallScriptEvent(const Script::EventName& event)
{
    Script::CallEvent(script_ != nullptr ? script_->GetThread() : nullptr, event);
}

void GameObject::CallOnClone(GameObject* source)
{
    Script::CallEventWithObject(script_ != nullptr ? script_->GetThread() : nullptr, OnCloneEvent, source);
}

void GameObject::RequestDestroy()
{
    // Only the first request does anything. The Destroy event fires before the flag is set, and
    // the host erases the object only when a host is current and the object has a layer.
    if (released_ || destroyRequested_)
        return;
    if (ScriptIsIdle())
        CallScriptEvent(DestroyEvent);
    destroyRequested_ = true;
    if (ObjectHost* host = ObjectHost::Current(); host != nullptr && layer_ != nullptr)
        host->EraseGameObject(layer_, this);
}

void GameObject::OnStart()
{
    if (ShouldRunEvents())
        CallScriptEvent(OnStartEvent);
}

void GameObject::OnEnd()
{
    if (ShouldRunEvents())
        CallScriptEvent(OnEndEvent);
}

void GameObject::Tick(float dt)
{
    // Replicas skip aging and lifetime, so they are never destroyed from here.
    if (IsTickedAsReplica()) {
        TickReplica(dt);
        return;
    }
    // A lifetime of 0 or less means no limit. For example, with lifeTime_ 2, age_ 1.9 and dt 0.2,
    // age_ becomes 2.1, which is above 2, so destruction is requested and neither Update nor
    // AfterTick runs.
    if (lifeTime_ > 0.0f) {
        age_ += dt;
        if (age_ > lifeTime_) {
            RequestDestroy();
            return;
        }
    }
    Update(dt);
    AfterTick(dt);
}

void GameObject::Update(float dt)
{
    if (!ShouldRunEvents())
        return;
    Script::CallEventWithNumber(script_->GetThread(), UpdateEvent, dt);
}

void GameObject::UpdatePassTwo(float) {}

void GameObject::UpdatePassThree(float) {}

void GameObject::AfterTick(float) {}

void GameObject::Release()
{
    if (releaseDone_)
        return;
    // With layer_ null, a later ChangeName no longer updates the host's name index.
    layer_ = nullptr;
    released_ = true;
    // The object leaves its own support before dropping the objects mounted on it and the carriers
    // it rides.
    if (mountSupport_ != nullptr)
        mountSupport_->UnMount(this);
    ForgetMounts();
    LeaveCarriers();
    RemoveCollision();
    RemovePhysicalProperties();
    if (script_ != nullptr)
        Script::DestroyScript(script_);
    script_ = nullptr;
    scriptSource_ = nullptr;
    managedNames_.clear();
    // The managed objects are let go of last, once this object is released
    // whole: one of them may hold the last reference to this object.
    std::vector<Core::ObjectPtr> managed;
    // The managed objects move into a local that is destroyed only after releaseDone_ is set
    // below. A Release reached again while they are destroyed therefore returns early.
    managed.swap(managed_);
    releaseDone_ = true;
}

// ---- State ------------------------------------------------------------------

void GameObject::ChangeName(const Core::String& name)
{
    // The host index is updated from the old name to the new one before name_ changes. Setting the
    // same name again does nothing.
    if (name == name_)
        return;
    if (ObjectHost* host = ObjectHost::Current(); host != nullptr && layer_ != nullptr)
        host->RenameIndex(layer_, this, name_, name);
    name_ = name;
}

void GameObject::ChangeVisible(bool visible)
{
    Node()->SetVisible(visible, true);
}

bool GameObject::Visible() const
{
    return Node()->IsVisible();
}

// ---- Behaviour script and managed objects -----------------------------------

void GameObject::AttachScript(bool skipConstructor)
{
    if (script_ == nullptr)
        script_ = Script::CreateScript();
    lua_State* thread = script_ != nullptr ? script_->GetThread() : nullptr;
    if (thread == nullptr)
        return;
    // The stored script found under this path is preferred; otherwise the file at the path is run
    // directly.
    const Core::String path = PAL::MakeResourcePath("\\Resources\\Scripts\\", scriptFile_.c_str());
    scriptSource_ = Script::FindScript(path);
    // self is set before any script code runs, so the script's top level can already use it.
    Script::SetGlobalObject(thread, "self", this);
    if (scriptSource_ != nullptr)
        script_->LoadScriptFrom(scriptSource_);
    else
        script_->RunScriptFile(path.c_str());
    scriptStarted_ = true;
    // skipConstructor lets a caller attach the script without firing the Constructor event.
    if (!skipConstructor)
        CallScriptEvent(ConstructorEvent);
}

bool GameObject::AddManagedObject(Core::Object* object, const Core::String& name)
{
    // An object holding a reference to itself would never go.
    if (object == static_cast<Core::Object*>(this))
        return false;
    managed_.emplace_back(object);
    // Names are pushed in step with managed_, which SaveManagedObjects and CloneScript rely on to
    // pair them by index.
    managedNames_.push_back(name);
    return true;
}

// ---- Saved-game body ----------------------------------------------------------

void GameObject::Save(Core::File* file)
{
    // Load reads these fields in exactly this order, so any field added, removed or moved here
    // must change there too.
    Core::File& out = *file;
    Core::File::WriteVector2D(out, position_);
    Core::File::WriteVector2D(out, center_);
    Core::File::WriteInt32(out, rotation_);
    WriteObjectList(out, mounts_);
    Core::File::InsertObject(out, mountSupport_);
    Core::File::InsertObject(out, layer_);
    Core::File::WriteString(out, name_);
    Core::File::WriteInt32(out, scaleX_);
    Core::File::WriteInt32(out, scaleY_);
    Core::File::WriteInt32(out, opacity_);
    Core::File::WriteColor(out, color_);
    Core::File::WriteByte(out, Visible());
    Core::File::WriteInt32(out, lifeTime_);
    Core::File::WriteInt32(out, age_);
    Core::File::WriteInt32(out, zOrder_);
    Core::File::WriteInt32(out, id_);
    // An id left naming another object's collision object, or none, is
    // not saved.
    Core::File::WriteInt32(out, Collisions() != nullptr ? CollisionId() : collisionId_);
    // An id left naming another object's body, or none, is not saved.
    Core::File::WriteInt32(out, Physics() != nullptr ? PhysicsId() : physicsId_);
    Core::File::WriteByte(out, released_);
    Core::File::WriteByte(out, destroyRequested_);
    Core::File::WriteByte(out, automaticTransform_);
    Core::File::WriteByte(out, releaseDone_);
    Core::File::WriteByte(out, scripted_);
    Core::File::WriteString(out, scriptFile_);
    Core::File::WriteByte(out, clonedScript_);
    Core::File::WriteByte(out, scriptStarted_);
    // The managed objects and the Save event are written only for a started, idle script. Load
    // reads them back only after a successful re-attach with an idle script.
    if (scripted_ && scriptStarted_ && ScriptIsIdle()) {
        SaveManagedObjects(file);
        CallScriptEvent(SaveEvent);
    }
}

void GameObject::SaveManagedObjects(Core::File* file)
{
    // Null entries write nothing, so the same managed entries must exist at load time for the
    // stream to line up.
    for (const Core::ObjectPtr& object : managed_) {
        if (object)
            object->Save(file);
    }
}

void GameObject::Load(Core::File* file)
{
    Core::File& in = *file;
    PoseWritten();
    Core::File::ReadVector2D(in, position_);
    Core::File::ReadVector2D(in, center_);
    Core::File::ReadInt32(in, rotation_);
    ReadMounts(in);
    ReadMountSupport(in);
    layer_ = in.ReadObject();
    Core::File::ReadString(in, name_);
    Core::File::ReadInt32(in, scaleX_);
    Core::File::ReadInt32(in, scaleY_);
    Core::File::ReadInt32(in, opacity_);
    Core::File::ReadColor(in, color_);
    // Visibility is held in a local and applied only after every field has been read.
    bool visible = false;
    Core::File::ReadByte(in, visible);
    Core::File::ReadInt32(in, lifeTime_);
    Core::File::ReadInt32(in, age_);
    Core::File::ReadInt32(in, zOrder_);
    Core::File::ReadInt32(in, id_);
    Core::File::ReadInt32(in, collisionId_);
    Core::File::ReadInt32(in, physicsId_);
    Core::File::ReadByte(in, released_);
    Core::File::ReadByte(in, destroyRequested_);
    Core::File::ReadByte(in, automaticTransform_);
    Core::File::ReadByte(in, releaseDone_);
    Core::File::ReadByte(in, scripted_);
    Core::File::ReadString(in, scriptFile_);
    Core::File::ReadByte(in, clonedScript_);
    Core::File::ReadByte(in, scriptStarted_);
    // The source pointer is not part of the save. AttachScript looks the source up again.
    scriptSource_ = nullptr;
    ChangeVisible(visible);
    // Objects that are unscripted, have no script file, or never started a script load with no
    // script at all.
    if (!scripted_ || scriptFile_.empty() || !scriptStarted_)
        return;
    // The name is the file's word: a script it names outside the scripts
    // folder is not run, and the object stays without one.
    if (!Script::IsStoredScriptFileName(scriptFile_))
        return;
    // The Constructor event runs first, then the managed objects are read and the Load event
    // fires, but only while the script is idle.
    AttachScript(false);
    if (ScriptIsIdle()) {
        LoadManagedObjects(file);
        CallScriptEvent(LoadEvent);
    }
}

void GameObject::ReadMounts(Core::File& file)
{
    // Existing mounts are dropped first, so the loaded list replaces them rather than adding to
    // them.
    ForgetMounts();
    {
        // Ends the list's reading however the read is left.
        struct ListRead {
            // Marks this object as having its mounts list under read, so a mount read inside the
            // list defers its support check. The destructor removes the mark even if the read
            // throws.
            explicit ListRead(const GameObject* object) : object(object) { mountListsBeingRead.push_back(object); }
            ~ListRead() { std::erase(mountListsBeingRead, object); }
            const GameObject* object;
        } reading(this);
        ReadObjectList(file, mounts_);
    }
    // Absent references come back as null and are removed before carriers are linked.
    std::erase(mounts_, nullptr);
    NoteMounts();
    for (GameObject* mount : mounts_)
        mount->carriers_.push_back(this);
    // This settles the claims of mounts read inside this list. For example, if A's list holds B
    // and B names A as its support, B's claim waits; once A's list is whole, B is found in it and
    // keeps A. Every claim on this object is removed, whether it is checked or not.
    std::erase_if(waitingSupportClaims, [this](const SupportClaim& claim) {
        if (claim.support != this)
            return false;
        const bool live = Core::GetLiveSerial(static_cast<Core::Object*>(claim.mount)) == claim.mountSerial;
        if (live && claim.mount->mountSupport_ == this)
            claim.mount->KeepSupportOnlyIfHeld();
        return true;
    });
}

void GameObject::ReadMountSupport(Core::File& file)
{
    mountSupport_ = file.ReadObjectAs<GameObject>();
    if (mountSupport_ == nullptr)
        return;
    const bool listBeingRead = std::find(mountListsBeingRead.begin(), mountListsBeingRead.end(), mountSupport_) !=
                               mountListsBeingRead.end();
    // When the support's list is still under read, the check waits in a claim; otherwise the
    // support's list is already whole and is checked now.
    if (listBeingRead)
        waitingSupportClaims.push_back({this, Core::GetLiveSerial(static_cast<Core::Object*>(this)), mountSupport_});
    else
        KeepSupportOnlyIfHeld();
}

void GameObject::KeepSupportOnlyIfHeld()
{
    // Callers ensure mountSupport_ is not null here. A support whose list does not contain this
    // object is dropped.
    const std::vector<GameObject*>& held = mountSupport_->mounts_;
    if (std::find(held.begin(), held.end(), this) == held.end())
        mountSupport_ = nullptr;
}

void GameObject::LoadManagedObjects(Core::File* file)
{
    for (const Core::ObjectPtr& object : managed_) {
        if (object)
            object->Load(file);
    }
}

Core::File& WriteObjectList(Core::File& file, const std::vector<GameObject*>& list)
{
    // The count comes first, then one reference per entry. ReadObjectList reads them back in that
    // order.
    Core::File::WriteInt32(file, static_cast<uint32_t>(list.size()));
    for (GameObject* object : list)
        Core::File::InsertObject(file, object);
    return file;
}

Core::File& ReadObjectList(Core::File& file, std::vector<GameObject*>& list)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    // Each reference takes at least its presence byte.
    if (!file.CheckCount(count, 1))
        count = 0;
    // Entries start as null, and each read reference replaces its slot.
    list.assign(count, nullptr);
    for (GameObject*& object : list)
        object = file.ReadObjectAs<GameObject>();
    return file;
}

} // namespace Zorvel
