// Contact records and result sets: list growth, reset, saved forms (with
// hostile counts and cut files) and the script tables built from them.
#include "CollisionScriptFixture.h"
#include "Collision2D_CollisionResults.h"
#include "Collision2D_ContactTables.h"
#include "Collision2D_SavedCounts.h"
#include "Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Collision2D;
using CollisionTest::Bytes;
using CollisionTest::CollisionScripts;

// Saves a record through its reference-taking Save and returns the bytes.
template <class Record>
std::vector<uint8_t> Saved(const Record& record)
{
    Core::MemoryFile file;
    record.Save(file);
    return Bytes(file);
}

// Saved, loaded into a new record and saved again: the same bytes; every
// cut copy fails to load.
template <class Record>
void ExpectRoundTrip(const Record& record)
{
    // Besides the same bytes after a reload, Load must report success and consume the whole file,
    // and each cut copy must both return false and set the read-failed flag.
    const std::vector<uint8_t> saved = Saved(record);
    Core::MemoryFile file(saved.data(), static_cast<int>(saved.size()));
    Record loaded;
    EXPECT_TRUE(loaded.Load(file));
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(Saved(loaded), saved);
    for (size_t length = 0; length < saved.size(); ++length) {
        Core::MemoryFile cut(saved.data(), static_cast<int>(length));
        Record partial;
        EXPECT_FALSE(partial.Load(cut)) << length;
        EXPECT_TRUE(cut.HasReadFailed()) << length;
    }
}

