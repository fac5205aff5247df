/*
 * Tests Script::BlockPool, whose static Allocate has the lua_Alloc shape: a null old block with a
 * size takes a block, a zero new size gives one back and returns null, and two nonzero sizes
 * resize. Take and Give wrap the first two calls. The tests check that blocks of one size class
 * are carved side by side and reused when freed, that placement keeps to 16- and 64-byte
 * boundaries, that resizing keeps contents, and that a whole Lua state runs on the pool.
 */
#include "Lua_BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

namespace {

using Script::BlockPool;

void* Take(BlockPool& pool, size_t size)
{
    return BlockPool::Allocate(&pool, nullptr, 0, size);
}

void Give(BlockPool& pool, void* block, size_t size)
{
    // Giving back passes the block's size as the old size and zero as the new one, and the
    // lua_Alloc contract requires null back from a free.
    EXPECT_EQ(BlockPool::Allocate(&pool, block, size, 0), nullptr);
}

struct RunCase {
    size_t sizes[3]; // three takes of one class, in turn, from a fresh pool
    size_t step;     // how far apart they lie
};

class BlockPoolRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(BlockPoolRun, BlocksOfOneClassMadeInTurnLieSideBySideWithinLinesAndFreedOnesAreReused)
{
    const RunCase c = GetParam();
    BlockPool pool;
    char* first = static_cast<char*>(Take(pool, c.sizes[0]));
    char* second = static_cast<char*>(Take(pool, c.sizes[1]));
    char* third = static_cast<char*>(Take(pool, c.sizes[2]));
    // Consecutive takes of one class are expected exactly step bytes apart: with {17, 32, 30}, the
    // three blocks lie 32 bytes apart even though 17 bytes would fit in less.
    EXPECT_EQ(second, first + c.step);
    EXPECT_EQ(third, second + c.step);
    const size_t used = std::max({c.sizes[0], c.sizes[1], c.sizes[2]});
    // What a block smaller than a line leaves of its line serves a smaller
    // block.
    if (c.step == 64 && used < 64) {
        // For {40, 48, 33}, used is 48, already a multiple of 16, so rest is 64 - 48 = 16 and a
        // 16-byte take is expected 16 bytes before third. The case {50, 64, 60} skips this because
        // used is 64.
        const size_t rest = 64 - (used + 15) / 16 * 16;
        EXPECT_EQ(Take(pool, rest), third - rest);
    }
    Give(pool, second, c.sizes[1]);
    // A freed block is the next one handed out for its class, so retaking the second size returns
    // the same address.
    EXPECT_EQ(Take(pool, c.sizes[1]), second);
    // All three go back with used as their size, which matches because the three sizes share one
    // class.
    for (void* block : {static_cast<void*>(first), static_cast<void*>(second), static_cast<void*>(third)})
        Give(pool, block, used);
}

INSTANTIATE_TEST_SUITE_P(Classes, BlockPoolRun,
                         ::testing::Values(RunCase{{16, 9, 1}, 16}, RunCase{{17, 32, 30}, 32},
                                           RunCase{{40, 48, 33}, 64}, RunCase{{50, 64, 60}, 64},
                                           RunCase{{65, 80, 70}, 128}, RunCase{{200, 208, 193}, 256}));

TEST(BlockPool, BlocksOfALineOrMoreStartOnALineAndSmallerOnesCrossNone)
{
    // Sizes of the interpreter's objects, small and large, in a mixed order
    // so that the carving point is anywhere within a line before each take.
    const size_t sizes[] = {40, 64, 24, 184, 16, 320, 96, 48, 72, 160, 720, 33, 512, 2400, 65, 8};
    BlockPool pool;
    std::vector<std::pair<void*, size_t>> taken;
    for (int round = 0; round < 50; ++round) {
        for (size_t size : sizes) {
            void* block = Take(pool, size);
            ASSERT_NE(block, nullptr);
            const auto address = reinterpret_cast<std::uintptr_t>(block);
            // Above 48 bytes a block must start on a 64-byte line and smaller ones need only
            // 16-byte alignment. Blocks of up to 64 bytes must also end within their line.
            if (size > 48) {
                EXPECT_EQ(address % 64, 0u) << "size " << size;
            } else {
                EXPECT_EQ(address % 16, 0u) << "size " << size;
            }
            if (size <= 64) {
                EXPECT_LE(address % 64 + size, 64u) << "size " << size << " crosses a line";
            }
            std::memset(block, 0x5a, size);
            taken.emplace_back(block, size);
        }
        // Freed blocks come back for later takes of their class.
        if (round % 3 == 0) {
            // Every third round, starting with round 0, gives back the even-indexed half of that
            // round's 16 takes and marks them null so that the final loop skips them.
            for (size_t i = taken.size() - std::size(sizes); i < taken.size(); i += 2)
                Give(pool, taken[i].first, taken[i].second);
            for (size_t i = taken.size() - std::size(sizes); i < taken.size(); i += 2)
                taken[i].first = nullptr;
        }
    }
    for (const auto& [block, size] : taken) {
        if (block != nullptr)
            Give(pool, block, size);
    }
}

struct ResizeCase {
    size_t from;
    size_t to;
};

class BlockPoolResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(BlockPoolResize, KeepsTheBytesThatStay)
{
    const ResizeCase c = GetParam();
    BlockPool pool;
    unsigned char* block = static_cast<unsigned char*>(Take(pool, c.from));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < c.from; ++i)
        block[i] = static_cast<unsigned char>(i * 7);
    // Two nonzero sizes ask the pool to resize. The cases cross classes both ways, reach several
    // thousand bytes and step one byte past 512.
    unsigned char* resized = static_cast<unsigned char*>(BlockPool::Allocate(&pool, block, c.from, c.to));
    ASSERT_NE(resized, nullptr);
    for (size_t i = 0; i < std::min(c.from, c.to); ++i)
        ASSERT_EQ(resized[i], static_cast<unsigned char>(i * 7)) << i;
    Give(pool, resized, c.to);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockPoolResize,
                         ::testing::Values(ResizeCase{20, 30}, ResizeCase{16, 200}, ResizeCase{200, 16},
                                           ResizeCase{100, 4000}, ResizeCase{4000, 100}, ResizeCase{3000, 9000},
                                           ResizeCase{9000, 600}, ResizeCase{512, 513}));

TEST(BlockPool, ServesAnInterpreterThatMakesAndCollectsMuch)
{
    BlockPool pool;
    lua_State* L = lua_newstate(&BlockPool::Allocate, &pool);
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    const char* code = "local kept, total = {}, 0\n"
                       "for round = 1, 20 do\n"
                       "  local items = {}\n"
                       "  for i = 1, 500 do items[i] = {n = i, s = string.rep('x', i % 70)} end\n"
                       "  for i = 1, 500, 7 do kept[#kept + 1] = items[i] end\n"
                       "  collectgarbage('collect')\n"
                       "end\n"
                       "for _, item in ipairs(kept) do total = total + item.n + #item.s end\n"
                       "return total";
    ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
    // The expected total replays the script in C++: each round keeps items 1, 8, ..., 498, each
    // adding i plus the length i % 70 of its string.
    double expected = 0;
    for (int round = 1; round <= 20; ++round) {
        for (int i = 1; i <= 500; i += 7)
            expected += i + i % 70;
    }
    EXPECT_EQ(lua_tonumber(L, -1), expected);
    lua_close(L);
}

} // namespace
