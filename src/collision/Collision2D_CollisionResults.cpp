/*
 * Keeps the reusable contact record lists of one moving object and returns them cheaply to an
 * empty state. A writer takes the record at a list's used count with an Open call, fills it in,
 * and commits it with the matching Next call. Both calls set the list's bit in writtenLists, and
 * Reset uses those bits and the used counts to walk only records that may have been written. Save
 * and Load carry each list's held and used counts, its records in use and the two growth settings,
 * in one fixed list order.
 */
#include "Collision2D_CollisionResults.h"

#include "Collision2D_RecordLists.h"
#include "Collision2D_SavedCounts.h"

#include <algorithm>
#include <span>

namespace Collision2D {

// Each list starts with as many records as its held count (five, or twenty for tile maps) and
// nothing used, so the Open calls find a record at used count 0.
CollisionResults::CollisionResults()
    : objectContacts(5, RecordMemory()), rectangleContacts(5, RecordMemory()),
      staticCircleContacts(5, RecordMemory()), staticLineSegmentContacts(5, RecordMemory()),
      tileMapContacts(20, RecordMemory()), objectContactsHeld(5), rectangleContactsHeld(5),
      staticCircleContactsHeld(5), staticLineSegmentContactsHeld(5), tileMapContactsHeld(20)
{
}

CollisionResults::~CollisionResults()
{
    Reset();
}

namespace {

// The record at the used count of a list, the list marked as written to.
template <class Record>
Record& OpenRecord(RecordList<Record>& list, int32_t used, uint8_t& writtenLists, uint8_t bit)
{
    // The bit is set on open, not only on Next, because a record can be written and never
    // committed; Reset still walks up to it. The index is not bounds-checked, so the list must
    // already hold a record at the used count.
    writtenLists |= bit;
    return list[static_cast<size_t>(used)];
}

} // namespace

BRECT_C& CollisionResults::OpenRectangleContact()
{
    return OpenRecord(rectangleContacts, rectangleContactsUsed, writtenLists, RectangleList);
}

DGEO_C& CollisionResults::OpenObjectContact()
{
    DGEO_C& record = OpenObjectContactByInnerRecord();
    // Marks every inner record as written, so Reset clears all of them; the ByInnerRecord variant
    // leaves that to the inner records' own Open calls.
    record.MarkAllWritten();
    return record;
}

DGEO_C& CollisionResults::OpenObjectContactByInnerRecord()
{
    return OpenRecord(objectContacts, objectContactsUsed, writtenLists, ObjectList);
}

CIR_C& CollisionResults::OpenStaticCircle()
{
    return OpenRecord(staticCircleContacts, staticCircleContactsUsed, writtenLists, StaticCircleList);
}

LNS_C& CollisionResults::OpenStaticLineSegment()
{
    return OpenRecord(staticLineSegmentContacts, staticLineSegmentContactsUsed, writtenLists, StaticLineSegmentList);
}

TMAP_C& CollisionResults::OpenTileMapContact()
{
    return OpenRecord(tileMapContacts, tileMapContactsUsed, writtenLists, TileMapList);
}

void CollisionResults::NextRectangleContact()
{
    writtenLists |= RectangleList;
    NextRecord(rectangleContacts, rectangleContactsUsed, rectangleContactsHeld, growthStep);
}

void CollisionResults::NextObjectContact()
{
    // Marks the record being committed as fully written before the count moves past it; the size
    // check skips this when no record lies at the used count.
    if (static_cast<size_t>(objectContactsUsed) < objectContacts.size())
        objectContacts[static_cast<size_t>(objectContactsUsed)].MarkAllWritten();
    NextObjectContactByInnerRecord();
}

void CollisionResults::NextObjectContactByInnerRecord()
{
    writtenLists |= ObjectList;
    NextRecord(objectContacts, objectContactsUsed, objectContactsHeld, growthStep);
}

void CollisionResults::NextStaticCircle()
{
    writtenLists |= StaticCircleList;
    NextRecord(staticCircleContacts, staticCircleContactsUsed, staticCircleContactsHeld, growthStep);
}

void CollisionResults::NextStaticLineSegment()
{
    writtenLists |= StaticLineSegmentList;
    NextRecord(staticLineSegmentContacts, staticLineSegmentContactsUsed, staticLineSegmentContactsHeld, growthStep);
}

void CollisionResults::NextTileMapContact()
{
    writtenLists |= TileMapList;
    NextRecord(tileMapContacts, tileMapContactsUsed, tileMapContactsHeld, growthStep);
}

void CollisionResults::Reset()
{
    // Records are written only at a list's used count, which only grows
    // between resets: the records past it are as the last reset (or their
    // construction) left them, so only those up to it are reset. A list
    // nothing was written to since then, with nothing in use, holds nothing
    // to clear.
    // Most objects take part in no contact in a step: their counts and
    // marks already read as a reset leaves them, so nothing is written.
    if (writtenLists == 0 && !IsInCollision())
        return;
    // A list counts as touched when its bit is set or it has records in use. Its span runs one
    // past the used count, so it covers a record that was opened but never committed. With used 2
    // in a list of 5, records 0 to 2 are walked; with used 5 in a list of 5, min keeps the span to
    // the five that exist.
    const auto touched = [this](auto& records, int32_t used, uint8_t list) {
        const bool written = (writtenLists & list) != 0 || used != 0;
        return std::span(records.data(), written ? std::min(records.size(), static_cast<size_t>(used) + 1) : 0);
    };
    // Rectangle records are not walked; only their used count returns to 0.
    rectangleContactsUsed = 0;
    for (DGEO_C& record : touched(objectContacts, objectContactsUsed, ObjectList))
        record.ResetInnerRecords();
    objectContactsUsed = 0;
    for (CIR_C& record : touched(staticCircleContacts, staticCircleContactsUsed, StaticCircleList))
        record.ClearPoints();
    staticCircleContactsUsed = 0;
    for (LNS_C& record : touched(staticLineSegmentContacts, staticLineSegmentContactsUsed, StaticLineSegmentList))
        record.ClearPoints();
    staticLineSegmentContactsUsed = 0;
    for (TMAP_C& record : touched(tileMapContacts, tileMapContactsUsed, TileMapList)) {
        // Only the two entry counts of a tile-map record go back to 0; its entries are left in
        // place.
        record.currentStaticIdsNumber = 0;
        record.currentNewIdsNumber = 0;
    }
    tileMapContactsUsed = 0;
    writtenLists = 0;
}

bool CollisionResults::IsInCollision() const
{
    return rectangleContactsUsed > 0 || objectContactsUsed > 0 || staticCircleContactsUsed > 0 ||
           staticLineSegmentContactsUsed > 0 || tileMapContactsUsed > 0;
}

namespace {

template <class Record>
void SaveList(Core::File& file, const RecordList<Record>& list, int32_t held, int32_t used)
{
    // Held count first, then used count, then the used records, which is the order LoadList reads
    // them back in.
    Core::File::WriteInt32(file, held);
    Core::File::WriteInt32(file, used);
    SaveUsedRecords(file, list, used);
}

template <class Record>
bool LoadList(Core::File& file, RecordList<Record>& list, int32_t& held, int32_t& used)
{
    int32_t savedHeld = 0;
    int32_t savedUsed = 0;
    // Reads and checks the two counts, given the record's saved size. On failure the list and its
    // counts are left as they were.
    if (!ReadHeldAndUsed(file, savedHeld, savedUsed, Record::SavedBytes))
        return false;
    // The counts change together with the list, so they always name
    // records that exist.
    used = 0;
    list.clear();
    list.resize(static_cast<size_t>(savedHeld));
    held = savedHeld;
    // If the records fail to load, the list keeps savedHeld default records with used still 0, so
    // the counts still name records that exist.
    if (!LoadUsedRecords(file, list, savedHeld, savedUsed))
        return false;
    used = savedUsed;
    return true;
}

} // namespace

void CollisionResults::Save(Core::File& file) const
{
    SaveList(file, rectangleContacts, rectangleContactsHeld, rectangleContactsUsed);
    SaveList(file, objectContacts, objectContactsHeld, objectContactsUsed);
    SaveList(file, staticCircleContacts, staticCircleContactsHeld, staticCircleContactsUsed);
    SaveList(file, staticLineSegmentContacts, staticLineSegmentContactsHeld, staticLineSegmentContactsUsed);
    SaveList(file, tileMapContacts, tileMapContactsHeld, tileMapContactsUsed);
    Core::File::WriteInt32(file, growthStep);
    Core::File::WriteInt32(file, tileMapContactsInitial);
}

bool CollisionResults::Load(Core::File& file)
{
    // Every list is marked as written up front, because loaded records may differ from what Reset
    // leaves. The next Reset then walks them all, even when loading stops part way.
    writtenLists = AllLists;
    // Read in Save's order; the first failure ends the chain and leaves the later lists untouched.
    if (!LoadList(file, rectangleContacts, rectangleContactsHeld, rectangleContactsUsed) ||
        !LoadList(file, objectContacts, objectContactsHeld, objectContactsUsed) ||
        !LoadList(file, staticCircleContacts, staticCircleContactsHeld, staticCircleContactsUsed) ||
        !LoadList(file, staticLineSegmentContacts, staticLineSegmentContactsHeld, staticLineSegmentContactsUsed) ||
        !LoadList(file, tileMapContacts, tileMapContactsHeld, tileMapContactsUsed) ||
        !ReadGrowthStep(file, growthStep))
        return false;
    // Not checked here on its own; a short read shows up in HasReadFailed below.
    Core::File::ReadInt32(file, tileMapContactsInitial);
    return !file.HasReadFailed();
}

} // namespace Collision2D
