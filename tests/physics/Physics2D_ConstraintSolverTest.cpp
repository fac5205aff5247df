// The solver's fast route against its reference route, which takes the rows
// strictly in order as the algorithm is written: whatever order and layout
// the fast route works in, every multiplier, every accumulator and every
// row's bounds must come out with the same bits, and where the bodies
// accumulate changes nothing.
#include "PhysicsTestSupport.h"

#include "Physics2D_ConstraintSolver.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using physicstest::PhysicsFixture;

constexpr float H = 0.02f;

// A row side without a body.
constexpr uint32_t NoBody = UINT32_MAX;

struct RowData {
    uint32_t body1, body2; // indexes into the scene's bodies, or NoBody
    float jacobian[6];
    float rhs, lo, hi;
    int32_t friction; // row of the same solve, -1: none
    float coefficient;
};

struct Scene {
    std::vector<float> inverseMasses; // 0: a body that never moves
    std::vector<RowData> rows;
};

struct Result {
    std::vector<float> multipliers;
    std::vector<float> accumulators;
    /// Each row's lower and upper bound after the sweeps (a friction row's
    /// as its last sweep set them).
    std::vector<float> bounds;
};

/// Where the bodies accumulate: in the solver's block, in an array of the
/// test's, in the block one entry off the starts of its slots, or in the
/// block with the bodies bound to their slots and the rows naming slots.
enum class Accumulators { Block, Own, BlockShifted, Bound };

/// How a solve runs: the velocity pass (bodies moving, with forces) or the
/// position pass, with the warm start or without.
struct Pass {
    bool velocity = false;
    bool warmStart = false;
};

class Solver : public PhysicsFixture {
protected:
    /// The solver's answer with the bodies accumulating where placement says.
    static Result Solve(Physics2D::ConstraintSolver& solver, const Scene& scene, uint32_t iterations,
                        Accumulators placement, Pass pass = Pass())
    {
        return Solve(solver, scene, iterations, placement, pass, Physics2D::ConstraintSolver::Route::Fast);
    }

    /// The reference route's answer, the bodies in the solver's block.
    static Result SolveInOrder(const Scene& scene, uint32_t iterations, Pass pass = Pass())
    {
        Physics2D::ConstraintSolver reference;
        return Solve(reference, scene, iterations, Accumulators::Block, pass,
                     Physics2D::ConstraintSolver::Route::Reference);
    }

    static Result Solve(Physics2D::ConstraintSolver& solver, const Scene& scene, uint32_t iterations,
                        Accumulators placement, Pass pass, Physics2D::ConstraintSolver::Route route)
    {
        std::vector<Core::ObjectPtr> bodies;
        for (float inverseMass : scene.inverseMasses) {
            const float mass = inverseMass == 0.0f ? 0.0f : 1.0f / inverseMass;
            auto* body = new Physics2D::RigidBody(Physics2D::MassProperties(mass, mass, Math::Vector2D()),
                                                  Physics2D::EulerIntegrator, nullptr, nullptr, nullptr);
            if (pass.velocity) {
                const auto k = static_cast<float>(bodies.size());
                body->SetVelocity(Math::Vector2D(0.75f - 0.5f * k, 0.25f * k - 1.0f));
                body->SetAngularVelocity(30.0f * k - 45.0f);
                body->SetForceAndTorque(Math::Vector2D(0.5f * k, -9.75f), 1.5f - k);
            }
            bodies.emplace_back(body);
        }
        Physics2D::PhysicsEngine::SetSimulationStep(H);
        solver.SetWarmStart(pass.warmStart);
        solver.SetIterations(iterations);
        solver.SetRoute(route);
        const auto n = static_cast<uint32_t>(scene.rows.size());
        // A shifted placement needs one slot more for the last body's end.
        const std::size_t extra = placement == Accumulators::BlockShifted ? 1 : 0;
        solver.Resize(n, static_cast<uint32_t>(bodies.size() + extra));
        for (uint32_t r = 0; r < n; ++r) {
            const RowData& row = scene.rows[r];
            std::copy_n(row.jacobian, 6, solver.GetJacobian() + 6 * r);
            solver.GetRhs()[r] = row.rhs;
            solver.GetLo()[r] = row.lo;
            solver.GetHi()[r] = row.hi;
            Physics2D::ConstraintRowLink& link = solver.GetRowLinks()[r];
            link.Body1 = row.body1 == NoBody ? Core::ObjectPtr() : bodies[row.body1];
            link.Body2 = row.body2 == NoBody ? Core::ObjectPtr() : bodies[row.body2];
            link.FrictionIndex = row.friction;
            link.FrictionCoefficient = row.coefficient;
            link.Slot1 = row.body1;
            link.Slot2 = row.body2;
        }
        std::vector<float> own(3 * bodies.size(), 0.0f);
        float* accumulators = placement == Accumulators::Own ? own.data() : solver.GetBodyAccumulators() + extra;
        if (placement == Accumulators::BlockShifted)
            std::fill_n(accumulators, own.size(), 0.0f);
        if (placement == Accumulators::Bound) {
            solver.BindBodies(bodies.data());
        } else {
            for (std::size_t k = 0; k < bodies.size(); ++k)
                bodies[k].GetAs<Physics2D::RigidBody>()->SetConstraintAccumulator(accumulators + 3 * k);
        }
        solver.Solve(Physics2D::StepContext{Physics2D::PhysicsEngine::GetSimulationInverseStep(), !pass.velocity});
        Result result{std::vector<float>(solver.GetMultipliers(), solver.GetMultipliers() + n),
                      std::vector<float>(accumulators, accumulators + 3 * bodies.size()), {}};
        for (uint32_t r = 0; r < n; ++r)
            result.bounds.insert(result.bounds.end(), {solver.GetLo()[r], solver.GetHi()[r]});
        for (Core::ObjectPtr& body : bodies)
            body.GetAs<Physics2D::RigidBody>()->SetConstraintAccumulator(nullptr);
        return result;
    }

