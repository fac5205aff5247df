/*
 * Out-of-line operations of the column-order 4x4 matrix: builders for translation, scale,
 * rotation, planar placement and projections, plus transposition, determinant, inversion and the
 * 64-byte file encoding. The helpers At, Minor and Cofactor address elements by row and column, so
 * the determinant and DivideAdjugate are written in matrix terms whatever the storage order.
 */
#include "Math_Matrix4x4.h"

#include "Core_File.h"
#include "Math_Functions.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Math {

namespace {

// Element of row r and column c.
float At(const float* m, int r, int c)
{
    // Column order: row 1, column 2 is m[9].
    return m[4 * c + r];
}

// Determinant of the 3x3 matrix left when row and column are struck out.
float Minor(const float* m, int row, int column)
{
    int rows[3];
    int columns[3];
    // Collects the three remaining row and column indices in ascending order; striking row 1
    // leaves rows 0, 2 and 3.
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != row)
            rows[r++] = i;
        if (i != column)
            columns[c++] = i;
    }
    auto e = [&](int r, int c) { return At(m, rows[r], columns[c]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

float Cofactor(const float* m, int row, int column)
{
    const float minor = Minor(m, row, column);
    // The checkerboard sign: (0, 0) keeps the minor, (0, 1) negates it.
    return (row + column) % 2 == 0 ? minor : -minor;
}

// out = adjugate(m) / det; out may alias m.
void DivideAdjugate(const Matrix4x4& matrix, float det, Matrix4x4& out)
{
    Matrix4x4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[4 * c + r] = Cofactor(matrix.m, c, r) / det;
    out = result;
}

} // namespace

Matrix4x4 Matrix4x4::Identity()
{
    return Matrix4x4();
}

void Matrix4x4::SetIdentity()
{
    *this = Matrix4x4();
}

void Matrix4x4::SetTranslation(float x, float y, float z)
{
    SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void Matrix4x4::SetScale(float sx, float sy, float sz)
{
    for (float& element : m)
        element = 0.0f;
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    m[15] = 1.0f;
}

Matrix4x4 Matrix4x4::PlaneTransform(float x, float y, float z, float degrees, float cx, float cy, float sx,
                                     float sy)
{
    return PlaneTransform(x, y, z, TurnOf(degrees), cx, cy, sx, sy);
}

Matrix4x4::PlaneTurn Matrix4x4::TurnOf(float degrees)
{
    const float a = degrees * DegreesToRadians;
    return PlaneTurn{std::cos(a), std::sin(a)};
}

Matrix4x4 Matrix4x4::PlaneTransform(float x, float y, float z, PlaneTurn turn, float cx, float cy, float sx,
                                     float sy)
{
    const float c = turn.c;
    const float s = turn.s;
    Matrix4x4 t;
    t.m[0] = c * sx;
    t.m[1] = s * sx;
    t.m[4] = -s * sy;
    t.m[5] = c * sy;
    // The translation is (x, y) minus the rotated centre; the scale never touches the centre, as
    // it acts on the point first. With no turn and centre (1, 2), m12 = x - 1 and m13 = y - 2.
    t.m[12] = x - (c * cx - s * cy);
    t.m[13] = y - (s * cx + c * cy);
    t.m[14] = z;
    return t;
}

void Matrix4x4::SetRotationZ(float degrees)
{
    const float a = degrees * DegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    for (float& element : m)
        element = 0.0f;
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    m[10] = 1.0f;
    m[15] = 1.0f;
}

void Matrix4x4::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    const double halfAngle = static_cast<double>(fovY) * 0.5 * 0.017453292519943295;
    const float f = static_cast<float>(1.0 / std::tan(halfAngle));
    for (float& element : m)
        element = 0.0f;
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zNear + zFar) / (zNear - zFar);
    // m11 = -1 carries -z into w and m15 stays 0, so the later division by w produces the
    // perspective.
    m[11] = -1.0f;
    m[14] = 2.0f * zNear * zFar / (zNear - zFar);
}

void Matrix4x4::SetOrthographic(float left, float right, float bottom, float top)
{
    for (float& element : m)
        element = 0.0f;
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -1.0f;
    // Maps left to -1 and right to 1: with left 0 and right 800, m0 = 1/400 and m12 = -1.
    m[12] = (left + right) / (left - right);
    m[13] = (bottom + top) / (bottom - top);
    m[15] = 1.0f;
}

void Matrix4x4::Transpose()
{
    for (int r = 0; r < 4; ++r) {
        // c starts past the diagonal, so each off-diagonal pair is swapped exactly once and the
        // diagonal stays put.
        for (int c = r + 1; c < 4; ++c) {
            const float upper = m[4 * c + r];
            m[4 * c + r] = m[4 * r + c];
            m[4 * r + c] = upper;
        }
    }
}

float Matrix4x4::Determinant() const
{
    float det = 0.0f;
    for (int c = 0; c < 4; ++c)
        det += At(m, 0, c) * Cofactor(m, 0, c);
    return det;
}

void Matrix4x4::MultiplyScalar(const Matrix4x4& matrix, float s, Matrix4x4& out)
{
    for (int i = 0; i < 16; ++i)
        out.m[i] = s * matrix.m[i];
}

void Matrix4x4::Invert()
{
    const float det = Determinant();
    if (det == 0.0f)
        return;
    // Passing this matrix as both source and target works because DivideAdjugate fills a temporary
    // first.
    DivideAdjugate(*this, det, *this);
}

void Matrix4x4::Inverse(const Matrix4x4& matrix, Matrix4x4& out)
{
    const float det = matrix.Determinant();
    if (det <= -Tolerance || det >= Tolerance)
        DivideAdjugate(matrix, det, out);
    else
        out = matrix;
}

Vector4 Matrix4x4::TransformVector4(const Matrix4x4& matrix, const Vector4& v)
{
    const float* a = matrix.m;
    Vector4 result;
    // Pointers to the four components let one loop fill x to w; row r of the product reads m[r],
    // m[4 + r], m[8 + r] and m[12 + r].
    float* components[4] = {&result.x, &result.y, &result.z, &result.w};
    for (int r = 0; r < 4; ++r)
        *components[r] = a[r] * v.x + a[4 + r] * v.y + a[8 + r] * v.z + a[12 + r] * v.w;
    return result;
}

} // namespace Math

namespace Core {

// The block is encoded byte by byte, so the file is little-endian whatever
// the machine.
File& File::WriteMatrix4x4(File& file, const Math::Matrix4x4& value)
{
    // Each float is copied bit for bit into an integer, then spread lowest byte first over its
    // four bytes of the block.
    uint8_t block[64];
    for (int i = 0; i < 16; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &value.m[i], sizeof bits);
        for (int b = 0; b < 4; ++b)
            block[4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    file.Write(block, sizeof block);
    return file;
}

File& File::ReadMatrix4x4(File& file, Math::Matrix4x4& value)
{
    // A file that ends inside the block gives a zero matrix, as every field
    // reads as zero once a file has ended, rather than a half-read one.
    uint8_t block[64] = {};
    file.Read(block, sizeof block);
    if (file.HasReadFailed())
        std::memset(block, 0, sizeof block);
    for (int i = 0; i < 16; ++i) {
        uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(block[4 * i + b]) << (8 * b);
        std::memcpy(&value.m[i], &bits, sizeof bits);
    }
    return file;
}

} // namespace Core
