// The script side of Collision2D::DynamicCollisionLineSegment: its methods and flip properties.
#include "Collision2D_DynamicCollisionLineSegment.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

const Script::MethodEntry<DynamicCollisionLineSegment> DynamicCollisionLineSegment::ScriptMethods[] = {
    {"SetUserId", &DynamicCollisionLineSegment::ScriptSetUserId},
    {"GetUserId", &DynamicCollisionLineSegment::ScriptGetUserId},
    {nullptr, nullptr},
};

const Script::PropertyEntry DynamicCollisionLineSegment::ScriptProperties[] = {
    {"lineSegmentNoFlip", &SetHeldShapeField<Math::LineSegment2D, NoFlip>, &GetHeldShapeField<Math::LineSegment2D, NoFlip>,
     Script::FieldOffset(&FlipVariantShapes<Math::LineSegment2D>::variants) + Script::FieldOffset(&DynamicCollisionLineSegment::lineSegments)},
    {"lineSegmentHVFlip", &SetHeldShapeField<Math::LineSegment2D, HVFlip>, &GetHeldShapeField<Math::LineSegment2D, HVFlip>,
     Script::FieldOffset(&FlipVariantShapes<Math::LineSegment2D>::variants) + Script::FieldOffset(&DynamicCollisionLineSegment::lineSegments)},
    {"lineSegmentHFlip", &SetHeldShapeField<Math::LineSegment2D, HFlip>, &GetHeldShapeField<Math::LineSegment2D, HFlip>,
     Script::FieldOffset(&FlipVariantShapes<Math::LineSegment2D>::variants) + Script::FieldOffset(&DynamicCollisionLineSegment::lineSegments)},
    {"lineSegmentVFlip", &SetHeldShapeField<Math::LineSegment2D, VFlip>, &GetHeldShapeField<Math::LineSegment2D, VFlip>,
     Script::FieldOffset(&FlipVariantShapes<Math::LineSegment2D>::variants) + Script::FieldOffset(&DynamicCollisionLineSegment::lineSegments)},
    {nullptr, nullptr, nullptr, 0},
};

int DynamicCollisionLineSegment::ScriptSetUserId(lua_State* L)
{
    return Collision2D::ScriptSetUserId(L, userId);
}

int DynamicCollisionLineSegment::ScriptGetUserId(lua_State* L)
{
    return Collision2D::ScriptGetUserId(L, userId);
}

} // namespace Collision2D
