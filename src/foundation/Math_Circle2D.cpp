#include "Math_Circle2D.h"

#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Math_LineSegment2D.h"

#include <cmath>

namespace Math {

const char* const Circle2D::ScriptClassName = "Circle2D";

LuaScript* Circle2D::GetScript()
{
    return nullptr;
}

int Circle2D::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

namespace {

// Point on the line of centres at distance k from centre a, the unit
// direction being w / d.
Point2D PointOnCentreLine(const Point2D& a, const Vector2D& w, float d, float k)
{
    return a + (w / d) * k;
}

} // namespace

int Circle2D::ClassifyToCircle(const Circle2D& other, Point2D (&points)[2]) const
{
    const float rA = radius;
    const float rB = other.radius;
    const Vector2D w = other.center - center;
    const float d2 = w.Dot(w);
    const float d = std::sqrt(d2);

    if (d + rB < rA)
        return 26;
    if (d + rA < rB)
        return 3;
    if (center == other.center && rA == rB)
        return 19;
    // Centres closer than float resolution: nothing can be divided by their
    // distance, and the circles are the same for every purpose.
    if (d == 0.0f)
        return 19;

    const float k = (d2 + rA * rA - rB * rB) / (2.0f * d);
    const float difference = rA - rB;
    if (d2 == difference * difference) {
        points[0] = PointOnCentreLine(center, w, d, k);
        return 27;
    }
    const float sum = rA + rB;
    if (d2 > sum * sum)
        return 2;
    if (d2 == sum * sum) {
        points[0] = PointOnCentreLine(center, w, d, k);
        return 28;
    }

    // Rounding can leave k a hair above rA for circles that barely touch.
    const float h2 = rA * rA - k * k;
    const float h = h2 > 0.0f ? std::sqrt(h2) : 0.0f;
    const Point2D m = PointOnCentreLine(center, w, d, k);
    const Vector2D v = Vector2D(-w.y, w.x) / d;
    points[0] = m + v * h;
    points[1] = m - v * h;
    return 15;
}

int Circle2D::ClassifyToLineSegment(const LineSegment2D& segment, Point2D (&points)[2]) const
{
    return segment.ClassifyToCircle(*this, points);
}

void Circle2D::Save(Core::File* file) const
{
    center.Save(file);
    Core::File::WriteInt32(*file, radius);
}

void Circle2D::Load(Core::File* file)
{
    center.Load(file);
    Core::File::ReadInt32(*file, radius);
}

} // namespace Math
