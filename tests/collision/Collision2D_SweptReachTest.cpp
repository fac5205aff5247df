// The shortcuts of the collision step: remembered poses are bit for bit
// fresh ones (poses that do not turn equal in value), and a pair or static
// shape passed clear is one the sub-step tests would have found nothing
// with, leaving the same sub-step origins.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_PoseCache.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_Utilities.h"
#include "Math_Matrix3x3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace Collision2D;
using Math::Vector2D;

// The same bits in every entry; a value that is not a number matches any
// other such value (which of two such operands a sum passes on is the
// compiler's choice).
bool SameBits(const Math::Matrix3x3& a, const Math::Matrix3x3& b)
{
    for (int k = 0; k < 9; ++k) {
        const bool bothNaN = std::isnan(a.m[k]) && std::isnan(b.m[k]);
        if (!bothNaN && std::memcmp(&a.m[k], &b.m[k], sizeof(float)) != 0)
            return false;
    }
    return true;
}

// The same bits in both coordinates, under the same rule.
bool SameBits(const Vector2D& a, const Vector2D& b)
{
    const auto same = [](float u, float v) {
        return (std::isnan(u) && std::isnan(v)) || std::memcmp(&u, &v, sizeof(float)) == 0;
    };
    return same(a.x, b.x) && same(a.y, b.y);
}

// The same values in every entry, where a zero matches a zero of either
// sign and a value that is not a number any other such value: a pose that
// does not turn is placed by plain sums, which may give a zero the other
// sign than the matrix products do.
bool SameValues(const Math::Matrix3x3& a, const Math::Matrix3x3& b)
{
    for (int k = 0; k < 9; ++k)
        if (!(a.m[k] == b.m[k] || (std::isnan(a.m[k]) && std::isnan(b.m[k]))))
            return false;
    return true;
}

// The same values where the reference's coordinates are finite (an
// overflowing sum puts a product of 0 by infinity into the matrix route's
// other coordinate, and a not-a-number into its own).
bool SameFiniteValues(const Vector2D& a, const Vector2D& reference)
{
    const auto same = [](float u, float v) { return !std::isfinite(v) || u == v; };
    return same(a.x, reference.x) && same(a.y, reference.y);
}

