#pragma once
#include "Collision2D_BRECT_C.h"
#include "Collision2D_CIR_C.h"
#include "Collision2D_DGEO_C.h"
#include "Collision2D_LNS_C.h"
#include "Collision2D_RecordList.h"
#include "Collision2D_TMAP_C.h"

#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

/// The contacts one moving object took part in during the last collision
/// step, as five record lists: with moving objects in rectangle mode and in
/// geometric mode, with static circles, with static line segments and with
/// collision tile maps. Each list holds ...Held records of which the first
/// ...Used are this step's; records are reused from step to step and lists
/// only grow, so a steady scene allocates nothing.
class CollisionResults {
public:
    // The order of the fields is that of their use: what every step reads
    // (the used counts, the written lists) and where the contacts with
    // moving objects lie lead, so that they lie near an object's other hot
    // state; the other lists follow, then the held counts and the growth
    // step, which only adding a record reads.

    int32_t rectangleContactsUsed = 0;
    int32_t objectContactsUsed = 0;
    int32_t staticCircleContactsUsed = 0;
    int32_t staticLineSegmentContactsUsed = 0;
    int32_t tileMapContactsUsed = 0;
    /// The lists of which a record may differ from the state Reset leaves
    /// it in, one bit each (RectangleList ... TileMapList): set by the Open
    /// and Next calls and by Load, cleared by Reset. Not saved.
    uint8_t writtenLists = 0;
    static constexpr uint8_t RectangleList = 1;
    static constexpr uint8_t ObjectList = 2;
    static constexpr uint8_t StaticCircleList = 4;
    static constexpr uint8_t StaticLineSegmentList = 8;
    static constexpr uint8_t TileMapList = 16;
    static constexpr uint8_t AllLists = 31;
    /// The records.
    RecordList<DGEO_C> objectContacts;
    RecordList<BRECT_C> rectangleContacts;
    RecordList<CIR_C> staticCircleContacts;
    RecordList<LNS_C> staticLineSegmentContacts;
    RecordList<TMAP_C> tileMapContacts;
    int32_t objectContactsHeld = 0;
    /// Records added to a list when it runs full.
    int32_t growthStep = 5;
    int32_t rectangleContactsHeld = 0;
    int32_t staticCircleContactsHeld = 0;
    int32_t staticLineSegmentContactsHeld = 0;
    int32_t tileMapContactsHeld = 0;
    /// Records the tile-map list starts with.
    int32_t tileMapContactsInitial = 20;

    /// Five new records in each of the first four lists, twenty tile-map
    /// records, nothing used.
    CollisionResults();
    CollisionResults(const CollisionResults&) = default;
    CollisionResults& operator=(const CollisionResults&) = default;
    /// Reset, then the lists are released.
    ~CollisionResults();

    /// The record at the list's used count, for a test to fill in. Writers
    /// of records go through these (or a Next call), so that Reset knows
    /// which result sets it has to walk. Any inner record of a geometric
    /// contact opened here may be written to.
    BRECT_C& OpenRectangleContact();
    DGEO_C& OpenObjectContact();
    CIR_C& OpenStaticCircle();
    LNS_C& OpenStaticLineSegment();
    TMAP_C& OpenTileMapContact();
    /// The same record as OpenObjectContact, for a writer that opens every
    /// inner record it writes with the record's OpenLineSegment or
    /// OpenCircle, so that Reset clears only those.
    DGEO_C& OpenObjectContactByInnerRecord();

    /// The record at the list's used count is complete: moves the count on,
    /// growing the list by growthStep when it is full.
    void NextRectangleContact();
    void NextObjectContact();
    void NextStaticCircle();
    void NextStaticLineSegment();
    void NextTileMapContact();
    /// NextObjectContact for the writer of OpenObjectContactByInnerRecord:
    /// of the record, Reset clears only the inner records opened through
    /// it.
    void NextObjectContactByInnerRecord();

    /// Nothing in use any more; held geometric, circle and segment records
    /// get their own-shape user ids back to NoUserId and their counts to 0
    /// (of a geometric record, the inner records written through the calls
    /// above or the record's Open calls, or loaded).
    /// No list shrinks. A list nothing was written to since the last reset
    /// is left as it is.
    void Reset();

    /// Whether any list has a record in use.
    bool IsInCollision() const;

    /// Per list (rectangle, object, static circle, static segment, tile
    /// map): the held count, the used count and the records in use; then
    /// growthStep and tileMapContactsInitial.
    void Save(Core::File& file) const;
    /// Reads what Save wrote; each list then holds its held count of
    /// records. A used count at or above its held count, a held count
    /// beyond the saved-record limit, a growth step below 1 or a short file
    /// fail (false, the file marked as failed).
    bool Load(Core::File& file);
};

} // namespace Collision2D
