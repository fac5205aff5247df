#include "Collision2D_CollisionActor.h"

#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"

#include <set>

namespace Collision2D {

CollisionActor::~CollisionActor() = default;

const char* const CollisionActor::ScriptClassName = "CollisionActor";

int CollisionActor::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void CollisionActor::Save(Core::File* file)
{
    Core::File::WriteInt32(*file, static_cast<uint32_t>(animations_.size()));
    for (const CollisionAnimation* animation : animations_)
        animation->Save(*file);
}

void CollisionActor::Load(Core::File* file)
{
    uint32_t count = 0;
    Core::File::ReadInt32(*file, count);
    // A saved animation is at least its 4-byte frame count.
    if (!file->CheckCount(count, 4))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        animations_.push_back(new CollisionAnimation());
        if (!animations_.back()->Load(*file))
            return;
    }
}

void CollisionActor::DeleteAll(std::vector<CollisionActor*>& actors)
{
    std::set<const void*> deleted;
    auto firstTime = [&deleted](const void* object) { return object != nullptr && deleted.insert(object).second; };
    for (CollisionActor* actor : actors) {
        if (!firstTime(actor))
            continue;
        for (CollisionAnimation* animation : actor->animations_) {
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
