// Rigid bodies stepped by the engine: free fall, the angular speed limit,
// placement matrices, callbacks, integrator kinds and refused steps.
#include "PhysicsTestSupport.h"

#include "Physics2D_ConstantForce.h"
#include "Physics2D_GravityForce.h"

#include <cmath>
#include <limits>

namespace {

using physicstest::PhysicsFixture;
using RigidBodies = PhysicsFixture;

// With h = 1/64 every expected value below (n·h, h², and sums of them for n up to 40) is an exact
// float, so Euler and Heun can be compared with zero tolerance.
constexpr float Step = 1.0f / 64.0f; // below the longest step, exact in binary

// Mass 2 under gravity strength 8 must fall with acceleration 8, not 4. So the gravity force
// scales with mass, and each integrator kind is held to the same discrete fall from (3, 100).
TEST_F(RigidBodies, FreeFallIsTheExactDiscreteFall)
{
    struct Case {
        uint32_t kind;
        float tolerance; // relative; the Runge-Kutta weight is not exactly 1/6
    };
    for (const Case& c : {Case{Physics2D::EulerIntegrator, 0.0f}, Case{Physics2D::HeunIntegrator, 0.0f},
                          Case{Physics2D::RungeKuttaIntegrator, 1e-5f}}) {
        // Reset empties the engine between cases, so each integrator starts from a fresh body.
        engine.Reset();
        const uint32_t id = AddBody(2.0f, 1.0f, Math::Vector2D(3.0f, 100.0f), c.kind);
        Body(id).AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 8.0f));
        for (int n = 1; n <= 40; ++n) {
            engine.Update(Step);
            // v_n = -8 n h and y_n = y_0 + h (v_1 + ... + v_n).
            const float v = -8.0f * n * Step;
            // Position adds the already updated velocity, so y_n = y_0 - 8h²·n(n+1)/2. For n = 2
            // that is 100 - (1/512)·3 = 99.994140625.
            const float y = 100.0f - 8.0f * Step * Step * n * (n + 1) / 2.0f;
            // The tolerance is relative: zero demands exact equality, and 1e-5 allows for
            // Runge-Kutta rounding.
            ASSERT_NEAR(Body(id).GetVelocity().y, v, std::fabs(v) * c.tolerance) << c.kind << " step " << n;
            ASSERT_NEAR(Body(id).GetPosition().y, y, std::fabs(y) * c.tolerance) << c.kind << " step " << n;
            // Gravity points along -y only, so x must stay exactly 3 through all 40 steps.
            ASSERT_EQ(Body(id).GetPosition().x, 3.0f);
        }
    }
}

// The limit is 2π times the scale's size in radians per second. Scale 1 clamps ±10 to ±6.2831855,
// keeping the sign. Scale 15 lets 10 through but clamps 100 to 15·2π = 94.24778.
TEST_F(RigidBodies, TheAngularSpeedIsLimitedByTheScale)
{
    struct Case {
        float scale;
        float radiansPerSecond;
        float limited;
    };
    const Case cases[] = {
        {1.0f, 10.0f, 6.2831855f},
        {1.0f, -10.0f, -6.2831855f},
        {15.0f, 10.0f, 10.0f},
        {15.0f, 100.0f, 94.24778f},
        {-2.0f, 1.0f, 1.0f}, // a negative scale limits by its size, it does not spin bodies up
    };
    for (const Case& c : cases) {
        // SetScale is static and engine-wide, so it is set before the body is added and stepped.
        Physics2D::PhysicsEngine::SetScale(c.scale);
        engine.Reset();
        const uint32_t id = AddBody(1.0f, 1.0f, Math::Vector2D());
        // The setter takes degrees (57.29578 degrees per radian), while the check reads radians
        // back through GetAngularVelocityRadians.
        Body(id).SetAngularVelocity(c.radiansPerSecond * 57.29578f);
        engine.Update(Step);
        EXPECT_NEAR(Body(id).GetAngularVelocityRadians(), c.limited, 1e-4f) << c.scale << " " << c.radiansPerSecond;
    }
}

// The centre of mass at body point (1, 0) lands on the position (5, 5). A quarter turn then
// carries the point one unit further along x to (5, 6), and the inverse matrix maps it back.
TEST_F(RigidBodies, TheWorldMatrixTurnsBodyPointsAboutTheCentreOfMass)
{
    // The body is built directly, outside any engine, with no callbacks and a null last pointer.
    Physics2D::RigidBody body(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D(1.0f, 0.0f)),
                              Physics2D::EulerIntegrator, nullptr, nullptr, nullptr);
    body.SetPosition(Math::Vector2D(5.0f, 5.0f));
    body.SetOrientation(90.0f);
    const Math::Vector2D centre = Math::Matrix3x3::TransformPoint(body.GetMatrix(), Math::Vector2D(1.0f, 0.0f));
    const Math::Vector2D beside = Math::Matrix3x3::TransformPoint(body.GetMatrix(), Math::Vector2D(2.0f, 0.0f));
    EXPECT_NEAR(centre.x, 5.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 5.0f, 1e-5f);
    EXPECT_NEAR(beside.x, 5.0f, 1e-5f);
    EXPECT_NEAR(beside.y, 6.0f, 1e-5f);
    const Math::Vector2D back = Math::Matrix3x3::TransformPoint(body.GetInverseMatrix(), beside);
    EXPECT_NEAR(back.x, 2.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
    EXPECT_EQ(body.GetCenterOfMass(), centre);
}

