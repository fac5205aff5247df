#pragma once
#include "Core_Object.h"
#include "Core_String.h"
#include "Network_Zor_Address.h"
#include "Network_Zor_Message.h"
#include "Network_Zor_Message_Queue.h"
#include "Network_Zor_Socket.h"
#include "PAL_ThreadManager.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

namespace Network {

class Zor_Broadcast_Data;
class Zor_Closing_Streams;

/// One network session: the sockets of a host or a client, addressed by
/// small ids, the I/O thread that serves them and the message queue through
/// which every event reaches the owner's callback. Operations report
/// failure by their result only.
class Zor_Session : public Core::Object {
public:
    using Callback = Zor_Message::Callback;

    Zor_Session();
    /// Closes the session.
    ~Zor_Session() override;

    /// Reads the local host, starts the message queue (Dispatch as handler),
    /// makes the table lock and starts the I/O thread; then hands up
    /// SessionOpened at once. False leaves the session closed.
    bool Open(const Core::String& name, const Core::String& password, bool passwordProtected, Callback callback,
              int threadPriority, bool workerThread, uint32_t workerMaximum, uint32_t workerIdleMs,
              uint32_t selectTimeoutMs);
    /// Stops the I/O thread, closes every socket and connection (one
    /// SocketClosed or ConnectionClosed each, in table order), hands up what
    /// is still queued, then SessionClosed. False when not open. Connected
    /// streams go to the closing streams given (see CloseStreamsThrough)
    /// with what still waits to be sent on them; without, they close at
    /// once and what waits is dropped.
    bool Close();
    /// From now on Close hands its connected streams to streams, which
    /// sends what waits on them and closes them gracefully, without
    /// holding the caller; null: Close closes them at once.
    void CloseStreamsThrough(Zor_Closing_Streams* streams) { closingStreams_ = streams; }
    /// True from a successful Open to the start of Close.
    bool IsOpen() const { return open_.load(); }

    /// Opens socket id of type (1 stream, 2 datagram) bound to localAddress
    /// with flags and options, and hands up SocketOpened. Null when the
    /// session is not open (closing included: a callback that Close calls
    /// opens nothing), when the id is in use or the socket cannot be made.
    Zor_Socket* OpenSocket(int32_t id, int32_t type, const Zor_Address& localAddress, uint32_t flags,
                           uint32_t options);
    /// Asks the I/O thread to close socket id; with wait, returns once it
    /// is gone. False for an unknown or closing id.
    bool CloseSocket(int32_t id, bool wait);
    /// The same for the connection accepted on listener id from peer.
    bool CloseConnection(int32_t id, const Zor_Address& peer, bool wait);
    bool Listen(int32_t id, int backlog);
    /// A blocking accept on listener id that the I/O thread does not serve.
    bool Accept(int32_t id, Zor_Address& peer);
    /// Connects socket id to peer: at once for a blocking socket (giving up
    /// after timeoutMs when that is 0 or more), else queued for the I/O
    /// thread (the outcome arrives as ConnectResult).
    bool Connect(int32_t id, const Zor_Address& peer, int timeoutMs = -1);

