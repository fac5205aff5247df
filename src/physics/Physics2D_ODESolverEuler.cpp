/*
 * Implements explicit Euler. One derivative evaluation fills derivativeVector_ in place. That
 * vector is then turned into the new state y + h·f, and Advance makes it current. A registry entry
 * creates empty instances by name for loading.
 */
#include "Physics2D_ODESolverEuler.h"

#include "Core_ClassRegistry.h"

namespace Physics2D {

namespace {

Core::Object* NewEuler() { return new ODESolverEuler(); }

const Core::ClassRegistration g_eulerRegistration("Physics2D::ODESolverEuler", &NewEuler);

} // namespace

ODESolverEuler::ODESolverEuler(DerivativeFunction derivative, const StateVector& initial, RigidBody* owner)
    : ODESolver(derivative, initial, owner)
{
}

void ODESolverEuler::Step(float h)
{
    const StateVector& y = GetState();
    // y refers to state_, which is a separate vector, so writing into derivativeVector_ leaves y
    // intact.
    Evaluate(GetTime(), y, derivativeVector_);
    for (std::size_t i = 0; i < derivativeVector_.size(); ++i)
        derivativeVector_[i] = static_cast<float>(static_cast<double>(y[i]) + static_cast<double>(h) * derivativeVector_[i]);
    Advance(h);
}

const char* ODESolverEuler::GetClassName() const
{
    return g_eulerRegistration.name;
}

int ODESolverEuler::GetSize() const
{
    return sizeof(ODESolverEuler);
}

} // namespace Physics2D
