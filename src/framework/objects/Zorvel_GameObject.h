#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"
#include "Zorvel_CollisionResultsHandle.h"

#include <cstdint>
#include <vector>

class LuaScript;

namespace Core {
class File;
}
namespace Engine {
class TransformationGroup;
}
namespace Collision2D {
class DynamicObject;
class MainCollisionObject;
class TileMap;
} // namespace Collision2D
namespace Input {
class Keyboard;
class Mouse;
} // namespace Input
namespace Physics2D {
class Force;
class MassProperties;
class RigidBody;
} // namespace Physics2D

namespace Script {
struct EventName;
}

namespace Zorvel {

class NetObjectID;
class ZorNet;
class ZorPlayer;

/// The base of every object that lives in a level: one scene node carrying
/// its visibility and transform, a pose (position, centre, rotation in
/// degrees, scale, z-order), opacity and modulation colour, a name and an id,
/// and optionally a behaviour script with managed objects, a collision entry,
/// a rigid body, a life time and objects mounted on it.
class GameObject : public Core::Object {
public:
    /// A new scene node, the next id; not scripted.
    GameObject();
    /// A copy of the source's pose, looks, life and flags with a new node and
    /// the next id; copies of its collision entry, rigid body, and (for a
    /// scripted source with a script) a fresh script with copies of the
    /// managed objects.
    GameObject(const GameObject& other);
    /// The constructor behind the script class's "new": scripted, with no
    /// script file yet. Reads no argument.
    explicit GameObject(lua_State* L);
    /// GameObject::Release, then the members.
    ~GameObject() override;
    GameObject& operator=(const GameObject&) = delete;

    /// The script class name: "GameObject".
    static const char* const ScriptClassName;
    /// The script methods, in their fixed order.
    static const Script::MethodEntry<GameObject> ScriptMethods[];

    // ---- Core::Object ----------------------------------------------------
    /// The behaviour script; null until attached.
    LuaScript* GetScript() override;
    /// Pushes a handle with the "GameObject" metatable.
    int PushToScript(lua_State* L) override;
    /// A copy made by the copy constructor.
    GameObject* Create() const override;
    /// The saved-game body.
    void Save(Core::File* file) override;
    /// Reads the saved-game body back.
    void Load(Core::File* file) override;
    /// "Zorvel::GameObject".
    const char* GetClassName() const override;
    int GetSize() const override;

    // ---- Life ------------------------------------------------------------
    /// Calls the script's "Destroy", flags the object and asks its layer to
    /// remove it; nothing once released or already requested.
    virtual void RequestDestroy();
    /// The script event "OnStart" (the layer attached the object).
    virtual void OnStart();
    /// The script event "OnEnd" (the object is detached).
    virtual void OnEnd();
    /// The per-frame step: age and life time, then Update and AfterTick; a
    /// network replica eases towards its synced pose instead.
    virtual void Tick(float dt);
    /// The script event "Update" with dt.
    virtual void Update(float dt);
    /// Gives up the layer, mounts, collision entry, rigid body, script and
    /// its references to the managed objects; runs once. The destructor runs
    /// only this class's part: a subclass that overrides Release calls its
    /// own Release from its own destructor (as Camera does) and keeps it safe
    /// to run twice.
    virtual void Release();
    /// Further per-frame hooks of the level's second and third passes.
    virtual void UpdatePassTwo(float dt);
    virtual void UpdatePassThree(float dt);
    /// Called last by Tick; the drawable kinds copy their looks here.
    virtual void AfterTick(float dt);

