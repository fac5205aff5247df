/*
 * Gives the frame circle its script class name, pushes script handles that refer to this object
 * itself, and clones it through the copy constructor.
 */
#include "Collision2D_DynamicCollisionCircle.h"

namespace Collision2D {

const char* const DynamicCollisionCircle::ScriptClassName = "DynamicCollisionCircle";

int DynamicCollisionCircle::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

DynamicCollisionCircle* DynamicCollisionCircle::Clone() const
{
    return CORE_NEW DynamicCollisionCircle(*this);
}

} // namespace Collision2D
