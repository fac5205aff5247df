#pragma once
#include "Math_Vector2D.h"

#include <lua.hpp>

/// Small pieces shared by the script methods of the 2D shapes.
namespace Script {

/// The direction of the Line2D or Ray2D object at index; a script argument
/// error (naming Line2D) for any other value.
Math::Vector2D ToLineOrRayDirection(lua_State* L, int index);

/// Pushes code as an integer followed by count points as point tables;
/// returns the number of values pushed (count + 1).
int PushCodeAndPoints(lua_State* L, int code, const Math::Point2D* points, int count);

} // namespace Script
