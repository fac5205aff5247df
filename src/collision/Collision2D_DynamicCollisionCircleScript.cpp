// The script side of Collision2D::DynamicCollisionCircle: its methods and flip properties.
#include "Collision2D_DynamicCollisionCircle.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

const Script::MethodEntry<DynamicCollisionCircle> DynamicCollisionCircle::ScriptMethods[] = {
    {"SetUserId", &DynamicCollisionCircle::ScriptSetUserId},
    {"GetUserId", &DynamicCollisionCircle::ScriptGetUserId},
    {nullptr, nullptr},
};

const Script::PropertyEntry DynamicCollisionCircle::ScriptProperties[] = {
    {"circleNoFlip", &SetHeldShapeField<Math::Circle2D, NoFlip>, &GetHeldShapeField<Math::Circle2D, NoFlip>,
     Script::FieldOffset(&FlipVariantShapes<Math::Circle2D>::variants) + Script::FieldOffset(&DynamicCollisionCircle::circles)},
    {"circleHVFlip", &SetHeldShapeField<Math::Circle2D, HVFlip>, &GetHeldShapeField<Math::Circle2D, HVFlip>,
     Script::FieldOffset(&FlipVariantShapes<Math::Circle2D>::variants) + Script::FieldOffset(&DynamicCollisionCircle::circles)},
    {"circleHFlip", &SetHeldShapeField<Math::Circle2D, HFlip>, &GetHeldShapeField<Math::Circle2D, HFlip>,
     Script::FieldOffset(&FlipVariantShapes<Math::Circle2D>::variants) + Script::FieldOffset(&DynamicCollisionCircle::circles)},
    {"circleVFlip", &SetHeldShapeField<Math::Circle2D, VFlip>, &GetHeldShapeField<Math::Circle2D, VFlip>,
     Script::FieldOffset(&FlipVariantShapes<Math::Circle2D>::variants) + Script::FieldOffset(&DynamicCollisionCircle::circles)},
    {nullptr, nullptr, nullptr, 0},
};

int DynamicCollisionCircle::ScriptSetUserId(lua_State* L)
{
    return Collision2D::ScriptSetUserId(L, userId);
}

int DynamicCollisionCircle::ScriptGetUserId(lua_State* L)
{
    return Collision2D::ScriptGetUserId(L, userId);
}

} // namespace Collision2D
