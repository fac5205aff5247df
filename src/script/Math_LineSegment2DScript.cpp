// The script side of Math::LineSegment2D: its script constructor, its methods
// and PushCopy. They convert values through the script engine, so they live
// in its library.
#include "Math_LineSegment2D.h"

#include "Lua_ClassBinding.h"
#include "Lua_ShapeArguments.h"
#include "Lua_ScriptValues.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"

namespace Math {

// Script-visible names of LineSegment2D, each bound to its lua_State overload; the null pair marks
// the end.
const Script::MethodEntry<LineSegment2D> LineSegment2D::ScriptMethods[] = {
    {"GetPointA", &LineSegment2D::GetPointA},
    {"SetPointA", &LineSegment2D::SetPointA},
    {"GetPointB", &LineSegment2D::GetPointB},
    {"SetPointB", &LineSegment2D::SetPointB},
    {"ClassifyToLineSegment", &LineSegment2D::ClassifyToLineSegment},
    {"Perpendicular", &LineSegment2D::Perpendicular},
    {"Parallel", &LineSegment2D::Parallel},
    {"Alligned", &LineSegment2D::Alligned},
    {"AngleBetween", &LineSegment2D::AngleBetween},
    {"ClassifyToCircle", &LineSegment2D::ClassifyToCircle},
    {"Tangent", &LineSegment2D::Tangent},
    {"ClassifyToRay", &LineSegment2D::ClassifyToRay},
    {"ClassifyToLine", &LineSegment2D::ClassifyToLine},
    {nullptr, nullptr},
};

namespace {

// The segment argument at index 1.
LineSegment2D SegmentArgument(lua_State* L)
{
    // Copies the object at index 1 and raises a script argument error when it is not a
    // LineSegment2D. Every one-argument method here reads its argument through it.
    return *Script::ClassBinding<LineSegment2D>::CheckObject(L, 1);
}

} // namespace

// With fewer than two arguments both end points keep their initial values. Otherwise both
// arguments are read as point tables, and a non-table reads as (0, 0).
LineSegment2D::LineSegment2D(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return;
    pointA = Script::ToPoint2D(L, 1);
    pointB = Script::ToPoint2D(L, 2);
}

int LineSegment2D::PushCopy(lua_State* L, const LineSegment2D& segment)
{
    // Pushes a new script object holding a copy of segment, through the class binding, and returns
    // what the binding returns.
    return Script::ClassBinding<LineSegment2D>::PushCopy(L, segment);
}

int LineSegment2D::GetPointA(lua_State* L)
{
    Script::PushPoint2D(L, pointA);
    return 1;
}

int LineSegment2D::SetPointA(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        pointA = Script::ToPoint2D(L, 1);
    return 0;
}

int LineSegment2D::GetPointB(lua_State* L)
{
    Script::PushPoint2D(L, pointB);
    return 1;
}

int LineSegment2D::SetPointB(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        pointB = Script::ToPoint2D(L, 1);
    return 0;
}

int LineSegment2D::ClassifyToLineSegment(lua_State* L)
{
    const int arguments = lua_gettop(L);
    if (arguments < 1)
        return 0;
    // One argument is a segment object; more are its two points.
    LineSegment2D other;
    // With two or more arguments the first two are both read as point tables. A non-table reads as
    // (0, 0), and a third or later argument is ignored.
    if (arguments == 1)
        other = SegmentArgument(L);
    else
        other = LineSegment2D(Script::ToPoint2D(L, 1), Script::ToPoint2D(L, 2));
    Point2D contact;
    LineSegment2D overlap;
    const int code = ClassifyToLineSegment(other, contact, overlap);
    // pushed is 2 here (the code and one contact point).
    const int pushed = Script::PushCodeAndPoints(L, code, &contact, 1);
    // The overlap is pushed as a new segment object whatever the code, giving three results in
    // all.
    PushCopy(L, overlap);
    return pushed + 1;
}

int LineSegment2D::Perpendicular(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    lua_pushboolean(L, Perpendicular(SegmentArgument(L)));
    return 1;
}

int LineSegment2D::Parallel(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    lua_pushboolean(L, Parallel(SegmentArgument(L)));
    return 1;
}

int LineSegment2D::Alligned(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Like the other predicates, it needs a segment argument.
    lua_pushboolean(L, Alligned(SegmentArgument(L)));
    return 1;
}

int LineSegment2D::AngleBetween(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Unlike the Line2D and Ray2D versions, the argument must be a segment, not a line or a ray.
    lua_pushnumber(L, AngleBetween(SegmentArgument(L)));
    return 1;
}

int LineSegment2D::ClassifyToCircle(lua_State* L)
{
    // No argument gives no results. Otherwise argument 1 must be a Circle2D, and the code and two
    // points follow.
    return Script::ClassifyShapeToCircle(L, *this);
}

int LineSegment2D::Tangent(lua_State* L)
{
    return Script::ShapeTangentToCircle(L, *this);
}

int LineSegment2D::ClassifyToRay(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    const Ray2D ray = *Script::ClassBinding<Ray2D>::CheckObject(L, 1);
    Point2D contact;
    LineSegment2D overlap;
    // Classifies against the ray, filling both a contact point and an overlap segment.
    const int code = ClassifyToRay(ray, contact, overlap);
    const int pushed = Script::PushCodeAndPoints(L, code, &contact, 1);
    // Three results: code, contact point, then the overlap as a new segment object.
    PushCopy(L, overlap);
    return pushed + 1;
}

int LineSegment2D::ClassifyToLine(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    const Line2D line = *Script::ClassBinding<Line2D>::CheckObject(L, 1);
    Point2D contact;
    // One contact point, so two results.
    const int code = ClassifyToLine(line, contact);
    return Script::PushCodeAndPoints(L, code, &contact, 1);
}

} // namespace Math
