/*
 * Gives a game object a circle outline: an Engine::Circle node made from the radius and hung under
 * the object's scene node. The registry's empty form gets its outline only when Load builds one.
 * The radius constructor, the copy constructor and ChangeRadius make or rebuild it at once. After
 * each tick the object's opacity and modulation colour are copied into the node.
 */
#include "Zorvel_Circle.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_Circle.h"
#include "Engine_TransformationGroup.h"

namespace Zorvel {

namespace {

// The outline is built in steps of this many degrees.
constexpr int32_t OutlineStep = 5;

Core::Object* NewCircle()
{
    return new Circle();
}

const Core::ClassRegistration registration("Zorvel::Circle", &NewCircle);

} // namespace

Circle::Circle() = default;

Circle::Circle(float radius) : radius_(radius)
{
    MakeNode();
}

Circle::Circle(const Circle& other) : GameObject(other), radius_(other.radius_)
{
    // A source without an outline gives a copy without one; otherwise the copy gets its own node,
    // created from the source's node, under its own scene node.
    if (Engine::Circle* source = other.OutlineNode()) {
        node_ = source->Create();
        SceneNode()->AddChild(node_);
    }
}

Circle::~Circle()
{
    node_.Reset();
}

Circle* Circle::Create() const
{
    return new Circle(*this);
}

const char* Circle::GetClassName() const
{
    return registration.name;
}

int Circle::GetSize() const
{
    return sizeof(Circle);
}

Engine::Circle* Circle::OutlineNode() const
{
    return node_.GetAs<Engine::Circle>();
}

void Circle::MakeNode()
{
    // The old node is taken off the scene node first, so the object never carries two outlines.
    if (node_)
        SceneNode()->RemoveChild(node_);
    node_ = new Engine::Circle(radius_, OutlineStep);
    SceneNode()->AddChild(node_);
    // The object's visibility is applied again once the new node is in place.
    ChangeVisible(Visible());
}

void Circle::ChangeRadius(float radius)
{
    radius_ = radius;
    // An existing outline is rebuilt in place at the new radius; only an object without one gets a
    // new node.
    if (Engine::Circle* node = OutlineNode())
        node->BuildOutline(radius, OutlineStep);
    else
        MakeNode();
}

void Circle::AfterTick(float)
{
    if (Engine::Circle* node = OutlineNode()) {
        node->SetOpacity(Opacity());
        node->SetModulationColor(ModulationColor());
    }
}

void Circle::Save(Core::File* file)
{
    GameObject::Save(file);
    Core::File::WriteInt32(*file, radius_);
}

void Circle::Load(Core::File* file)
{
    GameObject::Load(file);
    Core::File::ReadInt32(*file, radius_);
    MakeNode();
}

} // namespace Zorvel
