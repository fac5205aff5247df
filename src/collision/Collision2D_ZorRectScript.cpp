// The script side of Collision2D::ZorRect: its constructor and properties.
#include "Collision2D_ZorRect.h"

#include "Lua_ClassBinding.h"

#include <cstddef>

namespace Collision2D {

// Each entry binds a script property name to a float field by its offset in ZorRect; the all-null
// last entry ends the table.
const Script::PropertyEntry ZorRect::ScriptProperties[] = {
    {"top", &Script::SetFloatField, &Script::GetFloatField, Script::FieldOffset<ZorRect>(&ZorRect::top)},
    {"left", &Script::SetFloatField, &Script::GetFloatField, Script::FieldOffset<ZorRect>(&ZorRect::left)},
    {"right", &Script::SetFloatField, &Script::GetFloatField, Script::FieldOffset<ZorRect>(&ZorRect::right)},
    {"bottom", &Script::SetFloatField, &Script::GetFloatField, Script::FieldOffset<ZorRect>(&ZorRect::bottom)},
    {nullptr, nullptr, nullptr, 0},
};

ZorRect::ZorRect(lua_State* L)
{
    // With fewer than four arguments, all four coordinates stay 0. Arguments past the fourth are
    // ignored, and luaL_checknumber raises a script error for any of the first four that is not a
    // number.
    if (lua_gettop(L) < 4)
        return;
    top = static_cast<float>(luaL_checknumber(L, 1));
    left = static_cast<float>(luaL_checknumber(L, 2));
    right = static_cast<float>(luaL_checknumber(L, 3));
    bottom = static_cast<float>(luaL_checknumber(L, 4));
}

} // namespace Collision2D
