#include "Core_AddressTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

const void* Address(uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

// Every key of the model is found with its value, and the table holds as
// many keys as the model.
void ExpectSameAs(Core::AddressTable<int>& table, const std::map<uintptr_t, int>& model)
{
    ASSERT_EQ(table.Size(), model.size());
    for (const auto& [key, value] : model) {
        const int* found = table.Find(Address(key));
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, value) << key;
    }
}

TEST(CoreAddressTable, InsertFindRemoveKeepTheirMeaning)
{
    Core::AddressTable<int> table;
    EXPECT_EQ(table.Find(Address(16)), nullptr);
    EXPECT_EQ(table.Remove(Address(16)), 0);
    table.Insert(Address(16)) = 7;
    EXPECT_EQ(table.Insert(Address(16)), 7); // an existing key keeps its value
    table.Insert(nullptr) = 3;                // null is a key like any other
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_EQ(*table.Find(nullptr), 3);
    EXPECT_EQ(table.Remove(nullptr), 3);
    EXPECT_EQ(table.Find(nullptr), nullptr);
    EXPECT_EQ(table.Remove(Address(16)), 7);
    EXPECT_EQ(table.Find(Address(16)), nullptr);
    EXPECT_EQ(table.Size(), 0u);
}

// Mixed inserts and removals against an ordered map, over address patterns
// that share low bits, as pooled objects of one size do, through growth and
// through long probe runs that removals must close up.
TEST(CoreAddressTable, MatchesAMapThroughGrowthAndRemovals)
{
    struct Case {
        uintptr_t base;
        uintptr_t spacing;
        uint32_t keys;
        uint32_t operations;
    };
    const Case cases[] = {
        {0x1000, 8, 40, 400},              // fewer keys than the first capacity
        {0x7f0000000000, 64, 3000, 20000}, // grows several times
        {0x10000, 4096, 500, 5000},        // page-aligned keys
        {0x55550000, 1ull << 20, 200, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        Core::AddressTable<int> table;
        std::map<uintptr_t, int> model;
        uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (uint32_t i = 0; i < c.operations; ++i) {
            const uintptr_t key = c.base + c.spacing * (next() % c.keys);
            if (next() % 3 == 0) {
                const auto found = model.find(key);
                EXPECT_EQ(table.Remove(Address(key)), found != model.end() ? found->second : 0);
                if (found != model.end())
                    model.erase(found);
                EXPECT_EQ(table.Find(Address(key)), nullptr);
            } else {
                const int value = static_cast<int>(i) + 1;
                table.Insert(Address(key)) = value;
                model[key] = value;
            }
        }
        ExpectSameAs(table, model);
        // Emptying it in key order leaves nothing behind.
        for (const auto& [key, value] : model)
            EXPECT_EQ(table.Remove(Address(key)), value);
        EXPECT_EQ(table.Size(), 0u);
        for (uint32_t k = 0; k < c.keys; ++k)
            EXPECT_EQ(table.Find(Address(c.base + c.spacing * k)), nullptr);
    }
}

} // namespace
