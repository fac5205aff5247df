#include "Physics2D_ConstraintSolver.h"

#include "Core_File.h"
#include "Physics2D_Joint.h"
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

// a != 0 || b != 0 || c != 0 by the bits: only +0 and -0 have none but
// the sign's.
inline bool AnyNonZero(float a, float b, float c)
{
    return ((std::bit_cast<uint32_t>(a) | std::bit_cast<uint32_t>(b) | std::bit_cast<uint32_t>(c)) & 0x7fffffffu) != 0;
}

// The row a link's friction bound couples to, or -1 for none or for an
// index outside the rows in use.
inline int32_t CoupledRow(const ConstraintRowLink& link, uint32_t rowCount)
{
    // A negative index, taken as unsigned, is past any row count (counts
    // stay far below 2^31).
    const int32_t f = link.FrictionIndex;
    return static_cast<uint32_t>(f) < rowCount ? f : -1;
}

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

#if defined(__SSE2__)
// (x + y) + angular of one side's products, each lane taken out on its own:
// one step fewer between the products and the sum than gathering both
// sides' lanes first. The lanes are moved by the integer shuffle, which
// writes a register of its own: the float shuffles overwrite their source
// and would each need a copy of the products first.
inline float SideDot(__m128 products)
{
    const __m128i lanes = _mm_castps_si128(products);
    const float x = _mm_cvtss_f32(products);
    const float y = _mm_cvtss_f32(_mm_castsi128_ps(_mm_shuffle_epi32(lanes, 1)));
    const float angular = _mm_cvtss_f32(_mm_castsi128_ps(_mm_shuffle_epi32(lanes, 2)));
    return (x + y) + angular;
}
#endif

} // namespace

void ConstraintSolver::Resize(uint32_t rowCount, uint32_t bodyCount)
{
    ResizeKeepingRows(rowCount, bodyCount);
    if (rowCount == 0)
        return;
    // The solve computes b_ whole from the rows.
    ClearConstraintRows(ConstraintRows{jacobian_.data(), rhs_.data(), cfm_.data(), lo_.data(), hi_.data(),
                                       rowLinks_.data()},
                        rowCount);
}

void ConstraintSolver::ResizeKeepingRows(uint32_t rowCount, uint32_t bodyCount)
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
    if (bodyCount != 0)
        std::fill(accumulators_.begin(), accumulators_.end(), 0.0f);
    bound_ = false;
}

