#pragma once

namespace Collision2D {

/// The collision engine of the Game: its collision layers and the collision
/// step run every frame. So far it holds no layers: the step and the reset
/// have nothing to do yet.
class CollisionEngine {
public:
    virtual ~CollisionEngine() = default;

    /// The collision step of every collision layer, with the frame's step in
    /// seconds.
    void Update(float dt);

    /// Empties the engine (every level switch and load).
    void Reset();

    /// Number of steps run since construction or the last Reset.
    int StepCount() const { return stepCount_; }

private:
    int stepCount_ = 0;
};

} // namespace Collision2D
