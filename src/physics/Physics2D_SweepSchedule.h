#pragma once
#include <cstdint>
#include <vector>

namespace Physics2D {

/// The order in which a Gauss-Seidel sweep takes its rows. A row reads and
/// writes only the accumulators of its two bodies and the multiplier of its
/// friction row, so two rows that share neither can be taken in either
/// order with the same bits. The schedule gives every row a level above
/// those of the earlier rows it shares a body or a coupling with and below
/// those of the later ones, and takes the rows level by level, keeping the
/// given order within a level: independent rows come next to each other,
/// where the processor can overlap them, and every row still sees exactly
/// the values it would see in the given order.
///
/// A body that only ever receives zero terms (every row's entries for it
/// are zero) and whose accumulator starts at +0 keeps +0 for as long as
/// every step stays finite; such a body is marked constant and ties no rows
/// together. The caller checks the finite condition after the sweeps.
///
/// A row that directly follows the row that bounds it, over the same two
/// distinct slots, and that bounds no row itself (a contact's friction row
/// after its normal row) is taken right after that row: every row the
/// levels place between them shares no body with either, so the sweep can
/// relax the two together.
class SweepSchedule {
public:
    /// One row's two body slots.
    struct RowSides {
        uint32_t slot1;
        uint32_t slot2;
    };

    /// Builds the schedule of rows over slotCount body slots. friction[j]
    /// is the row whose multiplier bounds row j (-1: none); mayBeConstant[s]
    /// tells whether slot s holds +0 in all three entries and no row's
    /// terms for it may move it (a side's terms may not when all three of
    /// its entries are zero). Rows over the same slots with the same
    /// couplings and constant bodies as the last Build's keep the order
    /// built then. The rows and couplings are taken over rather than
    /// copied: rows and friction come back holding these or an earlier
    /// Build's, and GetRows and GetFriction give these.
    void Build(std::vector<RowSides>& rows, std::vector<int32_t>& friction, const std::vector<uint8_t>& mayBeConstant);
    /// The given order, no constant bodies; the last Build's rows and
    /// couplings stay.
    void BuildInOrder(uint32_t rowCount, uint32_t slotCount);

    /// The rows the last Build took.
    const std::vector<RowSides>& GetRows() const { return lastRows_; }
    /// The couplings the last Build took.
    const std::vector<int32_t>& GetFriction() const { return lastFriction_; }

    /// Row taken at position p of a sweep.
    const std::vector<uint32_t>& GetOrder() const { return order_; }
    /// Position in a sweep of row j.
    const std::vector<uint32_t>& GetPositions() const { return positions_; }
    /// Whether slot s is constant at +0 (see the class comment).
    bool IsConstant(uint32_t slot) const { return constant_[slot] != 0; }
    /// Per slot, 1 when constant, else 0.
    const uint8_t* GetConstantMarks() const { return constant_.data(); }
    /// Per row, 1 when the row it bounds is taken right after it (see the
    /// class comment), else 0.
    const uint8_t* GetFollowedMarks() const { return followed_.data(); }
    bool HasConstantBodies() const { return hasConstant_; }

private:
    bool SameRowsAsLast(const std::vector<RowSides>& rows, const int32_t* friction) const;
    void MarkConstantSlots(const std::vector<RowSides>& rows, const std::vector<uint8_t>& mayBeConstant);
    void ComputeLevels(const std::vector<RowSides>& rows, const int32_t* friction);
    void MarkFollowedRows(const std::vector<RowSides>& rows, const int32_t* friction);
    void OrderByLevel(const int32_t* friction, uint32_t rowCount);

    std::vector<uint32_t> order_;
    std::vector<uint32_t> positions_;
    std::vector<uint8_t> constant_;
    std::vector<uint8_t> followed_;
    /// Per row, 1 when it bounds a row.
    std::vector<uint8_t> bounding_;
    std::vector<uint32_t> levels_;
    std::vector<uint32_t> slotNextLevel_;
    std::vector<uint32_t> levelStarts_;
    uint32_t levelCount_ = 0;
    bool hasConstant_ = false;
    /// What the last Build took; the order in force was built from it
    /// unless it is the given one.
    bool givenOrder_ = true;
    std::vector<RowSides> lastRows_;
    std::vector<int32_t> lastFriction_;
    std::vector<uint8_t> lastConstant_;
    /// The slots that might be constant, as the last Build that marked the
    /// constant ones was given them.
    std::vector<uint8_t> lastMayBeConstant_;
};

} // namespace Physics2D
