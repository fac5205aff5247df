#include "Lua_ProtectedCall.h"

#include "Lua_ScriptErrorReport.h"

namespace Script {

namespace {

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

} // namespace

bool RunProtected(lua_State* L, void (*body)(void* data, lua_State* L), void* data)
{
    ProtectedBody call{body, data};
    if (lua_cpcall(L, RunBody, &call) == 0)
        return true;
    const char* message = lua_tostring(L, -1);
    ReportScriptError(message != nullptr ? message : "(error object is not a string)");
    lua_pop(L, 1);
    return false;
}

} // namespace Script
