// Slider, fixed and motor joints in scenes with known answers, and the rows
// they and contacts write.
#include "PhysicsTestSupport.h"

#include "Physics2D_ConstantForce.h"
#include "Physics2D_Contact.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_JointAngularMotor.h"
#include "Physics2D_JointFixed.h"
#include "Physics2D_JointSlider.h"

#include <cmath>
#include <limits>

namespace {

using physicstest::PhysicsFixture;

// Runs slider, fixed and motor joints through whole engine steps and checks positions and speeds
// against worked answers. It then fills each kind's constraint rows directly and checks single
// entries, and does the same for contacts. A floor scene checks a ball resting and bouncing. The
// JointKinds fixture raises the engine's accuracy for every test, and its Fill helper writes one
// constraint's rows into a single ConstraintSolver it owns, so each Fill overwrites the rows of
// the one before. Floor adds a contact callback that receives the fixture as its data pointer and
// makes the floor contact anew each frame.
constexpr float TimeStep = 0.01f;
// Stands for an unbounded row limit: the rows tested below use float max as their open end.
const float Infinity = std::numeric_limits<float>::max();

class JointKinds : public PhysicsFixture {
protected:
    JointKinds() { engine.SetAccuracy(150); }

    // Fills a constraint's rows into storage of its own (the step set to h;
    // the position pass's rows when positionPass is true).
    Physics2D::ConstraintSolver& Fill(Physics2D::Joint& joint, float h, bool positionPass = false)
    {
        // The step is set globally, and rows scale with 1 / h, which is 50 at h = 0.02.
        Physics2D::PhysicsEngine::SetSimulationStep(h);
        // Order matters here. RowCount must be current before the storage is sized from it, and
        // SetRows must point the joint at that storage before FillRows writes into it.
        joint.UpdateRowCount();
        storage_.Resize(joint.RowCount, 0);
        joint.SetRows({storage_.GetJacobian(), storage_.GetRhs(), storage_.GetCfm(), storage_.GetLo(),
                       storage_.GetHi(), storage_.GetRowLinks()});
        joint.FillRows(Physics2D::PhysicsEngine::StepSettings(positionPass));
        return storage_;
    }

    Physics2D::ConstraintSolver storage_;
};

TEST_F(JointKinds, ASliderMovesItsBodyAlongTheAxisOnly)
{
    // Pushed along (1, 1) by a force of (3, 3) on mass 2 while gravity pulls
    // down: only the part along the axis acts, 1.5 sqrt(2) - g / sqrt(2).
    const uint32_t id = AddBody(2.0f, 1.0f, Math::Vector2D(1.0f, 1.0f));
    Body(id).AddForce(new Physics2D::ConstantForce(Math::Vector2D(3.0f, 3.0f), 0.0f));
    Body(id).AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 1.0f));
    ASSERT_NE(engine.AddJoint(0, id, new Physics2D::JointSlider(Math::Vector2D(1.0f, 1.0f), 0.2f)), nullptr);
    const int steps = 100;
    for (int i = 0; i < steps; ++i)
        engine.Update(TimeStep);
    const Math::Vector2D& p = Body(id).GetPosition();
    EXPECT_NEAR(p.x, p.y, 1e-3f) << "still on the axis";
    EXPECT_NEAR(Body(id).GetOrientation(), 0.0f, 1e-3f);
    // The push gives (3, 3) / 2 = (1.5, 1.5), and gravity 1 on mass 2 gives (0, -1), for a total
    // of (1.5, 0.5). Its part along (1, 1) is (1, 1), one per component. After t = 1 s, x has
    // moved 0.5 × 1 × 1² = 0.5.
    const float along = (1.5f - 0.5f) * std::sqrt(2.0f) / std::sqrt(2.0f); // acceleration per axis component
    const float t = steps * TimeStep;
    EXPECT_NEAR(p.x - 1.0f, 0.5f * along * t * t, 0.02f);
}