void ConstraintSolver::BindBodies(const Core::ObjectPtr* bodies)
{
    slotBodies_.resize(bodyCount_);
    float* const accumulators = accumulators_.data();
    for (uint32_t slot = 0; slot < bodyCount_; ++slot) {
        RigidBody* body = bodies[slot].GetAs<RigidBody>();
        body->SetConstraintAccumulator(accumulators + std::size_t{slot} * 3);
        slotBodies_[slot] = body;
    }
    bound_ = true;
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

// The three velocity terms are what the velocity pass subtracts: velocity
// over the step plus the acceleration of the body's external forces.
void ConstraintSolver::FillBodyTerms(const RigidBody* body, float inverseStep, BodyTerms& terms) const
{
    terms = BodyTerms();
    if (body == nullptr)
        return;
    const MassProperties& mass = body->GetMassProperties();
    const float inverseMass = mass.GetInverseMass();
    const float inverseInertia = mass.GetInverseInertia();
    terms.inverseMasses[0] = terms.inverseMasses[1] = inverseMass;
    terms.inverseMasses[2] = inverseInertia;
    if (positionCorrection_)
        return;
    terms.velocity[0] = body->GetVelocity().x * inverseStep + inverseMass * body->GetForce().x;
    terms.velocity[1] = body->GetVelocity().y * inverseStep + inverseMass * body->GetForce().y;
    terms.velocity[2] = body->GetAngularVelocityRadians() * inverseStep + inverseInertia * body->GetTorque();
}

// Each row's right-hand side, body terms (b) and diagonal, and the row
// scaled by its relaxed inverse diagonal.
void ConstraintSolver::FinishRows()
{
    const float inverseStep = PhysicsEngine::GetSimulationInverseStep();
    // The arrays' addresses held apart, as in PackRows.
    const ConstraintRowLink* const links = rowLinks_.data();
    float* const jacobians = jacobian_.data();
    float* const bs = b_.data();
    const float* const rhss = rhs_.data();
    float* const cfms = cfm_.data();
    float* const rightHandSides = rightHandSide_.data();
    float* const diagonals = diagonal_.data();
    const float relaxation = relaxation_;
    const bool velocityTerms = !positionCorrection_;
    const uint32_t rowCount = rowCount_;
    for (uint32_t j = 0; j < rowCount; ++j) {
        BodyTerms terms1;
        BodyTerms terms2;
        FillBodyTerms(links[j].Body1.GetAs<RigidBody>(), inverseStep, terms1);
        FillBodyTerms(links[j].Body2.GetAs<RigidBody>(), inverseStep, terms2);
        float* const row = jacobians + std::size_t{j} * RowStride;
        float rightHandSide = rhss[j] * inverseStep;
        if (velocityTerms)
            rightHandSide -= Dot3(row, terms1.velocity) + Dot3(row + 3, terms2.velocity);
        const float cfm = cfms[j] * inverseStep;
        cfms[j] = cfm;
        float* const b = bs + std::size_t{j} * RowStride;
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            b[k] = terms1.inverseMasses[k] * row[k];
            b[k + 3] = terms2.inverseMasses[k] * row[k + 3];
        }
        float denominator = cfm;
        // The short loops over a row's entries are unrolled: their
        // bookkeeping would cost as much as the work.
#pragma GCC unroll 6
        for (uint32_t k = 0; k < RowStride; ++k)
            denominator += b[k] * row[k];
        // The warm start reads none of what the scaling changes, so the
        // row is finished while it is at hand.
        const float d = denominator == 0.0f ? 0.0f : relaxation / denominator;
#pragma GCC unroll 6
        for (uint32_t k = 0; k < RowStride; ++k)
            row[k] *= d;
        rightHandSides[j] = rightHandSide * d;
        diagonals[j] = d * cfm;
    }
}

// What FindRowSides and WarmStart do, for bodies bound to their slots and
// in one pass: each body's terms are read once, into its slot, and each
// row gives its sides and coupling as the schedule reads them and its warm
// start. PackBoundRows finishes the rows once the order is known.
void ConstraintSolver::FindBoundRowSides()
{
    const float inverseStep = PhysicsEngine::GetSimulationInverseStep();
    bodyTerms_.resize(std::size_t{bodyCount_} + 1);
    for (uint32_t slot = 0; slot < bodyCount_; ++slot) {
        BodyTerms& slotTerms = bodyTerms_[slot];
        FillBodyTerms(slotBodies_[slot], inverseStep, slotTerms);
        std::fill_n(slotTerms.keep, 3, ~0u);
    }
    bodyTerms_[bodyCount_] = BodyTerms();
    rowSides_.resize(rowCount_);
    frictionIndices_.resize(rowCount_);
    slotMoved_.assign(std::size_t{bodyCount_} + 1, 0);
#if defined(__SSE2__)
    // The warm start adds to padded copies of the accumulators, a side's
    // three sums in one step each; only their first three lanes go back.
    if (warmStart_) {
        slots_.resize(std::size_t{bodyCount_} + 1);
        LoadSlots();
    }
#endif
    // The warm start holds for every row: each case has a loop of its own
    // without the test.
    warmStart_ ? FindBoundRowSidesOf<true>() : FindBoundRowSidesOf<false>();
#if defined(__SSE2__)
    // The missing body's slot was loaded as zeros and stays so; PackRows
    // zeroes its accumulator again before any row reads it.
    if (warmStart_)
        StoreSlots();
#endif
}

