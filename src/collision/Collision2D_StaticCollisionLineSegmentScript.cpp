// The script side of Collision2D::StaticCollisionLineSegment.
#include "Collision2D_StaticCollisionLineSegment.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

const Script::MethodEntry<StaticCollisionLineSegment> StaticCollisionLineSegment::ScriptMethods[] = {
    {"SetZCollision", &StaticCollisionLineSegment::ScriptSetZCollision},
    {"SetLineSegment", &StaticCollisionLineSegment::ScriptSetLineSegment},
    {"GetLineSegment", &StaticCollisionLineSegment::ScriptGetLineSegment},
    {"GetId", &StaticCollisionLineSegment::ScriptGetId},
    {"SetUserId", &StaticCollisionLineSegment::ScriptSetUserId},
    {"GetUserId", &StaticCollisionLineSegment::ScriptGetUserId},
    {"GetZ_Collision", &StaticCollisionLineSegment::ScriptGetZ_Collision},
    {nullptr, nullptr},
};

const Script::PropertyEntry StaticCollisionLineSegment::ScriptProperties[] = {
    {"lineSegment", &SetHeldShapeField<Math::LineSegment2D, 0>, &GetHeldShapeField<Math::LineSegment2D, 0>,
     Script::FieldOffset(&StaticCollisionLineSegment::lineSegment)},
    {nullptr, nullptr, nullptr, 0},
};

int StaticCollisionLineSegment::ScriptSetLineSegment(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        AssignHeldShape(lineSegment, *Script::ClassBinding<Math::LineSegment2D>::CheckObject(L, 1));
    return 0;
}

int StaticCollisionLineSegment::ScriptGetLineSegment(lua_State* L)
{
    return PushHeldShape(L, lineSegment);
}

} // namespace Collision2D
