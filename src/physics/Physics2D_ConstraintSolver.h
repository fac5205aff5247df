#pragma once
#include "Math_Float4.h"
#include "Physics2D_ConstraintRowLink.h"
#include "Physics2D_StepContext.h"
#include "Physics2D_SweepSchedule.h"

#include <cstdint>
#include <vector>

namespace Core { class File; }

namespace Physics2D {

class RigidBody;

/// Solves the constraint rows of one step by projected Gauss-Seidel with
/// successive over-relaxation: a fixed number of sweeps over the rows in
/// order, each multiplier clamped to its bounds, friction rows bounded by a
/// coefficient times the multiplier of their normal row. The result is, per
/// body, the accumulated constraint term (x, y, angular) that the body reads
/// through its constraint accumulator. Row data lives in flat arrays sized
/// to the largest solve so far; only the settings are saved.
///
/// Two routes compute it (the .cpp holds both, side by side):
/// - Reference: the algorithm step by step, on the row arrays in place,
///   reaching each body through its row link. It is the oracle of the
///   tests and the place to read what a solve does.
/// - Fast (the default): the same arithmetic on four-float lanes, over
///   copies of the rows packed for the sweeps and taken in an order that
///   gives every row the same values (SweepSchedule; the rows of a body no
///   row can move, such as the world's, are ordered by their other side
///   only, and swept again in order when a value that is not finite reached
///   that body). It needs the bodies bound to their slots (BindBodies); a
///   solve without them takes the reference route. Its results are the
///   reference's, bit for bit.
class ConstraintSolver {
public:
    /// Floats in one Jacobian row: body 1 x, y, angular, body 2 x, y,
    /// angular.
    static constexpr uint32_t RowStride = 6;

    enum class Route { Fast, Reference };

    ConstraintSolver() = default;
    ConstraintSolver(const ConstraintSolver&) = delete;
    ConstraintSolver& operator=(const ConstraintSolver&) = delete;

    /// Prepares a solve of rowCount rows over bodyCount bodies: grows the
    /// arrays when needed (multipliers restart from 0 only then), zeroes the
    /// rows in use, their links' coupling and every body accumulator.
    void Resize(uint32_t rowCount, uint32_t bodyCount);
    /// Resize without zeroing the rows or their coupling: the rows in use
    /// keep what the last solve left there (zeroes when they are new), for
    /// a caller whose constraints fill or clear their rows themselves.
    void ResizeKeepingRows(uint32_t rowCount, uint32_t bodyCount);
    /// Gives body slot i to bodies[i] for the coming solve (bodyCount of
    /// them, set by Resize, which also forgets them): each body accumulates
    /// in its slot of the body block, and the fast route takes each row
    /// side's slot from its link (Slot1, Slot2) rather than from the body.
    /// A body given twice accumulates in its last slot, which is the one its
    /// rows must name.
    void BindBodies(const Core::ObjectPtr* bodies);
    /// Runs the sweeps over the rows in use, on the route set; the step
    /// tells the pass (the position pass reads no velocity terms).
    void Solve(const StepContext& step);

    /// Row storage: row i of the Jacobian starts at GetJacobian() + 6 i.
    float* GetJacobian() { return jacobian_.data(); }
    float* GetRhs() { return rhs_.data(); }
    float* GetCfm() { return cfm_.data(); }
    float* GetLo() { return lo_.data(); }
    float* GetHi() { return hi_.data(); }
    ConstraintRowLink* GetRowLinks() { return rowLinks_.data(); }
    /// Body slot i's three floats start at GetBodyAccumulators() + 3 i.
    float* GetBodyAccumulators() { return accumulators_.data(); }
    /// The multipliers of the last solve.
    const float* GetMultipliers() const { return multipliers_.data(); }
    uint32_t GetRowCount() const { return rowCount_; }

    void SetIterations(uint32_t iterations) { iterations_ = iterations; }
    uint32_t GetIterations() const { return iterations_; }
    /// The sweeps a solve of the current rows runs: the iteration count, but
    /// no more than MaxRowUpdates row updates in all (at least one sweep).
    /// A count of 10^8 would otherwise hold every step of a scene of a few
    /// hundred rows for minutes; the sweeps converged long before the bound.
    uint32_t SweepCount() const;
    static constexpr uint64_t MaxRowUpdates = uint64_t{1} << 27;
    void SetWarmStart(bool on) { warmStart_ = on; }
    bool IsWarmStart() const { return warmStart_; }
    float GetRelaxation() const { return relaxation_; }
    /// The route a new solver takes: the reference route when the setting
    /// ZORVEL_SOLVER_ROUTE is "reference" (to compare a whole run against
    /// it), the fast route otherwise.
    static Route DefaultRoute();
    /// The route of the coming solves; not saved.
    void SetRoute(Route route) { route_ = route; }
    Route GetRoute() const { return route_; }

