// The moving collision body: attaching collision data, the per-step
// preparation, the pose functions, the rectangle-mode test and its saved
// form.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicObject.h"
#include "Core_Allocation.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace Collision2D;

// An actor of one animation whose frames hold the given numbers of
// segments (and one circle and hot spot each), all with the rectangle
// {10, -10, 10, -10}.
class BodyFixture : public ::testing::Test {
protected:
    // Each entry in the list makes one frame. A frame with count segments gets a vertical unit
    // segment at x = k with user id k for each k, plus one circle and one hot spot. All frames go
    // into one animation, and the actor is recorded in assets for TearDown to free.
    CollisionActor* MakeActor(std::initializer_list<int> segmentCounts)
    {
        auto* animation = new CollisionAnimation();
        for (int count : segmentCounts) {
            auto* frame = new CollisionFrame();
            for (int k = 0; k < count; ++k)
                frame->AddLineSegment(Math::Point2D(float(k), 0), Math::Point2D(float(k), 1), uint32_t(k), true);
            frame->AddCircle(Math::Point2D(1, 0), 2, 9, true);
            frame->AddHotSpot(Math::Point2D(0, 5), true);
            frame->SetBoundingRectangle(ZorRect(10, -10, 10, -10), true);
            animation->AddFrame(frame);
        }
        auto* actor = new CollisionActor();
        actor->AddAnimation(animation);
        assets.push_back(actor);
        return actor;
    }
    void TearDown() override
    {
        CollisionActor::DeleteAll(assets);
        // The sub-step maximum is shared across the engine and several tests change it. Putting it
        // back to 20 lets each test start from that value, which cases such as the travel of 100
        // being capped at 20 rely on.
        CollisionEngine::RestoreMaximumInterpolationValue(20);
    }
    std::vector<CollisionActor*> assets;
};

TEST_F(BodyFixture, ZAndCentreAndCanCollideKeepTheirLimits)
{
    DynamicObject body;
    body.SetZCollision(255);
    EXPECT_EQ(body.GetZCollision(), 254);
    body.SetPosition(Math::Point2D(10, 5));
    body.SetCenter(Math::Point2D(2, 1));
    // Once a centre is set, the position is stored minus the centre: (10, 5) - (2, 1) = (8, 4).
    // The repeated SetPosition shows that the centre is taken off on every call, not only when it
    // is set.
    EXPECT_EQ(body.pose.position, Math::Point2D(8, 4));
    body.SetPosition(Math::Point2D(10, 5));
    EXPECT_EQ(body.pose.position, Math::Point2D(8, 4));
    body.SetCanCollid(255, 1);
    body.SetCanCollid(254, 1);
    // z 255 has no can-collide entry, so the value set for it reads back as 0, while the one for
    // 254 is kept.
    EXPECT_EQ(body.GetCanCollid(255), 0);
    EXPECT_EQ(body.GetCanCollid(254), 1);
}

TEST_F(BodyFixture, PoolsAreSizedForTheLargestFrameAndFramesChangeAtPreUpdate)
{
    DynamicObject body;
    // The frames hold 2, 5 and 5 segments, and the old and current pools are sized at once for the
    // largest of them, 5.
    body.AddCollisionData(MakeActor({2, 5, 5}), 0, 2);
    EXPECT_EQ(body.GetOldLineSegments().size(), 5u);
    EXPECT_EQ(body.GetCurrentLineSegments().size(), 5u);
    EXPECT_EQ(body.GetCurrentCollisionFrame()->LineSegments().size(), 5u);
    EXPECT_EQ(body.frameChoice.animationIndex, 0u);

    body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue()); // frame 0 of animation 0: two segments
    EXPECT_EQ(body.currentLineSegments.size(), 2u);
    // Showing the 5-segment frame and then returning to the 2-segment one leaves the current list
    // at 5, while GetLineSegments follows the frame shown.
    body.SetCurrentCollisionFrame(0, 1, false, false);
    body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    body.SetCurrentCollisionFrame(0, 0, false, false);
    body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(body.currentLineSegments.size(), 5u); // never shortened
    EXPECT_EQ(body.GetLineSegments().size(), 2u);

    // A second actor with fewer segments gives pools of its own size.
    body.SetCollisionActor(MakeActor({3}), 0, 0);
    EXPECT_EQ(body.GetOldLineSegments().size(), 3u);
    // The current list stays empty until the next PreUpdate fills it.
    EXPECT_TRUE(body.currentLineSegments.empty());
}

