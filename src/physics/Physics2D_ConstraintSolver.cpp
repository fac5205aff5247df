// The constraint solver: projected Gauss-Seidel over the rows of one solve.
//
// A solve, with h the step and each row j's bodies from its link:
//  1. No rows: nothing to do.
//  2. b_j = Rhs_j / h; in the velocity pass less J_j . the bodies' velocity
//     terms (velocity / h + inverse mass times the external force, per
//     body: x, y, angular).
//  3. Cfm_j = Cfm_j / h.
//  4. B_j = J_j times the bodies' inverse masses (mass, mass, inertia).
//  5. Warm start: each multiplier times WarmStartFactor (0.9), and B_j
//     times it added to the bodies' accumulators, row by row; without:
//     every multiplier 0.
//  6. d_j = relaxation / (Cfm_j + B_j . J_j), 0 for a denominator of 0.
//  7. J_j and b_j times d_j; then d_j = d_j Cfm_j.
//  8. iterations sweeps over the rows in order, each row:
//     8.1 delta = b_j - lambda_j d_j - J_j . (the bodies' accumulators now);
//     8.2 a coupled row's bounds become -+ coefficient times the current
//         multiplier of the row that bounds it;
//     8.3 lambda_j + delta held to the bounds, delta the step it took;
//     8.4 B_j times delta added to the accumulators, body 1 first.
//  9. The accumulators hold each body's constraint term.
//
// Invariant: both routes compute the same thing with the same operations in
// the same order per value, so the fast route's multipliers, bounds and
// accumulators are the reference route's bit for bit (the tests check it
// scene by scene). A fix to the arithmetic goes into both: the reference
// route first (it follows the algorithm step by step), then the same line of
// the fast route, which differs only in where the values live (four-float
// lanes, rows packed in sweep order, body slots) and in the order of rows
// that share nothing (SweepSchedule).
#include "Physics2D_ConstraintSolver.h"

#include "Core_File.h"
#include "Physics2D_Joint.h"
#include "Physics2D_RigidBody.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Physics2D {