    // ---- State -------------------------------------------------------------
    uint32_t Id() const { return id_; }
    const Core::String& Name() const { return name_; }
    /// Renames; the owning layer moves the object in its name index first.
    void ChangeName(const Core::String& name);
    /// The owning layer (a Zorvel::Layer), or null.
    Core::Object* OwningLayer() const { return layer_; }
    /// Sets the owning layer (the layer calls it when it queues the object).
    void ChangeLayer(Core::Object* layer) { layer_ = layer; }
    bool IsReleased() const { return released_; }
    bool IsDestroyRequested() const { return destroyRequested_; }
    /// The scene node's visible flag, passed on to its children.
    void ChangeVisible(bool visible);
    bool Visible() const;
    void ChangeOpacity(float opacity) { opacity_ = opacity; }
    float Opacity() const { return opacity_; }
    void ChangeModulationColor(const Math::Color& color) { color_ = color; }
    const Math::Color& ModulationColor() const { return color_; }
    void ChangeModulationR(float r) { color_.r = r; }
    void ChangeModulationG(float g) { color_.g = g; }
    void ChangeModulationB(float b) { color_.b = b; }
    float ModulationR() const { return color_.r; }
    float ModulationG() const { return color_.g; }
    float ModulationB() const { return color_.b; }
    void ChangeLifeTime(float seconds) { lifeTime_ = seconds; }
    float LifeTime() const { return lifeTime_; }
    float Age() const { return age_; }
    void ResetAge() { age_ = 0.0f; }
    /// The scene node. Whoever gets it may set its local transform, so the
    /// next RebuildTransform writes the transform again even for an
    /// unchanged pose.
    Engine::TransformationGroup* SceneNode() const;
    /// Whether RebuildTransform sets the node's transform.
    bool AutomaticTransform() const { return automaticTransform_; }

    static void ResetIdCounter() { idCounter_ = 0; }
    static uint32_t GetIdCounter() { return idCounter_; }
    static void SetIdCounter(uint32_t value) { idCounter_ = value; }

    // ---- Behaviour script and managed objects ------------------------------
    /// Creates the script if needed, binds "self", runs the file (or the
    /// compiled chunk of a live script of the same path), then "Constructor"
    /// unless skipped.
    void AttachScript(bool skipConstructor);
    void ChangeScriptFile(const Core::String& file) { scriptFile_ = file; }
    const Core::String& ScriptFile() const { return scriptFile_; }
    bool IsScripted() const { return scripted_; }
    bool IsScriptStarted() const { return scriptStarted_; }
    bool IsClonedScript() const { return clonedScript_; }
    /// Makes the object run a behaviour script (or not).
    void ChangeScripted(bool scripted) { scripted_ = scripted; }
    /// Appends an object known to the script under name, held by a counted
    /// reference until Release: it lives on while a layer or another owner
    /// still holds it. False, and nothing appended, for the object itself.
    bool AddManagedObject(Core::Object* object, const Core::String& name);
    size_t ManagedObjectCount() const { return managed_.size(); }
    Core::Object* ManagedObjectAt(size_t index) const { return managed_[index].Get(); }
    const Core::String& ManagedObjectName(size_t index) const { return managedNames_[index]; }

    // ---- Network -----------------------------------------------------------
    /// Writes the network save: pose, looks, life, the network identity and
    /// the script part; then the script's "NetworkSave".
    virtual void NetworkSave(Core::File* file);
    /// Reads a network save into a replica (no physics; the script attached
    /// and its "NetworkLoad" called). Data that does not read as a whole
    /// changes nothing.
    virtual void NetworkLoad(Core::File* file);
    /// Writes the per-tick sync record; then the script's "NetworkSyncSend".
    virtual void NetworkSyncSend(Core::File* file);
    /// Reads a sync record: the first places the replica at once, later ones
    /// set the target that Tick eases towards.
    virtual void NetworkSyncReceive(Core::File* file);
    /// The bytes this object costs as a replica: its own size and the names
    /// its network records gave it (its name counted with the layer's copy
    /// of it). A kind that keeps more of what a peer sends adds that.
    virtual uint64_t NetworkHeldBytes() const;

    /// The network file in use while the network layer runs one of the four
    /// calls above for this object; null otherwise.
    Core::File* NetworkFile() const { return networkFile_; }
    void SetNetworkFile(Core::File* file) { networkFile_ = file; }
    /// The name of the network prototype this object was cloned from ("0").
    const Core::String& NetworkBaseName() const { return networkBaseName_; }
    void SetNetworkBaseName(const Core::String& name) { networkBaseName_ = name; }

