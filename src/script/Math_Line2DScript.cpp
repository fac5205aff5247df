// The script side of Math::Line2D: its script constructor and methods. They
// convert values through the script engine, so they live in its library.
#include "Math_Line2D.h"

#include "Lua_ClassBinding.h"
#include "Lua_ShapeArguments.h"
#include "Lua_ScriptValues.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"

namespace Math {

// Script-visible names of Line2D, each bound to its lua_State overload; the null pair marks the
// end.
const Script::MethodEntry<Line2D> Line2D::ScriptMethods[] = {
    {"GetPoint", &Line2D::GetPoint},
    {"SetPoint", &Line2D::SetPoint},
    {"GetDirection", &Line2D::GetDirection},
    {"SetDirection", &Line2D::SetDirection},
    {"ClassifyToLine", &Line2D::ClassifyToLine},
    {"Perpendicular", &Line2D::Perpendicular},
    {"Parallel", &Line2D::Parallel},
    {"AngleBetween", &Line2D::AngleBetween},
    {"ClassifyToCircle", &Line2D::ClassifyToCircle},
    {"Tangent", &Line2D::Tangent},
    {"ClassifyToRay", &Line2D::ClassifyToRay},
    {"ClassifyToLineSegment", &Line2D::ClassifyToLineSegment},
    {nullptr, nullptr},
};

// With fewer than two arguments point and direction keep their initial values. Otherwise argument
// 1 is a point table and 2 a vector table, and a non-table of either reads as (0, 0).
Line2D::Line2D(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return;
    point = Script::ToPoint2D(L, 1);
    direction = Script::ToVector2D(L, 2);
}

int Line2D::GetPoint(lua_State* L)
{
    Script::PushPoint2D(L, point);
    return 1;
}

int Line2D::SetPoint(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        point = Script::ToPoint2D(L, 1);
    return 0;
}

int Line2D::GetDirection(lua_State* L)
{
    Script::PushVector2D(L, direction);
    return 1;
}

int Line2D::SetDirection(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        direction = Script::ToVector2D(L, 1);
    return 0;
}

int Line2D::ClassifyToLine(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Argument 1 must be a Line2D object; it is copied before classifying.
    const Line2D other = *Script::ClassBinding<Line2D>::CheckObject(L, 1);
    Point2D contact;
    const int code = ClassifyToLine(other, contact);
    // One contact point, so the call returns two results: the code and that point.
    return Script::PushCodeAndPoints(L, code, &contact, 1);
}

int Line2D::Perpendicular(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // A script argument error is raised when argument 1 is not a Line2D.
    lua_pushboolean(L, Perpendicular(*Script::ClassBinding<Line2D>::CheckObject(L, 1)));
    return 1;
}

int Line2D::Parallel(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    lua_pushboolean(L, Parallel(*Script::ClassBinding<Line2D>::CheckObject(L, 1)));
    return 1;
}

int Line2D::AngleBetween(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Argument 1 may be a Line2D or a Ray2D. Only its direction is read, and it is placed on a
    // line built with a default point.
    const Line2D other(Point2D(), Script::ToLineOrRayDirection(L, 1));
    lua_pushnumber(L, AngleBetween(other));
    return 1;
}

int Line2D::ClassifyToCircle(lua_State* L)
{
    // No argument gives no results. Otherwise argument 1 must be a Circle2D, and three results
    // follow: the code and two points.
    return Script::ClassifyShapeToCircle(L, *this);
}

int Line2D::Tangent(lua_State* L)
{
    // Two results: a boolean for touching, then the contact point table.
    return Script::ShapeTangentToCircle(L, *this);
}

int Line2D::ClassifyToRay(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Argument 1 must be a Ray2D; it is copied before classifying.
    const Ray2D ray = *Script::ClassBinding<Ray2D>::CheckObject(L, 1);
    Point2D contact;
    const int code = ClassifyToRay(ray, contact);
    return Script::PushCodeAndPoints(L, code, &contact, 1);
}

int Line2D::ClassifyToLineSegment(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    const LineSegment2D segment = *Script::ClassBinding<LineSegment2D>::CheckObject(L, 1);
    Point2D contact;
    // The segment classifies itself against this line, so the code follows
    // LineSegment2D::ClassifyToLine.
    const int code = segment.ClassifyToLine(*this, contact);
    return Script::PushCodeAndPoints(L, code, &contact, 1);
}

} // namespace Math
