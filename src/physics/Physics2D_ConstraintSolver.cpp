#include "Physics2D_ConstraintSolver.h"

#include "Core_File.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"

#include <algorithm>
#include <cmath>

namespace Physics2D {

namespace {

// The three terms of a body that the velocity pass subtracts: velocity over
// the step plus the acceleration of its external forces.
void VelocityTerms(const RigidBody* body, float inverseStep, float terms[3])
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

// The value held to [lo, hi], the lower bound winning when lo > hi. With
// ordered bounds it is a min and a max, which need no branch.
float Clamp(float value, float lo, float hi)
{
    if (!(lo <= hi))
        return value < lo ? lo : (value > hi ? hi : value);
    const float below = hi < value ? hi : value;
    return lo > below ? lo : below;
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
        std::fill_n(jacobian_.begin(), std::size_t{rowCount} * RowStride, 0.0f);
        std::fill_n(b_.begin(), std::size_t{rowCount} * RowStride, 0.0f);
        for (std::vector<float>* array : {&rhs_, &cfm_, &lo_, &hi_})
            std::fill_n(array->begin(), rowCount, 0.0f);
        for (ConstraintRowLink& link : rowLinks_) {
            link.FrictionIndex = -1;
            link.FrictionCoefficient = 0.0f;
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
    }
}

void ConstraintSolver::AddToBodies(uint32_t j, float amount)
{
    const float* b = Row(b_, j);
    if (float* accumulator = AccumulatorOf(rowLinks_[j].Body1))
        for (int k = 0; k < 3; ++k)
            accumulator[k] += b[k] * amount;
    if (float* accumulator = AccumulatorOf(rowLinks_[j].Body2))
        for (int k = 0; k < 3; ++k)
            accumulator[k] += b[k + 3] * amount;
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

void ConstraintSolver::ComputeDiagonals()
{
    for (uint32_t j = 0; j < rowCount_; ++j) {
        float* row = Row(jacobian_, j);
        const float* b = Row(b_, j);
        float denominator = cfm_[j];
        for (uint32_t k = 0; k < RowStride; ++k)
            denominator += b[k] * row[k];
        float d = denominator == 0.0f ? 0.0f : relaxation_ / denominator;
        for (uint32_t k = 0; k < RowStride; ++k)
            row[k] *= d;
        rightHandSide_[j] *= d;
        diagonal_[j] = d * cfm_[j];
    }
}

// The slot of an accumulator in the body block; the slot after the last
// body stands for a missing body and for any accumulator outside the block.
uint32_t ConstraintSolver::SlotOf(const float* accumulator) const
{
    const float* block = accumulators_.data();
    if (accumulator == nullptr || accumulator < block || accumulator >= block + std::size_t{bodyCount_} * 3)
        return bodyCount_;
    const auto offset = static_cast<std::size_t>(accumulator - block);
    return offset % 3 == 0 ? static_cast<uint32_t>(offset / 3) : bodyCount_;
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
    // schedule knows of: such solves keep the given order.
    if (outside) {
        schedule_.BuildInOrder(rowCount_, bodyCount_ + 1);
        return;
    }
    slotStartsAtZero_.resize(std::size_t{bodyCount_} + 1);
    const float* block = accumulators_.data();
    for (uint32_t slot = 0; slot < bodyCount_; ++slot)
        slotStartsAtZero_[slot] = std::signbit(block[3 * slot]) == 0 && block[3 * slot] == 0.0f &&
                                  std::signbit(block[3 * slot + 1]) == 0 && block[3 * slot + 1] == 0.0f &&
                                  std::signbit(block[3 * slot + 2]) == 0 && block[3 * slot + 2] == 0.0f;
    slotStartsAtZero_[bodyCount_] = 1;
    std::vector<int32_t>& friction = frictionIndices_;
    friction.resize(rowCount_);
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const int32_t f = rowLinks_[j].FrictionIndex;
        friction[j] = f >= 0 && static_cast<uint32_t>(f) < rowCount_ ? f : -1;
    }
    schedule_.Build(rowSides_, friction.data(), slotStartsAtZero_);
}

void ConstraintSolver::PackRows()
{
    noAccumulator_[0] = noAccumulator_[1] = noAccumulator_[2] = 0.0f;
    const std::vector<uint32_t>& order = schedule_.GetOrder();
    const std::vector<uint32_t>& positions = schedule_.GetPositions();
    for (uint32_t p = 0; p < rowCount_; ++p) {
        const uint32_t j = order[p];
        SweepRow& row = sweepRows_[p];
        std::copy_n(Row(jacobian_, j), RowStride, row.jacobian);
        std::copy_n(Row(b_, j), RowStride, row.b);
        row.rightHandSide = rightHandSide_[j];
        row.diagonal = diagonal_[j];
        row.lo = lo_[j];
        row.hi = hi_[j];
        row.multiplier = multipliers_[j];
        const ConstraintRowLink& link = rowLinks_[j];
        const bool coupled = link.FrictionIndex >= 0 && static_cast<uint32_t>(link.FrictionIndex) < rowCount_;
        row.frictionIndex = coupled ? static_cast<int32_t>(positions[link.FrictionIndex]) : -1;
        row.frictionCoefficient = link.FrictionCoefficient;
        row.accumulator1 = AccumulatorOf(link.Body1);
        row.accumulator2 = AccumulatorOf(link.Body2);
        if (row.accumulator1 == nullptr) {
            std::fill_n(row.jacobian, 3, 0.0f);
            std::fill_n(row.b, 3, 0.0f);
            row.accumulator1 = noAccumulator_;
        }
        if (row.accumulator2 == nullptr) {
            std::fill_n(row.jacobian + 3, 3, 0.0f);
            std::fill_n(row.b + 3, 3, 0.0f);
            row.accumulator2 = noAccumulator_;
        }
        std::fill_n(row.constantSide, 3, 0.0f);
        if (schedule_.IsConstant(rowSides_[j].slot1))
            row.accumulator1 = row.constantSide;
        if (schedule_.IsConstant(rowSides_[j].slot2))
            row.accumulator2 = row.constantSide;
    }
}

void ConstraintSolver::Sweep()
{
    SweepRow* const rows = sweepRows_.data();
    for (uint32_t j = 0; j < rowCount_; ++j) {
        SweepRow& row = rows[j];
        float* const accumulator1 = row.accumulator1;
        float* const accumulator2 = row.accumulator2;
        float delta = row.rightHandSide - row.multiplier * row.diagonal -
                      (Dot3(row.jacobian, accumulator1) + Dot3(row.jacobian + 3, accumulator2));
        if (row.frictionIndex >= 0) {
            row.hi = row.frictionCoefficient * rows[row.frictionIndex].multiplier;
            row.lo = -row.hi;
        }
        const float candidate = row.multiplier + delta;
        const float clamped = Clamp(candidate, row.lo, row.hi);
        delta = clamped == candidate ? delta : clamped - row.multiplier;
        row.multiplier = clamped;
        // Body 1 first: both sides may name the same body.
        const float* const b = row.b;
        accumulator1[0] += b[0] * delta;
        accumulator1[1] += b[1] * delta;
        accumulator1[2] += b[2] * delta;
        accumulator2[0] += b[3] * delta;
        accumulator2[1] += b[4] * delta;
        accumulator2[2] += b[5] * delta;
    }
}

void ConstraintSolver::SweepAll()
{
    for (uint32_t i = 0; i < iterations_; ++i)
        Sweep();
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
    ComputeDiagonals();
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