// Overwrites the 4-byte value at offset of bytes.
void Patch(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Besides returning Load's result, checks that it agrees with the read-failed flag, so a rejected
// count must also mark the file as failed.
template <class Record>
bool Loads(const std::vector<uint8_t>& bytes)
{
    Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Record record;
    const bool loaded = record.Load(file);
    EXPECT_EQ(loaded, !file.HasReadFailed());
    return loaded;
}

// Fills every field from seed so each one shows in a round trip: seed 3 gives id 3, position (3,
// -3), orientation 1.5 and penetration 0.75. The near-maximum user id checks unsigned storage.
LNS_C SegmentContact(float seed)
{
    LNS_C record;
    record.id = static_cast<int32_t>(seed);
    record.contactPosition = Math::Point2D(seed, -seed);
    record.contactOrientation = seed / 2;
    record.penetrationDistance = seed / 4;
    record.numberOfIntersectedPoints = 2;
    record.userId = 0xFFFFFFF0u;
    for (int i = 0; i < 4; ++i) {
        record.contactPoint[i] = Math::Point2D(seed + i, i);
        record.normal[i] = Math::Vector2D(0, 1);
    }
    record.myCircleUserId[1] = 77;
    return record;
}

// Writes six segment records, each at the used count before moving it on. The list starts at 5, so
// the fifth NextLineSegment grows it to 10 and the sixth record lands in slot 5.
DGEO_C GeometricContact()
{
    DGEO_C record;
    record.id = -5;
    for (int i = 0; i < 6; ++i) {
        record.lineSegments[record.currentLineSegmentsNumber] = SegmentContact(static_cast<float>(i + 1));
        record.NextLineSegment();
    }
    record.circles[0].userId = 3;
    record.NextCircle();
    return record;
}

// One new entry and 22 static entries: the static list grows from 20 to 25 on the twentieth add,
// so the record ends with 22 of 25 static entries used.
TMAP_C TileMapContact()
{
    TMAP_C record;
    record.id = 8536;
    TMAP_DATA entry;
    entry.id = 200;
    entry.cellX = 3;
    entry.cellY = -4;
    entry.position = Math::Point2D(1, 2);
    entry.normal = Math::Vector2D(0, -1);
    entry.zAngle = 90;
    record.AddNewEntry(entry);
    for (int i = 0; i < 22; ++i) {
        TMAP_DATA_BASE cell;
        cell.cellX = i;
        record.AddStaticEntry(cell);
    }
    return record;
}

TEST(ContactRecords, InnerListsGrowAsSoonAsTheyAreFull)
{
    // Both inner lists start with 5 records.
    DGEO_C record;
    EXPECT_EQ(record.lineSegments.size(), 5u);
    EXPECT_EQ(record.circles.size(), 5u);
    // Filling the fifth slot grows the segment list by 5 at once, to 10; the circle list is
    // untouched and stays at 5.
    for (int i = 0; i < 5; ++i)
        record.NextLineSegment();
    EXPECT_EQ(record.lineSegments.size(), 10u);
    EXPECT_EQ(record.buffer_LineSegments, 10);
    EXPECT_EQ(record.currentLineSegmentsNumber, 5);
    EXPECT_EQ(record.buffer_Circles, 5);

    TMAP_C tiles;
    EXPECT_EQ(tiles.newEntries.size(), 20u);
    // The static list starts at 20 and grows to 25 on the twentieth add, keeping the entries
    // already added; the new-entry list stays at 20.
    for (int i = 0; i < 20; ++i) {
        TMAP_DATA_BASE cell;
        cell.cellX = i;
        tiles.AddStaticEntry(cell);
    }
    EXPECT_EQ(tiles.staticEntries.size(), 25u);
    EXPECT_EQ(tiles.buffer_StaticIds, 25);
    EXPECT_EQ(tiles.staticEntries[19].cellX, 19);
    EXPECT_EQ(tiles.buffer_NewIds, 20);
}

// Every record type must round-trip, including defaults and the extreme values SegmentContact and
// TileMapContact set.
TEST(ContactRecords, EverySavedRecordReadsBackByteForByte)
{
    COLLISION_C plain;
    plain.id = -1;
    plain.contactPosition = Math::Point2D(1, 2);
    ExpectRoundTrip(plain);
    ExpectRoundTrip(SegmentContact(3));
    CIR_C circle;
    circle.numberOfIntersectedPoints = 4;
    ExpectRoundTrip(circle);
    BRECT_C rect;
    rect.id = 9536;
    rect.rectangleIntersection = ZorRect(1, 2, 3, 4);
    ExpectRoundTrip(rect);
    ExpectRoundTrip(GeometricContact());
    ExpectRoundTrip(TileMapContact());
    TMAP_DATA data;
    data.id = 255;
    data.zAngle = 1;
    ExpectRoundTrip(data);
    ExpectRoundTrip(TMAP_DATA_BASE());
    // Saved sizes must match the declared SavedBytes constants, which the offsets in the
    // hostile-count test rely on.
    EXPECT_EQ(Saved(SegmentContact(1)).size(), ShapeContact::SavedBytes);
    EXPECT_EQ(Saved(rect).size(), BRECT_C::SavedBytes);
}

TEST(ContactRecords, LoadedListsHoldTheirBufferCountOfRecords)
{
    TMAP_C record;
    for (int i = 0; i < 20; ++i)
        record.AddStaticEntry(TMAP_DATA_BASE());
    // Only 2 entries are marked used, yet the loaded list must have the 25 held, so the held
    // count, not the used count, sets the loaded size.
    record.currentStaticIdsNumber = 2;
    record.staticEntries[1].cellY = 6;
    Core::MemoryFile file;
    record.Save(file);
    TMAP_C loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.staticEntries.size(), 25u);
    EXPECT_EQ(loaded.buffer_StaticIds, 25);
    EXPECT_EQ(loaded.currentStaticIdsNumber, 2);
    EXPECT_EQ(loaded.staticEntries[1].cellY, 6);

    Core::MemoryFile geometric;
    GeometricContact().Save(geometric);
    DGEO_C dgeo;
    ASSERT_TRUE(dgeo.Load(geometric));
    EXPECT_EQ(dgeo.lineSegments.size(), 10u);
    // Slot 5 holds the sixth record, built from seed 6.
    EXPECT_EQ(dgeo.lineSegments[5].contactPosition, Math::Point2D(6, -6));
    // Slot 6 was never written, so after loading it is a default record with user id 0.
    EXPECT_EQ(dgeo.lineSegments[6].userId, 0u) << "a new record where none was read";
}

