// The script side of Math::Circle2D: its script constructor and methods. They
// convert values through the script engine, so they live in its library.
#include "Math_Circle2D.h"

#include "Lua_ClassBinding.h"
#include "Lua_ShapeArguments.h"
#include "Lua_ScriptValues.h"
#include "Math_LineSegment2D.h"

namespace Math {

// Maps each script method name to the lua_State overload of the same name; the {nullptr, nullptr}
// pair ends the table.
const Script::MethodEntry<Circle2D> Circle2D::ScriptMethods[] = {
    {"GetCenter", &Circle2D::GetCenter},
    {"SetCenter", &Circle2D::SetCenter},
    {"GetRadius", &Circle2D::GetRadius},
    {"SetRadius", &Circle2D::SetRadius},
    {"ClassifyToCircle", &Circle2D::ClassifyToCircle},
    {"ClassifyToLineSegment", &Circle2D::ClassifyToLineSegment},
    {nullptr, nullptr},
};

// Fewer than two arguments leave centre and radius as member initialisation set them. Otherwise
// argument 1 is read as a point table, with a non-table reading as (0, 0), and argument 2 must be
// a number or a script argument error is raised.
Circle2D::Circle2D(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return;
    center = Script::ToPoint2D(L, 1);
    radius = static_cast<float>(luaL_checknumber(L, 2));
}

int Circle2D::GetCenter(lua_State* L)
{
    Script::PushPoint2D(L, center);
    return 1;
}

int Circle2D::SetCenter(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        center = Script::ToPoint2D(L, 1);
    return 0;
}

int Circle2D::GetRadius(lua_State* L)
{
    lua_pushnumber(L, radius);
    return 1;
}

int Circle2D::SetRadius(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        radius = static_cast<float>(luaL_checknumber(L, 1));
    return 0;
}

int Circle2D::ClassifyToCircle(lua_State* L)
{
    const int arguments = lua_gettop(L);
    if (arguments < 1)
        return 0;
    // One argument is a circle object; more are a centre and a radius.
    Circle2D other;
    // Exactly one argument takes the object path. With two or more, only the first two are read
    // and any further arguments are ignored.
    if (arguments == 1)
        other = *Script::ClassBinding<Circle2D>::CheckObject(L, 1);
    else
        other = Circle2D(Script::ToPoint2D(L, 1), static_cast<float>(luaL_checknumber(L, 2)));
    Point2D points[2];
    const int code = ClassifyToCircle(other, points);
    // Three results, the code and both points, are pushed whatever the code.
    return Script::PushCodeAndPoints(L, code, points, 2);
}

int Circle2D::ClassifyToLineSegment(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // The segment is copied out of its userdata before classifying; a value that is not a
    // LineSegment2D fails in CheckObject.
    const LineSegment2D segment = *Script::ClassBinding<LineSegment2D>::CheckObject(L, 1);
    Point2D points[2];
    const int code = ClassifyToLineSegment(segment, points);
    return Script::PushCodeAndPoints(L, code, points, 2);
}

} // namespace Math
