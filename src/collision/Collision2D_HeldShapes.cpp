/*
 * Saves the three held shape kinds (circle, segment, point) to a file and reads them back into new
 * held copies. A null pointer is written as the zero-valued shape, so the saved layout has the
 * same size whether or not a shape is held. Reading first builds the value locally. It then hands
 * the value to ReplaceHeldShape, which always deletes and unregisters any old held object before
 * it registers a new one.
 */
#include "Collision2D_HeldShapes.h"

#include "Core_File.h"

namespace Collision2D {

namespace {

// A new held shape in place of the one held before.
template <class Shape>
void ReplaceHeldShape(Shape*& shape, const Shape& value)
{
    // The old object goes even when one is held, so after any read its pointer and its script
    // handle are gone, never reused.
    DeleteHeldShape(shape);
    shape = NewHeldShape(value);
}

} // namespace

void WriteHeldShape(Core::File& file, const Math::Circle2D* circle)
{
    const Math::Circle2D value = circle != nullptr ? *circle : Math::Circle2D(Math::Point2D(), 0.0f);
    Core::File::WriteVector2D(file, value.center);
    Core::File::WriteInt32(file, value.radius);
}

void WriteHeldShape(Core::File& file, const Math::LineSegment2D* segment)
{
    const Math::LineSegment2D value = segment != nullptr ? *segment : Math::LineSegment2D();
    Core::File::WriteVector2D(file, value.pointA);
    Core::File::WriteVector2D(file, value.pointB);
}

void WriteHeldShape(Core::File& file, const Math::Point2D* point)
{
    Core::File::WriteVector2D(file, point != nullptr ? *point : Math::Point2D());
}

void ReadHeldShape(Core::File& file, Math::Circle2D*& circle)
{
    Math::Circle2D value;
    Core::File::ReadVector2D(file, value.center);
    Core::File::ReadInt32(file, value.radius);
    ReplaceHeldShape(circle, value);
}

void ReadHeldShape(Core::File& file, Math::LineSegment2D*& segment)
{
    Math::LineSegment2D value;
    Core::File::ReadVector2D(file, value.pointA);
    Core::File::ReadVector2D(file, value.pointB);
    ReplaceHeldShape(segment, value);
}

void ReadHeldShape(Core::File& file, Math::Point2D*& point)
{
    Math::Point2D value;
    Core::File::ReadVector2D(file, value);
    ReplaceHeldShape(point, value);
}

} // namespace Collision2D
