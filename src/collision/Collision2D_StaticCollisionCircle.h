#pragma once
#include "Collision2D_StaticCollisionGeometry.h"
#include "Script_MethodEntry.h"

namespace Collision2D {

/// A fixed circle of a collision layer in world coordinates (objectKind
/// 2, script class "StaticCollisionCircle"). It owns its circle.
class StaticCollisionCircle : public StaticCollisionGeometry<StaticCollisionCircle, Math::Circle2D, ObjectKindStaticCircle> {
public:
    /// No circle, user id 0, z byte 0, not tested, the next number.
    StaticCollisionCircle() = default;
    /// The script constructor: the same as the default one.
    explicit StaticCollisionCircle(lua_State*) {}

    /// The held circle, or null.
    Math::Circle2D* GetCircle() const { return shape; }
    /// Makes the held circle a copy of value.
    void SetCircle(const Math::Circle2D& value);

    /// The script class name: "StaticCollisionCircle".
    static const char* const ScriptClassName;
    /// "SetZCollision", "SetCircle" (a copy of the Circle2D given),
    /// "GetCircle" (the held circle itself), "GetId", "SetUserId",
    /// "GetUserId", "GetZ_Collision".
    static const Script::MethodEntry<StaticCollisionCircle> ScriptMethods[];
    /// "circle": reading gives the held circle itself (nil when none);
    /// assigning copies a Circle2D into it.
    static const Script::PropertyEntry ScriptProperties[];
};

} // namespace Collision2D
