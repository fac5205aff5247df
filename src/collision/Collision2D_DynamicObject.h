#pragma once
#include "Collision2D_CollisionResults.h"
#include "Collision2D_MainCollisionObject.h"
#include "Math_Vector2D.h"

namespace Collision2D {

/// A moving collision object. Its shapes, frames and swept tests come with
/// the collision engine; so far it is only an owned collision object.
class DynamicObject : public MainCollisionObject {
public:
    DynamicObject() = default;
    ~DynamicObject() override;

    /// The current and previous position (the start of the next swept
    /// test) and orientation in degrees.
    void SetPosition(const Math::Vector2D& position) { position_ = position; }
    void SetOldPosition(const Math::Vector2D& position) { oldPosition_ = position; }
    void SetOrientation(float degrees) { orientation_ = degrees; }
    void SetOldOrientation(float degrees) { oldOrientation_ = degrees; }
    const Math::Vector2D& Position() const { return position_; }
    const Math::Vector2D& OldPosition() const { return oldPosition_; }
    float Orientation() const { return orientation_; }
    float OldOrientation() const { return oldOrientation_; }

    /// The previous position and orientation become the current ones, so
    /// that the next collision step sees no movement.
    void ResetMotion();

private:
    Math::Vector2D position_;
    Math::Vector2D oldPosition_;
    float orientation_ = 0.0f;
    float oldOrientation_ = 0.0f;

public:
    /// The contacts the latest collision step found for this object.
    CollisionResults& Results() { return results_; }

private:
    CollisionResults results_;
};

} // namespace Collision2D
