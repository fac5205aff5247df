#include "Collision2D_StaticCollisionLineSegment.h"

#include "Math_LineSegment2D.h"

namespace Collision2D {

StaticCollisionLineSegment::~StaticCollisionLineSegment()
{
    delete segment_;
}

void StaticCollisionLineSegment::SetSegment(Math::LineSegment2D* segment)
{
    if (segment == segment_)
        return;
    delete segment_;
    segment_ = segment;
}

} // namespace Collision2D
