/*
 * Turns one collision point into a two-row joint between two bodies: row 0 runs along the unit
 * normal and row 1 along its tangent. The collision constructor or Remake sets the geometry and
 * then calls SetUpFromCollision. Prepare records each body's offset from its reference point.
 * FillRows uses those offsets to place the contact on each body and writes both rows' Jacobian,
 * right-hand side, bounds and friction link. ComputePenetration works from the local points
 * FillRows last stored, and Save and Load handle one shared field sequence.
 */
#include "Physics2D_Contact.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Math_Functions.h"
#include "Math_Matrix3x3.h"
#include "Physics2D_ConstraintRowLink.h"
#include "Physics2D_RigidBody.h"

#include <cmath>

namespace Physics2D {

namespace {

Core::Object* NewContact() { return new Contact(); }

// Registers the class name with the factory so the registry can make empty contacts; GetClassName
// reads the name back from this object.
const Core::ClassRegistration g_contactRegistration("Physics2D::Contact", &NewContact);

} // namespace

const char* const Contact::ScriptClassName = "Contact";

Contact::Contact(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& reference1,
                 const Math::Vector2D& reference2, float penetration, float restitution, float friction,
                 uint8_t flag)
    : Joint(true), point_(point), normal_(normal), reference1_(reference1), reference2_(reference2),
      penetration_(penetration), restitution_(restitution), friction_(friction), flag_(flag)
{
    SetUpFromCollision();
}

void Contact::SetUpFromCollision()
{
    // This pairing of kind and two base rows is one of the two combinations HasValidKind accepts.
    Type = ContactKind;
    BaseRowCount = 2;
    FromCollision = true;
    normal_.Normalize();
    // The tangent is the normal turned a quarter turn counterclockwise, for example normal (0,1)
    // gives tangent (-1,0).
    tangent_ = Math::Vector2D(-normal_.y, normal_.x);
}

void Contact::Remake(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& reference1,
                     const Math::Vector2D& reference2, float penetration, float restitution, float friction,
                     uint8_t flag)
{
    // The joint's part as a new contact has it.
    RowCount = 0;
    // With RowCount at 0, FillRows writes nothing until rows are assigned to this joint again.
    Active = true;
    ErrorReduction = 0.0f;
    Body2.Reset();
    Body1.Reset();
    rows_ = ConstraintRows();
    // Every field of the contact's own, in declaration order.
    point_ = point;
    normal_ = normal;
    // Derived points are cleared so nothing from the previous use reaches Prepare, FillRows or
    // ComputePenetration before they are recomputed.
    tangent_ = reference1_ = reference2_ = offset1_ = offset2_ = Math::Vector2D();
    anchorGap_ = separation_ = reservedVector_ = Math::Vector2D();
    reserved1_ = reserved2_ = 0.0f;
    localPoint1_ = localPoint2_ = contactPoint1_ = contactPoint2_ = Math::Vector2D();
    currentPoint1_ = currentPoint2_ = lever1_ = lever2_ = Math::Vector2D();
    reference1_ = reference1;
    reference2_ = reference2;
    penetration_ = penetration;
    restitution_ = restitution;
    friction_ = friction;
    flag_ = flag;
    SetUpFromCollision();
}

Contact::Contact(lua_State*) : Joint(true)
{
}

void Contact::Prepare(const StepContext&)
{
    if (!HasBodies())
        return;
    // For example, reference1 (1,0) with body 1 now at (1.5,0) gives offset (0.5,0), which
    // FillRows adds to the contact point.
    offset1_ = GetBody1()->GetPosition() - reference1_;
    offset2_ = GetBody2()->GetPosition() - reference2_;
}

void Contact::FillRows(const StepContext& step)
{
    if (RowCount == 0)
        return;
    // Rows already assigned are cleared rather than left with data from an earlier fill.
    if (!HasBodies()) {
        ClearRows();
        return;
    }
    const RigidBody& body1 = *GetBody1();
    const RigidBody& body2 = *GetBody2();
    // Worked on in locals and stored once: the rows are written through
    // float pointers, which could otherwise be taken to change the fields.
    const Math::Vector2D contactPoint1 = point_ + offset1_;
    const Math::Vector2D contactPoint2 = point_ + offset2_;
    // Lever arms run from each body's centre of mass to its own copy of the contact point.
    const Math::Vector2D r1 = contactPoint1 - body1.GetCenterOfMass();
    const Math::Vector2D r2 = contactPoint2 - body2.GetCenterOfMass();
    contactPoint1_ = contactPoint1;
    contactPoint2_ = contactPoint2;
    lever1_ = r1;
    lever2_ = r2;
    // The points are kept in each body's frame so that ComputePenetration can carry them along
    // with the bodies later.
    localPoint1_ = Math::Matrix3x3::TransformPoint(body1.GetInverseMatrix(), contactPoint1);
    localPoint2_ = Math::Matrix3x3::TransformPoint(body2.GetInverseMatrix(), contactPoint2);
    const Math::Vector2D n = normal_;
    const Math::Vector2D t = tangent_;
    const float penetration = penetration_;
    const float restitution = restitution_;
    const float friction = friction_;
    const ConstraintRows rows = rows_;
    const float angular1 = Cross(r1, n);
    const float angular2 = Cross(r2, n);

    // Body 2 takes the negated terms, so each row measures body 1 relative to body 2.
    SetJacobian(0, n.x, n.y, angular1, -n.x, -n.y, -angular2);
    SetJacobian(1, t.x, t.y, Cross(r1, t), -t.x, -t.y, -Cross(r2, t));
    if (step.positionCorrection) {
        // For example, penetration 0.02 with an inverse step of 60 asks for 1.2 along the normal.
        rows.rhs[0] = penetration * step.inverseStep;
    } else {
        // The bodies' approach along the normal, read only in the velocity
        // pass.
        const Math::Vector2D u1 = body1.GetVelocity();
        const Math::Vector2D u2 = body2.GetVelocity();
        // The angular velocities are converted from degrees to radians before they are combined
        // with the lever terms.
        const float w1 = body1.GetAngularVelocity() * Math::DegreesToRadians;
        const float w2 = body2.GetAngularVelocity() * Math::DegreesToRadians;
        const float vn = n.x * u1.x + n.y * u1.y + angular1 * w1 - n.x * u2.x - n.y * u2.y - angular2 * w2;
        // For example, restitution 0.5 and an approach of vn = -4 give a target of 2.
        rows.rhs[0] = -restitution * vn;
    }
    rows.rhs[1] = 0.0f;
    rows.cfm[0] = 0.0f;
    rows.cfm[1] = 0.0f;
    // A lower bound of 0 and no upper bound mean the normal row can only push.
    rows.lo[0] = 0.0f;
    rows.hi[0] = step.plusInfinity;
    rows.lo[1] = -friction;
    rows.hi[1] = friction;
    rows.links[0].FrictionIndex = -1;
    rows.links[0].FrictionCoefficient = 0.0f;
    // The friction row is linked to row 0 with the magnitude of the coefficient, because the
    // friction coefficient may be stored negative.
    rows.links[1].FrictionIndex = 0;
    rows.links[1].FrictionCoefficient = std::fabs(friction);
}

float Contact::ComputePenetration()
{
    if (!HasBodies())
        return 0.0f;
    currentPoint1_ = Math::Matrix3x3::TransformPoint(GetBody1()->GetMatrix(), localPoint1_);
    currentPoint2_ = Math::Matrix3x3::TransformPoint(GetBody2()->GetMatrix(), localPoint2_);
    separation_ = currentPoint2_ - currentPoint1_;
    anchorGap_ = contactPoint2_ - contactPoint1_;
    // If the current separation points against the separation recorded at fill time, or either one
    // is zero, the depth is 0.
    if (anchorGap_.Dot(separation_) <= 0.0f)
        return 0.0f;
    const float depth = separation_.Dot(normal_);
    // The depth is the separation along the normal, and negative values clamp to 0.
    return depth < 0.0f ? 0.0f : depth;
}

bool Contact::HasValidKind() const
{
    // A default-constructed contact has neither kind nor rows, and a collision contact has both.
    return (Type == Unset && BaseRowCount == 0) || (Type == ContactKind && BaseRowCount == 2);
}

const char* Contact::GetClassName() const
{
    return g_contactRegistration.name;
}

int Contact::GetSize() const
{
    return sizeof(Contact);
}

int Contact::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void Contact::Save(Core::File* file)
{
    // The field order here must match Load exactly.
    Joint::Save(file);
    for (const Math::Vector2D* v : {&point_, &normal_, &tangent_, &reference1_, &reference2_, &offset1_, &offset2_,
                                    &anchorGap_, &separation_, &reservedVector_})
        Core::File::WriteVector2D(*file, *v);
    Core::File::WriteInt32(*file, reserved1_);
    Core::File::WriteInt32(*file, reserved2_);
    for (const Math::Vector2D* v : {&localPoint1_, &localPoint2_, &contactPoint1_, &contactPoint2_,
                                    &currentPoint1_, &currentPoint2_, &lever1_, &lever2_})
        Core::File::WriteVector2D(*file, *v);
    Core::File::WriteInt32(*file, penetration_);
    Core::File::WriteInt32(*file, restitution_);
    Core::File::WriteInt32(*file, friction_);
    Core::File::WriteByte(*file, flag_);
}

void Contact::Load(Core::File* file)
{
    Joint::Load(file);
    for (Math::Vector2D* v : {&point_, &normal_, &tangent_, &reference1_, &reference2_, &offset1_, &offset2_,
                              &anchorGap_, &separation_, &reservedVector_})
        Core::File::ReadVector2D(*file, *v);
    Core::File::ReadInt32(*file, reserved1_);
    Core::File::ReadInt32(*file, reserved2_);
    for (Math::Vector2D* v : {&localPoint1_, &localPoint2_, &contactPoint1_, &contactPoint2_, &currentPoint1_,
                              &currentPoint2_, &lever1_, &lever2_})
        Core::File::ReadVector2D(*file, *v);
    Core::File::ReadInt32(*file, penetration_);
    Core::File::ReadInt32(*file, restitution_);
    Core::File::ReadInt32(*file, friction_);
    Core::File::ReadByte(*file, flag_);
}

} // namespace Physics2D
