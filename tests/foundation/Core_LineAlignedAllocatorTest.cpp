#include "Core_CacheLine.h"
#include "Core_LineAlignedAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A value of 48 bytes: without help, every fourth one would start on a line.
struct Record {
    float values[12];
};

bool OnLine(const void* address) { return reinterpret_cast<std::uintptr_t>(address) % Core::CacheLineBytes == 0; }

TEST(CoreLineAlignedAllocator, StorageOfEverySizeStartsOnALine)
{
    // Sizes served by pool chunks of every kind, by the heap and by whole
    // regions; blocks held at once so that each comes from a new place.
    Core::LineAlignedAllocator<Record> allocator;
    const std::size_t counts[] = {1, 2, 3, 7, 10, 11, 85, 86, 100, 1000, 30000};
    std::vector<Record*> blocks;
    for (std::size_t count : counts) {
        Record* block = allocator.allocate(count);
        EXPECT_TRUE(OnLine(block)) << count;
        // The whole storage can be written.
        for (std::size_t i = 0; i < count; ++i)
            block[i].values[11] = static_cast<float>(i);
        EXPECT_EQ(block[count - 1].values[11], static_cast<float>(count - 1)) << count;
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        allocator.deallocate(blocks[i], counts[i]);
}

TEST(CoreLineAlignedAllocator, AGrowingVectorKeepsItsValuesOnALine)
{
    std::vector<Record, Core::LineAlignedAllocator<Record>> records;
    for (int i = 0; i < 500; ++i) {
        records.push_back(Record{{static_cast<float>(i)}});
        ASSERT_TRUE(OnLine(records.data())) << i;
    }
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(records[static_cast<std::size_t>(i)].values[0], static_cast<float>(i));
}

} // namespace