bool FiniteEntries(const Math::Matrix3x3& m)
{
    for (const float v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool AllFinite(std::initializer_list<float> values)
{
    for (const float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// ApplyUnturned against the matrix route: the same values where the
// arguments and the route's result are finite; a coordinate made from a
// value that is not finite is not finite either.
void ExpectPlacedUnturned(const Vector2D& position, const Vector2D& pivot, const Vector2D& q)
{
    const Vector2D placed = PoseCache::ApplyUnturned(position, pivot, q);
    if (AllFinite({position.x, position.y, pivot.x, pivot.y, q.x, q.y})) {
        Math::Matrix3x3 toPivot, place, pose;
        toPivot.SetTranslation(Vector2D(-pivot.x, -pivot.y));
        place.SetTranslation(position + pivot);
        place.Multiply(toPivot, pose);
        EXPECT_TRUE(SameFiniteValues(placed, Math::Matrix3x3::TransformPoint(pose, q)))
            << position.x << " " << position.y << " " << pivot.x << " " << pivot.y << " " << q.x << " " << q.y;
        return;
    }
    if (!AllFinite({position.x, pivot.x, q.x})) {
        EXPECT_FALSE(std::isfinite(placed.x)) << position.x << " " << pivot.x << " " << q.x;
    }
    if (!AllFinite({position.y, pivot.y, q.y})) {
        EXPECT_FALSE(std::isfinite(placed.y)) << position.y << " " << pivot.y << " " << q.y;
    }
}

// The pose as the matrix operations compose it.
Math::Matrix3x3 ComposedPose(const Vector2D& position, const Vector2D& pivot, float degrees)
{
    Math::Matrix3x3 toPivot, turn, place, result;
    toPivot.SetTranslation(Vector2D(-pivot.x, -pivot.y));
    turn.SetRotation(degrees);
    place.SetTranslation(position + pivot);
    turn.Multiply(toPivot, result);
    place.Multiply(result, result);
    return result;
}

TEST(PoseCache, RemembersPosesAndRotationsBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        Vector2D position, pivot;
        float degrees;
    } cases[] = {
        {{0, 0}, {0, 0}, 0},          {{-0.0f, 0}, {0, -0.0f}, -0.0f}, {{12.5f, -3}, {2, 1}, 90},
        {{1e7f, -1e7f}, {3, 4}, 33.3f}, {{5, 5}, {0, 0}, 360},          {{nan, 1}, {0, 0}, 10},
        {{1, 1}, {inf, 0}, 10},        {{1, 1}, {0, 0}, nan},           {{-2.75f, 8}, {-1, 0.5f}, -720.5f},
        // Poses that do not turn, with signed zeros, huge, infinite and
        // not-a-number positions and pivots.
        {{-0.0f, -0.0f}, {-0.0f, -0.0f}, 0},   {{-0.0f, -0.0f}, {-0.0f, -0.0f}, -0.0f},
        {{3, -0.0f}, {-3, 0}, 0},              {{0, -0.0f}, {-0.0f, 0}, -0.0f},
        {{inf, 1}, {0, 0}, 0},                 {{1, -inf}, {2, 3}, -0.0f},
        {{1, 1}, {-inf, 2}, -0.0f},            {{1, 1}, {2, inf}, 0},
        {{nan, nan}, {1, 1}, -0.0f},           {{1, 2}, {nan, 0}, 0},
        {{1e30f, -1e-30f}, {-1e30f, 7}, 0},    {{3.0e38f, -3.0e38f}, {3.0e38f, -3.0e38f}, -0.0f},
    };
    PoseCache cache;
    for (int round = 0; round < 3; ++round) { // fresh, remembered, and after the entries were reused
        for (const auto& c : cases) {
            const bool turns = !PoseCache::IsZeroAngle(c.degrees);
            const bool finite = AllFinite({c.position.x, c.position.y, c.pivot.x, c.pivot.y});
            const Math::Matrix3x3 pose = cache.Pose(c.position, c.pivot, c.degrees);
            const Math::Matrix3x3 composed = ComposedPose(c.position, c.pivot, c.degrees);
            if (turns) {
                EXPECT_TRUE(SameBits(pose, composed)) << c.position.x << " " << c.pivot.x << " " << c.degrees;
            } else if (finite && FiniteEntries(composed)) {
                EXPECT_TRUE(SameValues(pose, composed))
                    << c.position.x << " " << c.pivot.x << " " << c.degrees;
            }
            Math::Matrix3x3 turn;
            turn.SetRotation(c.degrees);
            EXPECT_TRUE(SameBits(cache.Rotation(c.degrees), turn));
            const Vector2D p(3.5f, -1.25f);
            const Vector2D applied = Math::Matrix3x3::TransformPoint(pose, p);
            const Vector2D transformed = Math::Matrix3x3::TransformPoint(ComposedPose(c.position, c.pivot, c.degrees), p);
            if (turns) {
                EXPECT_TRUE(SameBits(applied, transformed));
                continue;
            }
            if (finite) {
                EXPECT_TRUE(SameFiniteValues(applied, transformed));
            }
            // The inline placing of a pose that does not turn, also of
            // signed zeros and values that are not finite.
            const Vector2D points[] = {p, {0, 0}, {-0.0f, 0}, {0, -0.0f}, {-0.0f, -0.0f}, {-7, 0}, {0, -2e30f},
                                       {inf, 1}, {1, nan}};
            for (const Vector2D& q : points)
                ExpectPlacedUnturned(c.position, c.pivot, q);
        }
    }
}

TEST(PoseCache, PlacesPointsOfPosesThatDoNotTurnAsTheMatrixDoes)
{
    // Seeded draws from values whose sums and products by 0 or 1 keep or
    // change their sign, overflow, or stay below the normal range.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-45f, -1e-45f, 1e-38f, 3.0e38f, -3.0e38f,
                            0.1f, -2.5f, 1e7f, std::numeric_limits<float>::infinity()};
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, std::size(values) - 1);
    std::uniform_real_distribution<float> any(-1000.0f, 1000.0f);
    const auto draw = [&] { return random() % 3 == 0 ? any(random) : values[pick(random)]; };
    for (int k = 0; k < 20000; ++k) {
        const Vector2D position(draw(), draw()), pivot(draw(), draw()), q(draw(), draw());
        ExpectPlacedUnturned(position, pivot, q);
        if (HasFailure())
            return;
    }
}

TEST(SweptReach, DistancesBetweenPointsAndSegments)
{
    EXPECT_DOUBLE_EQ(DistanceToSegment({0, 3}, {-1, 0}, {1, 0}), 3.0);
    EXPECT_DOUBLE_EQ(DistanceToSegment({4, 4}, {-1, 0}, {1, 0}), 5.0); // nearest the end point
    EXPECT_DOUBLE_EQ(DistanceToSegment({4, 4}, {1, 0}, {1, 0}), 5.0);  // a segment of one point
    EXPECT_DOUBLE_EQ(SegmentsDistance({-1, -1}, {1, 1}, {-1, 1}, {1, -1}), 0.0);  // crossing
    EXPECT_DOUBLE_EQ(SegmentsDistance({0, 0}, {4, 0}, {1, 2}, {3, 2}), 2.0);      // parallel
    EXPECT_DOUBLE_EQ(SegmentsDistance({0, 0}, {4, 0}, {6, 0}, {9, 0}), 2.0);      // on one line
    EXPECT_DOUBLE_EQ(SegmentsDistance({0, 0}, {0, 0}, {3, 4}, {3, 4}), 5.0);      // two points
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(SegmentsDistance({0, 0}, {4, 0}, {nan, 2}, {3, 2})));
    EXPECT_TRUE(std::isnan(DistanceToSegment({0, 0}, {nan, 0}, {1, 0})));
}

