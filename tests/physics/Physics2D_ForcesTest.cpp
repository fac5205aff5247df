// Forces and a body's force list: slots, time-to-live, the three kinds and
// the saved forms.
#include "PhysicsTestSupport.h"

#include "Core_ObjectPtr.h"
#include "Physics2D_ConstantForce.h"
#include "Physics2D_DragForce.h"
#include "Physics2D_Forces.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_RigidBody.h"

#include <cmath>

namespace {

using physicstest::PhysicsFixture;
using Forces = PhysicsFixture;

// Checks a force list and the forces in it: the slot ids AddForce hands out, removal, forces
// expiring after their time to live, what each force kind evaluates on its body, and how a saved
// list or body comes back. A Physics2D::Forces is driven either directly, with UpdateForces
// summing force and torque, or through a RigidBody, whose AddForce, RemoveForce and ComputeForces
// go to its own list. A freed slot goes on a free list, and the most recently freed slot is handed
// out first. AddForce opens a new slot at the end only when that list is empty.
TEST_F(Forces, FreedSlotsAreReusedLastFirstAndBadRemovalsChangeNothing)
{
    Physics2D::Forces list;
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list.AddForce(new Physics2D::ConstantForce()), i);
    EXPECT_TRUE(list.RemoveForce(1));
    EXPECT_TRUE(list.RemoveForce(3));
    EXPECT_FALSE(list.RemoveForce(3)) << "already empty";
    EXPECT_FALSE(list.RemoveForce(5)) << "beyond the slots";
    EXPECT_EQ(list.AddForce(new Physics2D::ConstantForce()), 3u);
    EXPECT_EQ(list.AddForce(new Physics2D::ConstantForce()), 1u);
    EXPECT_EQ(list.AddForce(new Physics2D::ConstantForce()), 5u);
}

