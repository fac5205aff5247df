// The script side of Collision2D::StaticCollisionCircle.
#include "Collision2D_StaticCollisionCircle.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

const Script::MethodEntry<StaticCollisionCircle> StaticCollisionCircle::ScriptMethods[] = {
    {"SetZCollision", &StaticCollisionCircle::ScriptSetZCollision},
    {"SetCircle", &StaticCollisionCircle::ScriptSetCircle},
    {"GetCircle", &StaticCollisionCircle::ScriptGetCircle},
    {"GetId", &StaticCollisionCircle::ScriptGetId},
    {"SetUserId", &StaticCollisionCircle::ScriptSetUserId},
    {"GetUserId", &StaticCollisionCircle::ScriptGetUserId},
    {"GetZ_Collision", &StaticCollisionCircle::ScriptGetZ_Collision},
    {nullptr, nullptr},
};

const Script::PropertyEntry StaticCollisionCircle::ScriptProperties[] = {
    {"circle", &SetHeldShapeField<Math::Circle2D, 0>, &GetHeldShapeField<Math::Circle2D, 0>,
     Script::FieldOffset(&StaticCollisionCircle::circle)},
    {nullptr, nullptr, nullptr, 0},
};

int StaticCollisionCircle::ScriptSetCircle(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        AssignHeldShape(circle, *Script::ClassBinding<Math::Circle2D>::CheckObject(L, 1));
    return 0;
}

int StaticCollisionCircle::ScriptGetCircle(lua_State* L)
{
    return PushHeldShape(L, circle);
}

} // namespace Collision2D
