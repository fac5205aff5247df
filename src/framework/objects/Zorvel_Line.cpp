#include "Zorvel_Line.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_Lines.h"
#include "Engine_TransformationGroup.h"
#include "Math_Color.h"
#include "Math_Vector3.h"

namespace Zorvel {

namespace {

// The registry form has no node; Load supplies the segment.
Core::Object* NewLine()
{
    return new Line();
}

const Core::ClassRegistration registration("Zorvel::Line", &NewLine);

Math::Vector3 OnPlane(const Math::Vector2D& point)
{
    return Math::Vector3(point.x, point.y, 0.0f);
}

Math::Vector2D Flat(const Math::Vector3* point)
{
    // A null point reads as (0, 0), so Start and End give the origin while the Line has no node.
    return point != nullptr ? Math::Vector2D(point->x, point->y) : Math::Vector2D(0.0f, 0.0f);
}

} // namespace

Line::Line() = default;

Line::Line(const Math::Vector2D& start, const Math::Vector2D& end)
{
    MakeNode(start, end);
}

Line::Line(const Line& other) : GameObject(other)
{
    // The copy gets the node returned by the source node's Create, attached under its own scene
    // node, rather than the source's node itself.
    if (Engine::Lines* source = other.LineNode()) {
        node_ = source->Create();
        SceneNode()->AddChild(node_);
    }
}

Line::~Line()
{
    node_.Reset();
}

Line* Line::Create() const
{
    return new Line(*this);
}

const char* Line::GetClassName() const
{
    return registration.name;
}

int Line::GetSize() const
{
    return sizeof(Line);
}

Engine::Lines* Line::LineNode() const
{
    return node_.GetAs<Engine::Lines>();
}

void Line::MakeNode(const Math::Vector2D& start, const Math::Vector2D& end)
{
    // The old child is detached first, so a rebuild, such as Load on a Line that already has a
    // segment, leaves only the new node under the scene node.
    if (node_)
        SceneNode()->RemoveChild(node_);
    auto* lines = new Engine::Lines();
    node_ = lines;
    lines->AddLine(OnPlane(start), OnPlane(end), Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    SceneNode()->AddChild(node_);
    // Applies the object's current visibility to the new node, so a hidden Line stays hidden after
    // a rebuild.
    ChangeVisible(Visible());
}

void Line::ChangeStart(const Math::Vector2D& point)
{
    // Without a node this builds one to the origin: ChangeStart((3, 4)) on a fresh Line gives the
    // segment (3, 4)-(0, 0).
    if (Engine::Lines* lines = LineNode())
        lines->SetStart(0, OnPlane(point));
    else
        MakeNode(point, Math::Vector2D(0.0f, 0.0f));
}

void Line::ChangeEnd(const Math::Vector2D& point)
{
    if (Engine::Lines* lines = LineNode())
        lines->SetEnd(0, OnPlane(point));
    else
        MakeNode(Math::Vector2D(0.0f, 0.0f), point);
}

Math::Vector2D Line::Start() const
{
    Engine::Lines* lines = LineNode();
    // Index 0 is the only line that MakeNode adds.
    return Flat(lines != nullptr ? lines->GetStart(0) : nullptr);
}

Math::Vector2D Line::End() const
{
    Engine::Lines* lines = LineNode();
    return Flat(lines != nullptr ? lines->GetEnd(0) : nullptr);
}

void Line::AfterTick(float)
{
    if (Engine::Lines* lines = LineNode()) {
        lines->SetOpacity(Opacity());
        lines->SetModulationColor(ModulationColor());
    }
}

void Line::Save(Core::File* file)
{
    GameObject::Save(file);
    // Both ends come from the node, so a Line without one saves (0, 0) twice and then loads as a
    // zero-length segment at the origin.
    Core::File::WriteVector2D(*file, Start());
    Core::File::WriteVector2D(*file, End());
}

void Line::Load(Core::File* file)
{
    GameObject::Load(file);
    Math::Vector2D start;
    Math::Vector2D end;
    Core::File::ReadVector2D(*file, start);
    Core::File::ReadVector2D(*file, end);
    MakeNode(start, end);
}

} // namespace Zorvel
