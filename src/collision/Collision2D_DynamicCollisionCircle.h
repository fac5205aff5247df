#pragma once
#include "Collision2D_DynamicFrameShape.h"
#include "Script_MethodEntry.h"
#include "Script_PropertyEntry.h"

namespace Collision2D {

/// A circle of a collision frame in the four flip variants, with its user
/// id (script class "DynamicCollisionCircle").
class DynamicCollisionCircle : public DynamicFrameShape<Math::Circle2D> {
public:
    /// No circle in any variant, user id 0.
    DynamicCollisionCircle() = default;
    /// The script constructor: the same as the default one.
    explicit DynamicCollisionCircle(lua_State*) {}

    /// Pushes a handle to this shape (not a copy) with the "DynamicCollisionCircle"
    /// metatable; returns 1.
    int PushToScript(lua_State* L) override;
    /// A new copy of this shape, with circles of its own.
    DynamicCollisionCircle* Clone() const;

    /// The script class name: "DynamicCollisionCircle".
    static const char* const ScriptClassName;
    /// "SetUserId", "GetUserId".
    static const Script::MethodEntry<DynamicCollisionCircle> ScriptMethods[];
    /// "circleNoFlip", "circleHVFlip", "circleHFlip", "circleVFlip": reading
    /// gives the held circle itself (nil when none is held); assigning copies
    /// a Circle2D into it.
    static const Script::PropertyEntry ScriptProperties[];
};

} // namespace Collision2D
