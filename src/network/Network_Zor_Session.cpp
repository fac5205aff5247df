/*
 * Runs one networking session: a table of sockets by id, a table of accepted connections by id and
 * peer, queues of send, connect and close requests, and a message queue that carries events to the
 * callback. Open reads the local host, starts the queue, then creates the table lock, the stop
 * mutex, the stop condition and the I/O thread. Close undoes this in reverse: it stops the
 * broadcast thread and the I/O thread, closes both tables under the write lock and dispatches what
 * is left. Callers find entries under tableLock_ and pin them with AddUser/RemoveUser while they
 * work outside the lock. The send and receive mutexes of each entry serialise its I/O.
 */
#include "Network_Zor_Session.h"

#include "Core_Allocation.h"
#include "Network_Engine.h"
#include "Network_Zor_Broadcast_Data.h"
#include "Network_Zor_Closing_Streams.h"
#include "Network_Zor_IO_Thread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <optional>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Network {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline, never below 0.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped so that a deadline already passed gives 0 and a distant one still fits the int that
    // poll takes.
    return static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX));
}

bool HasPassed(const Zor_Session::Deadline& deadline)
{
    return deadline && Clock::now() >= *deadline;
}

// Reads exactly count bytes of a stream. With a deadline the whole read
// ends by then; without one a non-blocking socket waits for a slow peer at
// most the stream completion time per wait, and a blocking one without
// limit.
bool ReadExactly(Zor_Socket& entry, uint8_t* into, uint32_t count, const Zor_Session::Deadline& deadline)
{
    uint32_t done = 0;
    while (done < count) {
        // MSG_DONTWAIT keeps each call from blocking whatever the socket's mode, so all waiting
        // happens in the poll below, where the deadline can bound it.
        const ssize_t result = entry.Recv(into + done, static_cast<int>(count - done), MSG_DONTWAIT);
        if (result > 0) {
            done += static_cast<uint32_t>(result);
            continue;
        }
        // A result of 0 means the peer closed the stream in the middle of the bytes. A
        // non-retryable error also ends the read.
        if (result == 0 || !IsRetryableError(errno))
            return false;
        if (errno == EINTR)
            continue;
        // With a deadline 1200 ms away this waits up to 1200 ms. Without a deadline, a
        // non-blocking socket waits kStreamCompletionTimeoutMs and a blocking one passes -1, which
        // waits without limit.
        const int wait = deadline ? MillisecondsLeft(*deadline) : entry.IsNonBlocking() ? kStreamCompletionTimeoutMs : -1;
        // A wait of 0 means the deadline has passed. A poll that fails or times out gives up and
        // leaves count - done bytes unread.
        if (wait == 0 || !WaitForSocket(entry.GetHandle(), POLLIN, wait))
            return false;
    }
    return true;
}

} // namespace

Zor_Session::Zor_Session() = default;

Zor_Session::~Zor_Session()
{
    Close();
}

bool Zor_Session::ReadLocalHost()
{
    char name[256] = {};
    // Passing 255 keeps the last byte of the zeroed array as a terminator, even if the name is cut
    // short.
    if (gethostname(name, 255) != 0)
        return false;
    hostName_ = name;
    // When LocalAddressSetting returns a string, it is used as the address instead of resolving
    // the host name.
    if (const char* setting = LocalAddressSetting()) {
        localAddress_.SetAddress(setting, 0);
    } else {
        addrinfo hints{};
        // Only IPv4 results are asked for, so ai_addr can be read as a sockaddr_in.
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
            return false;
        localAddress_.SetSocketAddress(*reinterpret_cast<const sockaddr_in*>(found->ai_addr));
        localAddress_.GetSocketAddress()->sin_port = 0;
        freeaddrinfo(found);
    }
    localAddress_.UpdateHostString();
    hostIP_ = localAddress_.GetHostString();
    return true;
}

bool Zor_Session::Open(const Core::String& name, const Core::String& password, bool passwordProtected,
                       Callback callback, int threadPriority, bool workerThread, uint32_t workerMaximum,
                       uint32_t workerIdleMs, uint32_t selectTimeoutMs)
{
    // A set tableLock_ means an earlier Open's objects still exist, so Open is refused then as
    // well as on an open session.
    if (open_ || tableLock_ || !ReadLocalHost())
        return false;
    threadManager_ = &messageQueue_.GetThreadManager();
    if (!messageQueue_.Start(Dispatch, workerThread, workerMaximum, threadPriority, workerIdleMs)) {
        threadManager_ = nullptr;
        // Clearing threadManager_ makes the table helpers, which test it, refuse to run on a
        // session that never opened.
        return false;
    }
    tableLock_ = threadManager_->CreateRWLock();
    // Each object is made only if the one before it was, so any failure leaves stopCondition_ null
    // and the I/O thread is never started.
    stopMutex_ = tableLock_ ? threadManager_->CreateMutex(0) : nullptr;
    stopCondition_ = stopMutex_ ? threadManager_->CreateCondition() : nullptr;
    selectTimeout_ = selectTimeoutMs;
    maxSendQueue_ = MaxSendQueueBytes();
    playerReadRate_ = 0;
    stalledSendLimitMs_ = StalledSendLimitMs();
    ioThreadEnded_ = false;
    if (stopCondition_)
        ioThread_ = threadManager_->CreateThread(Zor_IO_Thread::Run, nullptr, this, threadPriority, false);
    if (!ioThread_) {
        // Marked as ended so that nothing waits for a thread that never ran. The objects are
        // cleared so that a later Open passes the tableLock_ test.
        ioThreadEnded_ = true;
        threadManager_->DestroyRWLock(tableLock_);
        threadManager_->DestroyMutex(stopMutex_);
        threadManager_->DestroyCondition(stopCondition_);
        tableLock_ = nullptr;
        stopMutex_ = nullptr;
        stopCondition_ = nullptr;
        return false;
    }
    callback_ = callback;
    sessionName_ = name;
    password_ = password;
    passwordProtected_ = passwordProtected;
    // open_ is set last, so OpenSocket refuses new sockets until the lock and the I/O thread
    // exist.
    open_ = true;
    // Dispatched directly on the caller's thread instead of through the queue.
    Zor_Message opened(Zor_Message::SessionOpened, this, callback_, -1, nullptr, Zor_Address(), nullptr, false);
    Dispatch(&opened);
    return true;
}

