#include "Collision2D_DynamicCollisionCircle.h"

#include "Core_File.h"

namespace Collision2D {

const char* const DynamicCollisionCircle::ScriptClassName = "DynamicCollisionCircle";

DynamicCollisionCircle::DynamicCollisionCircle()
{
    Core::RegisterLiveObject(this);
}

DynamicCollisionCircle::DynamicCollisionCircle(lua_State*) : DynamicCollisionCircle() {}

DynamicCollisionCircle::DynamicCollisionCircle(const DynamicCollisionCircle& other) : Core::Base(other), circles(other.circles), userId(other.userId)
{
    Core::RegisterLiveObject(this);
}

DynamicCollisionCircle& DynamicCollisionCircle::operator=(const DynamicCollisionCircle& other)
{
    circles = other.circles;
    userId = other.userId;
    return *this;
}

DynamicCollisionCircle::~DynamicCollisionCircle()
{
    Core::UnregisterLiveObject(this);
}

int DynamicCollisionCircle::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

DynamicCollisionCircle* DynamicCollisionCircle::Clone() const
{
    return CORE_NEW DynamicCollisionCircle(*this);
}

void DynamicCollisionCircle::Save(Core::File& file) const
{
    circles.Save(file);
    Core::File::WriteInt32(file, userId);
}

void DynamicCollisionCircle::Load(Core::File& file)
{
    circles.Load(file);
    Core::File::ReadInt32(file, userId);
}

} // namespace Collision2D
