#pragma once
#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

/// One hit cell of a collision tile map.
struct TMAP_DATA_BASE {
    /// Id of the cell that was hit.
    uint8_t id = 0;
    int32_t cellX = 0;
    int32_t cellY = 0;
    /// Side code of the contact.
    int32_t collisionSide = 0;
    /// Index of the recording object's hot spot that hit, in hot-spot mode.
    int32_t hotSpotIndex = 0;

    /// id (1 byte), cellX, cellY, collisionSide, hotSpotIndex.
    void Save(Core::File& file) const;
    /// Reads what Save wrote; false when the file came up short.
    bool Load(Core::File& file);

    /// Bytes of a saved entry.
    static constexpr uint64_t SavedBytes = 17;
};

} // namespace Collision2D
