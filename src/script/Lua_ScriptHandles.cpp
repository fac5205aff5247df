/*
 * Reads and checks the script handles that class bindings push. A private light-userdata key in
 * each handle metatable leads to its BindingInfo, and a handle counts as a binding's only while
 * its current metatable is the one recorded in its block when it was pushed. ToObject and
 * ToCoreObject build on GetBindingInfo and raise a script error through RaiseDeadHandle when the
 * object is gone. CollectOwningHandle, the metatables' finaliser, deletes the objects that owning
 * handles hold. UserdataHeaderReadable probes once per process whether the interpreter's userdata
 * header matches UserdataHeader.
 */
#include "Lua_ScriptHandles.h"

#include "Core_Object.h"

#include <cstdlib>

namespace Script {

namespace {

// The private key: the address of this variable, as a light userdata. Scripts
// cannot make this value, so they never reach the entry.
const char bindingInfoKey = 0;

// Makes full userdata of two sizes, each with a metatable of its own, and
// compares what the API says of them with what UserdataHeader reads.
bool ProbeUserdataHeader(lua_State* L)
{
    // A userdata and its new metatable stand on the stack together; without room for both the
    // header counts as unreadable for the whole process.
    if (!lua_checkstack(L, 2))
        return false;
    bool matches = true;
    // Two sizes, so a size field that matched by chance at one size fails at the other.
    for (const size_t size : {size_t{1}, size_t{77}}) {
        const void* block = lua_newuserdata(L, size);
        lua_newtable(L);
        const void* metatable = lua_topointer(L, -1);
        lua_setmetatable(L, -2);
        matches = matches && UserdataMetatable(block) == metatable
                  && (static_cast<const UserdataHeader*>(block) - 1)->size == lua_objlen(L, -1)
                  && lua_objlen(L, -1) == size;
        lua_pop(L, 1);
    }
    return matches;
}

} // namespace

bool UserdataHeaderReadable(lua_State* L)
{
    static const bool readable = ProbeUserdataHeader(L);
    return readable;
}

void SetBindingInfo(lua_State* L, int metatableIndex, const BindingInfo* info)
{
    // A negative index is made absolute before the two pushes shift it: with 3 values on the
    // stack, -1 becomes 3.
    const int metatable = metatableIndex > 0 ? metatableIndex : lua_gettop(L) + metatableIndex + 1;
    lua_pushlightuserdata(L, const_cast<char*>(&bindingInfoKey));
    lua_pushlightuserdata(L, const_cast<BindingInfo*>(info));
    lua_rawset(L, metatable);
}

const BindingInfo* GetBindingInfo(lua_State* L, int index)
{
    // A userdata smaller than a ScriptHandle has no recorded metatable, so its block is never
    // read.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(Core::ScriptHandle))
        return nullptr;
    const void* recorded = static_cast<const Core::ScriptHandle*>(lua_touserdata(L, index))->metatable;
    if (!lua_checkstack(L, 2) || !lua_getmetatable(L, index))
        return nullptr;
    // A handle given another metatable by a script yields no record, since that table need not
    // hold the key.
    if (lua_topointer(L, -1) != recorded) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_pushlightuserdata(L, const_cast<char*>(&bindingInfoKey));
    lua_rawget(L, -2);
    const BindingInfo* info = static_cast<const BindingInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return info;
}

bool MadeWithItsMetatable(lua_State* L, int index)
{
    const void* recorded = static_cast<const Core::ScriptHandle*>(lua_touserdata(L, index))->metatable;
    if (!lua_checkstack(L, 1) || !lua_getmetatable(L, index))
        return false;
    const bool same = lua_topointer(L, -1) == recorded;
    lua_pop(L, 1);
    return same;
}

bool IsOwningHandle(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TUSERDATA && lua_objlen(L, index) == sizeof(OwningHandle);
}

int CollectOwningHandle(lua_State* L)
{
    if (!IsOwningHandle(L, 1))
        return 0;
    OwningHandle* handle = static_cast<OwningHandle*>(lua_touserdata(L, 1));
    void* object = Core::HandleObject(handle->handle);
    if (object == nullptr)
        return 0;
    // An object the binding did not register is not unregistered here.
    if (handle->registeredHere)
        Core::UnregisterLiveObject(object);
    handle->handle.serial = 0;
    handle->destroy(object);
    return 0;
}

void RaiseDeadHandle(lua_State* L, int index, const char* className)
{
    luaL_error(L, "bad argument #%d (the %s object has been deleted)", index, className);
    // luaL_error never returns: it raises the script error.
    std::abort();
}

void* ToObject(lua_State* L, int index)
{
    const BindingInfo* info = GetBindingInfo(L, index);
    if (info == nullptr)
        return nullptr;
    const Core::ScriptHandle* handle = static_cast<const Core::ScriptHandle*>(lua_touserdata(L, index));
    // A null handle gives null without error; only a handle whose object is gone raises.
    if (Core::IsNullHandle(*handle))
        return nullptr;
    void* object = Core::HandleObject(*handle);
    if (object == nullptr)
        RaiseDeadHandle(L, index, info->className);
    return object;
}

Core::Object* ToCoreObject(lua_State* L, int index)
{
    const BindingInfo* info = GetBindingInfo(L, index);
    // The class flag is checked first, so a handle of a class not derived from Core::Object
    // returns null instead of being cast.
    if (info == nullptr || !info->isCoreObject)
        return nullptr;
    return static_cast<Core::Object*>(ToObject(L, index));
}

} // namespace Script