TEST_F(BodyFixture, SubStepsFollowTravelAndTurn)
{
    struct Case {
        Math::Point2D move;
        float turn;
        int32_t maximum;
        int32_t steps;
        bool moving;
    };
    // Reading the table: travel counts in whole units (2.5 gives 3, 2.49 gives 2) and a turn
    // counts in whole degrees (-30 gives 30, and 7.6 gives 8, which beats 3.4's 3). The larger
    // count wins, it is capped by the maximum (100 and -30 at a maximum of 20 both give 20), and
    // it is never below 1. A turn of 0.3 therefore still gives one moving step.
    const Case cases[] = {
        {{0, 0}, 0, 20, 1, false},   {{2.5f, 0}, 0, 20, 3, true}, {{2.49f, 0}, 0, 20, 2, true},
        {{0, 0}, -30, 40, 30, true}, {{0, 0}, -30, 20, 20, true}, {{3.4f, 0}, 7.6f, 20, 8, true},
        {{100, 0}, 0, 20, 20, true}, {{0, 0}, 0.3f, 20, 1, true},
    };
    for (const Case& c : cases) {
        CollisionEngine::RestoreMaximumInterpolationValue(c.maximum);
        DynamicObject body;
        body.AddCollisionData(MakeActor({1}), 0, 0);
        body.SetOldPosition(Math::Point2D(1, 1));
        body.SetPosition(Math::Point2D(1, 1) + c.move);
        body.SetOrientation(c.turn);
        body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        EXPECT_EQ(body.motion.interpolationValue, c.steps) << c.move.x << " " << c.turn;
        EXPECT_EQ(body.motion.isMoving, c.moving);
        // The step displacement is the travel divided by the sub-steps; for the combined case that
        // is 3.4 / 8 = 0.425.
        EXPECT_FLOAT_EQ(body.GetStepDisplacement().x, c.move.x / float(c.steps));
    }
    // A loaded maximum below 1 still gives one sub-step.
    CollisionEngine::RestoreMaximumInterpolationValue(0);
    DynamicObject body;
    body.AddCollisionData(MakeActor({1}), 0, 0);
    body.SetPosition(Math::Point2D(50, 0));
    body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(body.motion.interpolationValue, 1);
}

TEST_F(BodyFixture, StepMotionStaysThatOfTheLastStepThroughResetsCopiesAndSavedGames)
{
    CollisionEngine::RestoreMaximumInterpolationValue(20);
    DynamicObject body;
    body.AddCollisionData(MakeActor({1}), 0, 0);
    body.SetPosition(Math::Point2D(3, 0));
    body.SetOrientation(6);
    body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    // A travel of 3 and a turn of 6 give 6 sub-steps, so each step moves 0.5 and turns 1 degree.
    ASSERT_EQ(body.motion.interpolationValue, 6);
    const Math::Vector2D step(0.5f, 0);
    EXPECT_EQ(body.GetStepDisplacement(), step);
    EXPECT_FLOAT_EQ(body.GetStepRotation(), 1.0f);
    Core::MemoryFile stepped;
    // The save is taken before ResetMotion, so the loaded body is checked against the values that
    // were saved.
    body.Save(&stepped);

    // Resetting the motion keeps the last step's share of it.
    body.ResetMotion();
    // The copy is made after the reset, so it carries the state the reset left behind.
    DynamicObject copy(body);
    for (const DynamicObject* kept : {&body, &copy}) {
        EXPECT_EQ(kept->GetStepDisplacement(), step);
        EXPECT_FLOAT_EQ(kept->GetStepRotation(), 1.0f);
    }
    Core::MemoryFile reading(stepped.GetData(), stepped.GetLength());
    DynamicObject loaded;
    loaded.Load(&reading);
    ASSERT_FALSE(reading.HasReadFailed());
    EXPECT_EQ(loaded.GetStepDisplacement(), step);
    EXPECT_FLOAT_EQ(loaded.GetStepRotation(), 1.0f);
}

