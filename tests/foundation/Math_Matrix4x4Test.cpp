/*
 * Checks Matrix4x4 as a column-major 4x4 in m[16], entry m[4*col + row], with translation in
 * m[12], m[13] and m[14], and Quaternion's axis-angle construction, product and matrix conversion.
 * Several tests recompute each product with the definition's loop and compare bit patterns, which
 * pins both the order of each sum and the case where the output matrix is also an operand. The
 * inverse tests fix how the static Inverse and the member Invert each treat near-singular and
 * singular input.
 */
#include "Math_Matrix4x4.h"
#include "Math_Quaternion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using Math::Matrix4x4;
using Math::Quaternion;
using Math::Vector3;
using Math::Vector4;

namespace {

Matrix4x4 Diagonal(float a, float b, float c, float d)
{
    Matrix4x4 m;
    m.m[0] = a;
    m.m[5] = b;
    m.m[10] = c;
    m.m[15] = d;
    return m;
}

// A matrix without special structure, determinant 27.
Matrix4x4 General()
{
    Matrix4x4 m;
    const float values[16] = {2, 1, 0, 1, 0, 3, 1, 0, 1, 0, 2, 1, 0, 1, 0, 2};
    for (int i = 0; i < 16; ++i)
        m.m[i] = values[i];
    return m;
}

void ExpectMatrix(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

void ExpectVector(const Vector3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace

TEST(MathMatrix4x4, Constructors)
{
    ExpectMatrix(Matrix4x4(), Diagonal(1, 1, 1, 1), 0.0f);
    ExpectMatrix(Matrix4x4::Identity(), Diagonal(1, 1, 1, 1), 0.0f);

    Matrix4x4 m = General();
    // Each setter starts from General, so the test shows it replaces the whole matrix rather than
    // only its own entries.
    m.SetScale(2.0f, 3.0f, 4.0f);
    ExpectMatrix(m, Diagonal(2, 3, 4, 1), 0.0f);

    m = General();
    m.SetTranslation(10.0f, 20.0f, 30.0f);
    Matrix4x4 expected;
    expected.m[12] = 10.0f;
    expected.m[13] = 20.0f;
    expected.m[14] = 30.0f;
    ExpectMatrix(m, expected, 0.0f);
    ExpectVector(Matrix4x4::TransformPoint(m, {1, 2, 3}), 11, 22, 33, 0.0f);

    m = General();
    m.SetRotationZ(90.0f);
    ExpectVector(Matrix4x4::TransformPoint(m, {1, 0, 0}), 0, 1, 0);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(MathMatrix4x4, Projections)
{
    Matrix4x4 p = General();
    p.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    // For 90 degrees, aspect 1, near 1 and far 100, these follow the usual perspective form:
    // 1/tan(45) = 1 on the x and y diagonal, m[10] = -(100 + 1)/(100 - 1) = -101/99, m[14] =
    // -2*100*1/99 = -200/99, m[11] = -1 carries -z into w, and m[15] = 0.
    Matrix4x4 expected = Diagonal(1.0f, 1.0f, -101.0f / 99.0f, 0.0f);
    expected.m[11] = -1.0f;
    expected.m[14] = -200.0f / 99.0f;
    ExpectMatrix(p, expected, 1e-6f);

    p.SetPerspective(90.0f, 2.0f, 1.0f, 100.0f);
    // Aspect 2 divides the x factor by 2, giving 0.5.
    EXPECT_NEAR(p.m[0], 0.5f, 1e-6f);

    Matrix4x4 o = General();
    o.SetOrthographic(0.0f, 1280.0f, 0.0f, 720.0f);
    // Maps x from 0..1280 and y from 0..720 onto -1..1: x = 0 gives -1 and x = 1280 gives 2 - 1 =
    // 1; z is only negated.
    expected = Diagonal(2.0f / 1280.0f, 2.0f / 720.0f, -1.0f, 1.0f);
    expected.m[12] = -1.0f;
    expected.m[13] = -1.0f;
    ExpectMatrix(o, expected, 1e-7f);
}

TEST(MathMatrix4x4, MultiplyInColumnOrder)
{
    Matrix4x4 t;
    t.SetTranslation(1.0f, 2.0f, 3.0f);
    Matrix4x4 s;
    s.SetScale(2.0f, 2.0f, 2.0f);
    Matrix4x4 ts;
    t.Multiply(s, ts);
    // Scaled first, then moved.
    ExpectVector(Matrix4x4::TransformPoint(ts, {1, 1, 1}), 3, 4, 5, 0.0f);

    // Element check against the definition out(4c + r) = sum this(4k + r) other(4c + k).
    const Matrix4x4 a = General();
    Matrix4x4 b;
    b.SetRotationZ(30.0f);
    // An x translation in m[12] brings b's fourth column into the check.
    b.m[12] = 5.0f;
    Matrix4x4 ab;
    a.Multiply(b, ab);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + r] * b.m[4 * c + k];
            // EXPECT_EQ rather than a tolerance: each product must round exactly as this sum over
            // k = 0..3 from 0 does.
            EXPECT_EQ(ab.m[4 * c + r], sum);
        }

    // The out matrix may be an operand.
    Matrix4x4 inPlace = a;
    inPlace.Multiply(b, inPlace);
    ExpectMatrix(inPlace, ab, 0.0f);
}

TEST(MathMatrix4x4, ProductsAreTheSumsOfTheDefinitionBitForBit)
{
    // Signed zeros, infinities and rounding show any other order of the
    // sums: each element is 0 + p0 + p1 + p2 + p3, one addition at a time.
    const float inf = std::numeric_limits<float>::infinity();
    Matrix4x4 negativeZeros;
    for (float& v : negativeZeros.m)
        v = -0.0f;
    Matrix4x4 rounding;
    for (int i = 0; i < 16; ++i)
        rounding.m[i] = (i % 2 ? 1.0e8f : 1.0f) + 0.1f * static_cast<float>(i);
    Matrix4x4 infinite = General();
    infinite.m[5] = inf;
    infinite.m[10] = -inf;
    Matrix4x4 turned;
    turned.SetRotationZ(33.0f);
    turned.m[13] = -0.0f;
    const Matrix4x4 operands[] = {General(), negativeZeros, rounding, infinite, turned, Diagonal(-1, 0, 1, -0.0f)};
    for (const Matrix4x4& a : operands) {
        for (const Matrix4x4& b : operands) {
            Matrix4x4 ab;
            a.Multiply(b, ab);
            float expected[16];
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) {
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k)
                        sum += a.m[4 * k + r] * b.m[4 * c + k];
                    expected[4 * c + r] = sum;
                }
            // memcmp compares bytes, so +0 against -0 or NaNs with other bit patterns count as
            // mismatches.
            EXPECT_EQ(std::memcmp(ab.m, expected, sizeof expected), 0)
                << "operands " << &a - operands << " and " << &b - operands;
        }
    }
}

