#pragma once
#include "Core_LiveRef.h"
#include "Core_Object.h"
#include "Math_Vector2D.h"

namespace Physics2D {

class RigidBody;

/// An external force acting on a rigid body: where it acts, on which body,
/// how long it lives, and what it evaluated to in the last step. A force
/// does not hold its body: the body's force list holds the force. A force
/// added to more than one body names the last; once that body has been
/// deleted it names none.
class Force : public Core::Object {
public:
    /// Nothing applied anywhere, unbound, living forever.
    Force() = default;
    /// Acting with vector at the world point, for timeToLive seconds (0 or
    /// less: forever).
    Force(const Math::Vector2D& applicationPoint, const Math::Vector2D& vector, float timeToLive);

    /// A new unbound copy of this force: application point, vector, elapsed
    /// time, time-to-live and the kind's own fields; the rest starts at 0.
    Force* Create() const override = 0;

    /// Binds the body; the local application point becomes the world point
    /// in the body's frame (the world point itself without a body).
    void Initialize(RigidBody* body);
    /// Binds the body of a loaded force, keeping the loaded local point.
    void Rebind(RigidBody* body);
    /// Advances the elapsed time by dt, carries the application point along
    /// with the body, evaluates; returns whether the force still lives.
    bool Update(float dt);
    /// The kind's evaluation into the evaluated force and torque.
    virtual void Evaluate(float dt) = 0;

    /// The application point in world coordinates.
    void SetPosition(const Math::Vector2D& point) { applicationPoint_ = point; }
    const Math::Vector2D& GetPosition() const { return applicationPoint_; }
    const Math::Vector2D& GetVector() const { return vector_; }
    /// The bound body; null when none is bound or it has been deleted.
    RigidBody* GetBody() const;
    /// Seconds since the force was created.
    float GetTime() const { return elapsedTime_; }
    void SetTimeToLive(float seconds) { timeToLive_ = seconds; }
    float GetTimeToLive() const { return timeToLive_; }
    const Math::Vector2D& GetEvaluatedForce() const { return evaluatedForce_; }
    float GetEvaluatedTorque() const { return evaluatedTorque_; }

    /// Application point, vector, local point, lever arm, elapsed time,
    /// time-to-live, evaluated force and torque; the body is not saved.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

protected:
    /// Copies what a copy takes (see Create).
    void CopyFrom(const Force& source);
    void SetEvaluated(const Math::Vector2D& force, float torque);
    const Math::Vector2D& GetLeverArm() const { return leverArm_; }

    Math::Vector2D vector_;

private:
    Math::Vector2D applicationPoint_;
    Core::LiveRef<RigidBody> body_;
    Math::Vector2D localApplicationPoint_;
    Math::Vector2D leverArm_;
    float elapsedTime_ = 0.0f;
    float timeToLive_ = 0.0f;
    Math::Vector2D evaluatedForce_;
    float evaluatedTorque_ = 0.0f;
};

} // namespace Physics2D
