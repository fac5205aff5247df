/*
 * Scalar helpers for the engine's geometry: saturating truncation of doubles to integers, a
 * tolerance test, float wrappers of math functions, and 2D vector helpers. SolveLineCircle gives
 * the line and segment circle tests the discriminant and roots of one quadratic. ParameterAlong
 * measures an offset along a direction.
 */
#include "Math_Functions.h"

#include "Math_Vector2D.h"

#include <cmath>
#include <limits>

namespace Math {

int64_t TruncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // The double of the int64 maximum rounds up to 2^63, one past the range, so the test must be
    // >= to catch that value before the cast.
    if (value >= static_cast<double>(std::numeric_limits<int64_t>::max()))
        return std::numeric_limits<int64_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int64_t>::min()))
        return std::numeric_limits<int64_t>::min();
    // Truncates toward zero: -2.7 gives -2.
    return static_cast<int64_t>(value);
}

int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Here the limit is exact in double, so 2147483647.5 saturates and 2147483646.9 truncates to
    // 2147483646.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

bool IsWithin(float a, float b, float c)
{
    return b - c <= a && a <= b + c;
}

float ArcCosine(float x)
{
    return static_cast<float>(std::acos(static_cast<double>(x)));
}

float ArcSine(float x)
{
    return static_cast<float>(std::asin(static_cast<double>(x)));
}

float Max(float a, float b)
{
    return a > b ? a : b;
}

float Absolute(float x)
{
    return std::fabs(x);
}

float SquareRoot(float x)
{
    return std::sqrt(x);
}

Vector2D GetNormalized(const Vector2D& v)
{
    const float length = v.Length();
    if (length == 0.0f)
        return Vector2D(0.0f, 0.0f);
    return Vector2D(v.x / length, v.y / length);
}

float CrossProduct(const Vector2D& u, const Vector2D& v)
{
    return u.x * v.y - u.y * v.x;
}

bool ParameterAlong(const Vector2D& offset, const Vector2D& direction, float& t)
{
    // Prefers x when its size is at least the tolerance: offset (0.0002, 4) along (0.0001, 2) is
    // measured on y, t = 2.
    if (direction.x <= -Tolerance || direction.x >= Tolerance) {
        t = offset.x / direction.x;
        return true;
    }
    if (direction.y != 0.0f) {
        t = offset.y / direction.y;
        return true;
    }
    if (direction.x != 0.0f) {
        t = offset.x / direction.x;
        return true;
    }
    return false;
}

bool SolveLineCircle(const Vector2D& p, const Vector2D& dir, const Vector2D& center, float radius,
                     LineCircleRoots& roots)
{
    const float a = dir.Dot(dir);
    if (a == 0.0f)
        return false;
    const Vector2D offset = p - center;
    const float b = 2.0f * dir.Dot(offset);
    const float c = offset.Dot(offset) - radius * radius;
    roots.discriminant = b * b - 4.0f * a * c;
    // t0 is written whatever the discriminant's sign; callers read it for the touching case.
    roots.t0 = -b / (2.0f * a);
    if (roots.discriminant >= 0.0f) {
        const float root = std::sqrt(roots.discriminant);
        // a is a nonzero squared length, so t1 <= t2: p (-2, 0), dir (1, 0), centre (0, 0), radius
        // 1 give D = 4, t1 = 1, t2 = 3.
        roots.t1 = (-b - root) / (2.0f * a);
        roots.t2 = (root - b) / (2.0f * a);
    }
    return true;
}

} // namespace Math
