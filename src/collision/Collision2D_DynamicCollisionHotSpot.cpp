/*
 * Handles the lifetime, copying and saved form of a hot spot. Every constructor registers the
 * object as live and the destructor unregisters it. Copies duplicate the four held points, and
 * Save and Load pass straight through to the held points.
 */
#include "Collision2D_DynamicCollisionHotSpot.h"

#include "Core_File.h"

namespace Collision2D {

const char* const DynamicCollisionHotSpot::ScriptClassName = "DynamicCollisionHotSpot";

DynamicCollisionHotSpot::DynamicCollisionHotSpot()
{
    Core::RegisterLiveObject(this);
}

DynamicCollisionHotSpot::DynamicCollisionHotSpot(lua_State*) : DynamicCollisionHotSpot() {}

// Copy construction registers the new address separately, as the other constructors do.
DynamicCollisionHotSpot::DynamicCollisionHotSpot(const DynamicCollisionHotSpot& other)
    : Core::Base(other), hotSpots(other.hotSpots)
{
    Core::RegisterLiveObject(this);
}

// Assignment replaces only the points. The live registration belongs to this address, so it is
// left as it is.
DynamicCollisionHotSpot& DynamicCollisionHotSpot::operator=(const DynamicCollisionHotSpot& other)
{
    hotSpots = other.hotSpots;
    return *this;
}

DynamicCollisionHotSpot::~DynamicCollisionHotSpot()
{
    Core::UnregisterLiveObject(this);
}

int DynamicCollisionHotSpot::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

DynamicCollisionHotSpot* DynamicCollisionHotSpot::Clone() const
{
    return CORE_NEW DynamicCollisionHotSpot(*this);
}

void DynamicCollisionHotSpot::Save(Core::File& file) const
{
    hotSpots.Save(file);
}

void DynamicCollisionHotSpot::Load(Core::File& file)
{
    hotSpots.Load(file);
}

} // namespace Collision2D
