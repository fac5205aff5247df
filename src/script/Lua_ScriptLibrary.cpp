#include "Lua_ScriptLibrary.h"

#include "Lua_Bytecode.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "Math_Functions.h"
#include "PAL_Paths.h"

#include <cstdint>

namespace Script {

namespace {

// The script that may start a wait on L: L must be the thread of the script
// that the engine is resuming, since only the body of a resumed script can
// yield. Anything else raises an error before any script is changed (a wait
// inside an event function would otherwise leave its script waiting for good).
LuaScript* WaitingScript(lua_State* L)
{
    LuaScript* script = LuaScript::GetResumingScript(L);
    if (script != nullptr)
        return script;
    if (LuaScript::FromThread(L) == nullptr)
        luaL_error(L, "attempt to wait outside a script");
    luaL_error(L, "attempt to yield across metamethod/C-call boundary");
    return nullptr;
}

// Yields the calling script; the wait state is set only once the yield is
// certain to happen.
int YieldScript(lua_State* L, LuaScript* script)
{
    lua_pushlightuserdata(L, script);
    return lua_yield(L, 1);
}

int WaitFrame(lua_State* L)
{
    const lua_Number frames = luaL_checknumber(L, 1);
    LuaScript* script = WaitingScript(L);
    const int result = YieldScript(L, script);
    script->WaitFrames(Math::TruncateToInt32(frames));
    return result;
}

int WaitTime(lua_State* L)
{
    const lua_Number time = luaL_checknumber(L, 1);
    LuaScript* script = WaitingScript(L);
    const int result = YieldScript(L, script);
    script->WaitUntil(static_cast<float>(time));
    return result;
}

int WaitSeconds(lua_State* L)
{
    const lua_Number seconds = luaL_checknumber(L, 1);
    LuaScript* script = WaitingScript(L);
    const int result = YieldScript(L, script);
    script->WaitUntil(static_cast<float>(seconds) + script->GetClock());
    return result;
}

int Compile(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    const char* source = lua_tostring(L, 1);
    const char* destination = lua_tostring(L, 2);
    if (source == nullptr || destination == nullptr)
        return 0;
    CompileFile(source, destination);
    return 0;
}

int Run(lua_State* L)
{
    lua_State* main = MainState();
    if (lua_gettop(L) < 1 || main == nullptr)
        return 0;
    const char* file = lua_tostring(L, 1);
    if (file == nullptr)
        return 0;
    const Core::String path = PAL::MakeResourcePath("\\Resources\\Scripts\\", file);
    // Load and run errors are ignored; the main stack is left as it was, so
    // neither results nor messages pile up on it.
    const int top = lua_gettop(main);
    if (LoadFile(main, path.c_str()) == 0)
        lua_pcall(main, 0, LUA_MULTRET, 0);
    lua_settop(main, top);
    return 0;
}

int ObjectFunction(lua_State* L)
{
    // Kept for scripts that call it; it has no effect.
    (void)lua_isuserdata(L, 1);
    (void)lua_isstring(L, 2);
    return 0;
}

const luaL_Reg ScriptFunctions[] = {
    {"WaitFrame", WaitFrame},
    {"WaitTime", WaitTime},
    {"WaitSeconds", WaitSeconds},
    {"Compile", Compile},
    {"Run", Run},
    {"ObjectFunction", ObjectFunction},
    {nullptr, nullptr},
};

} // namespace

void OpenScriptLibrary(lua_State* L)
{
    luaL_register(L, "Script", ScriptFunctions);
}

} // namespace Script