bool Zor_Session::Close()
{
    if (!open_)
        return false;
    // The broadcast thread goes first because it uses the BroadcastSender entry of the table that
    // is closed below.
    EndBroadcastThread();
    // open_ is cleared before the tables close. OpenSocket checks it under the write lock, so no
    // socket can be added once CloseTable has run.
    open_ = false;
    // Returns only once ioThreadEnded_ is true, so the I/O thread no longer works on the tables
    // while they are closed.
    StopAndJoin(ioThread_, ioThreadEnded_);
    threadManager_->WriteLock(tableLock_);
    CloseTable(sockets_, Zor_Message::SocketClosed);
    CloseTable(connections_, Zor_Message::ConnectionClosed);
    DiscardRequests();
    threadManager_->UnlockRWLock(tableLock_);
    // The queue is stopped and then drained on this thread, so the SocketClosed and
    // ConnectionClosed messages pushed above reach the callback before SessionClosed does.
    messageQueue_.Stop();
    while (messageQueue_.Size() > 0) {
        Dispatch(&messageQueue_.Front());
        messageQueue_.PopFront();
    }
    // These objects go only after both threads have ended, because StopAndJoin and SignalEnded use
    // stopMutex_ and stopCondition_.
    threadManager_->DestroyRWLock(tableLock_);
    threadManager_->DestroyMutex(stopMutex_);
    threadManager_->DestroyCondition(stopCondition_);
    tableLock_ = nullptr;
    stopMutex_ = nullptr;
    stopCondition_ = nullptr;
    Zor_Message closed(Zor_Message::SessionClosed, this, callback_, -1, nullptr, Zor_Address(), nullptr, false);
    Dispatch(&closed);
    return true;
}

void Zor_Session::CloseTable(std::list<Zor_Socket>& table, int32_t closedKind)
{
    while (!table.empty()) {
        Zor_Socket& entry = table.front();
        // Only connected, non-listening streams hand their unsent bytes to closingStreams_.
        // Listeners and datagram sockets are closed at once.
        if (closingStreams_ && entry.GetType() == Zor_Socket::Stream && entry.connected_ && !entry.listening_)
            CloseGracefully(entry);
        entry.Close();
        entry.DestroyMutexes(threadManager_);
        // The closed message copies the id and the peer address before pop_front destroys the
        // entry.
        messageQueue_.Push(
            Zor_Message(closedKind, this, callback_, entry.GetId(), nullptr, entry.GetRemoteAddress(), nullptr, false));
        table.pop_front();
    }
}

// Whatever a send was answered true for still goes: the bytes waiting on
// the stream, then its queued sends, in the order the I/O thread would
// have sent them.
void Zor_Session::CloseGracefully(Zor_Socket& entry)
{
    threadManager_->LockMutex(entry.sendMutex_);
    for (auto it = sendRequests_.begin(); it != sendRequests_.end();) {
        // Requests are matched by id and by peer, so on a listener's shared id only the requests
        // for this connection move.
        if (it->socketId != entry.GetId() || it->address != entry.GetRemoteAddress()) {
            ++it;
            continue;
        }
        // Resuming at bytesSent means a partly sent request goes on exactly where it stopped,
        // keeping the frame boundaries intact.
        entry.AppendPendingSend(it->data + it->bytesSent, it->totalLength - it->bytesSent);
        it->FreeData();
        it = sendRequests_.erase(it);
    }
    Zor_Send_Queue unsent;
    // Still under sendMutex_, so no sender can append between the moved requests and the
    // hand-over.
    const int handle = entry.HandOver(unsent);
    threadManager_->UnlockMutex(entry.sendMutex_);
    // readBy_ holds a steady_clock tick count (see ExpectReadBy), and it is rebuilt here into a
    // time point. A count of 0 gives the clock's epoch.
    const std::chrono::steady_clock::time_point readBy{std::chrono::steady_clock::duration(entry.readBy_.load())};
    closingStreams_->Take(handle, unsent, stalledSendLimitMs_, readBy);
}

void Zor_Session::DiscardRequests()
{
    for (Zor_Message& request : sendRequests_)
        request.FreeData();
    sendRequests_.clear();
    connectRequests_.clear();
    for (Zor_Message& request : closeRequests_)
        if (request.completion)
            request.completion->store(true);
    closeRequests_.clear();
}

Zor_Socket* Zor_Session::FindSocket(int32_t id)
{
    for (Zor_Socket& entry : sockets_)
        if (entry.GetId() == id && !entry.closing_)
            return &entry;
    return nullptr;
}

Zor_Socket* Zor_Session::FindConnection(int32_t id, const Zor_Address& peer)
{
    for (Zor_Socket& entry : connections_)
        if (entry.GetId() == id && !entry.closing_ && entry.GetRemoteAddress() == peer)
            return &entry;
    return nullptr;
}

