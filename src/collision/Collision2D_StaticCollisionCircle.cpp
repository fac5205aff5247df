#include "Collision2D_StaticCollisionCircle.h"

#include "Math_Circle2D.h"

namespace Collision2D {

StaticCollisionCircle::~StaticCollisionCircle()
{
    delete circle_;
}

void StaticCollisionCircle::SetCircle(Math::Circle2D* circle)
{
    if (circle == circle_)
        return;
    delete circle_;
    circle_ = circle;
}

} // namespace Collision2D
