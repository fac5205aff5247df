#pragma once
#include "Collision2D_AssetRef.h"
#include "Collision2D_CollisionFrame.h"
#include "Core_Object.h"
#include "Script_MethodEntry.h"

#include <cstddef>
#include <vector>

namespace Collision2D {

/// The collision frames of one sprite animation, frame index = position
/// (script class "CollisionAnimation"). The frames are not owned: whoever
/// keeps the collision assets deletes them (CollisionActor::DeleteAll), and
/// one deleted while the animation lasts reads as no frame.
class CollisionAnimation : public Core::Object {
public:
    /// An empty list.
    CollisionAnimation();
    /// The script constructor: the same as the default one.
    explicit CollisionAnimation(lua_State* L);
    CollisionAnimation(const CollisionAnimation&) = delete;
    CollisionAnimation& operator=(const CollisionAnimation&) = delete;
    /// Releases the list only.
    ~CollisionAnimation() override;

    /// Whoever keeps the collision assets deletes it, not its last holder:
    /// what a script makes of it is never deleted as the script's leftover
    /// (Script::MakeForScript).
    static constexpr bool DeletedByItsKeeper = true;

    /// Pushes a handle with the "CollisionAnimation" metatable; returns 1.
    int PushToScript(lua_State* L) override;

    /// Appends frame (not owned).
    void AddFrame(CollisionFrame* frame) { frames.emplace_back(frame); }
    /// The places in the list, a deleted frame's included.
    size_t FramesCount() const { return frames.size(); }
    /// The frame at index, or null outside the list or once that frame has
    /// been deleted.
    CollisionFrame* FrameAt(size_t index) const { return index < frames.size() ? frames[index].Get() : nullptr; }

    /// The frame count (4 bytes), then each frame (a deleted one as an
    /// empty frame).
    void Save(Core::File* file) override;
    /// Reads the count, appends that many new frames and loads each; a
    /// negative count, one larger than the file holds or a short file marks
    /// the file as failed and stops.
    void Load(Core::File* file) override;

    /// The script class name: "CollisionAnimation".
    static const char* const ScriptClassName;
    /// "AddCollisionFrame".
    static const Script::MethodEntry<CollisionAnimation> ScriptMethods[];

    /// "AddCollisionFrame" (CollisionFrame): appends that very frame;
    /// nothing without a handle first; a handle of another class is a
    /// script argument error.
    int ScriptAddCollisionFrame(lua_State* L);

    /// Bytes of the smallest saved frame: four rectangles and three counts.
    static constexpr uint64_t SavedFrameBytes = 4 * 16 + 12;

private:
    std::vector<AssetRef<CollisionFrame>> frames;
};

} // namespace Collision2D
