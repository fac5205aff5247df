#pragma once
#include <cstdint>

namespace Engine {

/// One drawable piece of a mesh: an inclusive range of its index array and
/// whether items drawing it go to the render queue's depth-sorted list.
struct MeshGroup {
    /// Position in the index array of the group's first index.
    int32_t firstIndex = 0;
    /// Position of the group's last index (inclusive).
    int32_t lastIndex = 0;
    /// Unused; every group the engine builds sets it to -1.
    int32_t reserved = -1;
    /// 1 when items drawing this group are blended (drawn back to front).
    uint8_t blended = 0;
};

} // namespace Engine