TEST(ContactRecords, HostileCountsFailToLoad)
{
    // DGEO_C: the base part (20 bytes), then held and used segment counts.
    const std::vector<uint8_t> dgeo = Saved(GeometricContact());
    // Six segment records are saved after the two counts, so the circle counts start 20 + 8 + 6 ×
    // SavedBytes into the file.
    const size_t circleCounts = 20 + 8 + 6 * ShapeContact::SavedBytes;
    struct Case {
        size_t offset;
        int32_t value;
    };
    const Case dgeoCases[] = {
        {20, 6},                            // held equals used
        {20, 3},                            // held below used
        {20, MaxSavedRecords + 1},          // held beyond any scene
        {24, -1},                           // negative used
        {24, 9},                            // more records used than saved
        {circleCounts, 0x7FFFFFFF},         // huge circle held count
        {dgeo.size() - 4, 0},               // growth step 0
    };
    for (const Case& c : dgeoCases) {
        std::vector<uint8_t> bytes = dgeo;
        Patch(bytes, c.offset, c.value);
        EXPECT_FALSE(Loads<DGEO_C>(bytes)) << c.offset << " = " << c.value;
    }

    // TMAP_C: the base part, then step, used new, used static, held new,
    // held static.
    const std::vector<uint8_t> tmap = Saved(TileMapContact());
    // Offsets 20 to 36 are step, used new, used static, held new and held static: a negative step,
    // used new equal to held new (20), used static 30 over 25 held, held new 0, and held static
    // negative or twice MaxSavedRecords must all be rejected.
    const Case tmapCases[] = {{20, -5}, {24, 20}, {28, 30}, {32, 0}, {36, -1}, {36, MaxSavedRecords * 2}};
    for (const Case& c : tmapCases) {
        std::vector<uint8_t> bytes = tmap;
        Patch(bytes, c.offset, c.value);
        EXPECT_FALSE(Loads<TMAP_C>(bytes)) << c.offset << " = " << c.value;
    }

    // Segment bytes are loaded as CIR_C here, so the two share one saved layout.
    std::vector<uint8_t> circle = Saved(SegmentContact(1));
    // The intersected-point count sits 8 bytes before the end; 5 exceeds the four point slots.
    Patch(circle, ShapeContact::SavedBytes - 8, 5);
    EXPECT_FALSE(Loads<CIR_C>(circle)) << "more points than a record has";
}

