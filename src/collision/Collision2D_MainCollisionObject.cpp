#include "Collision2D_MainCollisionObject.h"

namespace Collision2D {

MainCollisionObject::~MainCollisionObject() = default;

} // namespace Collision2D
