#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"
#include "Zorvel_NameList.h"

#include <cstdint>
#include <map>
#include <vector>

struct lua_State;

namespace Collision2D {
class CollisionEngine;
class CollisionLayer;
} // namespace Collision2D
namespace Engine {
class TransformationGroup;
}

namespace Zorvel {

class GameObject;

/// One depth plane of a level: it owns the game objects that live in it,
/// hangs their scene nodes under one transformation group (so that the
/// whole plane can be moved in depth, scaled and rotated), is bound to one
/// collision layer of the collision engine, and runs its objects through the
/// level's per-frame passes. Additions and removals are queued and take
/// effect at the start of the next pass 1, so the objects map never changes
/// while it is walked. Attached objects are kept by id (the order of every
/// pass) and by name (for lookups; a name leaves the index with the last
/// object that bears it).
class Layer : public Core::Object {
public:
    /// A layer at z order 0 without a collision layer of its own (index 0
    /// until Load reads the stored one); the class registry's form.
    Layer();
    /// A layer at z order z with a new collision layer.
    explicit Layer(float z);
    /// The script constructor "Layer.new": z order from argument 1 when it
    /// is a number, else 0; a new collision layer.
    explicit Layer(lua_State* L);
    /// Layer::Release when it has not run yet.
    ~Layer() override;

    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    /// Pushes a handle with the metatable "Layer"; returns 1.
    int PushToScript(lua_State* L) override;
    /// Writes the layer's fields, its name index, objects and queues.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; loaded objects get no OnStart.
    void Load(Core::File* file) override;
    /// "Zorvel::Layer".
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Per-layer hook of pass 1, between detaching and ticking; empty.
    virtual void Update(float dt);
    /// Once: every attached and every queued object's Release (the network
    /// forgets those it mirrors), the queues emptied and the static shapes
    /// of the collision layer deleted. The
    /// destructor runs only this class's part: a subclass that overrides
    /// Release calls its own Release from its own destructor.
    virtual void Release();
    bool IsReleased() const { return released_; }

    // ---- Membership ---------------------------------------------------------
    /// Queues object to join the layer (networked: only once the network has
    /// created it on the peers). Null, released objects and objects that
    /// already have a layer are refused.
    void InsertGameObject(GameObject* object, bool networked, Core::Object* data);
    /// On a network host, a clone of the prototype registered under
    /// baseName, inserted as networked; null otherwise.
    GameObject* InsertNetworkGameObject(const Core::String& baseName, Core::Object* data);
    /// Queues object to leave the layer. Null, released objects and objects
    /// of another layer are refused; networked objects leave only through
    /// the host.
    void EraseGameObject(GameObject* object);
    /// Sets the object's layer, queues it and indexes it under its name.
    void QueueAddition(GameObject* object);
    /// Queues the object's removal and takes it out of the name index.
    void QueueRemoval(GameObject* object);
    /// Moves object from oldName's list to the end of newName's list.
    void RenameIndex(GameObject* object, const Core::String& oldName, const Core::String& newName);

    // ---- Lookups --------------------------------------------------------------
    /// The attached object with that id, or null.
    GameObject* FindGameObject(uint32_t id) const;
    /// The first object indexed under name, or null.
    GameObject* FindGameObject(const Core::String& name) const;
    /// The first object indexed under name whose class is exactly
    /// className, or null.
    GameObject* FindGameObject(const Core::String& name, const char* className) const;
    /// Empties list, then appends every attached object in ascending id.
    void CollectGameObjects(std::vector<GameObject*>& list) const;
    /// Appends to list the objects queued to join the layer, in the order
    /// they were added.
    void CollectQueuedGameObjects(std::vector<GameObject*>& list) const;
    /// Empties list, then appends the objects indexed under name in order
    /// (with a class name: only the objects of exactly that class).
    void CollectGameObjectsByName(const Core::String& name, std::vector<GameObject*>& list,
                                  const char* className = nullptr) const;
    /// Number of names in the name index: each is borne by at least one
    /// object that is queued or attached.
    uint32_t IndexedNameCount() const { return static_cast<uint32_t>(nameIndex_.size()); }
    /// Number of attached objects (queued additions not counted).
    uint32_t GameObjectCount() const { return static_cast<uint32_t>(objects_.size()); }

    // ---- Plane ------------------------------------------------------------------
    void SetName(const Core::String& name) { name_ = name; }
    const Core::String& Name() const { return name_; }
    /// Setting the z order, scale or rotation rebuilds the layer transform.
    void SetZOrder(float z);
    float ZOrder() const { return zOrder_; }
    void SetScale(float x, float y);
    void GetScale(float& x, float& y) const;
    void SetRotation(float degrees);
    float Rotation() const { return rotation_; }
    void SetIndex(int32_t index) { index_ = index; }
    int32_t Index() const { return index_; }
    /// The group under which the objects' scene nodes hang.
    Engine::TransformationGroup* Group() const;

    // ---- Passes -----------------------------------------------------------------
    /// Pass 1: attach queued additions (OnStart), detach queued removals
    /// (OnEnd, Release), Update, then tick every attached object.
    void UpdateObjects(float dt);
    /// Passes 2 and 3: every attached object that is not a network replica.
    void RunFirstHookPass(float dt);
    void RunSecondHookPass(float dt);
    /// Pass 4: every attached object's scene transform rebuilt.
    void UpdateTransforms();
    /// Every attached object's OnEnd.
    void EndObjects();

