#pragma once
#include "Core_Allocation.h"
#include "Core_ScriptHandle.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Point2D.h"

namespace Core {
class File;
}

/// The circles, segments and points that collision shapes own. A held
/// shape is registered live, so that the script handle a shape hands out
/// for it dies with it.
namespace Collision2D {

/// A new held copy of value.
template <class Shape>
Shape* NewHeldShape(const Shape& value)
{
    Shape* shape = CORE_NEW Shape(value);
    Core::RegisterLiveObject(shape);
    return shape;
}

/// A new held copy of *source, or null when source is null.
template <class Shape>
Shape* CopyHeldShape(const Shape* source)
{
    return source != nullptr ? NewHeldShape(*source) : nullptr;
}

/// Deletes the held shape (if any) and clears the pointer.
template <class Shape>
void DeleteHeldShape(Shape*& shape)
{
    if (shape == nullptr)
        return;
    Core::UnregisterLiveObject(shape);
    delete shape;
    shape = nullptr;
}

/// Replaces the held shape's value, making one when none is held.
template <class Shape>
void AssignHeldShape(Shape*& shape, const Shape& value)
{
    if (shape != nullptr)
        *shape = value;
    else
        shape = NewHeldShape(value);
}

/// Saved forms: a circle as centre x, centre y, radius; a segment as A.x,
/// A.y, B.x, B.y; a point as x, y. A missing shape is written as zeros.
void WriteHeldShape(Core::File& file, const Math::Circle2D* circle);
void WriteHeldShape(Core::File& file, const Math::LineSegment2D* segment);
void WriteHeldShape(Core::File& file, const Math::Point2D* point);
/// Reads a saved shape into a new held one, replacing (and deleting) the
/// one held before.
void ReadHeldShape(Core::File& file, Math::Circle2D*& circle);
void ReadHeldShape(Core::File& file, Math::LineSegment2D*& segment);
void ReadHeldShape(Core::File& file, Math::Point2D*& point);

} // namespace Collision2D
