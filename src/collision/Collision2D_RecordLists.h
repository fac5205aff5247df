#pragma once
#include "Collision2D_RecordList.h"
#include "Core_File.h"

#include <cstdint>

/// The growable record lists of contact records and result sets: a list
/// holds `held` records (its length) of which the first `used` are in use.
/// Records are never freed during play; a list only grows.
namespace Collision2D {

/// Moves the used count on; when it reaches the held count, step new
/// records are appended and held grows by step.
template <class Record>
void NextRecord(RecordList<Record>& list, int32_t& used, int32_t& held, int32_t step)
{
    ++used;
    if (used >= held) {
        list.resize(list.size() + static_cast<size_t>(step));
        held += step;
    }
}

/// Writes the Save of the first used records.
template <class Record>
void SaveUsedRecords(Core::File& file, const RecordList<Record>& list, int32_t used)
{
    for (int32_t i = 0; i < used; ++i)
        list[static_cast<size_t>(i)].Save(file);
}

/// Makes the list held new records and loads the first used of them (the
/// counts already checked); false when a record does not read.
template <class Record>
bool LoadUsedRecords(Core::File& file, RecordList<Record>& list, int32_t held, int32_t used)
{
    list.clear();
    list.resize(static_cast<size_t>(held));
    for (int32_t i = 0; i < used; ++i)
        if (!list[static_cast<size_t>(i)].Load(file))
            return false;
    return true;
}

} // namespace Collision2D
