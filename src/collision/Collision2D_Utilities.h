#pragma once
#include <cmath>
#include <cstdint>
#include "Collision2D_ZorRect.h"
#include "Math_Point2D.h"

namespace Collision2D {

/// True when a and b share at least one point (touching edges and corners
/// count). Inline: the broad phase asks it for every pair of a cell.
inline bool RectanglesOverlap(const ZorRect& a, const ZorRect& b)
{
    // Either of b's two edges on an axis lies within a's extent (both
    // ends included), or b spans it.
    const auto spansOverlap = [](float aLow, float aHigh, float bLow, float bHigh) {
        return (aLow <= bHigh && bHigh <= aHigh) || (aLow <= bLow && bLow <= aHigh) || (bLow <= aLow && aHigh <= bHigh);
    };
    return spansOverlap(a.left, a.right, b.left, b.right) && spansOverlap(a.bottom, a.top, b.bottom, b.top);
}

/// True when a lies within b, borders included.
bool RectangleInside(const ZorRect& a, const ZorRect& b);

/// Writes the intersection of a and b into out in every case; true only
/// when its width and its height, each truncated toward zero, are both
/// above 0 (an intersection thinner than one unit counts as none).
bool IntersectRectangles(const ZorRect& a, const ZorRect& b, ZorRect& out);

/// out = the smallest rectangle holding a and b.
void UniteRectangles(const ZorRect& a, const ZorRect& b, ZorRect& out);

/// out = the bounding rectangle of rect (given relative to an object's
/// reference point) turned counter-clockwise by angle degrees about the
/// origin and moved by position. An angle of exactly 0 or 360 copies rect.
void RotateBoundingRectangle(const ZorRect& rect, ZorRect& out, const Math::Point2D& position, float angle);

/// Region code of (x, y) against the box: 1 above yMax, else 2 below yMin;
/// plus 4 right of xMax, else 8 left of xMin; 0 inside or on the border.
int OutCode(float x, float y, float xMin, float xMax, float yMin, float yMax);

/// Clips the segment (x1, y1)-(x2, y2) against the box between xA, xB and
/// yA, yB (in either order) and reports where it crosses the border: the
/// number of crossing points (0 to 2) written to outPoints, each with its
/// side in outSides (0 top, 1 left, 2 bottom, 3 right). End points inside
/// the box are not reported.
int ClipSegmentToRectangle(float x1, float y1, float x2, float y2, float xA, float xB, float yA, float yB,
                           Math::Point2D (&outPoints)[2], int (&outSides)[2]);

/// The angle in radians (-pi/2 to 3pi/2) of the unit vector (x, y).
float VectorAngle(float x, float y);

/// True when the circle reaches the rectangle (a centre inside it, or a
/// nearest point no farther than radius).
bool CircleIntersectsRectangle(float cx, float cy, float radius, float left, float right, float bottom, float top);

/// Distance from p to the segment a-b (to a itself when a equals b),
/// worked out in double precision. Not a number when any input is not.
double DistanceToSegment(const Math::Point2D& p, const Math::Point2D& a, const Math::Point2D& b);

/// Distance between the segments a0-a1 and b0-b1, 0 when they cross;
/// double precision. Not a number when any input is not.
double SegmentsDistance(const Math::Point2D& a0, const Math::Point2D& a1, const Math::Point2D& b0,
                        const Math::Point2D& b1);

/// The cell of a coordinate measured from a grid's origin: trunc(offset /
/// cellSize), saturated to the int32 range; 0 when cellSize is not
/// positive or the offset is not a number. Inline: every step places each
/// moving body's rectangle in the grid.
inline int32_t CellIndexOf(float offset, float cellSize)
{
    if (!(cellSize > 0.0f))
        return 0;
    const float quotient = offset / cellSize;
    if (!(quotient == quotient))
        return 0;
    // 2147483647.0f is 2^31: at or beyond it, or at or below -2^31, the
    // truncated quotient does not fit. Inside, the conversion truncates
    // toward zero as std::trunc does.
    if (quotient >= 2147483647.0f)
        return INT32_MAX;
    if (quotient <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(quotient);
}

} // namespace Collision2D
