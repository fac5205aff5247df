#include "Collision2D_CollisionActor.h"

#include "Collision2D_AssetLists.h"
#include "Core_ScriptHandle.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"

#include <set>

namespace Collision2D {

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
    std::set<const void*> deleted;
    auto firstTime = [&deleted](const void* object) { return object != nullptr && deleted.insert(object).second; };
    for (CollisionActor* actor : actors) {
        if (!firstTime(actor))
            continue;
        for (CollisionAnimation* animation : actor->animations) {
            if (!firstTime(animation))
                continue;
            for (size_t i = 0; i < animation->FramesCount(); ++i) {
                CollisionFrame* frame = animation->FrameAt(i);
                if (firstTime(frame))
                    delete frame;
            }
            delete animation;
        }
        delete actor;
    }
    actors.clear();
}

} // namespace Collision2D
