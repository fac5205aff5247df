#pragma once
#include "Core_Stopwatch.h"
#include "Network_Zor_Address.h"
#include "Network_Zor_Message.h"
#include "PAL_Thread.h"

#include <chrono>
#include <poll.h>
#include <utility>
#include <vector>

namespace Network {

class Zor_Session;
class Zor_Socket;

/// The I/O thread of an open session: one poll loop that serves every
/// socket with the served flag (reading, accepting), carries out queued
/// connects, sends and closes, removes closed entries, and posts what
/// happens as records on the session's message queue. It reads no stream
/// whose messages waiting on the queue reach that stream's share of bytes,
/// no paced connection past its budget, and none while the queue is full;
/// within a pass it stops reading once what it collected fills the queue's
/// room, in records or in bytes. It closes a stream whose peer takes
/// nothing of what waits for it for too long, and one that messages carried
/// on to it keep too far behind for longer than a short grace. What an
/// admitted connection sends, by its stream or by datagram from its
/// address, is posted as that player's (Zor_Message::source): it waits for
/// the player's turn and within the player's share. A paced connection
/// that closes leaves its budget behind for a while, for the next one from
/// its address.
class Zor_IO_Thread {
public:
    /// The thread routine; the thread's data is the session.
    static void Run(PAL::Thread* thread);

private:
    /// Why an entry is watched in a pass.
    enum class Reason { Read, Write };
    struct Candidate {
        Zor_Socket* entry;
        Reason reason;
    };

    Zor_IO_Thread(Zor_Session& session, PAL::Thread* thread);

    bool CollectWork();
    void CarryOutCloses();
    void FlushBeforeClose(Zor_Socket& entry);
    void ExpireUnjoined();
    void CloseStalledSends();
    bool MakeRoomForUnjoined(const Zor_Address& peer);
    bool IsUnjoined(const Zor_Socket& entry) const;
    bool IsWaitingToBeHandled(const Zor_Socket& entry) const;
    bool IsReadForJoinOnly(const Zor_Socket& entry) const;
    bool HasMessagesWaiting(const Zor_Socket& entry) const;
    bool IsOverItsShare(const Zor_Socket& entry) const;
    bool IsPaced(const Zor_Socket& entry) const;
    static bool IsAdmitted(const Zor_Socket& entry);
    int64_t ReadBudget(Zor_Socket& entry);
    int64_t StartingBudget(const Zor_Socket& entry, std::chrono::steady_clock::time_point now);
    void RememberBudget(Zor_Socket& entry);
    void ForgetRecoveredBudgets(std::chrono::steady_clock::time_point now);
    size_t PassBytesOf(const Zor_Socket* source) const;
    void AddPassBytes(const Zor_Socket* source, size_t bytes);
    Zor_Socket* PacedConnectionOf(const Zor_Address& sender);
    size_t RecordRoom() const;
    size_t StreamRoom(const Zor_Socket& entry) const;
    size_t DatagramRoom() const;
    void WatchPendingSends();
    void SendPending(Zor_Socket& entry);
    void StartConnects();
    void WatchSends();
    void WatchReads();
    void Watch(Zor_Socket* entry, Reason reason);
    void HandleReady();
    void HandleRead(Zor_Socket& entry);
    void Accept(Zor_Socket& listener);
    void ReadStream(Zor_Socket& entry);
    void ReadDatagrams(Zor_Socket& entry);
    void HandleWrite(Zor_Socket& entry);
    void SendQueued(Zor_Socket& entry);
    void FinishConnect(Zor_Socket& entry);
    void Post(const Zor_Message& record);
    void PostCollected();
    void IdleSleep();
    void SignalEnd();

    Zor_Session& session_;
    PAL::Thread* thread_;
    std::vector<pollfd> descriptors_;
    std::vector<Candidate> candidates_;
    std::vector<Zor_Message> outgoing_;
    std::vector<uint8_t*> received_;
    /// Bytes (at their cost) of received messages in outgoing_, not on the
    /// queue yet.
    size_t postingBytes_ = 0;
    /// Bytes (at their cost) of each source's messages in outgoing_.
    std::vector<std::pair<const Zor_Socket*, size_t>> passBytes_;
    /// The budgets paced connections left when they closed, by IPv4
    /// address, oldest first; each is kept only until a full second's worth
    /// would have grown back, and at most kKeptBudgets of them.
    struct LeftBudget {
        uint32_t ip;
        int64_t budget;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<LeftBudget> leftBudgets_;
    /// Places held per address (IPv4, count), made anew at each accept.
    std::vector<std::pair<uint32_t, uint32_t>> holders_;
    Core::Stopwatch idleStopwatch_;
    double oversleep_ = 0.0;
};

} // namespace Network