// Random bodies of segments and circles, moving and turning, built twice
// from one seed: one world asks whether the body passes clear, the other
// runs the sub-step tests.
class PassedClear : public ::testing::Test {
protected:
    struct World {
        std::vector<CollisionActor*> actors;
        std::vector<std::unique_ptr<DynamicObject>> bodies;
        std::unique_ptr<StaticCollisionLineSegment> segment;
        std::unique_ptr<StaticCollisionCircle> circle;
        ~World() { CollisionActor::DeleteAll(actors); }
    };

    // A body in geometric mode holding an actor of the one frame.
    static DynamicObject& AddBodyOf(World& world, CollisionFrame* frame)
    {
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        world.actors.push_back(new CollisionActor());
        world.actors.back()->AddAnimation(animation);
        world.bodies.push_back(std::make_unique<DynamicObject>());
        DynamicObject& o = *world.bodies.back();
        o.index = int32_t(world.bodies.size());
        o.SetCollisionType(1);
        o.AddCollisionData(world.actors.back(), 0, 0);
        return o;
    }

    // A moving body far from any other AddBody places.
    static DynamicObject& AddFarMover(World& world, std::mt19937& random)
    {
        DynamicObject& far = AddBody(world, random, true);
        far.SetOldPosition(Vector2D(1e4f, 1e4f));
        far.SetPosition(Vector2D(1e4f + 1, 1e4f));
        far.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        return far;
    }

