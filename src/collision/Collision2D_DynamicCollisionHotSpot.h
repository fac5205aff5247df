#pragma once
#include "Collision2D_FlipVariantShapes.h"
#include "Core_Base.h"
#include "Script_MethodEntry.h"

namespace Collision2D {

/// A hot spot of a collision frame (a single point tested against
/// collision tile maps), relative to the sprite's reference point, in the
/// four flip variants (script class "DynamicCollisionHotSpot"). Not
/// reference counted: the frame that holds it deletes it.
class DynamicCollisionHotSpot : public Core::Base {
public:
    /// No point in any variant.
    DynamicCollisionHotSpot();
    /// The script constructor: the same as the default one.
    explicit DynamicCollisionHotSpot(lua_State* L);
    /// Holds copies of other's points.
    DynamicCollisionHotSpot(const DynamicCollisionHotSpot& other);
    /// Replaces the held points with copies of other's.
    DynamicCollisionHotSpot& operator=(const DynamicCollisionHotSpot& other);
    /// Deletes the held points.
    ~DynamicCollisionHotSpot() override;

    /// Pushes a handle to this hot spot (not a copy) with the
    /// "DynamicCollisionHotSpot" metatable; returns 1.
    int PushToScript(lua_State* L) override;

    /// A new copy of this hot spot.
    DynamicCollisionHotSpot* Clone() const;

    /// The point of variant, or null.
    Math::Point2D* Get(FlipVariant variant) const { return hotSpots.Get(variant); }
    /// Makes variant's point a copy of value.
    void Set(FlipVariant variant, const Math::Point2D& value) { hotSpots.Set(variant, value); }

    /// The four points (NoFlip, HVFlip, HFlip, VFlip).
    void Save(Core::File& file) const;
    /// Reads what Save wrote into new points.
    void Load(Core::File& file);

    /// The script class name: "DynamicCollisionHotSpot".
    static const char* const ScriptClassName;
    /// "GetHotSpotNoFlip", "GetHotSpotHVFlip", "GetHotSpotHFlip",
    /// "GetHotSpotVFlip", "SetHotSpotNoFlip", "SetHotSpotHVFlip",
    /// "SetHotSpotHFlip", "SetHotSpotVFlip".
    static const Script::MethodEntry<DynamicCollisionHotSpot> ScriptMethods[];

    /// "GetHotSpot<Variant>": a point table with the variant's point (nil
    /// when none is held).
    template <FlipVariant Variant>
    int ScriptGetHotSpot(lua_State* L);
    /// "SetHotSpot<Variant>" (point table): copies its X and Y into the
    /// variant's point; a non-table gives (0, 0); nothing without an
    /// argument.
    template <FlipVariant Variant>
    int ScriptSetHotSpot(lua_State* L);

private:
    FlipVariantShapes<Math::Point2D> hotSpots;
};

} // namespace Collision2D
