#pragma once
#include "Collision2D_SavedCounts.h"
#include "Core_Allocation.h"
#include "Core_File.h"

#include <cstdint>
#include <vector>

/// Saving and loading the lists of collision assets (an animation's
/// frames, an actor's animations).
namespace Collision2D {

/// The count (4 bytes), then each item's Save.
template <class Item>
void SaveAssetList(Core::File& file, const std::vector<Item*>& items)
{
    Core::File::WriteInt32(file, static_cast<int32_t>(items.size()));
    for (Item* item : items)
        item->Save(&file);
}

/// Reads the count, appends that many new items and loads each; a negative
/// count, one larger than the file can hold at minBytes per item, or a
/// short item marks the file as failed and stops.
template <class Item>
void LoadAssetList(Core::File& file, std::vector<Item*>& items, uint64_t minBytes)
{
    int32_t count = 0;
    Core::File::ReadInt32(file, count);
    if (file.HasReadFailed())
        return;
    if (count < 0) {
        RefuseRead(file);
        return;
    }
    if (!file.CheckCount(static_cast<uint64_t>(count), minBytes))
        return;
    for (int32_t i = 0; i < count && !file.HasReadFailed(); ++i) {
        items.push_back(CORE_NEW Item());
        items.back()->Load(&file);
    }
}

} // namespace Collision2D
