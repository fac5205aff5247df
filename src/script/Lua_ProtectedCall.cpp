#include "Lua_ProtectedCall.h"

#include "Lua_ScriptErrorReport.h"

namespace Script {

namespace {

// Registry key of the gateway's function.
const char gatewayKey = 0;

struct ProtectedBody {
    void (*body)(void* data, lua_State* L);
    void* data;
};

// Argument 1: the ProtectedBody to run.
int RunBody(lua_State* L)
{
    const ProtectedBody* call = static_cast<const ProtectedBody*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    call->body(call->data, L);
    return 0;
}

// Pushes the gateway's function, kept in the registry, so that a call
// through it allocates nothing outside its protection; made on first use in
// a state.
void PushGateway(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&gatewayKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    lua_pushcfunction(L, RunBody);
    lua_pushlightuserdata(L, const_cast<char*>(&gatewayKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

void InstallProtectedCalls(lua_State* main)
{
    PushGateway(main);
    lua_pop(main, 1);
}

bool RunProtected(lua_State* L, void (*body)(void* data, lua_State* L), void* data)
{
    if (!lua_checkstack(L, 2))
        return false;
    ProtectedBody call{body, data};
    PushGateway(L);
    lua_pushlightuserdata(L, &call);
    if (lua_pcall(L, 1, 0, 0) == 0)
        return true;
    const char* message = lua_tostring(L, -1);
    ReportScriptError(message != nullptr ? message : "(error object is not a string)");
    lua_pop(L, 1);
    return false;
}

} // namespace Script
