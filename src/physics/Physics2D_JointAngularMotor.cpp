/*
 * Angular motor joint with one row whose Jacobian compares the two bodies' angular velocities. The
 * target speed is the row's right-hand side and the torque bound limits its multiplier. The
 * registry factory and too-short script calls produce a joint of no kind, which fills no rows.
 */
#include "Physics2D_JointAngularMotor.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"

#include <lua.hpp>

namespace Physics2D {

namespace {

Core::Object* NewJointAngularMotor() { return new JointAngularMotor(); }

const Core::ClassRegistration g_jointAngularMotorRegistration("Physics2D::JointAngularMotor", &NewJointAngularMotor);

} // namespace

const char* const JointAngularMotor::ScriptClassName = "JointAngularMotor";

JointAngularMotor::JointAngularMotor(float speed, float torqueBound) : speed_(speed), torqueBound_(torqueBound)
{
    Type = AngularMotor;
    BaseRowCount = 1;
}

JointAngularMotor::JointAngularMotor(lua_State* L)
{
    // With fewer than two arguments the defaults stay: Type Unset and BaseRowCount 0.
    if (lua_gettop(L) < 2)
        return;
    const float speed = static_cast<float>(luaL_checknumber(L, 1));
    *this = JointAngularMotor(speed, static_cast<float>(luaL_checknumber(L, 2)));
}

void JointAngularMotor::FillRows(const StepContext&)
{
    if (!HasBodies() || RowCount == 0)
        return;
    // Row 0 is 1 on body 1's angular term and -1 on body 2's. For example, speed 2 and bound 5
    // give rhs 2, with the multiplier held within [-5, 5].
    SetJacobian(0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);
    rows_.rhs[0] = speed_;
    rows_.cfm[0] = 0.0f;
    rows_.lo[0] = -torqueBound_;
    rows_.hi[0] = torqueBound_;
}

bool JointAngularMotor::HasValidKind() const
{
    // A loaded record passes only as the no-kind default or as an angular motor with exactly one
    // base row.
    return (Type == Unset && BaseRowCount == 0) || (Type == AngularMotor && BaseRowCount == 1);
}

const char* JointAngularMotor::GetClassName() const
{
    return g_jointAngularMotorRegistration.name;
}

int JointAngularMotor::GetSize() const
{
    return sizeof(JointAngularMotor);
}

int JointAngularMotor::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void JointAngularMotor::Save(Core::File* file)
{
    Joint::Save(file);
    Core::File::WriteInt32(*file, speed_);
    Core::File::WriteInt32(*file, torqueBound_);
}

void JointAngularMotor::Load(Core::File* file)
{
    Joint::Load(file);
    Core::File::ReadInt32(*file, speed_);
    Core::File::ReadInt32(*file, torqueBound_);
}

} // namespace Physics2D
