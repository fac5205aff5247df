// Crossing times of one moving shape against one shape held still: tables
// worked out by hand, and a check against a finely stepped reference in
// double precision.
#include "Collision2D_SweepGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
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


// A mover that only slides: step over one sub-step, and rest of the way to
// the end of the frame after it.
struct Sliding : Collision2D::SubStepMotion {
    Vector2D step, rest;
    Sliding(Vector2D step, Vector2D rest = {}) : step(step), rest(rest) {}
    Math::Point2D StartOf(const Math::Point2D& p1) const override { return p1 - step; }
    Math::Point2D FrameEndOf(const Math::Point2D& p1) const override { return p1 + rest; }
    Math::Point2D CarryOverSubStep(const Math::Point2D& p0) const override { return p0 + step; }
    Math::Point2D CarryToFrameEnd(const Math::Point2D& p0) const override { return p0 + step + rest; }
};

void ExpectPoint(const Vector2D& actual, const Vector2D& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// offers holds `count` (0 or 1) offers; the one of one point as given.
void ExpectOneOffer(const Collision2D::SweptOffers& offers, int count, float toi, const Vector2D& contactPoint,
                    const Vector2D& normal, float penetration)
{
    ASSERT_EQ(offers.count, count);
    if (count == 0)
        return;
    EXPECT_NEAR(offers.offer[0].toi, toi, 1e-5f);
    ExpectPoint(offers.offer[0].contactPoint[0], contactPoint);
    ExpectPoint(offers.offer[0].normal[0], normal);
    EXPECT_NEAR(offers.offer[0].penetration, penetration, 1e-4f);
}

TEST(SegmentIntoCircle, HandDerivedCases)
{
    const Math::Circle2D circle({0, 0}, 1);
    struct Case {
        const char* name;
        Vector2D a1, b1, step;
        float minimum;
        int offers;
        float toi;
        Vector2D contactPoint, normal;
        float penetration;
    };
    const float r3 = std::sqrt(0.75f);
    const Case cases[] = {
        // The front (0, -1) leads downwards; the foot (0, 0.5) entered at (0, 1).
        {"interior", {2, 0.5f}, {-2, 0.5f}, {0, -2}, 0, 1, 0.75f, {0, 1}, {0, 1}, 0.5f},
        {"back side leading", {-2, 0.5f}, {2, 0.5f}, {0, -2}, 0, 0, 0, {}, {}, 0},
        {"tangent at the end", {2, 1}, {-2, 1}, {0, -2}, 0, 1, 1.0f, {0, 1}, {0, 1}, 0},
        {"passed right through", {2, -1.5f}, {-2, -1.5f}, {0, -2}, 0, 0, 0, {}, {}, 0},
        // End point a enters from below; the foot lies off the segment.
        {"end point", {0.5f, 0}, {3, 0}, {0, 2}, 0, 1, (2 - r3) / 2, {0.5f, -r3}, {0.5f, -r3}, 0.75f},
        // Inside already at the start, though the path is longer than the
        // way out: an overlap, not a crossing at 0.05.
        {"inside at the start", {0.5f, 0.5f}, {3, 0.5f}, {0, 1.3f}, 1.5f, 1, 0, {0.5f, -r3}, {0.5f, -r3},
         r3 * (r3 + 0.5f)},
        {"inside, too deep", {0.5f, 0.5f}, {3, 0.5f}, {0, 1.3f}, 1.1f, 0, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float minimum = c.minimum;
        const Collision2D::SweptOffers offers =
            Collision2D::SweepSegmentIntoCircle(c.a1, c.b1, circle, Sliding(c.step), minimum);
        ExpectOneOffer(offers, c.offers, c.toi, c.contactPoint, c.normal, c.penetration);
    }
}

TEST(CircleIntoSegment, HandDerivedCases)
{
    const Math::LineSegment2D segment({-5, 0}, {5, 0}); // front (0, 1)
    struct Case {
        const char* name;
        Vector2D c0, c1, frameEnd;
        Math::LineSegment2D segment;
        float minimum;
        int offers;
        float toi;
        Vector2D contactPoint, normal;
        float penetration;
    };
    const float r3 = std::sqrt(0.75f);
    const Case cases[] = {
        {"head-on", {0, 3}, {0, 0}, {0, 0}, segment, 0, 1, 2.0f / 3, {0, 0}, {0, 1}, 1},
        {"from behind", {0, -3}, {0, 0}, {0, 0}, segment, 0, 0, 0, {}, {}, 0},
        // Moving parallel past the segment's end: the end point (0, 0) is met.
        {"parallel, end point", {-5, 0.5f}, {1, 0.5f}, {1, 0.5f}, {{0, 0}, {5, 0}}, 0, 1, (5 - r3) / 6,
         {0, 0}, {-r3, 0.5f}, (1 + r3) * r3},
        // Overlapping the front at the start by 0.5 and pressing on.
        {"overlap", {0, 0.5f}, {0, 0.2f}, {0, 0.2f}, segment, 1, 1, 0, {0, -0.5f}, {0, 1}, 0.8f},
        // The same, but the frame ends with the circle in front: no depth.
        {"overlap ending in front", {0, 0.5f}, {0, 0.2f}, {0, 2}, segment, 1, 1, 0, {0, -0.5f}, {0, 1}, 0},
        {"overlap too deep", {0, 0.5f}, {0, 0.2f}, {0, 0.2f}, segment, 0.5f, 0, 0, {}, {}, 0},
        // Coincident: the leading point runs along the segment's line.
        {"along the line", {-8, 1}, {-2, 1}, {-2, 1}, segment, 0, 1, 0.5f, {-8, 0}, {0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float minimum = c.minimum;
        const Collision2D::SweptOffers offers = Collision2D::SweepCircleIntoSegment(
            Math::Circle2D(c.c0, 1), c.c1, c.frameEnd, 1, c.segment, Sliding(c.c1 - c.c0), minimum);
        ExpectOneOffer(offers, c.offers, c.toi, c.contactPoint, c.normal, c.penetration);
    }
}

TEST(SegmentIntoSegment, HandDerivedCases)
{
    const Math::LineSegment2D held({0, 0}, {10, 0}); // front (0, 1)
    const Math::LineSegment2D slanted({-1, -5}, {0, 0});
    struct Case {
        const char* name;
        Math::LineSegment2D start, held;
        Vector2D step;
        float minimum;
        int points;
        float toi;
        Vector2D p0, p1, normal;
        float penetration;
    };
    const Case cases[] = {
        // Both end points meet at distance 1 of 2: one contact of two points.
        {"both end points", {{3, 1}, {1, 1}}, held, {0, -2}, 0, 2, 0.5f, {3, 0}, {1, 0}, {0, 1}, 1},
        {"back side leading", {{1, 1}, {3, 1}}, held, {0, -2}, 0, 0, 0, {}, {}, {}, 0},
        // The held end point (0, 0) is swept over by the moving front.
        {"held end point", {{2, 1}, {-2, 1}}, slanted, {0, -2}, 0, 1, 0.5f, {0, 0}, {}, {0, 1}, 1},
        // End point a lies 0.3 behind the front at the start and presses on.
        {"overlap", {{3, -0.3f}, {-6, 5}}, held, {0, -0.1f}, 0.5f, 1, 0, {3, 0}, {}, {0, 1}, 0.4f},
        {"overlap too deep", {{3, -0.3f}, {-6, 5}}, held, {0, -0.1f}, 0.2f, 0, 0, {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Math::LineSegment2D end(c.start.pointA + c.step, c.start.pointB + c.step);
        float minimum = c.minimum;
        const Collision2D::SweptOffers offers = Collision2D::SweepSegmentIntoSegment(
            c.start, end, end.pointA, end.pointB, c.held, Sliding(c.step), minimum);
        if (c.points == 0) {
            EXPECT_EQ(offers.count, 0);
            continue;
        }
        ASSERT_EQ(offers.count, 1);
        const Collision2D::SweptOffer& o = offers.offer[0];
        EXPECT_EQ(o.points, c.points);
        EXPECT_NEAR(o.toi, c.toi, 1e-5f);
        ExpectPoint(o.contactPoint[0], c.p0);
        if (c.points == 2)
            ExpectPoint(o.contactPoint[1], c.p1);
        ExpectPoint(o.normal[0], c.normal);
        EXPECT_NEAR(o.penetration, c.penetration, 1e-4f);
    }
}

// Distance from p to the segment ab in double precision.
double SegmentDistance(double px, double py, const Math::LineSegment2D& s)
{
    const double ax = s.pointA.x, ay = s.pointA.y, dx = s.pointB.x - ax, dy = s.pointB.y - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

TEST(CircleIntoSegment, AgreesWithAFinelySteppedReference)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> place(-10.0f, 10.0f);
    std::uniform_real_distribution<float> size(0.2f, 3.0f);
    int crossings = 0;
    for (int n = 0; n < 3000; ++n) {
        const Math::LineSegment2D segment({place(random), place(random)}, {place(random), place(random)});
        const Vector2D c0(place(random), place(random)), c1(place(random), place(random));
        const float r = size(random);
        Vector2D u = segment.pointB - segment.pointA;
        u.Normalize();
        const Vector2D front = Collision2D::FrontNormal(u);
        // Circles that start clear of the segment, in front of it, and head
        // against its front: the ones a sweep promises to find.
        if (SegmentDistance(c0.x, c0.y, segment) <= r + 1e-3 || (c0 - segment.pointA).Dot(front) <= 0.0f ||
            (c1 - c0).Dot(front) > 0.0f)
            continue;
        double first = -1.0;
        const int steps = 20000;
        for (int k = 0; k <= steps && first < 0; ++k) {
            const double t = double(k) / steps;
            if (SegmentDistance(c0.x + (double(c1.x) - c0.x) * t, c0.y + (double(c1.y) - c0.y) * t, segment) <= r)
                first = t;
        }
        float minimum = 0.0f;
        const Collision2D::SweptOffers offers = Collision2D::SweepCircleIntoSegment(
            Math::Circle2D(c0, r), c1, c1, r, segment, Sliding(c1 - c0), minimum);
        SCOPED_TRACE(n);
        if (first < 0.0) {
            for (int k = 0; k < offers.count; ++k)
                EXPECT_GT(offers.offer[k].toi, 0.999f); // at most a graze at the end
            continue;
        }
        ASSERT_GE(offers.count, 1);
        float toi = 2.0f;
        for (int k = 0; k < offers.count; ++k)
            toi = std::min(toi, offers.offer[k].toi);
        const double pathLength = std::hypot(double(c1.x) - c0.x, double(c1.y) - c0.y);
        EXPECT_NEAR(toi, first, 1.0 / steps + 1e-4 * (1.0 + 20.0 / pathLength));
        ++crossings;
    }
    EXPECT_GT(crossings, 50);
}

} // namespace
