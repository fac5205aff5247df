// The script getter and setter of the fixed shapes' geometry.
#include "Collision2D_StaticCollisionGeometry.h"

#include "Collision2D_ShapeScriptSupport.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"

namespace Collision2D {

template <class Derived, class Geometry, int32_t Kind>
int StaticCollisionGeometry<Derived, Geometry, Kind>::ScriptSetShape(lua_State* L)
{
    // With no argument the call changes nothing. CheckObject raises the script error when index 1
    // is not a Geometry.
    if (lua_gettop(L) >= 1)
        AssignHeldShape(shape, *Script::ClassBinding<Geometry>::CheckObject(L, 1));
    // The setter returns no values to the script.
    return 0;
}

template <class Derived, class Geometry, int32_t Kind>
int StaticCollisionGeometry<Derived, Geometry, Kind>::ScriptGetShape(lua_State* L)
{
    return PushHeldShape(L, shape);
}

using CircleGeometry = StaticCollisionGeometry<StaticCollisionCircle, Math::Circle2D, ObjectKindStaticCircle>;
using SegmentGeometry =
    StaticCollisionGeometry<StaticCollisionLineSegment, Math::LineSegment2D, ObjectKindStaticLineSegment>;
// These instantiations are needed because the method tables of both shape classes take these
// members' addresses, and the definitions exist only in this file.
template int CircleGeometry::ScriptSetShape(lua_State*);
template int CircleGeometry::ScriptGetShape(lua_State*);
template int SegmentGeometry::ScriptSetShape(lua_State*);
template int SegmentGeometry::ScriptGetShape(lua_State*);

} // namespace Collision2D
