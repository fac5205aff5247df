// The sweep schedule on its own: whatever the rows, a row that shares a
// moving body or a coupling with an earlier one is taken after it, every
// row is taken once and a followed row's follower comes right after it.
#include "Physics2D_SweepSchedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Physics2D::SweepSchedule;

struct Rows {
    std::vector<SweepSchedule::RowSides> sides;
    std::vector<int32_t> friction;
    std::vector<uint8_t> mayBeConstant;
};

// Contacts as a normal row and its friction row over the same two bodies,
// with now and then a lone row, a pair over one body or a row bounding a
// later one; slot slotCount stands for the missing body.
Rows MakeRows(uint32_t seed, uint32_t slotCount, uint32_t contactCount, double constantShare)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> slot(0, slotCount);
    std::uniform_int_distribution<int> kind(0, 9);
    Rows rows;
    while (rows.sides.size() < 2 * contactCount) {
        const auto j = static_cast<int32_t>(rows.sides.size());
        const uint32_t a = slot(random);
        const uint32_t b = kind(random) == 0 ? a : slot(random);
        switch (kind(random)) {
        case 0:
            rows.sides.push_back({a, b});
            rows.friction.push_back(-1);
            break;
        case 1:
            // Bounded by a row further on.
            rows.sides.push_back({a, b});
            rows.friction.push_back(j + 2);
            break;
        default:
            rows.sides.push_back({a, b});
            rows.friction.push_back(-1);
            rows.sides.push_back({a, b});
            rows.friction.push_back(j);
            break;
        }
    }
    for (int32_t& f : rows.friction)
        if (f >= static_cast<int32_t>(rows.sides.size()))
            f = -1;
    std::bernoulli_distribution constant(constantShare);
    rows.mayBeConstant.resize(slotCount + 1);
    for (uint8_t& mark : rows.mayBeConstant)
        mark = constant(random) ? 1 : 0;
    rows.mayBeConstant[slotCount] = 1;
    return rows;
}

bool Coupled(const Rows& rows, uint32_t i, uint32_t j)
{
    return rows.friction[i] == static_cast<int32_t>(j) || rows.friction[j] == static_cast<int32_t>(i);
}

bool ShareMovingSlot(const SweepSchedule& schedule, const Rows& rows, uint32_t i, uint32_t j)
{
    for (uint32_t a : {rows.sides[i].slot1, rows.sides[i].slot2})
        for (uint32_t b : {rows.sides[j].slot1, rows.sides[j].slot2})
            if (a == b && !schedule.IsConstant(a))
                return true;
    return false;
}

void ExpectSoundSchedule(const SweepSchedule& schedule, const Rows& rows, const char* name)
{
    const auto rowCount = static_cast<uint32_t>(rows.sides.size());
    const std::vector<uint32_t>& order = schedule.GetOrder();
    const std::vector<uint32_t>& positions = schedule.GetPositions();
    ASSERT_EQ(order.size(), rowCount) << name;
    ASSERT_EQ(positions.size(), rowCount) << name;
    std::vector<int> taken(rowCount, 0);
    for (uint32_t p = 0; p < rowCount; ++p) {
        ASSERT_LT(order[p], rowCount) << name;
        ++taken[order[p]];
        EXPECT_EQ(positions[order[p]], p) << name;
    }
    for (uint32_t j = 0; j < rowCount; ++j)
        EXPECT_EQ(taken[j], 1) << name << " row " << j;
    for (uint32_t j = 0; j < rowCount; ++j) {
        for (uint32_t i = 0; i < j; ++i) {
            if (Coupled(rows, i, j) || ShareMovingSlot(schedule, rows, i, j)) {
                ASSERT_LT(positions[i], positions[j]) << name << " rows " << i << ", " << j;
            }
        }
    }
    const uint8_t* followed = schedule.GetFollowedMarks();
    for (uint32_t j = 0; j < rowCount; ++j) {
        if (followed[j] == 0)
            continue;
        ASSERT_LT(j + 1, rowCount) << name;
        EXPECT_EQ(rows.friction[j + 1], static_cast<int32_t>(j)) << name << " row " << j;
        EXPECT_EQ(positions[j + 1], positions[j] + 1) << name << " row " << j;
    }
    // Every row keeps one moving side, where a term that is not zero
    // leaves its mark.
    for (uint32_t j = 0; j < rowCount; ++j) {
        EXPECT_FALSE(schedule.IsConstant(rows.sides[j].slot1) && schedule.IsConstant(rows.sides[j].slot2))
            << name << " row " << j;
    }
}

