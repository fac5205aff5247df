#include "Physics2D_PhysicsEngine.h"

namespace Physics2D {

void PhysicsEngine::Update(float)
{
}

void PhysicsEngine::PostCollisionUpdate(float)
{
    if (contactListUpdate_ != nullptr)
        contactListUpdate_(this, contactListUpdateData_);
}

void PhysicsEngine::Reset()
{
}

} // namespace Physics2D
