/*
 * Serialises a run of Lua stack values into a counted block of tagged entries and rebuilds them on
 * the reading side. The writer walks the stack positions and emits one entry per value. Values
 * that cannot travel still get a tag, so the count and the entries stay in step. Tables travel
 * only as their className plus the number fields listed in TableKinds, and the reader recreates
 * them by calling the matching global creator. The reader checks the count against the remaining
 * bytes and the stack limit before pushing anything, and on any failing entry it restores the
 * stack height.
 */
#include "Zorvel_ScriptNetworkData.h"

#include "Core_File.h"
#include "Lua_ScriptValues.h"

#include <cstring>
#include <string_view>

#include <lua.hpp>

namespace Zorvel {

namespace {

// A value table kind that travels with its number fields.
struct TableKind {
    const char* className;
    // This is the global function that the reader calls to build a fresh table of this kind.
    const char* creator;
    // These are the number fields sent, in order, and only the first fieldCount of them are used.
    const char* fields[4];
    int fieldCount;
};

// The writer and the reader both look kinds up here, so the entries fix the payload of each
// className on both ends.
const TableKind TableKinds[] = {
    {"Point2D", "CreatePoint", {"X", "Y"}, 2},
    {"Vector2D", "CreateVector", {"X", "Y"}, 2},
    {"Color", "CreateColor", {"R", "G", "B", "A"}, 4},
};

// The least an entry takes: the tag's length word.
constexpr uint64_t MinimumEntryBytes = 4;
// Stack room kept free beyond the values read.
constexpr int SpareSlots = 8;

const TableKind* FindTableKind(std::string_view name)
{
    for (const TableKind& kind : TableKinds) {
        if (name == kind.className)
            return &kind;
    }
    return nullptr;
}

void WriteTag(Core::File& file, const char* tag)
{
    Core::File::WriteString(file, Core::String(tag));
}

void WriteTable(lua_State* L, int index, Core::File& file)
{
    // The className must be a string, or luaL_error raises a script error and does not return.
    lua_getfield(L, index, "className");
    if (lua_type(L, -1) != LUA_TSTRING)
        luaL_error(L, "SaveNetworkData: a table's className must be a string");
    size_t length = 0;
    const char* name = lua_tolstring(L, -1, &length);
    const std::string_view className(name, length);
    // The tag and class name are written for every table, but for a class not listed nothing more
    // follows, and the reader pushes nil for it.
    WriteTag(file, "ttable");
    Core::File::WriteString(file, Core::String(className));
    const TableKind* kind = FindTableKind(className);
    // The className is popped only after its last use, because the string_view points into the Lua
    // string that this stack slot keeps alive.
    lua_pop(L, 1);
    if (kind == nullptr)
        return;
    for (int i = 0; i < kind->fieldCount; ++i) {
        lua_getfield(L, index, kind->fields[i]);
        if (lua_type(L, -1) != LUA_TNUMBER)
            luaL_error(L, "SaveNetworkData: field %s of a %s must be a number", kind->fields[i], kind->className);
        // Each field is written as a double in the kind's order, so a Color writes R, G, B and A
        // as four doubles after its name.
        Core::File::WriteDouble(file, lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

void WriteEntry(lua_State* L, int index, Core::File& file)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        WriteTag(file, "tbool");
        Core::File::WriteByte(file, static_cast<uint8_t>(lua_toboolean(L, index) ? 1 : 0));
        break;
    case LUA_TLIGHTUSERDATA:
        // Light userdata, functions and userdata carry only their tag, and the reader turns each
        // of them into nil.
        WriteTag(file, "tldata");
        break;
    case LUA_TNUMBER:
        WriteTag(file, "tnum");
        Core::File::WriteDouble(file, lua_tonumber(L, index));
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        WriteTag(file, "string");
        Core::File::WriteString(file, Core::String(std::string_view(text, length)));
        break;
    }
    case LUA_TTABLE:
        WriteTable(L, index, file);
        break;
    case LUA_TFUNCTION:
        WriteTag(file, "tfun");
        break;
    case LUA_TUSERDATA:
        WriteTag(file, "tuser");
        break;
    default:
        // nil, and a coroutine, which reads back as nil.
        WriteTag(file, "nil");
        break;
    }
}

// Calls L's global creator and sets the fields on the table it returns;
// pushes nil when there is no such function or it returns no table.
void PushValueTable(lua_State* L, const TableKind& kind, const double* values)
{
    Script::PushFieldWithoutCalls(L, LUA_GLOBALSINDEX, kind.creator);
    // Whether the call fails or succeeds, exactly one value is left on top, so popping one and
    // pushing nil leaves the stack one higher than before.
    if (lua_pcall(L, 0, 1, 0) != 0 || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    for (int i = 0; i < kind.fieldCount; ++i) {
        lua_pushstring(L, kind.fields[i]);
        lua_pushnumber(L, values[i]);
        // The field is set raw on the new table, which sits at -3 after the key and value, so any
        // __newindex is bypassed.
        lua_rawset(L, -3);
    }
}

bool ReadTable(lua_State* L, Core::File& file)
{
    Core::String className;
    Core::File::ReadString(file, className);
    const TableKind* kind = FindTableKind(className);
    if (kind == nullptr) {
        lua_pushnil(L);
        // An unknown class has no payload, so reading can continue with nil standing in for the
        // table.
        return !file.HasReadFailed();
    }
    double values[4] = {};
    for (int i = 0; i < kind->fieldCount; ++i)
        Core::File::ReadDouble(file, values[i]);
    // The read failure is checked before anything is pushed, so a short record never leaves a
    // half-built table.
    if (file.HasReadFailed())
        return false;
    PushValueTable(L, *kind, values);
    return true;
}

// Pushes the value of one entry; false when the entry does not read.
bool ReadEntry(lua_State* L, Core::File& file)
{
    Core::String tag;
    Core::File::ReadString(file, tag);
    if (file.HasReadFailed())
        return false;
    if (tag == "nil" || tag == "tldata" || tag == "tfun" || tag == "tuser") {
        lua_pushnil(L);
    } else if (tag == "tbool") {
        uint8_t value = 0;
        Core::File::ReadByte(file, value);
        lua_pushboolean(L, value != 0);
    } else if (tag == "tnum") {
        double value = 0.0;
        Core::File::ReadDouble(file, value);
        lua_pushnumber(L, value);
    } else if (tag == "string") {
        Core::String text;
        Core::File::ReadString(file, text);
        lua_pushlstring(L, text.data(), text.size());
    } else if (tag == "ttable") {
        return ReadTable(L, file);
    } else {
        // An unknown tag stops the block, because the length of its payload is unknown and the
        // entries after it cannot be located.
        return false;
    }
    return !file.HasReadFailed();
}

} // namespace

void WriteScriptNetworkData(lua_State* L, int first, Core::File& file)
{
    const int top = lua_gettop(L);
    // The count is 0 when first lies above the top: for example first 3 with two values gives 0,
    // and the loop writes nothing.
    const int count = top >= first ? top - first + 1 : 0;
    // This keeps room for the field values that WriteTable pushes while it reads a table.
    lua_checkstack(L, SpareSlots);
    Core::File::WriteInt32(file, static_cast<uint32_t>(count));
    for (int index = first; index <= top; ++index)
        WriteEntry(L, index, file);
}

int ReadScriptNetworkData(lua_State* L, Core::File& file)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    if (file.HasReadFailed() || count == 0)
        return 0;
    // The count is the peer's word: it must fit what remains and the stack.
    if (!file.CheckCount(count, MinimumEntryBytes))
        return 0;
    const int height = lua_gettop(L);
    // Counts above the script stack limit are rejected before the cast to int, and then the stack
    // is grown for all values plus spare slots for the creator calls.
    if (count > static_cast<uint32_t>(LUAI_MAXCSTACK - SpareSlots) ||
        !lua_checkstack(L, static_cast<int>(count) + SpareSlots))
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadEntry(L, file)) {
            // The values pushed so far are dropped, so a failed read leaves the stack as it was
            // and the function returns 0.
            lua_settop(L, height);
            return 0;
        }
    }
    return static_cast<int>(count);
}

} // namespace Zorvel
