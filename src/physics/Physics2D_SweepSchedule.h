#pragma once
#include <cstdint>
#include <vector>

namespace Physics2D {

/// The order in which the solver's fast route takes its rows in a sweep:
/// any order in which every row sees exactly the values it sees when the
/// rows are taken as given, chosen so that rows that do not wait on each
/// other come next to each other. The derivation is at the top of the .cpp.
class SweepSchedule {
public:
    /// One row's two body slots; a slot at or past the slot count stands
    /// for a side that orders nothing: without a body, or on a body the
    /// caller knows no row changes.
    struct RowSides {
        uint32_t slot1;
        uint32_t slot2;
    };

    /// Orders rows over slotCount body slots. friction[j] is the row whose
    /// multiplier bounds row j, or -1 (a value outside the rows counts as
    /// -1).
    void Build(const std::vector<RowSides>& rows, const std::vector<int32_t>& friction, uint32_t slotCount);

    /// Row taken at position p of a sweep.
    const std::vector<uint32_t>& GetOrder() const { return order_; }
    /// Position in a sweep of row j.
    const std::vector<uint32_t>& GetPositions() const { return positions_; }

private:
    void ComputeLevels(const std::vector<RowSides>& rows, const std::vector<int32_t>& friction, uint32_t slotCount);
    void OrderByLevel(uint32_t rowCount);

    std::vector<uint32_t> order_;
    std::vector<uint32_t> positions_;
    /// Per row, its level (see the .cpp).
    std::vector<uint32_t> levels_;
    /// Per slot, the level after the last row walked that names it.
    std::vector<uint32_t> slotNextLevel_;
    /// Per level, where its rows start in the order (a counting sort).
    std::vector<uint32_t> levelStarts_;
    uint32_t levelCount_ = 0;
};

} // namespace Physics2D
