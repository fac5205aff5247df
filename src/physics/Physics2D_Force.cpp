/*
 * Holds the state shared by every force kind. Initialize ties the world application point to a
 * body's frame. Each Update then moves the point with the body and recomputes the lever arm before
 * the kind's Evaluate stores its result through SetEvaluated. The body is held through a LiveRef,
 * so GetBody returns null once that body has gone.
 */
#include "Physics2D_Force.h"

#include "Core_File.h"
#include "Math_Matrix3x3.h"
#include "Physics2D_RigidBody.h"

namespace Physics2D {

Force::Force(const Math::Vector2D& applicationPoint, const Math::Vector2D& vector, float timeToLive)
    : vector_(vector), applicationPoint_(applicationPoint), timeToLive_(timeToLive)
{
}

void Force::CopyFrom(const Force& source)
{
    applicationPoint_ = source.applicationPoint_;
    vector_ = source.vector_;
    elapsedTime_ = source.elapsedTime_;
    timeToLive_ = source.timeToLive_;
}

void Force::Initialize(RigidBody* body)
{
    body_ = Core::LiveRef<RigidBody>(body);
    // Storing the point through the inverse matrix lets Update map it back through the body's
    // matrix and follow the body as it moves.
    localApplicationPoint_ = body != nullptr
                                 ? Math::Matrix3x3::TransformPoint(body->GetInverseMatrix(), applicationPoint_)
                                 : applicationPoint_;
}

void Force::Rebind(RigidBody* body)
{
    // Unlike Initialize, this keeps the local application point as it was loaded.
    body_ = Core::LiveRef<RigidBody>(body);
}

RigidBody* Force::GetBody() const
{
    return body_.Get();
}

bool Force::Update(float dt)
{
    elapsedTime_ += dt;
    if (const RigidBody* body = GetBody()) {
        applicationPoint_ = Math::Matrix3x3::TransformPoint(body->GetMatrix(), localApplicationPoint_);
        // The lever arm from the centre of mass is ready before Evaluate runs, so kinds can read
        // it through GetLeverArm.
        leverArm_ = applicationPoint_ - body->GetCenterOfMass();
    }
    Evaluate(dt);
    // For example, a time-to-live of 1.0 with steps of 0.4 gives 0.4 alive, 0.8 alive, then 1.2
    // expired, after this last evaluation has already been made.
    return timeToLive_ <= 0.0f || timeToLive_ > elapsedTime_;
}

void Force::SetEvaluated(const Math::Vector2D& force, float torque)
{
    evaluatedForce_ = force;
    evaluatedTorque_ = torque;
}

void Force::Save(Core::File* file)
{
    Core::File::WriteVector2D(*file, applicationPoint_);
    Core::File::WriteVector2D(*file, vector_);
    Core::File::WriteVector2D(*file, localApplicationPoint_);
    Core::File::WriteVector2D(*file, leverArm_);
    Core::File::WriteInt32(*file, elapsedTime_);
    Core::File::WriteInt32(*file, timeToLive_);
    Core::File::WriteVector2D(*file, evaluatedForce_);
    Core::File::WriteInt32(*file, evaluatedTorque_);
}

void Force::Load(Core::File* file)
{
    Core::File::ReadVector2D(*file, applicationPoint_);
    Core::File::ReadVector2D(*file, vector_);
    Core::File::ReadVector2D(*file, localApplicationPoint_);
    Core::File::ReadVector2D(*file, leverArm_);
    Core::File::ReadInt32(*file, elapsedTime_);
    Core::File::ReadInt32(*file, timeToLive_);
    Core::File::ReadVector2D(*file, evaluatedForce_);
    Core::File::ReadInt32(*file, evaluatedTorque_);
}

} // namespace Physics2D