    static void ExpectSameBits(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
    {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t k = 0; k < actual.size(); ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(actual[k]), std::bit_cast<uint32_t>(expected[k]))
                << what << " " << k << ": " << actual[k] << " against " << expected[k];
    }

    Physics2D::ConstraintSolver solver_;
};

const float Big = std::numeric_limits<float>::max();

// Contacts of a small stack on the world (body 0), with friction rows after
// their normal rows, couplings to earlier and later rows, independent rows
// between dependent ones and a row naming one body on both sides.
Scene Stack()
{
    Scene scene{{0.0f, 1.0f, 0.5f, 2.0f, 1.0f, 0.25f, 4.0f, 0.125f}, {}};
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 9) & 0xffff) / 65536.0f - 0.5f;
    };
    const uint32_t pairs[][2] = {{1, 0}, {2, 1}, {3, 0}, {4, 3}, {5, 2}, {2, 0}, {4, 1}, {5, 5}, {3, 2}, {7, 6}};
    for (const auto& pair : pairs) {
        RowData normal{pair[0], pair[1], {}, 0.5f + next(), 0.0f, Big, -1, 0.0f};
        RowData friction{pair[0], pair[1], {}, 0.0f, -0.5f, 0.5f, -1, 0.6f};
        for (float& value : normal.jacobian)
            value = next();
        for (float& value : friction.jacobian)
            value = next();
        friction.friction = static_cast<int32_t>(scene.rows.size());
        scene.rows.push_back(normal);
        scene.rows.push_back(friction);
    }
    // Couplings between rows that share no body: the first friction row
    // bounded by the last normal row, the last friction row by an earlier
    // contact's normal row.
    const auto n = static_cast<int32_t>(scene.rows.size());
    scene.rows[1].friction = n - 2;
    scene.rows[n - 1].friction = n - 4;
    scene.rows[n - 1].rhs = 1.0f; // held at its bound

    return scene;
}

// The same rows in the opposite order: the same bodies and couplings in
// another arrangement.
Scene Reversed(Scene scene)
{
    std::reverse(scene.rows.begin(), scene.rows.end());
    const auto last = static_cast<int32_t>(scene.rows.size()) - 1;
    for (RowData& row : scene.rows)
        if (row.friction >= 0)
            row.friction = last - row.friction;
    return scene;
}

// Three rows on bodies 1 and 2, then one of them on the world (body 0) and
// a row of body 3 on the world: with the world still, the last row ties to
// no other; with the world moving it must follow the one before.
Scene WorldChain(float worldInverseMass)
{
    Scene scene{{worldInverseMass, 1.0f, 0.5f, 2.0f}, {}};
    const float jacobian[6] = {0.5f, -1.0f, 0.25f, -0.75f, 1.0f, 0.5f};
    const uint32_t pairs[][2] = {{1, 2}, {1, 2}, {1, 2}, {1, 0}, {3, 0}};
    float rhs = 0.25f;
    for (const auto& pair : pairs) {
        RowData row{pair[0], pair[1], {}, rhs, 0.0f, Big, -1, 0.0f};
        std::copy_n(jacobian, 6, row.jacobian);
        scene.rows.push_back(row);
        rhs += 0.5f;
    }
    return scene;
}

// The stack with some rows' second side, and one row's first, left without
// a body.
Scene StackWithMissingSides()
{
    Scene scene = Stack();
    for (std::size_t r = 2; r < scene.rows.size(); r += 5)
        scene.rows[r].body2 = NoBody;
    scene.rows[3].body1 = NoBody;
    return scene;
}

