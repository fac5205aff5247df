#pragma once
#include <cstddef>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionAnimation;

/// A sprite's collision assets: one collision animation per sprite
/// animation, matched by index. The animations are not owned: whoever
/// keeps the collision assets deletes them.
class CollisionActor {
public:
    CollisionActor() = default;
    /// Releases the list only.
    ~CollisionActor();

    void AddAnimation(CollisionAnimation* animation) { animations_.push_back(animation); }
    size_t AnimationsCount() const { return animations_.size(); }
    /// The animation at index, or null outside the list.
    CollisionAnimation* AnimationAt(size_t index) const
    {
        return index < animations_.size() ? animations_[index] : nullptr;
    }

    /// The animation count (4 bytes), then each animation.
    void Save(Core::File& file) const;
    /// Reads the count, appends that many new animations and loads each;
    /// false when the file is short or counts more than it holds.
    bool Load(Core::File& file);

    /// Deletes every frame of every animation of the actors, the animations
    /// and the actors, each object once even when scripts put it in several
    /// lists; empties the list.
    static void DeleteAll(std::vector<CollisionActor*>& actors);

private:
    std::vector<CollisionAnimation*> animations_;
};

} // namespace Collision2D
