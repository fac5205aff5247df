#include "Physics2D_ConstraintSolver.h"

#include "Core_File.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace Physics2D {

namespace {

// The three terms of a body that the velocity pass subtracts: velocity over
// the step plus the acceleration of its external forces.
inline void VelocityTerms(const RigidBody* body, float inverseStep, float terms[3])
{
    terms[0] = terms[1] = terms[2] = 0.0f;
    if (body == nullptr)
        return;
    const MassProperties& mass = body->GetMassProperties();
    terms[0] = body->GetVelocity().x * inverseStep + mass.GetInverseMass() * body->GetForce().x;
    terms[1] = body->GetVelocity().y * inverseStep + mass.GetInverseMass() * body->GetForce().y;
    terms[2] = body->GetAngularVelocityRadians() * inverseStep + mass.GetInverseInertia() * body->GetTorque();
}

void InverseMasses(const Core::ObjectPtr& body, float& inverseMass, float& inverseInertia)
{
    inverseMass = inverseInertia = 0.0f;
    if (const RigidBody* rigid = body.GetAs<RigidBody>()) {
        inverseMass = rigid->GetMassProperties().GetInverseMass();
        inverseInertia = rigid->GetMassProperties().GetInverseInertia();
    }
}

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

void ConstraintSolver::Resize(uint32_t rowCount, uint32_t bodyCount)
{
    rowCount_ = rowCount;
    const bool grew = rowCapacity_ < rowCount;
    if (grew) {
        rowCapacity_ = rowCount;
        jacobian_.assign(std::size_t{rowCapacity_} * RowStride, 0.0f);
        b_.assign(std::size_t{rowCapacity_} * RowStride, 0.0f);
        rowLinks_.assign(rowCapacity_, ConstraintRowLink());
        sweepRows_.resize(rowCapacity_);
        for (std::vector<float>* array : {&rhs_, &cfm_, &diagonal_, &rightHandSide_, &lo_, &hi_, &multipliers_})
            array->assign(rowCapacity_, 0.0f);
    }
    bodyCount_ = bodyCount;
    if (bodyCapacity_ < bodyCount) {
        bodyCapacity_ = bodyCount;
        accumulators_.assign(std::size_t{bodyCapacity_} * 3, 0.0f);
    }
    if (rowCount != 0) {
        // The solve computes b_ whole from the rows.
        std::fill_n(jacobian_.begin(), std::size_t{rowCount} * RowStride, 0.0f);
        for (std::vector<float>* array : {&rhs_, &cfm_, &lo_, &hi_})
            std::fill_n(array->begin(), rowCount, 0.0f);
        for (uint32_t j = 0; j < rowCount; ++j) {
            rowLinks_[j].FrictionIndex = -1;
            rowLinks_[j].FrictionCoefficient = 0.0f;
        }
    }
    if (bodyCount != 0)
        std::fill(accumulators_.begin(), accumulators_.end(), 0.0f);
}

void ConstraintSolver::SetPositionCorrection(bool on)
{
    positionCorrection_ = on;
    PhysicsEngine::SetPositionCorrectionFlag(on);
}

float* ConstraintSolver::AccumulatorOf(const Core::ObjectPtr& body) const
{
    const RigidBody* rigid = body.GetAs<RigidBody>();
    return rigid != nullptr ? rigid->GetConstraintAccumulator() : nullptr;
}

float* ConstraintSolver::Row(std::vector<float>& block, uint32_t j)
{
    return &block[std::size_t{j} * RowStride];
}

inline void ConstraintSolver::ComputeDiagonal(uint32_t j)
{
    float* row = Row(jacobian_, j);
    const float* b = Row(b_, j);
    float denominator = cfm_[j];
    // The short loops over a row's entries are unrolled here and below:
    // their bookkeeping would cost as much as the work.
#pragma GCC unroll 6
    for (uint32_t k = 0; k < RowStride; ++k)
        denominator += b[k] * row[k];
    float d = denominator == 0.0f ? 0.0f : relaxation_ / denominator;
#pragma GCC unroll 6
    for (uint32_t k = 0; k < RowStride; ++k)
        row[k] *= d;
    rightHandSide_[j] *= d;
    diagonal_[j] = d * cfm_[j];
}

void ConstraintSolver::ComputeRightHandSides()
{
    const float inverseStep = PhysicsEngine::GetSimulationInverseStep();
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const float* row = Row(jacobian_, j);
        rightHandSide_[j] = rhs_[j] * inverseStep;
        if (!positionCorrection_) {
            float terms1[3];
            float terms2[3];
            VelocityTerms(rowLinks_[j].Body1.GetAs<RigidBody>(), inverseStep, terms1);
            VelocityTerms(rowLinks_[j].Body2.GetAs<RigidBody>(), inverseStep, terms2);
            rightHandSide_[j] -= Dot3(row, terms1) + Dot3(row + 3, terms2);
        }
        cfm_[j] *= inverseStep;
        float inverseMass1, inverseInertia1, inverseMass2, inverseInertia2;
        InverseMasses(rowLinks_[j].Body1, inverseMass1, inverseInertia1);
        InverseMasses(rowLinks_[j].Body2, inverseMass2, inverseInertia2);
        float* b = Row(b_, j);
        b[0] = inverseMass1 * row[0];
        b[1] = inverseMass1 * row[1];
        b[2] = inverseInertia1 * row[2];
        b[3] = inverseMass2 * row[3];
        b[4] = inverseMass2 * row[4];
        b[5] = inverseInertia2 * row[5];
        // The warm start reads none of what the diagonal changes, so the
        // row is finished while it is at hand.
        ComputeDiagonal(j);
    }
}

