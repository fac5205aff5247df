// The script side of Collision2D::CollisionActor.
#include "Collision2D_CollisionActor.h"

#include "Collision2D_CollisionAnimation.h"
#include "Lua_ClassBinding.h"

namespace Collision2D {

// Method table for the "CollisionActor" script class; the null pair marks the end of the list.
const Script::MethodEntry<CollisionActor> CollisionActor::ScriptMethods[] = {
    {"AddCollisionAnimation", &CollisionActor::ScriptAddCollisionAnimation},
    {nullptr, nullptr},
};

int CollisionActor::ScriptAddCollisionAnimation(lua_State* L)
{
    // Without an argument, or when the first argument is not userdata, nothing is added;
    // CheckObject handles a handle of another class.
    if (lua_gettop(L) >= 1 && lua_isuserdata(L, 1))
        AddAnimation(Script::ClassBinding<CollisionAnimation>::CheckObject(L, 1));
    // Returns no values to the script.
    return 0;
}

} // namespace Collision2D