namespace {

// With the warm start, a row starts from this much of the multiplier its
// number held in the last solve.
constexpr float WarmStartFactor = 0.9f;

// a . b over three floats, summed as (x + y) + angular.
float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The first three lanes summed as Dot3 sums them.
float Sum3(Math::Float4 v)
{
    return v[0] + v[1] + v[2];
}

// The row a link's friction bound couples to, or -1 for none or for an
// index outside the rows in use.
int32_t CoupledRow(const ConstraintRowLink& link, uint32_t rowCount)
{
    const int32_t f = link.FrictionIndex;
    return f >= 0 && static_cast<uint32_t>(f) < rowCount ? f : -1;
}

float* AccumulatorOf(const RigidBody* body)
{
    return body != nullptr ? body->GetConstraintAccumulator() : nullptr;
}

// Step 8.3, for both routes: the multiplier moved by delta and held to
// [lo, hi]; returns the step the multiplier took. A candidate that is not a
// number is kept, and the step is then worked out from it.
float Clamp(float& multiplier, float delta, float lo, float hi)
{
    const float candidate = multiplier + delta;
    if (candidate < lo) {
        delta = lo - multiplier;
        multiplier = lo;
    } else if (candidate <= hi) {
        multiplier = candidate;
    } else if (candidate > hi) {
        delta = hi - multiplier;
        multiplier = hi;
    } else {
        // The candidate or the upper bound is not a number.
        if (std::isnan(candidate))
            delta = candidate - multiplier;
        multiplier = candidate;
    }
    return delta;
}

// Body terms of a side: inverse masses as the side's entries take them and
// the velocity terms (velocity over the step plus the acceleration of the
// body's external forces; zero in the position pass). None for no body.
struct BodyTerms {
    float inverseMasses[3] = {0.0f, 0.0f, 0.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
};

BodyTerms TermsOf(const RigidBody* body, const StepContext& step)
{
    BodyTerms terms;
    if (body == nullptr)
        return terms;
    const MassProperties& mass = body->GetMassProperties();
    const float inverseMass = mass.GetInverseMass();
    const float inverseInertia = mass.GetInverseInertia();
    terms.inverseMasses[0] = terms.inverseMasses[1] = inverseMass;
    terms.inverseMasses[2] = inverseInertia;
    if (step.positionCorrection)
        return terms;
    const float inverseStep = step.inverseStep;
    terms.velocity[0] = body->GetVelocity().x * inverseStep + inverseMass * body->GetForce().x;
    terms.velocity[1] = body->GetVelocity().y * inverseStep + inverseMass * body->GetForce().y;
    terms.velocity[2] = body->GetAngularVelocityRadians() * inverseStep + inverseInertia * body->GetTorque();
    return terms;
}

Math::Float4 Lanes(const float* three)
{
    return Math::Float4{three[0], three[1], three[2], 0.0f};
}

} // namespace

// ---- Storage ------------------------------------------------------------------

void ConstraintSolver::Resize(uint32_t rowCount, uint32_t bodyCount)
{
    ResizeKeepingRows(rowCount, bodyCount);
    if (rowCount == 0)
        return;
    // The solve computes the B rows whole from the rows.
    ClearConstraintRows(ConstraintRows{jacobian_.data(), rhs_.data(), cfm_.data(), lo_.data(), hi_.data(),
                                       rowLinks_.data()},
                        rowCount);
}

void ConstraintSolver::ResizeKeepingRows(uint32_t rowCount, uint32_t bodyCount)
{
    rowCount_ = rowCount;
    if (rowCapacity_ < rowCount) {
        rowCapacity_ = rowCount;
        jacobian_.assign(std::size_t{rowCapacity_} * RowStride, 0.0f);
        b_.assign(std::size_t{rowCapacity_} * RowStride, 0.0f);
        rowLinks_.assign(rowCapacity_, ConstraintRowLink());
        for (std::vector<float>* array : {&rhs_, &cfm_, &diagonal_, &rightHandSide_, &lo_, &hi_, &multipliers_})
            array->assign(rowCapacity_, 0.0f);
    }
    bodyCount_ = bodyCount;
    if (bodyCapacity_ < bodyCount) {
        bodyCapacity_ = bodyCount;
        accumulators_.assign(std::size_t{bodyCapacity_} * 3, 0.0f);
    }
    if (bodyCount != 0)
        std::fill(accumulators_.begin(), accumulators_.end(), 0.0f);
    bound_ = false;
}

void ConstraintSolver::BindBodies(const Core::ObjectPtr* bodies)
{
    slotBodies_.resize(bodyCount_);
    for (uint32_t slot = 0; slot < bodyCount_; ++slot) {
        RigidBody* body = bodies[slot].GetAs<RigidBody>();
        body->SetConstraintAccumulator(accumulators_.data() + std::size_t{slot} * 3);
        slotBodies_[slot] = body;
    }
    bound_ = true;
}

ConstraintSolver::Route ConstraintSolver::DefaultRoute()
{
    const char* setting = std::getenv("ZORVEL_SOLVER_ROUTE");
    return setting != nullptr && std::string_view(setting) == "reference" ? Route::Reference : Route::Fast;
}

void ConstraintSolver::Solve(const StepContext& step)
{
    if (rowCount_ == 0)
        return;
    if (route_ == Route::Fast && bound_)
        SolveFast(step);
    else
        SolveReference(step);
}

// ---- Reference route: the algorithm as written, on the row arrays ------------------

void ConstraintSolver::SolveReference(const StepContext& step)
{
    ComputeRightHandSides(step);
    WarmStart();
    ScaleRows();
    const uint32_t sweeps = SweepCount();
    for (uint32_t i = 0; i < sweeps; ++i)
        Sweep();
}

uint32_t ConstraintSolver::SweepCount() const
{
    const uint64_t most = std::max<uint64_t>(1, MaxRowUpdates / std::max<uint32_t>(rowCount_, 1));
    return static_cast<uint32_t>(std::min<uint64_t>(iterations_, most));
}

// b_j = Rhs_j / h, less J_j . (the bodies' velocity terms) in the velocity
// pass; Cfm_j / h; B_j = the inverse masses times J_j, entry by entry.
void ConstraintSolver::ComputeRightHandSides(const StepContext& step)
{
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const BodyTerms terms1 = TermsOf(Body1Of(rowLinks_[j]), step);
        const BodyTerms terms2 = TermsOf(Body2Of(rowLinks_[j]), step);
        const float* row = &jacobian_[std::size_t{j} * RowStride];
        rightHandSide_[j] = rhs_[j] * step.inverseStep;
        if (!step.positionCorrection)
            rightHandSide_[j] -= Dot3(row, terms1.velocity) + Dot3(row + 3, terms2.velocity);
        cfm_[j] *= step.inverseStep;
        float* b = &b_[std::size_t{j} * RowStride];
        for (int k = 0; k < 3; ++k) {
            b[k] = terms1.inverseMasses[k] * row[k];
            b[k + 3] = terms2.inverseMasses[k] * row[k + 3];
        }
    }
}

