/*
 * Answers questions about one collision step's results for game code: how many contacts of each
 * kind there are, the contact at an index, which game objects own the other parties, and whether a
 * given shape id took part. Each contact list stores records together with a separate count of
 * those in use. Most queries read only the first used records, with the count clamped to the
 * stored size; the own-shape queries scan every stored record. Owners are looked up through the
 * collision engine by the ids in the records. With no results every count is 0, every entry null
 * and every test false.
 */
#include "Zorvel_CollisionResultsHandle.h"

#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionResults.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_TileMap.h"
#include "Zorvel_GameObject.h"

#include <algorithm>

namespace Zorvel {

namespace {

// The records in use of a list.
template <class Record>
size_t UsedOf(const Collision2D::RecordList<Record>& records, int32_t used)
{
    // Clamps the used count into the stored size: with 8 stored, a count of 10 gives 8 and a count
    // of -3 gives 0, so indexing below the result stays inside the list.
    return std::min(records.size(), static_cast<size_t>(std::max(used, 0)));
}

template <class Record, class Match>
bool AnyUsed(const Collision2D::RecordList<Record>& records, int32_t used, Match match)
{
    const size_t count = UsedOf(records, used);
    return std::any_of(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count), match);
}

// Whether a static record has myId among its first intersected own-shape
// ids (and, when userId >= 0, that other party).
template <class Record>
bool StaticRecordHas(const Record& record, const uint32_t (&myIds)[4], uint32_t myId, int64_t userId)
{
    // A negative userId accepts any other party; otherwise the record's userId must equal it.
    if (userId >= 0 && record.userId != static_cast<uint32_t>(userId))
        return false;
    // Only the first numberOfIntersectedPoints ids are searched, clamped to the array's four: a
    // count of 6 checks all four, while 0 or -1 checks none and so never matches.
    const int32_t points = std::clamp(record.numberOfIntersectedPoints, 0, 4);
    return std::find(myIds, myIds + points, myId) != myIds + points;
}

// IsMyLineSegmentCollided and IsMyCircleCollided: every stored record,
// also past the counts (the step gives unused records the no-id value).
template <class MyIds>
bool MyShapeCollided(const Collision2D::CollisionResults& results, uint32_t myId, int64_t userId, MyIds myIds)
{
    const auto matches = [&](const auto& record, bool firstOnly) {
        if (userId >= 0 && record.userId != static_cast<uint32_t>(userId))
            return false;
        // Records inside an object contact are matched on their first own-shape id alone, while
        // static records use the intersected-point count.
        if (firstOnly)
            return myIds(record)[0] == myId;
        return StaticRecordHas(record, myIds(record), myId, userId);
    };
    for (const Collision2D::CIR_C& record : results.staticCircleContacts)
        if (matches(record, false))
            return true;
    for (const Collision2D::LNS_C& record : results.staticLineSegmentContacts)
        if (matches(record, false))
            return true;
    // Every object contact, and every record within it, is scanned whatever the used counts say.
    for (const Collision2D::DGEO_C& contact : results.objectContacts) {
        for (const Collision2D::LNS_C& record : contact.lineSegments)
            if (matches(record, true))
                return true;
        for (const Collision2D::CIR_C& record : contact.circles)
            if (matches(record, true))
                return true;
    }
    return false;
}

// The record at index among the first used of records; null outside them.
template <class Record>
const Record* UsedEntry(const Collision2D::RecordList<Record>& records, int32_t used, int64_t index)
{
    // Negative indices, and indices at or past the used count, give null, so callers check the
    // pointer rather than the count.
    if (index < 0 || static_cast<uint64_t>(index) >= UsedOf(records, used))
        return nullptr;
    return &records[static_cast<size_t>(index)];
}

bool MeetsCriteria(const Collision2D::TMAP_DATA_BASE& entry, const TileMapEntryCriteria& criteria)
{
    // An id of -1 matches any entry; other ids are compared after truncation to a byte, so 257
    // matches an entry id of 1.
    if (criteria.id != -1 && entry.id != static_cast<uint8_t>(criteria.id))
        return false;
    // The hot-spot index counts only in hot-spot mode and only when it is not negative; negative
    // cell coordinates and a side of 0 likewise match anything.
    if (criteria.hotSpotMode && criteria.hotSpotIndex >= 0 && entry.hotSpotIndex != criteria.hotSpotIndex)
        return false;
    if (criteria.cellX >= 0 && entry.cellX != criteria.cellX)
        return false;
    if (criteria.cellY >= 0 && entry.cellY != criteria.cellY)
        return false;
    return criteria.collisionSide == 0 || entry.collisionSide == criteria.collisionSide;
}

template <class Entry>
std::vector<uint8_t> MatchingEntries(const Collision2D::RecordList<Entry>& entries, int32_t used,
                                     const TileMapEntryCriteria& criteria, int64_t start)
{
    std::vector<uint8_t> indices;
    const size_t count = UsedOf(entries, used);
    // A negative start reads from 0, and a start at or past the used count gives an empty list.
    for (size_t i = static_cast<size_t>(std::max<int64_t>(start, 0)); i < count; ++i)
        if (MeetsCriteria(entries[i], criteria))
            indices.push_back(static_cast<uint8_t>(i));
    return indices;
}

} // namespace

