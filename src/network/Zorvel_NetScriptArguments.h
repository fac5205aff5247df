#pragma once
#include "Math_Functions.h"

#include <cstdint>
#include <limits>

#include <lua.hpp>

namespace Zorvel {

/// The player or group id a script passed at index: the number truncated
/// towards zero; 0 (no player, no group) for a number outside the range of
/// ids.
inline uint32_t ScriptIdArgument(lua_State* L, int index)
{
    const int64_t value = Math::TruncateToInt64(lua_tonumber(L, index));
    if (value < 0 || value > std::numeric_limits<uint32_t>::max())
        return 0;
    return static_cast<uint32_t>(value);
}

/// Pushes object's handle, or nil for none; returns 1.
template <class T>
int PushOrNil(lua_State* L, T* object)
{
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return object->PushToScript(L);
}

} // namespace Zorvel
