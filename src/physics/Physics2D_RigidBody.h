#pragma once
#include "Core_LivePointer.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Math_Functions.h"
#include "Math_Matrix3x3.h"
#include "Math_Vector2D.h"
#include "Physics2D_Forces.h"
#include "Physics2D_MassProperties.h"
#include "Physics2D_ODESolver.h"
#include "Physics2D_StepContext.h"

#include <cstdint>

namespace Zorvel {
class GameObject;
}

namespace Physics2D {

class Force;
class RigidBody;

/// A callback a body calls with itself and its owner.
using RigidBodyCallback = void (*)(RigidBody* body, Zorvel::GameObject* owner);

/// Integrator kinds of a body.
enum IntegratorKind : uint32_t {
    EulerIntegrator = 0,
    HeunIntegrator = 1,
    RungeKuttaIntegrator = 2,
    NoIntegrator = 3,
};

/// One body of the physics world: position and angle of its centre of mass,
/// velocities, mass properties, external forces, two integrators (velocity
/// and position) and the matrices that place it. Angles are radians inside
/// and degrees at every interface. A moving body drags its owner along
/// through its callbacks; the owner is named, not held: once it has been
/// deleted the callbacks are given none.
class RigidBody : public Core::Object {
public:
    /// An empty body for loading: no integrators, identity matrices.
    RigidBody();
    /// A body at rest at the origin with integrators of the kind (0 Euler, 1
    /// Heun, 2 fourth-order Runge-Kutta, 3 none; any other value Euler).
    RigidBody(const MassProperties& mass, uint32_t integratorKind, RigidBodyCallback moved,
              RigidBodyCallback corrected, Zorvel::GameObject* owner);
    /// A copy of source for a new owner: mass, callbacks, pose, velocities,
    /// kind and a copy of every force; fresh integrators (Euler for a source
    /// without any).
    RigidBody(const RigidBody& source, Zorvel::GameObject* owner);
    ~RigidBody() override;
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    /// Copies them in; the matrices stay as they are.
    void SetMassProperties(const MassProperties& mass) { mass_ = mass; }
    const MassProperties& GetMassProperties() const { return mass_; }
    void SetVelocity(const Math::Vector2D& velocity);
    const Math::Vector2D& GetVelocity() const { return velocity_; }
    /// Degrees per second.
    void SetAngularVelocity(float degreesPerSecond);
    float GetAngularVelocity() const { return angularVelocity_ * Math::RadiansToDegrees; }
    /// Radians per second, as the body holds it.
    float GetAngularVelocityRadians() const { return angularVelocity_; }
    /// The world position of the centre of mass; recomputes the matrices.
    void SetPosition(const Math::Vector2D& position);
    const Math::Vector2D& GetPosition() const { return position_; }
    /// Degrees; recomputes the matrices.
    void SetOrientation(float degrees);
    float GetOrientation() const { return angle_ * Math::RadiansToDegrees; }
    const Math::Matrix3x3& GetMatrix() const { return worldMatrix_; }
    const Math::Matrix3x3& GetRotationMatrix() const { return rotationMatrix_; }
    const Math::Matrix3x3& GetInverseMatrix() const { return inverseWorldMatrix_; }
    /// The world centre of mass.
    const Math::Vector2D& GetCenterOfMass() const { return worldCenterOfMass_; }

    /// Adds the force (a negative time-to-live becomes 0); its id.
    uint32_t AddForce(Force* force);
    /// False when there is no force of that id.
    bool RemoveForce(uint32_t forceId);
    /// Removes every force; true.
    bool RemoveAllForces();
    const Forces& GetForces() const { return forces_; }

    /// Sums the step's forces and torque (dropping expired forces) and
    /// scales them by the step's scale.
    void ComputeForces(const StepContext& step);
    /// Sets the summed force and torque directly.
    void SetForceAndTorque(const Math::Vector2D& force, float torque);
    const Math::Vector2D& GetForce() const { return force_; }
    float GetTorque() const { return torque_; }

    /// One integration step of the step's time, then the moved callback. A
    /// step that would leave a non-finite velocity, position or angle is
    /// refused: the body keeps its values from before the step.
    virtual void Update(const StepContext& step);
    /// Recomputes the matrices and calls the moved callback (corrected
    /// false) or the corrected one.
    void UpdateTransform(bool corrected);

