// Crossing times of one moving shape against one shape held still: tables
// worked out by hand, and a check against a finely stepped reference in
// double precision.
#include "Collision2D_SweepGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Collision2D::CircleSweep;
using Collision2D::SweepCircleAgainstCircle;
using Collision2D::SweepContact;
using Math::Vector2D;

TEST(CircleSweep, HandDerivedCases)
{
    struct Case {
        const char* name;
        Vector2D c0, c1;
        float ra;
        Vector2D cb;
        float rb;
        SweepContact contact;
        float toi;
        Vector2D contactPoint, normal;
    };
    const Case cases[] = {
        // Head-on: gap 10 - 3 = 7 of a path of 10.
        {"head-on", {0, 0}, {10, 0}, 1, {10, 0}, 2, SweepContact::Crossing, 0.7f, {8, 0}, {-1, 0}},
        // Grazing: the path passes exactly ra + rb from the still centre.
        {"grazing", {0, 0}, {10, 0}, 1, {5, 3}, 2, SweepContact::Crossing, 0.5f, {5, 1}, {0, -1}},
        // Passing wide.
        {"wide", {0, 0}, {10, 0}, 1, {5, 3.5f}, 2, SweepContact::None, 2.0f, {}, {}},
        // Touching at the start, heading in: a crossing at time 0.
        {"touching", {0, 0}, {4, 0}, 1, {3, 0}, 2, SweepContact::Crossing, 0.0f, {1, 0}, {-1, 0}},
        // Touching at the end of the path: time 1.
        {"end", {0, 0}, {7, 0}, 1, {10, 0}, 2, SweepContact::Crossing, 1.0f, {8, 0}, {-1, 0}},
        // Falling short of the touch.
        {"short", {0, 0}, {6.9f, 0}, 1, {10, 0}, 2, SweepContact::None, 2.0f, {}, {}},
        // Overlapping at the start, heading in.
        {"overlap", {0, 0}, {1, 0}, 1, {2, 0}, 2, SweepContact::Overlap, 0.0f, {0, 0}, {-1, 0}},
        // Coincident centres: the touch lies behind the start along the motion.
        {"coincident", {5, 5}, {6, 5}, 1, {5, 5}, 2, SweepContact::Overlap, 0.0f, {3, 5}, {-1, 0}},
        // Heading away from an overlapping circle.
        {"away", {0, 0}, {-1, 0}, 1, {2, 0}, 2, SweepContact::None, 2.0f, {}, {}},
        // Tunnelling: a path far longer than the circles still finds the touch.
        {"tunnel", {-100, 0}, {100, 0}, 0.5f, {0, 0}, 0.5f, SweepContact::Crossing, 0.495f, {-0.5f, 0}, {-1, 0}},
        // A centre that does not move: overlap, touch at the start, or nothing.
        {"still overlap", {1, 0}, {1, 0}, 1, {2, 0}, 2, SweepContact::Overlap, 0.0f, {0, 0}, {-1, 0}},
        {"still touch", {-1, 0}, {-1, 0}, 1, {2, 0}, 2, SweepContact::Crossing, 0.0f, {0, 0}, {-1, 0}},
        {"still apart", {-2, 0}, {-2, 0}, 1, {2, 0}, 2, SweepContact::None, 2.0f, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CircleSweep s = SweepCircleAgainstCircle(c.c0, c.c1, c.ra, c.cb, c.rb);
        ASSERT_EQ(s.contact, c.contact);
        if (c.contact == SweepContact::None)
            continue;
        EXPECT_NEAR(s.toi, c.toi, 1e-5f);
        EXPECT_FALSE(std::isnan(s.toi));
        EXPECT_NEAR(s.contactPoint.x, c.contactPoint.x, 1e-4f);
        EXPECT_NEAR(s.contactPoint.y, c.contactPoint.y, 1e-4f);
        EXPECT_NEAR(s.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(s.normal.y, c.normal.y, 1e-5f);
    }
}

TEST(CircleSweep, OverlapDepthAndDepthAtAReferencePose)
{
    const CircleSweep s = SweepCircleAgainstCircle({0, 0}, {1, 0}, 1, {2.7f, 0}, 2);
    ASSERT_EQ(s.contact, SweepContact::Overlap);
    EXPECT_NEAR(s.overlap, 0.3f, 1e-5f);

    const CircleSweep hit = SweepCircleAgainstCircle({0, 0}, {10, 0}, 1, {10, 0}, 2);
    // At the end of the path the moving circle reaches 1 past the touch...
    EXPECT_NEAR(Collision2D::SweptCircleDepth(hit, {8, 0}, 1), 1.0f, 1e-5f);
    // ...and a reference pose short of the touch has no depth.
    EXPECT_EQ(Collision2D::SweptCircleDepth(hit, {2, 0}, 1), 0.0f);
}

TEST(PointIntoCircle, SignedCrossingTime)
{
    const Math::Circle2D circle({0, 0}, 1);
    struct Case {
        const char* name;
        Vector2D p0, p1;
        SweepContact contact;
        float toi;
    };
    const Case cases[] = {
        {"enters", {-3, 0}, {0, 0}, SweepContact::Crossing, 2.0f / 3.0f},
        {"enters at the start", {-1, 0}, {0, 0}, SweepContact::Crossing, 0.0f},
        // Inside already: an overlap, not a crossing later on.
        {"inside throughout", {-0.5f, 0}, {0.5f, 0}, SweepContact::Overlap, 0.0f},
        {"not moving", {0.5f, 0}, {0.5f, 0}, SweepContact::None, 2.0f},
        {"outside at the end", {-3, 0}, {-2, 0}, SweepContact::None, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D back = c.p0 - c.p1;
        const float length = back.Length();
        back.Normalize();
        const Collision2D::PointSweep s = Collision2D::SweepPointIntoCircle(c.p1, back, length, circle);
        ASSERT_EQ(s.contact, c.contact);
        if (c.contact == SweepContact::Crossing) {
            EXPECT_NEAR(s.toi, c.toi, 1e-5f);
        }
    }
}

TEST(SegmentFront, DepthBehindTheLineIsSigned)
{
    const Vector2D front = Collision2D::FrontNormal({1, 0});
    EXPECT_EQ(front.x, -0.0f);
    EXPECT_EQ(front.y, 1.0f);
    EXPECT_FLOAT_EQ(Collision2D::DepthBehindLine({3, -0.25f}, {0, 0}, front), 0.25f);
    EXPECT_EQ(Collision2D::DepthBehindLine({3, 2}, {0, 0}, front), 0.0f);
}

// First frame fraction at which two circles touch, by fine steps in double
// precision; -1 when they never do, 0 when they overlap at the start.
double ReferenceFirstTouch(const Vector2D& c0, const Vector2D& c1, double reach, const Vector2D& cb)
{
    const int steps = 20000;
    for (int k = 0; k <= steps; ++k) {
        const double t = double(k) / steps;
        const double x = c0.x + (double(c1.x) - c0.x) * t - cb.x;
        const double y = c0.y + (double(c1.y) - c0.y) * t - cb.y;
        if (std::sqrt(x * x + y * y) <= reach)
            return t;
    }
    return -1.0;
}

TEST(CircleSweep, AgreesWithAFinelySteppedReference)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.1f, 4.0f);
    int crossings = 0;
    for (int n = 0; n < 4000; ++n) {
        const Vector2D c0(place(random), place(random));
        const Vector2D c1(place(random), place(random));
        const Vector2D cb(place(random), place(random));
        const float ra = size(random), rb = size(random);
        const double reach = double(ra) + rb;
        const double first = ReferenceFirstTouch(c0, c1, reach, cb);
        const CircleSweep s = SweepCircleAgainstCircle(c0, c1, ra, cb, rb);
        SCOPED_TRACE(n);
        if (first < 0.0) {
            // A touch between two reference steps is at most a graze.
            if (s.contact == SweepContact::Crossing)
                EXPECT_GT(s.toi, 0.0f);
            else
                EXPECT_EQ(s.contact, SweepContact::None);
        } else if (first == 0.0) {
            // Overlapping at the start: never a crossing later in the path.
            EXPECT_TRUE(s.contact != SweepContact::Crossing || s.toi < 1e-4f);
        } else {
            ASSERT_EQ(s.contact, SweepContact::Crossing);
            const double pathLength = std::hypot(double(c1.x) - c0.x, double(c1.y) - c0.y);
            // Within one reference step plus float rounding of the path.
            EXPECT_NEAR(s.toi, first, 1.0 / 20000 + 1e-4 * (1.0 + 40.0 / pathLength));
            ++crossings;
        }
    }
    EXPECT_GT(crossings, 100);
}

} // namespace
