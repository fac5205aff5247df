#include "Collision2D_CellSlotLists.h"

namespace Collision2D {

void CellSlotLists::Reset(size_t cellCount)
{
    starts.assign(cellCount + 1, 0);
    noted.clear();
}

void CellSlotLists::Lay()
{
    for (size_t cell = 1; cell < starts.size(); ++cell)
        starts[cell] += starts[cell - 1];
    slots.resize(noted.size());
    // Each cell's next place is its start, moved on as it fills; the
    // starts are taken back from the run ends afterwards.
    for (const std::pair<int32_t, int32_t>& entry : noted)
        slots[static_cast<size_t>(starts[static_cast<size_t>(entry.first)]++)] = entry.second;
    for (size_t cell = starts.size() - 1; cell > 0; --cell)
        starts[cell] = starts[cell - 1];
    starts[0] = 0;
}

} // namespace Collision2D