    /// Iterations, warm start, relaxation. Load takes the iteration count
    /// as saved (the engine bounds it) and a relaxation outside (0, 2) as 1.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    // ---- Reference route ----------------------------------------------------
    void SolveReference(const StepContext& step);
    /// Steps 2 to 4: right-hand sides, Cfm over the step, B rows.
    void ComputeRightHandSides(const StepContext& step);
    /// Step 5.
    void WarmStart();
    /// Steps 6 and 7: diagonals and the scaled rows.
    void ScaleRows();
    /// Step 8: one sweep over the rows in order.
    void Sweep();
    /// Adds amount times row j's B row to its bodies' accumulators.
    void AddToBodies(uint32_t j, float amount);
    const RigidBody* Body1Of(const ConstraintRowLink& link) const;
    const RigidBody* Body2Of(const ConstraintRowLink& link) const;

    // ---- Fast route -----------------------------------------------------------
    /// One row as the fast sweeps read it, each side's entries as four
    /// lanes (the fourth +0). Its pointers point into slots_ and sweepRows_,
    /// which keep their size from packing to the end of the solve.
    struct SweepRow {
        Math::Float4 jacobian1;
        Math::Float4 jacobian2;
        Math::Float4 b1;
        Math::Float4 b2;
        /// The accumulators the sides read and write: a body's slot for
        /// both; for a side without one, the zero slot to read and the sink
        /// slot to write.
        const Math::Float4* read1;
        const Math::Float4* read2;
        Math::Float4* write1;
        Math::Float4* write2;
        float rightHandSide;
        float diagonal;
        float lo;
        float hi;
        float multiplier;
        float frictionCoefficient;
        /// The multiplier of the packed row that bounds this one; null:
        /// none.
        const float* boundingMultiplier;
    };
    static_assert(sizeof(SweepRow) == 128, "a packed row fills two cache lines");
    /// What a row reads of a slot's body: inverse masses as a side's
    /// entries take them (mass, mass, inertia, 0) and the velocity terms.
    struct SlotTerms {
        Math::Float4 inverseMasses;
        Math::Float4 velocity;
    };
    void SolveFast(const StepContext& step);
    /// Schedules, packs, warm-starts and sweeps the rows.
    void SweepScheduled(const StepContext& step, bool immovableFree);
    void FillSlotTerms(const StepContext& step);
    void LoadSlots();
    void FindImmovableSlots();
    bool ImmovableSlotsHeld() const;
    void ScheduleRows(bool immovableFree);
    void PackRows(const StepContext& step);
    void WarmStartSlots();
    void SweepFast();
    void UnpackRows();

    // ---- Settings and row storage ---------------------------------------------
    uint32_t iterations_ = 75;
    bool warmStart_ = false;
    float relaxation_ = 1.0f;
    Route route_ = DefaultRoute();
    std::vector<float> jacobian_;
    std::vector<float> b_;
    uint32_t rowCount_ = 0;
    uint32_t rowCapacity_ = 0;
    std::vector<ConstraintRowLink> rowLinks_;
    std::vector<float> rhs_;
    std::vector<float> cfm_;
    std::vector<float> diagonal_;
    std::vector<float> rightHandSide_;
    std::vector<float> lo_;
    std::vector<float> hi_;
    std::vector<float> multipliers_;
    std::vector<float> accumulators_;
    uint32_t bodyCount_ = 0;
    uint32_t bodyCapacity_ = 0;

    // ---- Fast route's working state ---------------------------------------------
    /// The bodies of the slots when BindBodies gave them, else empty.
    std::vector<const RigidBody*> slotBodies_;
    bool bound_ = false;
    /// Per slot, then zeros for the zero slot.
    std::vector<SlotTerms> slotTerms_;
    /// The accumulators during the sweeps: the bodies' slots, then the zero
    /// slot (read by a side without a body, never written) and the sink
    /// slot (written by such a side, never read).
    std::vector<Math::Float4> slots_;
    std::vector<SweepSchedule::RowSides> rowSides_;
    /// The sides as the schedule orders them.
    std::vector<SweepSchedule::RowSides> orderingSides_;
    std::vector<int32_t> coupling_;
    /// Per slot, 1 for a body no row can move (all inverse masses 0); the
    /// list of those slots, and their accumulators as the sweeps began.
    std::vector<uint8_t> immovable_;
    std::vector<uint32_t> immovableSlots_;
    std::vector<Math::Float4> immovableStart_;
    SweepSchedule schedule_;
    /// In sweep order.
    std::vector<SweepRow> sweepRows_;
};

} // namespace Physics2D