// These counters are bumped by the free-function callbacks below and zeroed at the start of each
// case.
int g_moved = 0;
int g_corrected = 0;
void CountMoved(Physics2D::RigidBody*, Zorvel::GameObject*) { ++g_moved; }
void CountCorrected(Physics2D::RigidBody*, Zorvel::GameObject*) { ++g_corrected; }

// When both callbacks are set, only the moved one fires. With only the corrected one, it takes
// every report. With neither, nothing is counted. Each report is counted twice: once on adding and
// once for the step.
TEST_F(RigidBodies, AStepReportsThroughTheMovedCallbackElseTheCorrectedOne)
{
    struct Case {
        Physics2D::RigidBodyCallback moved;
        Physics2D::RigidBodyCallback corrected;
        int movedCalls;
        int correctedCalls;
    };
    const Case cases[] = {
        {&CountMoved, &CountCorrected, 2, 0},
        {nullptr, &CountCorrected, 0, 2},
        {nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        g_moved = g_corrected = 0;
        engine.Reset();
        // An id of 0 means the engine refused the body, hence the assertion that follows.
        const uint32_t id = engine.AddRigidBody(new Physics2D::RigidBody(
            Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0, c.moved, c.corrected, nullptr));
        ASSERT_NE(id, 0u);
        engine.Update(Step); // adding reported once, the step once more
        EXPECT_EQ(g_moved, c.movedCalls);
        EXPECT_EQ(g_corrected, c.correctedCalls);
    }
}

// Kinds 0, 7 and the largest value all fall on the first step, and kind 3 does not. In every case
// a clone made from the body does fall on the next step.
TEST_F(RigidBodies, KindsOutsideTheThreeIntegratorsNeverFailAStep)
{
    struct Case {
        uint32_t kind;
        bool falls;
    };
    for (const Case& c : {Case{0, true}, Case{3, false}, Case{7, true}, Case{0xffffffffu, true}}) {
        engine.Reset();
        const uint32_t id = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 10.0f), c.kind);
        Body(id).AddForce(new Physics2D::GravityForce());
        engine.Update(Step);
        EXPECT_EQ(Body(id).GetPosition().y < 10.0f, c.falls) << c.kind;
        const uint32_t copy = engine.CloneRigidBody(id, nullptr);
        engine.Update(Step);
        // The copy's y is checked only after the second step. For kind 3 the original was still at
        // 10, so this shows the clone moves anyway.
        EXPECT_LT(Body(copy).GetPosition().y, 10.0f) << c.kind << ": a copy always integrates";
    }
}

// Each case feeds one invalid input for three steps. Afterwards every position, velocity and
// orientation component must be finite, and the static simulation step must not be negative.
TEST_F(RigidBodies, NoStepLeavesAnInfiniteOrUndefinedValueInABody)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        float mass;
        Math::Vector2D force;
        float dt;
    };
    const Case cases[] = {
        {"a negative step", 1.0f, {0.0f, -10.0f}, -1.0f},
        {"an undefined step", 1.0f, {0.0f, -10.0f}, nan},
        {"an overflowing force", 1e-30f, {huge, 0.0f}, Step},
        {"an undefined force", 1.0f, {nan, 1.0f}, Step},
        {"a negative mass", -1.0f, {huge, huge}, Step},
    };
    for (const Case& c : cases) {
        engine.Reset();
        // The case's mass doubles as inertia, so the negative-mass case also has negative inertia.
        const uint32_t id = AddBody(c.mass, c.mass, Math::Vector2D(1.0f, 2.0f));
        Body(id).SetVelocity(Math::Vector2D(3.0f, 0.0f));
        Body(id).AddForce(new Physics2D::ConstantForce(c.force, 0.0f));
        for (int i = 0; i < 3; ++i)
            engine.Update(c.dt);
        const Physics2D::RigidBody& body = Body(id);
        for (float value : {body.GetPosition().x, body.GetPosition().y, body.GetVelocity().x, body.GetVelocity().y,
                            body.GetOrientation(), body.GetAngularVelocity()})
            EXPECT_TRUE(std::isfinite(value)) << c.what;
        EXPECT_GE(Physics2D::PhysicsEngine::GetSimulationStep(), 0.0f) << c.what;
    }
    // With velocity (3, 0), a body stepped by -1 would move if the step were used backwards. It
    // must stay exactly at (1, 2).
    engine.Reset();
    const uint32_t id = AddBody(1.0f, 1.0f, Math::Vector2D(1.0f, 2.0f));
    Body(id).SetVelocity(Math::Vector2D(3.0f, 0.0f));
    engine.Update(-1.0f);
    EXPECT_EQ(Body(id).GetPosition(), Math::Vector2D(1.0f, 2.0f)) << "time does not run backwards";
}

} // namespace
