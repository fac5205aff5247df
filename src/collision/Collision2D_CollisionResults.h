#pragma once
#include "Collision2D_CIR_C.h"
#include "Collision2D_DGEO_C.h"
#include "Collision2D_LNS_C.h"

#include <vector>

namespace Collision2D {

/// The contacts of one moving object found by the latest collision step, as
/// ordered record lists: geometric contacts with other moving objects and
/// contacts with static circles and static line segments. The other lists
/// (bounding-rectangle and tile-map contacts) come with the collision
/// engine.
class CollisionResults {
public:
    std::vector<DGEO_C> geometricContacts;
    std::vector<CIR_C> circleContacts;
    std::vector<LNS_C> lineSegmentContacts;
};

} // namespace Collision2D