TEST(CollisionResultsSet, GrowsResetsAndCopiesAsAWhole)
{
    CollisionResults results;
    // Four lists start with 5 records and the tile-map list with 20.
    EXPECT_EQ(results.rectangleContacts.size(), 5u);
    EXPECT_EQ(results.objectContacts.size(), 5u);
    EXPECT_EQ(results.staticCircleContacts.size(), 5u);
    EXPECT_EQ(results.staticLineSegmentContacts.size(), 5u);
    EXPECT_EQ(results.tileMapContacts.size(), 20u);
    EXPECT_FALSE(results.IsInCollision());

    // Five NextStaticCircle calls fill the fifth slot, so the list grows to 10 held with 5 used;
    // twenty tile-map calls take that list from 20 to 25.
    for (int i = 0; i < 5; ++i) {
        results.staticCircleContacts[results.staticCircleContactsUsed].myCircleUserId[2] = 1;
        results.staticCircleContacts[results.staticCircleContactsUsed].numberOfIntersectedPoints = 3;
        results.NextStaticCircle();
    }
    EXPECT_EQ(results.staticCircleContactsHeld, 10);
    EXPECT_EQ(results.staticCircleContactsUsed, 5);
    for (int i = 0; i < 20; ++i)
        results.NextTileMapContact();
    EXPECT_EQ(results.tileMapContacts.size(), 25u);
    results.objectContacts[0].lineSegments[2].myLineSegmentUserId[0] = 4;
    results.objectContacts[0].currentCirclesNumber = 2;
    results.NextObjectContact();
    results.NextStaticLineSegment();
    results.NextStaticLineSegment();
    EXPECT_TRUE(results.IsInCollision());

    // Copy-assignment copies every list, counts and records included.
    CollisionResults copy;
    copy = results;
    EXPECT_EQ(copy.staticLineSegmentContactsUsed, 2);
    EXPECT_EQ(copy.staticCircleContactsUsed, 5);
    EXPECT_EQ(copy.tileMapContactsHeld, 25);

    // Reset keeps the 10 held records but clears each one: zero intersected points, NoUserId in
    // every user-id slot, and inner counts set to 0.
    results.Reset();
    EXPECT_FALSE(results.IsInCollision());
    EXPECT_EQ(results.staticCircleContactsHeld, 10);
    for (const CIR_C& record : results.staticCircleContacts) {
        EXPECT_EQ(record.numberOfIntersectedPoints, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(record.myCircleUserId[i], NoUserId);
    }
    EXPECT_EQ(results.objectContacts[0].lineSegments[2].myLineSegmentUserId[0], NoUserId);
    EXPECT_EQ(results.objectContacts[0].currentCirclesNumber, 0);
    EXPECT_EQ(copy.staticCircleContacts[0].numberOfIntersectedPoints, 3) << "the copy has records of its own";
}

TEST(CollisionResultsSet, SavesTheRecordsInUseAndLoadsEveryHeldOne)
{
    CollisionResults results;
    for (int i = 0; i < 5; ++i)
        results.NextStaticCircle();
    // 3 of 10 held circle records are in use.
    results.staticCircleContactsUsed = 3;
    results.staticCircleContacts[2].userId = 99;
    results.objectContacts[0] = GeometricContact();
    results.NextObjectContact();
    results.tileMapContacts[0] = TileMapContact();
    results.NextTileMapContact();
    results.NextRectangleContact();

    Core::MemoryFile file;
    results.Save(file);
    const std::vector<uint8_t> saved = Bytes(file);
    CollisionResults loaded;
    // The load builds all 10 held records while keeping the used count of 3.
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.staticCircleContactsHeld, 10);
    EXPECT_EQ(loaded.staticCircleContacts.size(), 10u);
    EXPECT_EQ(loaded.staticCircleContactsUsed, 3);
    EXPECT_EQ(loaded.staticCircleContacts[2].userId, 99u);
    Core::MemoryFile again;
    loaded.Save(again);
    EXPECT_EQ(Bytes(again), saved);

    // Even a failed load must leave each list's size equal to its held count and the used count
    // below it, so a half-loaded set can still be used.
    for (size_t length = 0; length < saved.size(); ++length) {
        Core::MemoryFile cut(saved.data(), static_cast<int>(length));
        CollisionResults partial;
        EXPECT_FALSE(partial.Load(cut)) << length;
        EXPECT_EQ(partial.rectangleContacts.size(), static_cast<size_t>(partial.rectangleContactsHeld));
        EXPECT_LT(partial.rectangleContactsUsed, partial.rectangleContactsHeld);
    }
    std::vector<uint8_t> hostile = saved;
    // The rectangle list's held count is saved at offset 0 and its used count at offset 4; 5 used
    // of 5 held breaks the held-above-used rule.
    Patch(hostile, 4, 5); // rectangle list: 5 used of 5 held
    EXPECT_FALSE(Loads<CollisionResults>(hostile));
    hostile = saved;
    Patch(hostile, 0, 0x7FFFFFFF);
    EXPECT_FALSE(Loads<CollisionResults>(hostile));
}

