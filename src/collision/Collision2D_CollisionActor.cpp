#include "Collision2D_CollisionActor.h"

#include "Core_File.h"
#include "Core_ScriptHandle.h"

namespace Collision2D {

const char* const CollisionActor::ScriptClassName = "CollisionActor";

int CollisionActor::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void CollisionActor::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(0));
}

bool CollisionActor::Load(Core::File& file)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    return count == 0 && !file.HasReadFailed();
}

} // namespace Collision2D
