/*
 * Supplies the line segment shape's script class name and its setter, which copies a segment into
 * the held shape.
 */
#include "Collision2D_StaticCollisionLineSegment.h"

#include "Collision2D_HeldShapes.h"

namespace Collision2D {

// PushToScript reads this name to choose the handle's script class.
const char* const StaticCollisionLineSegment::ScriptClassName = "StaticCollisionLineSegment";

void StaticCollisionLineSegment::SetLineSegment(const Math::LineSegment2D& value)
{
    AssignHeldShape(shape, value);
}

} // namespace Collision2D