    /// The network identity, or null.
    NetObjectID* NetworkIdentity() const;
    /// Replaces the network identity (null removes it); the network finds a
    /// networked object under its new identity.
    void ChangeNetworkIdentity(NetObjectID* identity);
    bool HasNetworkId() const { return NetworkIdentity() != nullptr; }
    /// True for an object with a network identity on a peer that is not the
    /// network host.
    bool IsNetworkReplica() const;
    const Math::Point2D& SyncedPosition() const { return syncedPosition_; }
    float SyncedRotation() const { return syncedRotation_; }
    bool IsFirstSyncPending() const { return firstSyncPending_; }

    /// The keyboard that drives this object: on a host in a network game,
    /// the owning player's; else the application's.
    Input::Keyboard* NetworkKeyboard() const;
    /// The mouse chosen by the same rule.
    Input::Mouse* NetworkMouse() const;
    /// The player found by the identity's owner id, or none.
    ZorPlayer* NetworkOwner() const;
    /// Gives the identity to player (none: the local player), keeping the
    /// object number; false without an identity. Nothing is sent.
    bool ChangeNetworkOwner(ZorPlayer* player);

    // ---- Placement ---------------------------------------------------------
    void MoveTo(const Math::Point2D& position);
    void MoveToXY(float x, float y) { MoveTo(Math::Point2D(x, y)); }
    void MoveToX(float x) { MoveTo(Math::Point2D(x, position_.y)); }
    void MoveToY(float y) { MoveTo(Math::Point2D(position_.x, y)); }
    /// As MoveTo, but the collision entry takes the point as its previous
    /// position.
    void MoveToOld(const Math::Point2D& position);
    const Math::Point2D& Position() const { return position_; }
    float PositionX() const { return position_.x; }
    float PositionY() const { return position_.y; }
    void ChangeCenter(const Math::Point2D& center);
    void ChangeCenterX(float x) { ChangeCenter(Math::Point2D(x, center_.y)); }
    void ChangeCenterY(float y) { ChangeCenter(Math::Point2D(center_.x, y)); }
    const Math::Point2D& Center() const { return center_; }
    void ChangeRotation(float degrees);
    /// As ChangeRotation, but the collision entry takes the angle as its
    /// previous orientation.
    void ChangeRotationOld(float degrees);
    float RotationAngle() const { return rotation_; }
    /// Turns to atan2(y, x) in degrees.
    void ChangeDirection(const Math::Vector2D& direction);
    void ChangeDirectionX(float x);
    void ChangeDirectionY(float y);
    /// (cos r, sin r) of the rotation.
    Math::Vector2D Direction() const;
    void ChangeScale(float x, float y);
    void ChangeScaleX(float x);
    void ChangeScaleY(float y);
    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }
    /// Stored only; the node follows at the next rebuild.
    void ChangeZOrder(float z)
    {
        zOrder_ = z;
        PoseWritten();
    }
    float ZOrder() const { return zOrder_; }
    /// Sets the node's transform from the pose while automatic transform is
    /// on: T(position, z) Rz(rotation) T(-centre) S(scale). A pose equal bit
    /// for bit to the one the node's transform was last built from, with the
    /// node not handed out since, leaves the node as it is: it already holds
    /// that transform.
    void RebuildTransform();

    /// Carries object along with this one. Ignored for this object itself,
    /// for an object that already carries this one (directly or through
    /// others), which would make the carrying recurse without end, and when
    /// the chain of mounts through the new link would pass MaxMountDepth
    /// links.
    void Mount(GameObject* object);
    /// Removes the first entry of object from the mounts.
    void UnMount(GameObject* object);
    /// The mount at index, or null outside the list.
    GameObject* MountAt(int64_t index) const;
    size_t MountsCount() const { return mounts_.size(); }
    bool IsMounted() const { return mountSupport_ != nullptr; }
    GameObject* MountSupport() const { return mountSupport_; }

