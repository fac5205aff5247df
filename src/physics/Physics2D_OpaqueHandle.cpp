#include "Physics2D_OpaqueHandle.h"

#include "Core_ScriptHandle.h"
#include "Lua_ScriptHandles.h"

#include <new>

#include <lua.hpp>

namespace Physics2D::OpaqueHandle {

const char RigidBodyKind[] = "RigidBody";
const char JointKind[] = "Joint";

int Push(lua_State* L, Core::Object* object, const char* kind)
{
    auto* handle = new (lua_newuserdata(L, sizeof(Core::ScriptHandle))) Core::ScriptHandle(Core::MakeScriptHandle(object));
    luaL_getmetatable(L, kind);
    // A class registered under the name after all is recorded as any
    // metatable is, so that the handle reads through it.
    handle->metatable = lua_isnil(L, -1) ? static_cast<const void*>(kind) : lua_topointer(L, -1);
    lua_setmetatable(L, -2);
    return 1;
}

Core::Object* Read(lua_State* L, int index, const char* kind)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(Core::ScriptHandle))
        return nullptr;
    if (!lua_checkstack(L, 1))
        return nullptr;
    if (lua_getmetatable(L, index)) {
        lua_pop(L, 1);
        return nullptr;
    }
    const auto* handle = static_cast<const Core::ScriptHandle*>(lua_touserdata(L, index));
    if (handle->metatable != static_cast<const void*>(kind) || Core::IsNullHandle(*handle))
        return nullptr;
    void* object = Core::HandleObject(*handle);
    if (object == nullptr)
        Script::RaiseDeadHandle(L, index, kind);
    // Made from an engine object's own record: the address is the object's.
    return static_cast<Core::Object*>(object);
}

} // namespace Physics2D::OpaqueHandle
