#include "Network_Zor_Message_Queue.h"

#include "Core_Allocation.h"
#include "Network_Engine.h"

#include <algorithm>

namespace Network {

namespace {

// Bytes of received messages that must have gone, and time since the last
// return, before an idle queue hands freed memory back: the return walks
// the allocator's free lists, so it waits for a burst rather than a message.
constexpr size_t kReturnAfterBytes = 4u * 1024u * 1024u;
constexpr std::chrono::seconds kReturnInterval(1);

// Records appended per hold of the queue mutex by PostMessages.
constexpr size_t kPostRun = 256;

// The allocator's header on each block and the step it rounds sizes up to.
constexpr uint32_t kBlockHeader = 16;
constexpr uint32_t kBlockStep = 16;

} // namespace

uint32_t Zor_Message_Queue::CostOf(const Zor_Message& record)
{
    if (record.kind != Zor_Message::DataReceived || !record.data)
        return 0;
    return ReceivedCost(record.totalLength, record.source != nullptr);
}

uint32_t Zor_Message_Queue::ReceivedCost(uint32_t totalLength, bool fromPlayer)
{
    const uint32_t cost = MessageCost(totalLength);
    if (!fromPlayer)
        return cost;
    return cost > UINT32_MAX - kMessageWorkBytes ? UINT32_MAX : cost + kMessageWorkBytes;
}

uint32_t Zor_Message_Queue::MessageCost(uint32_t totalLength)
{
    const uint64_t block = (uint64_t{totalLength} + kBlockHeader + kBlockStep - 1) / kBlockStep * kBlockStep;
    return static_cast<uint32_t>(std::min<uint64_t>(block + sizeof(Waiting), UINT32_MAX));
}

Zor_Message_Queue::Zor_Message_Queue()
    : limit_(MaxQueuedMessages()), byteLimit_(MaxQueuedBytes()), sourceByteLimit_(MaxQueuedBytesPerConnection())
{
    lanes_.emplace_back(Lane{nullptr, {}});
}

const Zor_Socket* Zor_Message_Queue::ShareOf(const Zor_Message& record)
{
    return record.source ? record.source : record.socket;
}

void Zor_Message_Queue::SetByteLimits(uint32_t total, uint32_t perSource)
{
    byteLimit_ = total;
    sourceByteLimit_ = perSource;
}

size_t Zor_Message_Queue::QueuedBytesFrom(const Zor_Socket* source) const
{
    std::lock_guard<std::mutex> guard(sourceMutex_);
    for (const SourceBytes& entry : sourceBytes_)
        if (entry.source == source)
            return entry.bytes;
    return 0;
}

Zor_Message_Queue::~Zor_Message_Queue()
{
    Stop();
    // threadManager_ is destroyed after this body and before items_: it
    // ends the threads that could still touch the items.
    threadManager_.StopAllThreads(false);
    for (Lane& lane : lanes_)
        for (Waiting& item : lane.items)
            if (item.record.kind == Zor_Message::DataReceived)
                item.record.FreeData();
}

bool Zor_Message_Queue::Start(Handler handler, bool useThread, uint32_t maximum, int priority, uint32_t idleMs)
{
    if (!handler)
        return false;
    queueMutex_ = threadManager_.CreateMutex(0);
    stopMutex_ = threadManager_.CreateMutex(0);
    stopCondition_ = threadManager_.CreateCondition();
    if (!queueMutex_ || !stopMutex_ || !stopCondition_)
        return false;
    handler_ = handler;
    idle_ = idleMs;
    maximum_ = maximum;
    if (!useThread) {
        mode_ = 0;
        return true;
    }
    mode_ = maximum == 0 ? 1 : 2;
    dispatchThread_ = threadManager_.CreateThread(mode_ == 1 ? DispatchLoop : DistributeLoop, nullptr, this, priority,
                                                  false);
    return dispatchThread_ != nullptr;
}

// Lock-free, so that a producer may ask while it holds locks that the
// handler (run under the queue mutex) takes as well.
bool Zor_Message_Queue::IsFull() const
{
    return count_.load() >= limit_.load() || bytes_.load() >= byteLimit_.load();
}

Zor_Message_Queue::Lane& Zor_Message_Queue::LaneOf(const Zor_Socket* source)
{
    if (!source)
        return lanes_[0];
    for (size_t i = 1; i < lanes_.size(); ++i)
        if (lanes_[i].source == source)
            return lanes_[i];
    return lanes_.emplace_back(Lane{source, {}});
}

void Zor_Message_Queue::Append(const Zor_Message& record)
{
    const uint32_t bytes = CostOf(record);
    LaneOf(record.source).items.push_back(Waiting{record, bytes});
    ++count_;
    if (bytes == 0)
        return;
    bytes_ += bytes;
    const Zor_Socket* share = ShareOf(record);
    std::lock_guard<std::mutex> guard(sourceMutex_);
    for (SourceBytes& entry : sourceBytes_) {
        if (entry.source == share) {
            entry.bytes += bytes;
            return;
        }
    }
    sourceBytes_.push_back(SourceBytes{share, bytes});
}

// With records waiting: the record of the lane whose turn it is, the turn
// passing over empty lanes.
Zor_Message& Zor_Message_Queue::Front()
{
    while (turn_ >= lanes_.size() || lanes_[turn_].items.empty())
        turn_ = turn_ + 1 < lanes_.size() ? turn_ + 1 : 0;
    return lanes_[turn_].items.front().record;
}

// Takes the record Front gave; the turn passes to the next lane.
void Zor_Message_Queue::PopFront()
{
    Zor_Message& record = Front();
    Lane& lane = lanes_[turn_];
    const Waiting& first = lane.items.front();
    if (first.bytes > 0) {
        bytes_ -= first.bytes;
        releasedBytes_ += first.bytes;
        const Zor_Socket* share = ShareOf(record);
        std::lock_guard<std::mutex> guard(sourceMutex_);
        for (SourceBytes& entry : sourceBytes_) {
            if (entry.source != share)
                continue;
            entry.bytes -= first.bytes;
            if (entry.bytes == 0) {
                entry = sourceBytes_.back();
                sourceBytes_.pop_back();
            }
            break;
        }
    }
    lane.items.pop_front();
    --count_;
    if (turn_ > 0 && lane.items.empty())
        lanes_.erase(lanes_.begin() + static_cast<std::ptrdiff_t>(turn_));
    else
        ++turn_;
    if (turn_ >= lanes_.size())
        turn_ = 0;
}

// With the queue mutex held and nothing waiting: true, once a second at
// most, after a burst of received bytes has gone; the caller then hands
// the memory back once it has let the mutex go.
bool Zor_Message_Queue::IsTimeToReturnMemory()
{
    if (releasedBytes_ < kReturnAfterBytes)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastReturn_ < kReturnInterval)
        return false;
    releasedBytes_ = 0;
    lastReturn_ = now;
    return true;
}

