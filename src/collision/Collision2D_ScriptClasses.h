#pragma once

struct lua_State;

namespace Collision2D {

/// Registers the collision model's script classes in L, in the order of the
/// game's start-up: "ZorRect", "CollisionFrame", "CollisionAnimation",
/// "CollisionActor", "DynamicObject", "CollisionTileMap",
/// "DynamicCollisionCircle", "DynamicCollisionLineSegment",
/// "DynamicCollisionHotSpot", "StaticCollisionCircle",
/// "StaticCollisionLineSegment", "CollisionEngine".
void RegisterScriptClasses(lua_State* L);

} // namespace Collision2D
