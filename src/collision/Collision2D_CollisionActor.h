#pragma once
#include "Core_Object.h"

#include <cstddef>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionAnimation;

/// A sprite's collision assets: one collision animation per sprite
/// animation, matched by index. Scripts build it and the Game keeps it. The
/// animations are not owned: whoever keeps the collision assets deletes
/// them (DeleteAll).
class CollisionActor : public Core::Object {
public:
    /// An empty animation list.
    CollisionActor() = default;
    /// The script constructor; reads no argument.
    explicit CollisionActor(lua_State*) {}
    /// Releases the list only.
    ~CollisionActor() override;

    /// The script class name: "CollisionActor".
    static const char* const ScriptClassName;
    /// Pushes a handle with the "CollisionActor" metatable.
    int PushToScript(lua_State* L) override;

    void AddAnimation(CollisionAnimation* animation) { animations_.push_back(animation); }
    size_t AnimationsCount() const { return animations_.size(); }
    /// The animation at index, or null outside the list.
    CollisionAnimation* AnimationAt(size_t index) const
    {
        return index < animations_.size() ? animations_[index] : nullptr;
    }

    /// The animation count (4 bytes), then each animation.
    void Save(Core::File* file) override;
    /// Reads the count, appends that many new animations and loads each; a
    /// short file or a count larger than it holds marks the file as failed
    /// and stops.
    void Load(Core::File* file) override;

    /// Deletes every frame of every animation of the actors, the animations
    /// and the actors, each object once even when scripts put it in several
    /// lists; empties the list.
    static void DeleteAll(std::vector<CollisionActor*>& actors);

private:
    std::vector<CollisionAnimation*> animations_;
};

} // namespace Collision2D