TEST(CollisionResultsSet, ARecordOpenedOrLoadedIsResetEvenWhenNoneIsInUse)
{
    // Writers open the record at the used count and may leave it without
    // moving the count on; a reset must still clear it.
    CollisionResults opened;
    opened.Reset();
    // Each Open call returns the record at the list's used count without moving it, so these
    // writes land in slot 0 while every used count stays 0.
    opened.OpenStaticCircle().myCircleUserId[1] = 4;
    opened.OpenStaticLineSegment().numberOfIntersectedPoints = 2;
    opened.OpenObjectContact().circles[3].myCircleUserId[0] = 5;
    opened.OpenTileMapContact().currentStaticIdsNumber = 3;
    opened.Reset();
    EXPECT_EQ(opened.staticCircleContacts[0].myCircleUserId[1], NoUserId);
    EXPECT_EQ(opened.staticLineSegmentContacts[0].numberOfIntersectedPoints, 0);
    EXPECT_EQ(opened.objectContacts[0].circles[3].myCircleUserId[0], NoUserId);
    EXPECT_EQ(opened.tileMapContacts[0].currentStaticIdsNumber, 0);

    CollisionResults written;
    written.OpenStaticCircle().numberOfIntersectedPoints = 2;
    // Open twice without Next returns the same record, so both writes go to slot 0 before
    // NextStaticCircle counts it.
    written.OpenStaticCircle().myLineSegmentUserId[3] = 8;
    written.NextStaticCircle();
    Core::MemoryFile file;
    written.Save(file);
    CollisionResults loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.staticCircleContacts[0].myLineSegmentUserId[3], 8u);
    loaded.Reset();
    EXPECT_EQ(loaded.staticCircleContacts[0].myLineSegmentUserId[3], NoUserId) << "loaded records are reset";
    EXPECT_EQ(loaded.staticCircleContacts[0].numberOfIntersectedPoints, 0);
}

TEST(CollisionResultsSet, InnerRecordsOpenedOneByOneAreAllReset)
{
    // The collision step's writer opens each inner record it fills: "c" and
    // "s" fill a circle or segment record and move its count on, "o" fills
    // the circle record at the count and leaves it, "0" sets both counts
    // back (an earlier contact replaces those found so far), "n" moves on
    // to the next geometric record.
    const char* const cases[] = {"c", "o", "ccc", "cc0c", "ccccccccccc", "scsc0o", "sssssss0s", "cn", "ccnso0sn"};
    for (const char* writes : cases) {
        CollisionResults results;
        // Round 0 runs on a fresh set; round 1 repeats the writes on the set reset at the end of
        // round 0.
        for (int round = 0; round < 2; ++round) { // a fresh set, then one reset before
            // Ids start at 1 and increase, so every written slot holds a value other than NoUserId
            // until reset.
            uint32_t id = 1;
            for (const char* op = writes; *op != '\0'; ++op) {
                DGEO_C& record = results.OpenObjectContactByInnerRecord();
                switch (*op) {
                case 'c':
                case 'o': {
                    CIR_C& circle = record.OpenCircle();
                    circle.myCircleUserId[0] = id++;
                    circle.myLineSegmentUserId[0] = id++;
                    if (*op == 'c')
                        record.NextCircle();
                    break;
                }
                case 's':
                    record.OpenLineSegment().myLineSegmentUserId[0] = id++;
                    record.NextLineSegment();
                    break;
                case '0': record.currentCirclesNumber = record.currentLineSegmentsNumber = 0; break;
                // Any character not handled above, here 'n', moves on to the next geometric
                // record.
                default: results.NextObjectContactByInnerRecord(); break;
                }
            }
            results.Reset();
            EXPECT_FALSE(results.IsInCollision()) << writes;
            const auto cleared = [](const ShapeContact& inner) {
                return inner.myCircleUserId[0] == NoUserId && inner.myLineSegmentUserId[0] == NoUserId;
            };
            for (const DGEO_C& record : results.objectContacts) {
                // Reset must zero the used counts and the written counters, which cover slots
                // filled then given up by '0' or left open by 'o'.
                EXPECT_EQ(record.currentCirclesNumber + record.currentLineSegmentsNumber, 0) << writes;
                EXPECT_EQ(record.circlesWritten + record.lineSegmentsWritten, 0) << writes;
                // Every held inner record must be cleared, including slots past the used count and
                // those added when 11 'c' writes grow the list past 10.
                EXPECT_TRUE(std::all_of(record.circles.begin(), record.circles.end(), cleared)) << writes;
                EXPECT_TRUE(std::all_of(record.lineSegments.begin(), record.lineSegments.end(), cleared)) << writes;
            }
        }
    }
}

