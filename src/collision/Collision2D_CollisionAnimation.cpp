/*
 * Defines the out-of-line parts of CollisionAnimation: its script class name, its constructors,
 * pushing a script handle, and saving and loading its frame list. Saving and loading go through
 * the shared asset-list helpers.
 */
#include "Collision2D_CollisionAnimation.h"

#include "Collision2D_AssetLists.h"
#include "Core_ScriptHandle.h"
#include "Collision2D_CollisionFrame.h"

namespace Collision2D {

const char* const CollisionAnimation::ScriptClassName = "CollisionAnimation";

CollisionAnimation::CollisionAnimation() = default;

// Delegates to the default constructor, so a script-made animation starts with the same empty
// list.
CollisionAnimation::CollisionAnimation(lua_State*) : CollisionAnimation() {}

CollisionAnimation::~CollisionAnimation() = default;

int CollisionAnimation::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void CollisionAnimation::Save(Core::File* file)
{
    SaveAssetList(*file, frames);
}

void CollisionAnimation::Load(Core::File* file)
{
    // SavedFrameBytes is the least size of one saved frame, so LoadAssetList can refuse a count
    // that the rest of the file could not hold.
    LoadAssetList(*file, frames, SavedFrameBytes);
}

} // namespace Collision2D