TEST_F(BodyFixture, ShapesAndRectanglesTurnAboutTheCentreAtEveryTime)
{
    DynamicObject body;
    body.AddCollisionData(MakeActor({1}), 0, 0);
    body.SetCenter(Math::Point2D(1, 0));
    body.SetOldPosition(Math::Point2D(1, 0));
    body.SetOldOrientation(90);
    body.SetPosition(Math::Point2D(11, 0));
    body.SetOrientation(90);
    // The orientation is 90 at both poses, and the body moves from (1, 0) to (11, 0) about the
    // centre (1, 0).
    body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    // The frame point (1, 0) is the pivot: it stays put at the old pose,
    // and the pose functions place it where the pools do.
    const Math::Point2D centre = body.GetOldCircles()[0]->center;
    EXPECT_NEAR(centre.x, 1, 1e-5);
    EXPECT_NEAR(centre.y, 0, 1e-5);
    // The time runs from 0, the old pose, to 1, the new pose. At 1 the frame point lands where the
    // current circle's centre lies.
    const Math::Point2D atStart = body.LocalToWorldAt(Math::Point2D(1, 0), 0);
    EXPECT_NEAR(atStart.x, 1, 1e-5);
    EXPECT_NEAR(atStart.y, 0, 1e-5);
    const Math::Point2D atEnd = body.LocalToWorldAt(Math::Point2D(1, 0), 1);
    EXPECT_NEAR(atEnd.x, body.GetCurrentCircles()[0]->center.x, 1e-4);
    // The rectangle {10, -10, 10, -10} turned by 90 about (1, 0) spans
    // x -9..11 and y -11..9 at the old pose.
    EXPECT_NEAR(body.GetOldBoundingRectangle().left, -9, 1e-4);
    EXPECT_NEAR(body.GetOldBoundingRectangle().top, 9, 1e-4);
    // The swept rectangle covers both the old and the new rectangles. The new one is the old one
    // moved by 10, so the old right edge of 11 becomes 21.
    EXPECT_NEAR(body.GetSweptBoundingRectangle().right, 21, 1e-4);
    // At half the frame the pivot has moved half of the travel of 10, from x 1 to 6, and the
    // inverse at the same time brings it back to 1.
    const Math::Point2D moved = body.MotionAt(Math::Point2D(1, 0), 0.5f);
    EXPECT_NEAR(moved.x, 6, 1e-5);
    const Math::Point2D back = body.InverseMotionAt(moved, 0.5f);
    EXPECT_NEAR(back.x, 1, 1e-5);
}

TEST_F(BodyFixture, PartnersAreListedOnceAndGrowByFive)
{
    DynamicObject body;
    body.AddPartner(4);
    // Adding slot 4 a second time is ignored, so the count stays at 1.
    body.AddPartner(4);
    EXPECT_EQ(body.partnersNumber, 1);
    for (int32_t slot = 5; slot < 10; ++slot)
        body.AddPartner(slot);
    EXPECT_EQ(body.partnersNumber, 6);
    // The sixth partner takes the last of the 5 places, and the capacity then grows by 5 to 10.
    EXPECT_EQ(body.partnersCapacity, 10);
    EXPECT_EQ(body.partners[5], 9);
}

TEST_F(BodyFixture, AppendedPartnersGrowTheListLikeAddedOnes)
{
    // Appending takes every slot given, a repeat included, and grows the
    // list by five whenever its last entry is taken, keeping what it held.
    for (const int32_t count : {1, 4, 5, 9, 10, 23}) {
        SCOPED_TRACE(count);
        DynamicObject body;
        body.AddPartner(2);
        for (int32_t k = 1; k < count; ++k)
            body.AppendPartner(k % 7 == 6 ? 2 : 100 + k);
        ASSERT_EQ(body.partnersNumber, count);
        // The capacity is the next multiple of 5 strictly above the count: 4 gives 5, 5 gives 10,
        // 10 gives 15 and 23 gives 25.
        EXPECT_EQ(body.partnersCapacity, (count / 5 + 1) * 5);
        EXPECT_EQ(body.partners.size(), size_t(body.partnersCapacity));
        EXPECT_EQ(body.partners[0], 2);
        for (int32_t k = 1; k < count; ++k)
            EXPECT_EQ(body.partners[size_t(k)], k % 7 == 6 ? 2 : 100 + k) << k;
    }
}

