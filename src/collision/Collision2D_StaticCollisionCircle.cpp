/*
 * Supplies the circle shape's script class name and its setter, which copies a circle into the
 * held shape.
 */
#include "Collision2D_StaticCollisionCircle.h"

#include "Collision2D_HeldShapes.h"

namespace Collision2D {

// PushToScript reads this name through Derived::ScriptClassName to choose the handle's script
// class.
const char* const StaticCollisionCircle::ScriptClassName = "StaticCollisionCircle";

void StaticCollisionCircle::SetCircle(const Math::Circle2D& value)
{
    AssignHeldShape(shape, value);
}

} // namespace Collision2D