void ConstraintSolver::AddToBodies(uint32_t j, float amount)
{
    const float* b = Row(b_, j);
    if (float* accumulator = AccumulatorOf(rowLinks_[j].Body1)) {
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k)
            accumulator[k] += b[k] * amount;
    }
    if (float* accumulator = AccumulatorOf(rowLinks_[j].Body2)) {
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k)
            accumulator[k] += b[k + 3] * amount;
    }
}

void ConstraintSolver::WarmStart()
{
    for (uint32_t j = 0; j < rowCount_; ++j) {
        if (warmStart_) {
            multipliers_[j] *= 0.9f;
            AddToBodies(j, multipliers_[j]);
        } else {
            multipliers_[j] = 0.0f;
        }
    }
}

// The slot of an accumulator in the body block; the slot after the last
// body stands for a missing body and for any accumulator outside the block.
uint32_t ConstraintSolver::SlotOf(const float* accumulator) const
{
    // As addresses, divided exactly by the 12 bytes of a slot: the
    // product with the inverse of 3 modulo 2^64, turned right by the two
    // bits of 4, is the quotient when the offset is a multiple of 12 and
    // above any slot count otherwise. One unsigned comparison then leaves
    // out a null accumulator, any outside the block on either side and any
    // not at the start of a slot.
    static_assert(sizeof(float) == 4 && sizeof(std::uint64_t) >= sizeof(std::uintptr_t));
    const std::uint64_t offset = static_cast<std::uint64_t>(
        reinterpret_cast<std::uintptr_t>(accumulator) - reinterpret_cast<std::uintptr_t>(accumulators_.data()));
    constexpr std::uint64_t InverseOf3 = 0xAAAAAAAAAAAAAAABull;
    const std::uint64_t slot = std::rotr(offset * InverseOf3, 2);
    return slot < bodyCount_ ? static_cast<uint32_t>(slot) : bodyCount_;
}

