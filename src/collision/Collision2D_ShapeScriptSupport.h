#pragma once
#include "Collision2D_FlipVariant.h"
#include "Collision2D_HeldShapes.h"
#include "Lua_ClassBinding.h"

#include <cstdint>

/// Script pieces shared by the collision shapes' methods and properties.
namespace Collision2D {

/// "SetUserId": with at least one argument, userId = the number truncated
/// toward zero to 64 bits, low 32 bits kept. Returns 0.
int ScriptSetUserId(lua_State* L, uint32_t& userId);
/// "GetUserId": pushes userId as an unsigned number. Returns 1.
int ScriptGetUserId(lua_State* L, uint32_t userId);

/// Pushes the held shape itself (nil when none is held); returns 1.
template <class Geometry>
int PushHeldShape(lua_State* L, Geometry* shape)
{
    if (shape == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return shape->PushToScript(L);
}

/// Property getter of a held-shape pointer field (one variant of an array
/// of them, or the single field for Variant NoFlip).
template <class Geometry, int Variant>
int GetHeldShapeField(lua_State* L, void* field)
{
    return PushHeldShape(L, static_cast<Geometry**>(field)[Variant]);
}

/// Property setter of a held-shape pointer field: copies the Geometry
/// object at index 3 (a script argument error for anything else) into the
/// held shape; never keeps the script's own object.
template <class Geometry, int Variant>
int SetHeldShapeField(lua_State* L, void* field)
{
    const Geometry& value = *Script::ClassBinding<Geometry>::CheckObject(L, 3);
    AssignHeldShape(static_cast<Geometry**>(field)[Variant], value);
    return 0;
}

} // namespace Collision2D
