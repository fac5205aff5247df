/*
 * Implements the vector's length, its normalizing and its file storage, plus the File helpers that
 * pass a vector's reading and writing to its own Load and Save, so both keep the x-then-y order.
 */
#include "Math_Vector2D.h"

#include "Core_File.h"
#include "Math_Functions.h"

#include <cmath>

namespace Math {

float Vector2D::Length() const
{
    return std::sqrt(x * x + y * y);
}

void Vector2D::Normalize()
{
    const float length = Length();
    // Only a length of at least Tolerance is divided by, so a zero or near-zero vector never turns
    // into infinities or NaNs.
    if (length <= -Tolerance || length >= Tolerance) {
        x /= length;
        y /= length;
    }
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
