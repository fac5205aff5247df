/*
 * Gives the frame line segment its script class name, pushes script handles that refer to this
 * object itself, and clones it through the copy constructor.
 */
#include "Collision2D_DynamicCollisionLineSegment.h"

namespace Collision2D {

const char* const DynamicCollisionLineSegment::ScriptClassName = "DynamicCollisionLineSegment";

int DynamicCollisionLineSegment::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

DynamicCollisionLineSegment* DynamicCollisionLineSegment::Clone() const
{
    return CORE_NEW DynamicCollisionLineSegment(*this);
}

} // namespace Collision2D