TEST(MathMatrix4x4, TransposeDeterminantAndScalar)
{
    Matrix4x4 m = General();
    EXPECT_FLOAT_EQ(m.Determinant(), 27.0f);
    EXPECT_FLOAT_EQ(Diagonal(2, 3, 4, 5).Determinant(), 120.0f);
    // The transpose swaps m[1] with m[4] and m[11] with m[14], and the determinant stays 27.
    m.Transpose();
    EXPECT_EQ(m.m[1], General().m[4]);
    EXPECT_EQ(m.m[4], General().m[1]);
    EXPECT_EQ(m.m[14], General().m[11]);
    EXPECT_FLOAT_EQ(m.Determinant(), 27.0f);

    Matrix4x4 out;
    Matrix4x4::MultiplyScalar(General(), 2.0f, out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out.m[i], 2.0f * General().m[i]);
}

TEST(MathMatrix4x4, InvertAndInverseThresholds)
{
    const Matrix4x4 small = Diagonal(0.01f, 0.01f, 1.0f, 1.0f);
    Matrix4x4 out = General();
    // With determinant 0.0001, the static Inverse writes the source itself into out in place of
    // General, while Invert below still inverts the same matrix to 100, 100, 1, 1.
    Matrix4x4::Inverse(small, out);
    ExpectMatrix(out, small, 0.0f);

    Matrix4x4 inverted = small;
    inverted.Invert();
    ExpectMatrix(inverted, Diagonal(100.0f, 100.0f, 1.0f, 1.0f), 1e-3f);

    Matrix4x4 zeroRow = General();
    zeroRow.m[1] = zeroRow.m[5] = zeroRow.m[9] = zeroRow.m[13] = 0.0f;
    Matrix4x4 unchanged = zeroRow;
    // Zeroing m[1], m[5], m[9] and m[13], all of row 1, makes the matrix singular, and Invert then
    // leaves it as it was.
    unchanged.Invert();
    ExpectMatrix(unchanged, zeroRow, 0.0f);
}

TEST(MathMatrix4x4, InverseUndoesTheMatrix)
{
    const Matrix4x4 m = General();
    Matrix4x4 inverse;
    Matrix4x4::Inverse(m, inverse);
    Matrix4x4 product;
    m.Multiply(inverse, product);
    ExpectMatrix(product, Matrix4x4(), 1e-6f);

    Matrix4x4 inverted = m;
    inverted.Invert();
    // Invert must match the static Inverse bit for bit.
    ExpectMatrix(inverted, inverse, 0.0f);

    // In place through the static form as well.
    Matrix4x4 same = m;
    Matrix4x4::Inverse(same, same);
    ExpectMatrix(same, inverse, 0.0f);
}

