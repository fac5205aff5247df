#include "Physics2D_Force.h"

namespace Physics2D {

Force::~Force() = default;

} // namespace Physics2D
