/*
 * Sets a rotation quaternion from an axis and an angle, composes quaternions by the Hamilton
 * product, normalises them and turns one into a 4x4 rotation matrix with no translation.
 */
#include "Math_Quaternion.h"

#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"

#include <cmath>

namespace Math {

void Quaternion::FromAxisAngle(Vector3& axis, float degrees)
{
    axis.Normalize();
    // h is the half angle that the sine and cosine of a rotation quaternion take.
    const float h = degrees * 0.008726646f;
    const float s = std::sin(h);
    w = std::cos(h);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    Normalize();
}

void Quaternion::Multiply(const Quaternion& other)
{
    // Both operands are copied first, so other may be this quaternion itself, and the new w does
    // not feed the later components.
    const Quaternion q1 = *this;
    const Quaternion q2 = other;
    w = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
    x = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
    y = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
    z = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
}

Quaternion& Quaternion::operator*=(const Quaternion& other)
{
    Multiply(other);
    return *this;
}

void Quaternion::Normalize()
{
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    if (length == 0.0f)
        return;
    const float reciprocal = 1.0f / length;
    w *= reciprocal;
    x *= reciprocal;
    y *= reciprocal;
    z *= reciprocal;
}

void Quaternion::ToMatrix(const Quaternion& q, Matrix4x4& out)
{
    float* m = out.m;
    m[0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m[1] = 2.0f * (q.x * q.y - q.w * q.z);
    m[2] = 2.0f * (q.x * q.z + q.w * q.y);
    // The last row and column are set as in the identity, so out carries no translation and its
    // earlier contents do not matter.
    m[3] = 0.0f;
    m[4] = 2.0f * (q.x * q.y + q.w * q.z);
    m[5] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    m[6] = 2.0f * (q.y * q.z - q.w * q.x);
    m[7] = 0.0f;
    m[8] = 2.0f * (q.x * q.z - q.w * q.y);
    m[9] = 2.0f * (q.y * q.z + q.w * q.x);
    m[10] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

} // namespace Math
