#include "Collision2D_StaticCollisionCircle.h"

#include "Collision2D_HeldShapes.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"

namespace Collision2D {

int32_t StaticCollisionCircle::idCounter = 1;

const char* const StaticCollisionCircle::ScriptClassName = "StaticCollisionCircle";

StaticCollisionCircle::StaticCollisionCircle() : StaticCollisionShape(ObjectKindStaticCircle, idCounter) {}

StaticCollisionCircle::StaticCollisionCircle(lua_State*) : StaticCollisionCircle() {}

StaticCollisionCircle::StaticCollisionCircle(const StaticCollisionCircle& other)
    : StaticCollisionShape(other, idCounter), circle(CopyHeldShape(other.circle))
{
}

StaticCollisionCircle& StaticCollisionCircle::operator=(const StaticCollisionCircle& other)
{
    if (this == &other)
        return *this;
    StaticCollisionShape::operator=(other);
    DeleteHeldShape(circle);
    circle = CopyHeldShape(other.circle);
    return *this;
}

StaticCollisionCircle::~StaticCollisionCircle()
{
    DeleteHeldShape(circle);
}

int StaticCollisionCircle::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

StaticCollisionCircle* StaticCollisionCircle::Clone() const
{
    return CORE_NEW StaticCollisionCircle(*this);
}

void StaticCollisionCircle::SetCircle(const Math::Circle2D& value)
{
    AssignHeldShape(circle, value);
}

void StaticCollisionCircle::Save(Core::File* file)
{
    SaveKind(*file);
    WriteHeldShape(*file, circle);
    SaveNumbers(*file, idCounter);
}

void StaticCollisionCircle::Load(Core::File* file)
{
    LoadKind(*file);
    ReadHeldShape(*file, circle);
    LoadNumbers(*file, idCounter);
}

} // namespace Collision2D
