#include "Math_LineSegment2D.h"

#include "Math_Circle2D.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Math_Functions.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"

namespace Math {

const char* const LineSegment2D::ScriptClassName = "LineSegment2D";

LuaScript* LineSegment2D::GetScript()
{
    return nullptr;
}

int LineSegment2D::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

namespace {

const Vector2D ZeroVector(0.0f, 0.0f);

bool IsWithinUnit(float t)
{
    return t >= 0.0f && t <= 1.0f;
}

// Exact test that q lies on the line through p along d.
bool IsOnLine(const Point2D& p, const Vector2D& d, const Point2D& q)
{
    return d.y * (q.x - p.x) - d.x * (q.y - p.y) == 0.0f;
}

// Two segments on one line, the second strictly shorter than the first:
// places the second's ends on the first. `sense` is the dot product of the
// two directions truncated to an integer: a partial overlap is found only
// when it is exactly 1 (same way) or -1 (opposite ways), which holds for
// directions whose product of lengths is about 1; any other partial overlap
// reads as 21. Returns 19 with the shared piece, whose first end is the
// shorter segment's end inside the longer one, or 21.
int OverlapOfShorter(const LineSegment2D& longer, const LineSegment2D& shorter, int32_t sense,
                     LineSegment2D& piece)
{
    const Vector2D d = longer.pointB - longer.pointA;
    float kA = 0.0f;
    float kB = 0.0f;
    ParameterAlong(shorter.pointA - longer.pointA, d, kA);
    ParameterAlong(shorter.pointB - longer.pointA, d, kB);
    const bool aInside = IsWithinUnit(kA);
    const bool bInside = IsWithinUnit(kB);
    if (aInside && bInside) {
        piece = shorter;
        return 19;
    }
    if ((sense != 1 && sense != -1) || (!aInside && !bInside))
        return 21;
    if (aInside)
        piece = LineSegment2D(shorter.pointA, sense == 1 ? longer.pointB : longer.pointA);
    else
        piece = LineSegment2D(shorter.pointB, sense == 1 ? longer.pointA : longer.pointB);
    return 19;
}

// Segments known to be parallel and on one line.
int ClassifyCollinear(const LineSegment2D& first, const LineSegment2D& second, LineSegment2D& piece)
{
    const Vector2D d1 = first.pointB - first.pointA;
    const Vector2D d2 = second.pointB - second.pointA;
    const int32_t sense = TruncateToInt32(d1.Dot(d2));
    if (d2.Length() < d1.Length())
        return OverlapOfShorter(first, second, sense, piece);
    return OverlapOfShorter(second, first, sense, piece);
}

// Both segments single points.
int ClassifyPoints(const Point2D& a, const Point2D& b, Point2D& point)
{
    if (a != b)
        return 21;
    point = a;
    return 0;
}

// Segment test shared by the classifying and the relation-only forms; the
// latter passes exactCollinearity and ignores what is written.
int ClassifySegments(const LineSegment2D& first, const LineSegment2D& second, bool exactCollinearity,
                     Point2D& point, LineSegment2D& piece)
{
    const Vector2D d1 = first.pointB - first.pointA;
    const Vector2D d2 = second.pointB - second.pointA;
    if (d1 == ZeroVector) {
        if (d2 == ZeroVector)
            return ClassifyPoints(first.pointA, second.pointA, point);
        // A single point has no line of its own: test it on the other's.
        return ClassifySegments(second, first, exactCollinearity, point, piece);
    }

    const Vector2D w = second.pointA - first.pointA;
    const float den = CrossProduct(d1, d2);
    if (!IsWithin(den, 0.0f, Tolerance)) {
        const float t = CrossProduct(w, d2) / den;
        const float s = CrossProduct(w, d1) / den;
        if (!IsWithinUnit(t) || !IsWithinUnit(s))
            return 1;
        point = first.pointA + d1 * t;
        return 0;
    }

    const bool onOneLine = exactCollinearity ? IsOnLine(first.pointA, d1, second.pointA)
                                             : IsWithin(CrossProduct(w, d1), 0.0f, 1.0f);
    if (!onOneLine)
        return 20;
    return ClassifyCollinear(first, second, piece);
}

} // namespace

int LineSegment2D::ClassifyToLineSegment(const LineSegment2D& other, Point2D& point,
                                         LineSegment2D& segment) const
{
    return ClassifySegments(*this, other, false, point, segment);
}

int LineSegment2D::RelationToLineSegment(const LineSegment2D& other) const
{
    Point2D point;
    LineSegment2D piece;
    return ClassifySegments(*this, other, true, point, piece);
}

int LineSegment2D::ClassifyToCircle(const Circle2D& circle, Point2D (&points)[2]) const
{
    const Vector2D d = pointB - pointA;
    LineCircleRoots roots;
    if (!SolveLineCircle(pointA, d, circle.center, circle.radius, roots))
        return 1;
    if (roots.discriminant < 0.0f)
        return 1;
    if (roots.discriminant == 0.0f) {
        if (!IsWithinUnit(roots.t0))
            return 1;
        points[0] = pointA + d * roots.t0;
        return 13;
    }
    if (IsWithinUnit(roots.t1)) {
        points[0] = pointA + d * roots.t1;
        if (IsWithinUnit(roots.t2)) {
            points[1] = pointA + d * roots.t2;
            return 15;
        }
        return 14;
    }
    if (IsWithinUnit(roots.t2)) {
        points[0] = pointA + d * roots.t2;
        return 14;
    }
    return 1;
}

bool LineSegment2D::Tangent(const Circle2D& circle, Point2D& point) const
{
    const Vector2D d = pointB - pointA;
    LineCircleRoots roots;
    if (!SolveLineCircle(pointA, d, circle.center, circle.radius, roots))
        return false;
    if (!IsWithin(roots.discriminant, 0.0f, Tolerance) || !IsWithinUnit(roots.t0))
        return false;
    point = pointA + d * roots.t0;
    return true;
}

int LineSegment2D::ClassifyToRay(const Ray2D& ray, Point2D& point, LineSegment2D& segment) const
{
    const Vector2D d1 = pointB - pointA;
    const Vector2D& dr = ray.direction;
    const Point2D& o = ray.origin;
    const float den = CrossProduct(d1, dr);
    if (!IsWithin(den, 0.0f, Tolerance)) {
        const Vector2D w = o - pointA;
        const float s = CrossProduct(w, d1) / den;
        const float t = CrossProduct(w, dr) / den;
        if (s < 0.0f || !IsWithinUnit(t))
            return 1;
        point = pointA + d1 * t;
        return 0;
    }
    // A single-point segment has no line of its own: test it on the ray's.
    const bool onOneLine = d1 == ZeroVector ? IsOnLine(o, dr, pointA) : IsOnLine(pointA, d1, o);
    if (!onOneLine)
        return 20;

    float lA = 0.0f;
    float lB = 0.0f;
    if (!ParameterAlong(pointA - o, dr, lA) || !ParameterAlong(pointB - o, dr, lB)) {
        // The ray is its origin alone: it meets the segment where that point
        // lies on it.
        float t = 0.0f;
        const bool measured = ParameterAlong(o - pointA, d1, t);
        if (measured ? !IsWithinUnit(t) : o != pointA)
            return 21;
        point = o;
        return 0;
    }
    if (lA > 0.0f) {
        segment = lB >= 0.0f ? *this : LineSegment2D(pointA, o);
        return 19;
    }
    if (lB > 0.0f) {
        segment = LineSegment2D(pointB, o);
        return 19;
    }
    if (lA == 0.0f) {
        point = pointA;
        return 0;
    }
    if (lB == 0.0f) {
        point = pointB;
        return 0;
    }
    return 21;
}

int LineSegment2D::ClassifyToLine(const Line2D& line, Point2D& point) const
{
    const Vector2D d1 = pointB - pointA;
    const Vector2D& dl = line.direction;
    const float den = CrossProduct(d1, dl);
    if (IsWithin(den, 0.0f, Tolerance)) {
        const bool onOneLine =
            d1 == ZeroVector ? IsOnLine(line.point, dl, pointA) : IsOnLine(pointA, d1, line.point);
        return onOneLine ? 19 : 20;
    }
    const float t = CrossProduct(line.point - pointA, dl) / den;
    if (!IsWithinUnit(t))
        return 1;
    point = pointA + d1 * t;
    return 0;
}

bool LineSegment2D::Perpendicular(const LineSegment2D& other) const
{
    return IsWithin((pointB - pointA).Dot(other.pointB - other.pointA), 0.0f, Tolerance);
}

bool LineSegment2D::Parallel(const LineSegment2D& other) const
{
    return IsWithin(CrossProduct(pointB - pointA, other.pointB - other.pointA), 0.0f, Tolerance);
}

bool LineSegment2D::Alligned(const LineSegment2D& other) const
{
    const Vector2D d1 = pointB - pointA;
    return Parallel(other) && IsOnLine(pointA, d1, other.pointA);
}

float LineSegment2D::AngleBetween(const LineSegment2D& other) const
{
    Vector2D u = pointB - pointA;
    Vector2D v = other.pointB - other.pointA;
    u.Normalize();
    v.Normalize();
    const float lengths = u.Length() * v.Length();
    // A single-point segment has no direction; rounding can push the cosine
    // of (anti)parallel directions past 1.
    if (lengths == 0.0f)
        return 0.0f;
    float cosine = u.Dot(v) / lengths;
    if (cosine > 1.0f)
        cosine = 1.0f;
    else if (cosine < -1.0f)
        cosine = -1.0f;
    return ArcCosine(cosine);
}

void LineSegment2D::Save(Core::File* file) const
{
    pointA.Save(file);
    pointB.Save(file);
}

void LineSegment2D::Load(Core::File* file)
{
    pointA.Load(file);
    pointB.Load(file);
}

} // namespace Math
