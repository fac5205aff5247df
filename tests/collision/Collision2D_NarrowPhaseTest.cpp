// The narrow phase of dynamic objects: swept pair tests, the pair driver,
// the tests against static shapes and the discrete tests of resting objects.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_CollisionId.h"
#include "Collision2D_CollisionLayer.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Core_Allocation.h"
#include "Core_ObjectPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Collision2D;
using Math::Vector2D;

struct SegmentSpec {
    Vector2D a, b;
    uint32_t id;
};
struct CircleSpec {
    Vector2D centre;
    float radius;
    uint32_t id;
};

void ExpectXY(const Vector2D& actual, float x, float y, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

class NarrowPhase : public ::testing::Test {
protected:
    void TearDown() override
    {
        objects.clear();
        CollisionActor::DeleteAll(assets);
    }

    // A new object in geometric mode whose one frame holds the shapes.
    DynamicObject& Make(const std::vector<SegmentSpec>& segments, const std::vector<CircleSpec>& circles)
    {
        auto* frame = new CollisionFrame();
        for (const SegmentSpec& s : segments)
            frame->AddLineSegment(s.a, s.b, s.id, false);
        for (const CircleSpec& c : circles)
            frame->AddCircle(c.centre, c.radius, c.id, false);
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        auto* actor = new CollisionActor();
        actor->AddAnimation(animation);
        assets.push_back(actor);
        objects.push_back(std::make_unique<DynamicObject>());
        DynamicObject& o = *objects.back();
        o.index = static_cast<int32_t>(objects.size()) - 1;
        o.SetCollisionType(1);
        o.AddCollisionData(actor, 0, 0);
        return o;
    }

    // Moves o from one pose to another and prepares it for the step.
    static void Move(DynamicObject& o, Vector2D from, Vector2D to, float fromAngle = 0, float toAngle = 0)
    {
        o.SetOldPosition(from);
        o.SetPosition(to);
        o.SetOldOrientation(fromAngle);
        o.SetOrientation(toAngle);
        o.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    }

    static DGEO_C& Contact(DynamicObject& o, int k) { return o.collisionResults.objectContacts[k]; }
    static DGEO_C& Current(DynamicObject& o) { return Contact(o, o.collisionResults.objectContactsUsed); }

    std::vector<CollisionActor*> assets;
    std::vector<std::unique_ptr<DynamicObject>> objects;
    const uint8_t layer = 2;
};

TEST_F(NarrowPhase, SegmentsAgainstARestingSegmentMeetWithBothEndPoints)
{
    DynamicObject& mover = Make({{{3, 1}, {1, 1}, 11}}, {});
    DynamicObject& rest = Make({{{0, 0}, {10, 0}, 22}}, {});
    Move(mover, {0, 0}, {0, -2});
    Move(rest, {0, 0}, {0, 0});
    mover.motion.interpolationValue = 1;
    float toi = 2.0f;
    ASSERT_TRUE(mover.SweepSegmentsVsRestingSegments(rest, &layer, 1.0f, 1.0f, toi));
    EXPECT_FLOAT_EQ(toi, 0.5f);

    const DGEO_C& mine = Current(mover);
    ASSERT_EQ(mine.currentLineSegmentsNumber, 1);
    const LNS_C& c = mine.lineSegments[0];
    EXPECT_EQ(c.numberOfIntersectedPoints, 2);
    ExpectXY(c.contactPoint[0], 3, 0);
    ExpectXY(c.contactPoint[1], 1, 0);
    ExpectXY(c.normal[0], 0, 1);
    ExpectXY(c.normal[1], 0, 1);
    EXPECT_FLOAT_EQ(c.penetrationDistance, 1.0f);
    EXPECT_EQ(c.userId, 22u);
    EXPECT_EQ(c.myLineSegmentUserId[0], 11u);

    const DGEO_C& theirs = Current(rest);
    ASSERT_EQ(theirs.currentLineSegmentsNumber, 1);
    const LNS_C& m = theirs.lineSegments[0];
    EXPECT_EQ(m.numberOfIntersectedPoints, 2);
    ExpectXY(m.contactPoint[1], 1, 0);
    ExpectXY(m.normal[0], 0, -1);
    EXPECT_EQ(m.userId, 11u);
    EXPECT_EQ(m.myLineSegmentUserId[0], 22u);

    // Led by the back side, the same motion meets nothing.
    DynamicObject& backwards = Make({{{1, 1}, {3, 1}, 12}}, {});
    Move(backwards, {0, 0}, {0, -2});
    backwards.motion.interpolationValue = 1;
    toi = 2.0f;
    EXPECT_FALSE(backwards.SweepSegmentsVsRestingSegments(rest, &layer, 1.0f, 1.0f, toi));
    EXPECT_EQ(toi, 2.0f);
    EXPECT_EQ(Current(backwards).currentLineSegmentsNumber, 0);
}

TEST_F(NarrowPhase, TwoMovingSegmentsGiveThePartnerAMirrorAtTheEndOfTheSubStep)
{
    DynamicObject& a = Make({{{0, 0}, {10, 0}, 1}}, {});
    DynamicObject& b = Make({{{12, 0}, {-2, 0}, 2}}, {});
    Move(a, {0, 0}, {0, 4});
    Move(b, {0, 3}, {2, 3});
    float toiA = 2.0f, toiB = 2.0f;
    bool hitA = false, hitB = false;
    a.SweepSegmentsVsSegments(b, &layer, 0.5f, 2.0f, toiA, toiB, 2, hitA, hitB);
    EXPECT_TRUE(hitA);
    EXPECT_FLOAT_EQ(toiA, 0.5f);
    const LNS_C& c = Current(a).lineSegments[0];
    EXPECT_EQ(Current(a).currentLineSegmentsNumber, 1);
    EXPECT_EQ(c.numberOfIntersectedPoints, 2);
    ExpectXY(c.contactPoint[0], 0, 3);
    ExpectXY(c.contactPoint[1], 10, 3);
    ExpectXY(c.normal[0], 0, -1);
    EXPECT_FLOAT_EQ(c.penetrationDistance, 1.0f);
    // No pass of b ever headed in: b is hit too, at the end of the sub-step.
    EXPECT_TRUE(hitB);
    EXPECT_FLOAT_EQ(toiB, 1.0f);
    ASSERT_EQ(Current(b).currentLineSegmentsNumber, 1);
    ExpectXY(Current(b).lineSegments[0].normal[1], 0, 1);

    // A partner that holds an earlier time keeps it.
    DynamicObject& c2 = Make({{{0, 0}, {10, 0}, 1}}, {});
    DynamicObject& d2 = Make({{{12, 0}, {-2, 0}, 2}}, {});
    Move(c2, {0, 0}, {0, 4});
    Move(d2, {0, 3}, {2, 3});
    toiA = 2.0f;
    toiB = 0.25f;
    hitA = hitB = false;
    c2.SweepSegmentsVsSegments(d2, &layer, 0.5f, 2.0f, toiA, toiB, 2, hitA, hitB);
    EXPECT_FLOAT_EQ(toiB, 0.25f);
}

TEST_F(NarrowPhase, DriverSweepsAMovingCircleIntoARestingOne)
{
    DynamicObject& mover = Make({}, {{{0, 0}, 1, 7}});
    DynamicObject& rest = Make({}, {{{0, 0}, 2, 8}});
    mover.SetZCollision(3);
    rest.SetZCollision(4);
    Move(mover, {0, 0}, {10, 0});
    Move(rest, {10, 0}, {10, 0});
    ASSERT_EQ(mover.motion.interpolationValue, 10);
    mover.CollideWithDynamicObject(&rest, &layer);

    ASSERT_EQ(mover.collisionResults.objectContactsUsed, 1);
    ASSERT_EQ(rest.collisionResults.objectContactsUsed, 1);
    DGEO_C& mine = Contact(mover, 0);
    DGEO_C& theirs = Contact(rest, 0);
    // The gap of 7 closes at 0.7 of the frame.
    ExpectXY(mine.contactPosition, 7, 0, 1e-3f);
    ExpectXY(theirs.contactPosition, 10, 0);
    EXPECT_EQ(uint32_t(mine.id), EncodeCollisionId(9535 + 1, layer, 4));
    EXPECT_EQ(uint32_t(theirs.id), EncodeCollisionId(9535 + 0, layer, 3));
    ASSERT_EQ(mine.currentCirclesNumber, 1);
    const CIR_C& c = mine.circles[0];
    ExpectXY(c.contactPoint[0], 8, 0, 1e-3f);
    ExpectXY(c.normal[0], -1, 0);
    EXPECT_NEAR(c.penetrationDistance, 3.0f, 1e-3f); // measured at the end of the frame
    EXPECT_EQ(c.userId, 8u);
    EXPECT_EQ(c.myCircleUserId[0], 7u);
    ASSERT_EQ(theirs.currentCirclesNumber, 1);
    ExpectXY(theirs.circles[0].normal[0], 1, 0);
    EXPECT_EQ(theirs.circles[0].userId, 7u);
    EXPECT_EQ(theirs.circles[0].myCircleUserId[0], 8u);
}

TEST_F(NarrowPhase, DriverFindsATunnellingCircleWithinTheSubStepLimit)
{
    // 50 units in one frame, capped at 20 sub-steps of 2.5: the thin
    // segment is still met.
    DynamicObject& mover = Make({}, {{{0, 0}, 0.5f, 1}});
    DynamicObject& wall = Make({{{25, -5}, {25, 5}, 2}}, {}); // front (-1, 0)
    Move(mover, {0, 0}, {50, 0});
    Move(wall, {0, 0}, {0, 0});
    EXPECT_EQ(mover.motion.interpolationValue, 20);
    mover.CollideWithDynamicObject(&wall, &layer);
    ASSERT_EQ(mover.collisionResults.objectContactsUsed, 1);
    ExpectXY(Contact(mover, 0).contactPosition, 24.5f, 0, 1e-3f);
    const LNS_C& c = Contact(mover, 0).lineSegments[0];
    ExpectXY(c.contactPoint[0], 25, 0, 1e-3f);
    ExpectXY(c.normal[0], -1, 0);
}

TEST_F(NarrowPhase, DriverOfTwoMovingCirclesPosesEachAtItsOwnTime)
{
    DynamicObject& a = Make({}, {{{0, 0}, 1, 1}});
    DynamicObject& b = Make({}, {{{0, 0}, 1, 2}});
    Move(a, {0, 0}, {10, 0});
    Move(b, {20, 0}, {10, 0});
    a.CollideWithDynamicObject(&b, &layer);
    ASSERT_EQ(a.collisionResults.objectContactsUsed, 1);
    ASSERT_EQ(b.collisionResults.objectContactsUsed, 1);
    // They touch at 0.9 of the frame, found in b's pass of sub-step 9; a
    // takes b's time.
    ExpectXY(Contact(b, 0).contactPosition, 11, 0, 1e-3f);
    ExpectXY(Contact(a, 0).contactPosition, 9, 0, 1e-3f);
    ASSERT_EQ(Contact(b, 0).currentCirclesNumber, 1);
    ExpectXY(Contact(b, 0).circles[0].normal[0], 1, 0);
    ASSERT_EQ(Contact(a, 0).currentCirclesNumber, 1);
    ExpectXY(Contact(a, 0).circles[0].normal[0], -1, 0);
}

TEST_F(NarrowPhase, DriverWithoutMotionOrIdleUpdatesRecordsNothing)
{
    DynamicObject& a = Make({}, {{{0, 0}, 1, 1}});
    DynamicObject& b = Make({}, {{{0, 0}, 1, 2}});
    Move(a, {0, 0}, {0, 0});
    Move(b, {1, 0}, {1, 0});
    a.CollideWithDynamicObject(&b, &layer);
    EXPECT_EQ(a.collisionResults.objectContactsUsed, 0);
    EXPECT_EQ(b.collisionResults.objectContactsUsed, 0);

    // Resting with idle updates: the crossing circles touch in two points.
    a.SetUpdateOnIdle(true);
    a.CollideWithDynamicObject(&b, &layer);
    ASSERT_EQ(a.collisionResults.objectContactsUsed, 1);
    const CIR_C& c = Contact(a, 0).circles[0];
    EXPECT_EQ(c.numberOfIntersectedPoints, 2);
    ExpectXY(c.normal[0], -1, 0);
    ExpectXY(c.normal[1], -1, 0);
    EXPECT_EQ(c.penetrationDistance, 0.0f);
    ExpectXY(Contact(b, 0).circles[0].normal[0], 1, 0);
    ExpectXY(Contact(a, 0).contactPosition, 0, 0);
}

TEST_F(NarrowPhase, RestingSegmentsThatCrossTouchOnce)
{
    DynamicObject& a = Make({{{-1, 0}, {1, 0}, 1}}, {});
    DynamicObject& b = Make({{{0, -1}, {0, 1}, 2}}, {});
    Move(a, {0, 0}, {0, 0});
    Move(b, {0, 0}, {0, 0}, 0, 0);
    ASSERT_TRUE(a.TouchSegmentsVsSegments(b, &layer));
    const LNS_C& c = Current(a).lineSegments[0];
    EXPECT_EQ(Current(a).currentLineSegmentsNumber, 1);
    EXPECT_EQ(c.numberOfIntersectedPoints, 1);
    ExpectXY(c.contactPoint[0], 0, 0);
    ExpectXY(c.normal[0], -1, 0); // the left normal of b's segment
    ExpectXY(Current(b).lineSegments[0].normal[0], 1, 0);
    EXPECT_EQ(Current(b).lineSegments[0].userId, 1u);
    EXPECT_FALSE(a.TouchCirclesVsCircles(b, &layer));
}

TEST_F(NarrowPhase, SweepAgainstAStaticCircleRecordsOnePointPerTime)
{
    // The segment's front (0, -1) leads downwards onto the circle.
    DynamicObject& mover = Make({{{2, 0}, {-2, 0}, 5}}, {});
    Move(mover, {0, 3}, {0, 0.5f});
    StaticCollisionCircle circle;
    circle.SetCircle(Math::Circle2D({0, 0}, 1));
    circle.SetUserId(77);
    mover.SweepAgainstStaticCircle(circle, &layer);
    ASSERT_EQ(mover.collisionResults.staticCircleContactsUsed, 1);
    const CIR_C& c = mover.collisionResults.staticCircleContacts[0];
    EXPECT_EQ(c.numberOfIntersectedPoints, 1);
    ExpectXY(c.contactPoint[0], 0, 1, 1e-3f);
    ExpectXY(c.normal[0], 0, 1);
    EXPECT_EQ(c.myLineSegmentUserId[0], 5u);
    EXPECT_EQ(c.userId, 77u);
    EXPECT_EQ(uint32_t(c.id), EncodeCollisionId(535 + circle.GetId(), layer, 0));
    ExpectXY(c.contactPosition, 0, 1, 1e-3f);

    // Moving away from it, nothing is recorded.
    DynamicObject& away = Make({{{2, 0}, {-2, 0}, 5}}, {});
    Move(away, {0, 0.5f}, {0, 3});
    away.SweepAgainstStaticCircle(circle, &layer);
    EXPECT_EQ(away.collisionResults.staticCircleContactsUsed, 0);
}

TEST_F(NarrowPhase, SweepAgainstAStaticSegment)
{
    StaticCollisionLineSegment floor;
    floor.SetLineSegment(Math::LineSegment2D({-10, 0}, {10, 0})); // front (0, 1)
    floor.SetUserId(9);

    struct Case {
        const char* name;
        Vector2D from, to;
        float thickness;
        bool contact;
        Vector2D position, point;
        float penetration;
    };
    const Case cases[] = {
        // The circle's lowest point reaches the floor after 2 of 4 units.
        {"falling", {0, 3}, {0, -1}, 0, true, {0, 1}, {0, 0}, 2},
        {"from below", {0, -3}, {0, 1}, 0, false, {}, {}, 0},
        // Overlapping by 0.25 at the start, pressing on.
        {"overlap", {0, 0.75f}, {0, 0.5f}, 0.5f, true, {0, 0.75f}, {0, -0.25f}, 0.5f},
        {"overlap too deep", {0, 0.75f}, {0, 0.5f}, 0.2f, false, {}, {}, 0},
        // Passing the floor's end on a parallel path: the end point is met;
        // the depth runs along the normal from the end point, at the end of
        // the frame.
        {"beside the end", {-14, 0.5f}, {-8, 0.5f}, 0, true, {-10 - std::sqrt(0.75f), 0.5f}, {-10, 0},
         (2 + std::sqrt(0.75f)) * std::sqrt(0.75f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicObject& mover = Make({}, {{{0, 0}, 1, 3}});
        mover.SetCollisionThickness(c.thickness);
        Move(mover, c.from, c.to);
        mover.SweepAgainstStaticLineSegment(floor, &layer);
        ASSERT_EQ(mover.collisionResults.staticLineSegmentContactsUsed, c.contact ? 1 : 0);
        if (!c.contact)
            continue;
        const LNS_C& r = mover.collisionResults.staticLineSegmentContacts[0];
        ExpectXY(r.contactPosition, c.position.x, c.position.y, 1e-3f);
        ExpectXY(r.contactPoint[0], c.point.x, c.point.y, 1e-3f);
        EXPECT_NEAR(r.penetrationDistance, c.penetration, 1e-3f);
        EXPECT_EQ(r.myCircleUserId[0], 3u);
        EXPECT_EQ(r.userId, 9u);
        EXPECT_EQ(uint32_t(r.id), EncodeCollisionId(3535 + floor.GetId(), layer, 0));
    }
}


TEST_F(NarrowPhase, ContactsOfTheEarliestTimeSurviveAndOnlyTheLastIsMirrored)
{
    // Two circles met at the same time on either side of the path, and one
    // met earlier.
    const CircleSpec above{{8, 3}, 2, 21}, below{{8, -3}, 2, 22}, nearer{{5, 0}, 1, 23};
    struct Case {
        const char* name;
        std::vector<CircleSpec> circles;
        float toiBefore;
        bool hit;
        int contacts;
        uint32_t lastUserId;
    };
    const Case cases[] = {
        {"equal times join", {above, below}, 2.0f, true, 2, 22},
        {"an earlier time empties the list", {above, below, nearer}, 2.0f, true, 1, 23},
        {"a later time is dropped", {above, below, nearer}, 0.1f, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicObject& mover = Make({}, {{{0, 0}, 1, 1}});
        DynamicObject& rest = Make({}, c.circles);
        Move(mover, {0, 0}, {10, 0});
        Move(rest, {0, 0}, {0, 0});
        mover.motion.interpolationValue = 1;
        float toi = c.toiBefore;
        EXPECT_EQ(mover.SweepCirclesVsRestingCircles(rest, &layer, 1.0f, 1.0f, toi), c.hit);
        ASSERT_EQ(Current(mover).currentCirclesNumber, c.contacts);
        ASSERT_EQ(Current(rest).currentCirclesNumber, c.contacts > 0 ? 1 : 0);
        if (c.contacts == 0) {
            EXPECT_FLOAT_EQ(toi, 0.1f);
            continue;
        }
        EXPECT_EQ(Current(mover).circles[c.contacts - 1].userId, c.lastUserId);
        EXPECT_EQ(Current(rest).circles[0].myCircleUserId[0], c.lastUserId);
        EXPECT_EQ(Current(rest).circles[0].userId, 1u);
    }
}

TEST_F(NarrowPhase, AnOverlapAtTheStartCountsOnlyBelowTheThickness)
{
    for (float thickness : {0.0f, 0.2f, 0.5f}) {
        SCOPED_TRACE(thickness);
        DynamicObject& mover = Make({}, {{{0, 0}, 1, 1}});
        DynamicObject& rest = Make({}, {{{0, 0}, 1, 2}});
        mover.SetCollisionThickness(thickness);
        Move(mover, {0, 0}, {1, 0});
        Move(rest, {1.7f, 0}, {1.7f, 0}); // overlapping by 0.3
        mover.motion.interpolationValue = 1;
        float toi = 2.0f;
        const bool hit = mover.SweepCirclesVsRestingCircles(rest, &layer, 1.0f, 1.0f, toi);
        EXPECT_EQ(hit, thickness == 0.5f);
        EXPECT_EQ(toi, hit ? 0.0f : 2.0f);
    }
}


TEST_F(NarrowPhase, TheLayersStepRunsThePairAndStaticSweeps)
{
    CollisionLayer::ResetNumbering();
    Core::ObjectPtr layerRef(CORE_NEW CollisionLayer());
    auto* step = layerRef.GetAs<CollisionLayer>();
    auto addBody = [&](float radius, Math::Point2D from, Math::Point2D to) {
        auto* body = CORE_NEW DynamicObject();
        auto* frame = new CollisionFrame();
        frame->AddCircle({0, 0}, radius, 1, false);
        frame->SetBoundingRectangle(ZorRect(radius, -radius, radius, -radius), false);
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        auto* actor = new CollisionActor();
        actor->AddAnimation(animation);
        assets.push_back(actor);
        body->AddCollisionData(actor, 0, 0);
        body->SetCollisionType(1);
        body->SetCanCollid(0, 1);
        EXPECT_NE(step->AddObject(body, to), 0u);
        body->SetOldPosition(from);
        return body;
    };
    DynamicObject* mover = addBody(10, {100, 100}, {140, 100});
    DynamicObject* resting = addBody(10, {155, 100}, {155, 100});
    DynamicObject* faller = addBody(10, {250, 400}, {300, 400});
    auto* wall = CORE_NEW StaticCollisionLineSegment();
    wall->SetLineSegment(Math::LineSegment2D({300, 350}, {300, 450})); // front (-1, 0)
    EXPECT_NE(step->AddObject(wall, {0, 0}), 0u);

    step->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
    ASSERT_EQ(mover->collisionResults.objectContactsUsed, 1);
    ASSERT_EQ(resting->collisionResults.objectContactsUsed, 1);
    // The gap of 35 closes after 0.875 of the frame.
    ExpectXY(Contact(*mover, 0).contactPosition, 135, 100, 1e-2f);
    ExpectXY(Contact(*resting, 0).contactPosition, 155, 100);
    ExpectXY(Contact(*mover, 0).circles[0].normal[0], -1, 0);
    ExpectXY(Contact(*resting, 0).circles[0].normal[0], 1, 0);
    ASSERT_EQ(faller->collisionResults.staticLineSegmentContactsUsed, 1);
    const LNS_C& hit = faller->collisionResults.staticLineSegmentContacts[0];
    ExpectXY(hit.contactPosition, 290, 400, 1e-2f);
    ExpectXY(hit.contactPoint[0], 300, 400, 1e-2f);
    ExpectXY(hit.normal[0], -1, 0);
    EXPECT_EQ(faller->collisionResults.objectContactsUsed, 0);
}


TEST_F(NarrowPhase, AMovingSegmentRunsIntoAMovingCircle)
{
    // a's segment leads with its front (0, -1) downwards; b's circle rises.
    DynamicObject& a = Make({{{2, 0}, {-2, 0}, 3}}, {});
    DynamicObject& b = Make({}, {{{0, 0}, 1, 4}});
    Move(a, {0, 3}, {0, 1});
    Move(b, {0, -2}, {0, -1.5f});
    float toiA = 2.0f, toiB = 2.0f;
    bool hitA = false, hitB = false;
    a.SweepSegmentsVsCircles(b, &layer, 1.0f, 1.0f, toiA, toiB, 1, hitA, hitB);
    // Against b's circle held at (0, -2), a's foot (0, 1) is not inside:
    // a meets nothing in its pass; b's circle rises 0.5 against the segment
    // held at y = 1, its top 2 short of it: nothing either.
    EXPECT_FALSE(hitA);
    EXPECT_FALSE(hitB);

    Move(a, {0, 3}, {0, -1.5f});
    toiA = toiB = 2.0f;
    a.SweepSegmentsVsCircles(b, &layer, 1.0f, 1.0f, toiA, toiB, 1, hitA, hitB);
    // Now the foot (0, -1.5) ends inside the circle held at (0, -2); its
    // path of 4.5 entered at (0, -1) after 4.
    ASSERT_TRUE(hitA);
    EXPECT_NEAR(toiA, 4.0f / 4.5f, 1e-5f);
    ASSERT_EQ(Current(a).currentCirclesNumber, 1);
    const CIR_C& c = Current(a).circles[0];
    ExpectXY(c.contactPoint[0], 0, -1);
    ExpectXY(c.normal[0], 0, 1);
    EXPECT_EQ(c.userId, 4u);
    EXPECT_EQ(c.myLineSegmentUserId[0], 3u);
    // b's pass never ran (a was hit at the first pair): b gets the mirror,
    // its hit flag and the end of the sub-step.
    EXPECT_TRUE(hitB);
    EXPECT_FLOAT_EQ(toiB, 1.0f);
    ASSERT_EQ(Current(b).currentLineSegmentsNumber, 1);
    const LNS_C& m = Current(b).lineSegments[0];
    ExpectXY(m.normal[0], 0, -1);
    EXPECT_EQ(m.userId, 3u);
    EXPECT_EQ(m.myCircleUserId[0], 4u);
}

// ---- Swept tests against a resting object, worked out by hand ----------------

// A segment whose front (up) leads runs into a resting circle: the point F
// of the segment nearest the circle's centre is inside at the end and is
// traced back to where its path entered the circle.
TEST_F(NarrowPhase, ASegmentsInteriorRunsIntoARestingCircle)
{
    DynamicObject& mover = Make({{{-5, 0}, {5, 0}, 11}}, {});
    DynamicObject& rest = Make({}, {{{0, 12}, 4, 22}});
    Move(mover, {0, 0}, {0, 10});
    Move(rest, {0, 0}, {0, 0});
    mover.motion.interpolationValue = 1;
    float toi = 2.0f;
    ASSERT_TRUE(mover.SweepSegmentsVsRestingCircles(rest, &layer, 1.0f, 1.0f, toi));
    // F = (0, 10) came from (0, 0) and entered the circle at (0, 8):
    // 8 of the 10 units of its path, so the time is 0.8.
    EXPECT_FLOAT_EQ(toi, 0.8f);
    ExpectXY(mover.motion.subStepOrigin, 0, 10);
    ASSERT_EQ(Current(mover).currentCirclesNumber, 1);
    const CIR_C& c = Current(mover).circles[0];
    EXPECT_EQ(c.numberOfIntersectedPoints, 1);
    ExpectXY(c.contactPoint[0], 0, 8);
    ExpectXY(c.normal[0], 0, -1);
    EXPECT_NEAR(c.penetrationDistance, 2.0f, 1e-5f); // F ends 2 past the entry point
    EXPECT_EQ(c.userId, 22u);
    EXPECT_EQ(c.myLineSegmentUserId[0], 11u);

    ASSERT_EQ(Current(rest).currentLineSegmentsNumber, 1);
    const LNS_C& m = Current(rest).lineSegments[0];
    ExpectXY(m.contactPoint[0], 0, 8);
    ExpectXY(m.normal[0], 0, 1);
    EXPECT_EQ(m.userId, 11u);
    EXPECT_EQ(m.myCircleUserId[0], 22u);
    EXPECT_NEAR(m.penetrationDistance, 2.0f, 1e-5f);
}

// The segment's line passes beside the circle's centre with the foot of
// the perpendicular outside the segment: the end point inside the circle
// is traced back.
TEST_F(NarrowPhase, ASegmentsEndPointRunsIntoARestingCircle)
{
    DynamicObject& mover = Make({{{0, 0}, {10, 0}, 11}}, {});
    DynamicObject& rest = Make({}, {{{13, 11}, 3.5f, 22}});
    Move(mover, {0, 0}, {0, 10});
    Move(rest, {0, 0}, {0, 0});
    mover.motion.interpolationValue = 1;
    float toi = 2.0f;
    ASSERT_TRUE(mover.SweepSegmentsVsRestingCircles(rest, &layer, 1.0f, 1.0f, toi));
    // B = (10, 10) came up from (10, 0) and entered the circle where
    // (10 - 13)^2 + (y - 11)^2 = 3.5^2: y = 11 - sqrt(3.25).
    const float entry = 11.0f - std::sqrt(3.25f);
    EXPECT_NEAR(toi, entry / 10.0f, 1e-6f);
    ASSERT_EQ(Current(mover).currentCirclesNumber, 1);
    const CIR_C& c = Current(mover).circles[0];
    ExpectXY(c.contactPoint[0], 10, entry);
    ExpectXY(c.normal[0], -3.0f / 3.5f, (entry - 11.0f) / 3.5f);
    // Measured from B's place at the end of the frame along the normal.
    EXPECT_NEAR(c.penetrationDistance, (entry - 10.0f) * (entry - 11.0f) / 3.5f, 1e-5f);
    EXPECT_EQ(c.myLineSegmentUserId[0], 11u);

    // Led by its back side, the same segment meets nothing.
    DynamicObject& backwards = Make({{{10, 0}, {0, 0}, 12}}, {});
    Move(backwards, {0, 0}, {0, 10});
    backwards.motion.interpolationValue = 1;
    toi = 2.0f;
    EXPECT_FALSE(backwards.SweepSegmentsVsRestingCircles(rest, &layer, 1.0f, 1.0f, toi));
    EXPECT_EQ(toi, 2.0f);
}

// A circle's leading point is cast along its motion against the front of
// a resting segment.
TEST_F(NarrowPhase, ACircleIsCastAgainstTheFrontOfARestingSegment)
{
    DynamicObject& mover = Make({}, {{{0, 0}, 2, 7}});
    // From right to left: its front normal (0, -1) faces the circle below.
    DynamicObject& rest = Make({{{5, 8}, {-5, 8}, 31}}, {});
    Move(mover, {0, 0}, {0, 10});
    Move(rest, {0, 0}, {0, 0});
    mover.motion.interpolationValue = 1;
    mover.motion.subStepOrigin = Vector2D(0, 10);
    float toi = 2.0f;
    ASSERT_TRUE(mover.SweepCirclesVsRestingSegments(rest, &layer, 1.0f, 1.0f, toi));
    // The top of the circle, (0, 2), reaches y 8 after 6 of 10 units.
    EXPECT_FLOAT_EQ(toi, 0.6f);
    ASSERT_EQ(Current(mover).currentLineSegmentsNumber, 1);
    const LNS_C& c = Current(mover).lineSegments[0];
    EXPECT_EQ(c.numberOfIntersectedPoints, 1);
    ExpectXY(c.contactPoint[0], 0, 8);
    ExpectXY(c.normal[0], 0, -1);
    EXPECT_NEAR(c.penetrationDistance, 4.0f, 1e-5f); // the top ends at y 12
    EXPECT_EQ(c.userId, 31u);
    EXPECT_EQ(c.myCircleUserId[0], 7u);
    ASSERT_EQ(Current(rest).currentCirclesNumber, 1);
    const CIR_C& m = Current(rest).circles[0];
    ExpectXY(m.normal[0], 0, 1);
    EXPECT_EQ(m.userId, 7u);
    EXPECT_EQ(m.myLineSegmentUserId[0], 31u);

    // Against the back of the segment nothing is found.
    DynamicObject& back = Make({{{-5, 8}, {5, 8}, 32}}, {});
    Move(back, {0, 0}, {0, 0});
    DynamicObject& again = Make({}, {{{0, 0}, 2, 8}});
    Move(again, {0, 0}, {0, 10});
    again.motion.interpolationValue = 1;
    again.motion.subStepOrigin = Vector2D(0, 10);
    toi = 2.0f;
    EXPECT_FALSE(again.SweepCirclesVsRestingSegments(back, &layer, 1.0f, 1.0f, toi));
    EXPECT_EQ(toi, 2.0f);
}

// The circle's leading point passes below a resting segment, but the
// segment's end point sticks into the circle's path: traced relative to
// the mover, the end point meets the start circle.
TEST_F(NarrowPhase, ACircleRunsIntoTheEndPointOfARestingSegment)
{
    DynamicObject& mover = Make({}, {{{0, 0}, 2, 7}});
    // Upward from (6, 1): its front normal (-1, 0) faces the circle.
    DynamicObject& rest = Make({{{6, 1}, {6, 10}, 31}}, {});
    Move(mover, {0, 0}, {10, 0});
    Move(rest, {0, 0}, {0, 0});
    mover.motion.interpolationValue = 1;
    mover.motion.subStepOrigin = Vector2D(10, 0);
    float toi = 2.0f;
    ASSERT_TRUE(mover.SweepCirclesVsRestingSegments(rest, &layer, 1.0f, 1.0f, toi));
    // Relative to the circle, (6, 1) moves left and meets the start circle
    // at x = sqrt(3): after 6 - sqrt(3) of 10 units.
    const float travel = 6.0f - std::sqrt(3.0f);
    EXPECT_NEAR(toi, travel / 10.0f, 1e-6f);
    ASSERT_EQ(Current(mover).currentLineSegmentsNumber, 1);
    const LNS_C& c = Current(mover).lineSegments[0];
    ExpectXY(c.contactPoint[0], 6, 1);
    // From the end point towards the centre at the impact, (6 - sqrt(3), 0).
    ExpectXY(c.normal[0], -std::sqrt(3.0f) / 2.0f, -0.5f);
    // The circle's point opposite the normal ends at (10 + sqrt(3), 1).
    EXPECT_NEAR(c.penetrationDistance, (4.0f + std::sqrt(3.0f)) * std::sqrt(3.0f) / 2.0f, 1e-4f);
    EXPECT_EQ(c.userId, 31u);
    EXPECT_EQ(c.myCircleUserId[0], 7u);
    ASSERT_EQ(Current(rest).currentCirclesNumber, 1);
    ExpectXY(Current(rest).circles[0].normal[0], std::sqrt(3.0f) / 2.0f, 0.5f);
}

// ---- Discrete tests of resting objects, worked out by hand -------------------

// This object's segment against the other's circles: a crossing (two
// points, the one nearer point A first), a single crossing, a tangent, and
// a segment wholly inside a circle (none).
TEST_F(NarrowPhase, RestingSegmentsTouchCirclesWhereTheyCrossOrMeet)
{
    const float root3 = std::sqrt(3.0f);
    struct Case {
        const char* what;
        CircleSpec circle;
        std::vector<Vector2D> points;
    };
    const std::vector<Case> cases = {
        {"two crossings", {{0, 1}, 2, 22}, {{-root3, 0}, {root3, 0}}},
        {"one crossing", {{5, 1}, 2, 22}, {{5 - root3, 0}}},
        {"tangent", {{1, 2}, 2, 22}, {{1, 0}}},
        {"inside", {{0, 0}, 10, 22}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DynamicObject& self = Make({{{-5, 0}, {5, 0}, 11}}, {});
        DynamicObject& other = Make({}, {c.circle});
        Move(self, {0, 0}, {0, 0});
        Move(other, {0, 0}, {0, 0});
        const bool hit = self.TouchSegmentsVsCircles(other, &layer);
        EXPECT_EQ(hit, !c.points.empty());
        const int k = static_cast<int>(c.points.size());
        if (k == 0) {
            EXPECT_EQ(Current(self).currentCirclesNumber, 0);
            EXPECT_EQ(Current(other).currentLineSegmentsNumber, 0);
            continue;
        }
        ASSERT_EQ(Current(self).currentCirclesNumber, 1);
        const CIR_C& mine = Current(self).circles[0];
        EXPECT_EQ(mine.numberOfIntersectedPoints, k);
        EXPECT_EQ(mine.penetrationDistance, 0.0f);
        EXPECT_EQ(mine.userId, 22u);
        EXPECT_EQ(mine.myLineSegmentUserId[0], 11u);
        ASSERT_EQ(Current(other).currentLineSegmentsNumber, 1);
        const LNS_C& theirs = Current(other).lineSegments[0];
        EXPECT_EQ(theirs.numberOfIntersectedPoints, k);
        EXPECT_EQ(theirs.userId, 11u);
        EXPECT_EQ(theirs.myCircleUserId[0], 22u);
        for (int j = 0; j < k; ++j) {
            ExpectXY(mine.contactPoint[j], c.points[j].x, c.points[j].y);
            ExpectXY(mine.normal[j], 0, -1); // (u.y, -u.x) of this object's segment
            ExpectXY(theirs.contactPoint[j], c.points[j].x, c.points[j].y);
            ExpectXY(theirs.normal[j], 0, 1);
        }
    }
}

// This object's circle against the other's segment, which stands turned
// by 90 degrees: the normal is the left normal of that segment as it lies
// in the world.
TEST_F(NarrowPhase, ARestingCircleTouchesTheOthersTurnedSegment)
{
    const float root3 = std::sqrt(3.0f);
    DynamicObject& self = Make({}, {{{0, 0}, 2, 7}});
    // Locally from (-5, 1) to (5, 1); turned by 90 degrees about the
    // other's origin it runs from (-1, -5) to (-1, 5) in the world.
    DynamicObject& other = Make({{{-5, 1}, {5, 1}, 31}}, {});
    Move(self, {0, 0}, {0, 0});
    Move(other, {0, 0}, {0, 0}, 90, 90);
    ASSERT_TRUE(self.TouchCirclesVsSegments(other, &layer));
    ASSERT_EQ(Current(self).currentLineSegmentsNumber, 1);
    const LNS_C& mine = Current(self).lineSegments[0];
    ASSERT_EQ(mine.numberOfIntersectedPoints, 2);
    ExpectXY(mine.contactPoint[0], -1, -root3); // nearer the segment's point A first
    ExpectXY(mine.contactPoint[1], -1, root3);
    ExpectXY(mine.normal[0], -1, 0);
    ExpectXY(mine.normal[1], -1, 0);
    EXPECT_EQ(mine.penetrationDistance, 0.0f);
    EXPECT_EQ(mine.userId, 31u);
    EXPECT_EQ(mine.myCircleUserId[0], 7u);
    ASSERT_EQ(Current(other).currentCirclesNumber, 1);
    const CIR_C& theirs = Current(other).circles[0];
    ExpectXY(theirs.contactPoint[1], -1, root3);
    ExpectXY(theirs.normal[0], 1, 0);
    EXPECT_EQ(theirs.userId, 7u);
    EXPECT_EQ(theirs.myLineSegmentUserId[0], 31u);

    // A circle that holds the whole segment touches nothing.
    DynamicObject& big = Make({}, {{{0, 0}, 20, 8}});
    Move(big, {0, 0}, {0, 0});
    EXPECT_FALSE(big.TouchCirclesVsSegments(other, &layer));
    EXPECT_EQ(Current(big).currentLineSegmentsNumber, 0);
}

TEST_F(NarrowPhase, TouchesOfAStaticSegmentGatherInOneRecordOfFourPoints)
{
    std::vector<SegmentSpec> posts;
    for (uint32_t k = 0; k < 5; ++k)
        posts.push_back({{float(k), -1}, {float(k), 1}, k});
    DynamicObject& o = Make(posts, {});
    Move(o, {0, 0}, {0, 0});
    StaticCollisionLineSegment floor;
    floor.SetLineSegment(Math::LineSegment2D({-10, 0}, {10, 0}));
    floor.SetUserId(6);
    o.TouchStaticLineSegment(floor, &layer);
    ASSERT_EQ(o.collisionResults.staticLineSegmentContactsUsed, 1);
    const LNS_C& r = o.collisionResults.staticLineSegmentContacts[0];
    EXPECT_EQ(r.numberOfIntersectedPoints, 4);
    ExpectXY(r.contactPoint[2], 2, 0);
    ExpectXY(r.contactPoint[3], 4, 0); // the fifth over the fourth
    EXPECT_EQ(r.myLineSegmentUserId[3], 4u);
    ExpectXY(r.normal[0], 0, 1);
    EXPECT_EQ(r.penetrationDistance, 0.0f);
    EXPECT_EQ(uint32_t(r.id), EncodeCollisionId(3535 + floor.GetId(), layer, 0));

    StaticCollisionCircle away;
    away.SetCircle(Math::Circle2D({50, 50}, 1));
    o.TouchStaticCircle(away, &layer);
    EXPECT_EQ(o.collisionResults.staticCircleContactsUsed, 0);
}

} // namespace
