/*
 * Tests the 2D segment's relation queries against another segment, a circle, a ray and a line,
 * along with its direction tests, angle and copying. Each test is a table of cases giving inputs,
 * the expected return code and the expected outputs, checked in a loop within 1e-4 per coordinate.
 * Where a table also goes through RelationToLineSegment, which takes no output arguments, that
 * call must return the same code as ClassifyToLineSegment.
 */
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

// -99, -99 is preset in every point output, and the segment from it to itself in every segment
// output, so a case expecting them back shows the query wrote nothing there.
const Point2D Untouched(-99.0f, -99.0f);
const LineSegment2D NoSegment(Untouched, Untouched);
const LineSegment2D Ten({0.0f, 0.0f}, {10.0f, 0.0f});

void ExpectPoint(const Point2D& p, const Point2D& expected, const char* what)
{
    EXPECT_NEAR(p.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(p.y, expected.y, 1e-4f) << what;
}

void ExpectSegment(const LineSegment2D& s, const LineSegment2D& expected, const char* what)
{
    ExpectPoint(s.pointA, expected.pointA, what);
    ExpectPoint(s.pointB, expected.pointB, what);
}

// point is the expected single meeting point and piece the expected shared stretch of the two
// segments.
struct SegmentCase {
    const char* name;
    LineSegment2D a;
    LineSegment2D b;
    int code;
    Point2D point;
    LineSegment2D piece;
};

} // namespace

