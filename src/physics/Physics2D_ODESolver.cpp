/*
 * Provides the shared base of the fixed-step integrators. It holds the state, a working derivative
 * vector, the time, the derivative function and its owner. A subclass's Step fills
 * derivativeVector_ with the new state through Evaluate, then calls Advance, which copies that
 * vector into the state and moves the time on. Save and Load keep the vectors and the time. The
 * function pointer and the owner are not saved.
 */
#include "Physics2D_ODESolver.h"

#include "Core_File.h"

namespace Physics2D {

ODESolver::ODESolver(DerivativeFunction derivative, const StateVector& initial, RigidBody* owner)
    : derivativeVector_(initial), derivative_(derivative), state_(initial), owner_(owner)
{
}

bool ODESolver::HasLength(std::size_t length) const
{
    return state_.size() == length && derivativeVector_.size() == length;
}

void ODESolver::Evaluate(float t, const StateVector& input, StateVector& output) const
{
    // With no function set, the output keeps its previous contents.
    if (derivative_ != nullptr)
        derivative_(t, input, output, owner_);
}

void ODESolver::Advance(float h)
{
    // A copy, so derivativeVector_ still holds the new state after the step.
    state_ = derivativeVector_;
    // The sum is taken in double and rounded once to float.
    time_ = static_cast<float>(static_cast<double>(time_) + h);
}

void ODESolver::SaveVector(Core::File& file, const StateVector& vector)
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(vector.size()));
    for (float value : vector)
        Core::File::WriteInt32(file, value);
}

void ODESolver::LoadVector(Core::File& file, StateVector& vector)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    // Cleared first, so a count the file cannot hold (4 bytes per float) leaves the vector empty.
    vector.clear();
    if (!file.CheckCount(count, 4))
        return;
    vector.resize(count);
    for (float& value : vector)
        Core::File::ReadInt32(file, value);
}

void ODESolver::Save(Core::File* file)
{
    SaveVector(*file, state_);
    SaveVector(*file, derivativeVector_);
    Core::File::WriteInt32(*file, time_);
}

void ODESolver::Load(Core::File* file)
{
    LoadVector(*file, state_);
    LoadVector(*file, derivativeVector_);
    Core::File::ReadInt32(*file, time_);
}

} // namespace Physics2D
