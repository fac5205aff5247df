// The geometric queries of a point (Vector2D under its second name).
#include "Math_Point2D.h"

#include "Math_Circle2D.h"
#include "Math_Line2D.h"

namespace Math {

int Vector2D::ClassifyToCircle(const Circle2D& circle) const
{
    // The comparisons are exact: 2 outside, 3 inside, and 0 only when the distance equals the
    // radius.
    const float distance = (*this - circle.center).Length();
    if (distance > circle.radius)
        return 2;
    if (distance < circle.radius)
        return 3;
    return 0;
}

float Vector2D::DistanceToLine(const Vector2D& linePoint, const Vector2D& direction, Vector2D& foot) const
{
    // Projects the point onto the line: with the point (3, 4), line point (0, 0) and direction (2,
    // 0), t = 6 and foot = (3, 0), at distance 4.
    const float t = direction.Dot(*this - linePoint);
    foot = linePoint + direction * (t / direction.Dot(direction));
    return (*this - foot).Length();
}

float Vector2D::DistanceToLine2D(const Line2D& line, Vector2D& foot) const
{
    const float squaredLength = line.direction.Dot(line.direction);
    // With a zero direction foot keeps the value the caller passed, and the distance is measured
    // to it.
    if (squaredLength != 0.0f) {
        const float t = line.direction.Dot(*this - line.point);
        foot = line.point + line.direction * (t / squaredLength);
    }
    return (*this - foot).Length();
}

} // namespace Math
