/*
 * Google Test checks of the 2D math types and scalar helpers: component-wise vector arithmetic,
 * exact equality, the length limits of the two normalisers, point-to-circle classification,
 * point-to-line distance with its foot point, and the bounds and tie rules of the scalar
 * functions. Each test builds its own values and compares them with ExpectVector or
 * EXPECT_FLOAT_EQ, so the tests share no state.
 */
#include "Math_Circle2D.h"
#include "Math_Functions.h"
#include "Math_Line2D.h"
#include "Math_Point2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Math::Point2D;
using Math::Vector2D;

namespace {

// EXPECT_FLOAT_EQ accepts a difference of a few units in the last place, so this helper is not
// exact; EqualityIsExact uses == and != for exactness instead.
void ExpectVector(const Vector2D& v, float x, float y)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

} // namespace

TEST(MathVector2D, ArithmeticIsComponentWise)
{
    const Vector2D a(1.0f, 2.0f);
    const Vector2D b(3.0f, -4.0f);
    ExpectVector(a + b, 4.0f, -2.0f);
    ExpectVector(a - b, -2.0f, 6.0f);
    ExpectVector(a * 2.0f, 2.0f, 4.0f);
    ExpectVector(2.0f * a, 2.0f, 4.0f);
    ExpectVector(b / 2.0f, 1.5f, -2.0f);
    ExpectVector(a.Negate(), -1.0f, -2.0f);
    // Worked numbers: 1*3 + 2*(-4) = -5, and the length of (3, -4) is sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(a.Dot(b), -5.0f);
    EXPECT_FLOAT_EQ(Math::Dot(a, b), -5.0f);
    EXPECT_FLOAT_EQ(b.Length(), 5.0f);

    Vector2D c = a;
    c += b;
    ExpectVector(c, 4.0f, -2.0f);
    c -= b;
    ExpectVector(c, 1.0f, 2.0f);
    c.SetZero();
    ExpectVector(c, 0.0f, 0.0f);
    ExpectVector(Vector2D(), 0.0f, 0.0f);
}

TEST(MathVector2D, EqualityIsExact)
{
    const Vector2D a(1.0f, 2.0f);
    EXPECT_TRUE(a == Vector2D(1.0f, 2.0f));
    EXPECT_FALSE(a != Vector2D(1.0f, 2.0f));
    // nextafter gives the neighbouring float, so a difference of a single unit in the last place
    // must already make the vectors unequal.
    EXPECT_TRUE(a != Vector2D(1.0f, std::nextafter(2.0f, 3.0f)));
    EXPECT_TRUE(a != Vector2D(std::nextafter(1.0f, 0.0f), 2.0f));
}

TEST(MathVector2D, CompoundAssignmentWithItself)
{
    Vector2D v(1.5f, -2.5f);
    const Vector2D& alias = v;
    // alias is v itself, so this doubles v to (3, -5), and subtracting v from itself gives zero.
    v += alias;
    ExpectVector(v, 3.0f, -5.0f);
    v -= alias;
    ExpectVector(v, 0.0f, 0.0f);
}