TEST(MathLineSegment2D, ClassifyToLineSegment)
{
    // Here only code 0 writes the point and only 19 writes the piece; 1, 20 and 21 leave both
    // alone. The piece's ends come in a set order: for (0,0)-(1,0) against (0.5,0)-(1.5,0) it runs
    // from this segment's B, (1, 0), to the other's A, (0.5, 0).
    const SegmentCase cases[] = {
        {"crossing", Ten, {{5, -5}, {5, 5}}, 0, {5, 0}, NoSegment},
        {"crossing at an end", Ten, {{10, -5}, {10, 5}}, 0, {10, 0}, NoSegment},
        {"missing", Ten, {{20, -5}, {20, 5}}, 1, Untouched, NoSegment},
        {"parallel", Ten, {{0, 2}, {10, 2}}, 20, Untouched, NoSegment},
        // cross(offset, direction) is -0.5, within the collinearity band.
        {"inside the band", Ten, {{0, 0.05f}, {10, 0.05f}}, 19, Untouched, Ten},
        {"other inside", Ten, {{2, 0}, {5, 0}}, 19, Untouched, {{2, 0}, {5, 0}}},
        {"this inside", {{2, 0}, {5, 0}}, Ten, 19, Untouched, {{2, 0}, {5, 0}}},
        {"equal lengths, shifted", {{0, 0}, {1, 0}}, {{0.5f, 0}, {1.5f, 0}}, 19, Untouched, {{1, 0}, {0.5f, 0}}},
        {"collinear apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, 21, Untouched, NoSegment},
        {"vertical overlap", {{0, 0}, {0, 1}}, {{0, 0.5f}, {0, 1.5f}}, 19, Untouched, {{0, 1}, {0, 0.5f}}},
        {"long partial overlap", Ten, {{8, 0}, {12, 0}}, 21, Untouched, NoSegment},
    };
    for (const SegmentCase& c : cases) {
        Point2D point = Untouched;
        LineSegment2D piece = NoSegment;
        EXPECT_EQ(c.a.ClassifyToLineSegment(c.b, point, piece), c.code) << c.name;
        ExpectPoint(point, c.point, c.name);
        ExpectSegment(piece, c.piece, c.name);
    }
}

// Partly overlapping collinear segments: the shared piece is found only when
// the directions' dot product truncates to exactly 1 or -1; every other
// partial overlap is 21 with nothing written.
TEST(MathLineSegment2D, PartialOverlapNeedsAUnitDotProduct)
{
    // The dot product is of the unnormalized directions: Ten against (8,0)-(12,0) gives 10 * 4 =
    // 40 and the diagonals give 32, both 21, while (0,0)-(1.2,0) against (1.5,0)-(0.6,0) gives 1.2
    // * -0.9 = -1.08, truncated to -1, so 19.
    const SegmentCase cases[] = {
        {"same way, other shorter", Ten, {{8, 0}, {12, 0}}, 21, Untouched, NoSegment},
        {"opposite, other shorter", Ten, {{12, 0}, {8, 0}}, 21, Untouched, NoSegment},
        {"same way, start", Ten, {{-2, 0}, {2, 0}}, 21, Untouched, NoSegment},
        {"same way, this shorter", {{8, 0}, {12, 0}}, Ten, 21, Untouched, NoSegment},
        {"diagonal, equal lengths", {{0, 0}, {4, 4}}, {{2, 2}, {6, 6}}, 21, Untouched, NoSegment},
        {"short directions", {{0, 0}, {0.5f, 0}}, {{0.25f, 0}, {0.75f, 0}}, 21, Untouched, NoSegment},
        {"same way, unit lengths", {{0, 0}, {1, 0}}, {{0.5f, 0}, {1.5f, 0}}, 19, Untouched, {{1, 0}, {0.5f, 0}}},
        {"opposite, unit lengths", {{0, 0}, {1, 0}}, {{1.5f, 0}, {0.5f, 0}}, 19, Untouched, {{1, 0}, {0.5f, 0}}},
        {"opposite, other shorter", {{0, 0}, {1.2f, 0}}, {{1.5f, 0}, {0.6f, 0}}, 19, Untouched,
         {{0.6f, 0}, {1.2f, 0}}},
    };
    for (const SegmentCase& c : cases) {
        Point2D point = Untouched;
        LineSegment2D piece = NoSegment;
        EXPECT_EQ(c.a.ClassifyToLineSegment(c.b, point, piece), c.code) << c.name;
        ExpectSegment(piece, c.piece, c.name);
        EXPECT_EQ(c.a.RelationToLineSegment(c.b), c.code) << c.name;
    }
}

// The offset of 0.05 that ClassifyToLineSegment still treats as collinear, returning 19, gets 20
// here.
TEST(MathLineSegment2D, RelationToLineSegmentWritesNothingAndTestsCollinearityExactly)
{
    struct Case { const char* name; LineSegment2D a; LineSegment2D b; int code; };
    const Case cases[] = {
        {"crossing", Ten, {{5, -5}, {5, 5}}, 0},
        {"missing", Ten, {{20, -5}, {20, 5}}, 1},
        {"overlap, dot product 32", {{0, 0}, {4, 0}}, {{1, 0}, {9, 0}}, 21},
        {"contained", Ten, {{2, 0}, {5, 0}}, 19},
        {"inside the band but off the line", Ten, {{0, 0.05f}, {10, 0.05f}}, 20},
        {"collinear apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.RelationToLineSegment(c.b), c.code) << c.name;
}

TEST(MathLineSegment2D, SinglePointSegments)
{
    // A segment whose ends coincide acts as a point: on the other segment gives 19 with itself as
    // the piece, beside it 20, on its line past its end 21, and two equal points 0 with that
    // point.
    const LineSegment2D point({5, 0}, {5, 0});
    const SegmentCase cases[] = {
        {"point on the other", point, Ten, 19, Untouched, point},
        {"other a point on this", Ten, point, 19, Untouched, point},
        {"point beside the other", {{5, 100}, {5, 100}}, Ten, 20, Untouched, NoSegment},
        {"point beyond the other", {{15, 0}, {15, 0}}, Ten, 21, Untouched, NoSegment},
        {"two equal points", point, point, 0, {5, 0}, NoSegment},
        {"two points", point, {{6, 0}, {6, 0}}, 21, Untouched, NoSegment},
    };
    for (const SegmentCase& c : cases) {
        Point2D p = Untouched;
        LineSegment2D piece = NoSegment;
        EXPECT_EQ(c.a.ClassifyToLineSegment(c.b, p, piece), c.code) << c.name;
        ExpectPoint(p, c.point, c.name);
        ExpectSegment(piece, c.piece, c.name);
        EXPECT_EQ(c.a.RelationToLineSegment(c.b), c.code) << c.name;
    }
}

TEST(MathLineSegment2D, ClassifyToCircle)
{
    // 15 comes with two points, 14 and 13 with one, 1 with none. A circle at (12, 0) of radius 4
    // spans x 8 to 16, so only x = 8 lies on Ten, in either direction of travel; the single point
    // (5, 2) gets 1 though it is exactly 2 from (5, 0).
    struct Case { const char* name; LineSegment2D s; Circle2D circle; int code; Point2D first; Point2D second; };
    const Case cases[] = {
        {"two crossings", Ten, Circle2D({5, 0}, 2), 15, {3, 0}, {7, 0}},
        {"one crossing", Ten, Circle2D({12, 0}, 4), 14, {8, 0}, Untouched},
        {"one crossing, leaving", {{10, 0}, {0, 0}}, Circle2D({12, 0}, 4), 14, {8, 0}, Untouched},
        {"wholly inside", Ten, Circle2D({5, 0}, 20), 1, Untouched, Untouched},
        {"touching", Ten, Circle2D({5, 2}, 2), 13, {5, 0}, Untouched},
        {"touching beyond", Ten, Circle2D({15, 2}, 2), 1, Untouched, Untouched},
        {"apart", Ten, Circle2D({5, 5}, 2), 1, Untouched, Untouched},
        {"single point", {{5, 2}, {5, 2}}, Circle2D({5, 0}, 2), 1, Untouched, Untouched},
    };
    for (const Case& c : cases) {
        Point2D points[2] = {Untouched, Untouched};
        EXPECT_EQ(c.s.ClassifyToCircle(c.circle, points), c.code) << c.name;
        ExpectPoint(points[0], c.first, c.name);
        ExpectPoint(points[1], c.second, c.name);
    }
    Point2D point = Untouched;
    // Tangent is true only when the touching point lies on the segment; the single point (5, 2) on
    // the circle does not count.
    EXPECT_TRUE(Ten.Tangent(Circle2D({5, 2}, 2), point));
    ExpectPoint(point, {5, 0}, "tangent");
    EXPECT_FALSE(Ten.Tangent(Circle2D({15, 2}, 2), point));
    EXPECT_FALSE(LineSegment2D({5, 2}, {5, 2}).Tangent(Circle2D({5, 0}, 2), point));
}

TEST(MathLineSegment2D, ClassifyToRay)
{
    struct Case { const char* name; LineSegment2D s; Ray2D ray; int code; Point2D point; LineSegment2D piece; };
    // With the origin inside the segment, the piece runs from the segment end ahead of the ray
    // back to the origin, (10,0) to (5,0). An origin at an end pointing away meets only that end,
    // code 0, and (0, -20) gives the same point as (0, -1).
    const Case cases[] = {
        {"ahead part", Ten, Ray2D({5, 0}, {1, 0}), 19, Untouched, {{10, 0}, {5, 0}}},
        {"whole segment ahead", Ten, Ray2D({-5, 0}, {1, 0}), 19, Untouched, Ten},
        {"ahead part, backwards", Ten, Ray2D({5, 0}, {-1, 0}), 19, Untouched, {{0, 0}, {5, 0}}},
        {"origin at A", Ten, Ray2D({0, 0}, {-1, 0}), 0, {0, 0}, NoSegment},
        {"origin at B", Ten, Ray2D({10, 0}, {1, 0}), 0, {10, 0}, NoSegment},
        {"behind", Ten, Ray2D({-5, 0}, {-1, 0}), 21, Untouched, NoSegment},
        {"crossing", Ten, Ray2D({5, 5}, {0, -1}), 0, {5, 0}, NoSegment},
        {"crossing with a long direction", Ten, Ray2D({5, 5}, {0, -20}), 0, {5, 0}, NoSegment},
        {"pointing away", Ten, Ray2D({5, 5}, {0, 1}), 1, Untouched, NoSegment},
        {"beside the segment", Ten, Ray2D({15, 5}, {0, -1}), 1, Untouched, NoSegment},
        {"parallel", Ten, Ray2D({0, 1}, {1, 0}), 20, Untouched, NoSegment},
        // Zero direction: the ray is its origin alone.
        {"resting on the segment", Ten, Ray2D({5, 0}, {0, 0}), 0, {5, 0}, NoSegment},
        {"resting beyond it", Ten, Ray2D({15, 0}, {0, 0}), 21, Untouched, NoSegment},
        {"resting beside it", Ten, Ray2D({5, 1}, {0, 0}), 20, Untouched, NoSegment},
        // Single-point segment.
        {"point on the ray", {{5, 0}, {5, 0}}, Ray2D({0, 0}, {1, 0}), 19, Untouched, {{5, 0}, {5, 0}}},
        {"point beside the ray", {{5, 1}, {5, 1}}, Ray2D({0, 0}, {1, 0}), 20, Untouched, NoSegment},
        {"point at the resting ray", {{5, 1}, {5, 1}}, Ray2D({5, 1}, {0, 0}), 0, {5, 1}, NoSegment},
        {"point apart from the resting ray", {{5, 1}, {5, 1}}, Ray2D({5, 2}, {0, 0}), 21, Untouched, NoSegment},
    };
    for (const Case& c : cases) {
        Point2D point = Untouched;
        LineSegment2D piece = NoSegment;
        EXPECT_EQ(c.s.ClassifyToRay(c.ray, point, piece), c.code) << c.name;
        ExpectPoint(point, c.point, c.name);
        ExpectSegment(piece, c.piece, c.name);
    }
}

TEST(MathLineSegment2D, ClassifyToLine)
{
    struct Case { const char* name; LineSegment2D s; Line2D line; int code; Point2D point; };
    // The line is a point and a direction of any length or sign; lying on the line gives 19
    // without writing the point.
    const Case cases[] = {
        {"crossing", Ten, Line2D({5, -5}, {0, 1}), 0, {5, 0}},
        {"missing", Ten, Line2D({15, 0}, {0, 1}), 1, Untouched},
        {"on the line", Ten, Line2D({3, 0}, {-2, 0}), 19, Untouched},
        {"parallel", Ten, Line2D({0, 1}, {1, 0}), 20, Untouched},
        {"point on the line", {{5, 1}, {5, 1}}, Line2D({0, 1}, {1, 0}), 19, Untouched},
        {"point beside the line", {{5, 1}, {5, 1}}, Line2D({0, 0}, {1, 0}), 20, Untouched},
    };
    for (const Case& c : cases) {
        Point2D point = Untouched;
        EXPECT_EQ(c.s.ClassifyToLine(c.line, point), c.code) << c.name;
        ExpectPoint(point, c.point, c.name);
    }
}

TEST(MathLineSegment2D, DirectionTests)
{
    // Perpendicular and Parallel allow a slope of 0.0004 over a unit run but not 0.001. Alligned
    // also needs a shared line: an exactly parallel segment lifted by 0.0001 fails, while one
    // starting on the line and tilting by 0.0004 passes.
    const LineSegment2D x({0, 0}, {1, 0});
    EXPECT_TRUE(x.Perpendicular({{3, 3}, {3.0004f, 4}}));
    EXPECT_FALSE(x.Perpendicular({{3, 3}, {3.001f, 4}}));
    EXPECT_TRUE(x.Parallel({{3, 3}, {4, 3.0004f}}));
    EXPECT_FALSE(x.Parallel({{3, 3}, {4, 3.001f}}));
    EXPECT_TRUE(x.Alligned({{3, 0}, {4, 0.0004f}}));
    EXPECT_FALSE(x.Alligned({{3, 0.0001f}, {4, 0.0001f}}));

    // Angles are in radians and ignore length and position: a segment only 0.0003 long pointing
    // back gives pi, and a zero-length one gives 0.
    EXPECT_NEAR(x.AngleBetween({{0, 0}, {0, 5}}), 1.5708f, 1e-4f);
    EXPECT_NEAR(x.AngleBetween({{0, 0}, {-0.0003f, 0}}), 3.14159f, 1e-4f);
    EXPECT_NEAR(LineSegment2D({0, 0}, {0.6f, 0.8f}).AngleBetween({{1, 1}, {1.6f, 1.8f}}), 0.0f, 1e-3f);
    EXPECT_EQ(x.AngleBetween({{2, 2}, {2, 2}}), 0.0f);
}

TEST(MathLineSegment2D, CopiesByValue)
{
    // The copy keeps its own points after the source is reset, and a default segment has pointB at
    // the origin.
    LineSegment2D s({1, 2}, {3, 4});
    LineSegment2D copy(s);
    s = LineSegment2D();
    EXPECT_EQ(copy.pointA, Point2D(1, 2));
    EXPECT_EQ(copy.pointB, Point2D(3, 4));
    EXPECT_EQ(s.pointB, Point2D(0, 0));
    EXPECT_EQ(copy.GetScript(), nullptr);
}
