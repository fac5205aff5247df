#pragma once
#include "Collision2D_AssetRef.h"
#include "Collision2D_CollisionAnimation.h"
#include "Core_Object.h"
#include "Script_MethodEntry.h"

#include <cstddef>
#include <vector>

namespace Collision2D {

/// A sprite's collision assets: one collision animation per sprite
/// animation, matched by index (script class "CollisionActor"). Scripts
/// build it and the Game keeps it. The animations are not owned: whoever
/// keeps the collision assets deletes them (DeleteAll), and one deleted
/// while the actor lasts reads as no animation.
class CollisionActor : public Core::Object {
public:
    /// An empty animation list.
    CollisionActor();
    /// The script constructor: the same as the default one.
    explicit CollisionActor(lua_State* L);
    CollisionActor(const CollisionActor&) = delete;
    CollisionActor& operator=(const CollisionActor&) = delete;
    /// Releases the list only.
    ~CollisionActor() override;

    /// Whoever keeps the collision assets deletes it, not its last holder:
    /// what a script makes of it is never deleted as the script's leftover
    /// (Script::MakeForScript).
    static constexpr bool DeletedByItsKeeper = true;

    /// Pushes a handle with the "CollisionActor" metatable; returns 1.
    int PushToScript(lua_State* L) override;

    /// Appends animation (not owned).
    void AddAnimation(CollisionAnimation* animation) { animations.emplace_back(animation); }
    /// The places in the list, a deleted animation's included.
    size_t AnimationsCount() const { return animations.size(); }
    /// The animation at index, or null outside the list or once that
    /// animation has been deleted.
    CollisionAnimation* AnimationAt(size_t index) const
    {
        return index < animations.size() ? animations[index].Get() : nullptr;
    }

    /// The animation count (4 bytes), then each animation (a deleted one as
    /// an empty animation).
    void Save(Core::File* file) override;
    /// Reads the count, appends that many new animations and loads each; a
    /// negative count, one larger than the file holds or a short file marks
    /// the file as failed and stops.
    void Load(Core::File* file) override;

    /// Deletes every frame of every animation of the actors, the animations
    /// and the actors, each object once even when scripts put it in several
    /// lists, and empties the list. One that a counted holder still holds
    /// (a script gave it to the Game's or an object's managed objects, for
    /// one) is left to that holder, which deletes it as it lets go.
    static void DeleteAll(std::vector<CollisionActor*>& actors);

    /// The script class name: "CollisionActor".
    static const char* const ScriptClassName;
    /// "AddCollisionAnimation".
    static const Script::MethodEntry<CollisionActor> ScriptMethods[];

    /// "AddCollisionAnimation" (CollisionAnimation): appends that very
    /// animation; nothing without a handle first; a handle of another class
    /// is a script argument error.
    int ScriptAddCollisionAnimation(lua_State* L);

private:
    std::vector<AssetRef<CollisionAnimation>> animations;
};

} // namespace Collision2D
