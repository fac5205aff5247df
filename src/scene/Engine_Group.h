#pragma once
#include "Engine_ChildList.h"
#include "Engine_Node.h"

#include <unordered_set>

namespace Engine {

/// A node with an ordered list of children. The group holds one reference
/// to each child; a child points back through its parent pointer, which
/// holds none.
class Group : public Node {
public:
    /// A node with no children.
    Group();
    /// A deep copy: each child is copied through its Create and adopted by
    /// the new group (no attach hook runs).
    Group(const Group& other);
    ~Group() override;

    Group* Create() const override;
    /// The node part, the number of children, then each child as an
    /// object reference.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    int GetNodeType() const override;
    bool IsLeaf() const override;
    /// Passed to every child in order.
    void SetSceneGraph(SceneGraph* sceneGraph) override;
    /// This group when its name matches, else the first match among the
    /// children, depth first.
    Core::ObjectPtr FindByName(const Core::String& name) override;
    void Traverse() override;
    void Update(float dt) override;
    /// Calls RenderRecursive.
    void RenderSubtree(const Math::Frustum& frustum) override;
    /// A group draws nothing for itself.
    void Render() override;
    /// Render, then each child's RenderRecursive in order.
    void RenderRecursive() override;
    void ApplyVisible(bool visible) override;
    void ApplyShowBoundingBox(bool show) override;

    /// Adopts the child (null is ignored), appends it and calls its attach
    /// hook. A node added twice is held twice.
    void AddChild(const Core::ObjectPtr& child);
    /// Erases the first entry holding the node; its parent pointer is left
    /// as it is and no hook runs.
    void RemoveChild(const Core::ObjectPtr& child);
    /// Erases every entry holding one of nodes, keeping the order of the
    /// others: one pass over the list however many leave. Parent pointers
    /// are left as they are and no hook runs.
    void RemoveChildren(const std::unordered_set<const Node*>& nodes);
    /// Calls every child's detach hook in order, then empties the list.
    void RemoveAllChildren();
    /// Updates every child in order. A child's update must not change this
    /// group's list.
    void UpdateChildren(float dt);

    size_t GetChildCount() const { return children_.size(); }
    /// A new reference to the child at the index (below GetChildCount).
    Core::ObjectPtr GetChild(size_t index) const { return children_[index]; }

protected:
    /// The start of every group's update: callback, updaters, and the world
    /// box made from the local box under the world transform.
    void BeginUpdate(float dt, const Math::Matrix4x4& world);

private:
    // Asks for the memory of the children the update's walk over children
    // reaches after child i.
    static void PrefetchAhead(const ChildList& children, size_t i);
    // True when target can be reached from this group through child lists.
    bool Reaches(const Node* target, std::unordered_set<const Node*>& visited) const;
    // True when adopting the child would make the tree loop back to this
    // group: a file can describe such a loop, and walking it would never
    // end. A group still reading its own children is an ancestor of every
    // child read meanwhile.
    bool WouldLoop(const Node* child) const;

    ChildList children_;
    bool loadingChildren_ = false;
};

} // namespace Engine