    /// Rigid-body callbacks: follow the body after a step, and after the
    /// position correction.
    static void FollowRigidBody(Physics2D::RigidBody* body, GameObject* owner);
    static void FollowRigidBodyCorrection(Physics2D::RigidBody* body, GameObject* owner);
    /// Installs both callbacks on every present body of the list.
    static void RebindRigidBodyCallbacks(const std::vector<Core::ObjectPtr>& bodies);

    // ---- Collision and physics ---------------------------------------------
    /// Hands the collision object to the collision engine at the object's
    /// position, owned by this object; returns and stores its id (0 when
    /// refused). A collision object the engine already holds (this
    /// object's or another's) gives 0 and changes nothing.
    uint32_t AddCollision(Core::Object* object, uint8_t layer);
    void RemoveCollision();
    /// The id of this object's collision object; 0 for none, and 0 once the
    /// id names no collision object owned by this object (an engine reset
    /// since, as at a level's end, or the entry removed) or there is no
    /// collision engine.
    uint32_t CollisionId() const;
    /// The id as a saved game gave it, before the Game hands the loaded
    /// collision objects to their owners.
    uint32_t LoadedCollisionId() const { return collisionId_; }
    bool IsInCollision() const { return GetCollisionResults().IsInCollision(); }
    Collision2D::DynamicObject* DynamicCollisionObject() const;
    Collision2D::TileMap* TileMapCollisionObject() const;
    CollisionResultsHandle GetCollisionResults() const;

    /// A new rigid body at the object's pose; false when there already is one.
    bool AddPhysicalProperties(const Physics2D::MassProperties& mass, int32_t integrator);
    bool RemovePhysicalProperties();
    bool SetMassProperties(const Physics2D::MassProperties& mass);
    bool GetMassProperties(Physics2D::MassProperties& mass) const;
    bool CenterOfMass(Math::Point2D& center) const;
    bool SetVelocity(const Math::Vector2D& velocity);
    bool Velocity(Math::Vector2D& velocity) const;
    bool SetAngularVelocity(float degreesPerSecond);
    bool AngularVelocity(float& degreesPerSecond) const;
    /// Keeps the velocity's direction with the given length (a velocity
    /// shorter than 0.0005 is kept as it is).
    bool SetSpeed(float speed);
    bool Speed(float& speed) const;
    /// Keeps the speed in the given direction.
    bool SetVelocityDirection(const Math::Vector2D& direction);
    bool VelocityDirection(Math::Vector2D& direction) const;
    bool AddForce(Physics2D::Force* force);
    bool RemoveForce(int32_t index);
    bool RemoveAllForces();
    /// The id of this object's body; 0 for none, and 0 once the id names no
    /// body made for this object (an engine emptied since, as at a level's
    /// end, or a body removed by its id) or there is no physics engine.
    uint32_t PhysicsId() const;
    /// The id as a saved game gave it, before the Game hands the loaded
    /// bodies to their owners.
    uint32_t LoadedPhysicsId() const { return physicsId_; }

