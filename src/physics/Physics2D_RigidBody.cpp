#include "Physics2D_RigidBody.h"

namespace Physics2D {

RigidBody::RigidBody(const MassProperties& massProperties, int32_t integratorKind, RigidBodyCallback afterStep,
                     RigidBodyCallback afterCorrection, Zorvel::GameObject* owner)
    : mass(massProperties), integrator(integratorKind), afterStep_(afterStep), afterCorrection_(afterCorrection),
      owner_(owner)
{
}

void RigidBody::SetCallbacks(RigidBodyCallback afterStep, RigidBodyCallback afterCorrection)
{
    afterStep_ = afterStep;
    afterCorrection_ = afterCorrection;
}

} // namespace Physics2D