    // ---- Static collision ----------------------------------------------------
    /// A static segment from a to b in the layer's collision layer; its
    /// collision id, 0 when the engine refuses it.
    uint32_t AddStaticSegment(const Math::Vector2D& a, const Math::Vector2D& b, uint8_t z, uint32_t userId);
    /// A static circle in the layer's collision layer; its collision id, 0
    /// when the engine refuses it.
    uint32_t AddStaticCircle(const Math::Vector2D& centre, float radius, uint8_t z, uint32_t userId);
    /// Adds the segments, then the circles, of a static-collision text file,
    /// in file order. False when the file cannot be opened or a record
    /// cannot be read; the records before a bad one are added.
    bool ReadStaticCollision(const Core::String& path);
    /// Gives the collision layer its grid (the engine raises a small cell)
    /// and stores the four values as given.
    void SetCollisionProperties(const Math::Vector2D& origin, int32_t width, int32_t height, int32_t cell);
    uint8_t CollisionLayerIndex() const { return collisionLayerIndex_; }
    /// The layer's collision layer in the collision engine, or null.
    Collision2D::CollisionLayer* CollisionLayer() const;
    const Math::Vector2D& GridOrigin() const { return gridOrigin_; }
    int32_t GridWidth() const { return gridWidth_; }
    int32_t GridHeight() const { return gridHeight_; }
    int32_t GridCellSize() const { return gridCellSize_; }

    // ---- Debug display --------------------------------------------------------
    /// On: a Circle for every static circle and a Line for every static
    /// segment not shown yet. Off: every shown one removed.
    void SetCollisionDataVisible(bool visible);
    bool CollisionDataVisible() const { return collisionDataShown_; }
    void SetCollisionDataColor(const Math::Color& color);
    const Math::Color& CollisionDataColor() const { return collisionDataColor_; }
    /// On: a Line for every line of the collision grid, unless shown
    /// already. Off: every partition line removed.
    void SetPartitionVisible(bool visible);
    bool PartitionVisible() const { return partitionShown_; }
    void SetPartitionColor(const Math::Color& color);
    const Math::Color& PartitionColor() const { return partitionColor_; }

    // ---- Script ---------------------------------------------------------------
    /// The script class "Layer" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Layer> ScriptMethods[];

    int SetNameMethod(lua_State* L);
    int GetNameMethod(lua_State* L);
    int SetZOrderMethod(lua_State* L);
    int GetZOrderMethod(lua_State* L);
    int SetScaleMethod(lua_State* L);
    int GetScaleMethod(lua_State* L);
    int SetRotationMethod(lua_State* L);
    int GetRotationMethod(lua_State* L);
    int GetIndexMethod(lua_State* L);
    int GetLayerCollisionMethod(lua_State* L);
    int AddGameObjectMethod(lua_State* L);
    int AddNetworkGameObjectMethod(lua_State* L);
    int RemoveGameObjectMethod(lua_State* L);
    int AddCollisionDataMethod(lua_State* L);
    int ReadStaticCollisionMethod(lua_State* L);
    int SetCollisionPropertiesMethod(lua_State* L);
    int GetCollisionIdMethod(lua_State* L);
    int GetGameObjectsMethod(lua_State* L);
    int GetGameObjectsCountMethod(lua_State* L);
    int SetVisibleCollisionDataMethod(lua_State* L);
    int GetVisibleCollisionDataMethod(lua_State* L);
    int SetCollisionDataColorMethod(lua_State* L);
    int GetCollisionDataColorMethod(lua_State* L);
    int SetVisibleLayerPartitionMethod(lua_State* L);
    int GetVisibleLayerPartitionMethod(lua_State* L);
    int SetLayerPartitionColorMethod(lua_State* L);
    int GetLayerPartitionColorMethod(lua_State* L);

private:
    using ObjectList = std::vector<Core::ObjectPtr>;

    // The collision engine of the installed host, or null.
    static Collision2D::CollisionEngine* Collisions();
    // A new collision layer for this layer.
    void CreateCollisionLayer();
    // T(0, 0, z) Rz(rotation) S(scale x, scale y, 1) into the group.
    void RebuildTransform();
    // Detaches the queued removals (OnEnd, Release).
    void DetachQueued();
    // Takes the scene nodes of the queued removals [begin, end) that are not
    // released out of the group.
    void DetachNodes(size_t begin, size_t end);
    // Attaches the queued additions (OnStart), re-reading the queue length.
    void AttachQueued();
    // Takes object out of the list of name; true when it was there.
    bool Unindex(GameObject* object, const Core::String& name);
    // Constructs a display object as every debug display does: appended to
    // list, visible, in colour, queued into this layer.
    void AddDisplayObject(GameObject* object, ObjectList& list, const Math::Color& color);
    // Asks every object of list to be destroyed and empties it.
    static void RemoveDisplayObjects(ObjectList& list);
    static void ColourDisplayObjects(const ObjectList& list, const Math::Color& color);
    void ShowStaticCircles(Collision2D::CollisionLayer* layer);
    void ShowStaticSegments(Collision2D::CollisionLayer* layer);
    void ShowPartition();

    Core::ObjectPtr group_;
    ObjectList pendingAdditions_;
    ObjectList pendingRemovals_;
    std::map<uint32_t, Core::ObjectPtr> objects_;
    std::map<Core::String, NameList> nameIndex_;
    Core::String name_;
    float zOrder_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    int32_t index_ = 0;
    bool released_ = false;
    uint8_t collisionLayerIndex_ = 0;
    // The display objects of the debug displays (not saved). They hold
    // references, so that an object a script removed on its own is never
    // reached through a dangling pointer.
    ObjectList debugSegmentLines_;
    ObjectList debugCircles_;
    ObjectList partitionLines_;
    bool collisionDataShown_ = false;
    bool partitionShown_ = false;
    Math::Color collisionDataColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color partitionColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector2D gridOrigin_;
    int32_t gridWidth_ = 1;
    int32_t gridHeight_ = 1;
    int32_t gridCellSize_ = 1;
};

} // namespace Zorvel
