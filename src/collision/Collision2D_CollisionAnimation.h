#pragma once
#include <cstddef>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionFrame;

/// The collision frames of one sprite animation, frame index = position.
/// The frames are not owned: whoever keeps the collision assets deletes
/// them (the Game walks actor, animations and frames).
class CollisionAnimation {
public:
    CollisionAnimation() = default;
    /// Releases the list only.
    ~CollisionAnimation();

    void AddFrame(CollisionFrame* frame) { frames_.push_back(frame); }
    size_t FramesCount() const { return frames_.size(); }
    /// The frame at index, or null outside the list.
    CollisionFrame* FrameAt(size_t index) const { return index < frames_.size() ? frames_[index] : nullptr; }

    /// The frame count (4 bytes), then each frame.
    void Save(Core::File& file) const;
    /// Reads the count, appends that many new frames and loads each; false
    /// (and the file marked as failed) when the file is short or counts more
    /// frames than it holds.
    bool Load(Core::File& file);

private:
    std::vector<CollisionFrame*> frames_;
};

} // namespace Collision2D
