#include "Collision2D_DGEO_C.h"

#include "Collision2D_RecordLists.h"
#include "Collision2D_SavedCounts.h"

namespace Collision2D {

DGEO_C::DGEO_C() : lineSegments(5, RecordMemory()), circles(5, RecordMemory()) {}

void DGEO_C::NextLineSegment()
{
    NextRecord(lineSegments, currentLineSegmentsNumber, buffer_LineSegments, deltaBuffer);
}

void DGEO_C::NextCircle()
{
    NextRecord(circles, currentCirclesNumber, buffer_Circles, deltaBuffer);
}

void DGEO_C::Save(Core::File& file) const
{
    COLLISION_C::Save(file);
    Core::File::WriteInt32(file, buffer_LineSegments);
    Core::File::WriteInt32(file, currentLineSegmentsNumber);
    SaveUsedRecords(file, lineSegments, currentLineSegmentsNumber);
    Core::File::WriteInt32(file, buffer_Circles);
    Core::File::WriteInt32(file, currentCirclesNumber);
    SaveUsedRecords(file, circles, currentCirclesNumber);
    Core::File::WriteInt32(file, deltaBuffer);
}

bool DGEO_C::Load(Core::File& file)
{
    if (!COLLISION_C::Load(file))
        return false;
    if (!ReadHeldAndUsed(file, buffer_LineSegments, currentLineSegmentsNumber, LNS_C::SavedBytes) ||
        !LoadUsedRecords(file, lineSegments, buffer_LineSegments, currentLineSegmentsNumber))
        return false;
    if (!ReadHeldAndUsed(file, buffer_Circles, currentCirclesNumber, CIR_C::SavedBytes) ||
        !LoadUsedRecords(file, circles, buffer_Circles, currentCirclesNumber))
        return false;
    return ReadGrowthStep(file, deltaBuffer);
}

} // namespace Collision2D
