#pragma once
#include "Network_Zor_Send_Queue.h"
#include "PAL_ThreadManager.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Network {

/// The streams of ended sessions, closing gracefully on a thread of their
/// own, so that nobody waits for them: what still waits to be sent on a
/// stream goes first, then its sending side is shut and its peer is read
/// (what it sends is dropped) until it closes too; only then is the socket
/// closed, so that no byte the peer was sent is lost to a reset. A peer
/// that takes none of what waits for it (nor closes once it has all) for
/// the stall limit, or that has not closed kLimitMs after the stream was
/// handed over, is cut off: its stream is reset and what it did not take
/// is lost. A peer known to read at a pace of its own (a host reading a
/// player at the player's rate) may hold what it was sent unread in its
/// system until the time it was expected to have read it all: the stall
/// limit runs from that time at the earliest.
class Zor_Closing_Streams {
public:
    /// The longest time a stream may take to close, whatever its peer does.
    static constexpr uint32_t kLimitMs = 30000;

    Zor_Closing_Streams();
    /// Waits until every stream handed over has closed (each within its
    /// bound), then ends the thread.
    ~Zor_Closing_Streams();
    Zor_Closing_Streams(const Zor_Closing_Streams&) = delete;
    Zor_Closing_Streams& operator=(const Zor_Closing_Streams&) = delete;

    /// Takes over a connected stream's handle with the bytes that still
    /// wait to be sent on it (unsent is left empty), and closes it as
    /// described above; its peer is cut off once it has taken nothing for
    /// stalledLimitMs, counted from readBy at the earliest (the time its
    /// peer is expected to have read everything it was sent; the clock's
    /// epoch when there is none). When no thread can serve it, it is closed
    /// at once.
    void Take(int handle, Zor_Send_Queue& unsent, uint32_t stalledLimitMs,
              std::chrono::steady_clock::time_point readBy = {});
    /// Streams handed over and not closed yet.
    size_t OpenCount();
    /// Returns once every stream handed over so far has closed.
    void WaitUntilClosed();

private:
    using Clock = std::chrono::steady_clock;
    struct Stream {
        int handle = -1;
        std::unique_ptr<Zor_Send_Queue> unsent;
        Clock::time_point begun;
        Clock::time_point takenAt;
        /// When the peer is expected to have read everything.
        Clock::time_point readBy;
        Clock::duration stalledLimit{};
        /// The bytes the system held for the peer when last looked at.
        int untakenSeen = -1;
        /// The sending side is shut: everything went to the system.
        bool shut = false;
        /// The peer closed its side.
        bool peerClosed = false;
    };

    static void Run(PAL::Thread* thread);
    void Serve(PAL::Thread* thread);
    /// One step of a stream; true once it is closed.
    bool Step(Stream& stream, Clock::time_point now);
    void StopThread();

    PAL::ThreadManager threads_;
    PAL::Mutex* mutex_ = nullptr;
    PAL::Condition* changed_ = nullptr;
    PAL::Thread* thread_ = nullptr;
    /// Handed over and not yet served (guarded by mutex_).
    std::vector<Stream> arriving_;
    /// Handed over and not yet closed (guarded by mutex_).
    size_t open_ = 0;
    bool stopping_ = false;
    bool ended_ = true;
    std::vector<uint8_t> dropped_;
};

} // namespace Network
