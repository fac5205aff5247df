// The script side of Collision2D::CollisionAnimation.
#include "Collision2D_CollisionAnimation.h"

#include "Collision2D_CollisionFrame.h"
#include "Lua_ClassBinding.h"

namespace Collision2D {

// Method table for the "CollisionAnimation" script class; the null pair marks the end of the list.
const Script::MethodEntry<CollisionAnimation> CollisionAnimation::ScriptMethods[] = {
    {"AddCollisionFrame", &CollisionAnimation::ScriptAddCollisionFrame},
    {nullptr, nullptr},
};

int CollisionAnimation::ScriptAddCollisionFrame(lua_State* L)
{
    // Without an argument, or when the first argument is not userdata, nothing is appended; the
    // frame is stored as given, not copied.
    if (lua_gettop(L) >= 1 && lua_isuserdata(L, 1))
        AddFrame(Script::ClassBinding<CollisionFrame>::CheckObject(L, 1));
    // Returns no values to the script.
    return 0;
}

} // namespace Collision2D
