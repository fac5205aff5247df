#pragma once

#include "Math_Float4.h"
#include "Math_Vector3.h"
#include "Math_Vector4.h"

namespace Math {

/// Sixteen floats in OpenGL column order: the element of row r and column c
/// is m[4c + r]; an affine matrix keeps its translation in m12..m14.
class Matrix4x4 {
public:
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    /// The identity.
    Matrix4x4() = default;

    /// A new identity matrix.
    static Matrix4x4 Identity();
    /// Sets the identity.
    void SetIdentity();
    /// Identity with m12 = x, m13 = y, m14 = z.
    void SetTranslation(float x, float y, float z);
    /// Scale matrix diag(sx, sy, sz, 1).
    void SetScale(float sx, float sy, float sz);
    /// Counter-clockwise rotation about z by the angle in degrees.
    void SetRotationZ(float degrees);
    /// The placement of an object in a plane: translation (x, y, z) x
    /// rotation about z by degrees x translation by minus the centre
    /// (cx, cy) x scale (sx, sy, 1).
    static Matrix4x4 PlaneTransform(float x, float y, float z, float degrees, float cx, float cy, float sx,
                                    float sy);
    /// The cosine and sine of a turn, as PlaneTransform works them out.
    struct PlaneTurn {
        float c;
        float s;
    };
    /// The turn by degrees that PlaneTransform applies.
    static PlaneTurn TurnOf(float degrees);
    /// PlaneTransform with its turn already worked out by TurnOf: the same
    /// matrix, bit for bit.
    static Matrix4x4 PlaneTransform(float x, float y, float z, PlaneTurn turn, float cx, float cy, float sx,
                                    float sy);
    /// Perspective projection: vertical field of view in degrees, aspect
    /// ratio (width / height), near and far distances; m15 = 0.
    void SetPerspective(float fovY, float aspect, float zNear, float zFar);
    /// Orthographic projection of the box left..right, bottom..top with a
    /// fixed depth range of -1 to 1.
    void SetOrthographic(float left, float right, float bottom, float top);

    /// out = this x other: a point transformed by out is transformed by other
    /// first, then by this. out may be this matrix or other.
    void Multiply(const Matrix4x4& other, Matrix4x4& out) const;
    /// Transposes in place.
    void Transpose();
    /// The determinant, by expansion along the first row.
    float Determinant() const;
    /// out(i) = s x matrix(i).
    static void MultiplyScalar(const Matrix4x4& matrix, float s, Matrix4x4& out);
    /// In place: the adjugate divided by the determinant; a determinant of
    /// exactly 0 leaves the matrix unchanged.
    void Invert();
    /// out = the adjugate divided by the determinant when that is at least
    /// 0.0005 in size; otherwise out becomes an unchanged copy of matrix.
    static void Inverse(const Matrix4x4& matrix, Matrix4x4& out);

    /// matrix x (x, y, z, 1) without the division by w.
    static Vector3 TransformPoint(const Matrix4x4& matrix, const Vector3& point);
    /// matrix x v.
    static Vector4 TransformVector4(const Matrix4x4& matrix, const Vector4& v);
};

// The two operations every scene node runs each frame, inline.

inline void Matrix4x4::Multiply(const Matrix4x4& other, Matrix4x4& out) const
{
    // Column c of the product holds, in row r, the sum from 0 of
    // m[4k + r] * other.m[4c + k] in the order of k: the four rows of a
    // column at once.
    const Float4 a0 = LoadFloat4(m), a1 = LoadFloat4(m + 4), a2 = LoadFloat4(m + 8), a3 = LoadFloat4(m + 12);
    const auto column = [&](const float* b) {
        const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
        return (((zero + a0 * b[0]) + a1 * b[1]) + a2 * b[2]) + a3 * b[3];
    };
    const Float4 c0 = column(other.m), c1 = column(other.m + 4), c2 = column(other.m + 8);
    const Float4 c3 = column(other.m + 12);
    StoreFloat4(out.m, c0);
    StoreFloat4(out.m + 4, c1);
    StoreFloat4(out.m + 8, c2);
    StoreFloat4(out.m + 12, c3);
}

inline Vector3 Matrix4x4::TransformPoint(const Matrix4x4& matrix, const Vector3& p)
{
    const float* a = matrix.m;
    return Vector3(a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12], a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
                   a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14]);
}

} // namespace Math
