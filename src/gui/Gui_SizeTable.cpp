/*
 * Converts a size between a Math::Vector2D and a Lua table with "Width" and "Height" fields, in
 * either direction.
 */
#include "Gui_SizeTable.h"

#include <lua.hpp>

namespace GUI {

Math::Vector2D ReadSizeTable(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return Math::Vector2D();
    // The two lua_getfield pushes would shift a negative index, so it is made absolute first. For
    // example, index -1 with 3 values on the stack becomes 3.
    const int table = index > 0 ? index : lua_gettop(L) + index + 1;
    lua_getfield(L, table, "Width");
    const float width = static_cast<float>(luaL_checknumber(L, -1));
    lua_getfield(L, table, "Height");
    const float height = static_cast<float>(luaL_checknumber(L, -1));
    lua_pop(L, 2);
    return Math::Vector2D(width, height);
}

int PushSizeTable(lua_State* L, float width, float height)
{
    lua_getglobal(L, "CreateSize");
    // Either the error message or the non-table result sits on the stack; it is popped before a
    // plain table replaces it.
    if (lua_pcall(L, 0, 1, 0) != 0 || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    }
    lua_pushnumber(L, width);
    lua_setfield(L, -2, "Width");
    lua_pushnumber(L, height);
    lua_setfield(L, -2, "Height");
    return 1;
}

} // namespace GUI
