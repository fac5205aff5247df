/*
 * Two small helpers for the shape methods. HasClassMetatable tells a Ray2D userdata apart by
 * comparing its metatable with the one registered under the class name, so ToLineOrRayDirection
 * accepts a ray and sends every other value to Line2D's check. PushCodeAndPoints lays out a
 * relation code followed by its points as script results.
 */
#include "Lua_ShapeArguments.h"

#include "Lua_ClassBinding.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"

namespace Script {

namespace {

// True when the value at index carries the metatable registered under name.
bool HasClassMetatable(lua_State* L, int index, const char* name)
{
    // lua_getmetatable pushes nothing when it returns 0, so the early return leaves the stack as
    // it was; otherwise two values are on top and both are popped below.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    luaL_getmetatable(L, name);
    // A raw comparison matches only the exact registered table. A missing registration pushes nil,
    // which never equals a metatable.
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

} // namespace

Math::Vector2D ToLineOrRayDirection(lua_State* L, int index)
{
    if (HasClassMetatable(L, index, Math::Ray2D::ScriptClassName))
        return ClassBinding<Math::Ray2D>::CheckObject(L, index)->direction;
    return ClassBinding<Math::Line2D>::CheckObject(L, index)->direction;
}

int PushCodeAndPoints(lua_State* L, int code, const Math::Point2D* points, int count)
{
    // Reserves the code slot plus one slot per point table.
    lua_checkstack(L, count + 1);
    lua_pushinteger(L, code);
    for (int i = 0; i < count; ++i)
        PushPoint2D(L, points[i]);
    return count + 1;
}

} // namespace Script