void ConstraintSolver::Schedule()
{
    rowSides_.resize(rowCount_);
    bool outside = false;
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const float* accumulator1 = AccumulatorOf(rowLinks_[j].Body1);
        const float* accumulator2 = AccumulatorOf(rowLinks_[j].Body2);
        SweepSchedule::RowSides& sides = rowSides_[j];
        sides.slot1 = SlotOf(accumulator1);
        sides.slot2 = SlotOf(accumulator2);
        outside |= (accumulator1 != nullptr && sides.slot1 == bodyCount_) ||
                   (accumulator2 != nullptr && sides.slot2 == bodyCount_);
        const float* b = Row(b_, j);
        sides.moves1 = accumulator1 != nullptr && (b[0] != 0.0f || b[1] != 0.0f || b[2] != 0.0f);
        sides.moves2 = accumulator2 != nullptr && (b[3] != 0.0f || b[4] != 0.0f || b[5] != 0.0f);
    }
    // Accumulators the block does not hold are shared with no one the
    // schedule knows of: such solves keep the given order and work on the
    // accumulators in place.
    slotted_ = !outside;
    if (outside) {
        schedule_.BuildInOrder(rowCount_, bodyCount_ + 1);
        return;
    }
    slotStartsAtZero_.resize(std::size_t{bodyCount_} + 1);
    const float* block = accumulators_.data();
    const auto positiveZero = [](float value) { return value == 0.0f && !std::signbit(value); };
    for (uint32_t slot = 0; slot < bodyCount_; ++slot)
        slotStartsAtZero_[slot] = positiveZero(block[3 * slot]) && positiveZero(block[3 * slot + 1]) &&
                                  positiveZero(block[3 * slot + 2]);
    slotStartsAtZero_[bodyCount_] = 1;
    std::vector<int32_t>& friction = frictionIndices_;
    friction.resize(rowCount_);
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const int32_t f = rowLinks_[j].FrictionIndex;
        friction[j] = f >= 0 && static_cast<uint32_t>(f) < rowCount_ ? f : -1;
    }
    schedule_.Build(rowSides_, friction.data(), slotStartsAtZero_);
}

namespace {

// Copies a row's six entries (body 1's three, then body 2's) into the two
// padded groups of four, the fourth of each +0.
inline void SplitRow(const float* entries, float* first, float* second)
{
#if defined(__SSE2__)
    // Lanes 0-3 hold entries 0-3 and lanes 0-3 of the second load entries
    // 2-5: one load ends where the row ends.
    const __m128 low = _mm_loadu_ps(entries);
    const __m128 high = _mm_loadu_ps(entries + 2);
    const __m128 firstThree = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    _mm_store_ps(first, _mm_and_ps(low, firstThree));
    _mm_store_ps(second, _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(high), 4)));
#else
    for (int k = 0; k < 3; ++k) {
        first[k] = entries[k];
        second[k] = entries[k + 3];
    }
    first[3] = second[3] = 0.0f;
#endif
}

} // namespace

void ConstraintSolver::PackRows()
{
    noAccumulator_[0] = noAccumulator_[1] = noAccumulator_[2] = 0.0f;
    if (slotted_)
        slots_.resize(std::size_t{bodyCount_} + 1);
    // The arrays' addresses held apart: the rows' address fields could
    // otherwise be taken for the vectors' own pointers.
    const uint32_t* const order = schedule_.GetOrder().data();
    const uint32_t* const positions = schedule_.GetPositions().data();
    const float* const jacobians = jacobian_.data();
    const float* const bs = b_.data();
    const float* const rightHandSides = rightHandSide_.data();
    const float* const diagonals = diagonal_.data();
    const float* const los = lo_.data();
    const float* const his = hi_.data();
    const float* const multipliers = multipliers_.data();
    const ConstraintRowLink* const links = rowLinks_.data();
    const SweepSchedule::RowSides* const rowSides = rowSides_.data();
    BodySlot* const slots = slots_.data();
    SweepRow* const rows = sweepRows_.data();
    const uint32_t rowCount = rowCount_;
    const uint32_t bodyCount = bodyCount_;
    const bool slotted = slotted_;
    for (uint32_t p = 0; p < rowCount; ++p) {
        const uint32_t j = order[p];
        SweepRow& row = rows[p];
        SplitRow(jacobians + std::size_t{j} * RowStride, row.jacobian1, row.jacobian2);
        SplitRow(bs + std::size_t{j} * RowStride, row.b1, row.b2);
        row.rightHandSide = rightHandSides[j];
        row.diagonal = diagonals[j];
        row.lo = los[j];
        row.hi = his[j];
        row.multiplier = multipliers[j];
        const ConstraintRowLink& link = links[j];
        const bool coupled = link.FrictionIndex >= 0 && static_cast<uint32_t>(link.FrictionIndex) < rowCount;
        row.frictionIndex = coupled ? static_cast<int32_t>(positions[link.FrictionIndex]) : -1;
        row.frictionCoefficient = link.FrictionCoefficient;
        const SweepSchedule::RowSides& sides = rowSides[j];
        // Slotted, every side with an accumulator has a body slot and the
        // slot past the last body is the missing body's.
        bool missing1 = sides.slot1 == bodyCount;
        bool missing2 = sides.slot2 == bodyCount;
        if (slotted) {
            row.accumulator1 = slots[sides.slot1].value;
            row.accumulator2 = slots[sides.slot2].value;
        } else {
            float* const own1 = AccumulatorOf(link.Body1);
            float* const own2 = AccumulatorOf(link.Body2);
            missing1 = own1 == nullptr;
            missing2 = own2 == nullptr;
            // In place a side without a body needs an accumulator of zeros
            // to read.
            row.accumulator1 = missing1 ? noAccumulator_ : own1;
            row.accumulator2 = missing2 ? noAccumulator_ : own2;
        }
        // A side without a body adds nothing.
        if (missing1) {
            std::fill_n(row.jacobian1, 3, 0.0f);
            std::fill_n(row.b1, 3, 0.0f);
        }
        if (missing2) {
            std::fill_n(row.jacobian2, 3, 0.0f);
            std::fill_n(row.b2, 3, 0.0f);
        }
        std::fill_n(row.constantSide, 4, 0.0f);
        if (schedule_.IsConstant(sides.slot1))
            row.accumulator1 = row.constantSide;
        if (schedule_.IsConstant(sides.slot2))
            row.accumulator2 = row.constantSide;
    }
}