template <bool WarmStart>
void ConstraintSolver::FindBoundRowSidesOf()
{
    // The arrays' addresses held apart, as in PackRows.
    const ConstraintRowLink* const links = rowLinks_.data();
    const BodyTerms* const terms = bodyTerms_.data();
    SweepSchedule::RowSides* const allSides = rowSides_.data();
    uint8_t* const moved = slotMoved_.data();
    int32_t* const friction = frictionIndices_.data();
    const float* const jacobians = jacobian_.data();
    const float* const multipliers = multipliers_.data();
    const uint32_t rowCount = rowCount_;
    const uint32_t bodyCount = bodyCount_;
#if defined(__SSE2__)
    BodySlot* const slots = slots_.data();
#endif
    for (uint32_t j = 0; j < rowCount; ++j) {
        const ConstraintRowLink& link = links[j];
        const uint32_t slot1 = std::min(link.Slot1, bodyCount);
        const uint32_t slot2 = std::min(link.Slot2, bodyCount);
        const float* const row = jacobians + std::size_t{j} * RowStride;
        // A side without a body adds nothing.
        const bool has1 = slot1 != bodyCount;
        const bool has2 = slot2 != bodyCount;
        // Each side's entries times its inverse masses, as PackBoundRows
        // takes them.
#if defined(__SSE2__)
        const __m128 entries1 = _mm_loadu_ps(row);
        const __m128 entries2 = _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(_mm_loadu_ps(row + 2)), 4));
        const __m128 b1 = _mm_mul_ps(entries1, _mm_load_ps(terms[slot1].inverseMasses));
        const __m128 b2 = _mm_mul_ps(entries2, _mm_load_ps(terms[slot2].inverseMasses));
        // Not +0 nor -0 in one of the first three lanes.
        const int nonZero1 = _mm_movemask_ps(_mm_cmpneq_ps(b1, _mm_setzero_ps())) & 7;
        const int nonZero2 = _mm_movemask_ps(_mm_cmpneq_ps(b2, _mm_setzero_ps())) & 7;
        const bool moves1 = has1 && nonZero1 != 0;
        const bool moves2 = has2 && nonZero2 != 0;
#else
        float b[8];
        for (int k = 0; k < 3; ++k) {
            b[k] = terms[slot1].inverseMasses[k] * row[k];
            b[k + 4] = terms[slot2].inverseMasses[k] * row[k + 3];
        }
        const bool moves1 = has1 && AnyNonZero(b[0], b[1], b[2]);
        const bool moves2 = has2 && AnyNonZero(b[4], b[5], b[6]);
#endif
        friction[j] = CoupledRow(link, rowCount);
        SweepSchedule::RowSides& sides = allSides[j];
        sides.slot1 = slot1;
        sides.slot2 = slot2;
        moved[slot1] |= static_cast<uint8_t>(moves1);
        moved[slot2] |= static_cast<uint8_t>(moves2);
        if constexpr (!WarmStart)
            continue;
        const float multiplier = multipliers[j] * 0.9f;
#if defined(__SSE2__)
        const __m128 scale = _mm_set1_ps(multiplier);
        if (has1) {
            float* const sum = slots[slot1].value;
            _mm_store_ps(sum, _mm_add_ps(_mm_load_ps(sum), _mm_mul_ps(b1, scale)));
        }
        if (has2) {
            float* const sum = slots[slot2].value;
            _mm_store_ps(sum, _mm_add_ps(_mm_load_ps(sum), _mm_mul_ps(b2, scale)));
        }
#else
        float* const accumulators = accumulators_.data();
        if (has1) {
            for (int k = 0; k < 3; ++k)
                accumulators[std::size_t{slot1} * 3 + k] += b[k] * multiplier;
        }
        if (has2) {
            for (int k = 0; k < 3; ++k)
                accumulators[std::size_t{slot2} * 3 + k] += b[k + 4] * multiplier;
        }
#endif
    }
}

// What FinishRows and PackRows do, for bound bodies: each row's
// right-hand side, body terms and diagonal, the row scaled by its relaxed
// inverse diagonal, written straight to its place in the schedule's order
// with the addresses and the coupled row's place that the order gives.
void ConstraintSolver::PackBoundRows()
{
    // The pass and the warm start hold for every row: each pairing has a
    // loop of its own without their tests.
    if (positionCorrection_)
        warmStart_ ? PackBoundRowsOf<false, true>() : PackBoundRowsOf<false, false>();
    else
        warmStart_ ? PackBoundRowsOf<true, true>() : PackBoundRowsOf<true, false>();
}

