#pragma once
#include "Physics2D_ODESolver.h"

namespace Physics2D {

/// Heun: an Euler predictor P = y + h k1, then the trapezoid corrector
/// y += (k1 + f(t + h, P)) h / 2.
class ODESolverHeun : public ODESolver {
public:
    ODESolverHeun() = default;
    ODESolverHeun(DerivativeFunction derivative, const StateVector& initial, RigidBody* owner);

    void Step(float h) override;
    bool HasLength(std::size_t length) const override;

    /// "Physics2D::ODESolverHeun".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// The base fields, then the predictor.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

private:
    StateVector predictor_;
};

} // namespace Physics2D
