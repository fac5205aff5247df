/*
 * Native geometry of the script-visible Line2D: its handle glue and its tests against lines, rays
 * and circles, built on the cross product and tolerance of Math_Functions. A denominator within
 * the tolerance of 0 takes the parallel branch, where an exact on-line test tells the same line
 * (19) from a parallel one (20).
 */
#include "Math_Line2D.h"

#include "Math_Circle2D.h"
#include "Core_ScriptHandle.h"
#include "Math_Functions.h"
#include "Math_Ray2D.h"

namespace Math {

const char* const Line2D::ScriptClassName = "Line2D";

LuaScript* Line2D::GetScript()
{
    return nullptr;
}

int Line2D::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

namespace {

// Exact test that q lies on the line through p along d: d.y (q.x - p.x) -
// d.x (q.y - p.y) == 0.
bool IsOnLine(const Point2D& p, const Vector2D& d, const Point2D& q)
{
    // Exact zero, so a rounding error of any size reads as parallel rather than the same line.
    return d.y * (q.x - p.x) - d.x * (q.y - p.y) == 0.0f;
}

} // namespace

int Line2D::ClassifyToLine(const Line2D& other, Point2D& out) const
{
    const float den = CrossProduct(direction, other.direction);
    if (IsWithin(den, 0.0f, Tolerance))
        return IsOnLine(point, direction, other.point) ? 19 : 20;
    // Crossing point + t d = other.point + u e with e: line (0,0) along (1,0) against (2,-1) along
    // (0,1) gives den 1, t 2, point (2,0).
    const float t = CrossProduct(other.point - point, other.direction) / den;
    out = point + direction * t;
    return 0;
}

int Line2D::ClassifyToRay(const Ray2D& ray, Point2D& out) const
{
    const float den = CrossProduct(direction, ray.direction);
    if (IsWithin(den, 0.0f, Tolerance))
        return IsOnLine(point, direction, ray.origin) ? 19 : 20;
    // s is the ray's own parameter; the negated form of the cross product cancels the sign of den.
    const float s = CrossProduct(ray.origin - point, direction) / den;
    // Written as a negation so that a NaN s also counts as pointing away.
    if (!(s >= 0.0f))
        return 1;
    out = ray.origin + ray.direction * s;
    return 0;
}

int Line2D::ClassifyToCircle(const Circle2D& circle, Point2D (&points)[2]) const
{
    LineCircleRoots roots;
    if (!SolveLineCircle(point, direction, circle.center, circle.radius, roots))
        return 1;
    if (roots.discriminant < 0.0f)
        return 1;
    // Exact comparison: a tiny positive discriminant still gives two nearly equal points.
    if (roots.discriminant > 0.0f) {
        points[0] = point + direction * roots.t1;
        points[1] = point + direction * roots.t2;
        return 0;
    }
    points[0] = point + direction * roots.t0;
    return 13;
}

bool Line2D::Tangent(const Circle2D& circle, Point2D& out) const
{
    LineCircleRoots roots;
    if (!SolveLineCircle(point, direction, circle.center, circle.radius, roots))
        return false;
    // Unlike ClassifyToCircle's exact zero, a discriminant of 0.0001 counts as touching here.
    if (!IsWithin(roots.discriminant, 0.0f, Tolerance))
        return false;
    out = point + direction * roots.t0;
    return true;
}

bool Line2D::Perpendicular(const Line2D& other) const
{
    return IsWithin(direction.Dot(other.direction), 0.0f, Tolerance);
}

bool Line2D::Parallel(const Line2D& other) const
{
    return IsWithin(CrossProduct(direction, other.direction), 0.0f, Tolerance);
}

float Line2D::AngleBetween(const Line2D& other) const
{
    const Vector2D u = GetNormalized(direction);
    const Vector2D v = GetNormalized(other.direction);
    const float lengths = u.Length() * v.Length();
    // A zero direction has no angle; rounding can push the cosine of
    // (anti)parallel directions past 1.
    if (lengths == 0.0f)
        return 0.0f;
    float cosine = u.Dot(v) / lengths;
    if (cosine > 1.0f)
        cosine = 1.0f;
    else if (cosine < -1.0f)
        cosine = -1.0f;
    return ArcCosine(cosine) * RadiansToDegrees;
}

} // namespace Math
