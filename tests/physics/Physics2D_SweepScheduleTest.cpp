// The sweep schedule on its own: whatever the rows, a row that shares a
// body or a coupling with an earlier one is taken after it and every row is
// taken once.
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
};

// Contacts as a normal row and its friction row over the same two bodies,
// with now and then a lone row, a pair over one body or a row bounding a
// later one; slot slotCount stands for the missing body.
Rows MakeRows(uint32_t seed, uint32_t slotCount, uint32_t contactCount)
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
    return rows;
}

bool Coupled(const Rows& rows, uint32_t i, uint32_t j)
{
    return rows.friction[i] == static_cast<int32_t>(j) || rows.friction[j] == static_cast<int32_t>(i);
}

// Slot slotCount is the missing body's, which ties no rows together.
bool ShareBody(const Rows& rows, uint32_t slotCount, uint32_t i, uint32_t j)
{
    for (uint32_t a : {rows.sides[i].slot1, rows.sides[i].slot2})
        for (uint32_t b : {rows.sides[j].slot1, rows.sides[j].slot2})
            if (a == b && a != slotCount)
                return true;
    return false;
}

void ExpectSoundSchedule(const SweepSchedule& schedule, const Rows& rows, uint32_t slotCount, const char* name)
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
            if (Coupled(rows, i, j) || ShareBody(rows, slotCount, i, j)) {
                ASSERT_LT(positions[i], positions[j]) << name << " rows " << i << ", " << j;
            }
        }
    }
}

struct Case {
    const char* name;
    uint32_t seed;
    uint32_t slotCount;
    uint32_t contactCount;
};

TEST(SweepSchedule, TakesEveryRowOnceAfterTheEarlierRowsItSharesABodyOrACouplingWith)
{
    const Case cases[] = {
        {"one body", 1, 1, 12},      {"few bodies, dense", 2, 4, 60}, {"many bodies, sparse", 3, 300, 400},
        {"some bodies", 4, 40, 200}, {"one contact", 6, 3, 1},
    };
    for (const Case& c : cases) {
        const Rows rows = MakeRows(c.seed, c.slotCount, c.contactCount);
        SweepSchedule schedule;
        schedule.Build(rows.sides, rows.friction, c.slotCount);
        ExpectSoundSchedule(schedule, rows, c.slotCount, c.name);
    }
}

// One schedule object over changing rows, as over the steps of a scene:
// shorter, longer and equal inputs after one another; equal inputs give
// equal orders.
TEST(SweepSchedule, StaysSoundOverRowsThatChangeBetweenBuilds)
{
    SweepSchedule schedule;
    const Case steps[] = {
        {"first", 21, 30, 150},      {"same again", 21, 30, 150}, {"fewer rows", 22, 30, 40},
        {"first once more", 21, 30, 150}, {"more rows", 23, 30, 300}, {"fewer slots", 23, 10, 300},
    };
    std::vector<uint32_t> firstOrder;
    for (const Case& c : steps) {
        const Rows rows = MakeRows(c.seed, c.slotCount, c.contactCount);
        schedule.Build(rows.sides, rows.friction, c.slotCount);
        ExpectSoundSchedule(schedule, rows, c.slotCount, c.name);
        if (c.seed == 21) {
            if (firstOrder.empty())
                firstOrder = schedule.GetOrder();
            EXPECT_EQ(schedule.GetOrder(), firstOrder) << c.name;
        }
    }
}

} // namespace
