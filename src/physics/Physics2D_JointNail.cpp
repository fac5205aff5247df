/*
 * Pin joint shared by nail, hinge and spring. Prepare stores the anchor in each body's local
 * frame, the axis in body 1's frame (or in the world when a body is the step's static body), and
 * the relative angle. UpdateRowCount adds a third row when TestLimit finds the angle at its limit.
 * FillRows rebuilds the world anchors and writes two rows that hold them together along the axis
 * and its perpendicular, with row 0 made soft when the stiffness is nonzero.
 */
#include "Physics2D_JointNail.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"
#include "Math_Matrix3x3.h"
#include "Physics2D_ConstraintRowLink.h"
#include "Physics2D_RigidBody.h"

#include <algorithm>
#include <cmath>

#include <lua.hpp>

namespace Physics2D {

namespace {

Core::Object* NewJointNail() { return new JointNail(); }

const Core::ClassRegistration g_jointNailRegistration("Physics2D::JointNail", &NewJointNail);

// The band around the limit inside which it counts as reached, degrees.
constexpr float LimitBand = 0.01f;

} // namespace

const char* const JointNail::ScriptClassName = "JointNail";

JointNail::JointNail(const Math::Vector2D& anchor, float errorReduction)
    : worldAnchor1_(anchor), worldAnchor2_(anchor)
{
    // The axis starts as world x. Prepare then stores it in body 1's frame or keeps it as a world
    // axis.
    axis_ = Math::Vector2D(1.0f, 0.0f);
    Type = Nail;
    BaseRowCount = 2;
    ErrorReduction = std::clamp(errorReduction, 0.0f, 1.0f);
}

JointNail::JointNail(lua_State* L)
{
    ReadScriptNail(L, 2);
}

void JointNail::ReadScriptNail(lua_State* L, int errorIndex)
{
    const Math::Vector2D anchor = Script::ToPoint2D(L, 1);
    const float errorReduction = static_cast<float>(luaL_checknumber(L, errorIndex));
    *this = JointNail(anchor, errorReduction);
}

bool JointNail::NeitherIsStatic(const StepContext& step) const
{
    const RigidBody* staticBody = step.staticBody;
    return GetBody1() != staticBody && GetBody2() != staticBody;
}

void JointNail::Prepare(const StepContext& step)
{
    if (!HasBodies())
        return;
    const RigidBody& body1 = *GetBody1();
    const RigidBody& body2 = *GetBody2();
    // When either body is the step's static body, the axis stays in world coordinates. Otherwise
    // it is stored in body 1's frame so FillRows can turn it with body 1.
    localAxis_ = NeitherIsStatic(step) ? Rotate(body1.GetInverseMatrix(), axis_) : axis_;
    localAxis_.Normalize();
    // Both world anchors start at the same point, so each local anchor is where that point sits in
    // its body's frame at bind time.
    localAnchor1_ = Math::Matrix3x3::TransformPoint(body1.GetInverseMatrix(), worldAnchor1_);
    localAnchor2_ = Math::Matrix3x3::TransformPoint(body2.GetInverseMatrix(), worldAnchor2_);
    referenceAngle_ = body2.GetOrientation() - body1.GetOrientation();
}

JointNail::Limit JointNail::TestLimit(float& error) const
{
    error = 0.0f;
    if (!HasBodies())
        return Limit::None;
    // std::fmod keeps the sign of relative, so a lies strictly between -360 and 360. With limit
    // 30, relative 35 gives Upper with error 5, and relative -31 gives Lower with error -1. With
    // the default limit of 360, only an a within 0.01 of plus or minus 360 counts as a hit.
    const float relative = (GetBody2()->GetOrientation() - GetBody1()->GetOrientation()) - referenceAngle_;
    const float a = std::fmod(relative, 360.0f);
    if (a < -angleLimit_ + LimitBand) {
        error = a + angleLimit_;
        return Limit::Lower;
    }
    if (a > angleLimit_ - LimitBand) {
        error = a - angleLimit_;
        return Limit::Upper;
    }
    return Limit::None;
}

void JointNail::UpdateRowCount()
{
    float error = 0.0f;
    // Joints of no kind (BaseRowCount 0) stay at zero rows. Otherwise a hit limit reserves one
    // extra row, so 2 becomes 3.
    RowCount = BaseRowCount != 0 && TestLimit(error) != Limit::None ? BaseRowCount + 1 : BaseRowCount;
}

void JointNail::FillRows(const StepContext& step)
{
    if (!HasBodies() || RowCount == 0)
        return;
    const RigidBody& body1 = *GetBody1();
    const RigidBody& body2 = *GetBody2();
    // n is the current axis and m is n turned 90 degrees counter-clockwise. Rows 0 and 1 hold the
    // two anchors together along each of them.
    const Math::Vector2D n = NeitherIsStatic(step) ? Rotate(body1.GetRotationMatrix(), localAxis_) : localAxis_;
    axis_ = n;
    normalAxis_ = n;
    const Math::Vector2D m(-n.y, n.x);
    tangentAxis_ = m;
    worldAnchor1_ = Math::Matrix3x3::TransformPoint(body1.GetMatrix(), localAnchor1_);
    worldAnchor2_ = Math::Matrix3x3::TransformPoint(body2.GetMatrix(), localAnchor2_);
    // r1 and r2 are lever arms from each centre of mass to its anchor. Cross(r, axis) gives each
    // body's angular Jacobian term.
    const Math::Vector2D r1 = worldAnchor1_ - body1.GetCenterOfMass();
    const Math::Vector2D r2 = worldAnchor2_ - body2.GetCenterOfMass();
    lever2_ = r2;

    SetJacobian(0, n.x, n.y, Cross(r1, n), -n.x, -n.y, -Cross(r2, n));
    SetJacobian(1, m.x, m.y, Cross(r1, m), -m.x, -m.y, -Cross(r2, m));

    const float h = step.step;
    const float inverseStep = step.inverseStep;
    const float f = ErrorReduction * inverseStep;
    float f0 = f;
    float softness = 0.0f;
    // With stiffness k and damping c, row 0 gets softness 1 / (h k + c) and factor k / (h k + c).
    // For example, h = 1/60, k = 600 and c = 10 give h k = 10, softness 0.05 and f0 = 30.
    if (stiffness_ != 0.0f) {
        const float hk = h * stiffness_;
        const float denominator = hk + damping_;
        // A spring with nothing to divide by (no step and no damping, or
        // damping cancelling the stiffness) holds as a rigid row this step.
        if (denominator != 0.0f && std::isfinite(1.0f / denominator)) {
            f0 = inverseStep * hk / denominator;
            softness = 1.0f / denominator;
        }
    }
    // d is the gap from body 1's anchor to body 2's. Its components along n and m set the
    // right-hand sides of rows 0 and 1.
    const Math::Vector2D d = worldAnchor2_ - worldAnchor1_;
    lever1_ = d;
    const float infinity = step.plusInfinity;
    rows_.rhs[0] = (d.x * n.x + d.y * n.y) * f0;
    rows_.rhs[1] = (d.x * m.x + d.y * m.y) * f;
    rows_.cfm[0] = softness;
    rows_.cfm[1] = 0.0f;
    for (uint32_t k = 0; k < 2; ++k) {
        rows_.lo[k] = -infinity;
        rows_.hi[k] = infinity;
    }
    float error = 0.0f;
    const Limit limit = TestLimit(error);
    // Row 2 is written only when UpdateRowCount reserved it and the limit is still hit now.
    if (RowCount <= BaseRowCount || limit == Limit::None)
        return;
    SetJacobian(2, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);
    // The error in degrees is converted to radians. For example, error 5 with f = 42 gives about
    // 3.67.
    rows_.rhs[2] = f * error * Math::DegreesToRadians;
    rows_.cfm[2] = 0.0f;
    // The multiplier is held to [-infinity, 0] at the lower limit and to [0, infinity] at the
    // upper, so the row acts in one direction only.
    rows_.lo[2] = limit == Limit::Lower ? -infinity : 0.0f;
    rows_.hi[2] = limit == Limit::Lower ? 0.0f : infinity;
}

bool JointNail::HasValidKind() const
{
    // Nail, hinge and spring share this rule, and each needs exactly two base rows.
    return (Type == Unset && BaseRowCount == 0) ||
           ((Type == Nail || Type == Hinge || Type == Spring) && BaseRowCount == 2);
}

const char* JointNail::GetClassName() const
{
    return g_jointNailRegistration.name;
}

int JointNail::GetSize() const
{
    return sizeof(JointNail);
}

int JointNail::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void JointNail::Save(Core::File* file)
{
    Joint::Save(file);
    // Save and Load must visit the same fields in the same order.
    for (const Math::Vector2D* v : {&normalAxis_, &tangentAxis_, &localAxis_, &axis_})
        Core::File::WriteVector2D(*file, *v);
    Core::File::WriteInt32(*file, stiffness_);
    Core::File::WriteInt32(*file, damping_);
    Core::File::WriteInt32(*file, angleLimit_);
    for (const Math::Vector2D* v :
         {&localAnchor1_, &localAnchor2_, &worldAnchor1_, &worldAnchor2_, &lever1_, &lever2_})
        Core::File::WriteVector2D(*file, *v);
    Core::File::WriteInt32(*file, referenceAngle_);
}

void JointNail::Load(Core::File* file)
{
    Joint::Load(file);
    for (Math::Vector2D* v : {&normalAxis_, &tangentAxis_, &localAxis_, &axis_})
        Core::File::ReadVector2D(*file, *v);
    Core::File::ReadInt32(*file, stiffness_);
    Core::File::ReadInt32(*file, damping_);
    Core::File::ReadInt32(*file, angleLimit_);
    for (Math::Vector2D* v : {&localAnchor1_, &localAnchor2_, &worldAnchor1_, &worldAnchor2_, &lever1_, &lever2_})
        Core::File::ReadVector2D(*file, *v);
    Core::File::ReadInt32(*file, referenceAngle_);
}

} // namespace Physics2D
