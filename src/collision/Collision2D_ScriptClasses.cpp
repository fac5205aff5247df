/*
 * Registers each collision type with Lua through Script::ClassBinding in the state L, one call per
 * type. The calls run in a fixed sequence, from the rectangle and animation types through the
 * dynamic and static shapes to the engine. A type added to the model needs its own header included
 * above and its own line here.
 */
#include "Collision2D_ScriptClasses.h"

#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionHotSpot.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_TileMap.h"
#include "Collision2D_ZorRect.h"
#include "Lua_ClassBinding.h"

namespace Collision2D {

void RegisterScriptClasses(lua_State* L)
{
    Script::ClassBinding<ZorRect>::Register(L);
    Script::ClassBinding<CollisionFrame>::Register(L);
    Script::ClassBinding<CollisionAnimation>::Register(L);
    Script::ClassBinding<CollisionActor>::Register(L);
    Script::ClassBinding<DynamicObject>::Register(L);
    Script::ClassBinding<TileMap>::Register(L);
    Script::ClassBinding<DynamicCollisionCircle>::Register(L);
    Script::ClassBinding<DynamicCollisionLineSegment>::Register(L);
    Script::ClassBinding<DynamicCollisionHotSpot>::Register(L);
    Script::ClassBinding<StaticCollisionCircle>::Register(L);
    Script::ClassBinding<StaticCollisionLineSegment>::Register(L);
    Script::ClassBinding<CollisionEngine>::Register(L);
}

} // namespace Collision2D