    static DynamicObject& AddBody(World& world, std::mt19937& random, bool moving)
    {
        std::uniform_real_distribution<float> near(-6.0f, 6.0f), size(0.5f, 4.0f), unit(0.0f, 1.0f);
        auto* frame = new CollisionFrame();
        const bool circlesOnly = unit(random) < 0.4f;
        if (!circlesOnly)
            for (int k = 0, n = int(unit(random) * 3); k <= n; ++k)
                frame->AddLineSegment(Vector2D(near(random), near(random)), Vector2D(near(random), near(random)), 10 + k, false);
        for (int k = 0, n = int(unit(random) * 2); k <= n; ++k)
            frame->AddCircle(Vector2D(near(random) / 3, near(random) / 3), size(random), 20 + k, false);
        DynamicObject& o = AddBodyOf(world, frame);
        if (unit(random) < 0.3f)
            o.SetCenter(Vector2D(near(random) / 2, near(random) / 2));
        o.SetCollisionThickness(unit(random) < 0.5f ? 0.0f : 2.0f * unit(random));
        std::uniform_real_distribution<float> spot(-30.0f, 30.0f), step(-12.0f, 12.0f);
        const Vector2D from(spot(random), spot(random));
        const float angle = unit(random) < 0.5f ? 0.0f : 360.0f * unit(random);
        const bool turning = moving && unit(random) < 0.4f;
        o.SetOldPosition(from);
        o.SetPosition(moving ? from + Vector2D(step(random), step(random)) : from);
        o.SetOldOrientation(angle);
        o.SetOrientation(turning ? angle + 60.0f * (unit(random) - 0.5f) : angle);
        o.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        return o;
    }

    // A body of one circle about its pivot, moving from one place to
    // another.
    static DynamicObject& AddCircleBody(World& world, float radius, Vector2D from, Vector2D to)
    {
        auto* frame = new CollisionFrame();
        frame->AddCircle(Vector2D(0, 0), radius, 30, false);
        DynamicObject& o = AddBodyOf(world, frame);
        o.SetOldPosition(from);
        o.SetPosition(to);
        o.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        return o;
    }

    // Two circles whose paths pass close to touching: the other starts
    // beside the first one's path, a little farther or nearer than the
    // two radii, and moves a little.
    static void AddGrazingPair(World& world, std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f), step(-4.0f, 4.0f);
        const float ra = 1.0f + 3.0f * unit(random), rb = 1.0f + 3.0f * unit(random);
        const float angle = 6.2831853f * unit(random), length = 1.0f + 11.0f * unit(random);
        const Vector2D along(std::cos(angle), std::sin(angle)), across(-along.y, along.x);
        AddCircleBody(world, ra, Vector2D(0, 0), along * length);
        const Vector2D from = along * (length * unit(random)) + across * (ra + rb - 0.5f + 3.0f * unit(random));
        AddCircleBody(world, rb, from, from + Vector2D(step(random), step(random)));
    }

    static void ExpectSameOrigin(const DynamicObject& passed, const DynamicObject& tested)
    {
        EXPECT_EQ(passed.motion.subStepOrigin, tested.motion.subStepOrigin);
    }

    // Whether the first body of the first world passes clear of the second;
    // when it does, the same pair of the second world runs the sub-step
    // tests, which must record nothing and leave the same sub-step origins.
    static bool PassesClearAsTheTestsFind(World& first, World& second, int trial)
    {
        DynamicObject& a1 = *first.bodies[0];
        DynamicObject& b1 = *first.bodies[1];
        DynamicObject& a2 = *second.bodies[0];
        DynamicObject& b2 = *second.bodies[1];
        if (!a1.PassesClearOf(b1))
            return false;
        const uint8_t layer = 1;
        a2.CollideWithDynamicObject(&b2, &layer);
        EXPECT_EQ(a2.collisionResults.objectContactsUsed, 0) << "trial " << trial;
        EXPECT_EQ(b2.collisionResults.objectContactsUsed, 0) << "trial " << trial;
        ExpectSameOrigin(a1, a2);
        ExpectSameOrigin(b1, b2);
        return true;
    }
};

