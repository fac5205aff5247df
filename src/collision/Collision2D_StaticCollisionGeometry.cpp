/*
 * Implements what the fixed circle and line segment shapes share: numbering from a per-class
 * counter, deep copies of the held geometry, deletion, script handles and file I/O.
 * StaticCollisionShape handles the kind and the numbers, and the held-shape helpers copy, free,
 * write and read the geometry. Save writes the kind, the geometry and then the counter and
 * numbers, and Load reads them back in that same order. The two explicit instantiations at the end
 * supply what the header's extern declarations promise.
 */
#include "Collision2D_StaticCollisionGeometry.h"

#include "Collision2D_HeldShapes.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Core_File.h"

namespace Collision2D {

// Each instantiation has its own counter, so a circle and a segment can both be numbered 1.
template <class Derived, class Geometry, int32_t Kind>
int32_t StaticCollisionGeometry<Derived, Geometry, Kind>::idCounter = 1;

// The copy draws a fresh number from idCounter rather than taking other's id.
template <class Derived, class Geometry, int32_t Kind>
StaticCollisionGeometry<Derived, Geometry, Kind>::StaticCollisionGeometry(const StaticCollisionGeometry& other)
    : StaticCollisionShape(other, idCounter), shape(CopyHeldShape(other.shape))
{
}

template <class Derived, class Geometry, int32_t Kind>
StaticCollisionGeometry<Derived, Geometry, Kind>&
StaticCollisionGeometry<Derived, Geometry, Kind>::operator=(const StaticCollisionGeometry& other)
{
    // Without this guard, the shape would be deleted before it was copied from itself.
    if (this == &other)
        return *this;
    StaticCollisionShape::operator=(other);
    // The old shape is freed first so that replacing it leaks nothing.
    DeleteHeldShape(shape);
    shape = CopyHeldShape(other.shape);
    return *this;
}

template <class Derived, class Geometry, int32_t Kind>
StaticCollisionGeometry<Derived, Geometry, Kind>::~StaticCollisionGeometry()
{
    DeleteHeldShape(shape);
}

template <class Derived, class Geometry, int32_t Kind>
int StaticCollisionGeometry<Derived, Geometry, Kind>::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), Derived::ScriptClassName);
}

template <class Derived, class Geometry, int32_t Kind>
Derived* StaticCollisionGeometry<Derived, Geometry, Kind>::Clone() const
{
    // The downcast selects Derived's copy constructor, so the clone is the full derived class.
    return CORE_NEW Derived(static_cast<const Derived&>(*this));
}

template <class Derived, class Geometry, int32_t Kind>
void StaticCollisionGeometry<Derived, Geometry, Kind>::Save(Core::File* file)
{
    SaveKind(*file);
    WriteHeldShape(*file, shape);
    // The counter is saved, so a load resumes the numbering where the save left off.
    SaveNumbers(*file, idCounter);
}

template <class Derived, class Geometry, int32_t Kind>
void StaticCollisionGeometry<Derived, Geometry, Kind>::Load(Core::File* file)
{
    LoadKind(*file);
    ReadHeldShape(*file, shape);
    // Read after the shape, which matches the order Save used.
    LoadNumbers(*file, idCounter);
}

// Both shape classes are instantiated here because the member definitions exist only in this file.
template class StaticCollisionGeometry<StaticCollisionCircle, Math::Circle2D, ObjectKindStaticCircle>;
template class StaticCollisionGeometry<StaticCollisionLineSegment, Math::LineSegment2D, ObjectKindStaticLineSegment>;

} // namespace Collision2D
