#pragma once
#include "Collision2D_DynamicFrameShape.h"
#include "Script_MethodEntry.h"
#include "Script_PropertyEntry.h"

namespace Collision2D {

/// A line segment of a collision frame in the four flip variants, with its user
/// id (script class "DynamicCollisionLineSegment").
class DynamicCollisionLineSegment : public DynamicFrameShape<Math::LineSegment2D> {
public:
    /// No line segment in any variant, user id 0.
    DynamicCollisionLineSegment() = default;
    /// The script constructor: the same as the default one.
    explicit DynamicCollisionLineSegment(lua_State*) {}

    /// Pushes a handle to this shape (not a copy) with the "DynamicCollisionLineSegment"
    /// metatable; returns 1.
    int PushToScript(lua_State* L) override;
    /// A new copy of this shape, with line segments of its own.
    DynamicCollisionLineSegment* Clone() const;

    /// The script class name: "DynamicCollisionLineSegment".
    static const char* const ScriptClassName;
    /// "SetUserId", "GetUserId".
    static const Script::MethodEntry<DynamicCollisionLineSegment> ScriptMethods[];
    /// "lineSegmentNoFlip", "lineSegmentHVFlip", "lineSegmentHFlip", "lineSegmentVFlip": reading
    /// gives the held line segment itself (nil when none is held); assigning copies
    /// a LineSegment2D into it.
    static const Script::PropertyEntry ScriptProperties[];
};

} // namespace Collision2D
