#pragma once
#include "Collision2D_FlipVariantShapes.h"
#include "Core_Base.h"
#include "Script_MethodEntry.h"
#include "Script_PropertyEntry.h"

#include <cstdint>

namespace Collision2D {

/// A circle of a collision frame, relative to the sprite's reference
/// point, in the four flip variants, with the user id the script gave it
/// (script class "DynamicCollisionCircle"). Not reference counted: the frame that holds it
/// deletes it.
class DynamicCollisionCircle : public Core::Base {
public:
    /// No circle in any variant, user id 0.
    DynamicCollisionCircle();
    /// The script constructor: the same as the default one.
    explicit DynamicCollisionCircle(lua_State* L);
    /// Holds copies of other's circles and its user id.
    DynamicCollisionCircle(const DynamicCollisionCircle& other);
    /// Replaces the held circles with copies of other's and takes its user id.
    DynamicCollisionCircle& operator=(const DynamicCollisionCircle& other);
    /// Deletes the held circles.
    ~DynamicCollisionCircle() override;

    /// Pushes a handle to this shape (not a copy) with the "DynamicCollisionCircle"
    /// metatable; returns 1.
    int PushToScript(lua_State* L) override;

    /// A new copy of this shape.
    DynamicCollisionCircle* Clone() const;

    /// The circle of variant, or null.
    Math::Circle2D* Get(FlipVariant variant) const { return circles.Get(variant); }
    /// Makes variant's circle a copy of value.
    void Set(FlipVariant variant, const Math::Circle2D& value) { circles.Set(variant, value); }
    /// The user id the script chose; 0 in a new shape.
    uint32_t GetUserId() const { return userId; }
    void SetUserId(uint32_t id) { userId = id; }

    /// The four circles (NoFlip, HVFlip, HFlip, VFlip), then the user id.
    void Save(Core::File& file) const;
    /// Reads what Save wrote into new circles.
    void Load(Core::File& file);

    /// The script class name: "DynamicCollisionCircle".
    static const char* const ScriptClassName;
    /// "SetUserId", "GetUserId".
    static const Script::MethodEntry<DynamicCollisionCircle> ScriptMethods[];
    /// "circleNoFlip", "circleHVFlip", "circleHFlip", "circleVFlip": reading
    /// gives the held circle itself (nil when none is held); assigning copies
    /// a Circle2D into it.
    static const Script::PropertyEntry ScriptProperties[];

    /// "SetUserId" (number): low 32 bits of the number truncated toward zero.
    int ScriptSetUserId(lua_State* L);
    /// "GetUserId": the user id as an unsigned number.
    int ScriptGetUserId(lua_State* L);

private:
    FlipVariantShapes<Math::Circle2D> circles;
    uint32_t userId = 0;
};

} // namespace Collision2D