Zor_Socket* Zor_Session::OpenSocket(int32_t id, int32_t type, const Zor_Address& localAddress, uint32_t flags,
                                    uint32_t options)
{
    if (!threadManager_ || !threadManager_->WriteLock(tableLock_))
        return nullptr;
    // A closing session takes no new socket: its table has been closed
    // already, and nothing would close the newcomer.
    if (!open_ || FindSocket(id)) {
        threadManager_->UnlockRWLock(tableLock_);
        return nullptr;
    }
    // A std::list keeps the returned reference valid while other entries are added or removed.
    Zor_Socket& entry = sockets_.emplace_back();
    entry.id_ = id;
    if (!entry.CreateAndBind(type, localAddress, options)) {
        // The entry has no mutexes yet, so it is removed directly instead of through a close
        // request.
        sockets_.pop_back();
        threadManager_->UnlockRWLock(tableLock_);
        return nullptr;
    }
    if (!entry.CreateMutexes(threadManager_)) {
        threadManager_->UnlockRWLock(tableLock_);
        // The lock is released first because RequestClose takes the write lock itself. The socket
        // then leaves through the normal close path.
        CloseSocket(id, false);
        return nullptr;
    }
    entry.localAddress_ = localAddress;
    entry.flags_ = flags;
    threadManager_->UnlockRWLock(tableLock_);
    Zor_Message opened(Zor_Message::SocketOpened, this, callback_, id, nullptr, Zor_Address(), nullptr, false);
    Dispatch(&opened);
    return &entry;
}

bool Zor_Session::QueueClose(Zor_Socket* entry, std::atomic<bool>* completion)
{
    if (!entry)
        return false;
    // closing_ is set under the write lock, which hides the entry from FindSocket and
    // FindConnection before the close itself runs.
    entry->closing_ = true;
    Zor_Message request(Zor_Message::CloseRequest, this, nullptr, entry->GetId(), nullptr,
                        entry->accepted_ ? entry->GetRemoteAddress() : Zor_Address(), nullptr, false);
    request.completion = completion;
    // The flag and the peer address, which is set only for accepted entries, tell which table the
    // request is for.
    request.connectionFlag = entry->accepted_ ? 1 : 0;
    closeRequests_.push_back(request);
    return true;
}

void Zor_Session::WaitForClose(std::atomic<bool>& completion)
{
    // Sleep(0) yields between checks. The loop also ends when the I/O thread has ended, since
    // nothing would then complete the request.
    while (!completion && !ioThreadEnded_)
        PAL::ThreadManager::Sleep(0, nullptr);
}

// Closes are never dropped because the table is busy: the lock is waited
// for (no caller holds it while closing).
bool Zor_Session::RequestClose(int32_t id, const Zor_Address* peer, bool wait)
{
    if (!threadManager_ || !threadManager_->WriteLock(tableLock_))
        return false;
    std::atomic<bool> completion{false};
    // completion lives in this frame. It is handed over only when the caller waits for it (or
    // Close discards the request), and without a wait a null pointer goes instead.
    const bool queued = QueueClose(peer ? FindConnection(id, *peer) : FindSocket(id), wait ? &completion : nullptr);
    threadManager_->UnlockRWLock(tableLock_);
    if (queued && wait)
        WaitForClose(completion);
    return queued;
}

bool Zor_Session::CloseSocket(int32_t id, bool wait)
{
    return RequestClose(id, nullptr, wait);
}

bool Zor_Session::CloseConnection(int32_t id, const Zor_Address& peer, bool wait)
{
    return RequestClose(id, &peer, wait);
}

void Zor_Session::CloseEntry(Zor_Socket& entry)
{
    // Accepted connections are closed by id and peer. Any other entry is closed by id alone.
    if (entry.accepted_)
        CloseConnection(entry.GetId(), entry.GetRemoteAddress(), false);
    else
        CloseSocket(entry.GetId(), false);
}

template <class Read>
bool Zor_Session::ReadSocket(int32_t id, Read read)
{
    if (!threadManager_ || !threadManager_->ReadLock(tableLock_))
        return false;
    Zor_Socket* entry = FindSocket(id);
    // read runs under the read lock. A missing entry and a read that answers false both give
    // false.
    const bool found = entry && read(*entry);
    threadManager_->UnlockRWLock(tableLock_);
    return found;
}

template <class Read>
bool Zor_Session::ReadConnection(int32_t id, const Zor_Address& peer, Read read)
{
    if (!threadManager_ || !threadManager_->ReadLock(tableLock_))
        return false;
    Zor_Socket* entry = FindConnection(id, peer);
    const bool found = entry && read(*entry);
    threadManager_->UnlockRWLock(tableLock_);
    return found;
}

Zor_Socket* Zor_Session::TakeSocket(int32_t id)
{
    Zor_Socket* entry = nullptr;
    ReadSocket(id, [&](Zor_Socket& found) {
        entry = &found;
        // The pin is taken while the read lock is still held. Every caller pairs it with
        // RemoveUser.
        found.AddUser(threadManager_);
        return true;
    });
    return entry;
}

Zor_Socket* Zor_Session::TakeConnection(int32_t id, const Zor_Address& peer)
{
    Zor_Socket* entry = nullptr;
    ReadConnection(id, peer, [&](Zor_Socket& found) {
        entry = &found;
        found.AddUser(threadManager_);
        return true;
    });
    return entry;
}

bool Zor_Session::Listen(int32_t id, int backlog)
{
    Zor_Socket* entry = TakeSocket(id);
    if (!entry)
        return false;
    const bool listening = entry->Listen(backlog);
    entry->RemoveUser(threadManager_);
    return listening;
}

