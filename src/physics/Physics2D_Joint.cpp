/*
 * Base joint behaviour used by every joint kind: binding bodies, clearing or bounding the rows a
 * joint was pointed at, and the first part of saving and loading. Each subclass's Save and Load
 * call these first and then append their own fields. The order written here therefore begins every
 * joint's record, and the kind check in Load runs before any subclass field is read.
 */
#include "Physics2D_Joint.h"

#include "Core_File.h"
#include "Math_Matrix3x3.h"
#include "Physics2D_ConstraintRowLink.h"
#include "Physics2D_RigidBody.h"
#include "Physics2D_SharedSettings.h"

#include <algorithm>
#include <cstddef>

namespace Physics2D {

Joint::~Joint() = default;

void Joint::SetBody1(RigidBody* body)
{
    Body1 = body;
}

void Joint::SetBody2(RigidBody* body)
{
    Body2 = body;
}

Math::Vector2D Joint::Rotate(const Math::Matrix3x3& matrix, const Math::Vector2D& direction)
{
    return Math::Matrix3x3::TransformPointAlt(matrix, direction);
}

void ClearConstraintRows(const ConstraintRows& rows, uint32_t count)
{
    // Jacobian rows are 6 floats apart, so count rows span count * 6 floats. The product is taken
    // in std::size_t rather than uint32_t, so it does not wrap at 32 bits when size_t is wider.
    std::fill_n(rows.jacobian, std::size_t{count} * 6, 0.0f);
    for (float* array : {rows.rhs, rows.cfm, rows.lo, rows.hi})
        std::fill_n(array, count, 0.0f);
    for (uint32_t k = 0; k < count; ++k) {
        // A friction index of -1 with coefficient 0 leaves the row uncoupled from any other row.
        rows.links[k].FrictionIndex = -1;
        rows.links[k].FrictionCoefficient = 0.0f;
    }
}

void Joint::ClearRows() const { ClearConstraintRows(rows_, RowCount); }

void Joint::SetUnboundedRows(uint32_t count, const StepContext& step) const
{
    const float infinity = step.plusInfinity;
    // Every row k < count gets cfm 0 and bounds of minus and plus step.plusInfinity. Rhs and
    // Jacobian are left for the caller to write.
    for (uint32_t k = 0; k < count; ++k) {
        rows_.cfm[k] = 0.0f;
        rows_.lo[k] = -infinity;
        rows_.hi[k] = infinity;
    }
}

void Joint::Save(Core::File* file)
{
    // The field order must match Load exactly. Subclass fields follow right after Body2.
    Core::File::WriteInt32(*file, Type);
    Core::File::WriteInt32(*file, BaseRowCount);
    Core::File::WriteInt32(*file, RowCount);
    Core::File::WriteByte(*file, Active);
    Core::File::WriteInt32(*file, ErrorReduction);
    Core::File::WriteByte(*file, SharedSettings::Shared().positionCorrection);
    Core::File::WriteByte(*file, FromCollision);
    file->WriteObject(Body1.Get());
    file->WriteObject(Body2.Get());
}

void Joint::Load(Core::File* file)
{
    Core::File::ReadInt32(*file, Type);
    Core::File::ReadInt32(*file, BaseRowCount);
    Core::File::ReadInt32(*file, RowCount);
    Core::File::ReadByte(*file, Active);
    Core::File::ReadInt32(*file, ErrorReduction);
    bool positionCorrection = false;
    Core::File::ReadByte(*file, positionCorrection);
    SharedSettings::Shared().positionCorrection = positionCorrection;
    Core::File::ReadByte(*file, FromCollision);
    Body1 = file->ReadObjectAs<RigidBody>();
    Body2 = file->ReadObjectAs<RigidBody>();
    // This check runs after the base fields only, so a rejected kind still leaves the stream at
    // the subclass's fields. BaseRowCount 0 keeps UpdateRowCount at zero rows, and each FillRows
    // returns at once when RowCount is 0.
    if (!HasValidKind()) {
        Type = Unset;
        BaseRowCount = 0;
        RowCount = 0;
    }
}

} // namespace Physics2D