// With the warm start each row starts from WarmStartFactor times the
// multiplier its number held in the last solve, already applied to its
// bodies; without, from 0.
void ConstraintSolver::WarmStart()
{
    for (uint32_t j = 0; j < rowCount_; ++j) {
        if (warmStart_) {
            multipliers_[j] *= WarmStartFactor;
            AddToBodies(j, multipliers_[j]);
        } else {
            multipliers_[j] = 0.0f;
        }
    }
}

// d_j = relaxation / (Cfm_j + sum of B_j[k] J_j[k]) (0 for a denominator of
// 0); J_j and b_j scaled by d_j; then d_j becomes d_j Cfm_j.
void ConstraintSolver::ScaleRows()
{
    for (uint32_t j = 0; j < rowCount_; ++j) {
        float* row = &jacobian_[std::size_t{j} * RowStride];
        const float* b = &b_[std::size_t{j} * RowStride];
        float denominator = cfm_[j];
        for (uint32_t k = 0; k < RowStride; ++k)
            denominator += b[k] * row[k];
        const float d = denominator == 0.0f ? 0.0f : relaxation_ / denominator;
        for (uint32_t k = 0; k < RowStride; ++k)
            row[k] *= d;
        rightHandSide_[j] *= d;
        diagonal_[j] = d * cfm_[j];
    }
}

// The rows in order, each against the accumulators as the rows before it
// left them. A side without a body reads 0 and takes nothing.
void ConstraintSolver::Sweep()
{
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const ConstraintRowLink& link = rowLinks_[j];
        const float* row = &jacobian_[std::size_t{j} * RowStride];
        const float* accumulator1 = AccumulatorOf(Body1Of(link));
        const float* accumulator2 = AccumulatorOf(Body2Of(link));
        const float dots = (accumulator1 != nullptr ? Dot3(row, accumulator1) : 0.0f) +
                           (accumulator2 != nullptr ? Dot3(row + 3, accumulator2) : 0.0f);
        const float delta = rightHandSide_[j] - multipliers_[j] * diagonal_[j] - dots;
        const int32_t f = CoupledRow(link, rowCount_);
        if (f >= 0) {
            hi_[j] = link.FrictionCoefficient * multipliers_[f];
            lo_[j] = -hi_[j];
        }
        AddToBodies(j, Clamp(multipliers_[j], delta, lo_[j], hi_[j]));
    }
}

// A row side's body: the link's, or, with the bodies bound to slots, the
// body of the side's slot (none past the last), which the caller need not
// have put in the link.
const RigidBody* ConstraintSolver::Body1Of(const ConstraintRowLink& link) const
{
    if (!bound_)
        return link.Body1.GetAs<RigidBody>();
    return link.Slot1 < bodyCount_ ? slotBodies_[link.Slot1] : nullptr;
}