TEST_F(PassedClear, PairsPassedClearRecordNothingInTheSubStepTests)
{
    int passed = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        World first, second;
        std::mt19937 randomA(trial), randomB(trial);
        const bool otherMoves = trial % 3 != 0;
        if (trial % 2 == 0) {
            AddGrazingPair(first, randomA);
            AddGrazingPair(second, randomB);
        } else {
            AddBody(first, randomA, true);
            AddBody(first, randomA, otherMoves);
            AddBody(second, randomB, true);
            AddBody(second, randomB, otherMoves);
        }
        passed += PassesClearAsTheTestsFind(first, second, trial) ? 1 : 0;
    }
    EXPECT_GT(passed, 400);
}

// Bodies of circles alone that do not turn: one to three circles about
// the pivot (the pivot itself moved now and then), a fixed angle, often a
// thickness; the second body starts near, touching or inside the first
// and moves a little or rests, sometimes far from the world's origin.
TEST_F(PassedClear, TranslatedCirclePairsPassedClearRecordNothingInTheSubStepTests)
{
    const auto addBody = [](World& world, std::mt19937& random, Vector2D from, Vector2D step, float angle) -> DynamicObject& {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f), offset(-1.5f, 1.5f), size(1.0f, 4.0f);
        auto* frame = new CollisionFrame();
        const bool apart = unit(random) < 0.3f;
        for (int k = 0, n = int(unit(random) * 3); k <= n; ++k)
            frame->AddCircle(apart ? Vector2D(offset(random), offset(random)) : Vector2D(0, 0), size(random), 40 + k, false);
        DynamicObject& o = AddBodyOf(world, frame);
        if (unit(random) < 0.3f)
            o.SetCenter(Vector2D(offset(random), offset(random)));
        o.SetCollisionThickness(unit(random) < 0.5f ? 0.0f : 1.5f * unit(random));
        o.SetOldPosition(from);
        o.SetPosition(from + step);
        o.SetOldOrientation(angle);
        o.SetOrientation(angle);
        o.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        return o;
    };
    const auto addPair = [&](World& world, std::mt19937& random, bool otherMoves) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f), step(-6.0f, 6.0f);
        const Vector2D origin = unit(random) < 0.3f ? Vector2D(1500.0f, -900.0f) : Vector2D(0, 0);
        const float turn = 6.2831853f * unit(random), apart = 12.0f * unit(random);
        const float angle = unit(random) < 0.5f ? 0.0f : 360.0f * unit(random);
        addBody(world, random, origin, Vector2D(step(random), step(random)), angle);
        const Vector2D from = origin + Vector2D(std::cos(turn), std::sin(turn)) * apart;
        const Vector2D move = otherMoves ? Vector2D(step(random), step(random)) : Vector2D(0, 0);
        addBody(world, random, from, move, unit(random) < 0.5f ? 0.0f : 360.0f * unit(random));
    };
    int passed = 0;
    for (int trial = 0; trial < 6000; ++trial) {
        World first, second;
        std::mt19937 randomA(trial), randomB(trial);
        const bool otherMoves = trial % 3 != 0;
        addPair(first, randomA, otherMoves);
        addPair(second, randomB, otherMoves);
        passed += PassesClearAsTheTestsFind(first, second, trial) ? 1 : 0;
    }
    // Most pairs start within a sub-step's travel of touching, where only
    // the tests' own legs tell them apart.
    EXPECT_GT(passed, 2500);
}

