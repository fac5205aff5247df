#pragma once
#include "Collision2D_ShapeContact.h"

namespace Collision2D {

/// A contact with a line segment: a static line segment of a collision layer, or one line segment
/// of another moving object inside a geometric contact.
struct LNS_C : ShapeContact {};

} // namespace Collision2D
