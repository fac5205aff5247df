#pragma once
#include "Collision2D_CIR_C.h"
#include "Collision2D_COLLISION_C.h"
#include "Collision2D_LNS_C.h"
#include "Collision2D_RecordList.h"

namespace Collision2D {

/// A geometric contact of a moving object with another moving object: the
/// contacts with the other object's segments and circles as inner records.
/// Only the first currentLineSegmentsNumber segment records and
/// currentCirclesNumber circle records are in use; each list holds at
/// least one record more.
struct DGEO_C : COLLISION_C {
    // What a reset reads and writes leads, the circles (the commoner kind)
    // first: a reset of a record of circles alone reads one list.

    /// How many leading inner records of each list may hold own-shape ids
    /// that ResetInnerRecords clears: every record past them is as a
    /// reset leaves it. Set by the Open calls, MarkAllWritten and Load;
    /// not saved.
    int32_t lineSegmentsWritten = 0;
    int32_t circlesWritten = 0;
    int32_t currentLineSegmentsNumber = 0;
    int32_t currentCirclesNumber = 0;
    /// buffer_Circles records, 5 new ones in a new record.
    RecordList<CIR_C> circles;
    /// buffer_LineSegments records, 5 new ones in a new record.
    RecordList<LNS_C> lineSegments;
    /// Growth step of both lists.
    int32_t deltaBuffer = 5;
    int32_t buffer_LineSegments = 5;
    int32_t buffer_Circles = 5;

    /// Five new records in each list, nothing in use.
    DGEO_C();

    /// The segment record at currentLineSegmentsNumber is complete: moves
    /// the count on, growing the list by deltaBuffer when it is full.
    void NextLineSegment();
    /// The same for circles.
    void NextCircle();

    /// The segment (circle) record at currentLineSegmentsNumber
    /// (currentCirclesNumber), for a test to fill in; ResetInnerRecords
    /// will clear it.
    LNS_C& OpenLineSegment();
    CIR_C& OpenCircle();
    /// Every inner record may have been written to: the next
    /// ResetInnerRecords clears them all.
    void MarkAllWritten();
    /// Gives the own-shape user ids of the inner records written to since
    /// the last reset back to NoUserId and the counts in use to 0.
    void ResetInnerRecords();

    /// The base part; buffer_LineSegments, currentLineSegmentsNumber and
    /// the segment records in use; buffer_Circles, currentCirclesNumber and
    /// the circle records in use; deltaBuffer.
    void Save(Core::File& file) const override;
    /// Reads what Save wrote; each list then holds its buffer count of
    /// records, new ones where none was read. Counts in use at or above
    /// their buffer counts, buffer counts beyond the saved-record limit, a
    /// growth step below 1 or a short file fail.
    bool Load(Core::File& file) override;

    /// Bytes of the smallest saved record.
    static constexpr uint64_t SavedBytes = COLLISION_C::SavedBytes + 20;
};

} // namespace Collision2D
