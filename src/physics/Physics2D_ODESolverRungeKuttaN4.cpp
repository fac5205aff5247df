/*
 * Implements fourth-order Runge-Kutta. Four evaluations go through k1_, s2_, s3_ and s4_. Each of
 * s2_, s3_ and s4_ first holds a trial state built by StepFrom from y, and is then overwritten in
 * place by the derivative there. The weighted sum is written into derivativeVector_ before
 * Advance. HasLength requires all four vectors to have the state's length. Save and Load append
 * them after the base fields in the order k1, s2, s3, s4.
 */
#include "Physics2D_ODESolverRungeKuttaN4.h"

#include "Core_ClassRegistry.h"

namespace Physics2D {

namespace {

Core::Object* NewRungeKutta() { return new ODESolverRungeKuttaN4(); }

const Core::ClassRegistration g_rungeKuttaRegistration("Physics2D::ODESolverRungeKuttaN4", &NewRungeKutta);

// out_i = y_i + step * slope_i, each rounded to a float.
void StepFrom(const StateVector& y, const StateVector& slope, double step, StateVector& out)
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(y[i] + step * slope[i]);
}

} // namespace

ODESolverRungeKuttaN4::ODESolverRungeKuttaN4(DerivativeFunction derivative, const StateVector& initial,
                                             RigidBody* owner)
    : ODESolver(derivative, initial, owner), k1_(initial), s2_(initial), s3_(initial), s4_(initial)
{
}

void ODESolverRungeKuttaN4::Step(float h)
{
    const StateVector& y = GetState();
    const float t = GetTime();
    // The half step is rounded to float; it is used both for the midpoint trial states and for the
    // midpoint time.
    const float m = h * 0.5f;
    Evaluate(t, y, k1_);
    StepFrom(y, k1_, m, s2_);
    // In place: s2_ changes from the midpoint state y + (h/2)·k1 to the slope there, which the
    // next trial state is built from.
    Evaluate(static_cast<float>(static_cast<double>(t) + m), s2_, s2_);
    StepFrom(y, s2_, m, s3_);
    Evaluate(static_cast<float>(static_cast<double>(t) + m), s3_, s3_);
    // A full step from y along the second midpoint slope gives the endpoint trial state.
    StepFrom(y, s3_, h, s4_);
    Evaluate(static_cast<float>(static_cast<double>(t) + h), s4_, s4_);
    // The weight is h times the float 0.166667, widened to double.
    const double weight = static_cast<double>(h) * static_cast<double>(0.166667f);
    for (std::size_t i = 0; i < derivativeVector_.size(); ++i) {
        // Example for y' = y, y = 1, h = 0.1: slopes 1, 1.05, 1.0525, 1.10525. The sum is 6.31025,
        // so the new y is about 1 + 6.31025·0.0166667 ≈ 1.10517.
        const double sum = static_cast<double>(s4_[i]) +
                           (2.0 * s3_[i] + (2.0 * s2_[i] + static_cast<double>(k1_[i])));
        derivativeVector_[i] = static_cast<float>(y[i] + sum * weight);
    }
    Advance(h);
}

bool ODESolverRungeKuttaN4::HasLength(std::size_t length) const
{
    return ODESolver::HasLength(length) && k1_.size() == length && s2_.size() == length && s3_.size() == length &&
           s4_.size() == length;
}

const char* ODESolverRungeKuttaN4::GetClassName() const
{
    return g_rungeKuttaRegistration.name;
}

int ODESolverRungeKuttaN4::GetSize() const
{
    return sizeof(ODESolverRungeKuttaN4);
}

void ODESolverRungeKuttaN4::Save(Core::File* file)
{
    ODESolver::Save(file);
    SaveVector(*file, k1_);
    SaveVector(*file, s2_);
    SaveVector(*file, s3_);
    SaveVector(*file, s4_);
}

void ODESolverRungeKuttaN4::Load(Core::File* file)
{
    ODESolver::Load(file);
    LoadVector(*file, k1_);
    LoadVector(*file, s2_);
    LoadVector(*file, s3_);
    LoadVector(*file, s4_);
}

} // namespace Physics2D
