/*
 * Handles the lifetime and saved form shared by frame circles and segments. Construction registers
 * the shape as live and destruction unregisters it. Save writes the four variant shapes before the
 * user id, the order Load reads back.
 */
#include "Collision2D_DynamicFrameShape.h"

#include "Core_File.h"

namespace Collision2D {

template <class Geometry>
DynamicFrameShape<Geometry>::DynamicFrameShape()
{
    Core::RegisterLiveObject(this);
}

template <class Geometry>
DynamicFrameShape<Geometry>::DynamicFrameShape(const DynamicFrameShape& other)
    : Core::Base(other), shapes(other.shapes), userId(other.userId)
{
    Core::RegisterLiveObject(this);
}

template <class Geometry>
DynamicFrameShape<Geometry>& DynamicFrameShape<Geometry>::operator=(const DynamicFrameShape& other)
{
    // Only the shapes and user id change; the live registration stays tied to this address.
    shapes = other.shapes;
    userId = other.userId;
    return *this;
}

template <class Geometry>
DynamicFrameShape<Geometry>::~DynamicFrameShape()
{
    Core::UnregisterLiveObject(this);
}

template <class Geometry>
void DynamicFrameShape<Geometry>::Save(Core::File& file) const
{
    shapes.Save(file);
    Core::File::WriteInt32(file, userId);
}

template <class Geometry>
void DynamicFrameShape<Geometry>::Load(Core::File& file)
{
    shapes.Load(file);
    Core::File::ReadInt32(file, userId);
}

// These match the extern declarations in the header; only these two geometries are built.
template class DynamicFrameShape<Math::Circle2D>;
template class DynamicFrameShape<Math::LineSegment2D>;

} // namespace Collision2D