template <bool VelocityTerms, bool WarmStart>
void ConstraintSolver::PackBoundRowsOf()
{
    const float inverseStep = PhysicsEngine::GetSimulationInverseStep();
    // Each slot's accumulator for the sweeps, null for a constant one:
    // a row then reads all of a side from its terms.
    BodyTerms* const terms = bodyTerms_.data();
    const uint8_t* const constant = schedule_.GetConstantMarks();
    BodySlot* const slots = slots_.data();
    for (uint32_t slot = 0; slot <= bodyCount_; ++slot)
        terms[slot].accumulator = constant[slot] != 0 ? nullptr : slots[slot].value;
    // The arrays' addresses held apart, as in PackRows.
    const uint32_t* const order = schedule_.GetOrder().data();
    const uint32_t* const positions = schedule_.GetPositions().data();
    const ConstraintRowLink* const links = rowLinks_.data();
    // The schedule holds the rows' sides and couplings since it was built.
    const SweepSchedule::RowSides* const allSides = schedule_.GetRows().data();
    const int32_t* const friction = schedule_.GetFriction().data();
    const uint8_t* const followed = schedule_.GetFollowedMarks();
    const float* const jacobians = jacobian_.data();
    const float* const rhss = rhs_.data();
    const float* const cfms = cfm_.data();
    const float* const los = lo_.data();
    const float* const his = hi_.data();
    const float* const multipliers = multipliers_.data();
    SweepRow* const records = sweepRows_.data();
    const float relaxation = relaxation_;
    const uint32_t rowCount = rowCount_;
    // In the sweep's order: the records are written one after another and
    // the rows, whose order the schedule changes only locally, read nearly so.
    for (uint32_t p = 0; p < rowCount; ++p) {
        const uint32_t j = order[p];
        const SweepSchedule::RowSides& sides = allSides[j];
        const BodyTerms& terms1 = terms[sides.slot1];
        const BodyTerms& terms2 = terms[sides.slot2];
        const float* const row = jacobians + std::size_t{j} * RowStride;
        SweepRow& record = records[p];
        float rightHandSide = rhss[j] * inverseStep;
        if constexpr (VelocityTerms)
            rightHandSide -= Dot3(row, terms1.velocity) + Dot3(row + 3, terms2.velocity);
        const float cfm = cfms[j] * inverseStep;
        float d;
#if defined(__SSE2__)
        // Four lanes at a time, each lane by the scalar operations: a
        // side's entries, then +0. The sum stays in the scalar order.
        const __m128 firstThree = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        const __m128 entries1 = _mm_and_ps(_mm_loadu_ps(row), firstThree);
        const __m128 entries2 = _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(_mm_loadu_ps(row + 2)), 4));
        const __m128 b1 = _mm_mul_ps(entries1, _mm_load_ps(terms1.inverseMasses));
        const __m128 b2 = _mm_mul_ps(entries2, _mm_load_ps(terms2.inverseMasses));
        alignas(16) float products[8];
        _mm_store_ps(products, _mm_mul_ps(b1, entries1));
        _mm_store_ps(products + 4, _mm_mul_ps(b2, entries2));
        const float denominator =
            cfm + products[0] + products[1] + products[2] + products[4] + products[5] + products[6];
        d = denominator == 0.0f ? 0.0f : relaxation / denominator;
        const __m128 keep1 = _mm_load_ps(reinterpret_cast<const float*>(terms1.keep));
        const __m128 keep2 = _mm_load_ps(reinterpret_cast<const float*>(terms2.keep));
        const __m128 scale = _mm_set1_ps(d);
        _mm_store_ps(record.jacobian1, _mm_and_ps(_mm_mul_ps(entries1, scale), keep1));
        _mm_store_ps(record.jacobian2, _mm_and_ps(_mm_mul_ps(entries2, scale), keep2));
        _mm_store_ps(record.b1, _mm_and_ps(b1, keep1));
        _mm_store_ps(record.b2, _mm_and_ps(b2, keep2));
