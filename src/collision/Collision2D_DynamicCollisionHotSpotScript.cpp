// The script side of Collision2D::DynamicCollisionHotSpot: its getters and
// setters of the four flip variants.
#include "Collision2D_DynamicCollisionHotSpot.h"

#include "Lua_ClassBinding.h"

namespace Collision2D {

template <FlipVariant Variant>
int DynamicCollisionHotSpot::ScriptGetHotSpot(lua_State* L)
{
    // An unset variant gives nil rather than a point table, so a script can tell that no point is
    // held.
    const Math::Point2D* point = hotSpots.Get(Variant);
    if (point == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    Script::PushPoint2D(L, *point);
    return 1;
}

template <FlipVariant Variant>
int DynamicCollisionHotSpot::ScriptSetHotSpot(lua_State* L)
{
    // With no argument nothing changes. Any argument, even a non-table, is converted and stored,
    // which gives (0, 0) for a non-table.
    if (lua_gettop(L) >= 1)
        hotSpots.Set(Variant, Script::ToPoint2D(L, 1));
    return 0;
}

// The template argument fixes the variant, so each script name maps to one instantiation. Getters
// come first, then setters, in the same NoFlip, HVFlip, HFlip, VFlip order. The null entry ends
// the table.
const Script::MethodEntry<DynamicCollisionHotSpot> DynamicCollisionHotSpot::ScriptMethods[] = {
    {"GetHotSpotNoFlip", &DynamicCollisionHotSpot::ScriptGetHotSpot<NoFlip>},
    {"GetHotSpotHVFlip", &DynamicCollisionHotSpot::ScriptGetHotSpot<HVFlip>},
    {"GetHotSpotHFlip", &DynamicCollisionHotSpot::ScriptGetHotSpot<HFlip>},
    {"GetHotSpotVFlip", &DynamicCollisionHotSpot::ScriptGetHotSpot<VFlip>},
    {"SetHotSpotNoFlip", &DynamicCollisionHotSpot::ScriptSetHotSpot<NoFlip>},
    {"SetHotSpotHVFlip", &DynamicCollisionHotSpot::ScriptSetHotSpot<HVFlip>},
    {"SetHotSpotHFlip", &DynamicCollisionHotSpot::ScriptSetHotSpot<HFlip>},
    {"SetHotSpotVFlip", &DynamicCollisionHotSpot::ScriptSetHotSpot<VFlip>},
    {nullptr, nullptr},
};

} // namespace Collision2D