    /// Frames data (messageKind, size bytes) and sends it on socket id to
    /// destination: queued when the socket's sends are queued, else at once
    /// and whole. bytesSent, when given, receives the bytes sent at once.
    /// A stream's peer that has not taken what was sent before may have
    /// that many bytes of the session's own waiting (the setting read at
    /// open); a send beyond that fails alone (false, nothing of it sent)
    /// and the stream stays.
    bool Send(int32_t id, uint32_t messageKind, const void* data, uint32_t size, const Zor_Address& destination,
              uint32_t* bytesSent);
    /// Sends, as Send does, a message that another peer sent, carried on to
    /// destination. It is never refused for the bytes waiting for
    /// destination, nor counts against the limit of the session's own: the
    /// messages carried on that wait for a peer may pass that limit for a
    /// short grace only (kRelayGraceMs), after which the I/O thread closes
    /// the stream; one that cannot be sent closes it at once. A peer thus
    /// gets every message carried on to it, in order, or its stream ends.
    bool Relay(int32_t id, uint32_t messageKind, const void* data, uint32_t size, const Zor_Address& destination);
    /// Milliseconds the messages carried on to a peer may keep more bytes
    /// waiting than the limit before its stream is closed.
    static constexpr uint32_t kRelayGraceMs = 1000;
    /// Reads, on the caller's thread, the framed messages waiting on socket
    /// id, which the I/O thread must not serve; each becomes a DataReceived
    /// record owning its data, appended to messages. On a blocking stream
    /// the whole answer must arrive within timeoutMs (negative: without
    /// limit); false when it did not (a message begun and not finished
    /// closes the stream). A stream's read ends, with the messages read so
    /// far, once no byte waits, once the time-out has passed, or once
    /// kMaxSynchronousRead bytes of messages have been read: what follows
    /// waits on the socket for the next read.
    bool Receive(int32_t id, std::vector<Zor_Message>& messages, int timeoutMs = -1);
    /// The bytes of messages after which one synchronous read of a stream
    /// ends (the message that reaches it is read whole).
    static constexpr uint32_t kMaxSynchronousRead = 64 * 1024;
    /// Dispatch for each record in order.
    void DispatchMessages(std::vector<Zor_Message>& messages);
    /// Frees the data of every record, then empties the list.
    void FreeMessageData(std::vector<Zor_Message>& messages);
    /// Hands queued records to the callback for at most maximumMs.
    void PumpMessages(uint32_t maximumMs, uint32_t idleExitMs, uint32_t& handled, uint32_t& remaining);
    /// Queues a record on behalf of a producing thread.
    bool PostMessage(const Zor_Message& record, PAL::Thread* thread);

    /// From now on keeps at most maximum connections accepted by the I/O
    /// thread that have not been admitted, and closes one that stays
    /// unadmitted longer than timeLimitMs. One IPv4 address holds at most
    /// perAddress of them: a new connection from an address that holds its
    /// share takes the place of that address's oldest (which is closed).
    /// When the whole maximum is held, a new connection takes the place of
    /// the oldest of the address that holds the most, if that is more than
    /// its own address holds; otherwise it is closed as soon as it is
    /// accepted, without an event. A connection whose first join request
    /// (see ReadFromUnjoinedOnly) waits on the queue is never closed to
    /// make room. 0 means no limit, as when a session opens.
    void LimitUnjoinedConnections(uint32_t maximum, uint32_t timeLimitMs, uint32_t perAddress = 0);
    /// From now on a connection accepted by the I/O thread and not yet
    /// admitted is read for one message of messageKind (its join request)
    /// at a time: what else it sends is dropped without becoming a record,
    /// and it is not read while its request waits on the queue. Until then
    /// every message is taken, and no connection keeps its place.
    void ReadFromUnjoinedOnly(uint32_t messageKind);
    /// From now on a connection accepted by the I/O thread and admitted is
    /// read for at most bytesPerSecond on average (a second's worth at
    /// once): a faster peer is read slower. The datagrams that the host's
    /// datagram socket (HostDatagram) receives count with the stream of the
    /// admitted connection from the same address; one past that share, or
    /// from an address without such a connection, is dropped. 0 (as when a
    /// session opens): no pace, and every datagram is taken.
    /// A paced connection's budget starts, when the last admitted connection
    /// from the same IPv4 address went less than a second's worth ago, where
    /// that one's had got to, grown since; so a peer that leaves and comes
    /// back is read at the rate as one that stayed.
    void PaceAdmittedReads(uint32_t bytesPerSecond);
    /// Charges bytes to the reads of the admitted connection accepted on
    /// listener id from peer, as if it had sent them: the work its messages
    /// made its owner do (the copies a host carries on). Its next reads
    /// wait until its budget has grown past them. False when no such
    /// connection exists.
    bool ChargeAdmittedReads(int32_t id, const Zor_Address& peer, uint64_t bytes);
    /// Notes when the peer of connected stream id is expected to have read
    /// everything it was sent (a host reads its players at their rate):
    /// once the session closes, the peer may hold what it took unread until
    /// then before the stall limit runs (see Zor_Closing_Streams). False for
    /// an unknown id.
    bool ExpectReadBy(int32_t id, std::chrono::steady_clock::time_point readBy);
    /// Lets in the connection accepted on listener id from peer: it no
    /// longer counts against the unjoined connections' limits. False when
    /// no such connection exists.
    bool AdmitConnection(int32_t id, const Zor_Address& peer);

