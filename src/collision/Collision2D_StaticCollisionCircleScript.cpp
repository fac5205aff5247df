// The script side of Collision2D::StaticCollisionCircle.
#include "Collision2D_StaticCollisionCircle.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

// The nullptr pair ends the table, so any new entry goes before it. SetCircle and GetCircle map to
// the geometry template's shared setter and getter, and the other five map to
// StaticCollisionShape's script methods.
const Script::MethodEntry<StaticCollisionCircle> StaticCollisionCircle::ScriptMethods[] = {
    {"SetZCollision", &StaticCollisionCircle::ScriptSetZCollision},
    {"SetCircle", &StaticCollisionCircle::ScriptSetShape},
    {"GetCircle", &StaticCollisionCircle::ScriptGetShape},
    {"GetId", &StaticCollisionCircle::ScriptGetId},
    {"SetUserId", &StaticCollisionCircle::ScriptSetUserId},
    {"GetUserId", &StaticCollisionCircle::ScriptGetUserId},
    {"GetZ_Collision", &StaticCollisionCircle::ScriptGetZ_Collision},
    {nullptr, nullptr},
};

// Index 0 and ShapeOffset(), the byte offset of the held-circle pointer, let the shared field
// accessors reach shape inside the object. The zero entry ends the table.
const Script::PropertyEntry StaticCollisionCircle::ScriptProperties[] = {
    {"circle", &SetHeldShapeField<Math::Circle2D, 0>, &GetHeldShapeField<Math::Circle2D, 0>, ShapeOffset()},
    {nullptr, nullptr, nullptr, 0},
};

} // namespace Collision2D