TEST_F(BodyFixture, CopiesGetTheirOwnPoolsAndNoContacts)
{
    DynamicObject source;
    source.AddCollisionData(MakeActor({2, 3}), 0, 0);
    source.SetCurrentCollisionFrame(0, 1, true, false);
    // The source gets a rectangle contact, index 7 and a partner, so the copy can show which of
    // these come across.
    source.collisionResults.NextRectangleContact();
    source.index = 7;
    source.AddPartner(3);
    DynamicObject copy(source);
    // The index and the contact results are not copied, while the frame choice, the flip and the
    // partners are. The pools are rebuilt with pointers of their own.
    EXPECT_EQ(copy.index, 0);
    EXPECT_EQ(copy.collisionResults.rectangleContactsUsed, 0);
    EXPECT_EQ(copy.frameChoice.frameIndex, 1u);
    EXPECT_TRUE(copy.frameChoice.horizontalFlip);
    EXPECT_EQ(copy.partners[0], 3);
    ASSERT_EQ(copy.GetOldLineSegments().size(), 3u);
    EXPECT_NE(copy.GetOldLineSegments()[0], source.GetOldLineSegments()[0]);
    // Assigning the copy to itself keeps its three-segment pools.
    copy = copy;
    EXPECT_EQ(copy.GetOldLineSegments().size(), 3u);
    DynamicObject assigned;
    assigned.index = 4;
    assigned = source;
    // Assignment takes the pools from the source but leaves the target's index at 4.
    EXPECT_EQ(assigned.index, 4);
    EXPECT_EQ(assigned.GetOldLineSegments().size(), 3u);
}

// Two bodies in rectangle mode, each with the rectangle {10, -10, 10, -10}.
class RectangleMode : public BodyFixture {
protected:
    // Both bodies share one actor whose single frame has no segments. b gets index 4 and z 2, and
    // both of these show up in a's contact id.
    void SetUp() override
    {
        CollisionActor* actor = MakeActor({0});
        for (DynamicObject* body : {&a, &b})
            body->AddCollisionData(actor, 0, 0);
        b.index = 4;
        b.SetZCollision(2);
    }
    // Step prepares both bodies and runs the rectangle test from a's side only, and records appear
    // on both bodies.
    void Step()
    {
        a.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        b.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        a.CollideBoundingRectangles(b, &layer);
    }
    DynamicObject a;
    DynamicObject b;
    uint8_t layer = 1;
};

TEST_F(RectangleMode, RestingOverlapIsFoundAtTheFirstSubStep)
{
    a.SetOldPosition(Math::Point2D(0, 0));
    a.SetPosition(Math::Point2D(0, 0));
    b.SetOldPosition(Math::Point2D(15, 0));
    b.SetPosition(Math::Point2D(15, 0));
    Step();
    ASSERT_EQ(a.collisionResults.rectangleContactsUsed, 1);
    ASSERT_EQ(b.collisionResults.rectangleContactsUsed, 1);
    const BRECT_C& record = a.collisionResults.rectangleContacts[0];
    // 9539 is 9535 plus b's index 4, the same base that the narrow-phase ids add an index to,
    // followed by layer 1 and b's z of 2.
    EXPECT_EQ(uint32_t(record.id), EncodeCollisionId(9539, 1, 2));
    // a spans x from -10 to 10 and b from 5 to 25, so they share 5 to 10. A resting body is
    // recorded at its own position.
    EXPECT_EQ(record.rectangleIntersection.left, 5);
    EXPECT_EQ(record.rectangleIntersection.right, 10);
    EXPECT_EQ(record.contactPosition, Math::Point2D(0, 0));
    EXPECT_EQ(b.collisionResults.rectangleContacts[0].rectangleIntersection.left, 5);
}

