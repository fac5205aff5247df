/*
 * Clones, saves and loads the record shared by collision objects. Only the kind goes to file, so a
 * loaded record has no owner until SetOwner is called again.
 */
#include "Collision2D_MainCollisionObject.h"

#include "Core_Allocation.h"
#include "Core_File.h"

namespace Collision2D {

MainCollisionObject* MainCollisionObject::Clone() const
{
    return CORE_NEW MainCollisionObject(*this);
}

void MainCollisionObject::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, objectKind_);
}

void MainCollisionObject::Load(Core::File& file)
{
    Core::File::ReadInt32(file, objectKind_);
    owner_ = Core::LivePointer<Zorvel::GameObject>();
}

} // namespace Collision2D
