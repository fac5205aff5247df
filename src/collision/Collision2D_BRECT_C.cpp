/*
 * Writes and reads a rectangle contact in fixed field order, handing the intersection to its own
 * Save and Load; otherOwner is never written, so Load nulls it.
 */
#include "Collision2D_BRECT_C.h"

#include "Core_File.h"

namespace Collision2D {

void BRECT_C::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, id);
    rectangleIntersection.Save(file);
    Core::File::WriteVector2D(file, contactPosition);
    Core::File::WriteInt32(file, contactOrientation);
}

bool BRECT_C::Load(Core::File& file)
{
    otherOwner = nullptr;
    Core::File::ReadInt32(file, id);
    rectangleIntersection.Load(file);
    Core::File::ReadVector2D(file, contactPosition);
    Core::File::ReadInt32(file, contactOrientation);
    return !file.HasReadFailed();
}

} // namespace Collision2D
