// The script side of Collision2D::CollisionFrame.
#include "Collision2D_CollisionFrame.h"

#include "Lua_ClassBinding.h"
#include "Math_Functions.h"

namespace Collision2D {

namespace {

// A user id argument: the number truncated toward zero, low 32 bits kept.
uint32_t UserIdArgument(lua_State* L, int index)
{
    // luaL_checknumber raises a Lua error for a non-number. After truncation only the low 32 bits
    // are kept, so -1 becomes 4294967295 and 4294967297.9 becomes 1.
    return static_cast<uint32_t>(Math::TruncateToInt64(luaL_checknumber(L, index)));
}

} // namespace

// The null pair ends the table.
const Script::MethodEntry<CollisionFrame> CollisionFrame::ScriptMethods[] = {
    {"AddCollisionData", &CollisionFrame::ScriptAddCollisionData},
    {"SetBoundingRectangle", &CollisionFrame::ScriptSetBoundingRectangle},
    {nullptr, nullptr},
};

int CollisionFrame::ScriptAddCollisionData(lua_State* L)
{
    // The argument count picks the shape: 2 gives a hot spot and 4 gives a segment or a circle.
    // Any other count adds nothing and raises no error.
    switch (lua_gettop(L)) {
    case 2:
        AddHotSpot(Script::ToPoint2D(L, 1), lua_toboolean(L, 2) != 0);
        break;
    case 4:
        // A table in the second place is read as the segment's end point. Anything else goes
        // through luaL_checknumber as a circle radius.
        if (lua_istable(L, 2))
            AddLineSegment(Script::ToPoint2D(L, 1), Script::ToPoint2D(L, 2), UserIdArgument(L, 3),
                           lua_toboolean(L, 4) != 0);
        else
            AddCircle(Script::ToPoint2D(L, 1), static_cast<float>(luaL_checknumber(L, 2)), UserIdArgument(L, 3),
                      lua_toboolean(L, 4) != 0);
        break;
    default:
        break;
    }
    // No values are returned to Lua.
    return 0;
}

int CollisionFrame::ScriptSetBoundingRectangle(lua_State* L)
{
    const int arguments = lua_gettop(L);
    if (arguments < 1 || arguments > 2 || !lua_isuserdata(L, 1))
        return 0;
    const ZorRect rect = *Script::ClassBinding<ZorRect>::CheckObject(L, 1);
    // A single argument means flip is true. Otherwise the second argument's truthiness decides, so
    // nil or false turns flipping off.
    SetBoundingRectangle(rect, arguments == 1 || lua_toboolean(L, 2) != 0);
    return 0;
}

} // namespace Collision2D