bool Zor_Session::Accept(int32_t id, Zor_Address& peer)
{
    Zor_Socket* listener = TakeSocket(id);
    if (!listener)
        return false;
    bool accepted = false;
    // The connection is built in a local list and spliced into connections_ only when it is
    // complete, so the table never holds a half-made entry. The node moves without being copied.
    std::list<Zor_Socket> made;
    Zor_Socket& connection = made.emplace_back();
    connection.CopyListenerFields(*listener);
    Zor_Address from;
    // A FlagServed listener is never accepted on here.
    if (!(listener->GetFlags() & Zor_Socket::FlagServed) && listener->Accept(connection, from)) {
        from.UpdateHostString();
        connection.remoteAddress_ = from;
        // Taken by the owner itself: outside the unjoined connections' limits.
        connection.admitted_ = true;
        if (!connection.CreateMutexes(threadManager_)) {
            // Without mutexes the connection is closed, and it is dropped with made when this
            // returns.
            connection.Close();
        } else {
            peer = from;
            threadManager_->WriteLock(tableLock_);
            connections_.splice(connections_.end(), made);
            threadManager_->UnlockRWLock(tableLock_);
            accepted = true;
        }
    }
    listener->RemoveUser(threadManager_);
    return accepted;
}

bool Zor_Session::Connect(int32_t id, const Zor_Address& peer, int timeoutMs)
{
    Zor_Socket* entry = TakeSocket(id);
    if (!entry)
        return false;
    bool result = false;
    if (entry->IsNonBlocking()) {
        threadManager_->WriteLock(tableLock_);
        // Only one connect request per id may wait. A second one is refused while the first is
        // still queued.
        const bool pending = std::any_of(connectRequests_.begin(), connectRequests_.end(),
                                         [id](const Zor_Message& request) { return request.socketId == id; });
        if (!pending)
            connectRequests_.emplace_back(Zor_Message::ConnectRequest, this, callback_, id, nullptr, peer, nullptr,
                                          false);
        threadManager_->UnlockRWLock(tableLock_);
        result = !pending;
    } else if (timeoutMs >= 0 ? entry->ConnectWithin(peer, timeoutMs) : entry->Connect(peer)) {
        entry->remoteAddress_ = peer;
        entry->connected_ = true;
        result = true;
    }
    entry->RemoveUser(threadManager_);
    return result;
}

bool Zor_Session::QueueSend(int32_t id, uint32_t messageKind, const void* data, uint32_t size,
                            const Zor_Address& destination)
{
    // The frame is built before the lock is taken. Once queued it belongs to the request, and
    // FreeData releases it.
    uint8_t* frame = MakeFrame(messageKind, data, size);
    if (!threadManager_->WriteLock(tableLock_)) {
        delete[] frame;
        return false;
    }
    sendRequests_.emplace_back(Zor_Message::SendRequest, this, callback_, id, nullptr, destination, frame, false);
    threadManager_->UnlockRWLock(tableLock_);
    return true;
}

// Sends a whole frame through the entry's send buffer. The caller never
// waits for a stream's peer: what the system does not take at once waits,
// behind any bytes already waiting, for the I/O thread to send. A frame that
// would take the session's own bytes waiting past the limit is refused
// whole (nothing of it goes). A frame carried on for another peer is never
// refused: it counts towards the bytes carried on that wait, which the I/O
// thread bounds by closing the stream. A stream that fails with part of a
// frame sent is closed: its peer could not find the next header.
bool Zor_Session::SendAtOnce(Zor_Socket& entry, uint32_t messageKind, const void* data, uint32_t size,
                             const Zor_Address& destination, uint32_t* bytesSent, bool relayed)
{
    const uint32_t length = size + kFrameHeaderSize;
    if (!threadManager_->LockMutex(entry.sendMutex_))
        return false;
    // Buffer 1 is the send buffer, while ReceiveDatagrams uses buffer 0, so a send and a receive
    // never share bytes.
    if (!entry.EnsureBuffer(length, 1)) {
        threadManager_->UnlockMutex(entry.sendMutex_);
        return false;
    }
    uint8_t* frame = entry.GetBuffer(1);
    // For a 100-byte payload, length is 100 + kFrameHeaderSize, and the header records that total.
    WriteFrameHeader(frame, messageKind, length);
    if (size > 0)
        std::memcpy(frame + kFrameHeaderSize, data, size);
    const bool stream = entry.GetType() == Zor_Socket::Stream;
    bool outOfStep = false;
    const bool failed = stream ? !SendStreamFrame(entry, frame, length, relayed, outOfStep)
                               : !SendDatagram(entry, frame, length, destination);
    threadManager_->UnlockMutex(entry.sendMutex_);
    // The close request is made only after sendMutex_ is released.
    if (outOfStep)
        CloseEntry(entry);
    if (failed)
        return false;
    // bytesSent reports the whole frame, header included, even when part of it is still waiting in
    // the queue.
    if (bytesSent)
        *bytesSent = length;
    return true;
}

// With the send mutex held: sends what the system takes without waiting
// and leaves the rest to the I/O thread. False when the stream failed
// (outOfStep then tells that it must be closed: part of a frame went, or
// bytes were waiting) or when the frame does not fit behind the bytes
// waiting (nothing of it went; the stream stays as it was). One frame is
// always taken when none of the session's own bytes waits.
bool Zor_Session::SendStreamFrame(Zor_Socket& entry, const uint8_t* frame, uint32_t length, bool relayed,
                                  bool& outOfStep)
{
    const bool hadPending = entry.PendingSendBytes() > 0;
    // Waiting bytes are flushed first. A failure here leaves the peer part-way through earlier
    // frames, so the stream must close.
    if (!entry.SendPending()) {
        outOfStep = true;
        return false;
    }
    // Bytes carried on for others are bounded by the I/O thread, which
    // closes a stream that cannot keep up with them; this limit is on the
    // session's own.
    const size_t own = entry.PendingSendBytes() - entry.PendingSend().ChargedBytes();
    if (!relayed && own > 0 && own + length > maxSendQueue_)
        return false;
    uint32_t sent = 0;
    // Bytes are written directly only while nothing waits. Once any byte waits, the rest goes
    // behind it so that order holds.
    while (sent < length && entry.PendingSendBytes() == 0) {
        const ssize_t result = entry.Send(frame + sent, static_cast<int>(length - sent), MSG_DONTWAIT);
        if (result > 0) {
            sent += static_cast<uint32_t>(result);
        } else if (result < 0 && errno == EINTR) {
            continue;
        } else if (result < 0 && IsRetryableError(errno)) {
            break;
        } else {
            // A hard error before any byte of this frame went, with nothing waiting, leaves the
            // peer at a frame boundary, so the stream need not close.
            outOfStep = sent > 0 || hadPending;
            return false;
        }
    }
    // Whatever the system did not take waits for the I/O thread. Relayed bytes are charged to the
    // entry's RelayedBytes counter.
    entry.AppendPendingSend(frame + sent, length - sent, relayed ? entry.RelayedBytes() : nullptr);
    return true;
}

