/*
 * Default script hooks of Base: no script, and a nil handle.
 */
#include "Core_Base.h"

#include <lua.h>

namespace Core {

LuaScript* Base::GetScript() { return nullptr; }

int Base::PushToScript(lua_State* L)
{
    lua_pushnil(L);
    return 1;
}

Base::~Base() = default;

} // namespace Core
