// The script methods of Zorvel::Level.
#include "Zorvel_Level.h"

#include "Zorvel_Viewport.h"

#include "Lua_ScriptCalls.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"

#include <lua.hpp>

namespace Zorvel {

const char* const Level::ScriptClassName = "Level";

const Script::MethodEntry<Level> Level::ScriptMethods[] = {
    {"ObjectFunction", &Level::ObjectFunction},
    {"AddManagedObject", &Level::AddManagedObjectMethod},
    {"SetName", &Level::SetNameMethod},
    {"GetName", &Level::GetNameMethod},
    {"AddViewport", &Level::AddViewportMethod},
    {"RemoveViewport", &Level::RemoveViewportMethod},
    {"GetViewportsCount", &Level::GetViewportsCountMethod},
    {"GetViewport", &Level::GetViewportMethod},
    {"SetClearBackBuffer", &Level::SetClearBackBufferMethod},
    {"GetClearBackBuffer", &Level::GetClearBackBufferMethod},
    {"SetClearColor", &Level::SetClearColorMethod},
    {"GetClearColor", &Level::GetClearColorMethod},
    {"SetScript", &Level::SetScriptMethod},
    {"RunScript", &Level::RunScriptMethod},
    {nullptr, nullptr},
};

int Level::ObjectFunction(lua_State* L)
{
    return Script::CallObjectFunction(L, script_);
}

int Level::AddManagedObjectMethod(lua_State* L)
{
    if (lua_gettop(L) < 2 || !lua_isuserdata(L, 1))
        return 0;
    luaL_checkstring(L, 2);
    if (Core::Object* object = Script::ToCoreObject(L, 1))
        AddManagedObject(object);
    return 0;
}

int Level::SetNameMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetName(luaL_checkstring(L, 1));
    return 0;
}

int Level::GetNameMethod(lua_State* L)
{
    lua_pushlstring(L, name_.data(), name_.size());
    return 1;
}

int Level::AddViewportMethod(lua_State* L)
{
    if (lua_isuserdata(L, 1))
        AddViewport(dynamic_cast<Viewport*>(Script::ToCoreObject(L, 1)));
    return 0;
}

int Level::RemoveViewportMethod(lua_State* L)
{
    if (lua_isuserdata(L, 1))
        RemoveViewport(dynamic_cast<Viewport*>(Script::ToCoreObject(L, 1)));
    return 0;
}

int Level::GetViewportsCountMethod(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(viewports_.size()));
    return 1;
}

int Level::GetViewportMethod(lua_State* L)
{
    Viewport* viewport = nullptr;
    if (lua_type(L, 1) == LUA_TNUMBER || (lua_type(L, 1) == LUA_TSTRING && lua_isnumber(L, 1))) {
        // A 0-based index, truncated toward zero; out of range gives nothing.
        const lua_Number number = lua_tonumber(L, 1);
        if (number > -1.0 && number < 4294967296.0)
            viewport = ViewportAt(static_cast<uint32_t>(number));
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        viewport = ViewportByName(lua_tostring(L, 1));
    }
    if (viewport == nullptr)
        return 0;
    return viewport->PushToScript(L);
}

int Level::SetClearBackBufferMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetClearBackBuffer(lua_toboolean(L, 1) != 0);
    return 0;
}

int Level::GetClearBackBufferMethod(lua_State* L)
{
    lua_pushboolean(L, clearBackBuffer_);
    return 1;
}

int Level::SetClearColorMethod(lua_State* L)
{
    // The colour comes from the last argument given.
    if (lua_gettop(L) >= 1 && lua_istable(L, 1))
        SetClearColor(Script::ToColor(L, lua_gettop(L)));
    return 0;
}

int Level::GetClearColorMethod(lua_State* L)
{
    Script::PushColor(L, clearColor_);
    return 1;
}

int Level::SetScriptMethod(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetScriptFile(luaL_checkstring(L, 1));
    return 0;
}

int Level::RunScriptMethod(lua_State*)
{
    AttachScript();
    return 0;
}

} // namespace Zorvel