    bool HasSocket(int32_t id);
    bool HasConnection(int32_t id, const Zor_Address& peer);
    bool GetConnectionAddresses(int32_t id, std::vector<Zor_Address>& addresses);
    bool GetSocketType(int32_t id, int32_t& type);
    bool GetSocketLocalAddress(int32_t id, Zor_Address& address);
    bool GetConnectionLocalAddress(int32_t id, const Zor_Address& peer, Zor_Address& address);
    bool GetSocketRemoteAddress(int32_t id, Zor_Address& address);
    bool SetSocketOptions(int32_t id, uint32_t options);
    bool SetConnectionOptions(int32_t id, const Zor_Address& peer, uint32_t options);
    bool GetSocketOptions(int32_t id, uint32_t& options);
    bool GetConnectionOptions(int32_t id, const Zor_Address& peer, uint32_t& options);
    bool SetSocketFlags(int32_t id, uint32_t flags);
    bool SetConnectionFlags(int32_t id, const Zor_Address& peer, uint32_t flags);
    bool GetSocketFlags(int32_t id, uint32_t& flags);
    bool GetConnectionFlags(int32_t id, const Zor_Address& peer, uint32_t& flags);

    /// Opens the served, non-blocking stream listener (id 2) and listens.
    bool StartHostListener(const Zor_Address& localAddress, int backlog);
    bool StopHostListener(bool wait);
    /// Starts the broadcast thread: every intervalMs it sends the frame of
    /// messageKind around size bytes of data from socket id 0 to port at
    /// the broadcast address of mode (see BroadcastDestination). False when
    /// a broadcast runs or anything cannot be made (nothing is left open).
    bool StartBroadcast(int port, int32_t mode, uint32_t intervalMs, uint32_t messageKind, const void* data,
                        uint32_t size, int threadPriority);
    /// Replaces the payload sent from the next send on; the message kind
    /// stays. False without a broadcast.
    bool UpdateBroadcast(const void* data, uint32_t size);
    /// Stops the broadcast thread, waits for it to end and closes socket 0.
    /// False without a broadcast.
    bool StopBroadcast();
    /// True while a broadcast thread runs.
    bool IsBroadcasting() const { return broadcast_ != nullptr; }
    /// Where a broadcast from local goes: the setting
    /// ZORVEL_NET_BROADCAST_TARGET when given, else local with its last
    /// octet (mode 1), last two (mode 2) or last three (mode 3) set to 255,
    /// and 255.255.255.255 for any other mode; on port.
    static Zor_Address BroadcastDestination(const Zor_Address& local, int32_t mode, int port);

    /// Opens the served datagram discovery listener (id 1) on port.
    bool StartDiscoveryListener(int port);
    bool StopDiscoveryListener(bool wait);

    const Core::String& GetHostName() const { return hostName_; }
    const Core::String& GetHostIP() const { return hostIP_; }
    const Zor_Address& GetLocalAddress() const { return localAddress_; }
    const Core::String& GetSessionName() const { return sessionName_; }
    const Core::String& GetPassword() const { return password_; }
    bool IsPasswordProtected() const { return passwordProtected_; }
    /// The queue of records waiting for the callback.
    Zor_Message_Queue& GetMessageQueue() { return messageQueue_; }

    /// Ids of the sockets the engine and the framework open.
    enum SocketId : int32_t {
        BroadcastSender = 0,
        DiscoveryListener = 1,
        HostListener = 2,
        ClientStream = 3,
        HostDatagram = 4,
        ClientDatagram = 5,
    };

    /// When a synchronous read must be done; none: no limit.
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

private:
    friend class Zor_IO_Thread;

