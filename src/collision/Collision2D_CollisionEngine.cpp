#include "Collision2D_CollisionEngine.h"

namespace Collision2D {

void CollisionEngine::Update(float)
{
    ++stepCount_;
}

void CollisionEngine::Reset()
{
    stepCount_ = 0;
}

} // namespace Collision2D