    // ---- Script methods (the object is already removed from the stack) -----
    int ScriptObjectFunction(lua_State* L);
    int ScriptAddManagedObject(lua_State* L);
    int ScriptMount(lua_State* L);
    int ScriptGetMount(lua_State* L);
    int ScriptUnMount(lua_State* L);
    int ScriptGetMountsCount(lua_State* L);
    int ScriptIsMounted(lua_State* L);
    int ScriptGetMountSupport(lua_State* L);
    int ScriptGetLayer(lua_State* L);
    int ScriptSetName(lua_State* L);
    int ScriptGetName(lua_State* L);
    int ScriptGetID(lua_State* L);
    int ScriptSetLifeTime(lua_State* L);
    int ScriptGetLifeTime(lua_State* L);
    int ScriptGetAge(lua_State* L);
    int ScriptResetAge(lua_State* L);
    int ScriptSetVisible(lua_State* L);
    int ScriptGetVisible(lua_State* L);
    int ScriptDestroy(lua_State* L);
    int ScriptIsDestroyed(lua_State* L);
    int ScriptSetPosition(lua_State* L);
    int ScriptSetPositionX(lua_State* L);
    int ScriptSetPositionY(lua_State* L);
    int ScriptGetPosition(lua_State* L);
    int ScriptGetPositionX(lua_State* L);
    int ScriptGetPositionY(lua_State* L);
    int ScriptSetOldPosition(lua_State* L);
    int ScriptSetZOrder(lua_State* L);
    int ScriptGetZOrder(lua_State* L);
    int ScriptSetRotationAngle(lua_State* L);
    int ScriptSetOldRotationAngle(lua_State* L);
    int ScriptGetRotationAngle(lua_State* L);
    int ScriptSetDirection(lua_State* L);
    int ScriptSetDirectionX(lua_State* L);
    int ScriptSetDirectionY(lua_State* L);
    int ScriptGetDirection(lua_State* L);
    int ScriptGetDirectionX(lua_State* L);
    int ScriptGetDirectionY(lua_State* L);
    int ScriptSetScale(lua_State* L);
    int ScriptSetScaleX(lua_State* L);
    int ScriptSetScaleY(lua_State* L);
    int ScriptGetScale(lua_State* L);
    int ScriptGetScaleX(lua_State* L);
    int ScriptGetScaleY(lua_State* L);
    int ScriptSetCenter(lua_State* L);
    int ScriptSetCenterX(lua_State* L);
    int ScriptSetCenterY(lua_State* L);
    int ScriptGetCenter(lua_State* L);
    int ScriptGetCenterX(lua_State* L);
    int ScriptGetCenterY(lua_State* L);
    int ScriptSetModulationColor(lua_State* L);
    int ScriptSetModulationR(lua_State* L);
    int ScriptSetModulationG(lua_State* L);
    int ScriptSetModulationB(lua_State* L);
    int ScriptGetModulationColor(lua_State* L);
    int ScriptGetModulationR(lua_State* L);
    int ScriptGetModulationG(lua_State* L);
    int ScriptGetModulationB(lua_State* L);
    int ScriptSetOpacity(lua_State* L);
    int ScriptGetOpacity(lua_State* L);
    int ScriptAddCollision(lua_State* L);
    int ScriptRemoveCollision(lua_State* L);
    int ScriptObjectInCollision(lua_State* L);
    int ScriptGetCollisionId(lua_State* L);
    int ScriptGetCollisionObject(lua_State* L);
    int ScriptGetTileMapCollisionObject(lua_State* L);
    int ScriptAddPhysicalProperties(lua_State* L);
    int ScriptRemovePhysicalProperties(lua_State* L);
    int ScriptSetMassProperties(lua_State* L);
    int ScriptGetMassProperties(lua_State* L);
    int ScriptGetCenterOfMass(lua_State* L);
    int ScriptSetVelocity(lua_State* L);
    int ScriptGetVelocity(lua_State* L);
    int ScriptSetAngularVelocity(lua_State* L);
    int ScriptGetAngularVelocity(lua_State* L);
    int ScriptSetSpeed(lua_State* L);
    int ScriptGetSpeed(lua_State* L);
    int ScriptSetVelocityDirection(lua_State* L);
    int ScriptGetVelocityDirection(lua_State* L);
    int ScriptAddForce(lua_State* L);
    int ScriptRemoveForce(lua_State* L);
    int ScriptRemoveAllForces(lua_State* L);
    int ScriptGetPhysicsId(lua_State* L);
    int ScriptGetNetworkKeyboard(lua_State* L);
    int ScriptGetNetworkMouse(lua_State* L);
    int ScriptGetNetworkOwner(lua_State* L);
    int ScriptChangeNetworkOwner(lua_State* L);
    int ScriptGetNumberOfCollidedSprites(lua_State* L);
    int ScriptGetNumberOfCollidedCircles(lua_State* L);
    int ScriptGetNumberOfCollidedLineSegments(lua_State* L);
    int ScriptGetNumberOfCollidedTileMaps(lua_State* L);
    int ScriptGetCollidedSprite(lua_State* L);
    int ScriptGetCollidedTileMap(lua_State* L);
    int ScriptIsCollidedWithSprite(lua_State* L);
    int ScriptIsCollidedWithSpriteLineSegment(lua_State* L);
    int ScriptIsCollidedWithSpriteCircle(lua_State* L);
    int ScriptIsCollidedWithLineSegment(lua_State* L);
    int ScriptIsCollidedWithCircle(lua_State* L);
    int ScriptIsCollidedWithTileMap(lua_State* L);
    int ScriptIsMyLineSegmentCollided(lua_State* L);
    int ScriptIsMyCircleCollided(lua_State* L);
    int ScriptGetTileMapNewEntriesUsingBoundingRectangle(lua_State* L);
    int ScriptGetTileMapStaticEntriesUsingBoundingRectangle(lua_State* L);
    int ScriptGetTileMapNewEntriesUsingHotSpot(lua_State* L);
    int ScriptGetTileMapStaticEntriesUsingHotSpot(lua_State* L);
    int ScriptGetCollidedCircleData(lua_State* L);
    int ScriptGetCollidedLineSegmentData(lua_State* L);
    int ScriptGetCollidedTileMapData(lua_State* L);
    int ScriptGetCollidedSpriteData(lua_State* L);
    int ScriptSetScript(lua_State* L);
    int ScriptRunScript(lua_State* L);
    int ScriptSaveNetworkData(lua_State* L);
    int ScriptLoadNetworkData(lua_State* L);

protected:
    /// Calls the event's global function of the object's script with no
    /// arguments; errors and a missing function are ignored.
    void CallScriptEvent(const Script::EventName& event);
    /// Calls the script's global "OnClone" with source (derived classes'
    /// copy constructors).
    void CallOnClone(GameObject* source);
    /// The script method "Clone" of every class: makes a copy (Create) as
    /// the script's (see Script::MakeForScript) and pushes it after making
    /// its script run this object's compiled chunk with "self" bound to the
    /// copy; the copy's "Constructor" does not run.
    int PushScriptClone(lua_State* L);

public:
    /// Longest chain of mounts, in links, that Mount builds and that is
    /// carried (a chain read from a file is not checked for cycles). Saved
    /// games nest a chain's objects one inside the next.
    static constexpr int MaxMountDepth = 1000;

private:
    /// The most links of mounts below this object (next: mounts_) or above
    /// it (next: carriers_).
    int MountLinks(std::vector<GameObject*> GameObject::*next, int depth) const;
    static void CarryMount(GameObject* object, const Math::Point2D& pivot, const Math::Vector2D& offset,
                           float angle, int depth);
    bool Carries(const GameObject* object, int depth) const;
    void DropCarrier(GameObject* carrier);
    /// Lets go of every mounted object, which keeps its pose.
    void ForgetMounts();
    /// Removes every entry of this object from the lists that carry it.
    void LeaveCarriers();
    void HandPositionOn(const Math::Point2D& position);
    void HandRotationOn(float degrees);
    void CarryMounts(const Math::Vector2D& offset, float angle);
    void CloneScript(const GameObject& source);
    bool ScriptIsIdle() const;
    bool ShouldRunEvents() const;
    /// The scene node, for this class's own use: unlike SceneNode, getting
    /// it does not mark the built transform as possibly changed.
    Engine::TransformationGroup* Node() const;
    void SaveManagedObjects(Core::File* file);
    void LoadManagedObjects(Core::File* file);
    /// Reads the mounts list of a saved body: the mounts take this object as
    /// a carrier, and the objects read meanwhile that named this object as
    /// their support keep it only if the list holds them.
    void ReadMounts(Core::File& file);
    /// Reads the mount support of a saved body; a support whose mounts list
    /// does not hold this object is refused (checked at once, or once that
    /// list is whole when it is being read).
    void ReadMountSupport(Core::File& file);
    /// Drops a mount support that does not hold this object.
    void KeepSupportOnlyIfHeld();
    /// The network pose step of a replica: half-way to the synced pose.
    void TickReplica(float dt);
    /// True in a network game on a peer that is not its host, for an object
    /// with a network identity.
    bool IsTickedAsReplica() const;
    /// The script part of a network save or sync: attaches the script when
    /// the file names one below the scripts folder.
    bool AttachNetworkScript(bool skipConstructor);

