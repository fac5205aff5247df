/*
 * Saves, loads and resets the per-point data of a circle or segment contact record. Save writes
 * the base part first. It then writes all four point slots, used or not, each as position, normal
 * and two own-shape ids, so every saved record has the fixed size SavedBytes. Load reads in the
 * same order.
 */
#include "Collision2D_ShapeContact.h"

#include "Collision2D_SavedCounts.h"
#include "Core_File.h"

namespace Collision2D {

void ShapeContact::Save(Core::File& file) const
{
    COLLISION_C::Save(file);
    for (int i = 0; i < MaxPoints; ++i) {
        Core::File::WriteVector2D(file, contactPoint[i]);
        Core::File::WriteVector2D(file, normal[i]);
        Core::File::WriteInt32(file, myCircleUserId[i]);
        Core::File::WriteInt32(file, myLineSegmentUserId[i]);
    }
    Core::File::WriteInt32(file, numberOfIntersectedPoints);
    Core::File::WriteInt32(file, userId);
}

bool ShapeContact::Load(Core::File& file)
{
    COLLISION_C::Load(file);
    for (int i = 0; i < MaxPoints; ++i) {
        Core::File::ReadVector2D(file, contactPoint[i]);
        Core::File::ReadVector2D(file, normal[i]);
        Core::File::ReadInt32(file, myCircleUserId[i]);
        Core::File::ReadInt32(file, myLineSegmentUserId[i]);
    }
    int32_t points = 0;
    Core::File::ReadInt32(file, points);
    Core::File::ReadInt32(file, userId);
    // A failed read is reported before the count is judged, since a failed file yields unread
    // values.
    if (file.HasReadFailed())
        return false;
    // The field takes only a checked value: a saved 5 fails and leaves numberOfIntersectedPoints
    // as it was.
    if (points < 0 || points > MaxPoints) {
        RefuseRead(file);
        return false;
    }
    numberOfIntersectedPoints = points;
    return true;
}

void ShapeContact::ClearPoints()
{
    // Positions and normals are left as they were; the count of 0 marks them unused.
    for (int i = 0; i < MaxPoints; ++i) {
        myCircleUserId[i] = NoUserId;
        myLineSegmentUserId[i] = NoUserId;
    }
    numberOfIntersectedPoints = 0;
}

} // namespace Collision2D
