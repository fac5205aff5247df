// The script class "Viewport": its constructor and methods.
#include "Zorvel_Viewport.h"

#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_Camera.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

// Integer argument, through the script library's integer check.
int32_t IntegerArgument(lua_State* L, int index)
{
    // luaL_checkinteger raises a script error for an argument that is not an integer; the cast
    // then narrows the value to 32 bits.
    return static_cast<int32_t>(luaL_checkinteger(L, index));
}

} // namespace

Viewport::Viewport(lua_State* L)
    : Viewport(0, 0, 800, 600)
{
    // Only exactly four arguments replace the default rectangle, and they pass through Set, so
    // negative sizes become 0; three or five arguments keep 0, 0, 800, 600.
    if (lua_gettop(L) == 4)
        Set(IntegerArgument(L, 1), IntegerArgument(L, 2), IntegerArgument(L, 3), IntegerArgument(L, 4));
}

const char* const Viewport::ScriptClassName = "Viewport";

// A null pair ends the table; each entry binds a script name to a member declared in the header.
const Script::MethodEntry<Viewport> Viewport::ScriptMethods[] = {
    {"GetWidth", &Viewport::GetWidthMethod},
    {"GetHeight", &Viewport::GetHeightMethod},
    {"Set", &Viewport::SetMethod},
    {"Get", &Viewport::GetMethod},
    {"SetWidth", &Viewport::SetWidthMethod},
    {"SetHeight", &Viewport::SetHeightMethod},
    {"SetPosition", &Viewport::SetPositionMethod},
    {"SetPositionX", &Viewport::SetPositionXMethod},
    {"SetPositionY", &Viewport::SetPositionYMethod},
    {"GetPosition", &Viewport::GetPositionMethod},
    {"GetPositionX", &Viewport::GetPositionXMethod},
    {"GetPositionY", &Viewport::GetPositionYMethod},
    {"SetClearColor", &Viewport::SetClearColorMethod},
    {"GetClearColor", &Viewport::GetClearColorMethod},
    {"SetName", &Viewport::SetNameMethod},
    {"GetName", &Viewport::GetNameMethod},
    {"SetBackground", &Viewport::SetBackgroundMethod},
    {"GetBackground", &Viewport::GetBackgroundMethod},
    {"SetCamera", &Viewport::SetCameraMethod},
    {"GetCamera", &Viewport::GetCameraMethod},
    {nullptr, nullptr},
};

// Only a camera is taken: any other object would be drawn through as if it
// carried a scene camera.
int Viewport::SetCameraMethod(lua_State* L)
{
    // A non-userdata argument, or an object that is not a camera, leaves the current camera as it
    // was; nothing is returned either way.
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        if (Camera* camera = dynamic_cast<Camera*>(Script::ToCoreObject(L, 1)))
            SetCamera(camera);
    }
    return 0;
}

int Viewport::GetCameraMethod(lua_State* L)
{
    Camera* camera = GetCameraObject();
    // Without a camera no value is returned, which a script reads as nil.
    return camera != nullptr ? camera->PushToScript(L) : 0;
}

int Viewport::GetWidthMethod(lua_State* L)
{
    lua_pushinteger(L, Width());
    return 1;
}

int Viewport::GetHeightMethod(lua_State* L)
{
    lua_pushinteger(L, Height());
    return 1;
}

int Viewport::SetMethod(lua_State* L)
{
    // Fewer than four arguments change nothing; with four or more only the first four are used,
    // and a non-integer among them raises a script error.
    if (lua_gettop(L) >= 4)
        Set(IntegerArgument(L, 1), IntegerArgument(L, 2), IntegerArgument(L, 3), IntegerArgument(L, 4));
    return 0;
}

int Viewport::GetMethod(lua_State* L)
{
    lua_pushinteger(L, X());
    lua_pushinteger(L, Y());
    lua_pushinteger(L, Width());
    lua_pushinteger(L, Height());
    return 4;
}

int Viewport::SetWidthMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetWidth(IntegerArgument(L, 1));
    return 0;
}

int Viewport::SetHeightMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetHeight(IntegerArgument(L, 1));
    return 0;
}

int Viewport::SetPositionMethod(lua_State* L)
{
    // Two or more numbers set x and y, and a single table is read as a point; any other call, such
    // as one number alone, changes nothing.
    if (lua_gettop(L) >= 2)
        SetPosition(static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)));
    else if (lua_gettop(L) == 1 && lua_istable(L, 1))
        SetPosition(Script::ToPoint2D(L, 1));
    return 0;
}

int Viewport::SetPositionXMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetPositionX(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Viewport::SetPositionYMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetPositionY(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int Viewport::GetPositionMethod(lua_State* L)
{
    Script::PushPoint2D(L, GetPosition());
    return 1;
}

int Viewport::GetPositionXMethod(lua_State* L)
{
    // The position is pushed with lua_pushnumber, matching the number arguments the position
    // setters take, while the width and height getters push integers.
    lua_pushnumber(L, X());
    return 1;
}

int Viewport::GetPositionYMethod(lua_State* L)
{
    lua_pushnumber(L, Y());
    return 1;
}

int Viewport::SetClearColorMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1 && lua_istable(L, 1))
        SetClearColor(Script::ToColor(L, 1));
    return 0;
}

int Viewport::GetClearColorMethod(lua_State* L)
{
    Script::PushColor(L, GetClearColor());
    return 1;
}

int Viewport::SetNameMethod(lua_State* L)
{
    // luaL_checkstring raises a script error for an argument that is neither a string nor a
    // number.
    if (lua_gettop(L) >= 1)
        SetName(luaL_checkstring(L, 1));
    return 0;
}

int Viewport::GetNameMethod(lua_State* L)
{
    // The length is passed explicitly, so a name containing zero bytes comes back whole.
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int Viewport::SetBackgroundMethod(lua_State* L)
{
    // The string is handed to SetBackground as a path, which keeps it and loads the image at once.
    if (lua_gettop(L) >= 1)
        SetBackground(luaL_checkstring(L, 1));
    return 0;
}

int Viewport::GetBackgroundMethod(lua_State* L)
{
    lua_pushlstring(L, backgroundPath_.data(), backgroundPath_.size());
    return 1;
}

} // namespace Zorvel