    /// The pose fields that the node's transform is built from, in one
    /// block, so that two poses compare bit for bit.
    struct PlacedPose {
        float values[8];
    };
    PlacedPose CurrentPose() const;
    /// Every change of mounts_ calls this.
    void NoteMounts() { carriesMounts_ = !mounts_.empty(); }
    /// Every write of a pose field calls this, so that the next rebuild
    /// compares the pose with the one the node was built from.
    void PoseWritten() { transformCurrent_ = false; }

    // What every frame's tick and transform rebuild read, kept together at
    // the front of the object; the pose and the pose the node was built from
    // follow, for the moves that write it.
    LuaScript* script_ = nullptr;
    Core::ObjectPtr sceneNode_;
    float lifeTime_ = 0.0f;
    float age_ = 0.0f;
    bool scripted_ = false;
    bool automaticTransform_ = true;
    // Whether the node's local transform was built from builtPose_ and the
    // node has not been handed out since.
    mutable bool transformBuilt_ = false;
    // Whether, besides, no pose field was written since the last rebuild:
    // a rebuild then has nothing to do and reads no further line.
    mutable bool transformCurrent_ = false;
    // Whether mounts_ holds any object, so that a move without mounts reads
    // no further line.
    bool carriesMounts_ = false;
    uint32_t collisionId_ = 0;
    uint32_t physicsId_ = 0;
    Math::Point2D position_;
    Math::Point2D center_;
    float rotation_ = 0.0f;
    float zOrder_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    // The pose the node's local transform was last built from, and the turn
    // of its rotation.
    PlacedPose builtPose_{};
    Math::Matrix4x4::PlaneTurn builtTurn_ = Math::Matrix4x4::TurnOf(0.0f);
    std::vector<GameObject*> mounts_;

