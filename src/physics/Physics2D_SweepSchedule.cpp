#include "Physics2D_SweepSchedule.h"

#include <algorithm>

namespace Physics2D {

void SweepSchedule::BuildInOrder(uint32_t rowCount, uint32_t slotCount)
{
    order_.resize(rowCount);
    positions_.resize(rowCount);
    for (uint32_t j = 0; j < rowCount; ++j)
        order_[j] = positions_[j] = j;
    constant_.assign(slotCount, 0);
    hasConstant_ = false;
}

void SweepSchedule::Build(const std::vector<RowSides>& rows, const int32_t* friction,
                          const std::vector<uint8_t>& startsAtZero)
{
    MarkConstantSlots(rows, startsAtZero);
    ComputeLevels(rows, friction);
    OrderByLevel(friction, static_cast<uint32_t>(rows.size()));
}

void SweepSchedule::MarkConstantSlots(const std::vector<RowSides>& rows, const std::vector<uint8_t>& startsAtZero)
{
    constant_ = startsAtZero;
    for (const RowSides& row : rows) {
        if (row.moves1)
            constant_[row.slot1] = 0;
        if (row.moves2)
            constant_[row.slot2] = 0;
    }
    // A row needs one body that is not constant: a step that stops being
    // finite then leaves a mark there, which the caller's check finds.
    for (const RowSides& row : rows)
        if (constant_[row.slot1] != 0 && constant_[row.slot2] != 0)
            constant_[row.slot1] = constant_[row.slot2] = 0;
    hasConstant_ = std::find(constant_.begin(), constant_.end(), uint8_t{1}) != constant_.end();
}

void SweepSchedule::ComputeLevels(const std::vector<RowSides>& rows, const int32_t* friction)
{
    const auto rowCount = static_cast<uint32_t>(rows.size());
    // levels_ first holds the least level a row may take: a row coupled to
    // a later one must come before it.
    levels_.assign(rowCount, 0);
    slotNextLevel_.assign(constant_.size(), 0);
    levelCount_ = 0;
    for (uint32_t j = 0; j < rowCount; ++j) {
        const RowSides& row = rows[j];
        uint32_t level = levels_[j];
        if (constant_[row.slot1] == 0)
            level = std::max(level, slotNextLevel_[row.slot1]);
        if (constant_[row.slot2] == 0)
            level = std::max(level, slotNextLevel_[row.slot2]);
        const int32_t f = friction[j];
        const bool earlier = f >= 0 && static_cast<uint32_t>(f) < j;
        const bool later = f >= 0 && static_cast<uint32_t>(f) > j && static_cast<uint32_t>(f) < rowCount;
        if (earlier)
            level = std::max(level, levels_[f] + 1);
        levels_[j] = level;
        if (later)
            levels_[f] = std::max(levels_[f], level + 1);
        slotNextLevel_[row.slot1] = level + 1;
        slotNextLevel_[row.slot2] = level + 1;
        levelCount_ = std::max(levelCount_, level + 1);
    }
    // The same from the end: heights_[j] rows at least follow row j on a
    // chain. A row may sit anywhere between its earliest level and the
    // latest one its followers leave it; halfway spreads the rows with room
    // over the narrow ends of the longest chain.
    heights_.assign(rowCount, 0);
    std::fill(slotNextLevel_.begin(), slotNextLevel_.end(), 0);
    for (uint32_t j = rowCount; j-- > 0;) {
        const RowSides& row = rows[j];
        uint32_t height = heights_[j];
        if (constant_[row.slot1] == 0)
            height = std::max(height, slotNextLevel_[row.slot1]);
        if (constant_[row.slot2] == 0)
            height = std::max(height, slotNextLevel_[row.slot2]);
        const int32_t f = friction[j];
        const bool later = f >= 0 && static_cast<uint32_t>(f) > j && static_cast<uint32_t>(f) < rowCount;
        const bool earlier = f >= 0 && static_cast<uint32_t>(f) < j;
        if (later)
            height = std::max(height, heights_[f] + 1);
        heights_[j] = height;
        if (earlier)
            heights_[f] = std::max(heights_[f], height + 1);
        slotNextLevel_[row.slot1] = height + 1;
        slotNextLevel_[row.slot2] = height + 1;
    }
    for (uint32_t j = 0; j < rowCount; ++j)
        levels_[j] = (levels_[j] + (levelCount_ - 1 - heights_[j])) / 2;
}

void SweepSchedule::OrderByLevel(const int32_t* friction, uint32_t rowCount)
{
    // A stable counting sort by level and, within a level, rows without a
    // coupling first, so that the sweep's test for one runs in long stretches.
    const uint32_t keyCount = 2 * levelCount_;
    levelStarts_.assign(std::size_t{keyCount} + 1, 0);
    auto keyOf = [&](uint32_t j) { return 2 * levels_[j] + (friction[j] >= 0 ? 1u : 0u); };
    for (uint32_t j = 0; j < rowCount; ++j)
        ++levelStarts_[keyOf(j) + 1];
    for (uint32_t key = 0; key < keyCount; ++key)
        levelStarts_[key + 1] += levelStarts_[key];
    order_.resize(rowCount);
    positions_.resize(rowCount);
    for (uint32_t j = 0; j < rowCount; ++j) {
        const uint32_t p = levelStarts_[keyOf(j)]++;
        order_[p] = j;
        positions_[j] = p;
    }
}

} // namespace Physics2D
