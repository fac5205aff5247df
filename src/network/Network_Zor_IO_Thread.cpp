#include "Network_Zor_IO_Thread.h"

#include "Core_Allocation.h"
#include "Network_Engine.h"
#include "Network_Zor_Session.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <sys/socket.h>

namespace Network {

namespace {

// Reads of one socket in one pass, so that a flooding peer cannot starve
// the others; a connection not yet admitted gets one.
constexpr int kMaxReadsPerPass = 64;

// Records whose room the collected list keeps between passes; a larger
// batch gives its memory back once posted.
constexpr size_t kKeptOutgoing = 4096;

// Budgets of closed connections kept at once: addresses come back within
// a second or so, or their budgets are full again and need no keeping.
constexpr size_t kKeptBudgets = 1024;

template <class Match>
std::list<Zor_Message>::iterator FindRequest(std::list<Zor_Message>& requests, Match match)
{
    auto it = requests.begin();
    while (it != requests.end() && !match(*it))
        ++it;
    return it;
}

void EraseEntry(std::list<Zor_Socket>& table, const Zor_Socket* entry)
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (&*it == entry) {
            table.erase(it);
            return;
        }
    }
}

} // namespace

Zor_IO_Thread::Zor_IO_Thread(Zor_Session& session, PAL::Thread* thread) : session_(session), thread_(thread)
{
}

void Zor_IO_Thread::Run(PAL::Thread* thread)
{
    auto* session = static_cast<Zor_Session*>(thread->GetUserData());
    Zor_IO_Thread io(*session, thread);
    io.idleStopwatch_.Start();
    PAL::ThreadManager* manager = session->threadManager_;
    while (io.CollectWork()) {
        io.PostCollected();
        if (io.descriptors_.empty()) {
            io.IdleSleep();
            continue;
        }
        if (poll(io.descriptors_.data(), io.descriptors_.size(), static_cast<int>(session->selectTimeout_)) <= 0)
            continue;
        manager->WriteLock(session->tableLock_);
        io.HandleReady();
        manager->UnlockRWLock(session->tableLock_);
        io.PostCollected();
    }
    io.SignalEnd();
}

bool Zor_IO_Thread::CollectWork()
{
    PAL::ThreadManager* manager = session_.threadManager_;
    manager->WriteLock(session_.tableLock_);
    if (!thread_->ShouldRun()) {
        manager->UnlockRWLock(session_.tableLock_);
        return false;
    }
    descriptors_.clear();
    candidates_.clear();
    CarryOutCloses();
    ExpireUnjoined();
    CloseStalledSends();
    StartConnects();
    WatchSends();
    WatchPendingSends();
    WatchReads();
    manager->UnlockRWLock(session_.tableLock_);
    return true;
}

void Zor_IO_Thread::CarryOutCloses()
{
    auto& requests = session_.closeRequests_;
    for (auto it = requests.begin(); it != requests.end();) {
        const bool connection = it->connectionFlag != 0;
        std::list<Zor_Socket>& table = connection ? session_.connections_ : session_.sockets_;
        Zor_Socket* entry = nullptr;
        for (Zor_Socket& candidate : table) {
            if (candidate.GetId() == it->socketId && (!connection || candidate.GetRemoteAddress() == it->address) &&
                (!entry || (candidate.closing_ && !entry->closing_)))
                entry = &candidate;
        }
        if (entry) {
            FlushBeforeClose(*entry);
            entry->Close();
            // The handle is closed; the entry goes once nobody uses it.
            if (entry->GetBusyCount() > 0) {
                ++it;
                continue;
            }
            entry->DestroyMutexes(session_.threadManager_);
            Zor_Message closed(connection ? Zor_Message::ConnectionClosed : Zor_Message::SocketClosed, &session_,
                               session_.callback_, entry->GetId(), nullptr, entry->GetRemoteAddress(), nullptr, false);
            // A player's close comes after what it sent.
            if (IsAdmitted(*entry))
                closed.source = entry;
            Post(closed);
            if (IsPaced(*entry))
                RememberBudget(*entry);
            EraseEntry(table, entry);
        }
        if (it->completion)
            it->completion->store(true);
        it = requests.erase(it);
    }
}

// What a closing stream still has waiting gets one more chance to go.
void Zor_IO_Thread::FlushBeforeClose(Zor_Socket& entry)
{
    if (!entry.HasPendingSend() || !entry.sendMutex_ || !entry.sendMutex_->try_lock())
        return;
    entry.SendPending();
    entry.sendMutex_->unlock();
}

