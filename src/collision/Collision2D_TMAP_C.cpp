/*
 * Records which tile-map cells were hit, in two lists: one with geometry and one without. It also
 * writes those lists to a file and reads them back. Each add calls NextRecord, which moves a used
 * count on and may grow the list by deltaBuffer, and then fills the last used slot. Save writes
 * the five counts, then the used entries of each list. Load reads the counts in that order, checks
 * them and the byte size they imply, and only then sets the counts and reads the entries.
 */
#include "Collision2D_TMAP_C.h"

#include "Collision2D_RecordLists.h"
#include "Collision2D_SavedCounts.h"

namespace Collision2D {

namespace {

// A count in use below its held count, within the saved-record limit.
bool CountsFit(int32_t used, int32_t held)
{
    // Used must lie strictly below held: with held 20, a used count of 20 is refused, and so is
    // any held count above MaxSavedRecords.
    return used >= 0 && used < held && held <= MaxSavedRecords;
}

} // namespace

TMAP_C::TMAP_C() : newEntries(20, RecordMemory()), staticEntries(20, RecordMemory()) {}

void TMAP_C::AddNewEntry(const TMAP_DATA& entry)
{
    NextRecord(newEntries, currentNewIdsNumber, buffer_NewIds, deltaBuffer);
    // NextRecord has already moved the count on, so the new entry goes at count − 1: the first add
    // fills slot 0.
    newEntries[static_cast<size_t>(currentNewIdsNumber - 1)] = entry;
}

void TMAP_C::AddStaticEntry(const TMAP_DATA_BASE& entry)
{
    NextRecord(staticEntries, currentStaticIdsNumber, buffer_StaticIds, deltaBuffer);
    staticEntries[static_cast<size_t>(currentStaticIdsNumber - 1)] = entry;
}

void TMAP_C::Save(Core::File& file) const
{
    COLLISION_C::Save(file);
    Core::File::WriteInt32(file, deltaBuffer);
    Core::File::WriteInt32(file, currentNewIdsNumber);
    Core::File::WriteInt32(file, currentStaticIdsNumber);
    Core::File::WriteInt32(file, buffer_NewIds);
    Core::File::WriteInt32(file, buffer_StaticIds);
    SaveUsedRecords(file, newEntries, currentNewIdsNumber);
    SaveUsedRecords(file, staticEntries, currentStaticIdsNumber);
}

bool TMAP_C::Load(Core::File& file)
{
    if (!COLLISION_C::Load(file) || !ReadGrowthStep(file, deltaBuffer))
        return false;
    int32_t usedNew = 0, usedStatic = 0, heldNew = 0, heldStatic = 0;
    Core::File::ReadInt32(file, usedNew);
    Core::File::ReadInt32(file, usedStatic);
    Core::File::ReadInt32(file, heldNew);
    Core::File::ReadInt32(file, heldStatic);
    if (file.HasReadFailed())
        return false;
    if (!CountsFit(usedNew, heldNew) || !CountsFit(usedStatic, heldStatic)) {
        RefuseRead(file);
        return false;
    }
    // Example: 3 new and 2 static entries need 3 × 37 + 2 × 17 = 145 bytes. The products are taken
    // in 64 bits so that large counts cannot overflow.
    const uint64_t entryBytes = static_cast<uint64_t>(usedNew) * TMAP_DATA::SavedBytes +
                                static_cast<uint64_t>(usedStatic) * TMAP_DATA_BASE::SavedBytes;
    if (!file.CheckCount(entryBytes, 1))
        return false;
    // Both lists take their held counts before anything can fail, so that
    // every count keeps naming entries that exist.
    staticEntries.clear();
    staticEntries.resize(static_cast<size_t>(heldStatic));
    currentNewIdsNumber = usedNew;
    currentStaticIdsNumber = usedStatic;
    buffer_NewIds = heldNew;
    buffer_StaticIds = heldStatic;
    return LoadUsedRecords(file, newEntries, heldNew, usedNew) &&
           LoadUsedRecords(file, staticEntries, heldStatic, usedStatic);
}

} // namespace Collision2D
