/*
 * Tests Core::HugePageMemory, a std::pmr memory resource. Requests below MemoryPool::HugeSize must
 * come back aligned as asked. Requests from HugeSize up must also start on a RegionBytes boundary.
 * Such region blocks must carry the kernel's huge-page advice. The resource must also be able to
 * feed a std::pmr pool and compare equal only to itself.
 */
#include "Core_HugePageMemory.h"
#include "Core_MemoryPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory_resource>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The VmFlags line of the mapping of /proc/self/smaps that holds address,
// or "" when the file cannot be read.
std::string MappingFlags(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    std::string line;
    while (std::getline(smaps, line)) {
        uintptr_t low = 0, high = 0;
        char dash = 0;
        std::istringstream range(line);
        // Each mapping header in smaps starts with "low-high" in hex; field lines such as
        // "AnonHugePages:" can parse a leading hex digit, so the '-' check is what rejects them.
        if (range >> std::hex >> low >> dash >> high && dash == '-') {
            // The flag carries over to the field lines that follow, until the next header.
            inside = low <= at && at < high;
            continue;
        }
        // rfind from position 0 is a prefix test, so only the flags line of the matching mapping
        // is returned.
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return "";
}

TEST(CoreHugePageMemory, LargeBlocksTakeAlignedRegionsAndSmallOnesTheHeap)
{
    constexpr size_t Region = Core::MemoryPool::RegionBytes;
    struct Case {
        size_t bytes;
        size_t alignment;
        bool regions;
    };
    // The cases straddle HugeSize: one byte below stays off regions, and exactly HugeSize takes
    // one. An alignment of two regions is not checked against region boundaries.
    const Case cases[] = {{24, 8, false},
                          {4096, 64, false},
                          {Core::MemoryPool::HugeSize - 1, 16, false},
                          {Core::MemoryPool::HugeSize, 16, true},
                          {Region, 64, true},
                          {3 * Region + 5, 16, true},
                          {Core::MemoryPool::HugeSize, 2 * Region, false}};
    Core::HugePageMemory memory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        SCOPED_TRACE(c.alignment);
        // The public allocate forwards to the resource's do_allocate with the same size and
        // alignment.
        auto* block = static_cast<unsigned char*>(memory.allocate(c.bytes, c.alignment));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.alignment, 0u);
        if (c.regions) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % Region, 0u);
        }
        // The whole block is usable.
        std::memset(block, 0xA5, c.bytes);
        // Writing and reading the last byte checks the block really spans the full request, for
        // example byte 3*Region+4 in the largest case.
        EXPECT_EQ(block[c.bytes - 1], 0xA5);
        memory.deallocate(block, c.bytes, c.alignment);
    }
}

TEST(CoreHugePageMemory, RegionsAreOfferedAsHugePages)
{
    // The advice is a hint that a kernel without transparent huge pages
    // refuses.
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent huge pages";
    Core::HugePageMemory memory;
    const size_t bytes = Core::MemoryPool::RegionBytes;
    void* block = memory.allocate(bytes, 16);
    // The flags are read before deallocate, while the mapping still exists.
    const std::string flags = MappingFlags(block);
    memory.deallocate(block, bytes, 16);
    if (flags.empty())
        GTEST_SKIP() << "no /proc/self/smaps";
    // "hg": the mapping carried the huge-page advice.
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

TEST(CoreHugePageMemory, ServesAPoolAndEqualsOnlyItself)
{
    Core::HugePageMemory memory;
    Core::HugePageMemory other;
    EXPECT_TRUE(memory.is_equal(memory));
    EXPECT_FALSE(memory.is_equal(other));
    // The pool takes its chunks from memory as its upstream resource.
    std::pmr::unsynchronized_pool_resource pool(&memory);
    std::pmr::vector<std::pmr::vector<int>> lists(&pool);
    // 20000 inner vectors of 40 ints make the pool ask upstream repeatedly, growing its chunks.
    for (int k = 0; k < 20000; ++k) {
        lists.emplace_back(std::size_t(40), k);
        // The outer pmr vector passes its resource on to each inner vector it constructs.
        ASSERT_EQ(lists.back().get_allocator().resource(), &pool);
    }
    // Sampling every 997th list checks that earlier blocks were not overwritten by later ones.
    for (int k = 0; k < 20000; k += 997)
        EXPECT_EQ(lists[std::size_t(k)][39], k);
}

} // namespace
