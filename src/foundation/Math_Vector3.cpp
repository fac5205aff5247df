#include "Math_Vector3.h"

#include "Math_Plane.h"

#include <cmath>

namespace Math {

namespace {

// A point this close to a plane's reference point counts as on the plane.
constexpr float OnPlaneDistance = 0.05f;

} // namespace

float Vector3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void Vector3::Normalize()
{
    const float length = Length();
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
    z /= length;
}

int Vector3::ClassifyToPlane(const Plane& plane) const
{
    const Vector3 offset = *this - plane.point;
    if (offset.Length() < OnPlaneDistance)
        return 0;
    const float side = plane.normal.Dot(offset);
    if (side > 0.0f)
        return 8;
    if (side < 0.0f)
        return 9;
    return 0;
}

Vector3 Cross(float ax, float ay, float az, float bx, float by, float bz)
{
    return Vector3(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
}

} // namespace Math
