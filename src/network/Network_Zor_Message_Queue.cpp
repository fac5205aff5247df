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
    return record.kind == Zor_Message::DataReceived && record.data ? MessageCost(record.totalLength) : 0;
}

uint32_t Zor_Message_Queue::MessageCost(uint32_t totalLength)
{
    const uint64_t block = (uint64_t{totalLength} + kBlockHeader + kBlockStep - 1) / kBlockStep * kBlockStep;
    return static_cast<uint32_t>(std::min<uint64_t>(block + sizeof(Waiting), UINT32_MAX));
}

Zor_Message_Queue::Zor_Message_Queue()
    : limit_(MaxQueuedMessages()), byteLimit_(MaxQueuedBytes()), sourceByteLimit_(MaxQueuedBytesPerConnection())
{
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
    for (Waiting& item : items_)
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

void Zor_Message_Queue::Append(const Zor_Message& record)
{
    const uint32_t bytes = CostOf(record);
    items_.push_back(Waiting{record, bytes});
    count_.store(items_.size());
    if (bytes == 0)
        return;
    bytes_ += bytes;
    std::lock_guard<std::mutex> guard(sourceMutex_);
    for (SourceBytes& entry : sourceBytes_) {
        if (entry.source == record.socket) {
            entry.bytes += bytes;
            return;
        }
    }
    sourceBytes_.push_back(SourceBytes{record.socket, bytes});
}

void Zor_Message_Queue::PopFront()
{
    const Waiting& first = items_.front();
    if (first.bytes > 0) {
        bytes_ -= first.bytes;
        releasedBytes_ += first.bytes;
        std::lock_guard<std::mutex> guard(sourceMutex_);
        for (SourceBytes& entry : sourceBytes_) {
            if (entry.source != first.record.socket)
                continue;
            entry.bytes -= first.bytes;
            if (entry.bytes == 0) {
                entry = sourceBytes_.back();
                sourceBytes_.pop_back();
            }
            break;
        }
    }
    items_.pop_front();
    count_.store(items_.size());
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
        if (!items_.empty()) {
            handler_(&items_.front().record);
            ++handled;
            PopFront();
            remaining = static_cast<uint32_t>(items_.size());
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
    return !stopped && !items_.empty();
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
    handler_(&items_.front().record);
    PopFront();
    return true;
}

bool Zor_Message_Queue::StartRecordThread()
{
    if (running_ >= maximum_)
        return false;
    auto* item = CORE_NEW RecordItem{items_.front().record, handler_, this};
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
