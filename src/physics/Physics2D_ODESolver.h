#pragma once
#include "Core_Object.h"

#include <cstddef>
#include <vector>

namespace Physics2D {

class RigidBody;

/// One integrator state: a short vector of floats.
using StateVector = std::vector<float>;

/// The right-hand side f(t, y) of y' = f(t, y): writes the derivative of
/// input into output (which may be input itself), for the given owner.
using DerivativeFunction = void (*)(float time, const StateVector& input, StateVector& output, RigidBody* owner);

/// An integrator that advances a state vector by one time step for a
/// derivative function supplied by its owner. Arithmetic runs in double
/// precision; each stored element is rounded to a float. The derivative
/// function and the owner are not saved: the owner sets them again after a
/// load.
class ODESolver : public Core::Object {
public:
    /// Empty vectors, no function, no owner, time 0 (for loading).
    ODESolver() = default;
    /// Every vector starts as a copy of the initial state; time 0.
    ODESolver(DerivativeFunction derivative, const StateVector& initial, RigidBody* owner);

    /// One integration step of h seconds; the time advances by h.
    virtual void Step(float h) = 0;

    /// The current state; the owner writes into it when its values are set
    /// from outside and reads it after each step.
    StateVector& GetState() { return state_; }
    const StateVector& GetState() const { return state_; }
    float GetTime() const { return time_; }
    void SetDerivativeFunction(DerivativeFunction derivative) { derivative_ = derivative; }
    void SetOwner(RigidBody* owner) { owner_ = owner; }

    /// True when every vector of the integrator holds exactly length floats
    /// (a loaded integrator is only stepped when this holds).
    virtual bool HasLength(std::size_t length) const;

    /// State, derivative (each a u32 count and its floats), then the time.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; a count larger than the file holds fails the
    /// read.
    void Load(Core::File* file) override;

protected:
    /// Calls the derivative function at time t.
    void Evaluate(float t, const StateVector& input, StateVector& output) const;
    /// The state becomes the derivative vector (where the new state was
    /// assembled) and the time advances by h.
    void Advance(float h);
    /// Writes and reads one float vector: a u32 count, then its floats.
    static void SaveVector(Core::File& file, const StateVector& vector);
    static void LoadVector(Core::File& file, StateVector& vector);

    StateVector derivativeVector_;

private:
    DerivativeFunction derivative_ = nullptr;
    StateVector state_;
    float time_ = 0.0f;
    RigidBody* owner_ = nullptr;
};

} // namespace Physics2D
