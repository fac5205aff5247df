// The three integrators on their own: order of accuracy, the h = 0 step,
// state edits between steps and saved forms.
#include "PhysicsTestSupport.h"

#include "Core_ObjectPtr.h"
#include "Physics2D_ODESolverEuler.h"
#include "Physics2D_ODESolverHeun.h"
#include "Physics2D_ODESolverRungeKuttaN4.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Physics2D::ODESolver;
using Physics2D::StateVector;

// The harmonic oscillator x' = v, v' = -x: after a whole period the exact
// flow is back where it started, so the Runge-Kutta weight (0.166667, not
// one sixth) adds next to nothing and its own error shows.
void Oscillator(float, const StateVector& input, StateVector& output, Physics2D::RigidBody*)
{
    const float x = input[0];
    output[0] = input[1];
    output[1] = -x;
}

// Slope 3 everywhere, whatever t and y.
void ConstantSlope(float, const StateVector&, StateVector& output, Physics2D::RigidBody*)
{
    for (float& value : output)
        value = 3.0f;
}

using Factory = std::function<ODESolver*(Physics2D::DerivativeFunction, const StateVector&)>;

struct Kind {
    const char* name;
    Factory make;
};

const Kind Kinds[] = {
    {"Euler", [](auto f, const StateVector& y) { return new Physics2D::ODESolverEuler(f, y, nullptr); }},
    {"Heun", [](auto f, const StateVector& y) { return new Physics2D::ODESolverHeun(f, y, nullptr); }},
    {"RungeKutta", [](auto f, const StateVector& y) { return new Physics2D::ODESolverRungeKuttaN4(f, y, nullptr); }},
};

// Distance from the exact oscillator after n steps over one period.
double OscillatorError(const Kind& kind, int n)
{
    Core::ObjectPtr solver(kind.make(&Oscillator, StateVector{1.0f, 0.0f}));
    ODESolver& ode = *solver.GetAs<ODESolver>();
    const float h = static_cast<float>(2.0 * M_PI / n);
    for (int i = 0; i < n; ++i)
        ode.Step(h);
    const double t = static_cast<double>(h) * n;
    return std::hypot(ode.GetState()[0] - std::cos(t), ode.GetState()[1] + std::sin(t));
}

TEST(Integrators, HalvingTheStepDividesTheErrorByTwoFourAndSixteen)
{
    struct Case {
        const Kind& kind;
        int steps;
        double ratio;
    };
    for (const Case& c : {Case{Kinds[0], 200, 2.0}, Case{Kinds[1], 50, 4.0}, Case{Kinds[2], 8, 16.0}}) {
        const double ratio = OscillatorError(c.kind, c.steps) / OscillatorError(c.kind, 2 * c.steps);
        EXPECT_NEAR(ratio, c.ratio, c.ratio * 0.06) << c.kind.name;
    }
}

TEST(Integrators, ASlopeIndependentOfTimeAndStateGivesOneStepForEveryKind)
{
    for (const Kind& kind : Kinds) {
        Core::ObjectPtr solver(kind.make(&ConstantSlope, StateVector{1.0f, -2.0f}));
        ODESolver& ode = *solver.GetAs<ODESolver>();
        ode.Step(0.5f);
        EXPECT_NEAR(ode.GetState()[0], 2.5f, 1.5f * 3e-6f) << kind.name;
        EXPECT_NEAR(ode.GetState()[1], -0.5f, 1.5f * 3e-6f) << kind.name;
        EXPECT_EQ(ode.GetTime(), 0.5f);

        ode.Step(0.0f);
        EXPECT_NEAR(ode.GetState()[0], 2.5f, 1.5f * 3e-6f) << kind.name << ": h = 0 changes nothing";
        EXPECT_EQ(ode.GetTime(), 0.5f) << kind.name;

        ode.GetState()[0] = 10.0f; // an owner setting a value from outside
        ode.Step(1.0f);
        EXPECT_NEAR(ode.GetState()[0], 13.0f, 3.0f * 3e-6f) << kind.name << ": the edited state is the start";
    }
}

TEST(Integrators, SavedFormsRoundTripWithEveryVectorAndTheTime)
{
    for (const Kind& kind : Kinds) {
        Core::ObjectPtr solver(kind.make(&Oscillator, StateVector{1.0f, 0.25f}));
        solver.GetAs<ODESolver>()->Step(0.125f);
        solver.GetAs<ODESolver>()->Step(0.125f);
        const std::vector<unsigned char> saved = physicstest::SavedBytes(solver.Get());
        Core::ObjectPtr loaded = physicstest::LoadFrom<ODESolver>(saved);
        ASSERT_TRUE(loaded) << kind.name;
        EXPECT_NE(loaded.Get(), solver.Get());
        EXPECT_STREQ(loaded->GetClassName(), solver->GetClassName());
        EXPECT_TRUE(loaded.GetAs<ODESolver>()->HasLength(2)) << kind.name << ": the kind's own vectors came back";
        EXPECT_EQ(physicstest::SavedBytes(loaded.Get()), saved)
            << kind.name;
    }
}

TEST(Integrators, ACutSavedFormFailsWithoutGrowingAVector)
{
    Core::MemoryFile file;
    Core::File::WriteInt32(file, 0x7fffffffu); // a state of two billion floats
    Physics2D::ODESolverEuler solver;
    solver.Load(&file);
    EXPECT_TRUE(file.HasReadFailed());
    EXPECT_TRUE(solver.GetState().empty());
}

} // namespace