#else
        float b[RowStride];
        float denominator = cfm;
        for (int k = 0; k < 3; ++k) {
            b[k] = terms1.inverseMasses[k] * row[k];
            b[k + 3] = terms2.inverseMasses[k] * row[k + 3];
        }
        for (uint32_t k = 0; k < RowStride; ++k)
            denominator += b[k] * row[k];
        d = denominator == 0.0f ? 0.0f : relaxation / denominator;
        const bool has1 = terms1.keep[0] != 0;
        const bool has2 = terms2.keep[0] != 0;
        for (int k = 0; k < 3; ++k) {
            record.jacobian1[k] = has1 ? row[k] * d : 0.0f;
            record.jacobian2[k] = has2 ? row[k + 3] * d : 0.0f;
            record.b1[k] = has1 ? b[k] : 0.0f;
            record.b2[k] = has2 ? b[k + 3] : 0.0f;
        }
        record.jacobian1[3] = record.jacobian2[3] = record.b1[3] = record.b2[3] = 0.0f;
#endif
        std::fill_n(record.constantSide, 4, 0.0f);
        record.accumulator1 = terms1.accumulator != nullptr ? terms1.accumulator : record.constantSide;
        record.accumulator2 = terms2.accumulator != nullptr ? terms2.accumulator : record.constantSide;
        record.rightHandSide = rightHandSide * d;
        record.diagonal = d * cfm;
        record.lo = los[j];
        record.hi = his[j];
        record.multiplier = WarmStart ? multipliers[j] * 0.9f : 0.0f;
        // Picked rather than branched on: coupled and plain rows alternate
        // in no pattern the processor could predict.
        const int32_t f = friction[j];
        const int32_t offset = CoupledOffset(positions[f >= 0 ? f : 0]);
        record.coupledOffset = f >= 0 ? offset : -1;
        record.frictionCoefficient = links[j].FrictionCoefficient;
        record.boundRowFollows = followed[j];
    }
}

