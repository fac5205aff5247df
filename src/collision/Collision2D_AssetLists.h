#pragma once
#include "Collision2D_AssetRef.h"
#include "Collision2D_SavedCounts.h"
#include "Core_Allocation.h"
#include "Core_File.h"

#include <cstdint>
#include <vector>

/// Saving and loading the lists of collision assets (an animation's
/// frames, an actor's animations).
namespace Collision2D {

/// The count (4 bytes), then each item's Save. An item that has been
/// deleted meanwhile is saved as an empty one, so that the others keep
/// their places (indices name animations and frames).
template <class Item>
void SaveAssetList(Core::File& file, const std::vector<AssetRef<Item>>& items)
{
    Core::File::WriteInt32(file, static_cast<int32_t>(items.size()));
    for (const AssetRef<Item>& ref : items) {
        if (Item* item = ref.Get()) {
            item->Save(&file);
        } else {
            Item empty;
            empty.Save(&file);
        }
    }
}

/// Reads the count, appends that many new items and loads each; a negative
/// count, one larger than the file can hold at minBytes per item, or a
/// short item marks the file as failed and stops.
template <class Item>
void LoadAssetList(Core::File& file, std::vector<AssetRef<Item>>& items, uint64_t minBytes)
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
        Item* item = CORE_NEW Item();
        items.emplace_back(item);
        item->Load(&file);
    }
}

} // namespace Collision2D