void Zor_Message_Queue::Push(const Zor_Message& record)
{
    if (stopping_ || !queueMutex_)
        return;
    threadManager_.LockMutex(queueMutex_);
    if (!stopping_)
        Append(record);
    threadManager_.UnlockMutex(queueMutex_);
}

bool Zor_Message_Queue::PostMessage(const Zor_Message& record, PAL::Thread* thread)
{
    if (stopping_ || !queueMutex_ || !thread || thread->IsStopRequested())
        return false;
    if (!threadManager_.LockMutex(queueMutex_))
        return false;
    const bool accepted = !stopping_ && !thread->IsStopRequested();
    if (accepted)
        Append(record);
    threadManager_.UnlockMutex(queueMutex_);
    return accepted;
}

size_t Zor_Message_Queue::PostMessages(const std::vector<Zor_Message>& records, PAL::Thread* thread)
{
    size_t posted = 0;
    while (posted < records.size()) {
        if (stopping_ || !queueMutex_ || !thread || thread->IsStopRequested())
            break;
        if (!threadManager_.LockMutex(queueMutex_))
            break;
        const size_t end = std::min(records.size(), posted + kPostRun);
        for (; posted < end && !stopping_ && !thread->IsStopRequested(); ++posted)
            Append(records[posted]);
        threadManager_.UnlockMutex(queueMutex_);
        if (posted < end)
            break;
    }
    return posted;
}

