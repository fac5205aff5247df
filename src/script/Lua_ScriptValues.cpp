#include "Lua_ScriptValues.h"

#include "Lua_ScriptHandles.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <initializer_list>

namespace Script {

namespace {

// The three kinds of value table and the fields the engine fills.
struct ValueKind {
    const char* className;
    const char* creator;
    const char* fields[4];
    int fieldCount;
};

const ValueKind PointKind = {"Point2D", "CreatePoint", {"X", "Y"}, 2};
const ValueKind VectorKind = {"Vector2D", "CreateVector", {"X", "Y"}, 2};
const ValueKind ColorKind = {"Color", "CreateColor", {"R", "G", "B", "A"}, 4};

// Room a single conversion needs on the thread that makes it.
constexpr int ConversionSlots = 4;

// How many __index tables a field lookup follows, as the interpreter does.
constexpr int MaxIndexChain = 100;

int Absolute(lua_State* L, int index)
{
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

// The kind of value table at index, or null for any other value.
const ValueKind* FindValueKind(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return nullptr;
    PushFieldWithoutCalls(L, index, "className");
    const ValueKind* kind = nullptr;
    if (lua_type(L, -1) == LUA_TSTRING) {
        const char* name = lua_tostring(L, -1);
        for (const ValueKind* candidate : {&PointKind, &VectorKind, &ColorKind}) {
            if (std::strcmp(name, candidate->className) == 0)
                kind = candidate;
        }
    }
    lua_pop(L, 1);
    return kind;
}

// Reads the kind's number fields from the table at index as 32-bit floats.
// False when one is missing or not a number.
bool ReadValueFields(lua_State* L, int index, const ValueKind& kind, float* values)
{
    for (int i = 0; i < kind.fieldCount; ++i) {
        PushFieldWithoutCalls(L, index, kind.fields[i]);
        const bool isNumber = lua_isnumber(L, -1) != 0;
        values[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        if (!isNumber)
            return false;
    }
    return true;
}

// Calls the creator of the kind found in the globals table at index globals
// of L (protected, no arguments, one result) and, when it returns a table,
// stores the values in it. Returns true when the new table stands on top;
// otherwise what the call left stands there.
bool PushValueTable(lua_State* L, int globals, const ValueKind& kind, const float* values)
{
    PushFieldWithoutCalls(L, globals, kind.creator);
    if (lua_pcall(L, 0, 1, 0) != 0 || !lua_istable(L, -1))
        return false;
    for (int i = 0; i < kind.fieldCount; ++i) {
        lua_pushstring(L, kind.fields[i]);
        lua_pushnumber(L, values[i]);
        lua_rawset(L, -3);
    }
    return true;
}

// Copies a value table at index of L anew, made with the creator of the
// globals at index globals; true when copied.
bool CopyValueTable(lua_State* L, int index, int globals, const ValueKind& kind)
{
    float values[4] = {};
    if (!ReadValueFields(L, index, kind, values))
        return false;
    if (PushValueTable(L, globals, kind, values))
        return true;
    lua_pop(L, 1);
    return false;
}

// Pushes the object of a live handle at index of L again; returns the count
// pushed.
int CopyHandle(lua_State* L, int index)
{
    const BindingInfo* info = GetBindingInfo(L, index);
    if (info == nullptr)
        return 0;
    const Core::ScriptHandle* handle = static_cast<const Core::ScriptHandle*>(lua_touserdata(L, index));
    void* object = Core::HandleObject(*handle);
    if (object == nullptr)
        return 0;
    // An owning handle is the one value that keeps its object alive, so the
    // same value crosses rather than a second handle that would not.
    if (IsOwningHandle(L, index)) {
        lua_pushvalue(L, index);
        return 1;
    }
    return info->pushAgain(L, object);
}

// Pushes the converted value at index of L onto L, value tables made with
// the creators of the globals table at index globals; returns 1 when one
// value was pushed, else 0.
int ConvertValue(lua_State* L, int index, int globals)
{
    if (!lua_checkstack(L, ConversionSlots))
        return 0;
    switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TBOOLEAN:
    case LUA_TLIGHTUSERDATA:
    case LUA_TNUMBER:
        lua_pushvalue(L, index);
        return 1;
    case LUA_TSTRING:
        lua_pushstring(L, lua_tostring(L, index));
        return 1;
    case LUA_TTABLE: {
        const ValueKind* kind = FindValueKind(L, index);
        return kind != nullptr && CopyValueTable(L, index, globals, *kind) ? 1 : 0;
    }
    case LUA_TUSERDATA:
        return CopyHandle(L, index);
    default:
        return 0;
    }
}

// Converts positions first..last (those that exist) of from onto to, value
// tables made by to's creators. Everything that allocates, and so may run a
// collection step and a finaliser, happens on worker (from or to); the other
// thread only has values moved off or onto it, which allocates nothing.
int ConvertRange(lua_State* from, int first, int last, lua_State* to, lua_State* worker)
{
    const int top = lua_gettop(from);
    if (first < 1)
        first = 1;
    if (last > top)
        last = top;
    if (first > last || !lua_checkstack(worker, ConversionSlots) || !lua_checkstack(from, 1) ||
        !lua_checkstack(to, 1))
        return 0;
    lua_pushvalue(to, LUA_GLOBALSINDEX);
    if (to != worker)
        lua_xmove(to, worker, 1);
    const int globals = lua_gettop(worker);
    int pushed = 0;
    for (int index = first; index <= last; ++index) {
        if (from == worker) {
            pushed += ConvertValue(worker, index, globals);
            continue;
        }
        lua_pushvalue(from, index);
        lua_xmove(from, worker, 1);
        const int copy = lua_gettop(worker);
        pushed += ConvertValue(worker, copy, globals);
        lua_remove(worker, copy);
    }
    lua_remove(worker, globals);
    if (to != worker) {
        if (!lua_checkstack(to, pushed)) {
            lua_pop(worker, pushed);
            return 0;
        }
        lua_xmove(worker, to, pushed);
    }
    return pushed;
}

bool HoldsMoreThanCode(lua_State* L, int first, int last)
{
    for (int index = first < 1 ? 1 : first; index <= last && index <= lua_gettop(L); ++index) {
        const int type = lua_type(L, index);
        if (type != LUA_TFUNCTION && type != LUA_TTHREAD)
            return true;
    }
    return false;
}

Math::Vector2D ReadPairChecked(lua_State* L, int index)
{
    index = Absolute(L, index);
    if (!lua_istable(L, index))
        return Math::Vector2D();
    lua_getfield(L, index, "X");
    const float x = static_cast<float>(luaL_checknumber(L, -1));
    lua_pop(L, 1);
    lua_getfield(L, index, "Y");
    const float y = static_cast<float>(luaL_checknumber(L, -1));
    lua_pop(L, 1);
    return Math::Vector2D(x, y);
}

int PushValue(lua_State* L, const ValueKind& kind, const float* values)
{
    lua_checkstack(L, ConversionSlots);
    PushValueTable(L, LUA_GLOBALSINDEX, kind, values);
    return lua_gettop(L);
}

} // namespace

void PushFieldWithoutCalls(lua_State* L, int index, const char* key)
{
    lua_pushvalue(L, index);
    for (int depth = 0; depth < MaxIndexChain && lua_istable(L, -1); ++depth) {
        lua_pushstring(L, key);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1))
            break;
        lua_pushliteral(L, "__index");
        lua_rawget(L, -2);
        lua_remove(L, -2);
        lua_remove(L, -2);
    }
    lua_pop(L, 1);
    lua_pushnil(L);
}

