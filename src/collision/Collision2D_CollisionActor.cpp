#include "Collision2D_CollisionActor.h"

#include "Collision2D_AssetLists.h"
#include "Core_ScriptHandle.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"

namespace Collision2D {

namespace {

// Deletes asset unless a counted holder holds it: that holder deletes it
// as it lets go.
void DeleteUnlessHeld(Core::Object* asset)
{
    if (asset != nullptr && asset->GetReferenceCount() <= 0)
        delete asset;
}

} // namespace

const char* const CollisionActor::ScriptClassName = "CollisionActor";

CollisionActor::CollisionActor() = default;

CollisionActor::CollisionActor(lua_State*) : CollisionActor() {}

CollisionActor::~CollisionActor() = default;

int CollisionActor::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void CollisionActor::Save(Core::File* file)
{
    SaveAssetList(*file, animations);
}

void CollisionActor::Load(Core::File* file)
{
    // A saved animation is at least its 4-byte frame count.
    LoadAssetList(*file, animations, 4);
}

void CollisionActor::DeleteAll(std::vector<CollisionActor*>& actors)
{
    // Each is reached through a reference taken before any goes, so one
    // already deleted (listed twice, or shared) reads as gone.
    const std::vector<AssetRef<CollisionActor>> listed(actors.begin(), actors.end());
    actors.clear();
    for (const AssetRef<CollisionActor>& listedActor : listed) {
        CollisionActor* actor = listedActor.Get();
        if (actor == nullptr)
            continue;
        for (const AssetRef<CollisionAnimation>& listedAnimation : actor->animations) {
            CollisionAnimation* animation = listedAnimation.Get();
            if (animation == nullptr)
                continue;
            for (size_t i = 0; i < animation->FramesCount(); ++i)
                DeleteUnlessHeld(animation->FrameAt(i));
            DeleteUnlessHeld(animation);
        }
        DeleteUnlessHeld(actor);
    }
}

} // namespace Collision2D
