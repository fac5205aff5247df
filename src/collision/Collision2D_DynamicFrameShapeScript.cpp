// The script methods of the frame shapes with a user id.
#include "Collision2D_DynamicFrameShape.h"

#include "Collision2D_ShapeScriptSupport.h"

namespace Collision2D {

template <class Geometry>
int DynamicFrameShape<Geometry>::ScriptSetUserId(lua_State* L)
{
    // The shared helper reads the script argument into this shape's user id.
    return Collision2D::ScriptSetUserId(L, userId);
}

template <class Geometry>
int DynamicFrameShape<Geometry>::ScriptGetUserId(lua_State* L)
{
    return Collision2D::ScriptGetUserId(L, userId);
}

// These member templates are defined here rather than in the header, so each geometry the script
// tables use needs an explicit instantiation.
template int DynamicFrameShape<Math::Circle2D>::ScriptSetUserId(lua_State*);
template int DynamicFrameShape<Math::Circle2D>::ScriptGetUserId(lua_State*);
template int DynamicFrameShape<Math::LineSegment2D>::ScriptSetUserId(lua_State*);
template int DynamicFrameShape<Math::LineSegment2D>::ScriptGetUserId(lua_State*);

} // namespace Collision2D
