/*
 * Tests Zor_Message_Queue through Record, a handler that logs each record's socketId into globals
 * that each test resets first. The fixture's queue has no dispatch threads and is driven by Pump
 * on the test thread; judging by the timings expected, Pump's first two arguments act as a time
 * budget and an idle wait in milliseconds. The tests check order, limits by count and by bytes,
 * per-source byte shares, and the turns taken between sources; the last ones start dispatch
 * threads and check that Stop makes Push drop records.
 */
#include "Core_Stopwatch.h"
#include "Network_Engine.h"
#include "Network_Zor_Message_Queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Network::Zor_Message;
using Network::Zor_Message_Queue;

// Shared by Record and the tests; each test clears them before pushing, since gtest runs the tests
// one after another in one process.
std::mutex g_handledMutex;
std::vector<int32_t> g_handled;
std::atomic<int> g_handledCount{0};
// Milliseconds Record sleeps on each record, used to make one record outlast the pump's budget.
int g_handlerSleepMs = 0;

void Record(Zor_Message* message)
{
    {
        std::lock_guard<std::mutex> hold(g_handledMutex);
        g_handled.push_back(message->socketId);
    }
    ++g_handledCount;
    if (g_handlerSleepMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(g_handlerSleepMs));
    // Received records carry data that the handler frees here; the queue's byte counts still hold
    // until the pump takes the record.
    if (message->kind == Zor_Message::DataReceived)
        message->FreeData();
}

Zor_Message EventMessage(int32_t id, int32_t kind = Zor_Message::SocketOpened)
{
    Zor_Message message;
    message.kind = kind;
    message.socketId = id;
    return message;
}

class MessageQueue : public testing::Test {
protected:
    void SetUp() override
    {
        g_handled.clear();
        g_handledCount = 0;
        g_handlerSleepMs = 0;
        // With false, where the thread tests pass true, nothing is handled until a test pumps.
        ASSERT_TRUE(queue_.Start(Record, false, 0, 0, 0));
    }
    Zor_Message_Queue queue_;
};

TEST_F(MessageQueue, PumpHandsOnEverythingInOrderThenWaitsTheIdleExit)
{
    for (int32_t id : {4, 7, 9})
        queue_.Push(EventMessage(id));
    uint32_t handled = 0;
    uint32_t remaining = 99;
    Core::Stopwatch watch;
    watch.Start();
    // All three are handed on at once, yet Pump still waits its idle exit of 3 ms before
    // returning, so at least 3 ms pass.
    queue_.Pump(50, 3, handled, remaining);
    EXPECT_GE(watch.GetElapsed(), 3.0);
    EXPECT_EQ(g_handled, (std::vector<int32_t>{4, 7, 9}));
    EXPECT_EQ(handled, 3u);
    EXPECT_EQ(remaining, 0u);
}

TEST_F(MessageQueue, EmptyPumpReturnsAfterIdleExitAndLeavesRemaining)
{
    uint32_t handled = 5;
    uint32_t remaining = 42;
    Core::Stopwatch watch;
    watch.Start();
    // With nothing queued, handled is reset to 0 but remaining keeps the caller's value.
    queue_.Pump(5, 3, handled, remaining);
    EXPECT_GE(watch.GetElapsed(), 3.0);
    EXPECT_EQ(handled, 0u);
    EXPECT_EQ(remaining, 42u);
}

TEST_F(MessageQueue, SlowRecordEndsThePumpAndTheRestStayQueued)
{
    for (int32_t id : {1, 2, 3})
        queue_.Push(EventMessage(id));
    g_handlerSleepMs = 8;
    uint32_t handled = 0;
    uint32_t remaining = 0;
    // Budget 5 ms, handler 8 ms: the first record alone passes the budget, so the pump returns
    // with 1 handled and 2 still queued.
    queue_.Pump(5, 3, handled, remaining);
    EXPECT_EQ(handled, 1u);
    EXPECT_EQ(remaining, 2u);
    EXPECT_EQ(queue_.Size(), 2u);
}

