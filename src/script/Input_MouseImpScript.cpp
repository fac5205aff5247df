// The script methods of Input::MouseImp. They convert values through the
// script engine, so they live in its library.
#include "Input_MouseImp.h"

#include "Lua_ScriptValues.h"

namespace Input {

const Script::MethodEntry<MouseImp> MouseImp::ScriptMethods[] = {
    {"GetPosition", &MouseImp::GetPosition},
    {"GetPositionX", &MouseImp::GetPositionX},
    {"GetPositionY", &MouseImp::GetPositionY},
    {"IsInWindow", &MouseImp::IsInWindow},
    {"IsMoved", &MouseImp::IsMoved},
    {"IsPressed", &MouseImp::IsPressed},
    {"IsTriggered", &MouseImp::IsTriggered},
    {"IsDown", &MouseImp::IsDown},
    {"IsUp", &MouseImp::IsUp},
    {"IsCursorVisible", &MouseImp::IsCursorVisible},
    {nullptr, nullptr},
};

namespace {

// Pushes query(button) for the button index at argument 1; nothing without
// an argument.
int PushButtonQuery(lua_State* L, const MouseImp& mouse, bool (MouseImp::*query)(int) const)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Indices beyond any button read as -1, so that a huge number cannot
    // wrap onto one.
    const lua_Integer index = luaL_checkinteger(L, 1);
    const int button = (index < 0 || index > 2) ? -1 : static_cast<int>(index);
    lua_pushboolean(L, (mouse.*query)(button));
    return 1;
}

} // namespace

int MouseImp::GetPosition(lua_State* L)
{
    Script::PushPoint2D(L, GetPosition());
    return 1;
}

int MouseImp::GetPositionX(lua_State* L)
{
    lua_pushnumber(L, GetPositionX());
    return 1;
}

int MouseImp::GetPositionY(lua_State* L)
{
    lua_pushnumber(L, GetPositionY());
    return 1;
}

int MouseImp::IsInWindow(lua_State* L)
{
    lua_pushboolean(L, IsInWindow());
    return 1;
}

int MouseImp::IsMoved(lua_State* L)
{
    lua_pushboolean(L, IsMoved());
    return 1;
}

int MouseImp::IsPressed(lua_State* L)
{
    return PushButtonQuery(L, *this, &MouseImp::IsPressed);
}

int MouseImp::IsTriggered(lua_State* L)
{
    return PushButtonQuery(L, *this, &MouseImp::IsTriggered);
}

int MouseImp::IsDown(lua_State* L)
{
    return PushButtonQuery(L, *this, &MouseImp::IsDown);
}

int MouseImp::IsUp(lua_State* L)
{
    return PushButtonQuery(L, *this, &MouseImp::IsUp);
}

int MouseImp::IsCursorVisible(lua_State* L)
{
    lua_pushboolean(L, IsCursorVisible());
    return 1;
}

} // namespace Input
