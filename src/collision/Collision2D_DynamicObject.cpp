#include "Collision2D_DynamicObject.h"

namespace Collision2D {

DynamicObject::~DynamicObject() = default;

void DynamicObject::ResetMotion()
{
    oldPosition_ = position_;
    oldOrientation_ = orientation_;
}

} // namespace Collision2D