TEST_F(JointKinds, AFixedJointHoldsABodyAgainstForces)
{
    // The base has no mass and no forces, so only the arm is pushed.
    const uint32_t base = AddBody(0.0f, 0.0f, Math::Vector2D(0.0f, 0.0f));
    const uint32_t arm = AddBody(1.0f, 0.5f, Math::Vector2D(1.0f, 0.0f));
    Body(arm).AddForce(new Physics2D::GravityForce());
    Body(arm).AddForce(new Physics2D::ConstantForce(3.0f, 0.0f));
    ASSERT_NE(engine.AddJoint(base, arm, new Physics2D::JointFixed(0.7f)), nullptr);
    for (int i = 0; i < 200; ++i)
        engine.Update(TimeStep);
    EXPECT_NEAR(Body(arm).GetPosition().x, 1.0f, 1e-2f);
    EXPECT_NEAR(Body(arm).GetPosition().y, 0.0f, 1e-2f);
    // The orientation may drift up to half a degree under the constant torque of 3.
    EXPECT_NEAR(Body(arm).GetOrientation(), 0.0f, 0.5f);
}

TEST_F(JointKinds, AMotorDrivesTheRelativeSpeedWithinItsTorque)
{
    struct Case {
        float bound;
        float expected; // body 2's angular velocity after 1 s, radians per second
    };
    // Against the world (body 1 at rest) the motor drives body 2 to -speed;
    // a torque of 0.5 on inertia 1 reaches only 0.5 rad/s in a second.
    for (const Case& c : {Case{1000.0f, -2.0f}, Case{0.5f, -0.5f}}) {
        engine.Reset();
        const uint32_t wheel = AddBody(1.0f, 1.0f, Math::Vector2D());
        ASSERT_NE(engine.AddJoint(0, wheel, new Physics2D::JointAngularMotor(2.0f, c.bound)), nullptr);
        for (int i = 0; i < 100; ++i)
            engine.Update(TimeStep);
        // Bound 1000 is never reached, and the wheel settles at -2. Bound 0.5 caps the torque: 0.5
        // on inertia 1 for 100 × 0.01 s gives 0.5 rad/s.
        EXPECT_NEAR(Body(wheel).GetAngularVelocityRadians(), c.expected, 0.02f) << c.bound;
    }
}

TEST_F(JointKinds, RowsOfTheThreeKinds)
{
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 0.0f));
    const uint32_t b = AddBody(1.0f, 1.0f, Math::Vector2D(1.0f, 0.0f));
    Physics2D::JointFixed fixed(0.5f);
    fixed.AddReference();
    fixed.SetBody1(&Body(a));
    fixed.SetBody2(&Body(b));
    // Prepare runs before body b is turned, so the full 360 degrees shows up as angular error.
    fixed.Prepare(Physics2D::PhysicsEngine::StepSettings(false));
    Body(b).SetOrientation(360.0f);
    Physics2D::ConstraintSolver& rows = Fill(fixed, 0.02f);
    ASSERT_EQ(fixed.RowCount, 3u);
    // Jacobian rows are six entries apart. Entry 5 of a row is body 2's angular term: 0 in the x
    // row and 1 in the y row, for b one unit along x.
    EXPECT_FLOAT_EQ(rows.GetJacobian()[5], 0.0f) << "w = (1, 0): row 0's body 2 angular entry";
    EXPECT_FLOAT_EQ(rows.GetJacobian()[6 + 5], 1.0f);
    // 0.5 × 50 × 360 degrees in radians ≈ 15.7.
    EXPECT_NEAR(rows.GetRhs()[2], 0.5f * 50.0f * 360.0f * 0.017453292f, 1e-2f) << "no wrapping";
    EXPECT_EQ(rows.GetLo()[2], -Infinity);

    Physics2D::JointAngularMotor motor(2.0f, -5.0f);
    motor.AddReference();
    motor.SetBody1(&Body(a));
    motor.SetBody2(&Body(b));
    // Fill reuses storage_, so rows now holds the motor's single row.
    Fill(motor, 0.02f);
    EXPECT_EQ(motor.RowCount, 1u);
    EXPECT_EQ(rows.GetRhs()[0], 2.0f);
    // The bounds are -bound and +bound with no sign check, so -5 gives lo 5 and hi -5.
    EXPECT_EQ(rows.GetLo()[0], 5.0f) << "a negative bound is kept as given";
    EXPECT_EQ(rows.GetHi()[0], -5.0f);

    Physics2D::JointSlider slider(Math::Vector2D(0.0f, 0.0f), 0.5f);
    slider.AddReference();
    slider.SetBody1(&Body(a));
    // Both sides are the same body, and the axis is zero.
    slider.SetBody2(&Body(a));
    slider.Prepare(Physics2D::PhysicsEngine::StepSettings(false));
    Fill(slider, 0.02f);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(rows.GetJacobian()[6 + k], 0.0f) << "a zero axis constrains nothing across it";
    // A default fixed joint uses error reduction 0.7.
    EXPECT_EQ(Physics2D::JointFixed().ErrorReduction, 0.7f);
}

