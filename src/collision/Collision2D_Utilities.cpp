/*
 * Geometry helpers for y-up ZorRect rectangles: overlap and containment, union, rotated bounds,
 * clipping a segment to a box, circle-box tests and point or segment distances. Clipping gives
 * each segment end a region code with OutCode, then has BorderCrossing move one outside end onto
 * the border line its code names. It repeats until both codes are 0 or share a bit. Distances work
 * in double precision, and segment-to-segment distance combines Turn crossing tests with four
 * point-to-segment distances.
 */
#include "Collision2D_Utilities.h"

#include "Math_Functions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Collision2D {

namespace {

// The point where the segment meets the border line the region code names;
// the side it crosses is written to side.
Math::Point2D BorderCrossing(int code, float x1, float y1, float x2, float y2, float xA, float xB, float yA, float yB,
                             int& side)
{
    // Bits are tried in the order above, below, right, left. The divisor is never zero: the caller
    // loops only while the two codes share no bit, so if this end is above yB the other is not,
    // and y2 differs from y1; each bit works the same way.
    if (code & 1) {
        side = 0;
        return Math::Point2D(x1 + (x2 - x1) * (yB - y1) / (y2 - y1), yB);
    }
    if (code & 2) {
        side = 2;
        return Math::Point2D(x1 + (x2 - x1) * (yA - y1) / (y2 - y1), yA);
    }
    if (code & 4) {
        side = 3;
        return Math::Point2D(xB, y1 + (y2 - y1) * (xB - x1) / (x2 - x1));
    }
    side = 1;
    return Math::Point2D(xA, y1 + (y2 - y1) * (xA - x1) / (x2 - x1));
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double PointToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    // t is the projection of p as a fraction of a to b; a zero-length segment takes t = 0, the
    // distance to a. Example: p (3, 4), a (0, 0), b (1, 0) gives t = 3, clamped to 1, so the
    // distance is hypot(2, 4), about 4.47.
    double t = lengthSquared > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Twice the signed area of the triangle o, a, b.
double Turn(double ox, double oy, double ax, double ay, double bx, double by)
{
    // Positive when b lies counter-clockwise of the ray from o through a, negative when clockwise,
    // 0 when collinear.
    return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

} // namespace

bool RectangleInside(const ZorRect& a, const ZorRect& b)
{
    // With y up, a fits when b's top and right are at least a's and b's bottom and left at most
    // a's.
    return b.top >= a.top && b.bottom <= a.bottom && b.left <= a.left && b.right >= a.right;
}

bool IntersectRectangles(const ZorRect& a, const ZorRect& b, ZorRect& out)
{
    // On equal values the second rectangle's is taken.
    out.right = a.right < b.right ? a.right : b.right;
    out.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    out.left = a.left > b.left ? a.left : b.left;
    out.top = a.top < b.top ? a.top : b.top;
    return Math::TruncateToInt64(out.right - out.left) > 0 && Math::TruncateToInt64(out.top - out.bottom) > 0;
}

void UniteRectangles(const ZorRect& a, const ZorRect& b, ZorRect& out)
{
    out.top = std::max(a.top, b.top);
    out.bottom = std::min(a.bottom, b.bottom);
    out.left = std::min(a.left, b.left);
    out.right = std::max(a.right, b.right);
}

void RotateBoundingRectangle(const ZorRect& rect, ZorRect& out, const Math::Point2D& position, float angle)
{
    if (angle == 0.0f || angle == 360.0f) {
        out = rect;
    } else {
        // Degrees to radians. Example: top 1, left -2, right 2, bottom -1 at 90 degrees turns the
        // corners to (-1, 2), (-1, -2), (1, -2), (1, 2), giving left -1, right 1, bottom -2, top 2
        // before position is added.
        const float radians = angle * 0.017453292f;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        const Math::Point2D corners[4] = {{rect.right, rect.top},
                                          {rect.left, rect.top},
                                          {rect.left, rect.bottom},
                                          {rect.right, rect.bottom}};
        float minX = 99999.0f, minY = 99999.0f, maxX = -99999.0f, maxY = -99999.0f;
        for (const Math::Point2D& p : corners) {
            const float x = c * p.x - s * p.y;
            const float y = s * p.x + c * p.y;
            if (x < minX)
                minX = x;
            if (x > maxX)
                maxX = x;
            if (y < minY)
                minY = y;
            if (y > maxY)
                maxY = y;
        }
        out.top = maxY;
        out.right = maxX;
        out.left = minX;
        out.bottom = minY;
    }
    // Both branches reach this offset, so an unrotated rect is moved too.
    out.left += position.x;
    out.right += position.x;
    out.top += position.y;
    out.bottom += position.y;
}

int OutCode(float x, float y, float xMin, float xMax, float yMin, float yMax)
{
    int code = 0;
    if (y > yMax)
        code |= 1;
    else if (y < yMin)
        code |= 2;
    if (x > xMax)
        code |= 4;
    else if (x < xMin)
        code |= 8;
    return code;
}

int ClipSegmentToRectangle(float x1, float y1, float x2, float y2, float xA, float xB, float yA, float yB,
                           Math::Point2D (&outPoints)[2], int (&outSides)[2])
{
    // Sorting lets OutCode and BorderCrossing treat xA and yA as the minima.
    if (xA > xB)
        std::swap(xA, xB);
    if (yA > yB)
        std::swap(yA, yB);
    // Example: (-1, 0.5) to (2, 0.5) against 0..1 on both axes gives codes 8 and 4. Pass one moves
    // end 1 to (0, 0.5) on side 1, and pass two moves end 2 to (1, 0.5) on side 3, so the count is
    // 2.
    int code1 = OutCode(x1, y1, xA, xB, yA, yB);
    int code2 = OutCode(x2, y2, xA, xB, yA, yB);
    int count = 0;
    // Each pass moves one end point onto a border line, so its code loses a
    // bit; both codes reach 0 or share a bit within four passes per end.
    while ((code1 | code2) != 0 && (code1 & code2) == 0) {
        const bool first = code1 != 0;
        int side = 0;
        const Math::Point2D p = BorderCrossing(first ? code1 : code2, x1, y1, x2, y2, xA, xB, yA, yB, side);
        // The side is written to slot count on every pass. It is kept only when the new point
        // lands on the box, since only then does count advance.
        outSides[count] = side;
        int& code = first ? code1 : code2;
        code = OutCode(p.x, p.y, xA, xB, yA, yB);
        if (first) {
            x1 = p.x;
            y1 = p.y;
        } else {
            x2 = p.x;
            y2 = p.y;
        }
        if (code == 0)
            outPoints[count++] = p;
    }
    return count;
}

float VectorAngle(float x, float y)
{
    // For y at or above 0, acos gives 0 to pi. Below 0, asin gives -pi/2 to 0, and a negative x
    // reflects it past pi: (-0.6, -0.8) gives pi + 0.927, about 4.07.
    if (y >= 0.0f)
        return std::acos(x);
    const float r = std::asin(y);
    return x < 0.0f ? std::numbers::pi_v<float> - r : r;
}

bool CircleIntersectsRectangle(float cx, float cy, float radius, float left, float right, float bottom, float top)
{
    // Clamped by hand: a rectangle turned inside out must not upset it.
    const float nearestX = cx < left ? left : (cx > right ? right : cx);
    const float nearestY = cy < bottom ? bottom : (cy > top ? top : cy);
    if (nearestX == cx && nearestY == cy)
        return true;
    const float dx = cx - nearestX;
    const float dy = cy - nearestY;
    // Example: centre (3, 0) with radius 2 against x 0..1, y -1..1 has nearest point (1, 0) at
    // distance 2, so the result is true.
    return radius >= std::sqrt(dx * dx + dy * dy);
}

double DistanceToSegment(const Math::Point2D& p, const Math::Point2D& a, const Math::Point2D& b)
{
    return PointToSegment(p.x, p.y, a.x, a.y, b.x, b.y);
}

double SegmentsDistance(const Math::Point2D& a0, const Math::Point2D& a1, const Math::Point2D& b0,
                        const Math::Point2D& b1)
{
    const double d1 = Turn(a0.x, a0.y, a1.x, a1.y, b0.x, b0.y);
    const double d2 = Turn(a0.x, a0.y, a1.x, a1.y, b1.x, b1.y);
    const double d3 = Turn(b0.x, b0.y, b1.x, b1.y, a0.x, a0.y);
    const double d4 = Turn(b0.x, b0.y, b1.x, b1.y, a1.x, a1.y);
    // Only a proper crossing, with each segment's ends strictly on opposite sides of the other's
    // line, returns 0 here. Touching or collinear segments fall through to the end-point
    // distances, which are 0 when an end lies on the other segment.
    if (((d1 < 0.0 && d2 > 0.0) || (d1 > 0.0 && d2 < 0.0)) && ((d3 < 0.0 && d4 > 0.0) || (d3 > 0.0 && d4 < 0.0)))
        return 0.0;
    // Written out rather than with std::min, which would drop a NaN.
    double nearest = DistanceToSegment(a0, b0, b1);
    for (const double d : {DistanceToSegment(a1, b0, b1), DistanceToSegment(b0, a0, a1), DistanceToSegment(b1, a0, a1)})
        nearest = d < nearest || d != d ? d : nearest;
    return nearest;
}

} // namespace Collision2D
