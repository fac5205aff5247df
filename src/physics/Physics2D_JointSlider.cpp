/*
 * Slider joint. Prepare stores the world axis and body 2's centre offset in body 1's frame, along
 * with the relative angle. Each FillRows writes row 0 to hold the relative angle and row 1 to hold
 * body 2's drift at zero along the axis's perpendicular, leaving motion along the axis free. Both
 * rows are rigid and unbounded.
 */
#include "Physics2D_JointSlider.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"
#include "Math_Matrix3x3.h"
#include "Physics2D_RigidBody.h"

#include <algorithm>

#include <lua.hpp>

namespace Physics2D {

namespace {

Core::Object* NewJointSlider() { return new JointSlider(); }

const Core::ClassRegistration g_jointSliderRegistration("Physics2D::JointSlider", &NewJointSlider);

} // namespace

const char* const JointSlider::ScriptClassName = "JointSlider";

JointSlider::JointSlider(const Math::Vector2D& axis, float errorReduction) : axis_(axis)
{
    Type = Slider;
    BaseRowCount = 2;
    ErrorReduction = std::clamp(errorReduction, 0.0f, 1.0f);
}

JointSlider::JointSlider(lua_State* L)
{
    // The script form is (axis table, e). Fewer arguments or a non-table axis keep the no-kind
    // default.
    if (lua_gettop(L) < 2 || !lua_istable(L, 1))
        return;
    const Math::Vector2D axis = Script::ToVector2D(L, 1);
    *this = JointSlider(axis, static_cast<float>(luaL_checknumber(L, 2)));
}

void JointSlider::Prepare(const StepContext&)
{
    if (!HasBodies())
        return;
    const RigidBody& body1 = *GetBody1();
    const RigidBody& body2 = *GetBody2();
    // The axis is kept unit length in body 1's frame so FillRows can turn it with body 1 each
    // step.
    localAxis_ = Rotate(body1.GetInverseMatrix(), axis_);
    localAxis_.Normalize();
    offset_ = body2.GetCenterOfMass() - body1.GetCenterOfMass();
    localOffset_ = Rotate(body1.GetInverseMatrix(), offset_);
    referenceAngle_ = body2.GetOrientation() - body1.GetOrientation();
}

void JointSlider::FillRows(const StepContext& step)
{
    if (!HasBodies() || RowCount == 0)
        return;
    const RigidBody& body1 = *GetBody1();
    const RigidBody& body2 = *GetBody2();
    // half is half the vector between the two centres. It serves as the lever for row 1's angular
    // terms.
    const Math::Vector2D half = (body2.GetCenterOfMass() - body1.GetCenterOfMass()) * 0.5f;
    const Math::Vector2D a = Rotate(body1.GetRotationMatrix(), localAxis_);
    // p is the current axis turned 90 degrees counter-clockwise. Row 1 constrains motion along p
    // and leaves sliding along a free.
    const Math::Vector2D p(-a.y, a.x);
    axis_ = p;
    SetJacobian(0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);
    SetJacobian(1, p.x, p.y, Cross(half, p), -p.x, -p.y, Cross(half, p));
    const float f = ErrorReduction * step.inverseStep;
    offset_ = body2.GetCenterOfMass() - body1.GetCenterOfMass();
    // Orientations are in degrees. Row 0 converts the angle error to radians.
    const float angleError = (body2.GetOrientation() - body1.GetOrientation()) - referenceAngle_;
    // Drift is the current offset minus the bind-time offset carried by body 1's transform, and
    // only its part along p is corrected. For example, drift (0.3, 0.1) with p = (0, 1) and f = 42
    // gives rhs 4.2.
    drift_ = offset_ - Rotate(body1.GetMatrix(), localOffset_);
    rows_.rhs[0] = f * angleError * Math::DegreesToRadians;
    rows_.rhs[1] = (drift_.x * p.x + drift_.y * p.y) * f;
    SetUnboundedRows(2, step);
}

bool JointSlider::HasValidKind() const
{
    // A loaded record passes only as the no-kind default or as a slider with two base rows.
    return (Type == Unset && BaseRowCount == 0) || (Type == Slider && BaseRowCount == 2);
}

const char* JointSlider::GetClassName() const
{
    return g_jointSliderRegistration.name;
}

int JointSlider::GetSize() const
{
    return sizeof(JointSlider);
}

int JointSlider::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void JointSlider::Save(Core::File* file)
{
    Joint::Save(file);
    // Save and Load visit the same five vectors in the same order, then the reference angle.
    for (const Math::Vector2D* v : {&localAxis_, &axis_, &localOffset_, &offset_, &drift_})
        Core::File::WriteVector2D(*file, *v);
    Core::File::WriteInt32(*file, referenceAngle_);
}

void JointSlider::Load(Core::File* file)
{
    Joint::Load(file);
    for (Math::Vector2D* v : {&localAxis_, &axis_, &localOffset_, &offset_, &drift_})
        Core::File::ReadVector2D(*file, *v);
    Core::File::ReadInt32(*file, referenceAngle_);
}

} // namespace Physics2D
