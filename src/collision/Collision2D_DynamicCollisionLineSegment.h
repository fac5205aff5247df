#pragma once
#include "Collision2D_FlipVariantShapes.h"
#include "Core_Base.h"
#include "Script_MethodEntry.h"
#include "Script_PropertyEntry.h"

#include <cstdint>

namespace Collision2D {

/// A line segment of a collision frame, relative to the sprite's reference
/// point, in the four flip variants, with the user id the script gave it
/// (script class "DynamicCollisionLineSegment"). Not reference counted: the frame that holds it
/// deletes it.
class DynamicCollisionLineSegment : public Core::Base {
public:
    /// No line segment in any variant, user id 0.
    DynamicCollisionLineSegment();
    /// The script constructor: the same as the default one.
    explicit DynamicCollisionLineSegment(lua_State* L);
    /// Holds copies of other's line segments and its user id.
    DynamicCollisionLineSegment(const DynamicCollisionLineSegment& other);
    /// Replaces the held line segments with copies of other's and takes its user id.
    DynamicCollisionLineSegment& operator=(const DynamicCollisionLineSegment& other);
    /// Deletes the held line segments.
    ~DynamicCollisionLineSegment() override;

    /// Pushes a handle to this shape (not a copy) with the "DynamicCollisionLineSegment"
    /// metatable; returns 1.
    int PushToScript(lua_State* L) override;

    /// A new copy of this shape.
    DynamicCollisionLineSegment* Clone() const;

    /// The line segment of variant, or null.
    Math::LineSegment2D* Get(FlipVariant variant) const { return lineSegments.Get(variant); }
    /// Makes variant's line segment a copy of value.
    void Set(FlipVariant variant, const Math::LineSegment2D& value) { lineSegments.Set(variant, value); }
    /// The user id the script chose; 0 in a new shape.
    uint32_t GetUserId() const { return userId; }
    void SetUserId(uint32_t id) { userId = id; }

    /// The four line segments (NoFlip, HVFlip, HFlip, VFlip), then the user id.
    void Save(Core::File& file) const;
    /// Reads what Save wrote into new line segments.
    void Load(Core::File& file);

    /// The script class name: "DynamicCollisionLineSegment".
    static const char* const ScriptClassName;
    /// "SetUserId", "GetUserId".
    static const Script::MethodEntry<DynamicCollisionLineSegment> ScriptMethods[];
    /// "lineSegmentNoFlip", "lineSegmentHVFlip", "lineSegmentHFlip", "lineSegmentVFlip": reading
    /// gives the held line segment itself (nil when none is held); assigning copies
    /// a LineSegment2D into it.
    static const Script::PropertyEntry ScriptProperties[];

    /// "SetUserId" (number): low 32 bits of the number truncated toward zero.
    int ScriptSetUserId(lua_State* L);
    /// "GetUserId": the user id as an unsigned number.
    int ScriptGetUserId(lua_State* L);

private:
    FlipVariantShapes<Math::LineSegment2D> lineSegments;
    uint32_t userId = 0;
};

} // namespace Collision2D