int32_t ConstraintSolver::CoupledOffset(uint32_t position)
{
    return static_cast<int32_t>(std::size_t{position} * sizeof(SweepRow));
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

// The rows' sides from their bodies' accumulators, their couplings and
// the slots their terms move; true when an accumulator lies outside the
// body block.
bool ConstraintSolver::FindRowSides()
{
    rowSides_.resize(rowCount_);
    frictionIndices_.resize(rowCount_);
    slotMoved_.assign(std::size_t{bodyCount_} + 1, 0);
    bool outside = false;
    for (uint32_t j = 0; j < rowCount_; ++j) {
        frictionIndices_[j] = CoupledRow(rowLinks_[j], rowCount_);
        const float* accumulator1 = AccumulatorOf(rowLinks_[j].Body1);
        const float* accumulator2 = AccumulatorOf(rowLinks_[j].Body2);
        SweepSchedule::RowSides& sides = rowSides_[j];
        sides.slot1 = SlotOf(accumulator1);
        sides.slot2 = SlotOf(accumulator2);
        outside |= (accumulator1 != nullptr && sides.slot1 == bodyCount_) ||
                   (accumulator2 != nullptr && sides.slot2 == bodyCount_);
        const float* b = Row(b_, j);
        if (accumulator1 != nullptr && (b[0] != 0.0f || b[1] != 0.0f || b[2] != 0.0f))
            slotMoved_[sides.slot1] = 1;
        if (accumulator2 != nullptr && (b[3] != 0.0f || b[4] != 0.0f || b[5] != 0.0f))
            slotMoved_[sides.slot2] = 1;
    }
    return outside;
}

void ConstraintSolver::Schedule()
{
    // Bound, the rows' sides and couplings are known and every body is in
    // the block.
    const bool outside = !bound_ && FindRowSides();
    // Accumulators the block does not hold are shared with no one the
    // schedule knows of: such solves keep the given order and work on the
    // accumulators in place.
    slotted_ = !outside;
    if (outside) {
        schedule_.BuildInOrder(rowCount_, bodyCount_ + 1);
        return;
    }
    // A slot may be constant when it starts at +0 and no row's terms move
    // it; the missing body's slot always is.
    slotMayBeConstant_.resize(std::size_t{bodyCount_} + 1);
    const float* block = accumulators_.data();
    const auto positiveZero = [](float value) { return value == 0.0f && !std::signbit(value); };
    for (uint32_t slot = 0; slot < bodyCount_; ++slot)
        slotMayBeConstant_[slot] = slotMoved_[slot] == 0 && positiveZero(block[3 * slot]) &&
                                   positiveZero(block[3 * slot + 1]) && positiveZero(block[3 * slot + 2]);
    slotMayBeConstant_[bodyCount_] = 1;
    schedule_.Build(rowSides_, frictionIndices_, slotMayBeConstant_);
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
    if (bound_) {
        PackBoundRows();
        return;
    }
    // The arrays' addresses held apart: the rows' address fields could
    // otherwise be taken for the vectors' own pointers.
    const uint32_t* const order = schedule_.GetOrder().data();
    const uint32_t* const positions = schedule_.GetPositions().data();
    const uint8_t* const followed = schedule_.GetFollowedMarks();
    const float* const jacobians = jacobian_.data();
    const float* const bs = b_.data();
    const float* const rightHandSides = rightHandSide_.data();
    const float* const diagonals = diagonal_.data();
    const float* const los = lo_.data();
    const float* const his = hi_.data();
    const float* const multipliers = multipliers_.data();
    const ConstraintRowLink* const links = rowLinks_.data();
    // Slotted, the schedule was built from the sides and holds them.
    const SweepSchedule::RowSides* const rowSides =
        slotted_ ? schedule_.GetRows().data() : rowSides_.data();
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
        const int32_t f = CoupledRow(link, rowCount);
        row.coupledOffset = f >= 0 ? CoupledOffset(positions[f]) : -1;
        row.frictionCoefficient = link.FrictionCoefficient;
        row.boundRowFollows = followed[j];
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
// step recomputed from it. A coupled row keeps only its upper bound: its
// lower one is the negation, worked out in a register (UnpackRows).
inline float ConstraintSolver::Relax(SweepRow& row, const SweepRow* rows, float dots)
{
    const int32_t coupled = row.coupledOffset;
    if (coupled < 0)
        return Clamp(row, dots, row.lo, row.hi);
    const auto* bound = reinterpret_cast<const SweepRow*>(reinterpret_cast<const char*>(rows) + coupled);
    return RelaxBounded(row, dots, bound->multiplier);
}

// A coupled row's relaxation given its bounding row's multiplier.
inline float ConstraintSolver::RelaxBounded(SweepRow& row, float dots, float boundMultiplier)
{
    const float hi = row.frictionCoefficient * boundMultiplier;
    row.hi = hi;
    return Clamp(row, dots, -hi, hi);
}

inline float ConstraintSolver::Clamp(SweepRow& row, float dots, float lo, float hi)
{
    const float multiplier = row.multiplier;
    const float delta = row.rightHandSide - multiplier * row.diagonal - dots;
    const float candidate = multiplier + delta;
    float clamped = candidate;
    if (candidate < lo) {
        clamped = lo;
    } else if (candidate <= hi) {
        // Within the bounds: one test takes it (a normal row's upper bound
        // is the largest float, so it meets two tests in all).
        row.multiplier = candidate;
        return delta;
    } else if (candidate > hi) {
        clamped = hi;
    } else if (!std::isnan(candidate)) {
        row.multiplier = candidate;
        return delta;
    }
    const float step = clamped - multiplier;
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

#if defined(__SSE2__)
namespace {

// J . accumulators of one row, as the scalar form sums it.
inline float RowDots(const float* jacobian1, const float* jacobian2, __m128 accumulator1, __m128 accumulator2)
{
    const float dot1 = SideDot(_mm_mul_ps(_mm_load_ps(jacobian1), accumulator1));
    const float dot2 = SideDot(_mm_mul_ps(_mm_load_ps(jacobian2), accumulator2));
    return dot1 + dot2;
}

// accumulator + b times the step, lane by lane.
inline __m128 AddStep(__m128 accumulator, const float* b, __m128 step)
{
    return _mm_add_ps(accumulator, _mm_mul_ps(_mm_load_ps(b), step));
}

} // namespace

// The same arithmetic four lanes at a time: each lane does what the scalar
// form does to that entry, the fourth lane is padding.
inline void ConstraintSolver::RelaxInSlots(SweepRow& row, SweepRow* rows)
{
    float* const accumulator1 = row.accumulator1;
    float* const accumulator2 = row.accumulator2;
    const float dots = RowDots(row.jacobian1, row.jacobian2, _mm_load_ps(accumulator1), _mm_load_ps(accumulator2));
    const __m128 delta = _mm_set1_ps(Relax(row, rows, dots));
    // Body 1 first: both sides may name the same body.
    _mm_store_ps(accumulator1, AddStep(_mm_load_ps(accumulator1), row.b1, delta));
    _mm_store_ps(accumulator2, AddStep(_mm_load_ps(accumulator2), row.b2, delta));
}

// The bounding row is plain and the two bodies distinct: both accumulators
// and the bounding multiplier pass from one row to the next in registers,
// and the accumulators reach memory once.
inline void ConstraintSolver::RelaxPairInSlots(SweepRow& row, SweepRow& bounded)
{
    float* const accumulator1 = row.accumulator1;
    float* const accumulator2 = row.accumulator2;
    __m128 slot1 = _mm_load_ps(accumulator1);
    __m128 slot2 = _mm_load_ps(accumulator2);
    const __m128 step = _mm_set1_ps(Clamp(row, RowDots(row.jacobian1, row.jacobian2, slot1, slot2), row.lo, row.hi));
    slot1 = AddStep(slot1, row.b1, step);
    slot2 = AddStep(slot2, row.b2, step);
    const float boundedDots = RowDots(bounded.jacobian1, bounded.jacobian2, slot1, slot2);
    const __m128 boundedStep = _mm_set1_ps(RelaxBounded(bounded, boundedDots, row.multiplier));
    _mm_store_ps(accumulator1, AddStep(slot1, bounded.b1, boundedStep));
    _mm_store_ps(accumulator2, AddStep(slot2, bounded.b2, boundedStep));
}
#endif

// The loop is one long chain of dependent rows whose clamping branches
// are hard to predict. A row followed by the row it bounds is taken with
// it, which keeps what passes between the two out of memory. Its speed
// also depends on where the branches fall against 32-byte fetch
// boundaries: the function starts on a cache line so that this no longer
// changes with the code linked before it.
__attribute__((aligned(64))) void ConstraintSolver::SweepSlots()
{
#if defined(__SSE2__)
    SweepRow* const rows = sweepRows_.data();
    SweepRow* const end = rows + rowCount_;
    SweepRow* row = rows;
    while (row != end) {
        if (row->boundRowFollows != 0) {
            RelaxPairInSlots(row[0], row[1]);
            row += 2;
        } else {
            RelaxInSlots(*row, rows);
            ++row;
        }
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

// The multipliers, and the bounds of the coupled rows as the last sweep
// left them (the others' stay as they were given).
void ConstraintSolver::UnpackRows()
{
    // Every record holds its row's bounds as given but a swept coupled
    // row's lower one, so each row's bounds are written back without a
    // test of the kind of row, which follows no pattern the processor could
    // predict: a coupled row's lower bound is picked by a mask.
    const uint32_t* const order = schedule_.GetOrder().data();
    const SweepRow* const rows = sweepRows_.data();
    float* const multipliers = multipliers_.data();
    float* const los = lo_.data();
    float* const his = hi_.data();
    const uint32_t swept = iterations_ != 0 ? ~0u : 0u;
    const uint32_t rowCount = rowCount_;
    for (uint32_t p = 0; p < rowCount; ++p) {
        const uint32_t j = order[p];
        const SweepRow& row = rows[p];
        multipliers[j] = row.multiplier;
        const uint32_t coupled = swept & (row.coupledOffset >= 0 ? ~0u : 0u);
        const uint32_t lo = (std::bit_cast<uint32_t>(-row.hi) & coupled) | (std::bit_cast<uint32_t>(row.lo) & ~coupled);
        los[j] = std::bit_cast<float>(lo);
        his[j] = row.hi;
    }
}

void ConstraintSolver::Solve()
{
    if (rowCount_ == 0)
        return;
    if (bound_) {
        FindBoundRowSides();
    } else {
        FinishRows();
        WarmStart();
    }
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
