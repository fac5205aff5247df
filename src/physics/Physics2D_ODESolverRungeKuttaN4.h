#pragma once
#include "Physics2D_ODESolver.h"

namespace Physics2D {

/// Classical fourth-order Runge-Kutta. The four slopes are weighed with the
/// single-precision 0.166667 in place of one sixth.
class ODESolverRungeKuttaN4 : public ODESolver {
public:
    ODESolverRungeKuttaN4() = default;
    ODESolverRungeKuttaN4(DerivativeFunction derivative, const StateVector& initial, RigidBody* owner);

    void Step(float h) override;
    bool HasLength(std::size_t length) const override;

    /// "Physics2D::ODESolverRungeKuttaN4".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// The base fields, then K1, S2, S3, S4.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

private:
    StateVector k1_;
    StateVector s2_;
    StateVector s3_;
    StateVector s4_;
};

} // namespace Physics2D
