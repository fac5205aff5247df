/*
 * Component-wise arithmetic for Math::Color, plus the Core::File writing and reading of a colour
 * as four WriteInt32/ReadInt32 values in r, g, b, a order. ReadColor must read in the order
 * WriteColor writes, or the components land in the wrong fields.
 */
#include "Math_Color.h"

#include "Core_File.h"

namespace Math {

Color Color::operator+(const Color& other) const
{
    return Color(r + other.r, g + other.g, b + other.b, a + other.a);
}

Color Color::operator-(const Color& other) const
{
    return Color(r - other.r, g - other.g, b - other.b, a - other.a);
}

Color Color::operator*(float s) const
{
    return Color(r * s, g * s, b * s, a * s);
}

} // namespace Math

namespace Core {

// Returns the same file, so calls can be chained.
File& File::WriteColor(File& file, const Math::Color& value)
{
    WriteInt32(file, value.r);
    WriteInt32(file, value.g);
    WriteInt32(file, value.b);
    WriteInt32(file, value.a);
    return file;
}

File& File::ReadColor(File& file, Math::Color& value)
{
    ReadInt32(file, value.r);
    ReadInt32(file, value.g);
    ReadInt32(file, value.b);
    ReadInt32(file, value.a);
    return file;
}

} // namespace Core