TEST(MathVector2D, NormalizeLeavesShortVectorsAlone)
{
    struct Case { Vector2D in; Vector2D out; };
    // The cases bracket a length limit: (3, 4) has length 5 and becomes (0.6, 0.8), a length of
    // 0.0005 is scaled to 1, but 0.0003 and the zero vector come back unchanged.
    const Case cases[] = {
        {{3.0f, 4.0f}, {0.6f, 0.8f}},
        {{0.0003f, 0.0f}, {0.0003f, 0.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{0.0005f, 0.0f}, {1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Vector2D v = c.in;
        v.Normalize();
        ExpectVector(v, c.out.x, c.out.y);
    }
}

TEST(MathVector2D, GetNormalizedScalesAnyNonZeroLength)
{
    // Unlike Normalize, GetNormalized scales the 0.0003-long vector to unit length, and it returns
    // the zero vector as zero rather than dividing by zero.
    ExpectVector(Math::GetNormalized(Vector2D(0.0003f, 0.0f)), 1.0f, 0.0f);
    ExpectVector(Math::GetNormalized(Vector2D(0.0f, 0.0f)), 0.0f, 0.0f);
    ExpectVector(Math::GetNormalized(Vector2D(0.0f, -7.0f)), 0.0f, -1.0f);
}

TEST(MathPoint2D, ClassifyToCircleHasNoTolerance)
{
    struct Case { float radius; int code; };
    // The point (3, 4) lies exactly 5 from the origin: radius 5 gives 0, any larger radius gives 3
    // and any smaller one gives 2, and the nextafter cases show that one float step already
    // changes the code.
    const Case cases[] = {{5.0f, 0}, {6.0f, 3}, {4.0f, 2}, {std::nextafter(5.0f, 6.0f), 3},
                          {std::nextafter(5.0f, 4.0f), 2}};
    const Point2D point(3.0f, 4.0f);
    for (const Case& c : cases)
        EXPECT_EQ(point.ClassifyToCircle(Math::Circle2D(Point2D(0.0f, 0.0f), c.radius)), c.code) << c.radius;
}

TEST(MathPoint2D, DistanceToLineWritesTheFoot)
{
    const Point2D point(2.0f, 3.0f);
    Point2D foot;
    // The line through the origin with direction (2, 0) is the x-axis, so the perpendicular from
    // (2, 3) meets it at (2, 0), 3 away; the direction does not have to be unit length.
    EXPECT_FLOAT_EQ(point.DistanceToLine(Point2D(0.0f, 0.0f), Vector2D(2.0f, 0.0f), foot), 3.0f);
    ExpectVector(foot, 2.0f, 0.0f);

    Point2D foot2;
    const Math::Line2D line(Point2D(0.0f, 0.0f), Vector2D(2.0f, 0.0f));
    EXPECT_FLOAT_EQ(point.DistanceToLine2D(line, foot2), 3.0f);
    ExpectVector(foot2, 2.0f, 0.0f);
}

TEST(MathPoint2D, DistanceToLine2DWithZeroDirectionKeepsTheCallersFoot)
{
    const Point2D point(2.0f, 3.0f);
    Point2D foot(5.0f, 7.0f);
    const Math::Line2D line(Point2D(1.0f, 1.0f), Vector2D(0.0f, 0.0f));
    // With a zero direction the foot is left as (5, 7), and the distance is measured to it: from
    // (2, 3) that is sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(point.DistanceToLine2D(line, foot), 5.0f);
    ExpectVector(foot, 5.0f, 7.0f);
}

TEST(MathFunctions, IsWithinIncludesBothBounds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With 1.0 and 0.5 as the last two arguments, 0.5 and 1.5 lie exactly on the bounds and are
    // accepted, 0.4 and 1.6 are refused, and a NaN in any argument gives false.
    EXPECT_TRUE(Math::IsWithin(0.5f, 1.0f, 0.5f));
    EXPECT_TRUE(Math::IsWithin(1.5f, 1.0f, 0.5f));
    EXPECT_FALSE(Math::IsWithin(1.6f, 1.0f, 0.5f));
    EXPECT_FALSE(Math::IsWithin(0.4f, 1.0f, 0.5f));
    EXPECT_FALSE(Math::IsWithin(nan, 1.0f, 0.5f));
    EXPECT_FALSE(Math::IsWithin(1.0f, nan, 0.5f));
    EXPECT_FALSE(Math::IsWithin(1.0f, 1.0f, nan));
}

TEST(MathFunctions, ScalarHelpers)
{
    // 1.5707964f is the float nearest pi/2, which both acos(0) and asin(1) equal.
    EXPECT_FLOAT_EQ(Math::ArcCosine(0.0f), 1.5707964f);
    EXPECT_FLOAT_EQ(Math::ArcSine(1.0f), 1.5707964f);
    EXPECT_FLOAT_EQ(Math::Max(1.0f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(Math::Max(3.0f, 2.0f), 3.0f);
    // Equal operands answer the second one.
    EXPECT_TRUE(std::signbit(Math::Max(0.0f, -0.0f)));
    // 0.0f and -0.0f compare equal, so only the sign bit shows which of the two operands Max
    // returned.
    EXPECT_FALSE(std::signbit(Math::Max(-0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(Math::Absolute(-2.5f), 2.5f);
    EXPECT_FLOAT_EQ(Math::SquareRoot(6.25f), 2.5f);
}