const RigidBody* ConstraintSolver::Body2Of(const ConstraintRowLink& link) const
{
    if (!bound_)
        return link.Body2.GetAs<RigidBody>();
    return link.Slot2 < bodyCount_ ? slotBodies_[link.Slot2] : nullptr;
}

// Body 1 first: both sides may name the same body.
void ConstraintSolver::AddToBodies(uint32_t j, float amount)
{
    const float* b = &b_[std::size_t{j} * RowStride];
    if (float* accumulator = AccumulatorOf(Body1Of(rowLinks_[j]))) {
        for (int k = 0; k < 3; ++k)
            accumulator[k] += b[k] * amount;
    }
    if (float* accumulator = AccumulatorOf(Body2Of(rowLinks_[j]))) {
        for (int k = 0; k < 3; ++k)
            accumulator[k] += b[k + 3] * amount;
    }
}

// ---- Fast route: the same arithmetic on lanes, rows packed in sweep order ---------

// The sweeps take the rows of bodies no row can move (the world's static
// body, say) in any order their other sides allow, and check afterwards
// that those bodies' accumulators kept their bits; when one did not, a row
// that was not finite reached it and the sweeps run again with those rows
// in their order as well.
void ConstraintSolver::SolveFast(const StepContext& step)
{
    FillSlotTerms(step);
    FindImmovableSlots();
    const bool anyImmovable = !immovableSlots_.empty();
    SweepScheduled(step, anyImmovable);
    if (anyImmovable && !ImmovableSlotsHeld()) {
        LoadSlots();
        SweepScheduled(step, false);
    }
    UnpackRows();
}

void ConstraintSolver::SweepScheduled(const StepContext& step, bool immovableFree)
{
    ScheduleRows(immovableFree);
    PackRows(step);
    WarmStartSlots();
    immovableStart_.clear();
    for (uint32_t slot : immovableSlots_)
        immovableStart_.push_back(slots_[slot]);
    const uint32_t sweeps = SweepCount();
    for (uint32_t i = 0; i < sweeps; ++i)
        SweepFast();
}

// Each body's terms once per slot rather than once per row side.
void ConstraintSolver::FillSlotTerms(const StepContext& step)
{
    slotTerms_.resize(std::size_t{bodyCount_} + 1);
    for (uint32_t slot = 0; slot <= bodyCount_; ++slot) {
        const BodyTerms terms = TermsOf(slot < bodyCount_ ? slotBodies_[slot] : nullptr, step);
        slotTerms_[slot] = SlotTerms{Lanes(terms.inverseMasses), Lanes(terms.velocity)};
    }
    LoadSlots();
}

// The accumulators as lanes, with the zero and sink slots after the
// bodies'.
void ConstraintSolver::LoadSlots()
{
    slots_.resize(std::size_t{bodyCount_} + 2);
    for (uint32_t slot = 0; slot < bodyCount_; ++slot)
        slots_[slot] = Lanes(&accumulators_[std::size_t{slot} * 3]);
    slots_[bodyCount_] = slots_[bodyCount_ + 1] = Math::Float4{};
}

// A body whose inverse masses are all 0 takes 0 times every step of its
// rows, which leaves its accumulator as it is while the steps are finite.
void ConstraintSolver::FindImmovableSlots()
{
    immovableSlots_.clear();
    immovable_.assign(bodyCount_, 0);
    for (uint32_t slot = 0; slot < bodyCount_; ++slot) {
        const Math::Float4 inverseMasses = slotTerms_[slot].inverseMasses;
        if (inverseMasses[0] == 0.0f && inverseMasses[1] == 0.0f && inverseMasses[2] == 0.0f) {
            immovable_[slot] = 1;
            immovableSlots_.push_back(slot);
        }
    }
}

