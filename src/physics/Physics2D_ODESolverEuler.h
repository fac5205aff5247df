#pragma once
#include "Physics2D_ODESolver.h"

namespace Physics2D {

/// Explicit Euler: y += h f(t, y).
class ODESolverEuler : public ODESolver {
public:
    ODESolverEuler() = default;
    ODESolverEuler(DerivativeFunction derivative, const StateVector& initial, RigidBody* owner);

    void Step(float h) override;

    /// "Physics2D::ODESolverEuler".
    const char* GetClassName() const override;
    int GetSize() const override;
};

} // namespace Physics2D
