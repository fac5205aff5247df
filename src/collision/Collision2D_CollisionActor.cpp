#include "Collision2D_CollisionActor.h"

#include "Core_ScriptHandle.h"

namespace Collision2D {

const char* const CollisionActor::ScriptClassName = "CollisionActor";

int CollisionActor::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

} // namespace Collision2D