// With the send mutex held: one datagram, whole.
bool Zor_Session::SendDatagram(Zor_Socket& entry, const uint8_t* frame, uint32_t length,
                               const Zor_Address& destination)
{
    for (;;) {
        if (entry.SendTo(frame, static_cast<int>(length), destination, 0) >= 0)
            return true;
        // EINTR retries at once. Any other retryable error waits up to kStreamCompletionTimeoutMs
        // for the socket to become writable and then retries. A failed wait or a hard error gives
        // false.
        if (!IsRetryableError(errno) ||
            (errno != EINTR && !WaitForSocket(entry.GetHandle(), POLLOUT, kStreamCompletionTimeoutMs)))
            return false;
    }
}

bool Zor_Session::Send(int32_t id, uint32_t messageKind, const void* data, uint32_t size,
                       const Zor_Address& destination, uint32_t* bytesSent)
{
    return SendFrame(id, messageKind, data, size, destination, bytesSent, false);
}

bool Zor_Session::Relay(int32_t id, uint32_t messageKind, const void* data, uint32_t size,
                        const Zor_Address& destination)
{
    return SendFrame(id, messageKind, data, size, destination, nullptr, true);
}

bool Zor_Session::SendFrame(int32_t id, uint32_t messageKind, const void* data, uint32_t size,
                            const Zor_Address& destination, uint32_t* bytesSent, bool relayed)
{
    // Refused because size + kFrameHeaderSize would wrap around a uint32_t.
    if ((size > 0 && !data) || size > UINT32_MAX - kFrameHeaderSize)
        return false;
    Zor_Socket* entry = TakeSocket(id);
    if (!entry)
        return false;
    bool result = false;
    // With FlagQueuedSends the frame is queued as a request and not sent on this thread.
    if (entry->GetFlags() & Zor_Socket::FlagQueuedSends) {
        result = QueueSend(id, messageKind, data, size, destination);
    } else if (entry->GetType() == Zor_Socket::Stream && !entry->connected_) {
        if (Zor_Socket* connection = TakeConnection(id, destination)) {
            result = SendAtOnce(*connection, messageKind, data, size, destination, bytesSent, relayed);
            // A message carried on is never skipped: a peer that misses
            // one is missed by every later one too.
            if (!result && relayed)
                CloseEntry(*connection);
            connection->RemoveUser(threadManager_);
        }
    } else if (entry->GetType() == Zor_Socket::Datagram || destination == entry->GetRemoteAddress()) {
        result = SendAtOnce(*entry, messageKind, data, size, destination, bytesSent, false);
    }
    entry->RemoveUser(threadManager_);
    return result;
}

// Reads the messages waiting on a connected stream, each read whole (by
// the deadline when there is one), until none waits, the deadline has
// passed or the read's share is taken; a header whose length cannot be
// right, or a message not finished in time, closes the stream.
bool Zor_Session::ReceiveStream(Zor_Socket& entry, std::vector<Zor_Message>& messages, const Deadline& deadline)
{
    threadManager_->LockMutex(entry.receiveMutex_);
    bool ok = true;
    uint64_t taken = 0;
    do {
        uint8_t header[kFrameHeaderSize];
        if (!ReadExactly(entry, header, kFrameHeaderSize, deadline)) {
            ok = false;
            break;
        }
        const uint32_t length = FrameTotalLength(header);
        // A length the header gives that fails the check ends the read and closes the stream,
        // because the next header could not be found.
        if (!IsValidFrameLength(length, MaxMessageLength())) {
            ok = false;
            break;
        }
        // The buffer holds the header and the body, and the message that carries it owns it from
        // then on.
        uint8_t* message = CORE_NEW uint8_t[length];
        std::memcpy(message, header, kFrameHeaderSize);
        if (!ReadExactly(entry, message + kFrameHeaderSize, length - kFrameHeaderSize, deadline)) {
            delete[] message;
            ok = false;
            break;
        }
        messages.emplace_back(Zor_Message::DataReceived, this, callback_, entry.GetId(), &entry,
                              entry.GetRemoteAddress(), message, false);
        taken += length;
    } while (taken < kMaxSynchronousRead && !HasPassed(deadline) && WaitingBytes(entry.GetHandle()) > 0);
    threadManager_->UnlockMutex(entry.receiveMutex_);
    if (!ok)
        CloseEntry(entry);
    return ok;
}