TEST(CollisionResultsSet, RecordListsTakeTheirStorageFromTheRecordPool)
{
    CollisionResults results;
    // Six rounds grow the object list and the first record's circle list from 5 to 10, and the
    // first tile-map record's static list to 25, so lists grown after construction are checked
    // too.
    for (int i = 0; i < 6; ++i) {
        results.NextObjectContact();
        results.objectContacts[0].NextCircle();
        results.tileMapContacts[0].AddStaticEntry(TMAP_DATA_BASE());
    }
    Core::MemoryFile file;
    results.Save(file);
    CollisionResults loaded;
    ASSERT_TRUE(loaded.Load(file));
    // Both the built set and the loaded one must take every list's storage, inner lists included,
    // from RecordMemory().
    for (const CollisionResults* set : {&results, &loaded}) {
        EXPECT_EQ(set->rectangleContacts.get_allocator().resource(), RecordMemory());
        EXPECT_EQ(set->staticCircleContacts.get_allocator().resource(), RecordMemory());
        EXPECT_EQ(set->staticLineSegmentContacts.get_allocator().resource(), RecordMemory());
        for (const DGEO_C& record : set->objectContacts) {
            EXPECT_EQ(record.circles.get_allocator().resource(), RecordMemory());
            EXPECT_EQ(record.lineSegments.get_allocator().resource(), RecordMemory());
        }
        for (const TMAP_C& record : set->tileMapContacts) {
            EXPECT_EQ(record.newEntries.get_allocator().resource(), RecordMemory());
            EXPECT_EQ(record.staticEntries.get_allocator().resource(), RecordMemory());
        }
    }
    EXPECT_EQ(loaded.objectContacts.size(), 10u);
    EXPECT_EQ(loaded.objectContacts[0].circles.size(), 10u);
}

// The table the builder leaves on the stack, read back through a script.
class ContactTables : public CollisionScripts {
protected:
    // The builder must push exactly one value; it is stored as the script global t and the
    // expression is evaluated against it.
    double Field(const std::function<int(lua_State*)>& build, const std::string& expression)
    {
        lua_settop(L, 0);
        EXPECT_EQ(build(L), 1);
        lua_setglobal(L, "t");
        return Number(expression);
    }
};

TEST_F(ContactTables, ShapeContactTablesHoldFourOfEverything)
{
    CIR_C record;
    record.id = static_cast<int32_t>(MakeCollisionId(CollisionKind::StaticCircle, 1, 128, 0));
    record.numberOfIntersectedPoints = 1;
    record.contactPoint[0] = Math::Point2D(3, 4);
    record.normal[3] = Math::Vector2D(0, -1);
    record.userId = 0xFFFFFFFFu;
    record.myLineSegmentUserId[0] = 6;
    auto build = [&record](lua_State* S) { return PushCIR_C(S, &record); };
    // A layer index of 128 makes the id negative once cast to int32_t, and the table must keep the
    // sign.
    EXPECT_LT(Field(build, "t.id"), 0) << "a layer index of 128 or more reads as negative";
    // Each of the four arrays has 4 entries, 16 in all, whatever numberOfIntersectedPoints says.
    EXPECT_EQ(Field(build, "#t.contactPoint + #t.normal + #t.myCircleUserId + #t.myLineSegmentUserId"), 16);
    EXPECT_EQ(Field(build, "t.numberOfIntersectedPoints"), 1);
    // Script arrays start at 1: contactPoint[1] is C index 0 and normal[4] is index 3.
    EXPECT_EQ(Field(build, "t.contactPoint[1].Y"), 4);
    EXPECT_EQ(Field(build, "t.normal[4].Y"), -1);
    // The user id 0xFFFFFFFF must read as 4294967295, not -1.
    EXPECT_EQ(Field(build, "t.userId"), 4294967295.0);
    EXPECT_EQ(Field(build, "t.myLineSegmentUserId[1]"), 6);
    EXPECT_EQ(Field(build, "t.myCircleUserId[2]"), 192038273);
    // A null record pushes nothing and returns -1.
    EXPECT_EQ(PushLNS_C(L, nullptr), -1);
}