// The stack with the first row unbounded above and driven hard: its step
// becomes infinite and reaches the world's accumulator.
Scene StackWithInfiniteStep()
{
    Scene scene = Stack();
    scene.rows[0].hi = std::numeric_limits<float>::infinity();
    scene.rows[0].rhs = Big;
    return scene;
}

// The still world's chain with an infinite Jacobian entry on the world's
// side of the row of body 1: the world's B entry, 0 times infinity, is not
// a number and reaches the world's accumulator whatever the row's step. The
// last row, whose only other body is fresh, must still read the world as
// that row left it.
Scene StillWorldChainWithInfiniteEntry()
{
    Scene scene = WorldChain(0.0f);
    scene.rows[3].jacobian[3] = std::numeric_limits<float>::infinity();
    return scene;
}

// The stack with a plain normal row and one followed by its friction row
// driven past their upper bound: their candidates are infinite and held
// there.
Scene StackPastUpperBounds()
{
    Scene scene = Stack();
    scene.rows[0].rhs = Big;
    scene.rows[2].rhs = Big;
    return scene;
}

// The stack with normal rows whose upper bound is not a number, which holds
// no candidate back.
Scene StackWithUnorderedUpperBounds()
{
    Scene scene = Stack();
    scene.rows[0].hi = std::numeric_limits<float>::quiet_NaN();
    scene.rows[2].hi = std::numeric_limits<float>::quiet_NaN();
    return scene;
}

// The stack with friction rows whose given bounds are not each other's
// negation: a solve without sweeps must hand them back as they were.
Scene StackWithUnevenBounds()
{
    Scene scene = Stack();
    for (RowData& row : scene.rows)
        if (row.friction >= 0)
            row.lo = -0.25f;
    return scene;
}

// Friction rows right after their normal rows that must not be taken
// together with them: one bounds an earlier row, which the levels place
// between the two and which must still see the friction row's old value
// (it differs only in the first sweeps); another's normal row names a
// different body.
Scene FrictionBoundingAnEarlierRow()
{
    Scene scene{{0.0f, 1.0f, 0.5f, 2.0f, 0.25f}, {}};
    const float jacobian[6] = {0.5f, -1.0f, 0.25f, -0.75f, 1.0f, 0.5f};
    const RowData rows[] = {
        {3, 0, {}, 2.0f, -0.5f, 0.5f, 2, 0.05f}, // held at the bound of the friction row below
        {1, 2, {}, 1.0f, 0.0f, Big, -1, 0.0f},
        {1, 2, {}, 0.5f, -0.5f, 0.5f, 1, 0.6f},
        {1, 4, {}, 4.0f, 0.0f, Big, -1, 0.0f},
        {1, 2, {}, -0.5f, -0.5f, 0.5f, 3, 0.6f}, // its normal row names body 4
    };
    for (RowData row : rows) {
        std::copy_n(jacobian, 6, row.jacobian);
        row.jacobian[2] += 0.125f * static_cast<float>(scene.rows.size());
        scene.rows.push_back(row);
    }
    return scene;
}

Scene StackScene() { return Stack(); }
Scene ReversedStack() { return Reversed(Stack()); }
Scene StillWorldChain() { return WorldChain(0.0f); }
Scene MovingWorldChain() { return WorldChain(1.0f); }

