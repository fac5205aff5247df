#pragma once

#include "Math_Functions.h"
#include "Math_Vector2D.h"

#include <cmath>

namespace Math {

/// Row-major 3x3 matrix acting on column vectors (x, y, 1): element of row r
/// and column c is m[3r + c]. The 2D affine transform of the physics and
/// collision code: linear part in m0, m1, m3, m4, translation in m2 and m5.
class Matrix3x3 {
public:
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    /// The identity.
    Matrix3x3() = default;

    /// A new identity matrix.
    static Matrix3x3 Identity();
    // The setters are inline: a product with a matrix just set then sees
    // its constant entries.
    /// Sets the identity.
    void SetIdentity() { *this = Matrix3x3(); }
    /// Identity with m2 = tx and m5 = ty.
    void SetTranslation(float tx, float ty)
    {
        SetIdentity();
        m[2] = tx;
        m[5] = ty;
    }
    /// Identity with m2 = t.x and m5 = t.y.
    void SetTranslation(const Vector2D& t) { SetTranslation(t.x, t.y); }
    /// Counter-clockwise turn of column vectors by the angle in degrees.
    void SetRotation(float degrees)
    {
        const float a = degrees * DegreesToRadians;
        const float c = std::cos(a);
        const float s = std::sin(a);
        m[0] = c;    m[1] = -s;   m[2] = 0.0f;
        m[3] = s;    m[4] = c;    m[5] = 0.0f;
        m[6] = 0.0f; m[7] = 0.0f; m[8] = 1.0f;
    }

    /// out = this x other: a point transformed by out is transformed by other
    /// first. out may be this matrix or other.
    void Multiply(const Matrix3x3& other, Matrix3x3& out) const
    {
        // Unrolled whole: the loops' own bookkeeping would cost more than
        // the 27 products.
        Matrix3x3 product;
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r) {
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) {
                float sum = 0.0f;
#pragma GCC unroll 3
                for (int k = 0; k < 3; ++k)
                    sum += m[3 * r + k] * other.m[3 * k + c];
                product.m[3 * r + c] = sum;
            }
        }
        out = product;
    }
    /// out(i) = s x matrix(i).
    static void MultiplyScalar(const Matrix3x3& matrix, float s, Matrix3x3& out);
    /// The same with the scalar first.
    static void MultiplyScalar(float s, const Matrix3x3& matrix, Matrix3x3& out);
    /// destination = adjugate / determinant; when the determinant lies
    /// strictly between -0.0005 and 0.0005 destination keeps its contents.
    static void Inverse(const Matrix3x3& source, Matrix3x3& destination);

    /// (m0 x + m1 y + m2, m3 x + m4 y + m5): moves a point.
    static Vector2D TransformPoint(const Matrix3x3& matrix, const Vector2D& p)
    {
        const float* a = matrix.m;
        return Vector2D(a[0] * p.x + a[1] * p.y + a[2], a[3] * p.x + a[4] * p.y + a[5]);
    }
    /// (m0 x + m1 y + m6, m3 x + m4 y + m7): on an affine matrix, whose bottom
    /// row is (0, 0, 1), the linear part alone, for directions and offsets.
    static Vector2D TransformPointAlt(const Matrix3x3& matrix, const Vector2D& p)
    {
        const float* a = matrix.m;
        return Vector2D(a[0] * p.x + a[1] * p.y + a[6], a[3] * p.x + a[4] * p.y + a[7]);
    }

    /// Writes the nine elements, m0 first, as 4-byte floats (36 bytes).
    void Save(Core::File* file) const;
    /// Reads what Save writes.
    void Load(Core::File* file);
};

} // namespace Math
