/*
 * Writes one tile-map cell hit and reads it back in the same order: the id as one byte, then four
 * int32 fields, 17 bytes in all.
 */
#include "Collision2D_TMAP_DATA_BASE.h"

#include "Core_File.h"

namespace Collision2D {

void TMAP_DATA_BASE::Save(Core::File& file) const
{
    Core::File::WriteByte(file, id);
    Core::File::WriteInt32(file, cellX);
    Core::File::WriteInt32(file, cellY);
    Core::File::WriteInt32(file, collisionSide);
    Core::File::WriteInt32(file, hotSpotIndex);
}

bool TMAP_DATA_BASE::Load(Core::File& file)
{
    Core::File::ReadByte(file, id);
    Core::File::ReadInt32(file, cellX);
    Core::File::ReadInt32(file, cellY);
    Core::File::ReadInt32(file, collisionSide);
    Core::File::ReadInt32(file, hotSpotIndex);
    // Every read runs even after a short read; the single failure check at the end decides the
    // result.
    return !file.HasReadFailed();
}

} // namespace Collision2D
