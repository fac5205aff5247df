// The script methods of Input::KeyboardImp. They convert values through the
// script engine, so they live in its library.
#include "Input_KeyboardImp.h"

#include <lua.hpp>

namespace Input {

const Script::MethodEntry<KeyboardImp> KeyboardImp::ScriptMethods[] = {
    {"IsPressed", &KeyboardImp::IsPressed},
    {"IsTriggered", &KeyboardImp::IsTriggered},
    {"IsDown", &KeyboardImp::IsDown},
    {"IsUp", &KeyboardImp::IsUp},
    {"AnyKey", &KeyboardImp::AnyKey},
    {"GetPressed", &KeyboardImp::GetPressed},
    {"GetTriggered", &KeyboardImp::GetTriggered},
    {"GetKeyAsChar", &KeyboardImp::GetKeyAsChar},
    {nullptr, nullptr},
};

namespace {

// The engine key code at argument 1, which must be a number. Codes beyond
// any key read as -1 (no key), so that a huge number cannot wrap onto one.
int KeyArgument(lua_State* L)
{
    const lua_Integer code = luaL_checkinteger(L, 1);
    return (code < 0 || code > 255) ? -1 : static_cast<int>(code);
}

// Pushes query(key) for the key at argument 1; nothing without an argument.
int PushKeyQuery(lua_State* L, const KeyboardImp& keyboard, bool (KeyboardImp::*query)(int) const)
{
    if (lua_gettop(L) < 1)
        return 0;
    lua_pushboolean(L, (keyboard.*query)(KeyArgument(L)));
    return 1;
}

// Pushes the key code that search finds; nothing when it finds none.
int PushFoundKey(lua_State* L, const KeyboardImp& keyboard, bool (KeyboardImp::*search)(int&) const)
{
    int code = 0;
    if (!(keyboard.*search)(code))
        return 0;
    lua_pushinteger(L, code);
    return 1;
}

} // namespace

int KeyboardImp::IsPressed(lua_State* L)
{
    return PushKeyQuery(L, *this, &KeyboardImp::IsPressed);
}

int KeyboardImp::IsTriggered(lua_State* L)
{
    return PushKeyQuery(L, *this, &KeyboardImp::IsTriggered);
}

int KeyboardImp::IsDown(lua_State* L)
{
    return PushKeyQuery(L, *this, &KeyboardImp::IsDown);
}

int KeyboardImp::IsUp(lua_State* L)
{
    return PushKeyQuery(L, *this, &KeyboardImp::IsUp);
}

int KeyboardImp::AnyKey(lua_State* L)
{
    lua_pushboolean(L, AnyKey());
    return 1;
}

int KeyboardImp::GetPressed(lua_State* L)
{
    return PushFoundKey(L, *this, &KeyboardImp::GetPressed);
}

int KeyboardImp::GetTriggered(lua_State* L)
{
    return PushFoundKey(L, *this, &KeyboardImp::GetTriggered);
}

int KeyboardImp::GetKeyAsChar(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    lua_pushinteger(L, static_cast<unsigned char>(GetKeyAsChar(KeyArgument(L))));
    return 1;
}

} // namespace Input
