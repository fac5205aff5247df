#include "Core_AddressSanitizer.h"
#include "Core_Allocation.h"
#include "Core_BadAllocation.h"
#include "Core_MemoryPool.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_Startup.h"
#include "Core_String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(CoreMemoryPool, ChunksOf256BlocksAndLifoReuse)
{
    auto owned = std::make_unique<Core::MemoryPool>();
    Core::MemoryPool& pool = *owned;
    std::vector<void*> blocks;
    for (int i = 0; i < 256; ++i)
        blocks.push_back(pool.Allocate(100));
    EXPECT_EQ(pool.GetChunkCount(100), 1u);
    // Blocks of one chunk come out in address order, one size apart.
    EXPECT_EQ(static_cast<char*>(blocks[1]) - static_cast<char*>(blocks[0]), 100);
    blocks.push_back(pool.Allocate(100)); // the 257th opens a second chunk
    EXPECT_EQ(pool.GetChunkCount(100), 2u);

    pool.Free(blocks[10], 100);
    pool.Free(blocks[20], 100);
    EXPECT_EQ(pool.Allocate(100), blocks[20]);
    EXPECT_EQ(pool.Allocate(100), blocks[10]);
}

TEST(CoreMemoryPool, LargeBlocksTakeWholeCacheLines)
{
    // Chunks start on a cache line; below 512 bytes blocks lie one size
    // apart, from 512 on one size rounded up to whole lines apart, so that
    // every such block starts on a line.
    struct Case {
        size_t size;
        ptrdiff_t spacing;
        bool lineAligned;
    };
    const Case cases[] = {{8, 8, false}, {100, 100, false}, {511, 511, false}, {512, 512, true},
                          {513, 576, true}, {1000, 1024, true}, {1152, 1152, true}, {4095, 4096, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto owned = std::make_unique<Core::MemoryPool>();
        Core::MemoryPool& pool = *owned;
        char* first = static_cast<char*>(pool.Allocate(c.size));
        char* second = static_cast<char*>(pool.Allocate(c.size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
        EXPECT_EQ(second - first, c.spacing);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 64 == 0, c.lineAligned);
        std::memset(second, 0x5A, c.size);
        pool.Free(first, c.size);
        pool.Free(second, c.size);
    }
}

TEST(CoreMemoryPool, ChunksAreCarvedInTurnFromAlignedRegions)
{
    // Each request below opens a new chunk; a chunk that no longer fits the
    // current region starts a new one on a region boundary.
    struct Case {
        size_t size;
        ptrdiff_t offsetInRegion;
        size_t regions;
    };
    const Case cases[] = {{8, 0, 1},                          // 256 x 8 bytes
                          {4095, 2048, 1},                    // 256 x 4096 bytes
                          {4000, 2048 + 1048576, 1},          // 256 x 4032 bytes, ends 14,336 bytes short
                          {3000, 0, 2},                       // 256 x 3008 bytes do not fit what is left
                          {100, 256 * 3008, 2}};
    auto owned = std::make_unique<Core::MemoryPool>();
    Core::MemoryPool& pool = *owned;
    EXPECT_EQ(pool.GetRegionCount(), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char* block = static_cast<char*>(pool.Allocate(c.size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % Core::MemoryPool::RegionBytes,
                  static_cast<uintptr_t>(c.offsetInRegion));
        EXPECT_EQ(pool.GetRegionCount(), c.regions);
        std::memset(block, 0x5A, c.size);
        pool.Free(block, c.size);
    }
}

TEST(CoreMemoryPool, HugeRequestsTakeWholeAlignedRegions)
{
    const size_t sizes[] = {Core::MemoryPool::HugeSize, Core::MemoryPool::RegionBytes,
                            3 * Core::MemoryPool::RegionBytes + 1};
    auto owned = std::make_unique<Core::MemoryPool>();
    Core::MemoryPool& pool = *owned;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        char* block = static_cast<char*>(pool.Allocate(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % Core::MemoryPool::RegionBytes, 0u);
        block[0] = 1;
        block[size - 1] = 2;
        pool.Free(block, size);
    }
    EXPECT_EQ(pool.GetRegionCount(), 0u); // chunk regions only
}

TEST(CoreMemoryPool, EachExactSizeHasItsOwnClass)
{
    auto owned = std::make_unique<Core::MemoryPool>();
    Core::MemoryPool& pool = *owned;
    void* twelve = pool.Allocate(12);
    pool.Free(twelve, 12);
    void* thirteen = pool.Allocate(13);
    EXPECT_NE(thirteen, twelve);
    EXPECT_EQ(pool.GetChunkCount(12), 1u);
    EXPECT_EQ(pool.GetChunkCount(13), 1u);

    // Zero bytes is a request like any other: a block that can hold the
    // free-list link, in a class of its own.
    void* zero = pool.Allocate(0);
    ASSERT_NE(zero, nullptr);
    std::memset(zero, 0xAB, sizeof(void*));
    EXPECT_EQ(pool.GetChunkCount(0), 1u);
    EXPECT_EQ(pool.GetChunkCount(1), 0u);
}

TEST(CoreMemoryPool, LargestPooledSizeIs4095)
{
    auto owned = std::make_unique<Core::MemoryPool>();
    Core::MemoryPool& pool = *owned;
    void* pooled = pool.Allocate(4095);
    void* heap = pool.Allocate(4096);
    EXPECT_EQ(pool.GetChunkCount(4095), 1u);
    EXPECT_EQ(pool.GetChunkCount(4096), 0u);
    std::memset(heap, 1, 4096);
    pool.Free(pooled, 4095);
    pool.Free(heap, 4096); // straight back to the heap (ASan checks the pairing)
    EXPECT_EQ(pool.Allocate(4095), pooled);
    pool.Free(nullptr, 8);
}

struct Thrower : Core::Object {
    Thrower() { throw Core::BadAllocation(); }
    char payload[200];
};

TEST(CoreMemoryPool, ConstructorThatRaisesLeavesItsBlockAllocated)
{
    // Find the block the next allocation of this size would get.
    void* next = Core::AllocateFromPool(sizeof(Thrower));
    Core::ReleaseToPool(next, sizeof(Thrower));
    try {
        delete CORE_NEW Thrower();
        FAIL() << "the constructor raises";
    } catch (const std::bad_alloc& error) {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    void* after = Core::AllocateFromPool(sizeof(Thrower));
    EXPECT_NE(after, next); // the thrower's block was not given back
    Core::ReleaseToPool(after, sizeof(Thrower));
}

// In sanitizer builds every pool request is a heap block of its own, so the
// sanitizer reports what goes wrong with engine objects and pooled blocks.
// (Only those builds have the test: a shard with a skipped test reads as
// skipped as a whole.)
#if defined(ZORVEL_SANITIZE) && ZORVEL_ADDRESS_SANITIZER
TEST(CoreAllocationDeathTest, SanitizerBuildsReportFaultsInPoolBlocks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        void (*fault)();
        const char* report;
    };
    const Case cases[] = {
        {"an engine object read after its last reference went",
         [] {
             Core::ObjectPtr object(CORE_NEW Core::Object());
             const volatile char* stale = reinterpret_cast<const volatile char*>(object.Get());
             object = nullptr;
             (void)*stale;
         },
         "heap-use-after-free"},
        {"a byte written past a pooled block",
         [] {
             volatile char* block = static_cast<char*>(Core::AllocateFromPool(24));
             block[24] = 1;
         },
         "heap-buffer-overflow"},
        {"a block released with another size",
         [] { Core::ReleaseToPool(Core::AllocateFromPool(24), 32); },
         "new-delete-type-mismatch"},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(c.fault(), c.report) << c.what;
}
#endif

TEST(CoreAllocation, TrackedHeapFormsPairWithPlainDelete)
{
    int* one = new (__FILE__, __LINE__) int(7);
    int* many = CORE_NEW int[5]{1, 2, 3, 4, 5};
    EXPECT_EQ(*one, 7);
    EXPECT_EQ(many[4], 5);
    delete one;
    delete[] many;
}

TEST(CoreAllocation, AllocatorMutexExistsOnlyWhileTheCoreRuns)
{
    EXPECT_EQ(Core::GetAllocatorMutex(), nullptr);
    {
        Core::StartupGuard guard;
        EXPECT_NE(Core::GetAllocatorMutex(), nullptr);
        Core::ObjectPtr object(CORE_NEW Core::Object());
    }
    EXPECT_EQ(Core::GetAllocatorMutex(), nullptr);
    // Allocation still works afterwards, unlocked.
    Core::ObjectPtr object(CORE_NEW Core::Object());
    EXPECT_TRUE(object);
}

// Several threads allocate objects and pooled strings at once, as the sound
// and network threads do alongside the main thread. Run under ThreadSanitizer
// too (a build with -fsanitize=thread).
TEST(CoreAllocation, PoolIsSafeFromSeveralThreads)
{
    Core::StartupGuard guard;
    struct Small : Core::Object {
        int values[4];
    };
    constexpr int Threads = 4;
    constexpr int Rounds = 2000;
    std::vector<std::thread> workers;
    std::vector<int> failures(Threads, 0);
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([t, &failures] {
            std::vector<Small*> objects;
            std::vector<Core::String> texts;
            for (int i = 0; i < Rounds; ++i) {
                Small* object = CORE_NEW Small();
                object->values[0] = t;
                object->values[3] = i;
                objects.push_back(object);
                texts.push_back(Core::String("a text long enough to need a pool block #") + Core::IntToString(i));
                if (i % 3 == 0) {
                    delete objects.back();
                    objects.pop_back();
                    texts.erase(texts.begin());
                }
            }
            for (Small* object : objects) {
                if (object->values[0] != t)
                    ++failures[t];
                delete object;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (int failure : failures)
        EXPECT_EQ(failure, 0);
}

} // namespace
