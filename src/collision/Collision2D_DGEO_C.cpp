/*
 * Keeps the inner segment and circle records of a contact between two moving objects. The Open
 * calls hand out the record at the current count and raise a high-water mark of the records
 * written. The Next calls move the count on. ResetInnerRecords clears own-shape ids up to that
 * mark and then zeroes every count. Save writes each list's buffer count, its count in use and its
 * used records. Load marks everything written first, so a partial read is still cleared in full at
 * the next reset.
 */
#include "Collision2D_DGEO_C.h"

#include "Collision2D_RecordLists.h"
#include "Collision2D_SavedCounts.h"

#include <algorithm>
#include <limits>
#include <span>

namespace Collision2D {

// Five default records per list match the buffer counts of 5, so a count in use of 0 leaves spare
// records.
DGEO_C::DGEO_C() : circles(5, RecordMemory()), lineSegments(5, RecordMemory()) {}

void DGEO_C::NextLineSegment()
{
    NextRecord(lineSegments, currentLineSegmentsNumber, buffer_LineSegments, deltaBuffer);
}

void DGEO_C::NextCircle()
{
    NextRecord(circles, currentCirclesNumber, buffer_Circles, deltaBuffer);
}

LNS_C& DGEO_C::OpenLineSegment()
{
    // The mark only rises. With 3 written, opening index 1 keeps 3, while opening index 4 makes it
    // 5.
    lineSegmentsWritten = std::max(lineSegmentsWritten, currentLineSegmentsNumber + 1);
    return lineSegments[static_cast<size_t>(currentLineSegmentsNumber)];
}

CIR_C& DGEO_C::OpenCircle()
{
    circlesWritten = std::max(circlesWritten, currentCirclesNumber + 1);
    return circles[static_cast<size_t>(currentCirclesNumber)];
}

void DGEO_C::MarkAllWritten()
{
    // The int32 maximum lets ClearOwnShapeIds cap the count at each list's size, so every held
    // record gets cleared.
    lineSegmentsWritten = std::numeric_limits<int32_t>::max();
    circlesWritten = std::numeric_limits<int32_t>::max();
}

namespace {

// The own-shape user ids of the first written records back to NoUserId.
template <class Record>
void ClearOwnShapeIds(RecordList<Record>& list, int32_t written)
{
    // A list nothing was written to is not read.
    if (written <= 0)
        return;
    // written can exceed the records held (after MarkAllWritten or Load), so the count is clipped
    // to the list size before the span is made.
    const size_t count = std::min(list.size(), static_cast<size_t>(written));
    for (Record& record : std::span(list.data(), count)) {
        record.myCircleUserId[0] = NoUserId;
        record.myLineSegmentUserId[0] = NoUserId;
    }
}

} // namespace

void DGEO_C::ResetInnerRecords()
{
    // Clearing must come before the marks drop to 0, because it reads them to know how far to go.
    ClearOwnShapeIds(circles, circlesWritten);
    ClearOwnShapeIds(lineSegments, lineSegmentsWritten);
    lineSegmentsWritten = 0;
    circlesWritten = 0;
    currentCirclesNumber = 0;
    currentLineSegmentsNumber = 0;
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
    // This is marked before anything is read, so records a failed or partial load leaves behind
    // are still cleared by the next reset.
    MarkAllWritten();
    if (!COLLISION_C::Load(file))
        return false;
    // Counts are read and checked against the saved-record size before LoadUsedRecords runs with
    // them.
    if (!ReadHeldAndUsed(file, buffer_LineSegments, currentLineSegmentsNumber, LNS_C::SavedBytes) ||
        !LoadUsedRecords(file, lineSegments, buffer_LineSegments, currentLineSegmentsNumber))
        return false;
    if (!ReadHeldAndUsed(file, buffer_Circles, currentCirclesNumber, CIR_C::SavedBytes) ||
        !LoadUsedRecords(file, circles, buffer_Circles, currentCirclesNumber))
        return false;
    return ReadGrowthStep(file, deltaBuffer);
}

} // namespace Collision2D
