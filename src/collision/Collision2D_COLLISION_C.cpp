/*
 * Writes and reads the base contact record as four fields in a fixed order that Load mirrors;
 * otherOwner is never written, so Load nulls it, and short reads show through the file's failure
 * flag.
 */
#include "Collision2D_COLLISION_C.h"

#include "Core_File.h"

namespace Collision2D {

void COLLISION_C::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, id);
    Core::File::WriteVector2D(file, contactPosition);
    Core::File::WriteInt32(file, contactOrientation);
    Core::File::WriteInt32(file, penetrationDistance);
}

bool COLLISION_C::Load(Core::File& file)
{
    Core::File::ReadInt32(file, id);
    Core::File::ReadVector2D(file, contactPosition);
    Core::File::ReadInt32(file, contactOrientation);
    Core::File::ReadInt32(file, penetrationDistance);
    otherOwner = nullptr;
    return !file.HasReadFailed();
}

} // namespace Collision2D
