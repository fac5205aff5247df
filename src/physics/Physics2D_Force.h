#pragma once
#include "Core_Object.h"

namespace Physics2D {

/// A force applied to a rigid body. Its kinds and their effect come with
/// the physics engine; so far a body only keeps the forces it was given.
class Force : public Core::Object {
public:
    Force() = default;
    ~Force() override;
};

} // namespace Physics2D
