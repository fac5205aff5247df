#pragma once
// Argument readers shared by the script methods of the drawable object
// kinds.
#include "Math_Functions.h"

#include <cstdint>

#include <lua.hpp>

namespace Zorvel {

/// The number at index (the script library's number check) truncated toward
/// zero; NaN reads as 0 and values beyond the 64-bit range as its ends.
inline int64_t CheckTruncated(lua_State* L, int index)
{
    return Math::TruncateToInt64(luaL_checknumber(L, index));
}

/// CheckTruncated limited to the 32-bit signed range.
inline int32_t CheckInt32(lua_State* L, int index)
{
    return Math::TruncateToInt32(luaL_checknumber(L, index));
}

/// The low bits of the truncated number, as an unsigned value: a negative
/// coordinate becomes a very large one.
inline uint32_t CheckLow32(lua_State* L, int index)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(CheckTruncated(L, index)));
}

/// The script truth of argument index when it was given, else fallback.
inline bool TruthOr(lua_State* L, int index, bool fallback)
{
    return lua_gettop(L) >= index ? lua_toboolean(L, index) != 0 : fallback;
}

} // namespace Zorvel