// Reads waiting datagrams, each whole; an empty one, or one whose header
// disagrees with its size, is dropped.
bool Zor_Session::ReceiveDatagrams(Zor_Socket& entry, std::vector<Zor_Message>& messages)
{
    for (;;) {
        threadManager_->LockMutex(entry.receiveMutex_);
        // Buffer 0 is sized to kMaxDatagramLength so that any datagram arrives whole.
        if (!entry.EnsureBuffer(kMaxDatagramLength, 0)) {
            threadManager_->UnlockMutex(entry.receiveMutex_);
            return false;
        }
        Zor_Address sender;
        const ssize_t received = entry.RecvFrom(entry.GetBuffer(0), static_cast<int>(kMaxDatagramLength), sender, 0);
        if (received < 0) {
            threadManager_->UnlockMutex(entry.receiveMutex_);
            return false;
        }
        const uint8_t* datagram = entry.GetBuffer(0);
        // A 40-byte datagram whose header gives 48 is dropped, and so is one shorter than a
        // header.
        if (received >= kFrameHeaderSize && FrameTotalLength(datagram) == static_cast<uint32_t>(received)) {
            uint8_t* message = CORE_NEW uint8_t[received];
            std::memcpy(message, datagram, static_cast<size_t>(received));
            sender.UpdateHostString();
            messages.emplace_back(Zor_Message::DataReceived, this, callback_, entry.GetId(), &entry, sender, message,
                                  false);
        }
        threadManager_->UnlockMutex(entry.receiveMutex_);
        // The mutex is released after each datagram, and reading goes on while more are waiting.
        if (WaitingBytes(entry.GetHandle()) > 0)
            continue;
        if (!messages.empty())
            return true;
        // Only dropped datagrams so far: wait for the next one.
        if (entry.IsNonBlocking() || !WaitForSocket(entry.GetHandle(), POLLIN, -1))
            return false;
    }
}

bool Zor_Session::ReceiveFromConnections(Zor_Socket& listener, std::vector<Zor_Message>& messages)
{
    std::vector<Zor_Socket*> taken;
    threadManager_->ReadLock(tableLock_);
    for (Zor_Socket& entry : connections_) {
        // Every live connection of this listener is pinned under the read lock so that it can be
        // read after the lock is released.
        if (entry.GetId() == listener.GetId() && !entry.closing_) {
            entry.AddUser(threadManager_);
            taken.push_back(&entry);
        }
    }
    threadManager_->UnlockRWLock(tableLock_);
    bool result = false;
    while (!taken.empty()) {
        bool anyData = false;
        for (Zor_Socket* entry : taken) {
            if (WaitingBytes(entry->GetHandle()) > 0) {
                anyData = true;
                // The result is true when any connection was read whole, and a failing connection
                // does not stop the others being read.
                result = ReceiveStream(*entry, messages, std::nullopt) || result;
            }
        }
        // A non-blocking listener makes one pass. A blocking one keeps yielding and checking until
        // some connection has bytes, unless it has no connections, in which case false comes at
        // once.
        if (anyData || listener.IsNonBlocking())
            break;
        PAL::ThreadManager::Sleep(0, nullptr);
    }
    for (Zor_Socket* entry : taken)
        entry->RemoveUser(threadManager_);
    return result;
}

bool Zor_Session::Receive(int32_t id, std::vector<Zor_Message>& messages, int timeoutMs)
{
    Zor_Socket* entry = nullptr;
    if (!ReadSocket(id, [&](Zor_Socket& found) {
            // Sockets flagged FlagServed are refused here as if they had not been found.
            if (found.GetFlags() & Zor_Socket::FlagServed)
                return false;
            entry = &found;
            found.AddUser(threadManager_);
            return true;
        }))
        return false;
    bool result = false;
    if (entry->GetType() == Zor_Socket::Datagram) {
        result = ReceiveDatagrams(*entry, messages);
    } else if (entry->connected_) {
        // Waits for the first bytes; a readable stream with none has been
        // closed by its peer. The time-out covers the whole answer.
        const Deadline deadline =
            timeoutMs >= 0 ? Deadline(Clock::now() + std::chrono::milliseconds(timeoutMs)) : std::nullopt;
        // A non-blocking stream is read only if bytes already wait. A blocking one first polls for
        // up to timeoutMs, and a readable stream with 0 bytes waiting gives false.
        const bool ready = entry->IsNonBlocking() ? WaitingBytes(entry->GetHandle()) > 0
                                                  : WaitForSocket(entry->GetHandle(), POLLIN, timeoutMs) &&
                                                        WaitingBytes(entry->GetHandle()) > 0;
        result = ready && ReceiveStream(*entry, messages, deadline);
    } else {
        result = ReceiveFromConnections(*entry, messages);
    }
    entry->RemoveUser(threadManager_);
    return result;
}

void Zor_Session::DispatchMessages(std::vector<Zor_Message>& messages)
{
    for (Zor_Message& message : messages)
        Dispatch(&message);
}

void Zor_Session::FreeMessageData(std::vector<Zor_Message>& messages)
{
    for (Zor_Message& message : messages)
        message.FreeData();
    messages.clear();
}

void Zor_Session::PumpMessages(uint32_t maximumMs, uint32_t idleExitMs, uint32_t& handled, uint32_t& remaining)
{
    messageQueue_.Pump(maximumMs, idleExitMs, handled, remaining);
}

bool Zor_Session::PostMessage(const Zor_Message& record, PAL::Thread* thread)
{
    return messageQueue_.PostMessage(record, thread);
}

void Zor_Session::LimitUnjoinedConnections(uint32_t maximum, uint32_t timeLimitMs, uint32_t perAddress)
{
    maxUnjoined_ = maximum;
    unjoinedTimeLimitMs_ = timeLimitMs;
    maxUnjoinedPerAddress_ = perAddress;
}

void Zor_Session::ReadFromUnjoinedOnly(uint32_t messageKind)
{
    joinRequestKind_ = messageKind;
    unjoinedFiltered_ = true;
}

void Zor_Session::PaceAdmittedReads(uint32_t bytesPerSecond)
{
    playerReadRate_ = bytesPerSecond;
}

