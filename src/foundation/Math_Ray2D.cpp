/*
 * Geometric queries of a 2D ray against another ray and a circle, plus its script handle.
 * ClassifyToRay solves the crossing of non-parallel lines; for rays on one line it compares how
 * far each origin lies along the other, handing zero directions to ClassifyDegenerateRays.
 */
#include "Math_Ray2D.h"

#include "Math_Circle2D.h"
#include "Core_ScriptHandle.h"
#include "Math_Functions.h"
#include "Math_LineSegment2D.h"

namespace Math {

const char* const Ray2D::ScriptClassName = "Ray2D";

LuaScript* Ray2D::GetScript()
{
    return nullptr;
}

int Ray2D::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

namespace {

const Vector2D ZeroVector(0.0f, 0.0f);

// Rays on one line of which at least one has a zero direction, so that it is
// only its origin: they meet when that point lies on the other ray.
int ClassifyDegenerateRays(const Ray2D& first, const Ray2D& second, Point2D& point)
{
    const bool firstIsPoint = first.direction == ZeroVector;
    const bool secondIsPoint = second.direction == ZeroVector;
    if (firstIsPoint && secondIsPoint) {
        if (first.origin != second.origin)
            return 21;
        point = first.origin;
        return 0;
    }
    const Ray2D& ray = firstIsPoint ? second : first;
    const Point2D& origin = firstIsPoint ? first.origin : second.origin;
    if (CrossProduct(origin - ray.origin, ray.direction) != 0.0f)
        return 20;
    float t = 0.0f;
    ParameterAlong(origin - ray.origin, ray.direction, t);
    // The negated test also sends a NaN parameter to 21.
    if (!(t >= 0.0f))
        return 21;
    point = origin;
    return 0;
}

} // namespace

int Ray2D::ClassifyToRay(const Ray2D& other, Point2D& point, LineSegment2D& segment, Ray2D& ray) const
{
    const Vector2D& d1 = direction;
    const Vector2D& d2 = other.direction;
    const float den = CrossProduct(d1, d2);
    // t1 and t2 place the crossing along this ray and along other; both must be non-negative for
    // it to lie on both rays.
    if (!IsWithin(den, 0.0f, Tolerance)) {
        const Vector2D offset = other.origin - origin;
        const float t1 = CrossProduct(offset, d2) / den;
        const float t2 = CrossProduct(offset, d1) / den;
        if (t1 >= 0.0f && t2 >= 0.0f) {
            point = origin + d1 * t1;
            return 0;
        }
        return 1;
    }
    // Parallel: the lines coincide only when other's origin lies exactly on this ray's line.
    if (d1.y * (other.origin.x - origin.x) - d1.x * (other.origin.y - origin.y) != 0.0f)
        return 20;

    float k = 0.0f;
    float m = 0.0f;
    // k places this origin along other's direction, and m places other's origin along this one.
    if (!ParameterAlong(origin - other.origin, d2, k) || !ParameterAlong(other.origin - origin, d1, m))
        return ClassifyDegenerateRays(*this, other, point);

    // Counts as the same direction only for a dot product of exactly 1, such as (1, 0) with (1,
    // 0).
    const bool sameDirection = d1.Dot(d2) == 1.0f;
    if (k > 0.0f || m > 0.0f) {
        if (sameDirection) {
            // The overlap is the ray whose origin lies ahead on the other.
            ray = k > 0.0f ? *this : other;
            return 23;
        }
        segment = LineSegment2D(origin, other.origin);
        return 22;
    }
    // Neither origin lies ahead of the other, so they can meet only at a shared origin.
    if (k == 0.0f) {
        point = origin;
        return 0;
    }
    if (m == 0.0f) {
        point = other.origin;
        return 0;
    }
    return 21;
}

int Ray2D::ClassifyToCircle(const Circle2D& circle, Point2D (&points)[2]) const
{
    LineCircleRoots roots;
    if (!SolveLineCircle(origin, direction, circle.center, circle.radius, roots))
        return 1;
    if (roots.discriminant < 0.0f)
        return 1;
    if (roots.discriminant == 0.0f) {
        if (!(roots.t0 >= 0.0f))
            return 1;
        points[0] = origin + direction * roots.t0;
        return 14;
    }
    if (roots.t1 >= 0.0f) {
        points[0] = origin + direction * roots.t1;
        if (roots.t2 >= 0.0f) {
            points[1] = origin + direction * roots.t2;
            return 15;
        }
        return 14;
    }
    // When only t2 is at or ahead of the origin, it alone is written, into the first slot.
    if (roots.t2 >= 0.0f) {
        points[0] = origin + direction * roots.t2;
        return 14;
    }
    return 1;
}

bool Ray2D::Tangent(const Circle2D& circle, Point2D& point) const
{
    LineCircleRoots roots;
    if (!SolveLineCircle(origin, direction, circle.center, circle.radius, roots))
        return false;
    // Unlike ClassifyToCircle, a discriminant near zero, not just exactly zero, counts as
    // touching.
    if (!IsWithin(roots.discriminant, 0.0f, Tolerance) || !(roots.t0 >= 0.0f))
        return false;
    point = origin + direction * roots.t0;
    return true;
}

bool Ray2D::Perpendicular(const Ray2D& other) const
{
    // The tolerance is absolute, so longer directions need a closer angle to pass.
    return IsWithin(direction.Dot(other.direction), 0.0f, Tolerance);
}

bool Ray2D::Parallel(const Ray2D& other) const
{
    return IsWithin(CrossProduct(direction, other.direction), 0.0f, Tolerance);
}

} // namespace Math
