// Rectangle tests, the turned bounding rectangle and the free geometric
// helpers of the broad phase.
#include "Collision2D_Utilities.h"
#include "Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using namespace Collision2D;

// Tolerance defaults to zero, so a call without one demands exact floats; arguments follow the
// ZorRect brace order of top, left, right, bottom.
void ExpectRect(const ZorRect& r, float top, float left, float right, float bottom, float tolerance = 0.0f)
{
    EXPECT_NEAR(r.top, top, tolerance);
    EXPECT_NEAR(r.left, left, tolerance);
    EXPECT_NEAR(r.right, right, tolerance);
    EXPECT_NEAR(r.bottom, bottom, tolerance);
}

TEST(Rectangles, OverlapAndIntersection)
{
    struct Case {
        ZorRect a, b;
        bool overlap, intersect;
    };
    // The unit square spans 0 to 10 on both axes, with top as the larger y.
    const ZorRect unit{10, 0, 10, 0};
    const Case cases[] = {
        {unit, {20, 10, 20, 10}, true, false},       // shared corner: overlap, empty intersection
        {unit, {10, 9.5f, 20, 0}, true, false},      // 0.5 wide: truncates to 0
        {unit, {10, 9, 20, 0}, true, true},          // one unit wide
        {unit, {5, -10, 20, 2}, true, true},         // a's x range lies inside b's
        {{5, 2, 8, 1}, unit, true, true},            // a inside b
        {unit, {10, 10.5f, 20, 0}, false, false},    // apart in x
        {unit, {-1, 0, 10, -5}, false, false},       // apart in y
    };
    for (const Case& c : cases) {
        // The left and top of b are enough to tell the cases apart in a failure trace.
        SCOPED_TRACE(testing::Message() << c.b.left << " " << c.b.top);
        EXPECT_EQ(RectanglesOverlap(c.a, c.b), c.overlap);
        ZorRect out;
        EXPECT_EQ(IntersectRectangles(c.a, c.b, out), c.intersect);
    }
    ZorRect out;
    // Intersection keeps the smaller top and right and the larger left and bottom: top
    // min(10,20)=10, left max(0,5)=5, right 10, bottom max(0,3)=3.
    IntersectRectangles(unit, ZorRect{20, 5, 20, 3}, out);
    ExpectRect(out, 10, 5, 10, 3);
    // Union takes the opposite extremes: top 20, left 0, right 30, bottom min(0,-3)=-3.
    UniteRectangles(unit, ZorRect{20, 5, 30, -3}, out);
    ExpectRect(out, 20, 0, 30, -3);
}

TEST(Rectangles, InsideCountsTheBorder)
{
    const ZorRect outer{10, 0, 10, 0};
    EXPECT_TRUE(RectangleInside(outer, outer));
    // The first argument is the inner rectangle; a top of 11 passes the outer top of 10 and fails.
    EXPECT_TRUE(RectangleInside(ZorRect{5, 1, 9, 2}, outer));
    EXPECT_FALSE(RectangleInside(ZorRect{11, 1, 9, 2}, outer));
    EXPECT_FALSE(RectangleInside(outer, ZorRect{5, 1, 9, 2}));
}

