#pragma once

#include "Math_Vector3.h"

namespace Math {

/// A plane a x + b y + c z + d = 0 with a reference point on it and its
/// normal (a, b, c), not necessarily of unit length. All zero by default.
class Plane {
public:
    Vector3 point;
    Vector3 normal;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    /// Through point with the given normal; nothing is normalised.
    void SetPointNormal(const Vector3& point, const Vector3& normal);
    /// Stores the coefficients and normal = (a, b, c); the reference point
    /// becomes (0, 0, -d / c) when c is at least 0.0005 in size, else
    /// (0, -d / b, 0) when b is, else (-d / a, 0, 0) when a is, and is kept
    /// when none of them is.
    void SetCoefficients(float a, float b, float c, float d);
};

} // namespace Math
