#pragma once
#include "Core_Stopwatch.h"
#include "Network_Zor_Message.h"
#include "PAL_ThreadManager.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace Network {

/// The records a session's I/O thread produces, waiting for a handler. It
/// is served by a dispatch thread of its own (mode 1), by one thread per
/// record (mode 2) or by nobody, the owner pumping it (mode 0). It embeds
/// the thread manager through which its session makes every thread and
/// synchronisation object. It tells its producers when it holds as many
/// records or bytes of received messages as its limits, so that they stop
/// reading and drop datagrams, and how many bytes of one source's messages
/// wait, so that they stop reading that source alone. A received message
/// counts at what its record costs while it waits (CostOf), so that many
/// tiny messages weigh what they take. Once bursts of received bytes have
/// gone, it hands the memory they used back when idle.
///
/// Records are handed out in turns: those of each admitted connection
/// (Zor_Message::source) wait in a lane of their own, everything else in a
/// common lane, and the lanes that hold records give one each in rotation.
/// Within a lane records keep their order, so one player's backlog delays
/// its own records alone.
class Zor_Message_Queue {
public:
    /// Called for every record taken.
    using Handler = void (*)(Zor_Message* message);

    Zor_Message_Queue();
    /// Stops its threads, then the thread manager ends every thread and
    /// frees every synchronisation object; data of records left is freed.
    ~Zor_Message_Queue();
    Zor_Message_Queue(const Zor_Message_Queue&) = delete;
    Zor_Message_Queue& operator=(const Zor_Message_Queue&) = delete;

    /// Makes the mutexes and condition, stores handler and idle time and,
    /// with useThread, starts a dispatch thread (maximum 0) or a thread that
    /// hands each record to a thread of its own, at most maximum at once.
    bool Start(Handler handler, bool useThread, uint32_t maximum, int priority, uint32_t idleMs);
    /// Appends a copy of record unless the queue is stopping.
    void Push(const Zor_Message& record);
    /// Appends a copy of record for a producing thread: false when the
    /// queue is stopping or the thread has been told to stop (the producer
    /// then frees the record's data).
    bool PostMessage(const Zor_Message& record, PAL::Thread* thread);
    /// Appends copies of records, in order, for a producing thread, taking
    /// the queue mutex for a short run of them at a time so that a pump
    /// never waits for a whole batch. Stops at the first one refused (as
    /// PostMessage refuses); returns how many were appended.
    size_t PostMessages(const std::vector<Zor_Message>& records, PAL::Thread* thread);
    /// Hands records to the handler for at most maximumMs; returns once the
    /// queue is empty and idleExitMs have passed since the call began.
    void Pump(uint32_t maximumMs, uint32_t idleExitMs, uint32_t& handled, uint32_t& remaining);
    /// Ends the queue's own threads; nothing without them.
    void Stop();

    /// Records waiting, the one whose turn it is and its removal, for
    /// draining the queue by hand once its producers have ended.
    size_t Size() const { return count_.load(); }
    Zor_Message& Front();
    void PopFront();

    /// The number of records at which the queue counts as full.
    void SetLimit(uint32_t limit) { limit_ = limit; }
    uint32_t Limit() const { return limit_.load(); }
    /// Records waiting (readable by producers without the queue mutex).
    size_t QueuedCount() const { return count_.load(); }
    /// The bytes a received message's record accounts for while it waits:
    /// the message's block as the allocator hands it out, and the waiting
    /// record itself, and for a player's message (source set) the host's
    /// work on it (kMessageWorkBytes); 0 for other records.
    static uint32_t CostOf(const Zor_Message& record);
    /// The same for a received message of totalLength bytes.
    static uint32_t MessageCost(uint32_t totalLength);
    /// The same for one of a player's (fromPlayer) or another's.
    static uint32_t ReceivedCost(uint32_t totalLength, bool fromPlayer);
    /// The bytes of received messages (at their cost) at which the queue
    /// counts as full, and those of one source's (the socket a record
    /// names) at which that source is not read any more.
    void SetByteLimits(uint32_t total, uint32_t perSource);
    /// True while the queue holds at least its limit of records or bytes.
    bool IsFull() const;
    /// Bytes of received messages waiting, at their cost, of all sources.
    size_t QueuedBytes() const { return bytes_.load(); }
    /// Bytes of received messages from source waiting, at their cost: the
    /// records whose source it is, or, without one, whose socket it is.
    size_t QueuedBytesFrom(const Zor_Socket* source) const;
    uint32_t ByteLimit() const { return byteLimit_.load(); }
    uint32_t SourceByteLimit() const { return sourceByteLimit_.load(); }
    /// The manager of the queue's and its session's threads and locks.
    PAL::ThreadManager& GetThreadManager() { return threadManager_; }

private:
    /// A waiting record with the bytes of received message it accounts for
    /// (its handler may free the data before the record goes).
    struct Waiting {
        Zor_Message record;
        uint32_t bytes;
    };
    /// The records of one source in order; lanes_[0], the common lane, is
    /// always there, and another lane goes once empty. The lanes are held
    /// in a deque, so that a lane added while a handler runs leaves the
    /// record in its hands where it is.
    struct Lane {
        const Zor_Socket* source;
        std::deque<Waiting> items;
    };
    struct RecordItem {
        Zor_Message record;
        Handler handler;
        Zor_Message_Queue* queue;
    };

    static void DispatchLoop(PAL::Thread* thread);
    static void DistributeLoop(PAL::Thread* thread);
    static void RecordThread(PAL::Thread* thread);
    void Serve(PAL::Thread* thread, bool (Zor_Message_Queue::*handOn)());
    bool HandFirst();
    bool StartRecordThread();
    bool TakeFirst(PAL::Thread* thread, bool& stopped);
    void SignalDispatchEnd();
    void Append(const Zor_Message& record);
    Lane& LaneOf(const Zor_Socket* source);
    static const Zor_Socket* ShareOf(const Zor_Message& record);
    bool IsTimeToReturnMemory();

    std::deque<Lane> lanes_;
    /// The lane whose record goes next.
    size_t turn_ = 0;
    Core::Stopwatch pumpStopwatch_;
    int32_t mode_ = 0;
    std::atomic<bool> stopping_{false};
    PAL::ThreadManager threadManager_;
    PAL::Mutex* queueMutex_ = nullptr;
    PAL::Mutex* stopMutex_ = nullptr;
    PAL::Condition* stopCondition_ = nullptr;
    PAL::Thread* dispatchThread_ = nullptr;
    bool dispatchEnded_ = false;
    Handler handler_ = nullptr;
    uint32_t running_ = 0;
    uint32_t maximum_ = 0;
    uint32_t idle_ = 0;
    std::atomic<uint32_t> limit_;
    std::atomic<size_t> count_{0};
    std::atomic<uint32_t> byteLimit_;
    std::atomic<uint32_t> sourceByteLimit_;
    std::atomic<size_t> bytes_{0};
    /// Bytes waiting per source with any waiting: a short list, kept
    /// without allocating once grown. A leaf lock: nothing else is taken
    /// while it is held, so producers may ask under their own locks.
    struct SourceBytes {
        const Zor_Socket* source;
        size_t bytes;
    };
    mutable std::mutex sourceMutex_;
    std::vector<SourceBytes> sourceBytes_;
    /// Bytes of received messages gone since memory was last handed back,
    /// and when that was (queue mutex).
    size_t releasedBytes_ = 0;
    std::chrono::steady_clock::time_point lastReturn_{};
};

} // namespace Network
