/*
 * Writes one tile-map hit with geometry and reads it back: the base fields first, then position,
 * normal and zAngle, in the same order both ways.
 */
#include "Collision2D_TMAP_DATA.h"

#include "Core_File.h"

namespace Collision2D {

void TMAP_DATA::Save(Core::File& file) const
{
    TMAP_DATA_BASE::Save(file);
    Core::File::WriteVector2D(file, position);
    Core::File::WriteVector2D(file, normal);
    Core::File::WriteInt32(file, zAngle);
}

bool TMAP_DATA::Load(Core::File& file)
{
    // The base part's own result is not used; the single HasReadFailed check after all reads
    // covers it.
    TMAP_DATA_BASE::Load(file);
    Core::File::ReadVector2D(file, position);
    Core::File::ReadVector2D(file, normal);
    Core::File::ReadInt32(file, zAngle);
    return !file.HasReadFailed();
}

} // namespace Collision2D