const Collision2D::BRECT_C* CollisionResultsHandle::SpriteRectangleEntry(int64_t index) const
{
    return results_ != nullptr ? UsedEntry(results_->rectangleContacts, results_->rectangleContactsUsed, index)
                               : nullptr;
}

const Collision2D::DGEO_C* CollisionResultsHandle::SpriteGeometricEntry(int64_t index) const
{
    return results_ != nullptr ? UsedEntry(results_->objectContacts, results_->objectContactsUsed, index) : nullptr;
}

const Collision2D::CIR_C* CollisionResultsHandle::CircleEntry(int64_t index) const
{
    return results_ != nullptr
               ? UsedEntry(results_->staticCircleContacts, results_->staticCircleContactsUsed, index)
               : nullptr;
}

const Collision2D::LNS_C* CollisionResultsHandle::LineSegmentEntry(int64_t index) const
{
    return results_ != nullptr
               ? UsedEntry(results_->staticLineSegmentContacts, results_->staticLineSegmentContactsUsed, index)
               : nullptr;
}

const Collision2D::TMAP_C* CollisionResultsHandle::TileMapEntry(int64_t index) const
{
    return results_ != nullptr ? UsedEntry(results_->tileMapContacts, results_->tileMapContactsUsed, index)
                               : nullptr;
}

std::vector<uint8_t> CollisionResultsHandle::TileMapEntries(bool newEntries, const TileMapEntryCriteria& criteria,
                                                            int64_t contactIndex, int64_t start) const
{
    // An out-of-range contact index gives an empty list rather than an error.
    const Collision2D::TMAP_C* contact = TileMapEntry(contactIndex);
    if (contact == nullptr)
        return {};
    // newEntries picks the contact's new entries with their count; otherwise its static entries
    // are used with theirs.
    if (newEntries)
        return MatchingEntries(contact->newEntries, contact->currentNewIdsNumber, criteria, start);
    return MatchingEntries(contact->staticEntries, contact->currentStaticIdsNumber, criteria, start);
}

bool CollisionResultsHandle::IsInCollision() const
{
    return results_ != nullptr && results_->IsInCollision();
}

uint32_t CollisionResultsHandle::SpriteCount(bool geometric) const
{
    if (results_ == nullptr)
        return 0;
    // geometric selects the object contacts, otherwise the rectangle contacts; both give clamped
    // used counts.
    return static_cast<uint32_t>(geometric ? UsedOf(results_->objectContacts, results_->objectContactsUsed)
                                           : UsedOf(results_->rectangleContacts, results_->rectangleContactsUsed));
}

uint32_t CollisionResultsHandle::CircleCount() const
{
    return results_ != nullptr
               ? static_cast<uint32_t>(UsedOf(results_->staticCircleContacts, results_->staticCircleContactsUsed))
               : 0;
}

uint32_t CollisionResultsHandle::LineSegmentCount() const
{
    return results_ != nullptr ? static_cast<uint32_t>(UsedOf(results_->staticLineSegmentContacts,
                                                               results_->staticLineSegmentContactsUsed))
                               : 0;
}

uint32_t CollisionResultsHandle::TileMapCount() const
{
    return results_ != nullptr
               ? static_cast<uint32_t>(UsedOf(results_->tileMapContacts, results_->tileMapContactsUsed))
               : 0;
}

GameObject* CollisionResultsHandle::SpriteOwner(uint32_t index, bool geometric) const
{
    // The count check also covers missing results, since SpriteCount is then 0; an id the engine
    // does not return an object for gives null.
    if (engine_ == nullptr || index >= SpriteCount(geometric))
        return nullptr;
    // The rectangle contact's id is converted to uint32_t for the engine lookup.
    const uint32_t id = geometric ? results_->objectContacts[index].id
                                  : static_cast<uint32_t>(results_->rectangleContacts[index].id);
    const Collision2D::DynamicObject* other = engine_->GetDynamicObject(id);
    return other != nullptr ? other->GetOwner() : nullptr;
}