int CopyValues(lua_State* from, lua_State* to, int first, int last, lua_State* worker)
{
    const int top = lua_gettop(from);
    int final = last;
    if (last == -1)
        final = top;
    else if (from != to)
        final = last - 1;
    const bool emptySource = from != to && HoldsMoreThanCode(from, first, final);
    const int pushed = ConvertRange(from, first, final, to, worker != nullptr ? worker : to);
    if (emptySource)
        lua_settop(from, 0);
    return pushed;
}

int CopyArguments(lua_State* from, lua_State* to, int skip, int count, lua_State* worker)
{
    if (worker == nullptr)
        worker = to;
    const int height = lua_gettop(from);
    if (!lua_checkstack(to, height + 1))
        return 0;
    if (skip != 0) {
        if (height <= 1)
            return 0;
        return ConvertRange(from, skip + 2, height, to, worker);
    }
    if (count <= 0)
        return 0;
    if (height > count)
        return ConvertRange(from, height - count + 1, height, to, worker);
    return ConvertRange(from, 1, count, to, worker);
}

Math::Point2D ToPoint2D(lua_State* L, int index)
{
    return ReadPairChecked(L, index);
}

Math::Vector2D ToVector2D(lua_State* L, int index)
{
    return ReadPairChecked(L, index);
}

Math::Color ToColor(lua_State* L, int index)
{
    index = Absolute(L, index);
    if (!lua_istable(L, index))
        return Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
        lua_getfield(L, index, ColorKind.fields[i]);
        values[i] = static_cast<float>(luaL_checknumber(L, -1));
        lua_pop(L, 1);
    }
    return Math::Color(values[0], values[1], values[2], values[3]);
}

int PushPoint2D(lua_State* L, const Math::Point2D& point)
{
    const float values[2] = {point.x, point.y};
    return PushValue(L, PointKind, values);
}

int PushVector2D(lua_State* L, const Math::Vector2D& vector)
{
    const float values[2] = {vector.x, vector.y};
    return PushValue(L, VectorKind, values);
}

Core::String CheckString(lua_State* L, int index, size_t maxBytes)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    const std::string_view kept = Core::Utf8Prefix(std::string_view(text, length), maxBytes);
    return Core::String(kept.substr(0, ::strnlen(kept.data(), kept.size())));
}

int PushBoolean(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

int PushNumber(lua_State* L, double value)
{
    lua_pushnumber(L, value);
    return 1;
}

int PushColor(lua_State* L, const Math::Color& color)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    return PushValue(L, ColorKind, values);
}

} // namespace Script
