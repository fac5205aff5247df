// The script side of Collision2D::DynamicCollisionLineSegment: its methods and flip properties.
#include "Collision2D_DynamicCollisionLineSegment.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

// Both entries use the user-id methods inherited from DynamicFrameShape. The null pair ends the
// table.
const Script::MethodEntry<DynamicCollisionLineSegment> DynamicCollisionLineSegment::ScriptMethods[] = {
    {"SetUserId", &DynamicCollisionLineSegment::ScriptSetUserId},
    {"GetUserId", &DynamicCollisionLineSegment::ScriptGetUserId},
    {nullptr, nullptr},
};

// Each entry names one flip variant, picked by the template argument. All four share the byte
// offset of the held variant shapes, from which the generic getter and setter find the segment.
// The zeroed entry ends the table.
const Script::PropertyEntry DynamicCollisionLineSegment::ScriptProperties[] = {
    {"lineSegmentNoFlip", &SetHeldShapeField<Math::LineSegment2D, NoFlip>, &GetHeldShapeField<Math::LineSegment2D, NoFlip>, VariantsOffset()},
    {"lineSegmentHVFlip", &SetHeldShapeField<Math::LineSegment2D, HVFlip>, &GetHeldShapeField<Math::LineSegment2D, HVFlip>, VariantsOffset()},
    {"lineSegmentHFlip", &SetHeldShapeField<Math::LineSegment2D, HFlip>, &GetHeldShapeField<Math::LineSegment2D, HFlip>, VariantsOffset()},
    {"lineSegmentVFlip", &SetHeldShapeField<Math::LineSegment2D, VFlip>, &GetHeldShapeField<Math::LineSegment2D, VFlip>, VariantsOffset()},
    {nullptr, nullptr, nullptr, 0},
};

} // namespace Collision2D
