// The script methods the fixed collision shapes share.
#include "Collision2D_StaticCollisionShape.h"

#include "Collision2D_ShapeScriptSupport.h"
#include "Math_Functions.h"

namespace Collision2D {

int StaticCollisionShape::ScriptSetZCollision(lua_State* L)
{
    // Without an argument nothing changes. For example, 300.7 truncates to 300, whose low byte is
    // 44.
    if (lua_gettop(L) >= 1)
        zCollision = static_cast<uint8_t>(Math::TruncateToInt32(luaL_checknumber(L, 1)));
    return 0;
}

int StaticCollisionShape::ScriptGetId(lua_State* L)
{
    lua_pushnumber(L, id);
    return 1;
}

int StaticCollisionShape::ScriptSetUserId(lua_State* L)
{
    // The qualified name reaches the free helper that takes the field, not this member of the same
    // name.
    return Collision2D::ScriptSetUserId(L, userId);
}

int StaticCollisionShape::ScriptGetUserId(lua_State* L)
{
    // The same qualification is needed here to avoid calling this member again.
    return Collision2D::ScriptGetUserId(L, userId);
}

int StaticCollisionShape::ScriptGetZ_Collision(lua_State* L)
{
    lua_pushnumber(L, zCollision);
    return 1;
}

} // namespace Collision2D
