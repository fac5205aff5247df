/*
 * Fixed joint. Prepare records body 2's centre offset in body 1's frame and the relative
 * orientation at bind time. Each FillRows then builds three rows that pull the current offset and
 * angle back to those values: rows 0 and 1 for position, row 2 for angle, all rigid and unbounded.
 * Prepare must run after both bodies are bound, or the stored offset and angle keep their
 * defaults.
 */
#include "Physics2D_JointFixed.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Math_Functions.h"
#include "Math_Matrix3x3.h"
#include "Physics2D_RigidBody.h"

#include <algorithm>

#include <lua.hpp>

namespace Physics2D {

namespace {

Core::Object* NewJointFixed() { return new JointFixed(); }

const Core::ClassRegistration g_jointFixedRegistration("Physics2D::JointFixed", &NewJointFixed);

} // namespace

const char* const JointFixed::ScriptClassName = "JointFixed";

JointFixed::JointFixed() : JointFixed(0.7f)
{
}

JointFixed::JointFixed(float errorReduction)
{
    Type = Fixed;
    BaseRowCount = 3;
    // Out-of-range values are pinned: 1.5 becomes 1 and -0.2 becomes 0.
    ErrorReduction = std::clamp(errorReduction, 0.0f, 1.0f);
}

JointFixed::JointFixed(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return;
    *this = JointFixed(static_cast<float>(luaL_checknumber(L, 1)));
}

void JointFixed::Prepare(const StepContext&)
{
    if (!HasBodies())
        return;
    const RigidBody& body1 = *GetBody1();
    const RigidBody& body2 = *GetBody2();
    // The offset runs from body 1's centre to body 2's. It is then expressed in body 1's local
    // frame using the linear part of body 1's inverse matrix.
    offset_ = body2.GetCenterOfMass() - body1.GetCenterOfMass();
    localOffset_ = Rotate(body1.GetInverseMatrix(), offset_);
    // Orientations are subtracted in degrees. FillRows converts the angle error to radians.
    referenceAngle_ = body2.GetOrientation() - body1.GetOrientation();
}

void JointFixed::FillRows(const StepContext& step)
{
    if (!HasBodies() || RowCount == 0)
        return;
    const RigidBody& body1 = *GetBody1();
    const RigidBody& body2 = *GetBody2();
    // w is the bind-time offset turned into the world by body 1's current rotation. It supplies
    // body 2's angular Jacobian terms in rows 0 and 1.
    const Math::Vector2D w = Rotate(body1.GetRotationMatrix(), localOffset_);
    drift_ = w;
    SetJacobian(0, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, -w.y);
    SetJacobian(1, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, w.x);
    SetJacobian(2, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);
    // Error-reduction factor per step. For example, 0.7 at inverse step 60 gives f = 42, so a
    // drift of 0.1 becomes an rhs of 4.2.
    const float f = ErrorReduction * step.inverseStep;
    offset_ = body2.GetCenterOfMass() - body1.GetCenterOfMass();
    // Drift is how far the current offset has moved from the bind-time offset carried along by
    // body 1's full transform.
    drift_ = offset_ - Rotate(body1.GetMatrix(), localOffset_);
    rows_.rhs[0] = f * drift_.x;
    rows_.rhs[1] = f * drift_.y;
    // The angle error in degrees is scaled to radians before f is applied.
    rows_.rhs[2] = f * ((body2.GetOrientation() - body1.GetOrientation()) - referenceAngle_) * Math::DegreesToRadians;
    SetUnboundedRows(3, step);
}

bool JointFixed::HasValidKind() const
{
    // A loaded record passes only as the no-kind default or as a fixed joint with three base rows.
    return (Type == Unset && BaseRowCount == 0) || (Type == Fixed && BaseRowCount == 3);
}

const char* JointFixed::GetClassName() const
{
    return g_jointFixedRegistration.name;
}

int JointFixed::GetSize() const
{
    return sizeof(JointFixed);
}

int JointFixed::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void JointFixed::Save(Core::File* file)
{
    Joint::Save(file);
    // Save and Load visit the same three vectors in the same order, then the reference angle.
    for (const Math::Vector2D* v : {&localOffset_, &offset_, &drift_})
        Core::File::WriteVector2D(*file, *v);
    Core::File::WriteInt32(*file, referenceAngle_);
}

void JointFixed::Load(Core::File* file)
{
    Joint::Load(file);
    for (Math::Vector2D* v : {&localOffset_, &offset_, &drift_})
        Core::File::ReadVector2D(*file, *v);
    Core::File::ReadInt32(*file, referenceAngle_);
}

} // namespace Physics2D
