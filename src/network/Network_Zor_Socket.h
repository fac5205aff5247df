#pragma once
#include "Network_Zor_Address.h"
#include "Network_Zor_Send_Queue.h"
#include "Network_Zor_Stream_Buffer.h"
#include "PAL_ThreadManager.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace Network {

/// The record of one socket or accepted connection in a session's table.
/// It owns its scratch buffers, its stream reassembly buffer and the bytes
/// of its stream that wait to be sent; its mutexes belong to the session's
/// thread manager, and its destructor does not close the handle. Every
/// operation reports failure by its result.
class Zor_Socket {
public:
    /// Socket types.
    enum Type : int32_t { Stream = 1, Datagram = 2 };
    /// Flag bits: served for reading (and accepting) by the I/O thread;
    /// sends queued to the I/O thread.
    enum Flags : uint32_t { FlagServed = 1, FlagQueuedSends = 2 };
    /// Option bits, applied in ascending order.
    enum Options : uint32_t {
        OptionBroadcast = 1,
        OptionDebug = 2,
        OptionDontRoute = 4,
        OptionKeepAlive = 8,
        OptionReuseAddress = 16,
        OptionNoDelay = 32,
        OptionNonBlocking = 64,
        OptionLinger = 128,
    };

    Zor_Socket();
    ~Zor_Socket();
    Zor_Socket(const Zor_Socket&) = delete;
    Zor_Socket& operator=(const Zor_Socket&) = delete;

    /// Creates a socket of type, applies options (before binding, so that
    /// address reuse counts for the bind) and binds it to address; true at
    /// once when the record has a handle. The bound address becomes the local
    /// address. On failure no handle is left.
    bool CreateAndBind(int32_t type, const Zor_Address& address, uint32_t options = 0);
    /// Closes the handle; true when there is none.
    bool Close();
    bool Listen(int backlog);
    /// Accepts a connection into out (its handle, type stream) and its peer.
    bool Accept(Zor_Socket& out, Zor_Address& peer);
    /// Connects to peer; a connect still in progress counts as failure.
    bool Connect(const Zor_Address& peer);
    /// Connects to peer without blocking longer than timeoutMs: the connect
    /// is started without blocking and waited for; false when it failed or
    /// did not finish in time (the socket is then of no further use). The
    /// socket keeps the blocking mode its options give it.
    bool ConnectWithin(const Zor_Address& peer, int timeoutMs);
    /// The system's result; -1 without a handle, a buffer or a size of 1+.
    ssize_t Recv(void* buffer, int size, int flags);
    ssize_t Send(const void* buffer, int size, int flags);
    ssize_t RecvFrom(void* buffer, int size, Zor_Address& sender, int flags);
    /// As Send to destination; a size of 0 is passed on.
    ssize_t SendTo(const void* buffer, int size, const Zor_Address& destination, int flags);

    /// Stores options and applies every bit set in them (when a socket is
    /// opened); false at the first failure.
    bool ApplyOptions(uint32_t options);
    /// Adds options to the stored ones and switches each of the eight
    /// options on or off as options says; false at the first failure.
    bool ChangeOptions(uint32_t options);

    int GetHandle() const { return handle_; }
    int32_t GetType() const { return type_; }
    int32_t GetId() const { return id_; }
    uint32_t GetOptions() const { return options_.load(); }
    uint32_t GetFlags() const { return flags_.load(); }
    const Zor_Address& GetRemoteAddress() const { return remoteAddress_; }
    /// The local address, refreshed from the system when there is a handle.
    const Zor_Address& GetLocalAddress();
    /// True when the socket does not block.
    bool IsNonBlocking() const { return (options_.load() & OptionNonBlocking) != 0; }

    /// Makes scratch buffer index (0 receive, 1 send) hold at least size
    /// bytes; its contents are not kept.
    bool EnsureBuffer(uint32_t size, int index);
    uint8_t* GetBuffer(int index) { return index == 0 ? receiveBuffer_ : sendBuffer_; }

    /// One more or one fewer user outside the table lock.
    void AddUser(PAL::ThreadManager* manager);
    void RemoveUser(PAL::ThreadManager* manager);
    int32_t GetBusyCount() const { return busyCount_.load(); }

    /// Creates the receive, send and busy mutexes; false (with none left)
    /// when one cannot be made.
    bool CreateMutexes(PAL::ThreadManager* manager);
    /// Destroys the three mutexes.
    void DestroyMutexes(PAL::ThreadManager* manager);

