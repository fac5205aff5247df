/*
 * Implements the base scene node: registers it under its class name for loading, copies and saves
 * its state, and runs its per-frame update, which calls the callback, then the updaters, then
 * takes the parent's stored world transform and widens the parent's box. Subclasses build on the
 * protected helpers for transforms, box merging and debug-box submission. The parent link is a
 * plain pointer, written and read as an object reference.
 */
#include "Engine_Node.h"

#include "Core_CacheLine.h"
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_Group.h"
#include "Engine_Mesh.h"
#include "Engine_Updater.h"
#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"

namespace Engine {

namespace {

// Factory the registry calls to make an empty node before Load fills it in.
Core::Object* NewNode() { return CORE_NEW Node(); }

const Core::ClassRegistration g_nodeRegistration("Engine::Node", &NewNode);

} // namespace

void Node::NoUpdateCallback(const Core::ObjectPtr&, float) {}

Node::Node() = default;

Node::Node(const Node& other)
    : Core::Object(other)
    , updateCallback_(other.updateCallback_)
    , reserved_(other.reserved_)
    , contributesToParent_(other.contributesToParent_)
    , showBoundingBox_(other.showBoundingBox_)
    , visible_(other.visible_)
    , hudObject_(other.hudObject_)
    , parent_(other.parent_)
    , worldTransform_(other.worldTransform_)
    , boundingVolume_(other.boundingVolume_)
    , name_(other.name_)
{
    // Each updater is copied through its Create and attached to the new node, so source and copy
    // do not share an updater; the parent pointer above is copied too, though the parent's child
    // list does not gain the copy.
    for (size_t i = 0; i < other.GetUpdaterCount(); ++i)
        AttachUpdater((*other.updaters_)[i].GetAs<Updater>()->Create());
}

Node::~Node()
{
    // Each updater is told it has no node before the list releases it, so an updater that outlives
    // the node holds no pointer to it.
    for (size_t i = 0; i < GetUpdaterCount(); ++i) {
        Updater* updater = (*updaters_)[i].GetAs<Updater>();
        updater->SetNode(nullptr);
        updater->OnNodeChanged(nullptr);
    }
}

void Node::PrefetchHot(const Node* node, bool withTransform, bool withVolume)
{
    // The first members of a derived class that a frame reads: a group's
    // list of children and a transformation group's local transform, or a
    // sprite's animation state.
    constexpr size_t DerivedHotBytes = 96;
    const char* begin = reinterpret_cast<const char*>(node);
    const char* transform = reinterpret_cast<const char*>(&node->worldTransform_);
    const char* volume = reinterpret_cast<const char*>(&node->boundingVolume_);
    // The span from the node's start up to the transform covers the header and leading members;
    // begin plus sizeof(Node) is where a derived class's own members start.
    Core::PrefetchLines(begin, static_cast<size_t>(transform - begin));
    if (withTransform)
        Core::PrefetchLines(transform, sizeof(Math::Matrix4x4));
    if (withVolume)
        Core::PrefetchLines(volume, BoundingVolume::HotBytes);
    Core::PrefetchLines(begin + sizeof(Node), DerivedHotBytes);
}

Node* Node::Create() const { return CORE_NEW Node(*this); }

void Node::Save(Core::File* file)
{
    // Write order must match Load field for field: matrix, parent, five flag bytes, name.
    Core::File::WriteMatrix4x4(*file, worldTransform_);
    // The scene graph is rebuilt by the game, never written: a node directly
    // below it is saved without a parent and is added again when loaded.
    Group* savedParent = parent_;
    if (savedParent && savedParent->GetNodeType() == SceneGraphNode)
        savedParent = nullptr;
    file->WriteObject(savedParent);
    Core::File::WriteByte(*file, reserved_);
    Core::File::WriteByte(*file, contributesToParent_);
    Core::File::WriteByte(*file, showBoundingBox_);
    Core::File::WriteByte(*file, visible_);
    Core::File::WriteByte(*file, hudObject_);
    Core::File::WriteString(*file, name_);
}

void Node::Load(Core::File* file)
{
    Core::File::ReadMatrix4x4(*file, worldTransform_);
    // Takes no reference: the parent is kept as a plain pointer, as SetParent does.
    parent_ = file->ReadObjectAs<Group>();
    Core::File::ReadByte(*file, reserved_);
    Core::File::ReadByte(*file, contributesToParent_);
    Core::File::ReadByte(*file, showBoundingBox_);
    Core::File::ReadByte(*file, visible_);
    Core::File::ReadByte(*file, hudObject_);
    Core::File::ReadString(*file, name_);
}

const char* Node::GetClassName() const { return "Engine::Node"; }

int Node::GetSize() const { return static_cast<int>(sizeof(Node)); }

int Node::GetNodeType() const { return PlainNode; }

bool Node::IsLeaf() const { return true; }

void Node::SetSceneGraph(SceneGraph*) {}

Math::Matrix4x4 Node::GetTransform() const { return worldTransform_; }

Core::ObjectPtr Node::FindByName(const Core::String& name)
{
    return name_ == name ? Core::ObjectPtr(this) : Core::ObjectPtr();
}

void Node::Traverse() {}

void Node::Update(float dt)
{
    RunUpdateCallback(dt);
    UpdateUpdaters(dt);
    // Runs after the callback and updaters and reads the parent's stored transform, so the parent
    // must already have been updated this frame for the value to be current.
    worldTransform_ = ParentWorldTransform();
    MergeIntoParent();
}

void Node::RenderSubtree(const Math::Frustum&) {}

void Node::Render()
{
    if (showBoundingBox_)
        boundingVolume_.UpdateDebugMesh();
}

void Node::RenderRecursive() {}

void Node::OnAttach() {}

void Node::OnDetach() {}

void Node::ApplyVisible(bool visible) { visible_ = visible; }

void Node::ApplyShowBoundingBox(bool show) { showBoundingBox_ = show; }

void Node::UpdateUpdaters(float dt)
{
    for (size_t i = 0; i < GetUpdaterCount(); ++i)
        (*updaters_)[i].GetAs<Updater>()->Update(dt);
}

void Node::SetVisible(bool visible, bool recursive)
{
    if (recursive)
        ApplyVisible(visible);
    else
        visible_ = visible;
}

void Node::SetShowBoundingBox(bool show, bool recursive)
{
    if (recursive)
        ApplyShowBoundingBox(show);
    else
        showBoundingBox_ = show;
}

void Node::SetUpdateCallback(UpdateCallback callback)
{
    // Null is replaced by the default so the update never calls through a null pointer and
    // RunUpdateCallback's comparison still skips it.
    updateCallback_ = callback ? callback : &NoUpdateCallback;
}

void Node::SetSquareBoundingBox(float side)
{
    // Example: side 4 gives half 2, so the box spans x and y from -2 to 2.
    const float half = side * 0.5f;
    boundingVolume_.SetLocalBox(BoundingVolume::MakeBox(half, half, 0.0f, -1.0f));
}

void Node::ComputeBoundingVolume(Math::BoundingBox& out)
{
    // The parent's GetTransform is used, not this node's own transform, so the box follows the
    // parent's frame.
    boundingVolume_.Transform(ParentTransform());
    out = boundingVolume_.GetWorldBox();
}

void Node::AttachUpdater(Updater* updater)
{
    if (!updater)
        return;
    if (!updaters_)
        updaters_ = std::make_unique<std::vector<Core::ObjectPtr>>();
    // Duplicates are found by address with a linear scan; attaching the same updater twice leaves
    // one entry and skips the hooks.
    for (const Core::ObjectPtr& entry : *updaters_) {
        if (entry.Get() == updater)
            return;
    }
    updaters_->emplace_back(updater);
    updater->SetNode(this);
    updater->OnNodeChanged(this);
}

void Node::RunUpdateCallback(float dt)
{
    // The default does nothing; skipping it also spares a node that nothing
    // holds by a counted pointer from being released by the call's reference.
    if (updateCallback_ != &NoUpdateCallback)
        updateCallback_(Core::ObjectPtr(this), dt);
}

Math::Matrix4x4 Node::ParentWorldTransform() const
{
    return parent_ ? parent_->GetWorldTransform() : Math::Matrix4x4();
}

Math::Matrix4x4 Node::ParentTransform() const
{
    return parent_ ? parent_->GetTransform() : Math::Matrix4x4();
}

void Node::MergeIntoParent()
{
    if (contributesToParent_ && parent_)
        parent_->GetBoundingVolume().Merge(boundingVolume_);
}

void Node::SubmitBoundingBoxItem(const Core::ObjectPtr& effect)
{
    // The debug mesh is refreshed first so the item draws the current world box; without a render
    // queue instance the item is dropped.
    boundingVolume_.UpdateDebugMesh();
    RenderItem item;
    item.effect = effect;
    item.mesh = boundingVolume_.GetDebugMesh();
    item.meshGroupIndex = 0;
    item.primitiveType = RenderItem::Triangles;
    if (RenderQueue* queue = RenderQueue::GetInstance())
        queue->Submit(item);
}

} // namespace Engine
