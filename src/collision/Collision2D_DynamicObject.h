#pragma once
#include "Collision2D_CollisionResults.h"
#include "Collision2D_MainCollisionObject.h"
#include "Collision2D_ZorRect.h"
#include "Core_Object.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Collision2D {

class CollisionActor;
class CollisionFrame;

/// A segment in world (layer) coordinates.
struct WorldSegment {
    Math::Vector2D start;
    Math::Vector2D end;
};

/// A circle in world (layer) coordinates.
struct WorldCircle {
    Math::Vector2D center;
    float radius = 0.0f;
};

/// A moving collision object. It takes its shapes from one frame of a
/// collision actor, chosen by animation and frame index and by the flips
/// of the sprite it belongs to; its swept tests come with the collision
/// engine.
class DynamicObject : public Core::Object, public MainCollisionObject {
public:
    DynamicObject() : MainCollisionObject(ObjectKindDynamicObject) {}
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

    /// Attaches the actor (not owned) and makes that frame current.
    void AddCollisionData(CollisionActor* actor, int32_t animation, int32_t frame);
    /// Stores the animation and frame indices and the flips that choose
    /// the current frame and its flip variant.
    void SetFrameState(int32_t animation, int32_t frame, bool flipHorizontal, bool flipVertical);
    CollisionActor* Actor() const { return actor_; }
    int32_t AnimationIndex() const { return animation_; }
    int32_t FrameIndex() const { return frame_; }
    bool FlipHorizontal() const { return flipHorizontal_; }
    bool FlipVertical() const { return flipVertical_; }

    /// The current frame's segments, in the selected flip variant, turned
    /// by the orientation about the reference point and placed at the
    /// position, in the frame's order (empty without a frame).
    std::vector<WorldSegment> WorldSegments() const;
    /// The current frame's circles likewise.
    std::vector<WorldCircle> WorldCircles() const;
    /// The current frame's bounding rectangle in world coordinates
    /// (RotateBoundingRectangle at the pose); all zero without a frame.
    ZorRect GetBoundingRectangle() const;

    /// The contacts the latest collision step found for this object.
    CollisionResults& Results() { return results_; }

private:
    // The actor's frame named by the stored indices, or null.
    const CollisionFrame* CurrentFrame() const;
    Math::Vector2D ToWorld(const Math::Vector2D& local) const;

    Math::Vector2D position_;
    Math::Vector2D oldPosition_;
    float orientation_ = 0.0f;
    float oldOrientation_ = 0.0f;
    CollisionActor* actor_ = nullptr;
    int32_t animation_ = 0;
    int32_t frame_ = 0;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    CollisionResults results_;
};

} // namespace Collision2D
