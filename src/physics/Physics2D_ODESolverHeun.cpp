/*
 * Implements Heun's predictor–corrector. An Euler step into predictor_ gives a trial state. The
 * derivative there is averaged with the start slope, and the new state is assembled in
 * derivativeVector_ before Advance. predictor_ is an extra vector that HasLength checks and that
 * Save and Load append after the base fields.
 */
#include "Physics2D_ODESolverHeun.h"

#include "Core_ClassRegistry.h"

namespace Physics2D {

namespace {

Core::Object* NewHeun() { return new ODESolverHeun(); }

const Core::ClassRegistration g_heunRegistration("Physics2D::ODESolverHeun", &NewHeun);

} // namespace

ODESolverHeun::ODESolverHeun(DerivativeFunction derivative, const StateVector& initial, RigidBody* owner)
    : ODESolver(derivative, initial, owner), predictor_(initial)
{
}

void ODESolverHeun::Step(float h)
{
    const StateVector& y = GetState();
    // k1 aliases derivativeVector_: it first holds f(t, y), then the new state.
    StateVector& k1 = derivativeVector_;
    const float t = GetTime();
    const double step = h;
    Evaluate(t, y, k1);
    for (std::size_t i = 0; i < k1.size(); ++i)
        predictor_[i] = static_cast<float>(y[i] + step * k1[i]);
    // Evaluated in place: predictor_ changes from the trial state to its slope.
    Evaluate(static_cast<float>(t + step), predictor_, predictor_);
    const double half = static_cast<double>(h) * 0.5;
    for (std::size_t i = 0; i < k1.size(); ++i)
        k1[i] = static_cast<float>(y[i] + (static_cast<double>(k1[i]) + predictor_[i]) * half);
    Advance(h);
}

bool ODESolverHeun::HasLength(std::size_t length) const
{
    return ODESolver::HasLength(length) && predictor_.size() == length;
}

const char* ODESolverHeun::GetClassName() const
{
    return g_heunRegistration.name;
}

int ODESolverHeun::GetSize() const
{
    return sizeof(ODESolverHeun);
}

void ODESolverHeun::Save(Core::File* file)
{
    ODESolver::Save(file);
    // Written after the base fields; Load reads it in the same position.
    SaveVector(*file, predictor_);
}

void ODESolverHeun::Load(Core::File* file)
{
    ODESolver::Load(file);
    LoadVector(*file, predictor_);
}

} // namespace Physics2D
