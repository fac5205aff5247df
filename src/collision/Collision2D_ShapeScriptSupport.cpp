/*
 * Implements the SetUserId and GetUserId script methods shared by collision shapes.
 */
#include "Collision2D_ShapeScriptSupport.h"

#include "Math_Functions.h"

namespace Collision2D {

int ScriptSetUserId(lua_State* L, uint32_t& userId)
{
    // With no argument userId is unchanged; -1.5 truncates to -1, stored as 4294967295.
    if (lua_gettop(L) >= 1)
        userId = static_cast<uint32_t>(Math::TruncateToInt64(luaL_checknumber(L, 1)));
    return 0;
}

int ScriptGetUserId(lua_State* L, uint32_t userId)
{
    lua_pushnumber(L, userId);
    return 1;
}

} // namespace Collision2D
