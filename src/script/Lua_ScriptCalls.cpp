#include "Lua_ScriptCalls.h"

#include "Core_Object.h"

#include "Lua_ProtectedCall.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptValues.h"

namespace Script {

namespace {

// The largest result count an "ObjectFunction" call asks for; anything above
// is refused by the stack check anyway, this only keeps the sum in range.
constexpr lua_Integer MaxResultCount = 1 << 20;

// Calls the global named by upvalue 1 with every value on L's stack as its
// arguments, for the given number of results; returns how many are left.
int CallNamedGlobal(lua_State* L, int results)
{
    const int arguments = lua_gettop(L);
    if (results > 0)
        luaL_checkstack(L, results, "too many results");
    // The name kept in the upvalue is already an interned string. A global
    // of the script's own table is read raw; only a miss goes on through
    // that table's metatable to the shared globals.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_gettable(L, LUA_GLOBALSINDEX);
        // A call for no results of a function that is not there has nothing
        // to give back: it ends here rather than raising the call error,
        // which would cost a full unwind for every object that lacks it.
        if (results == 0 && lua_isnil(L, -1))
            return 0;
    }
    lua_insert(L, 1);
    lua_call(L, arguments, results);
    return lua_gettop(L);
}

// Upvalue 1: the global's name; upvalue 2: the number of results wanted.
// Called with the arguments; calls the global with them.
int CallGlobal(lua_State* L)
{
    return CallNamedGlobal(L, static_cast<int>(lua_tointeger(L, lua_upvalueindex(2))));
}

// The same for a fixed number of results, with the name as only upvalue:
// the calls that are kept (events and forwarders).
template <int Results>
int CallGlobalFor(lua_State* L)
{
    return CallNamedGlobal(L, Results);
}

// Argument 2 of an "ObjectFunction" call: the number of results wanted.
int ReadResultCount(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    const lua_Integer count = luaL_checkinteger(L, 2);
    if (count < 0)
        return 0;
    return static_cast<int>(count > MaxResultCount ? MaxResultCount : count);
}

// Registry keys of the tables of kept calls.
const char noResultCallsKey = 0;
const char allResultCallsKey = 0;

// Pushes the table of kept calls under key, made on first use.
void PushCallCache(lua_State* L, const void* key)
{
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

void PushGlobalCall(lua_State* L, const char* name, int nresults)
{
    // Calls for no results and for all of them (events and forwarders) are
    // made once per name and kept in a registry table whose values are weak,
    // so names used once do not pile up.
    const void* cacheKey = nresults == 0 ? &noResultCallsKey : nresults == LUA_MULTRET ? &allResultCallsKey : nullptr;
    if (cacheKey == nullptr) {
        lua_pushstring(L, name);
        lua_pushinteger(L, nresults);
        lua_pushcclosure(L, CallGlobal, 2);
        return;
    }
    PushCallCache(L, cacheKey);
    lua_pushstring(L, name);
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushcclosure(L, nresults == 0 ? CallGlobalFor<0> : CallGlobalFor<LUA_MULTRET>, 1);
        lua_pushvalue(L, -1);
        lua_insert(L, -3);
        lua_rawset(L, -4);
    } else {
        lua_remove(L, -2);
    }
    lua_remove(L, -2);
}

void PushEventCall(lua_State* L, const EventName& event)
{
    const uint32_t generation = EngineGeneration();
    if (event.generation != generation || generation == 0) {
        // Making the call allocates: a collection step may run a finaliser.
        RunProtected(L, [&event, generation](lua_State* T) {
            PushGlobalCall(T, event.name, 0);
            event.reference = luaL_ref(T, LUA_REGISTRYINDEX);
            event.generation = generation;
        });
    }
    // After a failure the call stays unmade: nil, whose call fails quietly.
    if (event.generation == generation && generation != 0)
        lua_rawgeti(L, LUA_REGISTRYINDEX, event.reference);
    else
        lua_pushnil(L);
}

namespace {

// Calls the event's call, below count arguments on the thread, protected;
// the thread's stack goes back to height.
void CallPushedEvent(lua_State* thread, int height, int count)
{
    lua_pcall(thread, count, 0, 0);
    lua_settop(thread, height);
}

} // namespace

void CallEvent(lua_State* thread, const EventName& event)
{
    if (thread == nullptr || !lua_checkstack(thread, 4))
        return;
    const int height = lua_gettop(thread);
    PushEventCall(thread, event);
    CallPushedEvent(thread, height, 0);
}

void CallEventWithNumber(lua_State* thread, const EventName& event, float number)
{
    if (thread == nullptr || !lua_checkstack(thread, 4))
        return;
    const int height = lua_gettop(thread);
    PushEventCall(thread, event);
    lua_pushnumber(thread, number);
    CallPushedEvent(thread, height, 1);
}

void CallEventWithObject(lua_State* thread, const EventName& event, Core::Object* object)
{
    if (thread == nullptr || !lua_checkstack(thread, 4))
        return;
    RunProtected(thread, [&event, object](lua_State* L) {
        PushEventCall(L, event);
        lua_pcall(L, object->PushToScript(L), 0, 0);
    });
}

void SetGlobalObject(lua_State* thread, const char* name, Core::Object* object)
{
    RunProtected(thread, [name, object](lua_State* L) {
        object->PushToScript(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    });
}

int ForwardToScript(lua_State* L, lua_State* thread, const char* name)
{
    const int argumentCount = lua_gettop(L);
    if (!lua_checkstack(thread, 4) || !lua_checkstack(L, 4))
        return 0;
    // The call and its arguments are made on L, the running caller, and
    // moved: the other thread is not inside a protected call of its own.
    PushGlobalCall(L, name, LUA_MULTRET);
    if (thread != L)
        lua_xmove(L, thread, 1);
    const int slot = lua_gettop(thread);
    // Between two threads CopyValues ends its range one before last.
    const int moved =
        thread == L ? CopyValues(L, L, 1, argumentCount) : CopyValues(L, thread, 1, argumentCount + 1, L);
    if (lua_pcall(thread, moved, LUA_MULTRET, 0) != 0) {
        lua_pop(thread, 1);
        return 0;
    }
    if (thread == L)
        return CopyValues(L, L, slot, -1);
    const int returned = CopyValues(thread, L, slot, -1, L);
    // Results that could not cross (functions) do not stay behind.
    if (lua_gettop(thread) >= slot)
        lua_settop(thread, slot - 1);
    return returned;
}

int CallObjectFunction(lua_State* L, LuaScript* script)
{
    const int count = ReadResultCount(L);
    lua_State* thread = script != nullptr ? script->GetThread() : nullptr;
    if (thread == nullptr)
        return 0;
    const char* name = luaL_checkstring(L, 1);
    if (!lua_checkstack(thread, count + 4) || !lua_checkstack(L, count + 4))
        return 0;
    const int height = lua_gettop(thread);
    const int argumentTop = lua_gettop(L);
    // Made on L and moved, as ForwardToScript does.
    PushGlobalCall(L, name, count);
    if (thread != L)
        lua_xmove(L, thread, 1);
    const int copied = thread == L ? CopyValues(L, L, 3, argumentTop) : CopyArguments(L, thread, 1, 0, L);
    // A failure leaves its error value on top, which is handed back last.
    lua_pcall(thread, copied, count, 0);
    const int returned = CopyArguments(thread, L, 0, count, L);
    if (thread != L)
        lua_settop(thread, height);
    return returned;
}

} // namespace Script
