#include "Physics2D_SweepSchedule.h"

#include <algorithm>
#include <cstring>

namespace Physics2D {

void SweepSchedule::BuildInOrder(uint32_t rowCount, uint32_t slotCount)
{
    order_.resize(rowCount);
    positions_.resize(rowCount);
    for (uint32_t j = 0; j < rowCount; ++j)
        order_[j] = positions_[j] = j;
    followed_.assign(rowCount, 0);
    constant_.assign(slotCount, 0);
    hasConstant_ = false;
    givenOrder_ = true;
}

// The order depends on the rows' slots, the couplings and the constant
// slots only; this compares the first two with the last Build's.
bool SweepSchedule::SameRowsAsLast(const std::vector<RowSides>& rows, const int32_t* friction) const
{
    // Two slots and no padding: equal sides are equal bytes, which are
    // compared many at a time.
    static_assert(sizeof(RowSides) == 2 * sizeof(uint32_t));
    return !givenOrder_ && !rows.empty() && rows.size() == lastRows_.size() &&
           std::memcmp(rows.data(), lastRows_.data(), rows.size() * sizeof(RowSides)) == 0 &&
           std::equal(lastFriction_.begin(), lastFriction_.end(), friction);
}

void SweepSchedule::Build(std::vector<RowSides>& rows, std::vector<int32_t>& friction,
                          const std::vector<uint8_t>& mayBeConstant)
{
    const bool sameRows = SameRowsAsLast(rows, friction.data());
    // The same rows with the same slots that may be constant have the
    // constant slots the last Build found, and its order.
    if (sameRows && mayBeConstant == lastMayBeConstant_)
        return;
    MarkConstantSlots(rows, mayBeConstant);
    lastMayBeConstant_ = mayBeConstant;
    if (sameRows && constant_ == lastConstant_)
        return;
    ComputeLevels(rows, friction.data());
    MarkFollowedRows(rows, friction.data());
    OrderByLevel(friction.data(), static_cast<uint32_t>(rows.size()));
    // Kept for the next Build's comparison: the caller fills its vectors
    // anew each time, so they are swapped rather than copied.
    lastRows_.swap(rows);
    lastFriction_.swap(friction);
    lastFriction_.resize(lastRows_.size());
    lastConstant_ = constant_;
    givenOrder_ = false;
}

void SweepSchedule::MarkConstantSlots(const std::vector<RowSides>& rows, const std::vector<uint8_t>& mayBeConstant)
{
    constant_ = mayBeConstant;
    // A row needs one body that is not constant: a step that stops being
    // finite then leaves a mark there, which the caller's check finds.
    for (const RowSides& row : rows)
        if (constant_[row.slot1] != 0 && constant_[row.slot2] != 0)
            constant_[row.slot1] = constant_[row.slot2] = 0;
    hasConstant_ = std::find(constant_.begin(), constant_.end(), uint8_t{1}) != constant_.end();
}

// Each row's level is the longest chain of rows that must be taken before
// it: through a shared body that is not constant, or through a friction
// coupling, whose two rows keep their order either way. So each row sits at
// the earliest level its chain leaves it: the rows that could sit later
// gather in the first levels and the last levels hold little but the
// longest chain. Spread halfway towards the latest level they could take
// (a second walk over the rows), the same rows sweep slower. The deepest
// row's level plus one is the level count.
void SweepSchedule::ComputeLevels(const std::vector<RowSides>& rows, const int32_t* friction)
{
    const auto rowCount = static_cast<uint32_t>(rows.size());
    // levels_ first holds the least depth a row may take: a row that bounds
    // an earlier row goes at least one level deeper than that row.
    levels_.assign(rowCount, 0);
    slotNextLevel_.assign(constant_.size(), 0);
    const RowSides* const sides = rows.data();
    const uint8_t* const constant = constant_.data();
    uint32_t* const depth = levels_.data();
    uint32_t* const next = slotNextLevel_.data();
    uint32_t deepest = 0;
    for (uint32_t j = 0; j < rowCount; ++j) {
        const uint32_t slot1 = sides[j].slot1;
        const uint32_t slot2 = sides[j].slot2;
        uint32_t d = depth[j];
        if (constant[slot1] == 0)
            d = std::max(d, next[slot1]);
        if (constant[slot2] == 0)
            d = std::max(d, next[slot2]);
        const int32_t f = friction[j];
        const bool coupled = f >= 0 && static_cast<uint32_t>(f) < rowCount && static_cast<uint32_t>(f) != j;
        const bool walkedAlready = coupled && static_cast<uint32_t>(f) < j;
        if (walkedAlready)
            d = std::max(d, depth[f] + 1);
        depth[j] = d;
        if (coupled && !walkedAlready)
            depth[f] = std::max(depth[f], d + 1);
        next[slot1] = d + 1;
        next[slot2] = d + 1;
        deepest = std::max(deepest, d + 1);
    }
    // A row's depth is final once it is walked: a later row raises only
    // rows after itself.
    levelCount_ = deepest;
}

// Taken right after the row before it, a row moves past rows at its own
// or lower levels only, and a row there that shared a slot with it would
// share one with the row before it too, which the levels keep apart. Only
// a row bounding it would still see a different value.
void SweepSchedule::MarkFollowedRows(const std::vector<RowSides>& rows, const int32_t* friction)
{
    const auto rowCount = static_cast<uint32_t>(rows.size());
    bounding_.assign(rowCount, 0);
    uint8_t* const bounding = bounding_.data();
    for (uint32_t j = 0; j < rowCount; ++j)
        if (friction[j] >= 0 && static_cast<uint32_t>(friction[j]) < rowCount)
            bounding[friction[j]] = 1;
    followed_.resize(rowCount);
    uint8_t* const followed = followed_.data();
    const RowSides* const sides = rows.data();
    for (uint32_t j = 1; j < rowCount; ++j) {
        const RowSides& row = sides[j];
        const RowSides& before = sides[j - 1];
        followed[j - 1] = friction[j] == static_cast<int32_t>(j - 1) && friction[j - 1] < 0 && bounding[j] == 0 &&
                          row.slot1 == before.slot1 && row.slot2 == before.slot2 && row.slot1 != row.slot2;
    }
    if (rowCount != 0)
        followed[rowCount - 1] = 0;
}

void SweepSchedule::OrderByLevel(const int32_t* friction, uint32_t rowCount)
{
    // A stable counting sort by level and, within a level, rows without a
    // coupling first, so that the sweep's test for one runs in long
    // stretches. A followed row takes its follower's place with it, and a
    // follower takes no place of its own.
    const uint32_t keyCount = 2 * levelCount_;
    levelStarts_.assign(std::size_t{keyCount} + 1, 0);
    uint32_t* const starts = levelStarts_.data();
    // Each row's level becomes its key.
    uint32_t* const keys = levels_.data();
    const uint8_t* const followed = followed_.data();
    for (uint32_t j = 0; j < rowCount; ++j) {
        const uint32_t key = 2 * keys[j] + (friction[j] >= 0 ? 1u : 0u);
        keys[j] = key;
        starts[key + 1] += 1 + followed[j];
        j += followed[j];
    }
    for (uint32_t key = 0; key < keyCount; ++key)
        starts[key + 1] += starts[key];
    order_.resize(rowCount);
    positions_.resize(rowCount);
    uint32_t* const order = order_.data();
    uint32_t* const positions = positions_.data();
    for (uint32_t j = 0; j < rowCount; ++j) {
        uint32_t p = starts[keys[j]]++;
        order[p] = j;
        positions[j] = p;
        if (followed[j] != 0) {
            ++j;
            p = starts[keys[j - 1]]++;
            order[p] = j;
            positions[j] = p;
        }
    }
}

} // namespace Physics2D
