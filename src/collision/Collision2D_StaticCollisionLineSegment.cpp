#include "Collision2D_StaticCollisionLineSegment.h"

#include "Collision2D_HeldShapes.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"

namespace Collision2D {

int32_t StaticCollisionLineSegment::idCounter = 1;

const char* const StaticCollisionLineSegment::ScriptClassName = "StaticCollisionLineSegment";

StaticCollisionLineSegment::StaticCollisionLineSegment() : StaticCollisionShape(ObjectKindStaticLineSegment, idCounter) {}

StaticCollisionLineSegment::StaticCollisionLineSegment(lua_State*) : StaticCollisionLineSegment() {}

StaticCollisionLineSegment::StaticCollisionLineSegment(const StaticCollisionLineSegment& other)
    : StaticCollisionShape(other, idCounter), lineSegment(CopyHeldShape(other.lineSegment))
{
}

StaticCollisionLineSegment& StaticCollisionLineSegment::operator=(const StaticCollisionLineSegment& other)
{
    if (this == &other)
        return *this;
    StaticCollisionShape::operator=(other);
    DeleteHeldShape(lineSegment);
    lineSegment = CopyHeldShape(other.lineSegment);
    return *this;
}

StaticCollisionLineSegment::~StaticCollisionLineSegment()
{
    DeleteHeldShape(lineSegment);
}

int StaticCollisionLineSegment::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

StaticCollisionLineSegment* StaticCollisionLineSegment::Clone() const
{
    return CORE_NEW StaticCollisionLineSegment(*this);
}

void StaticCollisionLineSegment::SetLineSegment(const Math::LineSegment2D& value)
{
    AssignHeldShape(lineSegment, value);
}

void StaticCollisionLineSegment::Save(Core::File* file)
{
    SaveKind(*file);
    WriteHeldShape(*file, lineSegment);
    SaveNumbers(*file, idCounter);
}

void StaticCollisionLineSegment::Load(Core::File* file)
{
    LoadKind(*file);
    ReadHeldShape(*file, lineSegment);
    LoadNumbers(*file, idCounter);
}

} // namespace Collision2D
