#pragma once

namespace Math {

class Matrix4x4;
class Vector3;

/// Rotation quaternion: w, x, y, z in that order.
class Quaternion {
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    /// (1, 0, 0, 0), no rotation.
    Quaternion() = default;
    /// (w, x, y, z).
    Quaternion(float w, float x, float y, float z) : w(w), x(x), y(y), z(z) {}

    /// Normalises the caller's axis in place, then sets w = cos(h) and
    /// (x, y, z) = axis sin(h) with h half the angle, and normalises.
    void FromAxisAngle(Vector3& axis, float degrees);
    /// Replaces this quaternion q1 by the Hamilton product q1 x other.
    void Multiply(const Quaternion& other);
    /// The same as Multiply.
    Quaternion& operator*=(const Quaternion& other);
    /// Divides the four components by their length (through its
    /// reciprocal); a length of exactly 0 leaves them unchanged.
    void Normalize();
    /// The rotation matrix in column order; read that way it turns by the
    /// inverse of the quaternion's rotation.
    static void ToMatrix(const Quaternion& quaternion, Matrix4x4& out);
};

} // namespace Math
