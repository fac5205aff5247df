#pragma once
#include "Math_Vector2D.h"
#include "Physics2D_MassProperties.h"

#include <cstdint>
#include <vector>

namespace Zorvel {
class GameObject;
}

namespace Physics2D {

class Force;
class RigidBody;

/// A callback the engine calls with a body and its owner.
using RigidBodyCallback = void (*)(RigidBody* body, Zorvel::GameObject* owner);

/// A body moved by the physics engine. So far it holds its state; the
/// integration comes with the engine.
class RigidBody {
public:
    /// Mass properties, integrator kind (0 Euler, 1 Heun, 2 fourth-order
    /// Runge-Kutta), the callback after each integration step, the callback
    /// after the position correction, and the owner.
    RigidBody(const MassProperties& mass, int32_t integrator, RigidBodyCallback afterStep,
              RigidBodyCallback afterCorrection, Zorvel::GameObject* owner);

    void SetPosition(const Math::Vector2D& position) { position_ = position; }
    const Math::Vector2D& GetPosition() const { return position_; }
    /// Orientation in degrees.
    void SetOrientation(float degrees) { orientation_ = degrees; }
    float GetOrientation() const { return orientation_; }
    void SetOwner(Zorvel::GameObject* owner) { owner_ = owner; }
    Zorvel::GameObject* GetOwner() const { return owner_; }
    /// Replaces both callbacks.
    void SetCallbacks(RigidBodyCallback afterStep, RigidBodyCallback afterCorrection);
    RigidBodyCallback GetStepCallback() const { return afterStep_; }
    RigidBodyCallback GetCorrectionCallback() const { return afterCorrection_; }

    MassProperties mass;
    int32_t integrator;
    Math::Vector2D velocity;
    float angularVelocity = 0.0f;
    std::vector<Force*> forces;

private:
    Math::Vector2D position_;
    float orientation_ = 0.0f;
    RigidBodyCallback afterStep_;
    RigidBodyCallback afterCorrection_;
    Zorvel::GameObject* owner_;
};

} // namespace Physics2D