void Zor_Message_Queue::Pump(uint32_t maximumMs, uint32_t idleExitMs, uint32_t& handled, uint32_t& remaining)
{
    pumpStopwatch_.Clear();
    pumpStopwatch_.Start();
    Core::Stopwatch local;
    local.Start();
    double oversleep = 0.0;
    handled = 0;
    do {
        if (!threadManager_.LockMutex(queueMutex_))
            continue;
        if (count_.load() > 0) {
            handler_(&Front());
            ++handled;
            PopFront();
            remaining = static_cast<uint32_t>(count_.load());
            threadManager_.UnlockMutex(queueMutex_);
            continue;
        }
        const bool returnMemory = IsTimeToReturnMemory();
        threadManager_.UnlockMutex(queueMutex_);
        if (returnMemory)
            ReturnFreedMemory();
        if (pumpStopwatch_.GetElapsed() >= idleExitMs)
            return;
        if (local.GetElapsed() <= oversleep) {
            PAL::ThreadManager::Sleep(0, nullptr);
        } else {
            local.Clear();
            local.Start();
            PAL::ThreadManager::Sleep(static_cast<int>(idle_), nullptr);
            oversleep = local.GetElapsed() - idle_;
            local.Clear();
            local.Start();
        }
    } while (pumpStopwatch_.GetElapsed() < maximumMs);
}

void Zor_Message_Queue::Stop()
{
    if (stopping_ || !dispatchThread_)
        return;
    threadManager_.LockMutex(queueMutex_);
    stopping_ = true;
    threadManager_.LockMutex(stopMutex_);
    threadManager_.StopAllThreads(false);
    threadManager_.UnlockMutex(queueMutex_);
    while (!dispatchEnded_)
        threadManager_.WaitCondition(stopCondition_, stopMutex_);
    threadManager_.UnlockMutex(stopMutex_);
    dispatchThread_ = nullptr;
}

void Zor_Message_Queue::SignalDispatchEnd()
{
    threadManager_.LockMutex(stopMutex_);
    dispatchEnded_ = true;
    threadManager_.SignalCondition(stopCondition_, true);
    threadManager_.UnlockMutex(stopMutex_);
}

// Takes the queue mutex; stopped tells that the thread must end (the mutex
// is then held). True when the first record waits.
bool Zor_Message_Queue::TakeFirst(PAL::Thread* thread, bool& stopped)
{
    while (!threadManager_.LockMutex(queueMutex_))
        PAL::ThreadManager::Sleep(0, nullptr);
    stopped = !thread->ShouldRun();
    return !stopped && count_.load() > 0;
}

// The loop of the queue's own thread: while a record waits, handOn takes
// it (with the queue mutex held) or declines; otherwise the thread idles.
void Zor_Message_Queue::Serve(PAL::Thread* thread, bool (Zor_Message_Queue::*handOn)())
{
    bool stopped = false;
    for (;;) {
        const bool waiting = TakeFirst(thread, stopped);
        if (stopped)
            break;
        const bool handed = waiting && (this->*handOn)();
        const bool returnMemory = !waiting && IsTimeToReturnMemory();
        threadManager_.UnlockMutex(queueMutex_);
        if (returnMemory)
            ReturnFreedMemory();
        if (!handed)
            PAL::ThreadManager::Sleep(static_cast<int>(idle_), thread);
    }
    threadManager_.UnlockMutex(queueMutex_);
    SignalDispatchEnd();
}

bool Zor_Message_Queue::HandFirst()
{
    handler_(&Front());
    PopFront();
    return true;
}

bool Zor_Message_Queue::StartRecordThread()
{
    if (running_ >= maximum_)
        return false;
    auto* item = CORE_NEW RecordItem{Front(), handler_, this};
    if (!threadManager_.CreateThread(RecordThread, nullptr, item, 0, true)) {
        delete item;
        return false;
    }
    ++running_;
    PopFront();
    return true;
}

void Zor_Message_Queue::DispatchLoop(PAL::Thread* thread)
{
    static_cast<Zor_Message_Queue*>(thread->GetUserData())->Serve(thread, &Zor_Message_Queue::HandFirst);
}

void Zor_Message_Queue::DistributeLoop(PAL::Thread* thread)
{
    static_cast<Zor_Message_Queue*>(thread->GetUserData())->Serve(thread, &Zor_Message_Queue::StartRecordThread);
}

void Zor_Message_Queue::RecordThread(PAL::Thread* thread)
{
    auto* item = static_cast<RecordItem*>(thread->GetUserData());
    item->handler(&item->record);
    if (!thread->IsStopRequested()) {
        Zor_Message_Queue* queue = item->queue;
        queue->threadManager_.LockMutex(queue->queueMutex_);
        if (!thread->IsStopRequested())
            --queue->running_;
        queue->threadManager_.UnlockMutex(queue->queueMutex_);
    }
    delete item;
    thread->SetUserData(nullptr);
}

} // namespace Network