    bool ReadLocalHost();
    static void RunBroadcast(PAL::Thread* thread);
    void EndBroadcastThread();
    /// Tells thread to stop and waits until it set ended; forgets it.
    void StopAndJoin(PAL::Thread*& thread, const std::atomic<bool>& ended);
    /// Called by a session thread as it ends: sets ended, wakes StopAndJoin.
    void SignalEnded(std::atomic<bool>& ended);
    Zor_Socket* FindSocket(int32_t id);
    Zor_Socket* FindConnection(int32_t id, const Zor_Address& peer);
    /// The socket or connection found under the read lock, with one more
    /// user (the caller gives it back with RemoveUser); null when none.
    Zor_Socket* TakeSocket(int32_t id);
    Zor_Socket* TakeConnection(int32_t id, const Zor_Address& peer);
    bool QueueClose(Zor_Socket* entry, std::atomic<bool>* completion);
    bool RequestClose(int32_t id, const Zor_Address* peer, bool wait);
    void WaitForClose(std::atomic<bool>& completion);
    void CloseEntry(Zor_Socket& entry);
    bool SendFrame(int32_t id, uint32_t messageKind, const void* data, uint32_t size,
                   const Zor_Address& destination, uint32_t* bytesSent, bool relayed);
    bool SendAtOnce(Zor_Socket& entry, uint32_t messageKind, const void* data, uint32_t size,
                    const Zor_Address& destination, uint32_t* bytesSent, bool relayed);
    bool SendStreamFrame(Zor_Socket& entry, const uint8_t* frame, uint32_t length, bool relayed, bool& outOfStep);
    bool SendDatagram(Zor_Socket& entry, const uint8_t* frame, uint32_t length, const Zor_Address& destination);
    bool QueueSend(int32_t id, uint32_t messageKind, const void* data, uint32_t size, const Zor_Address& destination);
    bool ReceiveStream(Zor_Socket& entry, std::vector<Zor_Message>& messages, const Deadline& deadline);
    bool ReceiveDatagrams(Zor_Socket& entry, std::vector<Zor_Message>& messages);
    bool ReceiveFromConnections(Zor_Socket& listener, std::vector<Zor_Message>& messages);
    void CloseTable(std::list<Zor_Socket>& table, int32_t closedKind);
    void CloseGracefully(Zor_Socket& entry);
    void DiscardRequests();
    template <class Read>
    bool ReadSocket(int32_t id, Read read);
    template <class Read>
    bool ReadConnection(int32_t id, const Zor_Address& peer, Read read);

    Zor_Message_Queue messageQueue_;
    PAL::ThreadManager* threadManager_ = nullptr;
    std::atomic<bool> open_{false};
    bool passwordProtected_ = false;
    bool hostListening_ = false;
    int32_t listenBacklog_ = 0;
    Core::String hostName_;
    Core::String hostIP_;
    Zor_Address localAddress_;
    Core::String sessionName_;
    Core::String password_;
    std::list<Zor_Socket> sockets_;
    std::list<Zor_Socket> connections_;
    std::list<Zor_Message> closeRequests_;
    std::list<Zor_Message> connectRequests_;
    std::list<Zor_Message> sendRequests_;
    PAL::Thread* ioThread_ = nullptr;
    PAL::Thread* broadcastThread_ = nullptr;
    Zor_Broadcast_Data* broadcast_ = nullptr;
    std::atomic<bool> broadcastEnded_{true};
    std::atomic<bool> ioThreadEnded_{true};
    PAL::RWLock* tableLock_ = nullptr;
    PAL::Mutex* stopMutex_ = nullptr;
    PAL::Condition* stopCondition_ = nullptr;
    uint32_t selectTimeout_ = 1;
    /// The most bytes of stream sends that may wait for one peer (a
    /// setting read at open).
    uint32_t maxSendQueue_ = 0;
    /// Milliseconds a stream's peer may take none of the bytes waiting for
    /// it before the stream is closed (a setting read at open).
    uint32_t stalledSendLimitMs_ = 0;
    /// The unjoined connections' number, time and per-address limits; 0:
    /// none.
    std::atomic<uint32_t> maxUnjoined_{0};
    std::atomic<uint32_t> unjoinedTimeLimitMs_{0};
    std::atomic<uint32_t> maxUnjoinedPerAddress_{0};
    /// Set by ReadFromUnjoinedOnly: the one message kind taken from
    /// connections not yet admitted.
    std::atomic<bool> unjoinedFiltered_{false};
    std::atomic<uint32_t> joinRequestKind_{0};
    /// Set by PaceAdmittedReads; 0: reads are not paced.
    std::atomic<uint32_t> playerReadRate_{0};
    Callback callback_ = nullptr;
    Zor_Closing_Streams* closingStreams_ = nullptr;
};

} // namespace Network