// Whether every immovable body's accumulator was a finite number before the
// sweeps and still has its bits: a finite value that changed (to a value
// that is not finite, for good) would not have come back.
bool ConstraintSolver::ImmovableSlotsHeld() const
{
    for (std::size_t k = 0; k < immovableSlots_.size(); ++k) {
        const Math::Float4 start = immovableStart_[k];
        const Math::Float4 end = slots_[immovableSlots_[k]];
        for (int lane = 0; lane < 3; ++lane)
            if (!std::isfinite(start[lane]) ||
                std::bit_cast<uint32_t>(start[lane]) != std::bit_cast<uint32_t>(end[lane]))
                return false;
    }
    return true;
}

// The schedule of the rows; with immovableFree, a side on an immovable body
// orders nothing, as a side without a body.
void ConstraintSolver::ScheduleRows(bool immovableFree)
{
    rowSides_.resize(rowCount_);
    coupling_.resize(rowCount_);
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const ConstraintRowLink& link = rowLinks_[j];
        rowSides_[j] = {std::min(link.Slot1, bodyCount_), std::min(link.Slot2, bodyCount_)};
        coupling_[j] = CoupledRow(link, rowCount_);
    }
    orderingSides_ = rowSides_;
    if (immovableFree) {
        for (SweepSchedule::RowSides& sides : orderingSides_) {
            sides.slot1 = sides.slot1 < bodyCount_ && immovable_[sides.slot1] != 0 ? bodyCount_ : sides.slot1;
            sides.slot2 = sides.slot2 < bodyCount_ && immovable_[sides.slot2] != 0 ? bodyCount_ : sides.slot2;
        }
    }
    schedule_.Build(orderingSides_, coupling_, bodyCount_);
}

// Steps 2 to 7 for each row, written to its place in the sweep: what
// ComputeRightHandSides and ScaleRows do, lane by lane.
void ConstraintSolver::PackRows(const StepContext& step)
{
    const uint32_t zeroSlot = bodyCount_;
    const uint32_t sinkSlot = bodyCount_ + 1;
    const std::vector<uint32_t>& order = schedule_.GetOrder();
    const std::vector<uint32_t>& positions = schedule_.GetPositions();
    sweepRows_.resize(rowCount_);
    for (uint32_t p = 0; p < rowCount_; ++p) {
        const uint32_t j = order[p];
        const SweepSchedule::RowSides sides = rowSides_[j];
        const SlotTerms& terms1 = slotTerms_[sides.slot1];
        const SlotTerms& terms2 = slotTerms_[sides.slot2];
        const float* row = &jacobian_[std::size_t{j} * RowStride];
        const Math::Float4 jacobian1 = Lanes(row);
        const Math::Float4 jacobian2 = Lanes(row + 3);
        const Math::Float4 b1 = terms1.inverseMasses * jacobian1;
        const Math::Float4 b2 = terms2.inverseMasses * jacobian2;
        float rightHandSide = rhs_[j] * step.inverseStep;
        if (!step.positionCorrection)
            rightHandSide -= Sum3(jacobian1 * terms1.velocity) + Sum3(jacobian2 * terms2.velocity);
        const float cfm = cfm_[j] * step.inverseStep;
        const Math::Float4 products1 = b1 * jacobian1;
        const Math::Float4 products2 = b2 * jacobian2;
        const float denominator =
            cfm + products1[0] + products1[1] + products1[2] + products2[0] + products2[1] + products2[2];
        const float d = denominator == 0.0f ? 0.0f : relaxation_ / denominator;
        const bool has1 = sides.slot1 != zeroSlot;
        const bool has2 = sides.slot2 != zeroSlot;
        SweepRow& sweepRow = sweepRows_[p];
        sweepRow.jacobian1 = has1 ? jacobian1 * d : Math::Float4{};
        sweepRow.jacobian2 = has2 ? jacobian2 * d : Math::Float4{};
        sweepRow.b1 = b1;
        sweepRow.b2 = b2;
        sweepRow.read1 = &slots_[sides.slot1];
        sweepRow.read2 = &slots_[sides.slot2];
        sweepRow.write1 = &slots_[has1 ? sides.slot1 : sinkSlot];
        sweepRow.write2 = &slots_[has2 ? sides.slot2 : sinkSlot];
        sweepRow.rightHandSide = rightHandSide * d;
        sweepRow.diagonal = d * cfm;
        sweepRow.lo = lo_[j];
        sweepRow.hi = hi_[j];
        sweepRow.multiplier = warmStart_ ? multipliers_[j] * WarmStartFactor : 0.0f;
        sweepRow.frictionCoefficient = rowLinks_[j].FrictionCoefficient;
        const int32_t f = coupling_[j];
        sweepRow.boundingMultiplier = f >= 0 ? &sweepRows_[positions[f]].multiplier : nullptr;
    }
}

