// Point joints in motion: a nail pendulum, a hanging chain, a hinge at its
// limit, a spring's frequency, and the rows each of them writes.
#include "PhysicsTestSupport.h"

#include "Physics2D_ConstantForce.h"
#include "Physics2D_DragForce.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_JointHinge.h"
#include "Physics2D_JointNail.h"
#include "Physics2D_JointSpring.h"

#include <cmath>
#include <limits>

namespace {

using physicstest::PhysicsFixture;

constexpr float Dt = 0.01f;

class Joints : public PhysicsFixture {
protected:
    Joints() { engine.SetAccuracy(150); }

    uint32_t AddWeight(float mass, float inertia, const Math::Vector2D& position)
    {
        const uint32_t id = AddBody(mass, inertia, position);
        Body(id).AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
        return id;
    }

    // The times at which x(t) crosses 0 going downwards, interpolated.
    template <class Sample>
    std::vector<double> DownwardCrossings(int steps, Sample sample)
    {
        std::vector<double> crossings;
        float previous = sample();
        for (int i = 1; i <= steps; ++i) {
            engine.Update(Dt);
            const float current = sample();
            if (previous > 0.0f && current <= 0.0f)
                crossings.push_back((i - 1 + previous / (previous - current)) * Dt);
            previous = current;
        }
        return crossings;
    }