// Two bodies of one circle of radius 4 about the pivot that do not turn:
// which pairs pass clear, and that the sub-step tests agree.
TEST_F(PassedClear, TranslatedCirclePairsPassClearWhenEveryLegIsClearDeepOrHeadingAway)
{
    struct Case {
        const char* name;
        Vector2D from, to, otherFrom, otherTo;
        float thickness;
        bool clear;
    };
    const Case cases[] = {
        {"side by side, 8.6 apart, moving together", {0, 0}, {3, 0}, {0, 8.6f}, {3, 8.6f}, 0.0f, true},
        {"overlapping and parting", {0, 0}, {3, 0}, {-5, 0}, {-8, 0}, 0.0f, true},
        {"overlapping, one chasing the other", {0, 0}, {3, 0}, {5, 0}, {8, 0}, 0.0f, true},
        {"overlapping less than the thickness, one chasing the other", {0, 0}, {3, 0}, {7.8f, 0}, {10.8f, 0}, 0.5f, false},
        {"meeting head on", {0, 0}, {3, 0}, {12, 0}, {9, 0}, 0.0f, false},
        {"running into one at rest", {0, 0}, {3, 0}, {10, 0}, {10, 0}, 0.0f, false},
        {"grazing one at rest", {0, 0}, {3, 0}, {1.5f, 7.9f}, {1.5f, 7.9f}, 0.0f, false},
        {"passing one at rest just clear", {0, 0}, {3, 0}, {1.5f, 8.2f}, {1.5f, 8.2f}, 0.0f, true},
    };
    for (const Case& c : cases) {
        World first, second;
        for (World* world : {&first, &second}) {
            AddCircleBody(*world, 4.0f, c.from, c.to).SetCollisionThickness(c.thickness);
            AddCircleBody(*world, 4.0f, c.otherFrom, c.otherTo).SetCollisionThickness(c.thickness);
        }
        EXPECT_EQ(first.bodies[0]->PassesClearOf(*first.bodies[1]), c.clear) << c.name;
        const uint8_t layer = 1;
        second.bodies[0]->CollideWithDynamicObject(second.bodies[1].get(), &layer);
        EXPECT_EQ(second.bodies[0]->collisionResults.objectContactsUsed, c.clear ? 0 : 1) << c.name;
    }
}

TEST_F(PassedClear, StaticShapesPassedClearRecordNothingInTheSweeps)
{
    int passed = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        World first, second;
        std::mt19937 randomA(trial), randomB(trial);
        DynamicObject& a1 = AddBody(first, randomA, true);
        DynamicObject& a2 = AddBody(second, randomB, true);
        std::mt19937 shapes(trial);
        std::uniform_real_distribution<float> spot(-40.0f, 40.0f), size(0.5f, 8.0f);
        const Math::LineSegment2D line(Vector2D(spot(shapes), spot(shapes)), Vector2D(spot(shapes), spot(shapes)));
        const Math::Circle2D round(Vector2D(spot(shapes), spot(shapes)), size(shapes));
        StaticCollisionLineSegment segment;
        segment.SetLineSegment(line);
        StaticCollisionCircle circle;
        circle.SetCircle(round);
        const DynamicObject::StaticReach reach = a1.ReachOfStaticTests();
        const uint8_t layer = 1;
        if (a1.PassesClearOf(segment, reach)) {
            ++passed;
            a2.SweepAgainstStaticLineSegment(segment, &layer);
            EXPECT_EQ(a2.collisionResults.staticLineSegmentContactsUsed, 0) << "trial " << trial;
            ExpectSameOrigin(a1, a2);
        }
        if (a1.PassesClearOf(circle, reach)) {
            ++passed;
            a2.SweepAgainstStaticCircle(circle, &layer);
            EXPECT_EQ(a2.collisionResults.staticCircleContactsUsed, 0) << "trial " << trial;
            ExpectSameOrigin(a1, a2);
        }
    }
    EXPECT_GT(passed, 1000);
}

