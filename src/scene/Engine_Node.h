#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_BoundingVolume.h"
#include "Math_BoundingBox.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"

#include <memory>
#include <vector>

namespace Engine {

class Group;
class SceneGraph;
class Updater;

/// Base of every scene node: a world transform, a non-owning pointer to
/// the group that holds it, a bounding volume, five flags, an update
/// callback, a name and attached updaters. Its virtual operations update
/// the tree top-down each frame and let drawable leaves submit render
/// items.
class Node : public Core::Object {
public:
    /// Called at the start of a node's update with the node and the time
    /// step.
    using UpdateCallback = void (*)(const Core::ObjectPtr& node, float dt);
    /// The default update callback: does nothing.
    static void NoUpdateCallback(const Core::ObjectPtr& node, float dt);

    /// Kind codes of GetNodeType.
    enum NodeType { PlainNode = 0, CameraNode = 1, GroupNode = 3, TransformationGroupNode = 4, SceneGraphNode = 5 };

    /// Identity world transform, no parent, a fresh bounding volume, flags
    /// reserved, contributes-to-parent and visible on, the others off.
    Node();
    /// Copies transform, boxes (with an own copy of the debug mesh), name,
    /// copies of the updaters, flags, callback and parent pointer.
    Node(const Node& other);
    Node& operator=(const Node&) = delete;
    /// Detaches every updater, then releases them.
    ~Node() override;

    /// A copy made by the copy constructor.
    Node* Create() const override;
    /// World transform, parent reference, five flags, name.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    /// 0 for a plain node or a leaf, 1 camera, 3 group, 4 transformation
    /// group, 5 scene graph.
    virtual int GetNodeType() const;
    /// True for a node, false for a group.
    virtual bool IsLeaf() const;
    /// Told the scene graph of a copied tree; a node ignores it.
    virtual void SetSceneGraph(SceneGraph* sceneGraph);
    /// The node's world transform by value.
    virtual Math::Matrix4x4 GetTransform() const;
    /// This node (new reference) when its name equals name, else null.
    virtual Core::ObjectPtr FindByName(const Core::String& name);
    /// Walks the subtree; a node does nothing.
    virtual void Traverse();
    /// The per-frame update.
    virtual void Update(float dt);
    /// Entry of a render traversal; a plain node does nothing.
    virtual void RenderSubtree(const Math::Frustum& frustum);
    /// Draws this node alone; a plain node only refreshes its debug mesh
    /// when its bounding box is shown.
    virtual void Render();
    /// Draws this node and what lies below it; a plain node does nothing.
    virtual void RenderRecursive();
    /// Called when a group takes the node.
    virtual void OnAttach();
    /// Called when a group drops the node through RemoveAllChildren.
    virtual void OnDetach();
    /// Sets the visible flag (a group also that of its subtree).
    virtual void ApplyVisible(bool visible);
    /// Sets the show-bounding-box flag (a group also that of its subtree).
    virtual void ApplyShowBoundingBox(bool show);
    /// Updates every attached updater, in order.
    virtual void UpdateUpdaters(float dt);

    /// With recursive, ApplyVisible (the whole subtree of a group);
    /// without, this node's flag only.
    void SetVisible(bool visible, bool recursive);
    bool IsVisible() const { return visible_; }
    /// The same for the show-bounding-box flag.
    void SetShowBoundingBox(bool show, bool recursive);
    bool IsShowBoundingBox() const { return showBoundingBox_; }
    /// A HUD object is drawn in screen space and never culled.
    void SetHUDObject(bool hud) { hudObject_ = hud; }
    bool IsHUDObject() const { return hudObject_; }
    /// Whether the node's update widens its parent's world box.
    void SetContributesToParent(bool contributes) { contributesToParent_ = contributes; }
    bool GetContributesToParent() const { return contributesToParent_; }
    /// The reserved flag: saved, loaded and copied, with no other effect.
    bool GetReservedFlag() const { return reserved_; }

    /// A copy of the name.
    Core::String GetName() const { return name_; }
    /// Replaces the name.
    void SetName(const Core::String& name) { name_ = name; }

    /// Installs an update callback (null restores the default).
    void SetUpdateCallback(UpdateCallback callback);
    UpdateCallback GetUpdateCallback() const { return updateCallback_; }

    /// The local box becomes the square of the side (x and y from -side/2
    /// to side/2) with z from 0 to -1; world box and debug mesh follow.
    void SetSquareBoundingBox(float side);
    /// World box := local box under the parent's transform; copied to out.
    void ComputeBoundingVolume(Math::BoundingBox& out);
    /// The node's world box.
    const Math::BoundingBox& GetWorldBox() const { return boundingVolume_.GetWorldBox(); }
    BoundingVolume& GetBoundingVolume() { return boundingVolume_; }
    const BoundingVolume& GetBoundingVolume() const { return boundingVolume_; }

    /// Appends the updater (once) and tells it its node.
    void AttachUpdater(Updater* updater);
    size_t GetUpdaterCount() const { return updaters_ ? updaters_->size() : 0; }
    Core::ObjectPtr GetUpdater(size_t index) const { return (*updaters_)[index]; }

    /// The stored world transform.
    const Math::Matrix4x4& GetWorldTransform() const { return worldTransform_; }
    /// Asks for the memory a frame's update and cull read from the node:
    /// its leading members, its transform and the hot head of its bounding
    /// volume when asked for, and the first bytes of its class's own
    /// members.
    static void PrefetchHot(const Node* node, bool withTransform, bool withVolume);

    /// The group holding the node, or null.
    Group* GetParent() const { return parent_; }
    /// Records the holding group (no reference is taken).
    void SetParent(Group* parent) { parent_ = parent; }

protected:
    /// Calls the update callback with this node, unless it is the default.
    void RunUpdateCallback(float dt);
    /// The parent's stored world transform; identity without a parent.
    Math::Matrix4x4 ParentWorldTransform() const;
    /// The parent's GetTransform; identity without a parent.
    Math::Matrix4x4 ParentTransform() const;
    /// Widens the parent's world box by this node's, when the flag says so.
    void MergeIntoParent();
    /// Submits the debug box of the world box with the given effect.
    void SubmitBoundingBoxItem(const Core::ObjectPtr& effect);

private:
    // What every frame's update and cull touch leads, so that a walk over
    // many nodes reads a few cache lines of each (a node starts on a line:
    // the memory pool places large blocks so). The callback, the flags,
    // the link and the updaters (a list of their own, made by the first
    // one: most nodes have none) share the first cache line with the
    // object's header: the update of a leaf reads no other line of the
    // node. The transform takes the second line whole: a leaf's draw reads
    // its parent's from there and not its own. The hot head of the bounding
    // volume takes the third and fourth. The name and the volume's rarely
    // read tail come last.
    UpdateCallback updateCallback_ = &NoUpdateCallback;
    bool reserved_ = true;
    bool contributesToParent_ = true;
    bool showBoundingBox_ = false;
    bool visible_ = true;
    bool hudObject_ = false;
    Group* parent_ = nullptr;
    std::unique_ptr<std::vector<Core::ObjectPtr>> updaters_;

protected:
    alignas(16) Math::Matrix4x4 worldTransform_;

private:
    BoundingVolume boundingVolume_;
    Core::String name_;
};

} // namespace Engine
