/*
 * Checks Matrix3x3 as a row-major 3x3 held in m[9], entry m[3*row + col], with the 2D translation
 * in m[2] and m[5]. Diagonal and ExpectMatrix build inputs and compare all nine entries within a
 * tolerance. The tests pin the identity, point transforms, multiply order, exact summation order
 * even when the output aliases an operand, scalar products, and an inverse that leaves its
 * destination untouched for near-singular input.
 */
#include "Math_Matrix3x3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

using Math::Matrix3x3;
using Math::Vector2D;

namespace {

Matrix3x3 Diagonal(float a, float b, float c)
{
    // Off-diagonal entries keep the default constructor's values, which DefaultIsIdentity expects
    // to be identity.
    Matrix3x3 m;
    m.m[0] = a;
    m.m[4] = b;
    m.m[8] = c;
    return m;
}

void ExpectMatrix(const Matrix3x3& actual, const Matrix3x3& expected, float tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

} // namespace

TEST(MathMatrix3x3, DefaultIsIdentity)
{
    ExpectMatrix(Matrix3x3(), Diagonal(1, 1, 1), 0.0f);
    ExpectMatrix(Matrix3x3::Identity(), Diagonal(1, 1, 1), 0.0f);
    Matrix3x3 m = Diagonal(2, 3, 4);
    m.m[2] = 7.0f;
    // SetIdentity must reset everything: the 7 in m[2] as well as the 2, 3, 4 diagonal.
    m.SetIdentity();
    ExpectMatrix(m, Diagonal(1, 1, 1), 0.0f);
}

TEST(MathMatrix3x3, TranslationMovesPointsButNotDirections)
{
    Matrix3x3 t;
    t.SetTranslation(10.0f, 20.0f);
    const Vector2D moved = Matrix3x3::TransformPoint(t, {1.0f, 2.0f});
    EXPECT_EQ(moved, Vector2D(11.0f, 22.0f));
    // TransformPointAlt ignores the translation column, so (1, 2) comes back unchanged where
    // TransformPoint gives (11, 22).
    EXPECT_EQ(Matrix3x3::TransformPointAlt(t, {1.0f, 2.0f}), Vector2D(1.0f, 2.0f));

    Matrix3x3 fromVector;
    fromVector.SetTranslation(Vector2D(10.0f, 20.0f));
    ExpectMatrix(fromVector, t, 0.0f);
}

TEST(MathMatrix3x3, RotationTurnsCounterClockwise)
{
    Matrix3x3 r;
    r.SetRotation(90.0f);
    const Vector2D turned = Matrix3x3::TransformPoint(r, {1.0f, 0.0f});
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // Setting the rotation leaves m[8] at 1 and the translation entry m[2] at 0.
    EXPECT_EQ(r.m[8], 1.0f);
    EXPECT_EQ(r.m[2], 0.0f);
}

TEST(MathMatrix3x3, MultiplyAppliesTheRightOperandFirst)
{
    Matrix3x3 t;
    t.SetTranslation(5.0f, 0.0f);
    Matrix3x3 r;
    r.SetRotation(90.0f);
    Matrix3x3 tr;
    t.Multiply(r, tr);
    // t times r turns first and then moves: (1, 0) turns to (0, 1), then shifts 5 in x to (5, 1);
    // the other order would give (0, 5).
    const Vector2D p = Matrix3x3::TransformPoint(tr, {1.0f, 0.0f});
    EXPECT_NEAR(p.x, 5.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);

    // The out matrix may be an operand.
    t.Multiply(r, t);
    ExpectMatrix(t, tr, 0.0f);
}

// Each entry of a product is its three products summed from +0 in order,
// so signed zeros and sums that lose digits come out bit for bit as that
// sum, whichever operand the result is written over.
TEST(MathMatrix3x3, MultiplySumsEachEntryFromZeroInTurn)
{
    struct Case {
        const char* what;
        float a[9];
        float b[9];
    };
    // In "negative zeros only", entry 0 takes (-0, 0, -0) against (1, -0, 7): every product is -0,
    // so a sum started at +0 gives +0, while one started at the first product would give -0.
    const Case cases[] = {
        {"negative zeros only", {-0.0f, 0.0f, -0.0f, 1, 2, 3, 0, 0, 1}, {1, 2, 3, -0.0f, 5, 6, 7, 8, 9}},
        {"digits lost in order", {1e8f, 1, -1e8f, 0.1f, 0.2f, 0.3f, 0, 0, 1}, {1, 0, 0, 1, 1, 0, 1, 0, 1}},
        {"a turn and a move", {0.8f, -0.6f, 3.25f, 0.6f, 0.8f, -1.5f, 0, 0, 1}, {0.28f, -0.96f, -2, 0.96f, 0.28f, 7, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Matrix3x3 a;
        Matrix3x3 b;
        std::copy_n(c.a, 9, a.m);
        std::copy_n(c.b, 9, b.m);
        Matrix3x3 expected;
        // Reference entries, added one product at a time from +0. In "digits lost in order", entry
        // 0 is 0 + 1e8 = 1e8, plus 1 stays 1e8 because floats near 1e8 are 8 apart, then minus 1e8
        // gives 0; adding the 1 last would give 1.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                expected.m[3 * r + col] = ((0.0f + c.a[3 * r] * c.b[col]) + c.a[3 * r + 1] * c.b[3 + col]) +
                                          c.a[3 * r + 2] * c.b[6 + col];
        Matrix3x3 product;
        a.Multiply(b, product);
        Matrix3x3 overLeft = a;
        overLeft.Multiply(b, overLeft);
        Matrix3x3 overRight = b;
        // Writing over the right operand must give the same bits as well, so Multiply has to
        // finish reading each operand before it overwrites it.
        a.Multiply(overRight, overRight);
        for (int i = 0; i < 9; ++i) {
            // Comparing bit patterns tells +0 from -0, which a float == would treat as equal.
            const uint32_t bits = std::bit_cast<uint32_t>(expected.m[i]);
            EXPECT_EQ(std::bit_cast<uint32_t>(product.m[i]), bits) << c.what << " element " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(overLeft.m[i]), bits) << c.what << " element " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(overRight.m[i]), bits) << c.what << " element " << i;
        }
    }
}

TEST(MathMatrix3x3, MultiplyScalarBothForms)
{
    Matrix3x3 out;
    Matrix3x3::MultiplyScalar(Diagonal(1, 2, 3), 2.0f, out);
    ExpectMatrix(out, Diagonal(2, 4, 6), 0.0f);
    Matrix3x3::MultiplyScalar(3.0f, Diagonal(1, 2, 3), out);
    ExpectMatrix(out, Diagonal(3, 6, 9), 0.0f);
}

TEST(MathMatrix3x3, InverseOfAffineMatrices)
{
    Matrix3x3 t;
    t.SetTranslation(10.0f, 20.0f);
    Matrix3x3 inverse;
    Matrix3x3::Inverse(t, inverse);
    // A translation by (10, 20) inverts to one by (-10, -20).
    EXPECT_FLOAT_EQ(inverse.m[2], -10.0f);
    EXPECT_FLOAT_EQ(inverse.m[5], -20.0f);

    Matrix3x3 r;
    r.SetRotation(30.0f);
    Matrix3x3 bodyToWorld;
    t.Multiply(r, bodyToWorld);
    Matrix3x3::Inverse(bodyToWorld, inverse);
    Matrix3x3 product;
    bodyToWorld.Multiply(inverse, product);
    ExpectMatrix(product, Diagonal(1, 1, 1), 1e-5f);
}

TEST(MathMatrix3x3, InverseThreshold)
{
    Matrix3x3 destination = Diagonal(7, 7, 7);
    // A diagonal product of 0.0001 is refused and the sevens stay; 0.1, 0.01, 1, with product
    // 0.001, inverts to 10, 100, 1.
    Matrix3x3::Inverse(Diagonal(0.01f, 0.01f, 1.0f), destination);
    ExpectMatrix(destination, Diagonal(7, 7, 7), 0.0f);

    Matrix3x3::Inverse(Diagonal(0.1f, 0.01f, 1.0f), destination);
    ExpectMatrix(destination, Diagonal(10.0f, 100.0f, 1.0f), 1e-3f);

    // A singular matrix leaves the destination alone as well.
    Matrix3x3 singular = Diagonal(1, 1, 1);
    singular.m[4] = 0.0f;
    Matrix3x3::Inverse(singular, destination);
    ExpectMatrix(destination, Diagonal(10.0f, 100.0f, 1.0f), 1e-3f);
}
