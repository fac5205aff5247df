/*
 * Out-of-line pieces of the 3x3 matrix: scaling by a scalar, inversion through the adjugate, and
 * reading and writing the nine elements in index order.
 */
#include "Math_Matrix3x3.h"

#include "Core_File.h"
#include "Math_Functions.h"

#include <cmath>

namespace Math {

Matrix3x3 Matrix3x3::Identity()
{
    return Matrix3x3();
}

void Matrix3x3::MultiplyScalar(const Matrix3x3& matrix, float s, Matrix3x3& out)
{
    for (int i = 0; i < 9; ++i)
        out.m[i] = s * matrix.m[i];
}

void Matrix3x3::MultiplyScalar(float s, const Matrix3x3& matrix, Matrix3x3& out)
{
    MultiplyScalar(matrix, s, out);
}

void Matrix3x3::Inverse(const Matrix3x3& source, Matrix3x3& destination)
{
    const float* a = source.m;
    const float det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                      a[2] * (a[3] * a[7] - a[4] * a[6]);
    // A determinant this close to zero would make the inverse huge or undefined, so the method
    // returns early and destination is left as it was.
    if (det > -Tolerance && det < Tolerance)
        return;
    // Each entry is the cofactor of the transposed position, so m1 comes from row 1, column 0 of
    // source; scaling by 1 / det then gives the inverse.
    Matrix3x3 adjugate;
    adjugate.m[0] = a[4] * a[8] - a[5] * a[7];
    adjugate.m[1] = a[2] * a[7] - a[1] * a[8];
    adjugate.m[2] = a[1] * a[5] - a[2] * a[4];
    adjugate.m[3] = a[5] * a[6] - a[3] * a[8];
    adjugate.m[4] = a[0] * a[8] - a[2] * a[6];
    adjugate.m[5] = a[2] * a[3] - a[0] * a[5];
    adjugate.m[6] = a[3] * a[7] - a[4] * a[6];
    adjugate.m[7] = a[1] * a[6] - a[0] * a[7];
    adjugate.m[8] = a[0] * a[4] - a[1] * a[3];
    MultiplyScalar(adjugate, 1.0f / det, destination);
}

void Matrix3x3::Save(Core::File* file) const
{
    for (float element : m)
        Core::File::WriteInt32(*file, element);
}

void Matrix3x3::Load(Core::File* file)
{
    for (float& element : m)
        Core::File::ReadInt32(*file, element);
}

} // namespace Math
