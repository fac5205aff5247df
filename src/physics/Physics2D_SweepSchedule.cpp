// The sweep schedule: an order of the rows that gives every row of a
// Gauss-Seidel sweep the very values the given order gives it.
//
// Derivation. In a sweep, row j reads the accumulators of its two bodies,
// its own multiplier and the multiplier of the row f that bounds it (its
// friction coupling, if any); it writes the two accumulators, its own
// multiplier and its own bounds. So two rows i < j must keep their order
// exactly when
//   - they name a common body (each reads what the other writes), or
//   - f(j) = i (j must see the multiplier i wrote in this sweep), or
//   - f(i) = j (i must see the multiplier j left in the last sweep).
// Any other two rows read nothing the other writes: taken the other way
// round, each still sees the same values, so every bit of every result is
// the same, infinities and values that are not numbers included. Every
// order that keeps the pairs above in order (a topological order of that
// "must come before" relation) is therefore as good as the given one.
//
// The schedule picks such an order by levels: a row's level is one more
// than the highest level of the earlier rows it must follow (0 when it
// follows none), and a row bounding an earlier row (f(i) = j, i < j) is
// kept at least one level above that row. Two rows of one level never
// belong to one of the pairs above, so the rows taken level by level, each
// level in the given order, form an order of the kind wanted. One walk over
// the rows finds the levels: per body slot the level after the last row
// walked that names it, and per row the least level a row bounding an
// earlier one was given.
//
// A body whose inverse masses are all 0 (the world's static body) takes 0
// times the step of each of its rows: while the steps are finite numbers
// its accumulator keeps its value, and two rows that share only that body
// read nothing the other writes either. The solver passes such sides as
// ordering nothing and checks after the sweeps that the accumulator kept
// its bits; when it did not, it sweeps again with those sides in order.
//
// Why: a sweep is one chain of arithmetic in which a row waits for the
// accumulators the row before it wrote when the two share a body. The rows
// as the engine lists them (a contact's normal row, then its friction row,
// then the next contact of the same bodies) share a body nearly every time;
// taken level by level they seldom do, and the processor overlaps them.
// Measured (bench_physics_pyramid, engine time per step, the schedule
// against the rows in the given order): 44 rows at 150 iterations 14.1 ms
// against 23.3 ms with the warm start off (the game's setting), 13.3 against
// 15.4 ms with it on; 20 rows at 150 iterations 4.7 against 6.8 ms.
#include "Physics2D_SweepSchedule.h"

#include <algorithm>

namespace Physics2D {

void SweepSchedule::Build(const std::vector<RowSides>& rows, const std::vector<int32_t>& friction,
                          uint32_t slotCount)
{
    ComputeLevels(rows, friction, slotCount);
    OrderByLevel(static_cast<uint32_t>(rows.size()));
}

void SweepSchedule::ComputeLevels(const std::vector<RowSides>& rows, const std::vector<int32_t>& friction,
                                  uint32_t slotCount)
{
    const auto rowCount = static_cast<uint32_t>(rows.size());
    // levels_[j] holds the least level row j may take until the walk
    // reaches it, and its level from then on.
    levels_.assign(rowCount, 0);
    // One slot more, shared by every side without a body: such a side
    // reads and writes nothing of any other row.
    slotNextLevel_.assign(std::size_t{slotCount} + 1, 0);
    uint32_t levelCount = 0;
    for (uint32_t j = 0; j < rowCount; ++j) {
        const uint32_t slot1 = std::min(rows[j].slot1, slotCount);
        const uint32_t slot2 = std::min(rows[j].slot2, slotCount);
        uint32_t level = levels_[j];
        if (slot1 != slotCount)
            level = std::max(level, slotNextLevel_[slot1]);
        if (slot2 != slotCount)
            level = std::max(level, slotNextLevel_[slot2]);
        const int32_t f = friction[j];
        const bool coupled = f >= 0 && static_cast<uint32_t>(f) < rowCount && static_cast<uint32_t>(f) != j;
        if (coupled && static_cast<uint32_t>(f) < j)
            level = std::max(level, levels_[f] + 1);
        levels_[j] = level;
        if (coupled && static_cast<uint32_t>(f) > j)
            levels_[f] = std::max(levels_[f], level + 1);
        slotNextLevel_[slot1] = level + 1;
        slotNextLevel_[slot2] = level + 1;
        levelCount = std::max(levelCount, level + 1);
    }
    levelCount_ = levelCount;
}

// A stable counting sort of the rows by level.
void SweepSchedule::OrderByLevel(uint32_t rowCount)
{
    levelStarts_.assign(std::size_t{levelCount_} + 1, 0);
    for (uint32_t j = 0; j < rowCount; ++j)
        ++levelStarts_[levels_[j] + 1];
    for (uint32_t level = 0; level < levelCount_; ++level)
        levelStarts_[level + 1] += levelStarts_[level];
    order_.resize(rowCount);
    positions_.resize(rowCount);
    for (uint32_t j = 0; j < rowCount; ++j) {
        const uint32_t p = levelStarts_[levels_[j]]++;
        order_[p] = j;
        positions_[j] = p;
    }
}

} // namespace Physics2D
