#include "Math_Vector2D.h"

#include "Core_File.h"
#include "Math_Functions.h"

#include <cmath>

namespace Math {

void Vector2D::SetZero()
{
    x = 0.0f;
    y = 0.0f;
}

Vector2D Vector2D::operator+(const Vector2D& other) const
{
    return Vector2D(x + other.x, y + other.y);
}

Vector2D Vector2D::operator-(const Vector2D& other) const
{
    return Vector2D(x - other.x, y - other.y);
}

Vector2D& Vector2D::operator+=(const Vector2D& other)
{
    x += other.x;
    y += other.y;
    return *this;
}

Vector2D& Vector2D::operator-=(const Vector2D& other)
{
    x -= other.x;
    y -= other.y;
    return *this;
}

Vector2D Vector2D::operator*(float s) const
{
    return Vector2D(s * x, s * y);
}

Vector2D Vector2D::operator/(float s) const
{
    return Vector2D(x / s, y / s);
}

bool Vector2D::operator==(const Vector2D& other) const
{
    return x == other.x && y == other.y;
}

bool Vector2D::operator!=(const Vector2D& other) const
{
    return x != other.x || y != other.y;
}

Vector2D Vector2D::Negate() const
{
    return Vector2D(-x, -y);
}

float Vector2D::Dot(const Vector2D& other) const
{
    return x * other.x + y * other.y;
}

float Vector2D::Length() const
{
    return std::sqrt(x * x + y * y);
}

void Vector2D::Normalize()
{
    const float length = Length();
    if (length <= -Tolerance || length >= Tolerance) {
        x /= length;
        y /= length;
    }
}

Vector2D operator*(float s, const Vector2D& v)
{
    return Vector2D(s * v.x, s * v.y);
}

float Dot(const Vector2D& a, const Vector2D& b)
{
    return a.x * b.x + a.y * b.y;
}

void Vector2D::Save(Core::File* file) const
{
    Core::File::WriteInt32(*file, x);
    Core::File::WriteInt32(*file, y);
}

void Vector2D::Load(Core::File* file)
{
    Core::File::ReadInt32(*file, x);
    Core::File::ReadInt32(*file, y);
}

} // namespace Math

namespace Core {

File& File::WriteVector2D(File& file, const Math::Vector2D& value)
{
    value.Save(&file);
    return file;
}

File& File::ReadVector2D(File& file, Math::Vector2D& value)
{
    value.Load(&file);
    return file;
}

} // namespace Core