bool Zor_Session::ChargeAdmittedReads(int32_t id, const Zor_Address& peer, uint64_t bytes)
{
    // Capped at INT64_MAX / 2 so that the cast to int64_t never turns a huge count negative.
    const int64_t charge = static_cast<int64_t>(std::min<uint64_t>(bytes, INT64_MAX / 2));
    return ReadConnection(id, peer, [charge](Zor_Socket& entry) {
        // Only admitted connections take a charge. Others answer false, as a missing one does.
        if (!entry.admitted_)
            return false;
        entry.charged_ += charge;
        return true;
    });
}

bool Zor_Session::ExpectReadBy(int32_t id, std::chrono::steady_clock::time_point readBy)
{
    return ReadSocket(id, [readBy](Zor_Socket& entry) {
        // Stored as a tick count in an integer. CloseGracefully rebuilds the time point from it.
        entry.readBy_ = readBy.time_since_epoch().count();
        return true;
    });
}

bool Zor_Session::AdmitConnection(int32_t id, const Zor_Address& peer)
{
    return ReadConnection(id, peer, [](Zor_Socket& entry) { entry.admitted_ = true; return true; });
}

bool Zor_Session::HasSocket(int32_t id)
{
    return ReadSocket(id, [](Zor_Socket&) { return true; });
}

bool Zor_Session::HasConnection(int32_t id, const Zor_Address& peer)
{
    return ReadConnection(id, peer, [](Zor_Socket&) { return true; });
}

bool Zor_Session::GetConnectionAddresses(int32_t id, std::vector<Zor_Address>& addresses)
{
    // Cleared first, so a failed lock leaves the vector empty instead of stale.
    addresses.clear();
    if (!threadManager_ || !threadManager_->ReadLock(tableLock_))
        return false;
    for (Zor_Socket& entry : connections_)
        if (entry.GetId() == id && !entry.closing_)
            addresses.push_back(entry.GetRemoteAddress());
    threadManager_->UnlockRWLock(tableLock_);
    return true;
}

bool Zor_Session::GetSocketType(int32_t id, int32_t& type)
{
    return ReadSocket(id, [&](Zor_Socket& entry) { type = entry.GetType(); return true; });
}

bool Zor_Session::GetSocketLocalAddress(int32_t id, Zor_Address& address)
{
    return ReadSocket(id, [&](Zor_Socket& entry) { address = entry.GetLocalAddress(); return true; });
}

bool Zor_Session::GetConnectionLocalAddress(int32_t id, const Zor_Address& peer, Zor_Address& address)
{
    return ReadConnection(id, peer, [&](Zor_Socket& entry) { address = entry.GetLocalAddress(); return true; });
}

bool Zor_Session::GetSocketRemoteAddress(int32_t id, Zor_Address& address)
{
    return ReadSocket(id, [&](Zor_Socket& entry) { address = entry.GetRemoteAddress(); return true; });
}

bool Zor_Session::SetSocketOptions(int32_t id, uint32_t options)
{
    Zor_Socket* entry = TakeSocket(id);
    if (!entry)
        return false;
    const bool changed = entry->ChangeOptions(options);
    entry->RemoveUser(threadManager_);
    return changed;
}

bool Zor_Session::SetConnectionOptions(int32_t id, const Zor_Address& peer, uint32_t options)
{
    Zor_Socket* entry = TakeConnection(id, peer);
    if (!entry)
        return false;
    const bool changed = entry->ChangeOptions(options);
    entry->RemoveUser(threadManager_);
    return changed;
}

bool Zor_Session::GetSocketOptions(int32_t id, uint32_t& options)
{
    return ReadSocket(id, [&](Zor_Socket& entry) { options = entry.GetOptions(); return true; });
}

bool Zor_Session::GetConnectionOptions(int32_t id, const Zor_Address& peer, uint32_t& options)
{
    return ReadConnection(id, peer, [&](Zor_Socket& entry) { options = entry.GetOptions(); return true; });
}

bool Zor_Session::SetSocketFlags(int32_t id, uint32_t flags)
{
    return ReadSocket(id, [&](Zor_Socket& entry) { entry.flags_ = flags; return true; });
}

bool Zor_Session::SetConnectionFlags(int32_t id, const Zor_Address& peer, uint32_t flags)
{
    return ReadConnection(id, peer, [&](Zor_Socket& entry) { entry.flags_ = flags; return true; });
}

bool Zor_Session::GetSocketFlags(int32_t id, uint32_t& flags)
{
    return ReadSocket(id, [&](Zor_Socket& entry) { flags = entry.GetFlags(); return true; });
}

bool Zor_Session::GetConnectionFlags(int32_t id, const Zor_Address& peer, uint32_t& flags)
{
    return ReadConnection(id, peer, [&](Zor_Socket& entry) { flags = entry.GetFlags(); return true; });
}

bool Zor_Session::StartHostListener(const Zor_Address& localAddress, int backlog)
{
    // The host listener has a fixed id and is non-blocking and FlagServed. hostListening_ refuses
    // a second start.
    if (hostListening_ ||
        !OpenSocket(HostListener, Zor_Socket::Stream, localAddress, Zor_Socket::FlagServed,
                    Zor_Socket::OptionNonBlocking))
        return false;
    listenBacklog_ = backlog;
    if (!Listen(HostListener, backlog)) {
        // After a failed listen the socket is closed and hostListening_ stays false, so a later
        // start can try again.
        CloseSocket(HostListener, false);
        return false;
    }
    hostListening_ = true;
    return true;
}

bool Zor_Session::StopHostListener(bool wait)
{
    const bool closed = CloseSocket(HostListener, wait);
    // The flag is cleared only when a close request was queued.
    if (closed)
        hostListening_ = false;
    return closed;
}

bool Zor_Session::StartDiscoveryListener(int port)
{
    return OpenSocket(DiscoveryListener, Zor_Socket::Datagram, Zor_Address(nullptr, port), Zor_Socket::FlagServed,
                      Zor_Socket::OptionBroadcast | Zor_Socket::OptionReuseAddress | Zor_Socket::OptionNonBlocking) !=
           nullptr;
}