// With steps of 0.5, a time to live of 1.0 runs out in the second update and 1.2 in the third. A
// time of zero or below never runs out.
TEST_F(Forces, AForceLivesUntilItsTimeAndContributesInItsLastStep)
{
    struct Case {
        float timeToLive;
        std::vector<bool> present; // in the list after each of four updates
    };
    const Case cases[] = {
        {0.0f, {true, true, true, true}},
        {-1.0f, {true, true, true, true}},
        {1.0f, {true, false, false, false}},
        {1.2f, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        Physics2D::Forces list;
        const uint32_t id = list.AddForce(new Physics2D::ConstantForce(Math::Vector2D(1.0f, 0.0f), c.timeToLive));
        bool alive = true;
        for (size_t step = 0; step < c.present.size(); ++step) {
            Math::Vector2D sum;
            float torque = 0.0f;
            list.UpdateForces(0.5f, sum, torque);
            // alive holds the state after the previous update. A force is still summed in the
            // update that removes it, so the step in which it expires reads 1.
            EXPECT_EQ(sum.x, alive ? 1.0f : 0.0f) << c.timeToLive << " step " << step;
            // An expired force leaves an empty pointer in its slot rather than shrinking the
            // slots, so id stays a valid index.
            alive = list.GetSlots()[id].Get() != nullptr;
            EXPECT_EQ(alive, c.present[step]) << c.timeToLive << " step " << step;
        }
    }
}

// A force added to two bodies names the last. Once that body has been taken
// off the force and deleted, the force names none and still acts for the
// list that holds it.
TEST_F(Forces, AForceWhoseLastBodyWasDeletedNamesNoneAndStillActs)
{
    Physics2D::RigidBody kept;
    Physics2D::Forces list;
    list.SetBody(&kept);
    auto* force = new Physics2D::ConstantForce(Math::Vector2D(2.0f, 0.0f), 0.0f);
    list.AddForce(force);
    {
        // The ObjectPtr owns this second body, so the body is deleted when the block ends.
        const Core::ObjectPtr last(new Physics2D::RigidBody());
        auto* body = last.GetAs<Physics2D::RigidBody>();
        // The force is added to the second body and taken off it again at once; it still names
        // that body afterwards.
        EXPECT_TRUE(body->RemoveForce(body->AddForce(force)));
        EXPECT_EQ(force->GetBody(), body) << "the last body it was added to";
    }
    // Deleting the body clears the force's body pointer.
    EXPECT_EQ(force->GetBody(), nullptr) << "the deleted body";
    Math::Vector2D sum;
    float torque = 0.0f;
    list.UpdateForces(0.5f, sum, torque);
    EXPECT_EQ(sum.x, 2.0f);
    EXPECT_EQ(sum.y, 0.0f);
    // With no body, the force adds its vector to the list's sum but adds no torque.
    EXPECT_EQ(torque, 0.0f);
}

TEST_F(Forces, EachKindEvaluatesOnItsBody)
{
    // Mass 3, inertia 1 and centre of mass at (2, 0).
    const uint32_t id = AddBody(3.0f, 1.0f, Math::Vector2D(2.0f, 0.0f));
    Physics2D::RigidBody& body = Body(id);
    body.SetAngularVelocity(180.0f); // pi radians per second
    body.SetVelocity(Math::Vector2D(2.0f, -4.0f));
    struct Case {
        Physics2D::Force* force;
        Math::Vector2D force_;
        float torque;
    };
    // Gravity normalises (0, -2) and scales by mass 3 times 9.8, giving -29.4. The point force at
    // (3, 0) has arm (1, 0), so its torque is 1·10 − 0·0 = 10. Drag gives -0.5 times velocity (2,
    // -4) = (-1, 2), and -1 times the 180 set as angular velocity.
    const Case cases[] = {
        {new Physics2D::ConstantForce(Math::Vector2D(0.0f, 10.0f), 0.0f), {0.0f, 10.0f}, 0.0f},
        {new Physics2D::ConstantForce(5.0f, 0.0f), {0.0f, 0.0f}, 5.0f},
        // one unit to the right of the centre of mass
        {new Physics2D::ConstantForce(Math::Vector2D(3.0f, 0.0f), Math::Vector2D(0.0f, 10.0f), 0.0f),
         {0.0f, 10.0f},
         10.0f},
        {new Physics2D::GravityForce(Math::Vector2D(0.0f, -2.0f), 9.8f), {0.0f, -29.4f}, 0.0f},
        {new Physics2D::DragForce(0.5f, 1.0f), {-1.0f, 2.0f}, -180.0f},
    };
    for (const Case& c : cases) {
        // AddForce binds the force to this body; Update(0) then evaluates it against the body's
        // current state.
        body.AddForce(c.force);
        c.force->Update(0.0f);
        EXPECT_NEAR(c.force->GetEvaluatedForce().x, c.force_.x, 1e-4f) << c.force->GetClassName();
        EXPECT_NEAR(c.force->GetEvaluatedForce().y, c.force_.y, 1e-4f) << c.force->GetClassName();
        EXPECT_NEAR(c.force->GetEvaluatedTorque(), c.torque, 1e-3f) << c.force->GetClassName();
    }
    const uint32_t weightless = AddBody(0.0f, 0.0f, Math::Vector2D());
    Physics2D::GravityForce gravity(Math::Vector2D(0.0f, -1.0f), 9.8f);
    // Initialize binds the force to a body without going through a list.
    gravity.Initialize(&Body(weightless));
    gravity.Update(0.0f);
    EXPECT_EQ(gravity.GetEvaluatedForce(), Math::Vector2D()) << "mass 0 weighs nothing";
}

TEST_F(Forces, ALoadedListKeepsItsFreeSlotsItsBodyAndEachConstantMode)
{
    const uint32_t id = AddBody(2.0f, 1.0f, Math::Vector2D(1.0f, 0.0f));
    Physics2D::RigidBody& body = Body(id);
    for (int i = 0; i < 8; ++i)
        body.AddForce(new Physics2D::ConstantForce(5.0f, 0.0f)); // torque mode
    // Removing 2, 5 and 7 leaves free slots 2, 5, 7. The first gravity takes 7, 7 is freed again,
    // 0 is freed, and the second gravity takes 0. Slots 1, 3, 4 and 6 then hold the four torque
    // forces, and 2, 5 and 7 are free.
    for (uint32_t slot : {2u, 5u, 7u})
        body.RemoveForce(slot);
    body.AddForce(new Physics2D::GravityForce()); // takes slot 7
    body.RemoveForce(7);
    body.RemoveForce(0);
    body.AddForce(new Physics2D::GravityForce()); // takes slot 0
    body.ComputeForces({.step = 0.1f});

    // Saves the body and loads the bytes into a new body.
    Core::ObjectPtr loaded = physicstest::LoadFrom<Physics2D::RigidBody>(physicstest::SavedBytes(&body));
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded.Get(), &body);
    auto& copy = *loaded.GetAs<Physics2D::RigidBody>();
    for (const Core::ObjectPtr& slot : copy.GetForces().GetSlots()) {
        if (slot) {
            EXPECT_EQ(slot.GetAs<Physics2D::Force>()->GetBody(), &copy) << "bound to the loaded body";
        }
    }

    // The loaded body is twice as heavy: a rebound weight follows it.
    copy.SetMassProperties(Physics2D::MassProperties(4.0f, 1.0f, Math::Vector2D()));
    copy.ComputeForces({.step = 0.1f});
    // Gravity is evaluated from the loaded body's mass, now 4, giving 4 × 9.8 downwards.
    EXPECT_NEAR(copy.GetForce().y, -4.0f * 9.8f, 1e-4f);
    EXPECT_EQ(copy.GetTorque(), 5.0f * 4) << "the four torque-mode forces stay torques";

    // The free list survives the load in order: the last freed, 7, comes out first, then 5 and 2,
    // and only then a new slot 8.
    EXPECT_EQ(copy.AddForce(new Physics2D::ConstantForce()), 7u);
    EXPECT_EQ(copy.AddForce(new Physics2D::ConstantForce()), 5u);
    EXPECT_EQ(copy.AddForce(new Physics2D::ConstantForce()), 2u);
    EXPECT_EQ(copy.AddForce(new Physics2D::ConstantForce()), 8u);
}

TEST_F(Forces, FreeSlotsThatNameAFilledSlotAreDroppedOnLoad)
{
    // Builds a stream by hand: a count of 2, the free-slot entries 0 and 9, then 1 and the bytes
    // of a saved constant force that fills index 0.
    Core::MemoryFile file;
    Core::File::WriteInt32(file, 2u);
    Core::File::WriteInt32(file, 0u); // filled below: would overwrite a force
    Core::File::WriteInt32(file, 9u); // beyond the slots
    Core::File::WriteInt32(file, 1u);
    Core::ObjectPtr force(new Physics2D::ConstantForce(Math::Vector2D(1.0f, 0.0f), 0.0f));
    const std::vector<unsigned char> reference = physicstest::SavedBytes(force.Get());
    for (unsigned char byte : reference)
        file.Write(&byte, 1);
    Physics2D::Forces list;
    list.Load(file);
    ASSERT_FALSE(file.HasReadFailed());
    // Neither entry is kept as free, so the next add opens slot 1 instead of handing out 9 or 0.
    EXPECT_EQ(list.AddForce(new Physics2D::ConstantForce()), 1u) << "a new slot, the loaded force kept";
    EXPECT_NE(list.GetSlots()[0].Get(), nullptr);
}

} // namespace
