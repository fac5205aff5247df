#include "Collision2D_DynamicObject.h"

namespace Collision2D {

DynamicObject::~DynamicObject() = default;

} // namespace Collision2D