// Grazing cases walked across the passing-clear margin: a pair or a
// static shape is set beside a body's path at a gap stepped from inside
// the touching distance to past where the shortcut passes it (and one
// overlap walked from one that is kept to ones too deep to keep), near
// the origin and far from it (where the margin's size term leads). At every
// gap a body passed clear must be one whose sub-step tests record nothing,
// and each walk must cross both: gaps the tests record and gaps passed.
TEST_F(PassedClear, CrossingTheMargin)
{
    enum class Kind { MovingCircles, PastResting, TurningPastResting, StaticCircle, StaticSegment, DeepOverlap };
    struct Walk {
        const char* name;
        Kind kind;
        float touch; // the gap at which the shapes touch (or the overlap starts to count)
    };
    const Walk walks[] = {
        {"two circles on parallel paths", Kind::MovingCircles, 8.0f},
        {"circle and segment past a resting circle", Kind::PastResting, 8.0f},
        {"turning circle and segment past a resting circle", Kind::TurningPastResting, 8.0f},
        {"circle past a static circle", Kind::StaticCircle, 9.0f},
        {"circle past the end of a static segment", Kind::StaticSegment, 4.0f},
        // Head on into a resting circle from an overlap: one of less than
        // the thickness 1.5 is kept, a deeper one passes (gaps walk down).
        {"circle running deeper into an overlap", Kind::DeepOverlap, 6.5f},
    };
    // A circle of radius 4 about the pivot, with a segment inside it when
    // asked (then only the distance of the paths can pass the pair).
    const auto addWalker = [](World& world, bool segment, Vector2D from, Vector2D to, float turn) -> DynamicObject& {
        auto* frame = new CollisionFrame();
        frame->AddCircle(Vector2D(0, 0), 4.0f, 30, false);
        if (segment)
            frame->AddLineSegment(Vector2D(-2, 0), Vector2D(2, 0), 31, false);
        DynamicObject& o = AddBodyOf(world, frame);
        o.SetOldPosition(from);
        o.SetPosition(to);
        o.SetOrientation(turn);
        o.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        return o;
    };
    const float bases[] = {0.0f, 1500.0f, -40000.0f, 100000.0f};
    const float angles[] = {0.0f, 0.7f};
    for (const Walk& walk : walks) {
        for (const float base : bases) {
            for (const float angle : angles) {
                const Vector2D along(std::cos(angle), std::sin(angle)), across(-along.y, along.x);
                const Vector2D start = Vector2D(base, -0.5f * base), end = start + along * 3.0f;
                // Past the box of the static tests: the margin, one sub-step
                // and the box's own room.
                const float span = 6.0f + 3e-4f * std::fabs(base);
                const int steps = 600;
                int recorded = 0, passed = 0;
                float lastRecorded = -1.0f, firstPassed = -1.0f;
                for (int k = 0; k <= steps; ++k) {
                    const bool deep = walk.kind == Kind::DeepOverlap;
                    const float gap = deep ? walk.touch + 0.25f - span * float(k) / float(steps)
                                           : walk.touch - 0.25f + span * float(k) / float(steps);
                    if (gap < 0.1f)
                        break;
                    const Vector2D beside = deep ? start + along * gap : start + along * 1.5f + across * gap;
                    bool clear = false, hit = false;
                    World first, second;
                    for (World* world : {&first, &second}) {
                        const bool withSegment = walk.kind == Kind::PastResting || walk.kind == Kind::TurningPastResting;
                        DynamicObject& a = addWalker(*world, withSegment, start, end,
                                                     walk.kind == Kind::TurningPastResting ? 30.0f : 0.0f);
                        a.SetCollisionThickness(deep ? 1.5f : 0.0f);
                        const uint8_t layer = 1;
                        if (walk.kind == Kind::StaticCircle || walk.kind == Kind::StaticSegment) {
                            StaticCollisionCircle circle;
                            circle.SetCircle(Math::Circle2D(beside, 5.0f));
                            StaticCollisionLineSegment segment;
                            segment.SetLineSegment(Math::LineSegment2D(beside, beside + across * 10.0f));
                            const bool round = walk.kind == Kind::StaticCircle;
                            if (world == &first) {
                                const DynamicObject::StaticReach reach = a.ReachOfStaticTests();
                                clear = round ? a.PassesClearOf(circle, reach) : a.PassesClearOf(segment, reach);
                            } else if (round) {
                                a.SweepAgainstStaticCircle(circle, &layer);
                                hit = a.collisionResults.staticCircleContactsUsed > 0;
                            } else {
                                a.SweepAgainstStaticLineSegment(segment, &layer);
                                hit = a.collisionResults.staticLineSegmentContactsUsed > 0;
                            }
                            continue;
                        }
                        const bool moves = walk.kind == Kind::MovingCircles;
                        const Vector2D otherEnd = moves ? beside - along * 3.0f : beside;
                        DynamicObject& b = addWalker(*world, false, moves ? beside + along * 1.5f : beside,
                                                     moves ? otherEnd + along * 1.5f : beside, 0.0f);
                        b.SetCollisionThickness(deep ? 1.5f : 0.0f);
                        if (world == &first) {
                            clear = a.PassesClearOf(b);
                        } else {
                            a.CollideWithDynamicObject(&b, &layer);
                            hit = a.collisionResults.objectContactsUsed > 0;
                        }
                    }
                    EXPECT_FALSE(clear && hit) << walk.name << " at " << base << ", angle " << angle << ", gap " << gap;
                    recorded += hit ? 1 : 0;
                    passed += clear ? 1 : 0;
                    lastRecorded = hit ? gap : lastRecorded;
                    firstPassed = clear && firstPassed < 0.0f ? gap : firstPassed;
                }
                EXPECT_GT(recorded, 0) << walk.name << " at " << base << ", angle " << angle;
                // Far out the margin outgrows an overlap of radius 4.
                if (walk.kind == Kind::DeepOverlap && std::fabs(base) > 50000.0f)
                    continue;
                EXPECT_GT(passed, 0) << walk.name << " at " << base << ", angle " << angle;
                if (walk.kind == Kind::DeepOverlap) {
                    EXPECT_GT(lastRecorded, firstPassed) << walk.name << " at " << base << ", angle " << angle;
                } else {
                    EXPECT_LT(lastRecorded, firstPassed) << walk.name << " at " << base << ", angle " << angle;
                }
            }
        }
    }
}

