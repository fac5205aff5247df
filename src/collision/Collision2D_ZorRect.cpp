/*
 * Script glue and file persistence for ZorRect. Load reads the four fields in the same order Save
 * writes them, so the two must change together.
 */
#include "Collision2D_ZorRect.h"

#include "Core_File.h"
#include "Core_ScriptHandle.h"

namespace Collision2D {

const char* const ZorRect::ScriptClassName = "ZorRect";

LuaScript* ZorRect::GetScript()
{
    return nullptr;
}

int ZorRect::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

void ZorRect::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, top);
    Core::File::WriteInt32(file, left);
    Core::File::WriteInt32(file, right);
    Core::File::WriteInt32(file, bottom);
}

void ZorRect::Load(Core::File& file)
{
    Core::File::ReadInt32(file, top);
    Core::File::ReadInt32(file, left);
    Core::File::ReadInt32(file, right);
    Core::File::ReadInt32(file, bottom);
}

} // namespace Collision2D
