#pragma once

namespace Math {

class Plane;

/// Three-float value (x, y, z) for 3D points and directions.
class Vector3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    /// (0, 0, 0).
    Vector3() = default;
    /// (x, y, z).
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    /// Component-wise difference, into a new vector.
    Vector3 operator-(const Vector3& other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
    /// Adds in place and returns this vector.
    Vector3& operator+=(const Vector3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    /// Every component times s, into a new vector.
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }

    /// x x' + y y' + z z'.
    float Dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
    /// Square root of x x + y y + z z.
    float Length() const;
    /// Divides by the length in place; a length of exactly 0 leaves the
    /// vector unchanged.
    void Normalize();

    /// Side of a plane for this point: 0 when within 0.05 of the plane's
    /// reference point or exactly on the plane, 8 in front (the side the
    /// normal points to), 9 behind.
    int ClassifyToPlane(const Plane& plane) const;
};

/// (ay bz - az by, az bx - ax bz, ax by - ay bx).
Vector3 Cross(float ax, float ay, float az, float bx, float by, float bz);

} // namespace Math