TEST_F(RectangleMode, ThinOrEdgeOverlapsDoNotCount)
{
    // At 20 the rectangles only share the edge x 10, and at 19.1 they overlap by 0.9; neither case
    // is recorded.
    for (float x : {20.0f, 19.1f}) {
        a.SetOldPosition(Math::Point2D(0, 0));
        a.SetPosition(Math::Point2D(0, 0));
        b.SetOldPosition(Math::Point2D(x, 0));
        b.SetPosition(Math::Point2D(x, 0));
        Step();
        EXPECT_EQ(a.collisionResults.rectangleContactsUsed, 0) << x;
        EXPECT_EQ(b.collisionResults.rectangleContactsUsed, 0) << x;
    }
}

TEST_F(RectangleMode, AMoverIsCaughtAtItsPoseOfTheFirstOverlappingSubStep)
{
    b.SetOldPosition(Math::Point2D(50, 0));
    b.SetPosition(Math::Point2D(50, 0));
    a.SetOldPosition(Math::Point2D(0, 0));
    a.SetPosition(Math::Point2D(40, 0)); // 20 sub-steps of 2 units
    Step();
    ASSERT_EQ(a.collisionResults.rectangleContactsUsed, 1);
    // Sub-steps of 2 units: the right edge first lies a whole unit inside
    // b (whose left edge is at 40) at x 32.
    EXPECT_NEAR(a.collisionResults.rectangleContacts[0].contactPosition.x, 32, 1e-4);
    // b never moves, so its record keeps its own position.
    EXPECT_EQ(b.collisionResults.rectangleContacts[0].contactPosition, Math::Point2D(50, 0));
}

TEST_F(BodyFixture, SavedBodyReadsBackByteForByteAndKeepsTheEnginesMaximum)
{
    DynamicObject body;
    body.AddCollisionData(MakeActor({5, 2}), 0, 0);
    body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    for (int32_t slot : {3, 6, 8})
        body.AddPartner(slot);
    for (int z = 0; z < 255; z += 3)
        body.SetCanCollid(uint8_t(z), uint8_t(z + 1));
    body.SetCenter(Math::Point2D(3, 4));
    body.collisionResults.NextRectangleContact();
    // The maximum is set to 12 just before saving and put back to 20 afterwards, so the load can
    // show that the saved value is restored across the engine.
    CollisionEngine::RestoreMaximumInterpolationValue(12);
    Core::MemoryFile saved;
    body.Save(&saved);
    CollisionEngine::RestoreMaximumInterpolationValue(20);

    Core::MemoryFile reading(saved.GetData(), saved.GetLength());
    DynamicObject loaded;
    loaded.Load(&reading);
    ASSERT_FALSE(reading.HasReadFailed());
    EXPECT_EQ(CollisionEngine::GetMaximumInterpolationValue(), 12);
    // After loading there are 3 partners with a capacity of 5, and the current pool has 5 empty
    // entries. z 3 reads 4 from the loop that set each z to z + 1, and the centre and the frame
    // come back empty.
    EXPECT_EQ(loaded.partnersCapacity, 5);
    EXPECT_EQ(loaded.partnersNumber, 3);
    EXPECT_EQ(loaded.partners[2], 8);
    EXPECT_EQ(loaded.currentLineSegments.size(), 5u);
    EXPECT_EQ(loaded.currentLineSegments[0], nullptr);
    EXPECT_EQ(loaded.GetCanCollid(3), 4);
    EXPECT_EQ(loaded.GetCenter(), Math::Point2D(0, 0));
    EXPECT_EQ(loaded.GetCurrentCollisionFrame(), nullptr);
    Core::MemoryFile again;
    loaded.Save(&again);
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    // Saving the loaded body gives the same length and the same bytes as the first save.
    EXPECT_EQ(std::memcmp(again.GetData(), saved.GetData(), size_t(saved.GetLength())), 0);

    // Every shorter prefix of the save, down to the empty one, must set the read-failed flag.
    for (int length = 0; length < saved.GetLength(); ++length) {
        Core::MemoryFile cut(saved.GetData(), length);
        DynamicObject partial;
        partial.Load(&cut);
        EXPECT_TRUE(cut.HasReadFailed()) << length;
    }
}

} // namespace