    /// The three floats (x, y, angular) the constraint solver gives this
    /// body during a solve; null outside one.
    void SetConstraintAccumulator(float* accumulator) { accumulator_ = accumulator; }
    float* GetConstraintAccumulator() const { return accumulator_; }
    /// Adds q times the accumulator to the position and the angle (the
    /// position pass); a non-finite result is refused.
    void ApplyPositionCorrection(float q);

    /// Marks the body as a member of the set that stamp names; false when
    /// it already was. The engine builds its per-pass body lists with this,
    /// each list under a stamp of its own, so that membership costs nothing.
    bool MarkFor(uint64_t stamp)
    {
        if (setStamp_ == stamp)
            return false;
        setStamp_ = stamp;
        return true;
    }
    bool IsMarkedFor(uint64_t stamp) const { return setStamp_ == stamp; }
    /// A small number the builder of the set the body is marked for gives
    /// it there (its place in a list, say); meaningless outside that set.
    void SetSetNumber(uint32_t number) { setNumber_ = number; }
    uint32_t GetSetNumber() const { return setNumber_; }

    void SetMovedCallback(RigidBodyCallback callback) { moved_ = callback; }
    void SetCorrectedCallback(RigidBodyCallback callback) { corrected_ = callback; }
    RigidBodyCallback GetMovedCallback() const { return moved_; }
    RigidBodyCallback GetCorrectedCallback() const { return corrected_; }
    void SetOwner(Zorvel::GameObject* owner) { owner_ = Core::LivePointer<Zorvel::GameObject>(owner); }
    /// The owner while it exists; null for none or once it has been deleted.
    Zorvel::GameObject* GetOwner() const { return owner_.Get(); }
    uint32_t GetIntegratorKind() const { return integratorKind_; }

    /// "Physics2D::RigidBody".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// A handle with whatever metatable is registered as "RigidBody" (none:
    /// an opaque handle that the engine's AddRigidBody takes back).
    int PushToScript(lua_State* L) override;
    /// Mass properties, forces, force, torque, velocities, pose, the three
    /// matrices, the world centre of mass, the largest angular speed, the
    /// integrator kind and both integrators.
    void Save(Core::File* file) override;
    /// Reads what Save wrote. The forces are bound to this body again; an
    /// unknown kind reads as Euler, and integrators that are missing or do
    /// not fit the body are made afresh from the loaded state.
    void Load(Core::File* file) override;

    /// The largest angular speed, radians per second, before scaling.
    static float MaximumAngularSpeed;

private:
    void CreateIntegrators(uint32_t kind);
    bool HasUsableIntegrators() const;
    void RecomputeMatrices();
    void ClampAngularSpeed(float scale);
    ODESolver* VelocityIntegrator() const { return velocityIntegrator_.GetAs<ODESolver>(); }
    ODESolver* PositionIntegrator() const { return positionIntegrator_.GetAs<ODESolver>(); }
    static void VelocityDerivative(float time, const StateVector& input, StateVector& output, RigidBody* body);
    static void PositionDerivative(float time, const StateVector& input, StateVector& output, RigidBody* body);

    Core::ObjectPtr velocityIntegrator_;
    Core::ObjectPtr positionIntegrator_;
    MassProperties mass_;
    uint32_t integratorKind_ = EulerIntegrator;
    Forces forces_;
    Math::Vector2D force_;
    float torque_ = 0.0f;
    float* accumulator_ = nullptr;
    uint64_t setStamp_ = 0;
    uint32_t setNumber_ = 0;
    Math::Vector2D velocity_;
    float angularVelocity_ = 0.0f;
    Math::Vector2D position_;
    float angle_ = 0.0f;
    Math::Matrix3x3 rotationMatrix_;
    Math::Matrix3x3 worldMatrix_;
    Math::Matrix3x3 inverseWorldMatrix_;
    Math::Vector2D worldCenterOfMass_;
    RigidBodyCallback moved_ = nullptr;
    RigidBodyCallback corrected_ = nullptr;
    Core::LivePointer<Zorvel::GameObject> owner_;
};

} // namespace Physics2D