void CollisionResultsHandle::SetSpriteEntry(uint32_t index, bool geometric, GameObject* owner) const
{
    // An index past the used count, or missing results, changes nothing; the owner is written into
    // the contact record itself, which SpriteOwner does not read, since it resolves owners through
    // the engine.
    if (index >= SpriteCount(geometric))
        return;
    if (geometric)
        results_->objectContacts[index].otherOwner = owner;
    else
        results_->rectangleContacts[index].otherOwner = owner;
}

GameObject* CollisionResultsHandle::TileMapOwner(uint32_t index) const
{
    if (engine_ == nullptr || index >= TileMapCount())
        return nullptr;
    const Collision2D::TileMap* map = engine_->GetTileMap(results_->tileMapContacts[index].id);
    return map != nullptr ? map->GetOwner() : nullptr;
}

bool CollisionResultsHandle::IsCollidedWithSpriteNamed(const Core::String& name, bool geometric) const
{
    // Each used contact's owner is resolved through the engine; contacts without a found owner are
    // skipped, and the first name match ends the search.
    const uint32_t count = SpriteCount(geometric);
    for (uint32_t i = 0; i < count; ++i) {
        const GameObject* owner = SpriteOwner(i, geometric);
        if (owner != nullptr && owner->Name() == name)
            return true;
    }
    return false;
}

bool CollisionResultsHandle::IsCollidedWithTileMapNamed(const Core::String& name) const
{
    const uint32_t count = TileMapCount();
    for (uint32_t i = 0; i < count; ++i) {
        // The tile map's owner is found through the engine by the contact's id, as for sprites.
        const GameObject* owner = TileMapOwner(i);
        if (owner != nullptr && owner->Name() == name)
            return true;
    }
    return false;
}

// Both levels are limited by used counts: the used object contacts, then within each one the used
// line segments, looking for a userId equal to the argument.
bool CollisionResultsHandle::IsCollidedWithSpriteLineSegment(uint32_t userId) const
{
    return results_ != nullptr &&
           AnyUsed(results_->objectContacts, results_->objectContactsUsed, [userId](const Collision2D::DGEO_C& c) {
               return AnyUsed(c.lineSegments, c.currentLineSegmentsNumber,
                              [userId](const Collision2D::LNS_C& r) { return r.userId == userId; });
           });
}

bool CollisionResultsHandle::IsCollidedWithSpriteCircle(uint32_t userId) const
{
    return results_ != nullptr &&
           AnyUsed(results_->objectContacts, results_->objectContactsUsed, [userId](const Collision2D::DGEO_C& c) {
               // As for line segments, but through each used object contact's used circles.
               return AnyUsed(c.circles, c.currentCirclesNumber,
                              [userId](const Collision2D::CIR_C& r) { return r.userId == userId; });
           });
}

bool CollisionResultsHandle::IsCollidedWithLineSegment(uint32_t userId) const
{
    // Only the used static line-segment contacts are searched, unlike IsMyLineSegmentCollided,
    // which scans every stored record.
    return results_ != nullptr && AnyUsed(results_->staticLineSegmentContacts, results_->staticLineSegmentContactsUsed,
                                          [userId](const Collision2D::LNS_C& r) { return r.userId == userId; });
}

bool CollisionResultsHandle::IsCollidedWithCircle(uint32_t userId) const
{
    return results_ != nullptr && AnyUsed(results_->staticCircleContacts, results_->staticCircleContactsUsed,
                                          [userId](const Collision2D::CIR_C& r) { return r.userId == userId; });
}

bool CollisionResultsHandle::IsMyLineSegmentCollided(uint32_t myId, int64_t userId) const
{
    // The lambda picks which four-id array of each record holds the own-shape ids: the
    // line-segment ones here, the circle ones in IsMyCircleCollided; a userId of -1 accepts any
    // other party.
    return results_ != nullptr &&
           MyShapeCollided(*results_, myId, userId, [](const auto& r) -> const uint32_t(&)[4] { return r.myLineSegmentUserId; });
}

bool CollisionResultsHandle::IsMyCircleCollided(uint32_t myId, int64_t userId) const
{
    // Same search as for line segments, over the circle own-shape ids of each record.
    return results_ != nullptr &&
           MyShapeCollided(*results_, myId, userId, [](const auto& r) -> const uint32_t(&)[4] { return r.myCircleUserId; });
}

} // namespace Zorvel