    static double MeanPeriod(const std::vector<double>& crossings)
    {
        // Successive downward crossings are one period apart, so n crossings span n − 1 periods.
        // It needs at least two crossings, and each caller asserts a count before calling.
        return (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
    }
};

TEST_F(Joints, ANailPendulumKeepsItsLengthAndPeriod)
{
    // A bob of mass 1 and inertia 0.01 on a massless rod of length 1, let go
    // at 10 degrees: T = 2 pi sqrt((m L^2 + I) / (m g L)), with the
    // large-angle factor 1 + a^2 / 16.
    const float angle = 10.0f * 0.017453292f;
    // The bob starts one unit from the nail at the origin, 10 degrees to the right of straight
    // down.
    const uint32_t bob = AddWeight(1.0f, 0.01f, Math::Vector2D(std::sin(angle), -std::cos(angle)));
    ASSERT_NE(engine.AddJoint(bob, 0, new Physics2D::JointNail(Math::Vector2D(0.0f, 0.0f), 0.2f)), nullptr);
    float longest = 0.0f;
    float shortest = 2.0f;
    const std::vector<double> crossings = DownwardCrossings(1000, [&] {
        const float length = Body(bob).GetPosition().Length();
        longest = std::max(longest, length);
        shortest = std::min(shortest, length);
        return Body(bob).GetPosition().x;
    });
    EXPECT_NEAR(longest, 1.0f, 0.01f);
    EXPECT_NEAR(shortest, 1.0f, 0.01f);
    ASSERT_GE(crossings.size(), 4u);
    // Here (m L² + I) / (m g L) = 1.01 / 9.8, which gives a period of about 2.02 s, so 10 s of
    // steps yields four or more crossings.
    const double expected = 2.0 * M_PI * std::sqrt(1.01 / 9.8) * (1.0 + angle * angle / 16.0);
    EXPECT_NEAR(MeanPeriod(crossings), expected, expected * 0.02);
}

TEST_F(Joints, AChainLetGoSidewaysHangsStraightDown)
{
    const int links = 5;
    std::vector<uint32_t> ids;
    for (int i = 1; i <= links; ++i) {
        // Link i starts at (i, 0), sideways along x. It is nailed at (i − 1, 0) to the link before
        // it, or to body 0 for the first link.
        ids.push_back(AddWeight(1.0f, 0.1f, Math::Vector2D(static_cast<float>(i), 0.0f)));
        // Drag takes energy out, so the chain settles within the 15 s run.
        Body(ids.back()).AddForce(new Physics2D::DragForce(0.8f, 0.05f));
        const uint32_t above = i == 1 ? 0 : ids[ids.size() - 2];
        ASSERT_NE(engine.AddJoint(ids.back(), above,
                                  new Physics2D::JointNail(Math::Vector2D(i - 1.0f, 0.0f), 0.2f)),
                  nullptr);
    }
    for (int i = 0; i < 1500; ++i)
        engine.Update(Dt);
    for (int i = 0; i < links; ++i) {
        const Math::Vector2D& position = Body(ids[i]).GetPosition();
        EXPECT_NEAR(position.x, 0.0f, 0.05f) << "link " << i;
        // Hanging straight down, link index i sits i + 1 units below the origin.
        EXPECT_NEAR(position.y, -(i + 1.0f), 0.05f) << "link " << i;
    }
}

TEST_F(Joints, AHingeHoldsItsAngleLimit)
{
    const uint32_t wheel = AddBody(1.0f, 1.0f, Math::Vector2D(2.0f, 3.0f));
    Body(wheel).AddForce(new Physics2D::ConstantForce(4.0f, 0.0f)); // turning it anticlockwise
    ASSERT_NE(engine.AddJoint(0, wheel, new Physics2D::JointHinge(Math::Vector2D(2.0f, 3.0f), 30.0f, 0.2f)),
              nullptr);
    float largest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        engine.Update(Dt);
        largest = std::max(largest, Body(wheel).GetOrientation());
    }
    EXPECT_NEAR(Body(wheel).GetOrientation(), 30.0f, 0.5f) << "resting against the limit";
    EXPECT_LT(largest, 31.0f);
    EXPECT_NEAR(Body(wheel).GetPosition().x, 2.0f, 1e-3f) << "turning about the hinge";
}

TEST_F(Joints, TheHingeLimitAddsAThirdRowNearItsEnds)
{
    struct Case {
        float relative;
        uint32_t rows;
        float errorDegrees;
        bool lower;
    };
    // With limit 30, 29.995 is close enough to the upper end to get a limit row with error -0.005,
    // but 29.98 is not. -31 is past the lower end by 1 and gets a lower-limit row. 370 and -389
    // act as 10 and -29 and get no limit row.
    const Case cases[] = {
        {29.995f, 3, -0.005f, false},
        {29.98f, 2, 0.0f, false},
        {-31.0f, 3, -1.0f, true},
        {370.0f, 2, 0.0f, false},  // wraps to 10
        {-389.0f, 2, 0.0f, false}, // wraps to -29
    };
    for (const Case& c : cases) {
        engine.Reset();
        // The step is set before filling, since the rhs below uses 1 / 0.02 = 50.
        Physics2D::PhysicsEngine::SetSimulationStep(0.02f);
        const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D());
        const uint32_t b = AddBody(1.0f, 1.0f, Math::Vector2D());
        auto* hinge = new Physics2D::JointHinge(Math::Vector2D(), 30.0f, 0.5f);
        const Core::ObjectPtr hold(hinge);
        ASSERT_NE(engine.AddJoint(a, b, hinge), nullptr);
        Body(b).SetOrientation(c.relative);
        hinge->UpdateRowCount();
        EXPECT_EQ(hinge->RowCount, c.rows) << c.relative;
        if (c.rows != 3)
            continue;
        Physics2D::ConstraintSolver storage;
        storage.Resize(3, 0);
        hinge->SetRows({storage.GetJacobian(), storage.GetRhs(), storage.GetCfm(), storage.GetLo(), storage.GetHi(),
                        storage.GetRowLinks()});
        hinge->FillRows(Physics2D::PhysicsEngine::StepSettings(false));
        // 0.5 × 50 × error in radians; for -0.005 degrees this is about -0.0022.
        EXPECT_NEAR(storage.GetRhs()[2], 0.5f * 50.0f * c.errorDegrees * 0.017453292f, 1e-4f) << c.relative;
        // An upper-limit row is bounded to [0, max] and a lower-limit row to [-max, 0], so each
        // acts in one direction only.
        EXPECT_EQ(storage.GetLo()[2], c.lower ? -std::numeric_limits<float>::max() : 0.0f) << c.relative;
        EXPECT_EQ(storage.GetHi()[2], c.lower ? 0.0f : std::numeric_limits<float>::max()) << c.relative;
    }
}

