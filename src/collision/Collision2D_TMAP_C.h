#pragma once
#include "Collision2D_COLLISION_C.h"
#include "Collision2D_TMAP_DATA.h"
#include "Collision2D_RecordList.h"
#include "Collision2D_TMAP_DATA_BASE.h"

namespace Collision2D {

/// A contact with a collision tile map: the cells that were hit, with
/// geometry (newEntries) and without (staticEntries). Only the first
/// currentNewIdsNumber and currentStaticIdsNumber entries are in use.
struct TMAP_C : COLLISION_C {
    /// Growth step of both lists.
    int32_t deltaBuffer = 5;
    int32_t currentNewIdsNumber = 0;
    int32_t currentStaticIdsNumber = 0;
    int32_t buffer_NewIds = 20;
    int32_t buffer_StaticIds = 20;
    /// buffer_NewIds entries, 20 new ones in a new record.
    RecordList<TMAP_DATA> newEntries;
    /// buffer_StaticIds entries, 20 new ones in a new record.
    RecordList<TMAP_DATA_BASE> staticEntries;

    /// Twenty new entries in each list, nothing in use.
    TMAP_C();

    /// Moves currentNewIdsNumber on (growing the list by deltaBuffer when
    /// it is full) and copies entry into the last entry in use.
    void AddNewEntry(const TMAP_DATA& entry);
    /// The same for staticEntries.
    void AddStaticEntry(const TMAP_DATA_BASE& entry);

    /// The base part; deltaBuffer, currentNewIdsNumber,
    /// currentStaticIdsNumber, buffer_NewIds, buffer_StaticIds; the new
    /// entries in use; the static entries in use.
    void Save(Core::File& file) const override;
    /// Reads what Save wrote; each list then holds its buffer count of
    /// entries, new ones where none was read. Counts as DGEO_C checks them.
    bool Load(Core::File& file) override;

    /// Bytes of the smallest saved record.
    static constexpr uint64_t SavedBytes = COLLISION_C::SavedBytes + 20;
};

} // namespace Collision2D
