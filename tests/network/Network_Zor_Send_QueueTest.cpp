/*
 * Checks the block-based send queue through its public calls. Append adds bytes, optionally
 * charged to a shared counter; Consume drops bytes from the front as if sent; Gather lists what
 * waits as iovec parts without copying. The tests keep a plain string in step with the queue,
 * check that parts point into fixed blocks of kBlockSize, and follow each charge's count as its
 * bytes leave.
 */
#include "Network_Zor_Send_Queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using Network::Zor_Send_Queue;

constexpr size_t kBlock = Zor_Send_Queue::kBlockSize;

// The waiting bytes in order, read through Gather.
std::string Waiting(const Zor_Send_Queue& queue)
{
    // Size / kBlock + 2 parts cover every block, even when the waiting bytes begin part-way into
    // one block and end part-way into another.
    std::vector<iovec> parts(queue.Size() / kBlock + 2);
    parts.resize(queue.Gather(parts.data(), parts.size()));
    std::string bytes;
    for (const iovec& part : parts)
        bytes.append(static_cast<const char*>(part.iov_base), part.iov_len);
    return bytes;
}

// A text of count bytes that differs from one position to the next.
std::string Pattern(size_t count, size_t seed)
{
    std::string bytes(count, '\0');
    // The seed shifts the pattern, so neighbouring appends differ and a byte out of place shows.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + seed) % 26);
    return bytes;
}

// Appends and sends (consumes) of sizes around the block size keep the
// bytes in order, whatever block boundaries they cross.
TEST(ZorSendQueue, BytesLeaveInTheOrderTheyCameAcrossBlocks)
{
    struct Step {
        size_t append;
        size_t consume;
    };
    // Each step appends, then consumes; the cases meet block edges exactly, one byte either side
    // of them, and several blocks at once.
    const std::vector<std::vector<Step>> cases = {
        {{10, 0}, {20, 5}, {0, 25}},
        {{kBlock, 0}, {1, 0}, {0, kBlock}, {0, 1}},
        {{kBlock - 3, 0}, {7, kBlock - 1}, {3 * kBlock + 5, 2}, {0, 2 * kBlock}, {1, 0}},
        {{5 * kBlock, 4 * kBlock + 17}, {kBlock / 2, 0}, {0, kBlock}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        Zor_Send_Queue queue;
        std::string expected;
        for (size_t s = 0; s < cases[c].size(); ++s) {
            const Step& step = cases[c][s];
            const std::string bytes = Pattern(step.append, s);
            queue.Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            expected += bytes;
            queue.Consume(step.consume);
            expected.erase(0, std::min(step.consume, expected.size()));
            ASSERT_EQ(queue.Size(), expected.size()) << s;
            ASSERT_EQ(Waiting(queue), expected) << s;
        }
    }
}

TEST(ZorSendQueue, PartsAreBlocksThatNeverMoveAndAnEmptyQueueHoldsNone)
{
    Zor_Send_Queue queue;
    iovec none[1];
    EXPECT_EQ(queue.Gather(none, 1), 0u);
    const std::string first = Pattern(kBlock + 100, 1);
    queue.Append(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    iovec before[2];
    // kBlock + 100 bytes fill one block and start a second, giving two parts.
    ASSERT_EQ(queue.Gather(before, 2), 2u);
    EXPECT_EQ(before[0].iov_len, kBlock);
    EXPECT_EQ(before[1].iov_len, 100u);
    const std::string more = Pattern(40 * kBlock, 2);
    queue.Append(reinterpret_cast<const uint8_t*>(more.data()), more.size());
    iovec after[3];
    ASSERT_EQ(queue.Gather(after, 3), 3u) << "at most as many parts as asked for";
    EXPECT_EQ(after[0].iov_base, before[0].iov_base);
    EXPECT_EQ(after[1].iov_base, before[1].iov_base);
    // The 40 blocks more first top up the 100-byte block, which is now full and still at the same
    // address.
    EXPECT_EQ(after[1].iov_len, kBlock) << "the tail block is filled before the next";

    queue.Consume(kBlock + 10);
    ASSERT_EQ(queue.Gather(after, 1), 1u);
    // Consuming kBlock + 10 drops the first block and moves the front 10 bytes into the second,
    // which itself has not moved.
    EXPECT_EQ(after[0].iov_base, static_cast<uint8_t*>(before[1].iov_base) + 10) << "the sent block is gone";
    // Consuming more than waits empties the queue rather than failing.
    queue.Consume(queue.Size() + 5);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Gather(after, 3), 0u);
}

// Each charge holds, after every step, exactly its bytes that still wait:
// uncharged bytes before, between and after charged ones, sends that end
// inside a span, and a queue dropped with bytes waiting.
TEST(ZorSendQueue, ChargesCountTheirBytesThatStillWait)
{
    const Zor_Send_Queue::Charge a = std::make_shared<std::atomic<size_t>>(0);
    const Zor_Send_Queue::Charge b = std::make_shared<std::atomic<size_t>>(0);
    const std::string bytes = Pattern(3 * kBlock, 1);
    auto queue = std::make_unique<Zor_Send_Queue>();
    queue->Append(reinterpret_cast<const uint8_t*>(bytes.data()), 100);
    queue->Append(reinterpret_cast<const uint8_t*>(bytes.data()), 200, a);
    queue->Append(reinterpret_cast<const uint8_t*>(bytes.data()), 50);
    queue->Append(reinterpret_cast<const uint8_t*>(bytes.data()), kBlock, b);
    queue->Append(reinterpret_cast<const uint8_t*>(bytes.data()), 300, a);
    queue->Append(reinterpret_cast<const uint8_t*>(bytes.data()), 10);
    struct Step {
        size_t consume;
        size_t a;
        size_t b;
    };
    // Layout: 100 uncharged, 200 a, 50 uncharged, kBlock b, 300 a, 10 uncharged. Consuming 101
    // takes 1 uncharged byte and 100 of a (a 400). Then 200 takes 100 of a, the 50 uncharged and
    // 50 of b (a 300, b kBlock - 50). Then kBlock - 50 + 299 takes the rest of b and all of a but
    // one byte.
    const Step steps[] = {{0, 500, kBlock},   {99, 500, kBlock}, {101, 400, kBlock}, {200, 300, kBlock - 50},
                          {kBlock - 50 + 299, 1, 0}, {1, 0, 0},         {10, 0, 0}};
    for (const Step& step : steps) {
        queue->Consume(step.consume);
        EXPECT_EQ(a->load(), step.a) << "after consuming " << step.consume;
        EXPECT_EQ(b->load(), step.b) << "after consuming " << step.consume;
        EXPECT_EQ(queue->ChargedBytes(), step.a + step.b);
    }
    EXPECT_TRUE(queue->Empty());
    queue->Append(reinterpret_cast<const uint8_t*>(bytes.data()), 70, b);
    queue->Append(reinterpret_cast<const uint8_t*>(bytes.data()), 30, a);
    // Of 70 b bytes then 30 a bytes, consuming 20 leaves b at 50 and a at 30, so both counts are
    // above zero when the queue is dropped.
    queue->Consume(20);
    EXPECT_EQ(b->load(), 50u);
    queue.reset();
    EXPECT_EQ(a->load(), 0u) << "a queue that goes leaves no charge behind";
    EXPECT_EQ(b->load(), 0u);
}

} // namespace