TEST_F(Solver, SweepsGiveTheSameBitsAsTakingTheRowsStrictlyInOrder)
{
    struct Case {
        const char* name;
        Scene (*scene)();
        float hi0; // the first row's upper bound: with no bound its step
                   // becomes infinite and reaches the world's accumulator
        uint32_t iterations;
        Accumulators placement;
    };
    // One solver runs the cases in turn: a solve that follows one over the
    // same bodies and couplings may keep its order, one that follows
    // another may not.
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using enum Accumulators;
    for (const Case c : {Case{"stack", StackScene, Big, 1, Block}, Case{"stack", StackScene, Big, 40, Block},
                         Case{"rows reversed", ReversedStack, Big, 40, Block},
                         Case{"stack after reversed", StackScene, Big, 40, Block},
                         Case{"world still", StillWorldChain, Big, 40, Block},
                         Case{"world moving", MovingWorldChain, Big, 40, Block},
                         Case{"bound bodies, world still", StillWorldChain, Big, 40, Bound},
                         Case{"infinite entry on the world's side", StillWorldChainWithInfiniteEntry, Big, 1,
                              Block},
                         Case{"bound bodies, infinite entry on the world's side", StillWorldChainWithInfiniteEntry,
                              Big, 1, Bound},
                         Case{"friction row bounding an earlier row", FrictionBoundingAnEarlierRow, Big, 1, Block},
                         Case{"bound bodies, friction row bounding an earlier row", FrictionBoundingAnEarlierRow,
                              Big, 3, Bound},
                         Case{"infinite step", StackScene, infinity, 3, Block},
                         Case{"stack after infinite", StackScene, Big, 40, Block},
                         Case{"own accumulators", StackScene, Big, 40, Own},
                         Case{"own accumulators, infinite step", StackScene, infinity, 3, Own},
                         Case{"accumulators off the block's slots", StackScene, Big, 40, BlockShifted},
                         Case{"stack after shifted", StackScene, Big, 40, Block},
                         Case{"bound bodies", StackScene, Big, 40, Bound},
                         Case{"bound bodies, rows reversed", ReversedStack, Big, 40, Bound},
                         Case{"bound bodies, world moving", MovingWorldChain, Big, 40, Bound},
                         Case{"bound bodies, infinite step", StackScene, infinity, 3, Bound},
                         Case{"past upper bounds", StackPastUpperBounds, Big, 3, Block},
                         Case{"bound bodies, past upper bounds", StackPastUpperBounds, Big, 3, Bound},
                         Case{"upper bounds not numbers", StackWithUnorderedUpperBounds, nan, 40, Block},
                         Case{"bound bodies, upper bounds not numbers", StackWithUnorderedUpperBounds, nan, 40,
                              Bound},
                         Case{"no sweeps", StackWithUnevenBounds, Big, 0, Block},
                         Case{"bound bodies, no sweeps", StackWithUnevenBounds, Big, 0, Bound}}) {
        Scene scene = c.scene();
        scene.rows[0].hi = c.hi0;
        if (c.hi0 == infinity)
            scene.rows[0].rhs = Big;
        const Result expected = SolveInOrder(scene, c.iterations);
        const Result actual = Solve(solver_, scene, c.iterations, c.placement);
        SCOPED_TRACE(c.name);
        ExpectSameBits(actual.multipliers, expected.multipliers, "multiplier");
        ExpectSameBits(actual.accumulators, expected.accumulators, "accumulator");
        ExpectSameBits(actual.bounds, expected.bounds, "bound");
    }
}

// Bodies bound to their slots read their velocities, forces and masses
// once per slot and the rows' sides from the links, and warm-start row by
// row: each solve of a run of three, from the multipliers the one before
// left, gives the bits of the solve that reads them from the bodies row by
// row.
TEST_F(Solver, BoundBodiesGiveTheSameBitsAsBodiesReadPerRow)
{
    struct Case {
        const char* name;
        Scene (*scene)();
        Pass pass;
    };
    for (const Case c : {Case{"velocity pass", StackScene, Pass{true, false}},
                         Case{"velocity pass, warm start", StackScene, Pass{true, true}},
                         Case{"velocity pass, warm start, world moving", MovingWorldChain, Pass{true, true}},
                         Case{"position pass, warm start", ReversedStack, Pass{false, true}},
                         Case{"sides without a body, warm start", StackWithMissingSides, Pass{true, true}},
                         Case{"infinite step, warm start", StackWithInfiniteStep, Pass{true, true}}}) {
        SCOPED_TRACE(c.name);
        const Scene scene = c.scene();
        // Two solvers, each through the same run of solves.
        Physics2D::ConstraintSolver perRow;
        Physics2D::ConstraintSolver bound;
        for (int k = 0; k < 3; ++k) {
            const Result expected = Solve(perRow, scene, 10, Accumulators::Block, c.pass);
            const Result actual = Solve(bound, scene, 10, Accumulators::Bound, c.pass);
            ExpectSameBits(actual.multipliers, expected.multipliers, "multiplier");
            ExpectSameBits(actual.accumulators, expected.accumulators, "accumulator");
            ExpectSameBits(actual.bounds, expected.bounds, "bound");
        }
    }
}

} // namespace

TEST(SolverRoute, TheSettingChoosesTheRouteOfNewSolvers)
{
    using Route = Physics2D::ConstraintSolver::Route;
    setenv("ZORVEL_SOLVER_ROUTE", "reference", 1);
    const Physics2D::ConstraintSolver reference;
    setenv("ZORVEL_SOLVER_ROUTE", "fast", 1);
    const Physics2D::ConstraintSolver other;
    unsetenv("ZORVEL_SOLVER_ROUTE");
    const Physics2D::ConstraintSolver unset;
    EXPECT_EQ(reference.GetRoute(), Route::Reference);
    EXPECT_EQ(other.GetRoute(), Route::Fast);
    EXPECT_EQ(unset.GetRoute(), Route::Fast);
}