TEST_F(JointKinds, ContactRowsPushOnlyAndCoupleTheirFriction)
{
    struct Case {
        float restitution;
        float friction;
        bool positionPass;
        float normalRhs;
    };
    // In the velocity pass, rhs is restitution times approach speed: 0.3 × 4 = 1.2, or 0 with no
    // restitution. In the position pass it is penetration over the step: 0.1 / 0.02 = 5.
    const Case cases[] = {
        {0.3f, 0.5f, false, 1.2f},  // approaching at 4 along the normal
        {0.0f, 0.5f, false, 0.0f},
        {0.3f, -0.5f, true, 5.0f}, // penetration 0.1 at h = 0.02
    };
    for (const Case& c : cases) {
        engine.Reset();
        const uint32_t ball = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 0.5f));
        Body(ball).SetVelocity(Math::Vector2D(0.0f, -4.0f));
        auto* contact = new Physics2D::Contact(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 1.0f),
                                               Math::Vector2D(0.0f, 0.5f), Math::Vector2D(), 0.1f, c.restitution,
                                               c.friction, 1);
        // hold keeps a reference to the contact for the test.
        const Core::ObjectPtr hold(contact);
        ASSERT_NE(engine.AddContact(ball, 0, contact), nullptr);
        Physics2D::ConstraintSolver& rows = Fill(*contact, 0.02f, c.positionPass);
        EXPECT_NEAR(rows.GetRhs()[0], c.normalRhs, 1e-5f) << c.restitution << " " << c.positionPass;
        // The normal row only pushes: its impulse is bounded below by 0 and has no upper bound.
        EXPECT_EQ(rows.GetLo()[0], 0.0f);
        EXPECT_EQ(rows.GetHi()[0], Infinity);
        // Friction row 1 takes ±friction as given, so -0.5 flips its bounds. Its link to normal
        // row 0 carries 0.5 in every case.
        EXPECT_EQ(rows.GetLo()[1], -c.friction);
        EXPECT_EQ(rows.GetHi()[1], c.friction);
        EXPECT_EQ(rows.GetRowLinks()[1].FrictionIndex, 0);
        EXPECT_EQ(rows.GetRowLinks()[1].FrictionCoefficient, 0.5f);
    }
}

// A contact that was bound, filled and measured, then made again, saves
// the bytes of a new contact of the same values: nothing of its earlier
// life is left, whatever it was made from before.
TEST_F(JointKinds, AContactMadeAgainIsANewContactOfItsValues)
{
    struct Values {
        Math::Vector2D point, normal, reference1, reference2;
        float penetration, restitution, friction;
        uint8_t flag;
    };
    const Values cases[] = {
        {{0.0f, 0.0f}, {0.0f, 2.0f}, {0.0f, 0.5f}, {}, 0.1f, 0.3f, 0.5f, 1},
        {{1.5f, -2.0f}, {3.0f, 4.0f}, {1.0f, 1.0f}, {2.0f, -1.0f}, 0.0f, 0.0f, -0.25f, 0},
    };
    for (const Values& v : cases) {
        engine.Reset();
        const uint32_t ball = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 0.5f));
        const uint32_t other = AddBody(2.0f, 1.0f, Math::Vector2D(1.0f, 0.25f));
        Body(ball).SetVelocity(Math::Vector2D(0.5f, -4.0f));
        auto* used = new Physics2D::Contact(Math::Vector2D(0.25f, 0.0f), Math::Vector2D(1.0f, 1.0f),
                                            Math::Vector2D(0.0f, 0.5f), Math::Vector2D(1.0f, 0.0f), 0.2f, 0.7f, 0.9f,
                                            1);
        const Core::ObjectPtr hold(used);
        ASSERT_NE(engine.AddContact(ball, other, used), nullptr);
        // Before being made again, the contact is deactivated, given another error reduction,
        // filled and given another penetration.
        used->SetActive(false);
        used->ErrorReduction = 0.5f;
        Fill(*used, 0.02f);
        used->SetPenetration(used->ComputePenetration() + 1.0f);

        const int32_t references = used->GetReferenceCount();
        // Remake works on the same object, so its reference count must not change.
        used->Remake(v.point, v.normal, v.reference1, v.reference2, v.penetration, v.restitution, v.friction, v.flag);
        const Core::ObjectPtr fresh(new Physics2D::Contact(v.point, v.normal, v.reference1, v.reference2,
                                                           v.penetration, v.restitution, v.friction, v.flag));
        EXPECT_EQ(physicstest::SavedBytes(used), physicstest::SavedBytes(fresh.Get()));
        EXPECT_EQ(used->GetBody1(), nullptr);
        // Remake also unbinds the bodies and clears the row count.
        EXPECT_EQ(used->RowCount, 0u);
        EXPECT_EQ(used->GetReferenceCount(), references);
    }
}

