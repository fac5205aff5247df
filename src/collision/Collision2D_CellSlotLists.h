#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Collision2D {

/// Every grid cell's list of body slots for one step, held in one array:
/// the slots are first noted with their cells and counted per cell, then
/// laid out, so that each cell's list is a run of the array in the order
/// its slots were noted. The storage is kept from step to step.
class CellSlotLists {
public:
    /// Starts over with cellCount cells, each with no slot.
    void Reset(size_t cellCount);
    /// Notes slot for cell (before Lay).
    void Add(size_t cell, int32_t slot)
    {
        ++starts[cell + 1];
        noted.emplace_back(static_cast<int32_t>(cell), slot);
    }
    /// Lays every cell's slots out in the order they were noted.
    void Lay();
    /// The first slot of cell's run (after Lay).
    const int32_t* Slots(size_t cell) const { return slots.data() + starts[cell]; }
    /// How many slots cell has.
    int32_t Size(size_t cell) const { return starts[cell + 1] - starts[cell]; }
    /// The number of cells.
    size_t CellCount() const { return starts.size() - 1; }

private:
    // Where each cell's run starts, and one more: the end of the last run.
    // Before Lay, entry cell + 1 holds cell's count.
    std::vector<int32_t> starts{0};
    // The cells and slots as noted.
    std::vector<std::pair<int32_t, int32_t>> noted;
    std::vector<int32_t> slots;
};

} // namespace Collision2D