TEST(Rectangles, TurnedBoundingRectangle)
{
    struct Case {
        float angle;
        float top, left, right, bottom, tolerance;
    };
    const Case cases[] = {
        {0, 6, 3, 7, 4, 0},
        {360, 6, 3, 7, 4, 0},
        {90, 7, 4, 6, 3, 1e-4f},
        {720, 6, 3, 7, 4, 1e-4f},
        {45, 5 + 3 * std::numbers::sqrt2_v<float> / 2, 5 - 3 * std::numbers::sqrt2_v<float> / 2,
         5 + 3 * std::numbers::sqrt2_v<float> / 2, 5 - 3 * std::numbers::sqrt2_v<float> / 2, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ZorRect out;
        // The rectangle is offsets from the centre, so at 0 degrees it just shifts: top 5+1=6,
        // left 5-2=3. At 90 degrees width and height swap to give 7, 4, 6, 3. At 45 degrees each
        // corner (±2, ±1) reaches (2+1)/√2 from the centre on both axes.
        RotateBoundingRectangle(ZorRect{1, -2, 2, -1}, out, Math::Point2D(5, 5), c.angle);
        ExpectRect(out, c.top, c.left, c.right, c.bottom, c.tolerance);
    }
}

TEST(Rectangles, SavedAsFourFloats)
{
    Core::MemoryFile file;
    ZorRect{1.5f, -2, 3, -4}.Save(file);
    // Four floats of four bytes each give 16, with top written first.
    ASSERT_EQ(file.GetLength(), 16);
    float first = 0;
    std::memcpy(&first, file.GetData(), 4);
    EXPECT_EQ(first, 1.5f) << "top first";
    ZorRect loaded;
    loaded.Load(file);
    EXPECT_EQ(loaded, (ZorRect{1.5f, -2, 3, -4}));
}

TEST(GeometricHelpers, OutCodes)
{
    struct Case {
        float x, y;
        int code;
    };
    // Bits mark above the top (1), below the bottom (2), right (4) and left (8). Points on the
    // border give 0, and corners combine bits, so (11,11) gives 1|4=5.
    const Case cases[] = {{5, 5, 0}, {0, 10, 0}, {5, 11, 1}, {5, -1, 2}, {11, 5, 4}, {-1, 5, 8}, {11, 11, 5}, {-1, -1, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(OutCode(c.x, c.y, 0, 10, 0, 10), c.code) << c.x << ", " << c.y;
}

TEST(GeometricHelpers, ClippingReportsBorderCrossings)
{
    struct Case {
        float x1, y1, x2, y2;
        int count;
        Math::Point2D points[2];
        int sides[2];
    };
    // Points come in the order the segment meets them from its first end. Sides number top 0, left
    // 1, bottom 2, right 3. A segment wholly inside or wholly outside crosses nothing and gives 0.
    const Case cases[] = {
        {-5, 5, 15, 5, 2, {{0, 5}, {10, 5}}, {1, 3}},
        {5, 15, 5, -5, 2, {{5, 10}, {5, 0}}, {0, 2}},
        {5, 5, 5, 15, 1, {{5, 10}, {}}, {0, 0}},
        {2, 2, 8, 8, 0, {}, {}},
        {-5, 0, -1, 10, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        Math::Point2D points[2];
        // Only the first count entries are compared, so the -1 fill is never checked.
        int sides[2] = {-1, -1};
        // The bounds come in either order.
        ASSERT_EQ(ClipSegmentToRectangle(c.x1, c.y1, c.x2, c.y2, 10, 0, 10, 0, points, sides), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(points[i], c.points[i]);
            EXPECT_EQ(sides[i], c.sides[i]);
        }
    }
}

TEST(GeometricHelpers, VectorAngleCoversAllQuadrants)
{
    const float pi = std::numbers::pi_v<float>;
    const float h = std::numbers::sqrt2_v<float> / 2;
    struct Case {
        float x, y, angle;
    };
    // The expected values go past π for (-h,-h) but are negative for (0,-1) and (h,-h).
    const Case cases[] = {{1, 0, 0}, {0, 1, pi / 2}, {-1, 0, pi}, {-h, -h, 5 * pi / 4}, {0, -1, -pi / 2}, {h, -h, -pi / 4}};
    for (const Case& c : cases)
        EXPECT_NEAR(VectorAngle(c.x, c.y), c.angle, 1e-5f) << c.x << ", " << c.y;
}

TEST(GeometricHelpers, CircleAgainstRectangle)
{
    struct Case {
        float cx, cy, radius;
        bool hits;
    };
    // (13,5) lies 3 from the right edge, so radius 3 touches. (13,14) lies √(3²+4²)=5 from the
    // corner (10,10), so radius 5 touches and 4.9 misses.
    const Case cases[] = {{13, 5, 3, true}, {13, 5, 2.9f, false}, {5, 5, 0, true}, {13, 14, 5, true}, {13, 14, 4.9f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CircleIntersectsRectangle(c.cx, c.cy, c.radius, 0, 10, 0, 10), c.hits) << c.cx << ", " << c.radius;
    EXPECT_FALSE(CircleIntersectsRectangle(5, 5, 1, 10, 0, 10, 0)) << "a rectangle turned inside out is no crash";
}

} // namespace
