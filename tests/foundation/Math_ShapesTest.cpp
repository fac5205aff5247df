// Circle2D, Line2D and Ray2D relation tests.
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"

#include <gtest/gtest.h>

#include <cmath>

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Vector2D;

namespace {

// Written into every output before a call; finding it afterwards shows the call left that output
// alone.
const Point2D NotWritten(-99.0f, -99.0f);

void ExpectNear(const Point2D& p, const Point2D& expected, const char* what = "")
{
    // A 1e-4 tolerance absorbs rounding in computed intersections, while NotWritten against itself
    // matches exactly.
    EXPECT_NEAR(p.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(p.y, expected.y, 1e-4f) << what;
}

void ExpectFinite(const Point2D& p)
{
    // Used where a degenerate case can only be required to give numbers, not a particular
    // position.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
}

// One expected result: the returned code and up to two points, with NotWritten where that output
// must stay untouched.
struct ShapeCase {
    const char* name;
    int code;
    Point2D first;
    Point2D second;
};

} // namespace

TEST(MathCircle2D, DefaultIsTheUnitCircle)
{
    const Circle2D circle;
    EXPECT_EQ(circle.center, Point2D(0.0f, 0.0f));
    EXPECT_EQ(circle.radius, 1.0f);
    Circle2D copy(Point2D(1.0f, 2.0f), 3.0f);
    // After assignment the copy takes the radius, and the test expects its script to still be
    // null.
    copy = circle;
    EXPECT_EQ(copy.radius, 1.0f);
    EXPECT_EQ(copy.GetScript(), nullptr);
}

TEST(MathCircle2D, ClassifyToCircleCodesAndPoints)
{
    struct Case { Circle2D a; Circle2D b; ShapeCase expect; };
    const Circle2D five(Point2D(0.0f, 0.0f), 5.0f);
    // In "crossing", radius-5 circles at (0, 0) and (8, 0) meet at (4, ±3), since 4² + 3² = 25 and
    // (8 - 4)² + 3² = 25. The touch cases put the centres 10 = 5 + 5 or 3 = 5 - 2 apart, both
    // meeting at (5, 0).
    const Case cases[] = {
        {five, Circle2D({1.0f, 0.0f}, 1.0f), {"inside this", 26, NotWritten, NotWritten}},
        {five, Circle2D({0.0f, 0.0f}, 5.0f), {"same", 19, NotWritten, NotWritten}},
        {five, Circle2D({10.0f, 0.0f}, 5.0f), {"touch outside", 28, {5.0f, 0.0f}, NotWritten}},
        {five, Circle2D({3.0f, 0.0f}, 2.0f), {"touch inside", 27, {5.0f, 0.0f}, NotWritten}},
        {five, Circle2D({20.0f, 0.0f}, 5.0f), {"apart", 2, NotWritten, NotWritten}},
        {five, Circle2D({8.0f, 0.0f}, 5.0f), {"crossing", 15, {4.0f, 3.0f}, {4.0f, -3.0f}}},
        {Circle2D({0.0f, 0.0f}, 1.0f), Circle2D({1.0f, 0.0f}, 5.0f), {"this inside", 3, NotWritten, NotWritten}},
        // Zero radii.
        {Circle2D({0.0f, 0.0f}, 0.0f), Circle2D({0.0f, 0.0f}, 0.0f), {"two equal points", 19, NotWritten, NotWritten}},
        {Circle2D({0.0f, 0.0f}, 0.0f), Circle2D({3.0f, 0.0f}, 0.0f), {"two points", 2, NotWritten, NotWritten}},
        {five, Circle2D({5.0f, 0.0f}, 0.0f), {"point on circle", 27, {5.0f, 0.0f}, NotWritten}},
        {Circle2D({0.0f, 0.0f}, 0.0f), Circle2D({0.0f, 5.0f}, 5.0f), {"this point on other", 27, {0.0f, 0.0f}, NotWritten}},
    };
    for (const Case& c : cases) {
        // Both slots start as NotWritten, so a case with one point also checks that the second
        // slot is left alone.
        Point2D points[2] = {NotWritten, NotWritten};
        EXPECT_EQ(c.a.ClassifyToCircle(c.b, points), c.expect.code) << c.expect.name;
        ExpectNear(points[0], c.expect.first, c.expect.name);
        ExpectNear(points[1], c.expect.second, c.expect.name);
    }
}

TEST(MathCircle2D, DegenerateCirclesGiveNumbers)
{
    // Centres closer than float resolution: the same circle, no division.
    Point2D points[2] = {NotWritten, NotWritten};
    EXPECT_EQ(Circle2D({0.0f, 0.0f}, 1.0f).ClassifyToCircle(Circle2D({1e-30f, 0.0f}, 1.0f), points), 19);

    // Barely touching circles whose rounded foot distance exceeds the radius
    // still give two finite points (on top of each other).
    const Circle2D a({-2.9212184f, -3.02203274f}, 7.65600681f);
    const Circle2D b({-12.9654846f, -5.82596159f}, 2.77228594f);
    // The same code as the clean "crossing" case, with the two points equal within 1e-4 rather
    // than one missing.
    EXPECT_EQ(a.ClassifyToCircle(b, points), 15);
    ExpectFinite(points[0]);
    ExpectFinite(points[1]);
    ExpectNear(points[0], points[1]);
}

TEST(MathCircle2D, ClassifyToLineSegmentIsTheSegmentsTest)
{
    const Circle2D circle({5.0f, 0.0f}, 2.0f);
    Point2D points[2];
    // The segment along the x axis passes through the radius-2 circle at (5, 0), meeting it at x =
    // 5 ± 2.
    EXPECT_EQ(circle.ClassifyToLineSegment(LineSegment2D({0.0f, 0.0f}, {10.0f, 0.0f}), points), 15);
    ExpectNear(points[0], {3.0f, 0.0f});
    ExpectNear(points[1], {7.0f, 0.0f});
}

TEST(MathLine2D, ClassifyToCircle)
{
    const Line2D line({0.0f, 0.0f}, {1.0f, 0.0f});
    struct Case { Circle2D circle; ShapeCase expect; };
    // Circles of radius 2 centred 0, 2 and 3 above the x axis give a chord from 3 to 7, a single
    // touch at (5, 0), and no meeting, each with its own code.
    const Case cases[] = {
        {Circle2D({5.0f, 0.0f}, 2.0f), {"crossing", 0, {3.0f, 0.0f}, {7.0f, 0.0f}}},
        {Circle2D({5.0f, 2.0f}, 2.0f), {"touching", 13, {5.0f, 0.0f}, NotWritten}},
        {Circle2D({5.0f, 3.0f}, 2.0f), {"missing", 1, NotWritten, NotWritten}},
    };
    for (const Case& c : cases) {
        Point2D points[2] = {NotWritten, NotWritten};
        EXPECT_EQ(line.ClassifyToCircle(c.circle, points), c.expect.code) << c.expect.name;
        ExpectNear(points[0], c.expect.first, c.expect.name);
        ExpectNear(points[1], c.expect.second, c.expect.name);
    }
}

TEST(MathRay2D, ClassifyToCircle)
{
    const Circle2D circle({5.0f, 0.0f}, 2.0f);
    struct Case { Ray2D ray; ShapeCase expect; };
    // A ray from the centre meets only the far side, (7, 0). A ray from (10, 0) heading +x has the
    // circle behind it and returns 1 like a miss. Direction (4, 0) gives the same points as (1,
    // 0), so the direction's length does not move the points.
    const Case cases[] = {
        {Ray2D({5.0f, 0.0f}, {1.0f, 0.0f}), {"from inside", 14, {7.0f, 0.0f}, NotWritten}},
        {Ray2D({0.0f, 0.0f}, {1.0f, 0.0f}), {"through", 15, {3.0f, 0.0f}, {7.0f, 0.0f}}},
        {Ray2D({10.0f, 0.0f}, {1.0f, 0.0f}), {"away", 1, NotWritten, NotWritten}},
        {Ray2D({0.0f, 2.0f}, {1.0f, 0.0f}), {"touching ahead", 14, {5.0f, 2.0f}, NotWritten}},
        {Ray2D({9.0f, 2.0f}, {1.0f, 0.0f}), {"touching behind", 1, NotWritten, NotWritten}},
        {Ray2D({0.0f, 0.0f}, {4.0f, 0.0f}), {"non-unit direction", 15, {3.0f, 0.0f}, {7.0f, 0.0f}}},
    };
    for (const Case& c : cases) {
        Point2D points[2] = {NotWritten, NotWritten};
        EXPECT_EQ(c.ray.ClassifyToCircle(circle, points), c.expect.code) << c.expect.name;
        ExpectNear(points[0], c.expect.first, c.expect.name);
        ExpectNear(points[1], c.expect.second, c.expect.name);
    }
}

TEST(MathShapes, ZeroDirectionMeetsNoCircle)
{
    const Circle2D circle({0.0f, 0.0f}, 2.0f);
    const Point2D onCircle(2.0f, 0.0f);
    Point2D points[2] = {NotWritten, NotWritten};
    Point2D point = NotWritten;
    // A zero direction yields code 1 and no tangent even from a point on the circle, and no output
    // is written.
    EXPECT_EQ(Line2D(onCircle, {0.0f, 0.0f}).ClassifyToCircle(circle, points), 1);
    EXPECT_EQ(Ray2D(onCircle, {0.0f, 0.0f}).ClassifyToCircle(circle, points), 1);
    EXPECT_FALSE(Line2D(onCircle, {0.0f, 0.0f}).Tangent(circle, point));
    EXPECT_FALSE(Ray2D(onCircle, {0.0f, 0.0f}).Tangent(circle, point));
    ExpectNear(points[0], NotWritten);
    ExpectNear(point, NotWritten);
}

TEST(MathShapes, TangentUsesTheTolerance)
{
    const Circle2D circle({5.0f, 2.0f}, 2.0f);
    Point2D point = NotWritten;
    // The x axis against a radius-2 circle at (5, 2) touches it at (5, 0).
    EXPECT_TRUE(Line2D({0.0f, 0.0f}, {1.0f, 0.0f}).Tangent(circle, point));
    ExpectNear(point, {5.0f, 0.0f});
    point = NotWritten;
    EXPECT_TRUE(Ray2D({0.0f, 0.0f}, {1.0f, 0.0f}).Tangent(circle, point));
    ExpectNear(point, {5.0f, 0.0f});
    point = NotWritten;
    // The ray from (9, 0) heading +x starts past the touch point at x = 5, so there is no tangent
    // and point stays untouched.
    EXPECT_FALSE(Ray2D({9.0f, 0.0f}, {1.0f, 0.0f}).Tangent(circle, point));
    ExpectNear(point, NotWritten);
    // A discriminant of about 0.0003 lies within the tolerance: tangent,
    // while the exact test sees two crossings.
    const Line2D line({0.0f, 0.0f}, {1.0f, 0.0f});
    const Circle2D nearly({5.0f, 1.99998f}, 2.0f);
    Point2D points[2];
    // The centre sits 1.99998 from the line, just inside radius 2, so the exact classification
    // reports a crossing while Tangent accepts it; at 1.99 the gap is beyond the tolerance.
    EXPECT_EQ(line.ClassifyToCircle(nearly, points), 0);
    EXPECT_TRUE(line.Tangent(nearly, point));
    ExpectNear(point, {5.0f, 0.0f});
    EXPECT_FALSE(line.Tangent(Circle2D({5.0f, 1.99f}, 2.0f), point));
}

TEST(MathLine2D, ClassifyToLine)
{
    struct Case { Line2D a; Line2D b; ShapeCase expect; };
    // Parallel and identical lines return no point. The "crossing" pair meets where x = 2 hits y =
    // 0, and the diagonals y = x and y = 4 - x meet at (2, 2).
    const Case cases[] = {
        {Line2D({0.0f, 0.0f}, {1.0f, 0.0f}), Line2D({0.0f, 1.0f}, {1.0f, 0.0f}), {"parallel", 20, NotWritten, {}}},
        {Line2D({0.0f, 0.0f}, {1.0f, 0.0f}), Line2D({3.0f, 0.0f}, {1.0f, 0.0f}), {"same", 19, NotWritten, {}}},
        {Line2D({0.0f, 0.0f}, {1.0f, 0.0f}), Line2D({2.0f, 5.0f}, {0.0f, 1.0f}), {"crossing", 0, {2.0f, 0.0f}, {}}},
        {Line2D({0.0f, 0.0f}, {1.0f, 1.0f}), Line2D({4.0f, 0.0f}, {-2.0f, 2.0f}), {"diagonals", 0, {2.0f, 2.0f}, {}}},
        // A cross product of 0.0004 counts as parallel; the exact collinearity
        // test then decides.
        {Line2D({0.0f, 0.0f}, {1.0f, 0.0f}), Line2D({0.0f, 0.0f}, {1.0f, 0.0004f}), {"nearly parallel", 19, NotWritten, {}}},
    };
    for (const Case& c : cases) {
        Point2D point = NotWritten;
        EXPECT_EQ(c.a.ClassifyToLine(c.b, point), c.expect.code) << c.expect.name;
        ExpectNear(point, c.expect.first, c.expect.name);
    }
}

TEST(MathLine2D, ClassifyToRay)
{
    const Line2D line({0.0f, 0.0f}, {1.0f, 0.0f});
    struct Case { Ray2D ray; ShapeCase expect; };
    // The ray from (2, 5) reaches y = 0 only heading down; heading up it returns 1. A ray starting
    // on the line meets it at its own origin. A ray lying along the line gets 19 and one beside it
    // 20, the same codes ClassifyToLine gives for identical and parallel lines.
    const Case cases[] = {
        {Ray2D({2.0f, 5.0f}, {0.0f, -1.0f}), {"meets", 0, {2.0f, 0.0f}, {}}},
        {Ray2D({2.0f, 5.0f}, {0.0f, 1.0f}), {"points away", 1, NotWritten, {}}},
        {Ray2D({2.0f, 0.0f}, {0.0f, 1.0f}), {"starts on it", 0, {2.0f, 0.0f}, {}}},
        {Ray2D({3.0f, 0.0f}, {2.0f, 0.0f}), {"on it", 19, NotWritten, {}}},
        {Ray2D({3.0f, 1.0f}, {-1.0f, 0.0f}), {"parallel", 20, NotWritten, {}}},
    };
    for (const Case& c : cases) {
        Point2D point = NotWritten;
        EXPECT_EQ(line.ClassifyToRay(c.ray, point), c.expect.code) << c.expect.name;
        ExpectNear(point, c.expect.first, c.expect.name);
    }
}

TEST(MathRay2D, ClassifyToRay)
{
    struct Case {
        Ray2D a;
        Ray2D b;
        int code;
        Point2D point;
        LineSegment2D segment;
        Ray2D ray;
        const char* name;
    };
    const LineSegment2D noSegment({-99.0f, -99.0f}, {-99.0f, -99.0f});
    const Ray2D noRay({-99.0f, -99.0f}, {-99.0f, -99.0f});
    // By its code, the call fills at most one of point, segment or ray, and the rest keep their
    // sentinels. Facing rays overlap on the segment from (0, 0) to (5, 0). Rays heading the same
    // way overlap on the ray from the origin further along, (5, 0), in either argument order.
    const Case cases[] = {
        {Ray2D({0, 0}, {1, 0}), Ray2D({5, 0}, {-1, 0}), 22, NotWritten, LineSegment2D({0, 0}, {5, 0}), noRay, "facing"},
        {Ray2D({0, 0}, {1, 0}), Ray2D({5, 0}, {1, 0}), 23, NotWritten, noSegment, Ray2D({5, 0}, {1, 0}), "same way"},
        {Ray2D({5, 0}, {1, 0}), Ray2D({0, 0}, {1, 0}), 23, NotWritten, noSegment, Ray2D({5, 0}, {1, 0}), "same way, swapped"},
        {Ray2D({0, 0}, {-1, 0}), Ray2D({5, 0}, {1, 0}), 21, NotWritten, noSegment, noRay, "back to back"},
        {Ray2D({0, 0}, {-1, 0}), Ray2D({0, 0}, {1, 0}), 0, {0, 0}, noSegment, noRay, "common origin"},
        // Exact same-direction test: non-unit directions take the segment.
        {Ray2D({0, 0}, {2, 0}), Ray2D({5, 0}, {2, 0}), 22, NotWritten, LineSegment2D({0, 0}, {5, 0}), noRay, "non-unit"},
        {Ray2D({0, 0}, {1, 1}), Ray2D({4, 0}, {-1, 1}), 0, {2, 2}, noSegment, noRay, "crossing"},
        {Ray2D({0, 0}, {1, 1}), Ray2D({4, 0}, {1, -1}), 1, NotWritten, noSegment, noRay, "crossing behind"},
        {Ray2D({0, 0}, {1, 0}), Ray2D({0, 1}, {1, 0}), 20, NotWritten, noSegment, noRay, "parallel"},
        // Rays that are single points (zero direction).
        {Ray2D({0, 0}, {1, 0}), Ray2D({3, 0}, {0, 0}), 0, {3, 0}, noSegment, noRay, "point ahead"},
        {Ray2D({0, 0}, {1, 0}), Ray2D({-3, 0}, {0, 0}), 21, NotWritten, noSegment, noRay, "point behind"},
        {Ray2D({0, 0}, {1, 0}), Ray2D({3, 1}, {0, 0}), 20, NotWritten, noSegment, noRay, "point aside"},
        {Ray2D({3, 0}, {0, 0}), Ray2D({0, 0}, {1, 0}), 0, {3, 0}, noSegment, noRay, "this a point"},
        {Ray2D({3, 1}, {0, 0}), Ray2D({0, 0}, {1, 0}), 20, NotWritten, noSegment, noRay, "this a point aside"},
        {Ray2D({1, 1}, {0, 0}), Ray2D({1, 1}, {0, 0}), 0, {1, 1}, noSegment, noRay, "equal points"},
        {Ray2D({1, 1}, {0, 0}), Ray2D({2, 1}, {0, 0}), 21, NotWritten, noSegment, noRay, "two points"},
    };
    for (const Case& c : cases) {
        Point2D point = NotWritten;
        LineSegment2D segment = noSegment;
        Ray2D ray = noRay;
        EXPECT_EQ(c.a.ClassifyToRay(c.b, point, segment, ray), c.code) << c.name;
        ExpectNear(point, c.point, c.name);
        ExpectNear(segment.pointA, c.segment.pointA, c.name);
        ExpectNear(segment.pointB, c.segment.pointB, c.name);
        ExpectNear(ray.origin, c.ray.origin, c.name);
        ExpectNear(ray.direction, c.ray.direction, c.name);
    }
}

TEST(MathShapes, PerpendicularAndParallelUseTheTolerance)
{
    const Vector2D x(1.0f, 0.0f);
    struct Case { Vector2D other; bool perpendicular; bool parallel; };
    // Against the unit x direction, the limit lies between 0.0004 and 0.001 off the axis for
    // perpendicular, and between 0.0005 and 0.001 for parallel; a zero direction counts as both.
    const Case cases[] = {
        {{0.0004f, 1.0f}, true, false},
        {{0.001f, 1.0f}, false, false},
        {{1.0f, 0.0004f}, false, true},
        {{1.0f, 0.0005f}, false, true},
        {{1.0f, 0.001f}, false, false},
        {{0.0f, 0.0f}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line2D({}, x).Perpendicular(Line2D({}, c.other)), c.perpendicular) << c.other.x;
        EXPECT_EQ(Line2D({}, x).Parallel(Line2D({}, c.other)), c.parallel) << c.other.y;
        EXPECT_EQ(Ray2D({}, x).Perpendicular(Ray2D({}, c.other)), c.perpendicular) << c.other.x;
        EXPECT_EQ(Ray2D({}, x).Parallel(Ray2D({}, c.other)), c.parallel) << c.other.y;
    }
}

TEST(MathLine2D, AngleBetweenInDegrees)
{
    struct Case { Vector2D a; Vector2D b; float degrees; };
    // Lengths do not matter: (0, 3) against (1, 0) is 90 and (2, 2) against (0, 0.5) is 45. (-0.3,
    // -2.1) is -3 times (0.1, 0.7), so the two point opposite ways, 180.
    const Case cases[] = {
        {{1.0f, 0.0f}, {0.0f, 3.0f}, 90.0f},
        {{1.0f, 0.0f}, {-1.0f, 0.0f}, 180.0f},
        {{2.0f, 2.0f}, {0.0f, 0.5f}, 45.0f},
        {{0.6f, 0.8f}, {0.6f, 0.8f}, 0.0f},
        {{0.1f, 0.7f}, {-0.3f, -2.1f}, 180.0f},
        // A zero direction has no angle: 0, not a NaN.
        {{0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Line2D({}, c.a).AngleBetween(Line2D({}, c.b)), c.degrees, 0.01f) << c.a.x << "," << c.a.y;
}
