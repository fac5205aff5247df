#pragma once

namespace Core { class File; }

namespace Math {

class Circle2D;
class Line2D;

/// Two-float value type (x, y) for positions, directions, velocities, sizes
/// and scales. Points and vectors are the same class: `Point2D` is a second
/// name for it, and the point queries below apply to either.
class Vector2D {
public:
    float x = 0.0f;
    float y = 0.0f;

    /// (0, 0).
    Vector2D() = default;
    /// (x, y).
    Vector2D(float x, float y) : x(x), y(y) {}

    /// Sets both components to 0.
    void SetZero() { x = y = 0.0f; }

    /// Component-wise sum.
    Vector2D operator+(const Vector2D& other) const { return Vector2D(x + other.x, y + other.y); }
    /// Component-wise difference.
    Vector2D operator-(const Vector2D& other) const { return Vector2D(x - other.x, y - other.y); }
    /// Adds in place and returns this vector.
    Vector2D& operator+=(const Vector2D& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    /// Subtracts in place and returns this vector.
    Vector2D& operator-=(const Vector2D& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    /// (s x, s y).
    Vector2D operator*(float s) const { return Vector2D(s * x, s * y); }
    /// (x / s, y / s); s = 0 is the caller's concern.
    Vector2D operator/(float s) const { return Vector2D(x / s, y / s); }
    /// True only when both components are exactly equal.
    bool operator==(const Vector2D& other) const { return x == other.x && y == other.y; }
    /// True when either component differs, compared exactly.
    bool operator!=(const Vector2D& other) const { return x != other.x || y != other.y; }

    /// New vector (-x, -y); this one is unchanged.
    Vector2D Negate() const { return Vector2D(-x, -y); }
    /// x x' + y y'.
    float Dot(const Vector2D& other) const { return x * other.x + y * other.y; }
    /// Square root of x x + y y, in single precision.
    float Length() const;
    /// Divides by the length when it is at least 0.0005; a shorter vector,
    /// the zero vector included, is left exactly as it was.
    void Normalize();

    /// Relation of this point to a circle, without tolerance: 2 outside,
    /// 3 inside, 0 exactly on it.
    int ClassifyToCircle(const Circle2D& circle) const;
    /// Distance from this point to the line through linePoint along
    /// direction (any non-zero length); writes the foot of the perpendicular.
    float DistanceToLine(const Vector2D& linePoint, const Vector2D& direction, Vector2D& foot) const;
    /// The same against a Line2D; for a direction of squared length exactly
    /// 0 the foot keeps the caller's value and the distance is taken to it.
    float DistanceToLine2D(const Line2D& line, Vector2D& foot) const;

    /// Writes x then y as two 4-byte floats.
    void Save(Core::File* file) const;
    /// Reads x then y as two 4-byte floats.
    void Load(Core::File* file);
};

/// A position: the same class as Vector2D under its second name.
using Point2D = Vector2D;

/// float times vector: (s x, s y).
inline Vector2D operator*(float s, const Vector2D& v)
{
    return Vector2D(s * v.x, s * v.y);
}

/// x1 x2 + y1 y2.
inline float Dot(const Vector2D& a, const Vector2D& b)
{
    return a.x * b.x + a.y * b.y;
}

} // namespace Math