    /// Copies id, type, flags, options and local address of a listener into
    /// a record for a connection accepted on it.
    void CopyListenerFields(Zor_Socket& listener);

    /// Stream sends the system did not take at once wait here, in order, for
    /// the I/O thread. The calls below need the send mutex held.
    /// Appends count bytes to the waiting ones, charged to charge when one
    /// is given (see Zor_Send_Queue).
    void AppendPendingSend(const uint8_t* bytes, size_t count, const Zor_Send_Queue::Charge& charge = nullptr);
    /// Sends what waits without blocking; false when the stream failed.
    bool SendPending();
    /// Gives the handle up without closing it, and moves the bytes waiting
    /// to be sent into unsent (empty before): whoever takes the handle
    /// sends them and closes it. Returns the handle, -1 when there is none.
    int HandOver(Zor_Send_Queue& unsent);
    /// Bytes waiting to be sent.
    size_t PendingSendBytes() const { return pendingSend_.Size(); }
    /// The bytes waiting to be sent, where they are kept.
    const Zor_Send_Queue& PendingSend() const { return pendingSend_; }
    /// True while bytes wait (readable without the send mutex).
    bool HasPendingSend() const { return hasPendingSend_.load(); }
    /// Since when the peer has taken none of the waiting bytes: the last
    /// time bytes began to wait or some of them went (readable without the
    /// send mutex).
    std::chrono::steady_clock::time_point PendingSendSince() const
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(pendingSince_.load()));
    }
    /// Notes that the peer took bytes now.
    void MarkPendingSendProgress();
    /// Bytes of messages carried on for other peers that wait in this
    /// entry's queue (kept by the queue; readable without the send mutex).
    const Zor_Send_Queue::Charge& RelayedBytes() const { return relayed_; }

    int32_t id_ = -1;
    std::atomic<uint32_t> flags_{0};
    std::atomic<bool> accepted_{false};
    std::atomic<bool> connecting_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> closing_{false};
    /// Listen succeeded: the socket accepts connections.
    std::atomic<bool> listening_{false};
    Zor_Address localAddress_;
    Zor_Address remoteAddress_;
    PAL::Mutex* receiveMutex_ = nullptr;
    PAL::Mutex* sendMutex_ = nullptr;
    PAL::Mutex* busyMutex_ = nullptr;
    /// Reassembles the messages of a stream connection (I/O thread only).
    Zor_Stream_Buffer stream_;
    /// An accepted connection that its owner has let in (a host: its join
    /// was accepted); until then it counts against the session's limits.
    std::atomic<bool> admitted_{false};
    /// When the connection was accepted.
    std::chrono::steady_clock::time_point acceptedAt_{};
    /// Join requests read from it while not admitted (I/O thread only).
    uint32_t joinRequestsRead_ = 0;
    /// Bytes it may still be read for while its reads are paced, below 0
    /// when a message took more, and when that was reckoned (I/O thread
    /// only).
    int64_t readBudget_ = 0;
    std::chrono::steady_clock::time_point budgetAt_{};
    /// Bytes its owner charged to its reads since they were last reckoned:
    /// the work its messages made (see Zor_Session::ChargeAdmittedReads).
    std::atomic<int64_t> charged_{0};
    /// Since when the messages carried on to it have kept more bytes
    /// waiting than the session allows (I/O thread only; none: they do
    /// not).
    std::optional<std::chrono::steady_clock::time_point> relayedOverSince_;
    /// The bytes the system held for its peer when last looked at (I/O
    /// thread only; -1: not looked at since bytes began to wait).
    int untakenSeen_ = -1;
    /// When its peer is expected to have read everything it was sent, as
    /// the steady clock's count (0: no time is known); see
    /// Zor_Session::ExpectReadBy.
    std::atomic<std::chrono::steady_clock::rep> readBy_{0};

private:
    bool ApplyOption(uint32_t bit, bool on);

    int handle_ = -1;
    int32_t type_ = -1;
    uint8_t* receiveBuffer_ = nullptr;
    uint8_t* sendBuffer_ = nullptr;
    uint32_t receiveCapacity_ = 0;
    uint32_t sendCapacity_ = 0;
    std::atomic<uint32_t> options_{0};
    std::atomic<int32_t> busyCount_{0};

    Zor_Send_Queue pendingSend_;
    std::atomic<bool> hasPendingSend_{false};
    std::atomic<std::chrono::steady_clock::rep> pendingSince_{0};
    Zor_Send_Queue::Charge relayed_ = std::make_shared<std::atomic<size_t>>(0);
};

} // namespace Network
