/*
 * Reads and writes object fields of four storage types for script property tables. Each function
 * converts between the raw value at the given address and a script number or boolean.
 */
#include "Lua_FieldAccessors.h"

#include "Math_Functions.h"

#include <cstdint>

namespace Script {

int GetFloatField(lua_State* L, void* field)
{
    lua_pushnumber(L, *static_cast<float*>(field));
    return 1;
}

int SetFloatField(lua_State* L, void* field)
{
    *static_cast<float*>(field) = static_cast<float>(luaL_checknumber(L, 3));
    return 0;
}

int GetByteField(lua_State* L, void* field)
{
    lua_pushnumber(L, *static_cast<uint8_t*>(field));
    return 1;
}

int SetByteField(lua_State* L, void* field)
{
    // Casting to unsigned before the mask keeps the low 8 bits of negative values as well, so -1
    // becomes 255.
    const int64_t value = Math::TruncateToInt64(luaL_checknumber(L, 3));
    *static_cast<uint8_t*>(field) = static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xFF);
    return 0;
}

int GetBoolField(lua_State* L, void* field)
{
    // Any nonzero byte reads as true, so a byte that SetByteField set to 2 reads back as true.
    lua_pushboolean(L, *static_cast<uint8_t*>(field) != 0);
    return 1;
}

int SetBoolField(lua_State* L, void* field)
{
    *static_cast<uint8_t*>(field) = lua_toboolean(L, 3) ? 1 : 0;
    return 0;
}

int GetIntField(lua_State* L, void* field)
{
    lua_pushinteger(L, *static_cast<int32_t*>(field));
    return 1;
}

int SetIntField(lua_State* L, void* field)
{
    *static_cast<int32_t*>(field) = static_cast<int32_t>(luaL_checkinteger(L, 3));
    return 0;
}

} // namespace Script
