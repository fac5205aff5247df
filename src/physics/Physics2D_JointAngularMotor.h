#pragma once
#include "Physics2D_Joint.h"

struct lua_State;

namespace Physics2D {

/// Drives (angular velocity of body 1 - angular velocity of body 2)
/// towards a speed in radians per second with a bounded torque (one row).
class JointAngularMotor : public Joint {
public:
    /// A joint of no kind (the class registry's factory).
    JointAngularMotor() = default;
    /// The speed (radians per second) and the torque bound, as given.
    JointAngularMotor(float speed, float torqueBound);
    /// JointAngularMotor(speed, bound); with fewer arguments, a joint of no
    /// kind.
    explicit JointAngularMotor(lua_State* L);

    void FillRows(const StepContext& step) override;

    void SetSpeed(float speed) { speed_ = speed; }
    float GetSpeed() const { return speed_; }
    void SetTorqueBound(float bound) { torqueBound_ = bound; }
    float GetTorqueBound() const { return torqueBound_; }

    /// "Physics2D::JointAngularMotor".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;
    /// The joint's fields, then speed and torque bound.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    /// "JointAngularMotor".
    static const char* const ScriptClassName;

protected:
    bool HasValidKind() const override;

private:
    float speed_ = 0.0f;
    float torqueBound_ = 0.0f;
};

} // namespace Physics2D
