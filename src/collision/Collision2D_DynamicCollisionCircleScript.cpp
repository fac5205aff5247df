// The script side of Collision2D::DynamicCollisionCircle: its methods and flip properties.
#include "Collision2D_DynamicCollisionCircle.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

// Both entries use the user-id methods inherited from DynamicFrameShape. The null pair ends the
// table.
const Script::MethodEntry<DynamicCollisionCircle> DynamicCollisionCircle::ScriptMethods[] = {
    {"SetUserId", &DynamicCollisionCircle::ScriptSetUserId},
    {"GetUserId", &DynamicCollisionCircle::ScriptGetUserId},
    {nullptr, nullptr},
};

// Each entry names one flip variant, picked by the template argument. All four share the byte
// offset of the held variant shapes, from which the generic getter and setter find the circle.
const Script::PropertyEntry DynamicCollisionCircle::ScriptProperties[] = {
    {"circleNoFlip", &SetHeldShapeField<Math::Circle2D, NoFlip>, &GetHeldShapeField<Math::Circle2D, NoFlip>, VariantsOffset()},
    {"circleHVFlip", &SetHeldShapeField<Math::Circle2D, HVFlip>, &GetHeldShapeField<Math::Circle2D, HVFlip>, VariantsOffset()},
    {"circleHFlip", &SetHeldShapeField<Math::Circle2D, HFlip>, &GetHeldShapeField<Math::Circle2D, HFlip>, VariantsOffset()},
    {"circleVFlip", &SetHeldShapeField<Math::Circle2D, VFlip>, &GetHeldShapeField<Math::Circle2D, VFlip>, VariantsOffset()},
    {nullptr, nullptr, nullptr, 0},
};

} // namespace Collision2D
