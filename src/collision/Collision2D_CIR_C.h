#pragma once
#include "Collision2D_ShapeContact.h"

namespace Collision2D {

/// A contact with a circle: a static circle of a collision layer, or one circle
/// of another moving object inside a geometric contact.
struct CIR_C : ShapeContact {};

} // namespace Collision2D
