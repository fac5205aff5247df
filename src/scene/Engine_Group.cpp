#include "Engine_Group.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"

namespace Engine {

namespace {

Core::Object* NewGroup() { return CORE_NEW Group(); }

const Core::ClassRegistration g_groupRegistration("Engine::Group", &NewGroup);

// Children live wherever they were allocated, and a child group's list of
// more than one child is an allocation of its own (a single one is kept in
// the group). The update's walk asks for its memory early, one link of the
// chain per step, so that every load finds what the step before asked for:
// twelve children ahead the parts of a child that the update reads (its
// transform and bounding volume among them: each group moves its box),
// eight ahead the list of a child that is a group, and four ahead the same
// parts of the first children in that list (a framework object's group
// holds its leaves), without their transforms and volumes (a leaf reads its
// parent's transform). The wait for memory hides behind the work on the
// current child. The render walk asks for nothing: it measured no faster
// with the same asks.
constexpr size_t BodyDistance = 12;
constexpr size_t ListDistance = 8;
constexpr size_t GrandchildDistance = 4;
constexpr size_t GrandchildrenAhead = 2;

} // namespace

void Group::PrefetchAhead(const ChildList& children, size_t i)
{
    const size_t count = children.size();
    if (i + BodyDistance < count)
        Node::PrefetchHot(children[i + BodyDistance].GetAs<Node>(), true, true);
    if (i + ListDistance < count) {
        const Node* child = children[i + ListDistance].GetAs<Node>();
        if (!child->IsLeaf())
            __builtin_prefetch(static_cast<const Group*>(child)->children_.data());
    }
    if (i + GrandchildDistance < count) {
        const Node* child = children[i + GrandchildDistance].GetAs<Node>();
        if (!child->IsLeaf()) {
            const auto& grandchildren = static_cast<const Group*>(child)->children_;
            for (size_t j = 0; j < grandchildren.size() && j < GrandchildrenAhead; ++j)
                Node::PrefetchHot(grandchildren[j].GetAs<Node>(), false, false);
        }
    }
}

Group::Group() = default;

Group::Group(const Group& other) : Node(other)
{
    children_.reserve(other.children_.size());
    for (const Core::ObjectPtr& child : other.children_) {
        Node* copy = child.GetAs<Node>()->Create();
        copy->SetParent(this);
        children_.push_back(copy);
    }
}

Group::~Group() = default;

Group* Group::Create() const { return CORE_NEW Group(*this); }

void Group::Save(Core::File* file)
{
    Node::Save(file);
    Core::File::WriteInt32(*file, static_cast<uint32_t>(children_.size()));
    for (const Core::ObjectPtr& child : children_)
        file->WriteObject(child.Get());
}

void Group::Load(Core::File* file)
{
    Node::Load(file);
    uint32_t count = 0;
    Core::File::ReadInt32(*file, count);
    // Every reference takes at least its presence byte.
    if (!file->CheckCount(count, 1))
        return;
    loadingChildren_ = true;
    for (uint32_t i = 0; i < count; ++i) {
        Node* child = file->ReadObjectAs<Node>();
        if (child && !WouldLoop(child))
            children_.push_back(child);
    }
    loadingChildren_ = false;
}

const char* Group::GetClassName() const { return "Engine::Group"; }

int Group::GetSize() const { return static_cast<int>(sizeof(Group)); }

int Group::GetNodeType() const { return GroupNode; }

bool Group::IsLeaf() const { return false; }

void Group::SetSceneGraph(SceneGraph* sceneGraph)
{
    for (const Core::ObjectPtr& child : children_)
        child.GetAs<Node>()->SetSceneGraph(sceneGraph);
}

Core::ObjectPtr Group::FindByName(const Core::String& name)
{
    Core::ObjectPtr found = Node::FindByName(name);
    for (size_t i = 0; !found && i < children_.size(); ++i)
        found = children_[i].GetAs<Node>()->FindByName(name);
    return found;
}

void Group::Traverse()
{
    for (const Core::ObjectPtr& child : children_)
        child.GetAs<Node>()->Traverse();
}

void Group::Update(float dt)
{
    BeginUpdate(dt, ParentWorldTransform());
    UpdateChildren(dt);
    MergeIntoParent();
}

void Group::RenderSubtree(const Math::Frustum&) { RenderRecursive(); }

void Group::Render() {}

void Group::RenderRecursive()
{
    Render();
    const size_t count = children_.size();
    for (size_t i = 0; i < count; ++i)
        children_[i].GetAs<Node>()->RenderRecursive();
}

void Group::ApplyVisible(bool visible)
{
    Node::ApplyVisible(visible);
    for (const Core::ObjectPtr& child : children_)
        child.GetAs<Node>()->ApplyVisible(visible);
}

void Group::ApplyShowBoundingBox(bool show)
{
    Node::ApplyShowBoundingBox(show);
    for (const Core::ObjectPtr& child : children_)
        child.GetAs<Node>()->ApplyShowBoundingBox(show);
}

void Group::AddChild(const Core::ObjectPtr& child)
{
    Node* node = child.GetAs<Node>();
    if (!node)
        return;
    node->SetParent(this);
    children_.push_back(child);
    node->OnAttach();
}

void Group::RemoveChild(const Core::ObjectPtr& child)
{
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].Get() == child.Get()) {
            children_.erase(i);
            return;
        }
    }
}

void Group::RemoveChildren(const std::unordered_set<const Node*>& nodes)
{
    children_.erase_if([&](const Core::ObjectPtr& child) { return nodes.count(child.GetAs<Node>()) != 0; });
}

void Group::RemoveAllChildren()
{
    for (const Core::ObjectPtr& child : children_)
        child.GetAs<Node>()->OnDetach();
    children_.clear();
}

void Group::UpdateChildren(float dt)
{
    const size_t count = children_.size();
    for (size_t i = 0; i < count; ++i) {
        // Measured gain: the update of 20,000 sprites 1.3x slower without.
        PrefetchAhead(children_, i);
        children_[i].GetAs<Node>()->Update(dt);
    }
}

void Group::BeginUpdate(float dt, const Math::Matrix4x4& world)
{
    RunUpdateCallback(dt);
    UpdateUpdaters(dt);
    worldTransform_ = world;
    GetBoundingVolume().Transform(worldTransform_);
}

bool Group::Reaches(const Node* target, std::unordered_set<const Node*>& visited) const
{
    for (const Core::ObjectPtr& entry : children_) {
        const Node* child = entry.GetAs<Node>();
        if (child == target)
            return true;
        if (!child->IsLeaf() && visited.insert(child).second
            && static_cast<const Group*>(child)->Reaches(target, visited))
            return true;
    }
    return false;
}

bool Group::WouldLoop(const Node* child) const
{
    if (child->IsLeaf())
        return false;
    const Group* group = static_cast<const Group*>(child);
    if (group == this || group->loadingChildren_)
        return true;
    std::unordered_set<const Node*> visited;
    return group->Reaches(this, visited);
}

} // namespace Engine
