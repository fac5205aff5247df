/*
 * Simulates one 2D rigid body: its mass properties, a force list, velocity and pose, and the world
 * matrices derived from the pose. Two ODE integrators of one shared kind carry three-entry states:
 * velocity (vx, vy, w) and pose (x, y, angle). The velocity derivative reads force_ and torque_,
 * so ComputeForces or SetForceAndTorque must run before Update, and the position derivative reads
 * the velocity that was just stepped. The setters take angles in degrees, store radians, and write
 * both the fields and the integrator states. After each step or position correction the matrices
 * are rebuilt and the moved_ or corrected_ callback runs. Save and Load stream every field in one
 * fixed order.
 */
#include "Physics2D_RigidBody.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Math_Functions.h"
#include "Physics2D_Force.h"
#include "Physics2D_ODESolverEuler.h"
#include "Physics2D_ODESolverHeun.h"
#include "Physics2D_ODESolverRungeKuttaN4.h"
#include "Physics2D_OpaqueHandle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Physics2D {

namespace {

// Registered under the class name, so the class registry can create a default RigidBody from that
// name; GetClassName returns the same name.
Core::Object* NewRigidBody() { return new RigidBody(); }

const Core::ClassRegistration g_rigidBodyRegistration("Physics2D::RigidBody", &NewRigidBody);

// Length of both integrator states: (vx, vy, w) and (x, y, angle).
constexpr std::size_t StateLength = 3;

// Heun and Runge-Kutta kinds get their own solvers; every other kind, unknown ones included, gets
// Euler.
ODESolver* NewIntegrator(uint32_t kind, DerivativeFunction derivative, const StateVector& initial, RigidBody* owner)
{
    switch (kind) {
    case HeunIntegrator:
        return new ODESolverHeun(derivative, initial, owner);
    case RungeKuttaIntegrator:
        return new ODESolverRungeKuttaN4(derivative, initial, owner);
    default:
        return new ODESolverEuler(derivative, initial, owner);
    }
}

bool IsFinite(const Math::Vector2D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float SnapToZero(float value, float epsilon)
{
    // With epsilon 0.001, both 0.0004 and -0.001 become 0, while 0.002 is kept.
    return std::fabs(value) <= epsilon ? 0.0f : value;
}

} // namespace

// A limit in radians per second, before scaling. It is static, so all bodies share it, and Load
// overwrites it for every body.
float RigidBody::MaximumAngularSpeed = 6.2831855f;

RigidBody::RigidBody()
{
    // Creates no integrators, so Update only refreshes the transform until Load supplies them.
    forces_.SetBody(this);
}

// Any kind above NoIntegrator becomes Euler; NoIntegrator leaves both integrators unset.
RigidBody::RigidBody(const MassProperties& mass, uint32_t integratorKind, RigidBodyCallback moved,
                     RigidBodyCallback corrected, Zorvel::GameObject* owner)
    : mass_(mass), integratorKind_(integratorKind > NoIntegrator ? EulerIntegrator : integratorKind),
      moved_(moved), corrected_(corrected), owner_(owner)
{
    forces_.SetBody(this);
    if (integratorKind_ != NoIntegrator)
        CreateIntegrators(integratorKind_);
}

RigidBody::RigidBody(const RigidBody& source, Zorvel::GameObject* owner)
    : Core::Object(source), mass_(source.mass_), integratorKind_(source.integratorKind_),
      velocity_(source.velocity_), angularVelocity_(source.angularVelocity_), position_(source.position_),
      angle_(source.angle_), moved_(source.moved_), corrected_(source.corrected_), owner_(owner)
{
    forces_.SetBody(this);
    // The copy always gets integrators, Euler when the source had none, seeded from the copied
    // velocity and pose.
    CreateIntegrators(integratorKind_ == NoIntegrator ? EulerIntegrator : integratorKind_);
    // Each non-empty force slot is cloned through Create and added, so the copy holds its own
    // forces and applies AddForce's time-to-live rule.
    for (const Core::ObjectPtr& slot : source.forces_.GetSlots())
        if (slot)
            AddForce(slot.GetAs<Force>()->Create());
}

RigidBody::~RigidBody()
{
    // Detaches the integrators from this body; a later derivative call then sees a null body and
    // returns without writing.
    if (ODESolver* integrator = VelocityIntegrator())
        integrator->SetOwner(nullptr);
    if (ODESolver* integrator = PositionIntegrator())
        integrator->SetOwner(nullptr);
}

void RigidBody::CreateIntegrators(uint32_t kind)
{
    // Both states are seeded from the current fields: velocity as (vx, vy, w) and pose as (x, y,
    // angle).
    velocityIntegrator_ =
        NewIntegrator(kind, &VelocityDerivative, StateVector{velocity_.x, velocity_.y, angularVelocity_}, this);
    positionIntegrator_ =
        NewIntegrator(kind, &PositionDerivative, StateVector{position_.x, position_.y, angle_}, this);
}

bool RigidBody::HasUsableIntegrators() const
{
    // Both integrators must exist and hold StateLength entries. When this fails, the setters write
    // only the fields and Update skips integration.
    return VelocityIntegrator() != nullptr && PositionIntegrator() != nullptr &&
           VelocityIntegrator()->HasLength(StateLength) && PositionIntegrator()->HasLength(StateLength);
}

void RigidBody::VelocityDerivative(float, const StateVector&, StateVector& output, RigidBody* body)
{
    if (body == nullptr)
        return;
    const MassProperties& mass = body->mass_;
    // The acceleration comes from the force and torque of the last ComputeForces or
    // SetForceAndTorque.
    output[0] = mass.GetInverseMass() * body->force_.x;
    output[1] = mass.GetInverseMass() * body->force_.y;
    output[2] = mass.GetInverseInertia() * body->torque_;
    // When an accumulator is set, it adds three extra rates in the same (vx, vy, w) order.
    if (const float* accumulator = body->accumulator_) {
        output[0] += accumulator[0];
        output[1] += accumulator[1];
        output[2] += accumulator[2];
    }
}

void RigidBody::PositionDerivative(float, const StateVector&, StateVector& output, RigidBody* body)
{
    if (body == nullptr)
        return;
    // Reads the body's fields, not the state argument, so the position step uses the velocity that
    // Update has just snapped and clamped.
    output[0] = body->velocity_.x;
    output[1] = body->velocity_.y;
    output[2] = body->angularVelocity_;
}

void RigidBody::SetVelocity(const Math::Vector2D& velocity)
{
    // Field and integrator state are kept equal, so the next step starts from the new value; state
    // entry 2, the angular velocity, is left alone.
    velocity_ = velocity;
    if (HasUsableIntegrators()) {
        VelocityIntegrator()->GetState()[0] = velocity.x;
        VelocityIntegrator()->GetState()[1] = velocity.y;
    }
}

void RigidBody::SetAngularVelocity(float degreesPerSecond)
{
    // Takes degrees and stores radians: 180 becomes about 3.1416.
    angularVelocity_ = degreesPerSecond * Math::DegreesToRadians;
    if (HasUsableIntegrators())
        VelocityIntegrator()->GetState()[2] = angularVelocity_;
}

void RigidBody::SetPosition(const Math::Vector2D& position)
{
    position_ = position;
    if (HasUsableIntegrators()) {
        PositionIntegrator()->GetState()[0] = position.x;
        PositionIntegrator()->GetState()[1] = position.y;
    }
    // The matrices follow the new pose at once, and no callback runs.
    RecomputeMatrices();
}

void RigidBody::SetOrientation(float degrees)
{
    angle_ = degrees * Math::DegreesToRadians;
    if (HasUsableIntegrators())
        PositionIntegrator()->GetState()[2] = angle_;
    RecomputeMatrices();
}

uint32_t RigidBody::AddForce(Force* force)
{
    // A negative time to live is raised to 0 before the force list sees it.
    if (force->GetTimeToLive() < 0.0f)
        force->SetTimeToLive(0.0f);
    return forces_.AddForce(force);
}

bool RigidBody::RemoveForce(uint32_t forceId)
{
    return forces_.RemoveForce(forceId);
}

bool RigidBody::RemoveAllForces()
{
    return forces_.RemoveAllForces();
}

void RigidBody::ComputeForces(const StepContext& step)
{
    force_ = Math::Vector2D();
    torque_ = 0.0f;
    // Zeroed first so that forces do not carry over between steps. With a summed force of (1, 0)
    // and a scale of 2, the result is (2, 0).
    forces_.UpdateForces(step.step, force_, torque_);
    const float scale = step.scale;
    force_ = force_ * scale;
    torque_ *= scale;
}

void RigidBody::SetForceAndTorque(const Math::Vector2D& force, float torque)
{
    force_ = force;
    torque_ = torque;
}

void RigidBody::ClampAngularSpeed(float scale)
{
    // The limit is a speed: a negative scale must not turn it into a spin.
    const float limit = std::fabs(scale * MaximumAngularSpeed);
    // With scale 0.5 the limit is half of MaximumAngularSpeed. A faster spin is set back through
    // SetAngularVelocity, which takes degrees, hence the conversion; that call also updates the
    // integrator state.
    if (angularVelocity_ < -limit)
        SetAngularVelocity(-limit * Math::RadiansToDegrees);
    else if (angularVelocity_ > limit)
        SetAngularVelocity(limit * Math::RadiansToDegrees);
}

void RigidBody::Update(const StepContext& step)
{
    const float dt = step.step;
    // Without usable integrators the pose stays as it is, but the matrices are still recomputed
    // and the callback still runs.
    if (!HasUsableIntegrators()) {
        UpdateTransform(false);
        return;
    }
    ODESolver& velocityIntegrator = *VelocityIntegrator();
    ODESolver& positionIntegrator = *PositionIntegrator();
    // The states as they were, kept aside without allocating: both hold
    // StateLength entries (HasUsableIntegrators).
    std::array<float, StateLength> velocityBefore;
    std::array<float, StateLength> positionBefore;
    std::copy_n(velocityIntegrator.GetState().begin(), StateLength, velocityBefore.begin());
    std::copy_n(positionIntegrator.GetState().begin(), StateLength, positionBefore.begin());
    const Math::Vector2D velocity = velocity_;
    const float angularVelocity = angularVelocity_;
    const float epsilon = step.epsilon;

    // Velocity is stepped before position, so PositionDerivative reads the new velocity.
    velocityIntegrator.Step(dt);
    velocity_.x = SnapToZero(velocityIntegrator.GetState()[0], epsilon);
    velocity_.y = SnapToZero(velocityIntegrator.GetState()[1], epsilon);
    angularVelocity_ = SnapToZero(velocityIntegrator.GetState()[2], epsilon);
    ClampAngularSpeed(step.scale);
    positionIntegrator.Step(dt);
    const StateVector& pose = positionIntegrator.GetState();
    // Any non-finite result restores both integrator states and the velocity fields, so the pose
    // stays as it was before this step; the transform and callback still run.
    if (!IsFinite(velocity_) || !std::isfinite(angularVelocity_) || !std::isfinite(pose[0]) ||
        !std::isfinite(pose[1]) || !std::isfinite(pose[2])) {
        velocityIntegrator.GetState().assign(velocityBefore.begin(), velocityBefore.end());
        positionIntegrator.GetState().assign(positionBefore.begin(), positionBefore.end());
        velocity_ = velocity;
        angularVelocity_ = angularVelocity;
    } else {
        position_ = Math::Vector2D(pose[0], pose[1]);
        angle_ = pose[2];
    }
    UpdateTransform(false);
}

void RigidBody::ApplyPositionCorrection(float q)
{
    if (accumulator_ == nullptr)
        return;
    // Moves the pose by q times the accumulator: with q 0.5 and an accumulator of (2, 0, 0), x
    // grows by 1.
    const Math::Vector2D position(position_.x + q * accumulator_[0], position_.y + q * accumulator_[1]);
    const float angle = angle_ + q * accumulator_[2];
    // A non-finite result keeps the old pose; UpdateTransform and its callback run in either case.
    if (IsFinite(position) && std::isfinite(angle)) {
        position_ = position;
        angle_ = angle;
    }
    UpdateTransform(true);
}

void RigidBody::RecomputeMatrices()
{
    // Built in locals, whose constant entries the products then skip where
    // that changes no bit (times one); stored once.
    Math::Matrix3x3 rotation;
    // SetRotation takes degrees, so the radian angle is converted back.
    rotation.SetRotation(angle_ * Math::RadiansToDegrees);
    const Math::Vector2D c = mass_.GetCenterOfMass();
    Math::Matrix3x3 world;
    Math::Matrix3x3 step;
    // The world matrix is built from the translations by position_ minus c, by c and by minus c
    // together with the rotation; the inverse and the world centre of mass come from the finished
    // matrix.
    world.SetTranslation(position_ - c);
    step.SetTranslation(c);
    world.Multiply(step, world);
    world.Multiply(rotation, world);
    step.SetTranslation(c.Negate());
    world.Multiply(step, world);
    rotationMatrix_ = rotation;
    worldMatrix_ = world;
    Math::Matrix3x3::Inverse(world, inverseWorldMatrix_);
    worldCenterOfMass_ = Math::Matrix3x3::TransformPoint(world, c);
}

void RigidBody::UpdateTransform(bool corrected)
{
    RecomputeMatrices();
    // Recomputes the matrices, then runs one callback: moved_ for an uncorrected update when it is
    // set, otherwise corrected_ if that is set.
    if (!corrected && moved_ != nullptr)
        moved_(this, owner_.Get());
    else if (corrected_ != nullptr)
        corrected_(this, owner_.Get());
}

const char* RigidBody::GetClassName() const
{
    return g_rigidBodyRegistration.name;
}

int RigidBody::GetSize() const
{
    return sizeof(RigidBody);
}

int RigidBody::PushToScript(lua_State* L)
{
    return OpaqueHandle::Push(L, this, OpaqueHandle::RigidBodyKind);
}

void RigidBody::Save(Core::File* file)
{
    // Load reads these same fields in this same order, so the two methods must change together.
    mass_.Save(*file);
    forces_.Save(*file);
    Core::File::WriteVector2D(*file, force_);
    Core::File::WriteInt32(*file, torque_);
    Core::File::WriteVector2D(*file, velocity_);
    Core::File::WriteInt32(*file, angularVelocity_);
    Core::File::WriteVector2D(*file, position_);
    Core::File::WriteInt32(*file, angle_);
    rotationMatrix_.Save(file);
    worldMatrix_.Save(file);
    inverseWorldMatrix_.Save(file);
    Core::File::WriteVector2D(*file, worldCenterOfMass_);
    // The shared static limit is written out with every body.
    Core::File::WriteInt32(*file, MaximumAngularSpeed);
    Core::File::WriteInt32(*file, integratorKind_);
    file->WriteObject(velocityIntegrator_.Get());
    file->WriteObject(positionIntegrator_.Get());
}

void RigidBody::Load(Core::File* file)
{
    mass_.Load(*file);
    forces_.Load(*file);
    // Points the loaded forces back at this body.
    forces_.Rebind(this);
    Core::File::ReadVector2D(*file, force_);
    Core::File::ReadInt32(*file, torque_);
    Core::File::ReadVector2D(*file, velocity_);
    Core::File::ReadInt32(*file, angularVelocity_);
    Core::File::ReadVector2D(*file, position_);
    Core::File::ReadInt32(*file, angle_);
    rotationMatrix_.Load(file);
    worldMatrix_.Load(file);
    inverseWorldMatrix_.Load(file);
    Core::File::ReadVector2D(*file, worldCenterOfMass_);
    Core::File::ReadInt32(*file, MaximumAngularSpeed);
    Core::File::ReadInt32(*file, integratorKind_);
    velocityIntegrator_ = file->ReadObjectAs<ODESolver>();
    positionIntegrator_ = file->ReadObjectAs<ODESolver>();
    // Unknown kinds fall back to Euler, and missing or wrong-length integrators are rebuilt from
    // the loaded velocity and pose.
    if (integratorKind_ > NoIntegrator)
        integratorKind_ = EulerIntegrator;
    if (integratorKind_ != NoIntegrator && !HasUsableIntegrators())
        CreateIntegrators(integratorKind_);
    // Every integrator, whether loaded or rebuilt, gets its derivative function and this body as
    // owner.
    if (ODESolver* integrator = VelocityIntegrator()) {
        integrator->SetDerivativeFunction(&VelocityDerivative);
        integrator->SetOwner(this);
    }
    if (ODESolver* integrator = PositionIntegrator()) {
        integrator->SetDerivativeFunction(&PositionDerivative);
        integrator->SetOwner(this);
    }
}

} // namespace Physics2D
