#pragma once
// Small readers of script arguments shared by the widgets' script methods:
// each calls a setter with the first argument and does nothing when the
// script passed none.
#include "Core_String.h"

#include <lua.hpp>

namespace GUI {

/// Calls the setter with the first argument read as a number.
template <class T, class Value>
int CallWithNumber(lua_State* L, T& object, void (T::*setter)(Value))
{
    if (lua_gettop(L) >= 1)
        (object.*setter)(static_cast<Value>(luaL_checknumber(L, 1)));
    return 0;
}

/// Calls the setter with the truth of the first argument.
template <class T>
int CallWithFlag(lua_State* L, T& object, void (T::*setter)(bool))
{
    if (lua_gettop(L) >= 1)
        (object.*setter)(lua_toboolean(L, 1) != 0);
    return 0;
}

/// Calls the setter with the first argument read as a string.
template <class T, class Text>
int CallWithString(lua_State* L, T& object, void (T::*setter)(Text))
{
    if (lua_gettop(L) >= 1) {
        size_t length = 0;
        const char* text = luaL_checklstring(L, 1, &length);
        (object.*setter)(Core::String(text, length));
    }
    return 0;
}

} // namespace GUI