// A ball of radius 0.5 over a floor at y = 0: each frame a contact for the
// floor when it is reached, as the collision step would report it.
class Floor : public JointKinds {
protected:
    static void AddFloorContact(Physics2D::PhysicsEngine* physics, void* data)
    {
        // data is the Floor that Drop registers with SetContactListUpdateData.
        const auto& floor = *static_cast<Floor*>(data);
        const Physics2D::RigidBody* ball = physics->GetRigidBody(floor.ball_);
        // Depth is how far the ball's radius of 0.5 reaches below y = 0. At y = 0.4 it is 0.1, and
        // a ball higher than 0.5 gives a negative depth and no contact.
        const float depth = 0.5f - ball->GetPosition().y;
        if (depth < 0.0f)
            return;
        const Math::Vector2D point(ball->GetPosition().x, 0.0f);
        // The contact sits straight under the ball with the normal pointing up. It uses the ball's
        // position as the first reference, friction 0.5 and the restitution chosen in Drop,
        // against body id 0.
        physics->AddContact(floor.ball_, 0,
                            new Physics2D::Contact(point, Math::Vector2D(0.0f, 1.0f), ball->GetPosition(),
                                                   Math::Vector2D(), depth, floor.restitution_, 0.5f, 1));
    }

    void Drop(float height, float restitution)
    {
        restitution_ = restitution;
        ball_ = AddBody(1.0f, 0.1f, Math::Vector2D(0.0f, height));
        Body(ball_).AddForce(new Physics2D::GravityForce());
        engine.SetContactListUpdate(&AddFloorContact);
        // The data pointer handed to the callback is this fixture, so it must outlive the engine
        // updates that follow.
        engine.SetContactListUpdateData(this);
    }

    void Frame()
    {
        engine.Update(TimeStep);
        engine.PostCollisionUpdate(TimeStep);
    }

    uint32_t ball_ = 0;
    float restitution_ = 0.0f;
};

TEST_F(Floor, ABallComesToRestOnTheFloor)
{
    Drop(2.0f, 0.0f);
    for (int i = 0; i < 300; ++i)
        Frame();
    // The resting height of 0.5 is the ball's radius above the floor.
    EXPECT_NEAR(Body(ball_).GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(Body(ball_).GetVelocity().y, 0.0f, 0.2f);
}

TEST_F(Floor, ABounceReturnsTheRestitutionOfTheImpactSpeed)
{
    for (float restitution : {0.3f, 0.8f}) {
        engine.Reset();
        Drop(2.0f, restitution);
        float impact = 0.0f;
        float rebound = 0.0f;
        for (int i = 0; i < 200 && rebound <= 0.0f; ++i) {
            const float before = Body(ball_).GetVelocity().y;
            Frame();
            // The loop stops at the first frame that ends with upward velocity. impact is the
            // downward velocity from just before that frame.
            if (Body(ball_).GetVelocity().y > 0.0f) {
                impact = before;
                rebound = Body(ball_).GetVelocity().y;
            }
        }
        ASSERT_LT(impact, 0.0f) << restitution;
        // For example, an impact of -6 and a rebound of 1.8 give a ratio of 0.3.
        EXPECT_NEAR(rebound / -impact, restitution, 0.1f) << restitution;
    }
}

} // namespace
