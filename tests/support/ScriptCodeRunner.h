#pragma once
// Running a piece of script code in a test.
#include <string>

#include <lua.hpp>

/// Runs code on L and leaves L's stack as it was; returns the error message,
/// or "(no error)" when the code ran through.
inline std::string RunScriptCode(lua_State* L, const std::string& code)
{
    const int top = lua_gettop(L);
    std::string message = "(no error)";
    if (luaL_dostring(L, code.c_str()) != 0)
        message = lua_tostring(L, -1);
    lua_settop(L, top);
    return message;
}