// Accepted connections that were not let in within the time limit go.
void Zor_IO_Thread::ExpireUnjoined()
{
    if (session_.unjoinedTimeLimitMs_ == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(session_.unjoinedTimeLimitMs_.load());
    for (Zor_Socket& entry : session_.connections_)
        if (!entry.admitted_ && !entry.closing_ && now - entry.acceptedAt_ > limit)
            session_.QueueClose(&entry, nullptr);
}

// Streams whose peers took none of the bytes waiting for them within the
// time limit go: what waits for them is bounded in time as well as in size.
// A peer takes bytes when the system's own buffer for it shrinks, however
// little, as well as when waiting bytes go into that buffer. Streams that
// messages carried on to them keep too far behind go after a short grace:
// their peers cannot keep up with what the session sends them.
void Zor_IO_Thread::CloseStalledSends()
{
    // The clock is read once a pass, and only when something waits.
    std::optional<std::chrono::steady_clock::time_point> read;
    const auto now = [&read] { return read ? *read : *(read = std::chrono::steady_clock::now()); };
    const auto limit = std::chrono::milliseconds(session_.stalledSendLimitMs_);
    for (std::list<Zor_Socket>* table : {&session_.sockets_, &session_.connections_}) {
        for (Zor_Socket& entry : *table) {
            if (entry.closing_)
                continue;
            if (!entry.HasPendingSend() || now() - entry.PendingSendSince() <= limit / 4) {
                entry.untakenSeen_ = -1;
            } else {
                // One call a pass, for the streams whose bytes have waited a
                // while alone.
                const int untaken = UntakenBytes(entry.GetHandle());
                if (entry.untakenSeen_ >= 0 && untaken >= 0 && untaken < entry.untakenSeen_)
                    entry.MarkPendingSendProgress();
                else if (now() - entry.PendingSendSince() > limit)
                    session_.QueueClose(&entry, nullptr);
                entry.untakenSeen_ = untaken;
            }
            if (entry.RelayedBytes()->load() <= session_.maxSendQueue_)
                entry.relayedOverSince_.reset();
            else if (!entry.relayedOverSince_)
                entry.relayedOverSince_ = now();
            else if (now() - *entry.relayedOverSince_ > std::chrono::milliseconds(Zor_Session::kRelayGraceMs))
                session_.QueueClose(&entry, nullptr);
        }
    }
}

void Zor_IO_Thread::StartConnects()
{
    auto& requests = session_.connectRequests_;
    for (auto it = requests.begin(); it != requests.end();) {
        Zor_Socket* entry = session_.FindSocket(it->socketId);
        if (entry && !entry->connecting_) {
            entry->connecting_ = true;
            if (!entry->Connect(it->address) && errno != EINPROGRESS && errno != EINTR && errno != EALREADY) {
                entry->connecting_ = false;
                entry = nullptr;
            }
        }
        if (!entry) {
            Post(Zor_Message(Zor_Message::ConnectResult, &session_, session_.callback_, it->socketId, nullptr,
                             it->address, nullptr, true));
            it = requests.erase(it);
            continue;
        }
        Watch(entry, Reason::Write);
        ++it;
    }
}

void Zor_IO_Thread::WatchSends()
{
    auto& requests = session_.sendRequests_;
    for (auto it = requests.begin(); it != requests.end();) {
        Zor_Socket* entry = session_.FindSocket(it->socketId);
        Zor_Socket* target = entry;
        if (entry && entry->GetType() == Zor_Socket::Stream) {
            if (entry->connecting_) {
                ++it;
                continue;
            }
            if (entry->connected_)
                target = it->address == entry->GetRemoteAddress() ? entry : nullptr;
            else
                target = session_.FindConnection(it->socketId, it->address);
        }
        if (!target) {
            Post(Zor_Message(Zor_Message::SendResult, &session_, session_.callback_, it->socketId, nullptr,
                             it->address, nullptr, true));
            it->FreeData();
            it = requests.erase(it);
            continue;
        }
        Watch(target, Reason::Write);
        ++it;
    }
}

// Streams with bytes of earlier sends waiting are watched until they took
// them all.
void Zor_IO_Thread::WatchPendingSends()
{
    for (std::list<Zor_Socket>* table : {&session_.sockets_, &session_.connections_})
        for (Zor_Socket& entry : *table)
            if (entry.HasPendingSend() && !entry.closing_ && !entry.connecting_)
                Watch(&entry, Reason::Write);
}

// While the queue is full, streams are left unread (their peers wait);
// datagrams are still read, and dropped. A stream whose messages waiting
// on the queue reach its share is left unread on its own, so that one peer
// neither grows the queue without bound nor holds up the others.
void Zor_IO_Thread::WatchReads()
{
    const bool full = session_.messageQueue_.IsFull();
    for (Zor_Socket& entry : session_.sockets_) {
        const bool datagram = entry.GetType() == Zor_Socket::Datagram;
        const bool readable = datagram || entry.listening_ || (entry.connected_ && !full && !IsOverItsShare(entry));
        if ((entry.GetFlags() & Zor_Socket::FlagServed) && !entry.closing_ && readable)
            Watch(&entry, Reason::Read);
    }
    if (full)
        return;
    for (Zor_Socket& entry : session_.connections_)
        if ((entry.GetFlags() & Zor_Socket::FlagServed) && !entry.closing_ && !IsOverItsShare(entry) &&
            !(IsReadForJoinOnly(entry) && HasMessagesWaiting(entry)) && ReadBudget(entry) > 0)
            Watch(&entry, Reason::Read);
}

bool Zor_IO_Thread::IsPaced(const Zor_Socket& entry) const
{
    return session_.playerReadRate_ > 0 && IsAdmitted(entry);
}

bool Zor_IO_Thread::IsAdmitted(const Zor_Socket& entry)
{
    return entry.accepted_ && entry.admitted_;
}

namespace {

// budget grown at rate (bytes a second) over the time from then to now, up
// to a second's worth.
int64_t Grown(int64_t budget, int64_t rate, std::chrono::steady_clock::time_point then,
              std::chrono::steady_clock::time_point now)
{
    const double seconds = std::chrono::duration<double>(now - then).count();
    const double grown = static_cast<double>(budget) + static_cast<double>(rate) * seconds;
    return grown >= static_cast<double>(rate) ? rate : static_cast<int64_t>(grown);
}

} // namespace

// The bytes a paced connection may still be read for, its budget grown by
// the time since it was last reckoned, up to a second's worth, less what
// its owner charged it meanwhile; an unpaced one may be read for any
// number.
int64_t Zor_IO_Thread::ReadBudget(Zor_Socket& entry)
{
    if (!IsPaced(entry))
        return INT64_MAX;
    const int64_t rate = session_.playerReadRate_;
    const auto now = std::chrono::steady_clock::now();
    if (entry.budgetAt_ == std::chrono::steady_clock::time_point{})
        entry.readBudget_ = StartingBudget(entry, now);
    else
        entry.readBudget_ = Grown(entry.readBudget_, rate, entry.budgetAt_, now);
    entry.readBudget_ -= entry.charged_.exchange(0);
    entry.budgetAt_ = now;
    return entry.readBudget_;
}

// A second's worth, or less when its address has another paced connection
// or left one lately: the least of their budgets, grown to now (a left
// budget taken is used up). Two connections from one address are read at
// the rate each, but a new one never starts fuller than the others.
int64_t Zor_IO_Thread::StartingBudget(const Zor_Socket& entry, std::chrono::steady_clock::time_point now)
{
    const int64_t rate = session_.playerReadRate_;
    ForgetRecoveredBudgets(now);
    const uint32_t ip = entry.GetRemoteAddress().GetIP();
    int64_t budget = rate;
    for (const Zor_Socket& other : session_.connections_)
        if (&other != &entry && !other.closing_ && IsPaced(other) && other.GetRemoteAddress().GetIP() == ip &&
            other.budgetAt_ != std::chrono::steady_clock::time_point{})
            budget = std::min(budget, Grown(other.readBudget_, rate, other.budgetAt_, now) - other.charged_.load());
    auto least = leftBudgets_.end();
    for (auto left = leftBudgets_.begin(); left != leftBudgets_.end(); ++left)
        if (left->ip == ip && (least == leftBudgets_.end() || left->budget < least->budget))
            least = left;
    if (least != leftBudgets_.end()) {
        budget = std::min(budget, Grown(least->budget, rate, least->at, now));
        leftBudgets_.erase(least);
    }
    return budget;
}

// Keeps the budget of a paced connection that closes, for the next
// connection from its address.
void Zor_IO_Thread::RememberBudget(Zor_Socket& entry)
{
    const int64_t budget = ReadBudget(entry);
    const auto now = entry.budgetAt_;
    ForgetRecoveredBudgets(now);
    if (budget >= session_.playerReadRate_)
        return;
    if (leftBudgets_.size() >= kKeptBudgets)
        leftBudgets_.erase(leftBudgets_.begin());
    leftBudgets_.push_back(LeftBudget{entry.GetRemoteAddress().GetIP(), budget, now});
}

// Budgets that have grown back to a second's worth are as good as none.
void Zor_IO_Thread::ForgetRecoveredBudgets(std::chrono::steady_clock::time_point now)
{
    const int64_t rate = session_.playerReadRate_;
    std::erase_if(leftBudgets_, [&](const LeftBudget& left) { return Grown(left.budget, rate, left.at, now) >= rate; });
}

size_t Zor_IO_Thread::PassBytesOf(const Zor_Socket* source) const
{
    for (const auto& [entry, bytes] : passBytes_)
        if (entry == source)
            return bytes;
    return 0;
}

void Zor_IO_Thread::AddPassBytes(const Zor_Socket* source, size_t bytes)
{
    postingBytes_ += bytes;
    for (auto& [entry, held] : passBytes_) {
        if (entry == source) {
            held += bytes;
            return;
        }
    }
    passBytes_.emplace_back(source, bytes);
}

// The admitted connection that datagrams from sender count with, when
// reads are paced; null when there is none.
Zor_Socket* Zor_IO_Thread::PacedConnectionOf(const Zor_Address& sender)
{
    for (Zor_Socket& entry : session_.connections_)
        if (entry.GetId() == Zor_Session::HostListener && !entry.closing_ && IsPaced(entry) &&
            entry.GetRemoteAddress() == sender)
            return &entry;
    return nullptr;
}

bool Zor_IO_Thread::IsOverItsShare(const Zor_Socket& entry) const
{
    const Zor_Message_Queue& queue = session_.messageQueue_;
    return queue.QueuedBytesFrom(&entry) >= queue.SourceByteLimit();
}

// Records that may still be collected in this pass: what is left of the
// queue's limit, counting what waits to be posted.
size_t Zor_IO_Thread::RecordRoom() const
{
    const size_t all = session_.messageQueue_.QueuedCount() + outgoing_.size();
    const size_t limit = session_.messageQueue_.Limit();
    return all < limit ? limit - all : 0;
}

// Bytes of messages (at their cost) a stream or a player may still add in
// this pass: what is left of its share and of the queue's room, counting
// what waits to be posted.
size_t Zor_IO_Thread::StreamRoom(const Zor_Socket& entry) const
{
    const Zor_Message_Queue& queue = session_.messageQueue_;
    const size_t own = queue.QueuedBytesFrom(&entry) + PassBytesOf(&entry);
    const size_t all = queue.QueuedBytes() + postingBytes_;
    const size_t share = queue.SourceByteLimit();
    const size_t limit = queue.ByteLimit();
    return std::min(own < share ? share - own : 0, all < limit ? limit - all : 0);
}

// Bytes of messages (at their cost) that datagrams of no player may still
// add in this pass: what is left of the queue's room.
size_t Zor_IO_Thread::DatagramRoom() const
{
    const Zor_Message_Queue& queue = session_.messageQueue_;
    const size_t all = queue.QueuedBytes() + postingBytes_;
    return all < queue.ByteLimit() ? queue.ByteLimit() - all : 0;
}

void Zor_IO_Thread::Watch(Zor_Socket* entry, Reason reason)
{
    if (entry->GetHandle() < 0)
        return;
    descriptors_.push_back(pollfd{entry->GetHandle(), static_cast<short>(reason == Reason::Read ? POLLIN : POLLOUT), 0});
    candidates_.push_back(Candidate{entry, reason});
}

void Zor_IO_Thread::HandleReady()
{
    for (size_t i = 0; i < candidates_.size(); ++i) {
        Zor_Socket& entry = *candidates_[i].entry;
        if (descriptors_[i].revents == 0 || entry.closing_)
            continue;
        if (candidates_[i].reason == Reason::Read)
            HandleRead(entry);
        else
            HandleWrite(entry);
    }
}

void Zor_IO_Thread::HandleRead(Zor_Socket& entry)
{
    if (entry.GetType() == Zor_Socket::Datagram)
        ReadDatagrams(entry);
    else if (entry.listening_)
        Accept(entry);
    else
        ReadStream(entry);
}

// A connection that finds no room among those not yet let in is closed as
// soon as it is accepted, without an event.
void Zor_IO_Thread::Accept(Zor_Socket& listener)
{
    std::list<Zor_Socket> made;
    Zor_Socket& connection = made.emplace_back();
    connection.CopyListenerFields(listener);
    Zor_Address peer;
    if (!listener.Accept(connection, peer))
        return;
    if (session_.maxUnjoined_ > 0 && !MakeRoomForUnjoined(peer)) {
        connection.Close();
        return;
    }
    connection.acceptedAt_ = std::chrono::steady_clock::now();
    peer.UpdateHostString();
    connection.remoteAddress_ = peer;
    if (!connection.CreateMutexes(session_.threadManager_)) {
        connection.Close();
        Post(Zor_Message(Zor_Message::ConnectionAccepted, &session_, session_.callback_, listener.GetId(), nullptr,
                         peer, nullptr, true));
        return;
    }
    session_.connections_.splice(session_.connections_.end(), made);
    Post(Zor_Message(Zor_Message::ConnectionAccepted, &session_, session_.callback_, listener.GetId(), &connection,
                     peer, nullptr, false));
}

// Makes a place for a connection from peer among those not yet let in, by
// closing another when needed; false when none may go. An address that
// holds its share gives up its oldest; when every place is held, the
// address that holds the most (more than peer's) gives up its oldest, so
// that a few addresses cannot keep a new one out. A connection whose first
// join request waits for the game's answer is not given up for a newcomer
// meanwhile; once answered, it may be.
bool Zor_IO_Thread::MakeRoomForUnjoined(const Zor_Address& peer)
{
    holders_.clear();
    uint32_t total = 0;
    const auto heldBy = [this](uint32_t ip) -> uint32_t& {
        for (auto& [address, count] : holders_)
            if (address == ip)
                return count;
        return holders_.emplace_back(ip, 0).second;
    };
    for (const Zor_Socket& entry : session_.connections_) {
        if (IsUnjoined(entry)) {
            ++heldBy(entry.GetRemoteAddress().GetIP());
            ++total;
        }
    }
    const uint32_t own = heldBy(peer.GetIP());
    const uint32_t share = session_.maxUnjoinedPerAddress_;
    const bool atShare = share > 0 && own >= share;
    if (!atShare && total < session_.maxUnjoined_)
        return true;
    Zor_Socket* given = nullptr;
    uint32_t givenHeld = atShare ? own - 1 : own;
    for (Zor_Socket& entry : session_.connections_) {
        if (!IsUnjoined(entry) || IsWaitingToBeHandled(entry))
            continue;
        const uint32_t ip = entry.GetRemoteAddress().GetIP();
        if (atShare ? ip == peer.GetIP() && given == nullptr : heldBy(ip) > givenHeld) {
            given = &entry;
            givenHeld = heldBy(ip);
        }
    }
    return given != nullptr && session_.QueueClose(given, nullptr);
}

bool Zor_IO_Thread::IsUnjoined(const Zor_Socket& entry) const
{
    return !entry.admitted_ && !entry.closing_;
}

// Of a connection read for its join request alone, only the first such
// request protects it, and only until the game has taken it off the queue.
bool Zor_IO_Thread::IsWaitingToBeHandled(const Zor_Socket& entry) const
{
    return IsReadForJoinOnly(entry) && entry.joinRequestsRead_ == 1 && HasMessagesWaiting(entry);
}

bool Zor_IO_Thread::IsReadForJoinOnly(const Zor_Socket& entry) const
{
    return session_.unjoinedFiltered_ && entry.accepted_ && !entry.admitted_;
}

bool Zor_IO_Thread::HasMessagesWaiting(const Zor_Socket& entry) const
{
    return session_.messageQueue_.QueuedBytesFrom(&entry) > 0;
}

// Reads the stream while it has room on the queue, in records and in
// bytes, and at most a pass's share of reads. A read completes at most
// what 64 KiB hold beyond that room.
void Zor_IO_Thread::ReadStream(Zor_Socket& entry)
{
    const bool joinOnly = IsReadForJoinOnly(entry);
    if (joinOnly)
        entry.stream_.KeepOnly(session_.joinRequestKind_, 1);
    else
        entry.stream_.KeepAll();
    const int most = joinOnly ? 1 : kMaxReadsPerPass;
    const int64_t budget = ReadBudget(entry);
    const size_t room = std::min<size_t>(StreamRoom(entry), static_cast<size_t>(std::max<int64_t>(budget, 0)));
    const size_t records = RecordRoom();
    const bool admitted = IsAdmitted(entry);
    size_t taken = 0;
    bool closed = false;
    bool filled = true;
    for (int reads = 0; reads < most && !closed && filled && taken < room && received_.size() < records; ++reads) {
        const size_t before = received_.size();
        closed = entry.stream_.ReadStream(entry.GetHandle(), received_, &filled);
        for (size_t i = before; i < received_.size(); ++i)
            taken += Zor_Message_Queue::ReceivedCost(FrameTotalLength(received_[i]), admitted);
    }
    AddPassBytes(&entry, taken);
    if (IsPaced(entry))
        for (const uint8_t* message : received_)
            entry.readBudget_ -= int64_t{FrameTotalLength(message)} + kMessageWorkBytes;
    if (joinOnly)
        entry.joinRequestsRead_ += static_cast<uint32_t>(received_.size());
    for (uint8_t* message : received_) {
        Zor_Message record(Zor_Message::DataReceived, &session_, session_.callback_, entry.GetId(), &entry,
                           entry.GetRemoteAddress(), message, false);
        if (admitted)
            record.source = &entry;
        Post(record);
    }
    received_.clear();
    if (closed)
        session_.QueueClose(&entry, nullptr);
}

// Reads datagrams until none is left (or the pass's share is used), each
// into a buffer that takes any datagram whole.
void Zor_IO_Thread::ReadDatagrams(Zor_Socket& entry)
{
    if (!entry.EnsureBuffer(kMaxDatagramLength, 0))
        return;
    for (int reads = 0; reads < kMaxReadsPerPass; ++reads) {
        Zor_Address sender;
        const ssize_t received =
            entry.RecvFrom(entry.GetBuffer(0), static_cast<int>(kMaxDatagramLength), sender, MSG_DONTWAIT);
        if (received < 0) {
            // The host's datagram socket stays open whatever a peer's
            // network reports; another closes when its peer is gone.
            const bool peerGone = errno == ECONNRESET || errno == ECONNREFUSED;
            if (!IsRetryableError(errno) && peerGone && entry.GetId() != Zor_Session::HostDatagram)
                session_.QueueClose(&entry, nullptr);
            return;
        }
        // An empty datagram, or one whose header does not give its size, is
        // dropped.
        const uint8_t* datagram = entry.GetBuffer(0);
        if (received < kFrameHeaderSize || FrameTotalLength(datagram) != static_cast<uint32_t>(received))
            continue;
        // A paced host takes datagrams from its players alone, each within
        // its sender's rate and its sender's share of the queue, as what
        // the sender's stream brings.
        Zor_Socket* player = nullptr;
        if (session_.playerReadRate_ > 0 && entry.GetId() == Zor_Session::HostDatagram) {
            player = PacedConnectionOf(sender);
            if (!player || ReadBudget(*player) <= 0)
                continue;
        }
        const size_t cost = Zor_Message_Queue::ReceivedCost(static_cast<uint32_t>(received), player != nullptr);
        if (RecordRoom() == 0 || (player ? StreamRoom(*player) : DatagramRoom()) < cost)
            continue;
        if (player)
            player->readBudget_ -= received + int64_t{kMessageWorkBytes};
        AddPassBytes(player ? player : &entry, cost);
        uint8_t* message = CORE_NEW uint8_t[received];
        std::memcpy(message, datagram, static_cast<size_t>(received));
        sender.UpdateHostString();
        Zor_Message record(Zor_Message::DataReceived, &session_, session_.callback_, entry.GetId(), &entry, sender,
                           message, false);
        record.source = player;
        Post(record);
    }
}

void Zor_IO_Thread::HandleWrite(Zor_Socket& entry)
{
    if (entry.connecting_) {
        FinishConnect(entry);
        return;
    }
    SendPending(entry);
    SendQueued(entry);
}

// Sends what earlier sends left waiting; a stream that fails is closed.
void Zor_IO_Thread::SendPending(Zor_Socket& entry)
{
    if (!entry.HasPendingSend() || !entry.sendMutex_ || !entry.sendMutex_->try_lock())
        return;
    const bool sent = entry.SendPending();
    entry.sendMutex_->unlock();
    if (!sent)
        session_.QueueClose(&entry, nullptr);
}

void Zor_IO_Thread::SendQueued(Zor_Socket& entry)
{
    const bool stream = entry.GetType() == Zor_Socket::Stream;
    auto& requests = session_.sendRequests_;
    auto it = FindRequest(requests, [&](const Zor_Message& request) {
        return request.socketId == entry.GetId() && (!stream || request.address == entry.GetRemoteAddress());
    });
    // Bytes of earlier immediate sends go first.
    if (it == requests.end() || entry.HasPendingSend() || !entry.sendMutex_ || !entry.sendMutex_->try_lock())
        return;
    bool failed = false;
    if (stream) {
        const ssize_t sent = entry.Send(it->data + it->bytesSent, static_cast<int>(it->totalLength - it->bytesSent),
                                        MSG_DONTWAIT);
        if (sent > 0)
            it->bytesSent += static_cast<uint32_t>(sent);
        failed = sent < 0 && !IsRetryableError(errno);
        if (!failed && it->bytesSent < it->totalLength) {
            entry.sendMutex_->unlock();
            return; // the rest goes in a later pass
        }
    } else {
        const ssize_t sent = entry.SendTo(it->data, static_cast<int>(it->totalLength), it->address, MSG_DONTWAIT);
        if (sent < 0 && IsRetryableError(errno)) {
            entry.sendMutex_->unlock();
            return;
        }
        failed = sent < 0;
    }
    entry.sendMutex_->unlock();
    Post(Zor_Message(Zor_Message::SendResult, &session_, session_.callback_, it->socketId, nullptr, it->address,
                     nullptr, failed));
    // A stream left with part of a frame sent cannot be read in step any more.
    if (failed && stream && it->bytesSent > 0)
        session_.QueueClose(&entry, nullptr);
    it->FreeData();
    requests.erase(it);
}

void Zor_IO_Thread::FinishConnect(Zor_Socket& entry)
{
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(entry.GetHandle(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    auto& requests = session_.connectRequests_;
    const int32_t id = entry.GetId();
    auto it = FindRequest(requests, [id](const Zor_Message& request) { return request.socketId == id; });
    entry.connecting_ = false;
    if (error == 0) {
        if (it != requests.end()) {
            entry.remoteAddress_ = it->address;
            requests.erase(it);
        }
        entry.connected_ = true;
        Post(Zor_Message(Zor_Message::ConnectResult, &session_, session_.callback_, id, &entry,
                         entry.GetRemoteAddress(), nullptr, false));
        return;
    }
    entry.connected_ = false;
    const Zor_Address peer = it != requests.end() ? it->address : entry.GetRemoteAddress();
    requests.remove_if([id](const Zor_Message& request) { return request.socketId == id; });
    Post(Zor_Message(Zor_Message::ConnectResult, &session_, session_.callback_, id, nullptr, peer, nullptr, true));
}

void Zor_IO_Thread::Post(const Zor_Message& record)
{
    outgoing_.push_back(record);
}

// Posts outside the table lock: the pump holds the queue's mutex while a
// handler may take the table lock.
void Zor_IO_Thread::PostCollected()
{
    const size_t posted = session_.GetMessageQueue().PostMessages(outgoing_, thread_);
    for (size_t i = posted; i < outgoing_.size(); ++i)
        if (outgoing_[i].kind == Zor_Message::DataReceived)
            outgoing_[i].FreeData();
    outgoing_.clear();
    if (outgoing_.capacity() > kKeptOutgoing)
        outgoing_.shrink_to_fit();
    postingBytes_ = 0;
    passBytes_.clear();
}

void Zor_IO_Thread::IdleSleep()
{
    const double timeout = session_.selectTimeout_;
    if (idleStopwatch_.GetElapsed() <= oversleep_) {
        PAL::ThreadManager::Sleep(0, nullptr);
        return;
    }
    idleStopwatch_.Clear();
    idleStopwatch_.Start();
    PAL::ThreadManager::Sleep(static_cast<int>(timeout), thread_);
    oversleep_ = idleStopwatch_.GetElapsed() - timeout;
    idleStopwatch_.Clear();
    idleStopwatch_.Start();
}

void Zor_IO_Thread::SignalEnd()
{
    session_.SignalEnded(session_.ioThreadEnded_);
}

} // namespace Network
