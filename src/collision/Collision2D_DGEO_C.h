#pragma once
#include "Collision2D_CIR_C.h"
#include "Collision2D_LNS_C.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Collision2D {

class DynamicObject;

/// The geometric contact record of a moving object with another moving
/// object: the other object, the reference position of the contact, and the
/// touching segments and circles of the pair as sub-contacts. Only the first
/// currentLineSegmentsNumber segment records and currentCirclesNumber circle
/// records are this step's.
struct DGEO_C {
    DynamicObject* otherObject = nullptr;
    Math::Vector2D contactPosition;
    std::vector<LNS_C> lineSegments;
    uint32_t currentLineSegmentsNumber = 0;
    std::vector<CIR_C> circles;
    uint32_t currentCirclesNumber = 0;
};

} // namespace Collision2D