// Step 5 in row order, as WarmStart adds.
void ConstraintSolver::WarmStartSlots()
{
    if (!warmStart_)
        return;
    const std::vector<uint32_t>& positions = schedule_.GetPositions();
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const SweepRow& row = sweepRows_[positions[j]];
        *row.write1 += row.b1 * row.multiplier;
        *row.write2 += row.b2 * row.multiplier;
    }
}

// Step 8 over the packed rows: what Sweep does, lane by lane.
void ConstraintSolver::SweepFast()
{
    SweepRow* const rows = sweepRows_.data();
    for (uint32_t p = 0; p < rowCount_; ++p) {
        SweepRow& row = rows[p];
        const Math::Float4 accumulator1 = *row.read1;
        const Math::Float4 accumulator2 = *row.read2;
        const float dots = Sum3(row.jacobian1 * accumulator1) + Sum3(row.jacobian2 * accumulator2);
        const float delta = row.rightHandSide - row.multiplier * row.diagonal - dots;
        float lo = row.lo;
        float hi = row.hi;
        if (row.boundingMultiplier != nullptr) {
            hi = row.frictionCoefficient * *row.boundingMultiplier;
            lo = -hi;
            row.hi = hi;
        }
        const float step = Clamp(row.multiplier, delta, lo, hi);
        // Body 1 first: both sides may name the same body.
        *row.write1 = accumulator1 + row.b1 * step;
        *row.write2 = *row.read2 + row.b2 * step;
    }
}

// The multipliers, a coupled row's bounds as the last sweep left them and
// the accumulators back in the row arrays and the body block.
void ConstraintSolver::UnpackRows()
{
    const std::vector<uint32_t>& positions = schedule_.GetPositions();
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const SweepRow& row = sweepRows_[positions[j]];
        multipliers_[j] = row.multiplier;
        if (iterations_ != 0 && row.boundingMultiplier != nullptr) {
            hi_[j] = row.hi;
            lo_[j] = -row.hi;
        }
    }
    for (uint32_t slot = 0; slot < bodyCount_; ++slot)
        for (int k = 0; k < 3; ++k)
            accumulators_[std::size_t{slot} * 3 + k] = slots_[slot][k];
}

// ---- Settings ------------------------------------------------------------------

void ConstraintSolver::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, iterations_);
    Core::File::WriteByte(file, warmStart_);
    Core::File::WriteInt32(file, relaxation_);
}

void ConstraintSolver::Load(Core::File& file)
{
    Core::File::ReadInt32(file, iterations_);
    Core::File::ReadByte(file, warmStart_);
    float relaxation = 1.0f;
    Core::File::ReadInt32(file, relaxation);
    // Successive over-relaxation converges only for a factor strictly
    // between 0 and 2; any other saved value (NaN included) reads as 1,
    // plain Gauss-Seidel.
    relaxation_ = relaxation > 0.0f && relaxation < 2.0f ? relaxation : 1.0f;
}

} // namespace Physics2D