TEST_F(PassedClear, NothingIsPassedWithoutAReachOrAtRest)
{
    World world;
    std::mt19937 random(5);
    DynamicObject& resting = AddBody(world, random, false);
    DynamicObject& far = AddFarMover(world, random);
    EXPECT_FALSE(resting.PassesClearOf(far)) << "a body at rest runs its touch tests";
    EXPECT_TRUE(far.PassesClearOf(resting));
    far.filter.collisionThickness = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(far.PassesClearOf(resting));
    far.filter.collisionThickness = 0.0f;
    far.shapeReach = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(far.PassesClearOf(resting));
    EXPECT_FALSE(far.ReachOfStaticTests().known);
}

TEST_F(PassedClear, AnyPoseValueThatIsNotFiniteStopsPassingClear)
{
    World world;
    std::mt19937 random(5);
    DynamicObject& resting = AddBody(world, random, false);
    DynamicObject& far = AddFarMover(world, random);
    float* const values[] = {&far.pose.oldPosition.x,  &far.pose.oldPosition.y, &far.motion.displacement.x, &far.motion.displacement.y,
                             &far.pose.center.x,       &far.pose.center.y,      &far.motion.rotation,       &far.filter.collisionThickness};
    const float odd[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    for (size_t k = 0; k < std::size(values); ++k) {
        for (const float value : odd) {
            const float kept = *values[k];
            *values[k] = value;
            EXPECT_FALSE(far.PassesClearOf(resting)) << "value " << k << " set to " << value;
            EXPECT_FALSE(far.ReachOfStaticTests().known) << "value " << k << " set to " << value;
            *values[k] = kept;
        }
        EXPECT_TRUE(far.PassesClearOf(resting)) << "value " << k << " restored";
    }
}

} // namespace