// The body block in padded slots, the missing body's slot last at +0.
void ConstraintSolver::LoadSlots()
{
    for (uint32_t slot = 0; slot < bodyCount_; ++slot) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            slots_[slot].value[k] = k < 3 ? accumulators_[std::size_t{slot} * 3 + k] : 0.0f;
    }
    std::fill_n(slots_[bodyCount_].value, 4, 0.0f);
}

void ConstraintSolver::StoreSlots()
{
    for (uint32_t slot = 0; slot < bodyCount_; ++slot)
        std::copy_n(slots_[slot].value, 3, &accumulators_[std::size_t{slot} * 3]);
    std::copy_n(slots_[bodyCount_].value, 3, noAccumulator_);
}

// One relaxation of a row given J . accumulators (body 1's part plus body
// 2's): the multiplier moves, held to its bounds (the lower one first);
// returns the step taken. A candidate that is not a number is kept and the
// step recomputed from it.
inline float ConstraintSolver::Relax(SweepRow& row, const SweepRow* rows, float dots)
{
    const float delta = row.rightHandSide - row.multiplier * row.diagonal - dots;
    if (row.frictionIndex >= 0) {
        row.hi = row.frictionCoefficient * rows[row.frictionIndex].multiplier;
        row.lo = -row.hi;
    }
    const float candidate = row.multiplier + delta;
    float clamped = candidate;
    if (candidate < row.lo) {
        clamped = row.lo;
    } else if (candidate > row.hi) {
        clamped = row.hi;
    } else if (!std::isnan(candidate)) {
        row.multiplier = candidate;
        return delta;
    }
    const float step = clamped - row.multiplier;
    row.multiplier = clamped;
    return step;
}

void ConstraintSolver::SweepInPlace()
{
    SweepRow* const rows = sweepRows_.data();
    for (SweepRow* row = rows; row != rows + rowCount_; ++row) {
        const float dots = Dot3(row->jacobian1, row->accumulator1) + Dot3(row->jacobian2, row->accumulator2);
        const float delta = Relax(*row, rows, dots);
        // Body 1 first: both sides may name the same body.
        for (int k = 0; k < 3; ++k)
            row->accumulator1[k] += row->b1[k] * delta;
        for (int k = 0; k < 3; ++k)
            row->accumulator2[k] += row->b2[k] * delta;
    }
}