// Builds from copies of the rows, which the schedule takes over, and checks
// that it gives back what it took.
void Build(SweepSchedule& schedule, const Rows& rows)
{
    std::vector<SweepSchedule::RowSides> sides = rows.sides;
    std::vector<int32_t> friction = rows.friction;
    schedule.Build(sides, friction, rows.mayBeConstant);
    ASSERT_EQ(schedule.GetRows().size(), rows.sides.size());
    ASSERT_EQ(schedule.GetFriction(), rows.friction);
    for (std::size_t j = 0; j < rows.sides.size(); ++j) {
        ASSERT_EQ(schedule.GetRows()[j].slot1, rows.sides[j].slot1);
        ASSERT_EQ(schedule.GetRows()[j].slot2, rows.sides[j].slot2);
    }
}

struct Case {
    const char* name;
    uint32_t seed;
    uint32_t slotCount;
    uint32_t contactCount;
    double constantShare;
};

TEST(SweepSchedule, TakesEveryRowOnceAfterTheEarlierRowsItSharesAMovingBodyOrACouplingWith)
{
    const Case cases[] = {
        {"one body", 1, 1, 12, 0.0},
        {"few bodies, dense", 2, 4, 60, 0.0},
        {"many bodies, sparse", 3, 300, 400, 0.0},
        {"some constant bodies", 4, 40, 200, 0.3},
        {"mostly constant bodies", 5, 40, 200, 0.9},
        {"one contact", 6, 3, 1, 0.5},
    };
    for (const Case& c : cases) {
        const Rows rows = MakeRows(c.seed, c.slotCount, c.contactCount, c.constantShare);
        SweepSchedule schedule;
        Build(schedule, rows);
        ExpectSoundSchedule(schedule, rows, c.name);
    }
}

// One schedule object over changing rows, as over the steps of a scene:
// shorter, longer and equal inputs after one another, and the given order
// in between.
TEST(SweepSchedule, StaysSoundOverRowsThatChangeBetweenBuilds)
{
    SweepSchedule schedule;
    const Case steps[] = {
        {"first", 11, 30, 150, 0.2}, {"same again", 11, 30, 150, 0.2}, {"fewer rows", 12, 30, 40, 0.2},
        {"more rows", 13, 30, 300, 0.2}, {"other constants", 14, 30, 300, 0.6},
    };
    for (const Case& c : steps) {
        const Rows rows = MakeRows(c.seed, c.slotCount, c.contactCount, c.constantShare);
        Build(schedule, rows);
        ExpectSoundSchedule(schedule, rows, c.name);
        schedule.BuildInOrder(static_cast<uint32_t>(rows.sides.size()), c.slotCount + 1);
        for (uint32_t j = 0; j < rows.sides.size(); ++j)
            ASSERT_EQ(schedule.GetOrder()[j], j) << c.name;
    }
}

// Builds one after another with no given order between them: an input equal
// to the last keeps its order, any other is scheduled anew from what it
// holds, though the schedule kept the earlier rows by swapping.
TEST(SweepSchedule, KeepsOrRebuildsItsOrderOverBuildsInARow)
{
    SweepSchedule schedule;
    const Case steps[] = {
        {"first", 21, 30, 150, 0.2},      {"same again", 21, 30, 150, 0.2}, {"same a third time", 21, 30, 150, 0.2},
        {"fewer rows", 22, 30, 40, 0.2},  {"first once more", 21, 30, 150, 0.2}, {"more rows", 23, 30, 300, 0.0},
        {"other constants", 23, 30, 300, 0.7},
    };
    std::vector<uint32_t> lastOrder;
    uint32_t lastSeed = 0;
    double lastShare = -1.0;
    for (const Case& c : steps) {
        const Rows rows = MakeRows(c.seed, c.slotCount, c.contactCount, c.constantShare);
        Build(schedule, rows);
        ExpectSoundSchedule(schedule, rows, c.name);
        if (c.seed == lastSeed && c.constantShare == lastShare) {
            EXPECT_EQ(schedule.GetOrder(), lastOrder) << c.name;
        }
        lastOrder = schedule.GetOrder();
        lastSeed = c.seed;
        lastShare = c.constantShare;
    }
}

} // namespace
