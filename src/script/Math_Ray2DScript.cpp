// The script side of Math::Ray2D: its script constructor, its methods and
// PushCopy. They convert values through the script engine, so they live in
// its library.
#include "Math_Ray2D.h"

#include "Lua_ClassBinding.h"
#include "Lua_ShapeArguments.h"
#include "Lua_ScriptValues.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"

namespace Math {

// Script-visible names of Ray2D, each bound to its lua_State overload; the null pair marks the
// end.
const Script::MethodEntry<Ray2D> Ray2D::ScriptMethods[] = {
    {"GetOrigin", &Ray2D::GetOrigin},
    {"SetOrigin", &Ray2D::SetOrigin},
    {"GetDirection", &Ray2D::GetDirection},
    {"SetDirection", &Ray2D::SetDirection},
    {"ClassifyToRay", &Ray2D::ClassifyToRay},
    {"Perpendicular", &Ray2D::Perpendicular},
    {"Parallel", &Ray2D::Parallel},
    {"AngleBetween", &Ray2D::AngleBetween},
    {"ClassifyToCircle", &Ray2D::ClassifyToCircle},
    {"Tangent", &Ray2D::Tangent},
    {"ClassifyToLineSegment", &Ray2D::ClassifyToLineSegment},
    {"ClassifyToLine", &Ray2D::ClassifyToLine},
    {nullptr, nullptr},
};

// With fewer than two arguments origin and direction keep their initial values. Otherwise
// arguments 1 and 2 are read as point and vector tables.
Ray2D::Ray2D(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return;
    origin = Script::ToPoint2D(L, 1);
    direction = Script::ToVector2D(L, 2);
}

int Ray2D::PushCopy(lua_State* L, const Ray2D& ray)
{
    // Pushes a new Ray2D script object holding a copy of ray, through the class binding.
    return Script::ClassBinding<Ray2D>::PushCopy(L, ray);
}

int Ray2D::GetOrigin(lua_State* L)
{
    Script::PushPoint2D(L, origin);
    return 1;
}

int Ray2D::SetOrigin(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        origin = Script::ToPoint2D(L, 1);
    return 0;
}

int Ray2D::GetDirection(lua_State* L)
{
    Script::PushVector2D(L, direction);
    return 1;
}

int Ray2D::SetDirection(lua_State* L)
{
    // Unlike the other setters, a missing argument reads as (0, 0).
    direction = Script::ToVector2D(L, 1);
    return 0;
}

int Ray2D::ClassifyToRay(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // Argument 1 must be a Ray2D; it is copied before classifying.
    const Ray2D other = *Script::ClassBinding<Ray2D>::CheckObject(L, 1);
    Point2D contact;
    LineSegment2D segment;
    Ray2D overlap;
    // The classifier fills a contact point, a shared segment and an overlapping ray. All three are
    // pushed whatever the code.
    const int code = ClassifyToRay(other, contact, segment, overlap);
    const int pushed = Script::PushCodeAndPoints(L, code, &contact, 1);
    LineSegment2D::PushCopy(L, segment);
    PushCopy(L, overlap);
    // pushed is 2, and the segment and ray objects add two more, so four results.
    return pushed + 2;
}

int Ray2D::Perpendicular(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // A script argument error is raised when argument 1 is not a Ray2D.
    lua_pushboolean(L, Perpendicular(*Script::ClassBinding<Ray2D>::CheckObject(L, 1)));
    return 1;
}

int Ray2D::Parallel(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    lua_pushboolean(L, Parallel(*Script::ClassBinding<Ray2D>::CheckObject(L, 1)));
    return 1;
}

int Ray2D::AngleBetween(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    // This ray is measured as a Line2D through its origin along its direction, so the angle comes
    // from Line2D::AngleBetween.
    const Line2D self(origin, direction);
    // The argument, a ray or a line, contributes only its direction.
    const Line2D other(Point2D(), Script::ToLineOrRayDirection(L, 1));
    lua_pushnumber(L, self.AngleBetween(other));
    return 1;
}

int Ray2D::ClassifyToCircle(lua_State* L)
{
    return Script::ClassifyShapeToCircle(L, *this);
}

int Ray2D::Tangent(lua_State* L)
{
    // Two results: whether the ray touches the circle at index 1, and the contact point.
    return Script::ShapeTangentToCircle(L, *this);
}

int Ray2D::ClassifyToLineSegment(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    const LineSegment2D segment = *Script::ClassBinding<LineSegment2D>::CheckObject(L, 1);
    Point2D contact;
    LineSegment2D overlap;
    // The segment classifies itself against this ray, so the code and overlap follow
    // LineSegment2D::ClassifyToRay.
    const int code = segment.ClassifyToRay(*this, contact, overlap);
    const int pushed = Script::PushCodeAndPoints(L, code, &contact, 1);
    LineSegment2D::PushCopy(L, overlap);
    // Three results: code, contact point and the overlap segment object.
    return pushed + 1;
}

int Ray2D::ClassifyToLine(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    const Line2D line = *Script::ClassBinding<Line2D>::CheckObject(L, 1);
    Point2D contact;
    // The line classifies itself against this ray, so the code follows Line2D::ClassifyToRay.
    const int code = line.ClassifyToRay(*this, contact);
    return Script::PushCodeAndPoints(L, code, &contact, 1);
}

} // namespace Math