// The same arithmetic four lanes at a time: each lane does what the scalar
// form does to that entry, the fourth lane is padding. The loop is one long
// chain of dependent rows whose speed depends on where its branches fall
// against 32-byte fetch boundaries: the function starts on a cache line so
// that this no longer changes with the code linked before it.
__attribute__((aligned(64))) void ConstraintSolver::SweepSlots()
{
#if defined(__SSE2__)
    SweepRow* const rows = sweepRows_.data();
    const uint32_t rowCount = rowCount_;
    for (uint32_t p = 0; p < rowCount; ++p) {
        SweepRow& row = rows[p];
        float* const accumulator1 = row.accumulator1;
        float* const accumulator2 = row.accumulator2;
        const __m128 products1 = _mm_mul_ps(_mm_load_ps(row.jacobian1), _mm_load_ps(accumulator1));
        const __m128 products2 = _mm_mul_ps(_mm_load_ps(row.jacobian2), _mm_load_ps(accumulator2));
        // Lanes 0 and 1: (x + y) + angular of body 1 and of body 2.
        const __m128 xs = _mm_unpacklo_ps(products1, products2);
        const __m128 angulars = _mm_unpackhi_ps(products1, products2);
        const __m128 dots = _mm_add_ps(_mm_add_ps(xs, _mm_movehl_ps(xs, xs)), angulars);
        const float dot1 = _mm_cvtss_f32(dots);
        const float dot2 = _mm_cvtss_f32(_mm_shuffle_ps(dots, dots, 1));
        const __m128 delta = _mm_set1_ps(Relax(row, rows, dot1 + dot2));
        // Body 1 first: both sides may name the same body.
        _mm_store_ps(accumulator1, _mm_add_ps(_mm_load_ps(accumulator1), _mm_mul_ps(_mm_load_ps(row.b1), delta)));
        _mm_store_ps(accumulator2, _mm_add_ps(_mm_load_ps(accumulator2), _mm_mul_ps(_mm_load_ps(row.b2), delta)));
    }
#else
    SweepInPlace();
#endif
}

void ConstraintSolver::SweepAll()
{
    if (!slotted_) {
        for (uint32_t i = 0; i < iterations_; ++i)
            SweepInPlace();
        return;
    }
    LoadSlots();
    for (uint32_t i = 0; i < iterations_; ++i)
        SweepSlots();
    StoreSlots();
}

// A step that stopped being finite leaves a body that is not constant
// with a value that is not finite for good: no finite addition undoes it.
bool ConstraintSolver::MovingBodiesFinite() const
{
    for (uint32_t slot = 0; slot < bodyCount_; ++slot) {
        if (schedule_.IsConstant(slot))
            continue;
        const float* accumulator = &accumulators_[std::size_t{slot} * 3];
        if (!std::isfinite(accumulator[0]) || !std::isfinite(accumulator[1]) || !std::isfinite(accumulator[2]))
            return false;
    }
    return std::isfinite(noAccumulator_[0]) && std::isfinite(noAccumulator_[1]) && std::isfinite(noAccumulator_[2]);
}

void ConstraintSolver::UnpackRows()
{
    const std::vector<uint32_t>& order = schedule_.GetOrder();
    for (uint32_t p = 0; p < rowCount_; ++p) {
        const uint32_t j = order[p];
        multipliers_[j] = sweepRows_[p].multiplier;
        lo_[j] = sweepRows_[p].lo;
        hi_[j] = sweepRows_[p].hi;
    }
}

void ConstraintSolver::Solve()
{
    if (rowCount_ == 0)
        return;
    ComputeRightHandSides();
    WarmStart();
    Schedule();
    const bool constantBodies = schedule_.HasConstantBodies();
    if (constantBodies)
        accumulatorsBefore_.assign(accumulators_.begin(), accumulators_.begin() + std::size_t{bodyCount_} * 3);
    PackRows();
    SweepAll();
    // A constant body took a term that was not zero: sweep again in the
    // given order from the same start, where every body is what it is.
    if (constantBodies && !MovingBodiesFinite()) {
        std::copy(accumulatorsBefore_.begin(), accumulatorsBefore_.end(), accumulators_.begin());
        schedule_.BuildInOrder(rowCount_, bodyCount_ + 1);
        PackRows();
        SweepAll();
    }
    UnpackRows();
}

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
    Core::File::ReadInt32(file, relaxation_);
}

} // namespace Physics2D
