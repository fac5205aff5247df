#pragma once
#include <cstdint>

namespace Math {

class Vector2D;

/// Geometry tolerance of the whole engine.
constexpr float Tolerance = 0.0005f;

/// Degrees to radians, as every rotation of the engine converts them.
constexpr float DegreesToRadians = 0.017453292f;
/// Radians to degrees.
constexpr float RadiansToDegrees = 57.29578f;

/// True when b - c <= a <= b + c (both bounds inclusive); false when any
/// operand is not a number.
bool IsWithin(float a, float b, float c);

/// value truncated toward zero to a 64-bit integer, saturating at the ends
/// of its range; NaN gives 0. Numbers from scripts and files go through it,
/// so that no conversion of theirs is undefined.
int64_t TruncateToInt64(double value);

/// value truncated toward zero within the 32-bit signed range, saturating;
/// NaN gives 0.
int32_t TruncateToInt32(double value);

/// Arc cosine in radians, rounded to float.
float ArcCosine(float x);

/// Arc sine in radians, rounded to float.
float ArcSine(float x);

/// The larger of two floats; b when they are equal.
float Max(float a, float b);

/// Absolute value of a float.
float Absolute(float x);

/// Square root of a float, as a float.
float SquareRoot(float x);

/// The vector divided by its length, however short; (0, 0) for a length of
/// exactly 0.
Vector2D GetNormalized(const Vector2D& v);

/// Two-dimensional cross product u.x v.y - u.y v.x.
float CrossProduct(const Vector2D& u, const Vector2D& v);

/// Parameter t of an offset along a direction (offset = t * direction),
/// measured on x when the direction's x is at least the tolerance in size,
/// else on y; falls back to the other axis when the chosen component is
/// exactly 0. False, and t untouched, for the zero direction.
bool ParameterAlong(const Vector2D& offset, const Vector2D& direction, float& t);

/// Where the line p + t dir meets the circle |x - center| = radius: the
/// discriminant and the roots of A t^2 + B t + C = 0 with A = dir . dir,
/// B = 2 dir . (p - center), C = (p - center)^2 - radius^2.
struct LineCircleRoots {
    float discriminant = 0.0f; ///< B B - 4 A C
    float t0 = 0.0f;           ///< double root -B / 2A
    float t1 = 0.0f;           ///< smaller root (-B - sqrt D) / 2A, when D >= 0
    float t2 = 0.0f;           ///< larger root (sqrt D - B) / 2A, when D >= 0
};

/// Fills the roots of a line against a circle. False, with nothing
/// computed, for the zero direction, which meets no circle as a line.
bool SolveLineCircle(const Vector2D& p, const Vector2D& dir, const Vector2D& center, float radius,
                     LineCircleRoots& roots);

} // namespace Math