bool Zor_Session::StopDiscoveryListener(bool wait)
{
    return CloseSocket(DiscoveryListener, wait);
}

Zor_Address Zor_Session::BroadcastDestination(const Zor_Address& local, int32_t mode, int port)
{
    Zor_Address destination;
    if (const char* target = BroadcastTargetSetting()) {
        destination.SetAddress(target, 0);
    } else {
        // Converted to host order so that the masks below set the low-order octets.
        uint32_t host = ntohl(local.GetIP());
        switch (mode) {
        // Mode 1 turns a.b.c.d into a.b.c.255, mode 2 gives a.b.255.255, mode 3 gives
        // a.255.255.255, and any other mode gives 255.255.255.255.
        case 1: host |= 0x000000FFu; break;
        case 2: host |= 0x0000FFFFu; break;
        case 3: host |= 0x00FFFFFFu; break;
        default: host = 0xFFFFFFFFu; break;
        }
        destination.GetSocketAddress()->sin_addr.s_addr = htonl(host);
    }
    // The family and the port are set in both branches, overriding the port 0 given with the
    // setting.
    destination.GetSocketAddress()->sin_family = AF_INET;
    destination.GetSocketAddress()->sin_port = htons(static_cast<uint16_t>(port));
    destination.UpdateHostString();
    return destination;
}

bool Zor_Session::StartBroadcast(int port, int32_t mode, uint32_t intervalMs, uint32_t messageKind,
                                 const void* data, uint32_t size, int threadPriority)
{
    // The broadcast payload must fit a frame, and only one broadcast runs per session.
    if (!open_ || broadcast_ || port < 1 || port > 65535 || (size > 0 && !data) ||
        !Zor_Broadcast_Data::FitsFrame(size))
        return false;
    Zor_Socket* socket = OpenSocket(BroadcastSender, Zor_Socket::Datagram, Zor_Address(), 0,
                                    Zor_Socket::OptionBroadcast | Zor_Socket::OptionReuseAddress |
                                        Zor_Socket::OptionNonBlocking);
    if (!socket)
        return false;
    // Nothing else touches the entry: the I/O thread does not serve it.
    socket->remoteAddress_ = BroadcastDestination(localAddress_, mode, port);
    PAL::Mutex* mutex = threadManager_->CreateMutex(0);
    if (!mutex) {
        CloseSocket(BroadcastSender, false);
        return false;
    }
    // The record keeps the mutex, and EndBroadcastThread destroys it through GetMutex before
    // deleting the record.
    broadcast_ = new Zor_Broadcast_Data(socket, threadManager_, mutex, intervalMs, messageKind, data, size);
    broadcastEnded_ = false;
    broadcastThread_ = threadManager_->CreateThread(RunBroadcast, nullptr, this, threadPriority, false);
    if (!broadcastThread_) {
        // Every object made above is undone, so a later StartBroadcast finds broadcast_ null.
        broadcastEnded_ = true;
        delete broadcast_;
        broadcast_ = nullptr;
        threadManager_->DestroyMutex(mutex);
        CloseSocket(BroadcastSender, false);
        return false;
    }
    return true;
}

bool Zor_Session::UpdateBroadcast(const void* data, uint32_t size)
{
    if (!broadcast_ || (size > 0 && !data) || !Zor_Broadcast_Data::FitsFrame(size))
        return false;
    return broadcast_->Replace(data, size);
}

bool Zor_Session::StopBroadcast()
{
    if (!broadcast_)
        return false;
    EndBroadcastThread();
    CloseSocket(BroadcastSender, false);
    return true;
}

// Tells the broadcast thread to stop and waits until it has ended, so that
// its record and socket can go.
void Zor_Session::EndBroadcastThread()
{
    if (!broadcast_)
        return;
    StopAndJoin(broadcastThread_, broadcastEnded_);
    threadManager_->DestroyMutex(broadcast_->GetMutex());
    delete broadcast_;
    broadcast_ = nullptr;
}

void Zor_Session::RunBroadcast(PAL::Thread* thread)
{
    auto* session = static_cast<Zor_Session*>(thread->GetUserData());
    Zor_Broadcast_Data& broadcast = *session->broadcast_;
    while (thread->ShouldRun()) {
        broadcast.SendOnce();
        // The interval is capped at INT32_MAX so that the cast to int never turns negative.
        PAL::ThreadManager::Sleep(static_cast<int>(std::min<uint32_t>(broadcast.GetInterval(), INT32_MAX)), thread);
    }
    // Signalled after the loop, so EndBroadcastThread may delete the record once it sees
    // broadcastEnded_.
    session->SignalEnded(session->broadcastEnded_);
}

void Zor_Session::StopAndJoin(PAL::Thread*& thread, const std::atomic<bool>& ended)
{
    // The mutex is taken before the stop request, and ended is checked under it, so a SignalEnded
    // that comes between the check and the wait cannot be lost.
    threadManager_->LockMutex(stopMutex_);
    threadManager_->StopThread(thread, false);
    while (!ended)
        threadManager_->WaitCondition(stopCondition_, stopMutex_);
    threadManager_->UnlockMutex(stopMutex_);
    // The pointer is cleared so that no later call stops a thread that has already ended.
    thread = nullptr;
}

void Zor_Session::SignalEnded(std::atomic<bool>& ended)
{
    threadManager_->LockMutex(stopMutex_);
    // Set under the mutex, so a waiter in StopAndJoin either sees it before waiting or is woken by
    // the signal.
    ended = true;
    threadManager_->SignalCondition(stopCondition_, true);
    threadManager_->UnlockMutex(stopMutex_);
}

} // namespace Network