TEST_F(ContactTables, ListTablesHoldEveryRecordHeld)
{
    const DGEO_C record = GeometricContact();
    auto geometric = [&record](lua_State* S) { return PushDGEO_C(S, &record); };
    // The table lists all 10 held records though only 6 are used, and buffer_Circles reports the 5
    // circle records held.
    EXPECT_EQ(Field(geometric, "#t.lineSegments"), 10) << "held, not used";
    EXPECT_EQ(Field(geometric, "t.currentLineSegmentsNumber"), 6);
    EXPECT_EQ(Field(geometric, "t.buffer_Circles"), 5);
    EXPECT_EQ(Field(geometric, "t.lineSegments[6].contactPosition.X"), 6);
    EXPECT_EQ(Field(geometric, "t.circles[1].userId"), 3);

    const TMAP_C tiles = TileMapContact();
    auto tileMap = [&tiles](lua_State* S) { return PushTMAP_C(S, &tiles); };
    EXPECT_EQ(Field(tileMap, "#t.newEntries"), 20);
    EXPECT_EQ(Field(tileMap, "#t.staticEntries"), 25);
    EXPECT_EQ(Field(tileMap, "t.currentStaticIdsNumber"), 22);
    // The first new entry gives 200 + (-4) + 90 = 286.
    EXPECT_EQ(Field(tileMap, "t.newEntries[1].id + t.newEntries[1].cellY + t.newEntries[1].zAngle"), 286);
    EXPECT_EQ(Field(tileMap, "t.newEntries[1].normal.Y"), -1);
    // staticEntries[22] is C index 21, the last entry used, whose cellX is 21.
    EXPECT_EQ(Field(tileMap, "t.staticEntries[22].cellX"), 21);

    BRECT_C rect;
    rect.rectangleIntersection = ZorRect(4, 1, 3, 2);
    rect.contactOrientation = 45;
    auto rectangle = [&rect](lua_State* S) { return PushBRECT_C(S, &rect); };
    EXPECT_EQ(Field(rectangle, "t.rectangleIntersection.top - t.rectangleIntersection.bottom"), 2);
    EXPECT_EQ(Field(rectangle, "t.contactOrientation"), 45);
    COLLISION_C plain;
    plain.penetrationDistance = 0.5f;
    // 0.5 is exact in float, so the table must read exactly 0.5.
    EXPECT_EQ(Field([&plain](lua_State* S) { return PushCOLLISION_C(S, &plain); }, "t.penetrationDistance"), 0.5);
}

TEST_F(ContactTables, AMissingLibraryFunctionIsAScriptError)
{
    // With the script's CreateCIR_C removed, building a CIR_C table must raise an error that
    // lua_pcall catches, not return quietly.
    Run("CreateCIR_C = nil");
    lua_pushcfunction(L, [](lua_State* S) {
        CIR_C record;
        return PushCIR_C(S, &record) > 0 ? 1 : 0;
    });
    EXPECT_NE(lua_pcall(L, 0, 1, 0), 0);
    lua_settop(L, 0);
}

} // namespace
