#pragma once
#include "Collision2D_MainCollisionObject.h"

namespace Collision2D {

/// A moving collision object. Its shapes, frames and swept tests come with
/// the collision engine; so far it is only an owned collision object.
class DynamicObject : public MainCollisionObject {
public:
    DynamicObject() = default;
    ~DynamicObject() override;
};

} // namespace Collision2D
