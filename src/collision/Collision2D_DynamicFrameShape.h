#pragma once
#include "Collision2D_FlipVariantShapes.h"
#include "Core_Base.h"
#include "Script_PropertyEntry.h"

#include <cstdint>

namespace Collision2D {

/// What a collision frame's circles and line segments share: the shape in
/// the four flip variants, relative to the sprite's reference point, and
/// the user id the script gave it. Not reference counted: the frame that
/// holds the shape deletes it. Copies hold copies of the source's shapes.
template <class Geometry>
class DynamicFrameShape : public Core::Base {
public:
    /// The shape of variant, or null.
    Geometry* Get(FlipVariant variant) const { return shapes.Get(variant); }
    /// Makes variant's shape a copy of value.
    void Set(FlipVariant variant, const Geometry& value) { shapes.Set(variant, value); }
    /// The user id the script chose; 0 in a new shape.
    uint32_t GetUserId() const { return userId; }
    void SetUserId(uint32_t id) { userId = id; }

    /// The four shapes (NoFlip, HVFlip, HFlip, VFlip), then the user id.
    void Save(Core::File& file) const;
    /// Reads what Save wrote into new shapes.
    void Load(Core::File& file);

    /// "SetUserId" (number): low 32 bits of the number truncated toward zero.
    int ScriptSetUserId(lua_State* L);
    /// "GetUserId": the user id as an unsigned number.
    int ScriptGetUserId(lua_State* L);

    /// The byte offset of the four held shapes inside a frame shape (and
    /// inside the classes made of it, which add no base before it).
    static size_t VariantsOffset()
    {
        return Script::FieldOffset(&FlipVariantShapes<Geometry>::variants) +
               Script::FieldOffset(&DynamicFrameShape::shapes);
    }

protected:
    /// No shape in any variant, user id 0; registered live, so that script
    /// handles to it die with it.
    DynamicFrameShape();
    DynamicFrameShape(const DynamicFrameShape& other);
    DynamicFrameShape& operator=(const DynamicFrameShape& other);
    ~DynamicFrameShape() override;

    FlipVariantShapes<Geometry> shapes;
    uint32_t userId = 0;
};

extern template class DynamicFrameShape<Math::Circle2D>;
extern template class DynamicFrameShape<Math::LineSegment2D>;

} // namespace Collision2D
