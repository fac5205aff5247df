#include "Physics2D_ConstraintSolver.h"

#include "Core_File.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"

#include <algorithm>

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

void ConstraintSolver::Sweep()
{
    static const float zero[3] = {0.0f, 0.0f, 0.0f};
    for (uint32_t j = 0; j < rowCount_; ++j) {
        const float* row = Row(jacobian_, j);
        const float* accumulator1 = AccumulatorOf(rowLinks_[j].Body1);
        const float* accumulator2 = AccumulatorOf(rowLinks_[j].Body2);
        float delta = rightHandSide_[j] - multipliers_[j] * diagonal_[j] -
                      (Dot3(row, accumulator1 != nullptr ? accumulator1 : zero) +
                       Dot3(row + 3, accumulator2 != nullptr ? accumulator2 : zero));
        const ConstraintRowLink& link = rowLinks_[j];
        if (link.FrictionIndex >= 0 && static_cast<uint32_t>(link.FrictionIndex) < rowCount_) {
            hi_[j] = link.FrictionCoefficient * multipliers_[link.FrictionIndex];
            lo_[j] = -hi_[j];
        }
        const float candidate = multipliers_[j] + delta;
        if (candidate < lo_[j]) {
            delta = lo_[j] - multipliers_[j];
            multipliers_[j] = lo_[j];
        } else if (candidate > hi_[j]) {
            delta = hi_[j] - multipliers_[j];
            multipliers_[j] = hi_[j];
        } else {
            multipliers_[j] = candidate;
        }
        AddToBodies(j, delta);
    }
}

void ConstraintSolver::Solve()
{
    if (rowCount_ == 0)
        return;
    ComputeRightHandSides();
    WarmStart();
    ComputeDiagonals();
    for (uint32_t i = 0; i < iterations_; ++i)
        Sweep();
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