    // Counted: a managed object goes when its last holder lets it go.
    std::vector<Core::ObjectPtr> managed_;
    std::vector<Core::String> managedNames_;
    bool clonedScript_ = false;
    LuaScript* scriptSource_ = nullptr;
    Core::String scriptFile_;
    bool scriptStarted_ = false;
    GameObject* mountSupport_ = nullptr;
    // Every object whose mounts list holds this one, once per entry, so that
    // a released object leaves no list pointing at it.
    std::vector<GameObject*> carriers_;
    Core::Object* layer_ = nullptr;
    Core::String name_;
    float opacity_ = 1.0f;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t id_;
    bool released_ = false;
    bool destroyRequested_ = false;
    bool releaseDone_ = false;
    Core::File* networkFile_ = nullptr;
    Core::ObjectPtr networkIdentity_;
    Math::Point2D syncedPosition_;
    float syncedRotation_ = 0.0f;
    bool firstSyncPending_ = false;
    Core::String networkBaseName_ = "0";

    static uint32_t idCounter_;
};

/// Writes a u32 count, then each object as an object reference.
Core::File& WriteObjectList(Core::File& file, const std::vector<GameObject*>& list);
/// Reads a u32 count, resizes the list to it, then reads each reference
/// (an object of another class reads as null).
Core::File& ReadObjectList(Core::File& file, std::vector<GameObject*>& list);

} // namespace Zorvel