TEST(MathMatrix4x4, TransformVector4)
{
    Matrix4x4 t;
    t.SetTranslation(1.0f, 2.0f, 3.0f);
    // With w = 1 the translation applies, so (1, 1, 1) becomes (2, 3, 4); with w = 0 the direction
    // comes back unmoved.
    const Vector4 point = Matrix4x4::TransformVector4(t, Vector4(1, 1, 1, 1));
    EXPECT_EQ(point.x, 2.0f);
    EXPECT_EQ(point.y, 3.0f);
    EXPECT_EQ(point.z, 4.0f);
    EXPECT_EQ(point.w, 1.0f);
    const Vector4 direction = Matrix4x4::TransformVector4(t, Vector4(1, 1, 1, 0));
    EXPECT_EQ(direction.x, 1.0f);
    EXPECT_EQ(direction.w, 0.0f);
    // A default Vector4 has w = 1, so it is treated as a point.
    EXPECT_EQ(Vector4().w, 1.0f);
}

TEST(MathMatrix4x4, PlaneTransformFromAWorkedOutTurnIsTheSameBitForBit)
{
    struct Pose {
        float x, y, z, degrees, cx, cy, sx, sy;
    };
    const Pose poses[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},      {100.0f, -3.5f, 2.0f, 90.0f, 8.0f, 8.0f, 2.0f, 2.0f},
        {-7.25f, 1e6f, -1.0f, 33.3f, 0.5f, -4.0f, -1.0f, 3.0f}, {1.0f, 2.0f, 3.0f, -720.5f, 1.0f, 1.0f, 0.0f, 1.0f},
        {5.0f, 5.0f, 0.0f, -0.0f, 2.0f, 3.0f, 1.0f, 1.0f},
    };
    for (const Pose& p : poses) {
        // Each pose goes through PlaneTransform once with plain degrees and once with TurnOf of
        // them, and the bytes must match, across 0, 90, 33.3, -720.5 and -0 degrees and zero and
        // negative scales.
        const Math::Matrix4x4 direct = Math::Matrix4x4::PlaneTransform(p.x, p.y, p.z, p.degrees, p.cx, p.cy, p.sx, p.sy);
        const Math::Matrix4x4 turned = Math::Matrix4x4::PlaneTransform(
            p.x, p.y, p.z, Math::Matrix4x4::TurnOf(p.degrees), p.cx, p.cy, p.sx, p.sy);
        EXPECT_EQ(std::memcmp(direct.m, turned.m, sizeof direct.m), 0) << p.degrees;
    }
}

TEST(MathQuaternion, FromAxisAngleNormalisesTheCallersAxis)
{
    Vector3 axis(0.0f, 0.0f, 2.0f);
    Quaternion q;
    // At 90 degrees, w is cos 45 = 0.7071068 and z is sin 45 times the unit axis.
    q.FromAxisAngle(axis, 90.0f);
    ExpectVector(axis, 0, 0, 1, 0.0f);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_NEAR(q.z, 0.7071068f, 1e-6f);

    Matrix4x4 m;
    Quaternion::ToMatrix(q, m);
    // In the column-major layout m[1] is row 1 of column 0 and m[4] is row 0 of column 1.
    EXPECT_NEAR(m.m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[4], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[5], 0.0f, 1e-6f);
    // Read in column order it turns the other way.
    ExpectVector(Matrix4x4::TransformPoint(m, {1, 0, 0}), 0, -1, 0);

    Vector3 anyAxis(1, 2, 3);
    // A zero angle gives w = 1 with zero vector part, whatever the axis.
    q.FromAxisAngle(anyAxis, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
}

TEST(MathQuaternion, MultiplyUsesTheValuesBeforeTheCall)
{
    Quaternion q(0.7071f, 0.0f, 0.0f, 0.7071f);
    // Squaring in place: 90 degrees about z doubled is 180, so w*w - z*z = 0 and 2*w*z is about 1
    // only if the old values are used throughout.
    q.Multiply(q);
    EXPECT_NEAR(q.w, 0.0f, 1e-4f);
    EXPECT_NEAR(q.x, 0.0f, 1e-4f);
    EXPECT_NEAR(q.y, 0.0f, 1e-4f);
    EXPECT_NEAR(q.z, 1.0f, 1e-4f);

    // i * j = k, and the operator form is the same product.
    Quaternion i(0, 1, 0, 0);
    // The constructor takes w first, so these are i and j.
    i *= Quaternion(0, 0, 1, 0);
    EXPECT_EQ(i.w, 0.0f);
    EXPECT_EQ(i.z, 1.0f);

    Quaternion zero(0, 0, 0, 0);
    // A zero quaternion stays zero rather than being divided by length 0, while (2, 0, 0, 0)
    // scales to w = 1.
    zero.Normalize();
    EXPECT_EQ(zero.w, 0.0f);
    Quaternion longer(2, 0, 0, 0);
    longer.Normalize();
    EXPECT_EQ(longer.w, 1.0f);
}
