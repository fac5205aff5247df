// The script side of Collision2D::StaticCollisionLineSegment.
#include "Collision2D_StaticCollisionLineSegment.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

// The nullptr pair ends the table, so any new entry goes before it. SetLineSegment and
// GetLineSegment map to the geometry template's shared setter and getter, and the rest map to
// StaticCollisionShape's script methods.
const Script::MethodEntry<StaticCollisionLineSegment> StaticCollisionLineSegment::ScriptMethods[] = {
    {"SetZCollision", &StaticCollisionLineSegment::ScriptSetZCollision},
    {"SetLineSegment", &StaticCollisionLineSegment::ScriptSetShape},
    {"GetLineSegment", &StaticCollisionLineSegment::ScriptGetShape},
    {"GetId", &StaticCollisionLineSegment::ScriptGetId},
    {"SetUserId", &StaticCollisionLineSegment::ScriptSetUserId},
    {"GetUserId", &StaticCollisionLineSegment::ScriptGetUserId},
    {"GetZ_Collision", &StaticCollisionLineSegment::ScriptGetZ_Collision},
    {nullptr, nullptr},
};

// Index 0 together with ShapeOffset(), the byte offset of the held-segment pointer, lets the
// shared accessors reach shape inside the object. The zero entry ends the table.
const Script::PropertyEntry StaticCollisionLineSegment::ScriptProperties[] = {
    {"lineSegment", &SetHeldShapeField<Math::LineSegment2D, 0>, &GetHeldShapeField<Math::LineSegment2D, 0>, ShapeOffset()},
    {nullptr, nullptr, nullptr, 0},
};

} // namespace Collision2D
