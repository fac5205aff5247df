#include "Collision2D_DynamicCollisionLineSegment.h"

#include "Core_File.h"

namespace Collision2D {

const char* const DynamicCollisionLineSegment::ScriptClassName = "DynamicCollisionLineSegment";

DynamicCollisionLineSegment::DynamicCollisionLineSegment()
{
    Core::RegisterLiveObject(this);
}

DynamicCollisionLineSegment::DynamicCollisionLineSegment(lua_State*) : DynamicCollisionLineSegment() {}

DynamicCollisionLineSegment::DynamicCollisionLineSegment(const DynamicCollisionLineSegment& other) : Core::Base(other), lineSegments(other.lineSegments), userId(other.userId)
{
    Core::RegisterLiveObject(this);
}

DynamicCollisionLineSegment& DynamicCollisionLineSegment::operator=(const DynamicCollisionLineSegment& other)
{
    lineSegments = other.lineSegments;
    userId = other.userId;
    return *this;
}

DynamicCollisionLineSegment::~DynamicCollisionLineSegment()
{
    Core::UnregisterLiveObject(this);
}

int DynamicCollisionLineSegment::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

DynamicCollisionLineSegment* DynamicCollisionLineSegment::Clone() const
{
    return CORE_NEW DynamicCollisionLineSegment(*this);
}

void DynamicCollisionLineSegment::Save(Core::File& file) const
{
    lineSegments.Save(file);
    Core::File::WriteInt32(file, userId);
}

void DynamicCollisionLineSegment::Load(Core::File& file)
{
    lineSegments.Load(file);
    Core::File::ReadInt32(file, userId);
}

} // namespace Collision2D