TEST_F(Joints, ASpringOscillatesAtItsFrequency)
{
    // k = 40 on mass 1 along x: T = 2 pi / sqrt(40).
    const uint32_t mass = AddBody(1.0f, 1.0f, Math::Vector2D());
    ASSERT_NE(engine.AddJoint(mass, 0,
                              new Physics2D::JointSpring(Math::Vector2D(), Math::Vector2D(1.0f, 0.0f), 40.0f, 0.0f, 0.2f)),
              nullptr);
    // A displacement of 0.5 along the axis starts the motion. 500 steps of 0.01 cover about five
    // periods of 0.99 s.
    Body(mass).SetPosition(Math::Vector2D(0.5f, 0.0f));
    const std::vector<double> crossings = DownwardCrossings(500, [&] { return Body(mass).GetPosition().x; });
    ASSERT_GE(crossings.size(), 3u);
    const double expected = 2.0 * M_PI / std::sqrt(40.0);
    EXPECT_NEAR(MeanPeriod(crossings), expected, expected * 0.03);
    EXPECT_NEAR(Body(mass).GetPosition().y, 0.0f, 1e-3f) << "rigid across the axis";
}

TEST_F(Joints, ASpringWithNothingToDivideByStaysFinite)
{
    struct Case {
        float stiffness;
        float damping;
        float dt;
    };
    // Three degenerate setups: a zero step, negative damping and negative stiffness. Each must
    // leave position and velocity finite after ten updates.
    for (const Case& c : {Case{40.0f, 0.0f, 0.0f}, Case{40.0f, -0.8f, 0.02f}, Case{-40.0f, 0.0f, 0.01f}}) {
        engine.Reset();
        const uint32_t mass = AddBody(1.0f, 1.0f, Math::Vector2D());
        engine.AddJoint(mass, 0,
                        new Physics2D::JointSpring(Math::Vector2D(), Math::Vector2D(1.0f, 0.0f), c.stiffness,
                                                   c.damping, 0.2f));
        Body(mass).SetPosition(Math::Vector2D(0.5f, 0.0f));
        for (int i = 0; i < 10; ++i)
            engine.Update(c.dt);
        const Physics2D::RigidBody& body = Body(mass);
        for (float value : {body.GetPosition().x, body.GetPosition().y, body.GetVelocity().x, body.GetVelocity().y})
            EXPECT_TRUE(std::isfinite(value)) << c.stiffness << " " << c.damping << " " << c.dt;
    }
}

TEST_F(Joints, TheErrorReductionIsClampedAndKindlessJointsContributeNoRows)
{
    // Error reduction is clamped into the range 0 to 1.
    EXPECT_EQ(Physics2D::JointNail(Math::Vector2D(), 1.5f).ErrorReduction, 1.0f);
    EXPECT_EQ(Physics2D::JointNail(Math::Vector2D(), -0.2f).ErrorReduction, 0.0f);
    // A default hinge has type 0, and UpdateRowCount gives such a joint no rows.
    Physics2D::JointHinge kindless;
    kindless.UpdateRowCount();
    EXPECT_EQ(kindless.Type, 0u);
    EXPECT_EQ(kindless.RowCount, 0u);
}

TEST_F(Joints, ASavedHingeComesBackWithoutANewPrepare)
{
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D(1.0f, 1.0f));
    const uint32_t b = AddBody(2.0f, 1.0f, Math::Vector2D(2.0f, 1.0f));
    Body(b).SetOrientation(12.0f);
    auto* hinge = new Physics2D::JointHinge(Math::Vector2D(1.5f, 1.0f), 20.0f, 0.3f);
    ASSERT_NE(engine.AddJoint(a, b, hinge), nullptr);
    // After one update the hinge is saved. Loading must give back the same reference angle and
    // identical bytes without Prepare being called on the copy.
    engine.Update(Dt);
    const std::vector<unsigned char> saved = physicstest::SavedBytes(hinge);
    Core::ObjectPtr loaded = physicstest::LoadFrom<Physics2D::JointHinge>(saved);
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded.Get(), hinge);
    EXPECT_EQ(loaded.GetAs<Physics2D::JointHinge>()->GetReferenceAngle(), hinge->GetReferenceAngle());
    EXPECT_EQ(physicstest::SavedBytes(loaded.Get()), saved);
}

} // namespace
