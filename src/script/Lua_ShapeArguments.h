#pragma once
#include "Lua_ClassBinding.h"
#include "Lua_ScriptValues.h"
#include "Math_Circle2D.h"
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

/// ClassifyToCircle of a line, ray or segment whose circle is the argument
/// at index 1: pushes the relation code and both contact points.
template <class Shape>
int ClassifyShapeToCircle(lua_State* L, const Shape& shape)
{
    if (lua_gettop(L) < 1)
        return 0;
    const Math::Circle2D circle = *ClassBinding<Math::Circle2D>::CheckObject(L, 1);
    Math::Point2D points[2];
    const int code = shape.ClassifyToCircle(circle, points);
    return PushCodeAndPoints(L, code, points, 2);
}

/// Tangent of a line, ray or segment against the circle at index 1: pushes
/// whether it touches and the touching point.
template <class Shape>
int ShapeTangentToCircle(lua_State* L, const Shape& shape)
{
    if (lua_gettop(L) < 1)
        return 0;
    const Math::Circle2D circle = *ClassBinding<Math::Circle2D>::CheckObject(L, 1);
    Math::Point2D contact;
    lua_pushboolean(L, shape.Tangent(circle, contact));
    PushPoint2D(L, contact);
    return 2;
}

} // namespace Script
