#pragma once
#include "Collision2D_StaticCollisionGeometry.h"
#include "Script_MethodEntry.h"

namespace Collision2D {

/// A fixed line segment of a collision layer in world coordinates (objectKind
/// 3, script class "StaticCollisionLineSegment"). It owns its line segment.
class StaticCollisionLineSegment : public StaticCollisionGeometry<StaticCollisionLineSegment, Math::LineSegment2D, ObjectKindStaticLineSegment> {
public:
    /// No line segment, user id 0, z byte 0, not tested, the next number.
    StaticCollisionLineSegment() = default;
    /// The script constructor: the same as the default one.
    explicit StaticCollisionLineSegment(lua_State*) {}

    /// The held line segment, or null.
    Math::LineSegment2D* GetLineSegment() const { return shape; }
    /// Makes the held line segment a copy of value.
    void SetLineSegment(const Math::LineSegment2D& value);

    /// The script class name: "StaticCollisionLineSegment".
    static const char* const ScriptClassName;
    /// "SetZCollision", "SetLineSegment" (a copy of the LineSegment2D given),
    /// "GetLineSegment" (the held line segment itself), "GetId", "SetUserId",
    /// "GetUserId", "GetZ_Collision".
    static const Script::MethodEntry<StaticCollisionLineSegment> ScriptMethods[];
    /// "lineSegment": reading gives the held line segment itself (nil when none);
    /// assigning copies a LineSegment2D into it.
    static const Script::PropertyEntry ScriptProperties[];
};

} // namespace Collision2D