TEST_F(MessageQueue, ProducerToldToStopIsRefused)
{
    PAL::ThreadManager& manager = queue_.GetThreadManager();
    std::atomic<int> posted{-1};
    std::atomic<bool> go{false};
    struct Data {
        Zor_Message_Queue* queue;
        std::atomic<int>* posted;
        std::atomic<bool>* go;
    } data{&queue_, &posted, &go};
    // The thread waits for go so that StopThread below marks it before it posts; PostMessage then
    // finds its producer told to stop and returns false.
    PAL::Thread* thread = manager.CreateThread(
        [](PAL::Thread* self) {
            auto* d = static_cast<Data*>(self->GetUserData());
            while (!d->go->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            d->posted->store(d->queue->PostMessage(EventMessage(1), self) ? 1 : 0);
        },
        nullptr, &data, 0, true);
    ASSERT_NE(thread, nullptr);
    manager.StopThread(thread, false);
    go = true;
    while (posted < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(queue_.Size(), 0u);
    EXPECT_FALSE(queue_.PostMessage(EventMessage(2), nullptr));
}

TEST_F(MessageQueue, CountsAsFullAtItsLimitUntilPumped)
{
    queue_.SetLimit(2);
    queue_.Push(EventMessage(1));
    EXPECT_FALSE(queue_.IsFull());
    queue_.Push(EventMessage(2));
    EXPECT_TRUE(queue_.IsFull());
    uint32_t handled = 0;
    uint32_t remaining = 0;
    queue_.Pump(5, 0, handled, remaining);
    EXPECT_FALSE(queue_.IsFull());
}

// Received messages count by what their records cost, in all and per
// source, from when they are queued until they are taken, although the
// handler frees their data first.
TEST_F(MessageQueue, CountsTheBytesOfReceivedMessagesPerSourceUntilTaken)
{
    // MakeFrame puts a header before the payload: 92 payload bytes make the 100-byte frame priced
    // by MessageCost(100), as 64 bytes make the 72 used further down.
    const uint32_t cost = Zor_Message_Queue::MessageCost(100);
    EXPECT_GT(cost, 100u + sizeof(Zor_Message)) << "the block, its header and the record";
    queue_.SetByteLimits(3 * cost, 2 * cost);
    // The addresses of two globals serve only as two distinct source pointers.
    auto* first = reinterpret_cast<Network::Zor_Socket*>(&g_handledCount);
    auto* second = reinterpret_cast<Network::Zor_Socket*>(&g_handlerSleepMs);
    const auto received = [](Network::Zor_Socket* source, uint32_t size) {
        const std::vector<uint8_t> payload(size, 0);
        return Zor_Message(Zor_Message::DataReceived, nullptr, nullptr, 1, source, Network::Zor_Address(),
                           Network::MakeFrame(1, payload.data(), size), false);
    };
    queue_.Push(received(first, 92));
    // An event record has no source and no data, so first's count stays at 2 * cost.
    queue_.Push(EventMessage(2));
    queue_.Push(received(first, 92));
    EXPECT_EQ(queue_.QueuedBytesFrom(first), 2 * cost);
    EXPECT_EQ(queue_.QueuedBytesFrom(second), 0u);
    // The total of 2 * cost is under the 3 * cost limit; first has reached its 2 * cost share, yet
    // the queue does not report full.
    EXPECT_FALSE(queue_.IsFull());
    queue_.Push(received(second, 92));
    EXPECT_EQ(queue_.QueuedBytes(), 3 * cost);
    EXPECT_TRUE(queue_.IsFull()) << "at its limit of bytes";
    uint32_t handled = 0;
    uint32_t remaining = 0;
    queue_.Pump(50, 0, handled, remaining);
    EXPECT_EQ(handled, 4u);
    EXPECT_EQ(queue_.QueuedBytes(), 0u);
    EXPECT_EQ(queue_.QueuedBytesFrom(first), 0u);
    EXPECT_EQ(queue_.QueuedBytesFrom(second), 0u);
    EXPECT_FALSE(queue_.IsFull());
}

// Records of two players and of nobody in particular: each lane gives one
// in turn, in its own order, and a player's records count against its share
// with the host's work on each.
TEST_F(MessageQueue, PlayersRecordsAreHandedOutInTurnsEachInOrder)
{
    auto* ann = reinterpret_cast<const Network::Zor_Socket*>(&g_handledCount);
    auto* bob = reinterpret_cast<const Network::Zor_Socket*>(&g_handlerSleepMs);
    const auto of = [](const Network::Zor_Socket* source, int32_t id) {
        Zor_Message message = EventMessage(id);
        message.source = source;
        return message;
    };
    // ann's backlog came first, then bob's, and an event of nobody's.
    for (int32_t id : {10, 11, 12, 13})
        queue_.Push(of(ann, id));
    for (int32_t id : {20, 21})
        queue_.Push(of(bob, id));
    queue_.Push(EventMessage(1));
    uint32_t handled = 0;
    uint32_t remaining = 0;
    queue_.Pump(50, 0, handled, remaining);
    // Trace: the sourceless record 1 goes first, then ann and bob alternate (10, 20, 11, 21), and
    // once bob's lane is empty ann's 12 and 13 follow in order, although all of ann's were pushed
    // before bob's.
    EXPECT_EQ(g_handled, (std::vector<int32_t>{1, 10, 20, 11, 21, 12, 13}));

    const std::vector<uint8_t> payload(64, 0);
    Zor_Message received(Zor_Message::DataReceived, nullptr, nullptr, 4, nullptr, Network::Zor_Address(),
                         Network::MakeFrame(1, payload.data(), 64), false);
    received.source = ann;
    queue_.Push(received);
    // A player's share counts the 72-byte frame's MessageCost plus kMessageWorkBytes for the
    // host's work on it, and falls to 0 once pumped.
    EXPECT_EQ(queue_.QueuedBytesFrom(ann), Zor_Message_Queue::MessageCost(72) + Network::kMessageWorkBytes);
    queue_.Pump(50, 0, handled, remaining);
    EXPECT_EQ(queue_.QueuedBytesFrom(ann), 0u);
}

TEST_F(MessageQueue, StopWithoutThreadsKeepsPushAndDrain)
{
    // Stop on a queue without dispatch threads still lets records be pushed and drained by hand,
    // unlike the threaded queue below.
    queue_.Stop();
    queue_.Push(EventMessage(3));
    ASSERT_EQ(queue_.Size(), 1u);
    EXPECT_EQ(queue_.Front().socketId, 3);
    queue_.PopFront();
    EXPECT_EQ(queue_.Size(), 0u);
}

TEST(MessageQueueThreads, DispatchThreadsHandEveryRecordOnAndStop)
{
    // Runs once with maximum 0 and once with 3; either way all five records must reach Record,
    // polled for up to about 5 s.
    for (uint32_t maximum : {0u, 3u}) {
        g_handled.clear();
        g_handledCount = 0;
        g_handlerSleepMs = 0;
        Zor_Message_Queue queue;
        ASSERT_TRUE(queue.Start(Record, true, maximum, 0, 1));
        for (int32_t id = 0; id < 5; ++id)
            queue.Push(EventMessage(id));
        for (int i = 0; i < 5000 && g_handledCount < 5; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(g_handledCount, 5) << "maximum " << maximum;
        queue.Stop();
        queue.Push(EventMessage(9));
        EXPECT_EQ(queue.Size(), 0u) << "a stopped queue takes no records";
    }
}

TEST(MessageQueueThreads, StartWithoutHandlerFails)
{
    Zor_Message_Queue queue;
    EXPECT_FALSE(queue.Start(nullptr, false, 0, 0, 0));
}

} // namespace
