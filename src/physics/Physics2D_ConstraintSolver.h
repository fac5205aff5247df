#pragma once
#include "Physics2D_ConstraintRowLink.h"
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
/// to the largest solve so far; only the settings are saved. The sweeps may
/// take rows that share no body out of turn (SweepSchedule), which gives
/// the same bits as the given order.
class ConstraintSolver {
public:
    /// Floats in one Jacobian row: body 1 x, y, angular, body 2 x, y,
    /// angular.
    static constexpr uint32_t RowStride = 6;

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
    /// in its slot, the solve reads the bodies' terms once per slot and
    /// takes each row side's slot from its link (Slot1, Slot2) rather than
    /// from the body. A body given twice accumulates in its last slot,
    /// which is the one its rows must name.
    void BindBodies(const Core::ObjectPtr* bodies);
    /// Runs the sweeps over the rows in use.
    void Solve();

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

    /// Sets the flag and the process-wide position-correction flag.
    void SetPositionCorrection(bool on);
    bool IsPositionCorrection() const { return positionCorrection_; }
    void SetIterations(uint32_t iterations) { iterations_ = iterations; }
    uint32_t GetIterations() const { return iterations_; }
    void SetWarmStart(bool on) { warmStart_ = on; }
    bool IsWarmStart() const { return warmStart_; }
    float GetRelaxation() const { return relaxation_; }

    /// Iterations, warm start, relaxation.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    /// One row as the sweeps read it: everything a relaxation step touches
    /// in one place, each side's entries padded to four floats, the bodies'
    /// accumulators as plain addresses.
    struct alignas(16) SweepRow {
        float jacobian1[4];
        float jacobian2[4];
        float b1[4];
        float b2[4];
        /// Stands in for the accumulator of a side whose body the schedule
        /// holds constant: +0 while the steps stay finite.
        float constantSide[4];
        float* accumulator1;
        float* accumulator2;
        float rightHandSide;
        float diagonal;
        float lo;
        float hi;
        float multiplier;
        /// Bytes from the first record to the record of the row whose
        /// multiplier bounds this one; -1: none.
        int32_t coupledOffset;
        float frictionCoefficient;
        /// 1 when the next record is the row this one bounds, over the
        /// same two bodies (SweepSchedule), else 0.
        int32_t boundRowFollows;
    };

    /// What the right-hand sides and the scaled rows read of a body: its
    /// inverse masses as a row side's entries take them (mass, mass,
    /// inertia, then +0) and its velocity terms (zero in the position pass).
    /// A bound solve adds what a row side of the slot keeps (all bits of
    /// the first three lanes for a body, none for the missing one) and,
    /// once the schedule is known, the slot's accumulator (null: constant),
    /// so that a row finds all it reads of a side in one record.
    struct alignas(64) BodyTerms {
        float inverseMasses[4];
        float velocity[3];
        alignas(16) uint32_t keep[4];
        float* accumulator;
    };

    /// A body's accumulator during the sweeps, padded to four floats.
    struct alignas(16) BodySlot {
        float value[4];
    };

    /// The terms of body (none: zeros) at the given inverse step.
    void FillBodyTerms(const RigidBody* body, float inverseStep, BodyTerms& terms) const;
    /// Each row's right-hand side, its body terms and its diagonal.
    void FinishRows();
    void FindBoundRowSides();
    template <bool WarmStart>
    void FindBoundRowSidesOf();
    void WarmStart();
    bool FindRowSides();
    void Schedule();
    uint32_t SlotOf(const float* accumulator) const;
    /// Where a sweep finds the record at a position: bytes from the first.
    static int32_t CoupledOffset(uint32_t position);
    void PackRows();
    void PackBoundRows();
    template <bool VelocityTerms, bool WarmStart>
    void PackBoundRowsOf();
    void LoadSlots();
    void StoreSlots();
    static float Relax(SweepRow& row, const SweepRow* rows, float dots);
    static float RelaxBounded(SweepRow& row, float dots, float boundMultiplier);
    /// Moves the multiplier by the step J . accumulators calls for, held
    /// to [lo, hi]; returns the step taken.
    static float Clamp(SweepRow& row, float dots, float lo, float hi);
    void SweepInPlace();
    /// One row of a sweep over the slots.
    static void RelaxInSlots(SweepRow& row, SweepRow* rows);
    /// A row and the row it bounds right after it, their bodies' slots
    /// kept in registers between the two.
    static void RelaxPairInSlots(SweepRow& row, SweepRow& bounded);
    void SweepSlots();
    void SweepAll();
    bool MovingBodiesFinite() const;
    void UnpackRows();
    static float* Row(std::vector<float>& block, uint32_t j);
    float* AccumulatorOf(const Core::ObjectPtr& body) const;
    void AddToBodies(uint32_t row, float amount);

    uint32_t iterations_ = 75;
    bool warmStart_ = false;
    float relaxation_ = 1.0f;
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
    /// The bodies of the slots when BindBodies gave them, else empty.
    std::vector<const RigidBody*> slotBodies_;
    bool bound_ = false;
    /// Per slot while a bound solve computes its rows, the missing body's
    /// zeros last.
    std::vector<BodyTerms> bodyTerms_;
    std::vector<SweepRow> sweepRows_;
    /// The bodies' accumulators while the sweeps run, then the missing
    /// body's; used whenever every accumulator lies in the body block.
    std::vector<BodySlot> slots_;
    bool slotted_ = false;
    SweepSchedule schedule_;
    /// Written whole by each solve and handed to the schedule, which
    /// swaps them with the last ones it took (frictionIndices_ as well).
    std::vector<SweepSchedule::RowSides> rowSides_;
    /// Per slot, 1 when a row's terms may move it.
    std::vector<uint8_t> slotMoved_;
    std::vector<uint8_t> slotMayBeConstant_;
    std::vector<int32_t> frictionIndices_;
    /// The accumulators as the sweeps found them, for a sweep in the given
    /// order when a constant body turned out not to be.
    std::vector<float> accumulatorsBefore_;
    /// Stands in for the accumulator of a row side without one: that side's
    /// entries are zero, so it only ever holds zeros.
    float noAccumulator_[3] = {0.0f, 0.0f, 0.0f};
    uint32_t bodyCount_ = 0;
    uint32_t bodyCapacity_ = 0;
    bool positionCorrection_ = false;
};

} // namespace Physics2D
