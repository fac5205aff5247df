#include "Network_Zor_Closing_Streams.h"

#include "Network_Engine.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace Network {

namespace {

// How often a stream whose peer shows nothing is looked at again: the
// bytes it took show only in the system's count of what it holds for it.
constexpr int kLookAgainMs = 20;

// Closes with a reset, at once: what the peer did not take is dropped.
void CutOff(int handle)
{
    const linger reset{1, 0};
    setsockopt(handle, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    ::close(handle);
}

} // namespace

Zor_Closing_Streams::Zor_Closing_Streams()
{
    mutex_ = threads_.CreateMutex(0);
    changed_ = mutex_ ? threads_.CreateCondition() : nullptr;
}

Zor_Closing_Streams::~Zor_Closing_Streams()
{
    WaitUntilClosed();
    StopThread();
}

void Zor_Closing_Streams::Take(int handle, Zor_Send_Queue& unsent, uint32_t stalledLimitMs, Clock::time_point readBy)
{
    if (handle < 0)
        return;
    auto queue = std::make_unique<Zor_Send_Queue>();
    queue->Swap(unsent);
    if (!changed_) {
        ::close(handle);
        return;
    }
    threads_.LockMutex(mutex_);
    if (!thread_ && !stopping_) {
        ended_ = false;
        thread_ = threads_.CreateThread(Run, nullptr, this, 0, false);
        if (!thread_)
            ended_ = true;
    }
    if (!thread_) {
        threads_.UnlockMutex(mutex_);
        ::close(handle);
        return;
    }
    const Clock::time_point now = Clock::now();
    Stream& stream = arriving_.emplace_back();
    stream.handle = handle;
    stream.unsent = std::move(queue);
    stream.begun = now;
    stream.takenAt = now;
    stream.readBy = readBy;
    stream.stalledLimit = std::chrono::milliseconds(stalledLimitMs);
    ++open_;
    threads_.SignalCondition(changed_, true);
    threads_.UnlockMutex(mutex_);
}

size_t Zor_Closing_Streams::OpenCount()
{
    if (!mutex_)
        return 0;
    threads_.LockMutex(mutex_);
    const size_t open = open_;
    threads_.UnlockMutex(mutex_);
    return open;
}

void Zor_Closing_Streams::WaitUntilClosed()
{
    if (!changed_)
        return;
    threads_.LockMutex(mutex_);
    while (open_ > 0 && !ended_)
        threads_.WaitCondition(changed_, mutex_);
    threads_.UnlockMutex(mutex_);
}

void Zor_Closing_Streams::StopThread()
{
    if (!changed_)
        return;
    threads_.LockMutex(mutex_);
    stopping_ = true;
    threads_.SignalCondition(changed_, true);
    while (!ended_)
        threads_.WaitCondition(changed_, mutex_);
    thread_ = nullptr;
    threads_.UnlockMutex(mutex_);
}

void Zor_Closing_Streams::Run(PAL::Thread* thread)
{
    static_cast<Zor_Closing_Streams*>(thread->GetUserData())->Serve(thread);
}

void Zor_Closing_Streams::Serve(PAL::Thread* thread)
{
    std::vector<Stream> serving;
    std::vector<pollfd> descriptors;
    dropped_.resize(64 * 1024);
    for (;;) {
        threads_.LockMutex(mutex_);
        for (Stream& stream : arriving_)
            serving.push_back(std::move(stream));
        arriving_.clear();
        if (serving.empty()) {
            if (stopping_ || !thread->ShouldRun())
                break;
            threads_.WaitCondition(changed_, mutex_);
            threads_.UnlockMutex(mutex_);
            continue;
        }
        threads_.UnlockMutex(mutex_);

        descriptors.clear();
        for (const Stream& stream : serving)
            descriptors.push_back(pollfd{stream.handle,
                                         static_cast<short>((stream.peerClosed ? 0 : POLLIN) |
                                                            (stream.unsent->Empty() ? 0 : POLLOUT)),
                                         0});
        poll(descriptors.data(), descriptors.size(), kLookAgainMs);
        const Clock::time_point now = Clock::now();
        const size_t before = serving.size();
        std::erase_if(serving, [&](Stream& stream) { return Step(stream, now); });
        if (serving.size() < before) {
            threads_.LockMutex(mutex_);
            open_ -= before - serving.size();
            threads_.SignalCondition(changed_, true);
            threads_.UnlockMutex(mutex_);
        }
    }
    // Still holding the mutex: nothing is served any more.
    ended_ = true;
    threads_.SignalCondition(changed_, true);
    threads_.UnlockMutex(mutex_);
}

// Sends what waits, shuts the sending side once all went, reads and drops
// what the peer sends; the peer takes bytes when what waits goes into the
// system or when the system's count of what it holds for the peer shrinks.
bool Zor_Closing_Streams::Step(Stream& stream, Clock::time_point now)
{
    while (!stream.unsent->Empty()) {
        constexpr size_t kPartsPerCall = 64;
        iovec parts[kPartsPerCall];
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = stream.unsent->Gather(parts, kPartsPerCall);
        const ssize_t sent = sendmsg(stream.handle, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            stream.unsent->Consume(static_cast<size_t>(sent));
            stream.takenAt = now;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && IsRetryableError(errno))
            break;
        // The peer is gone: nothing more can reach it.
        CutOff(stream.handle);
        return true;
    }
    if (stream.unsent->Empty() && !stream.shut) {
        shutdown(stream.handle, SHUT_WR);
        stream.shut = true;
    }
    while (!stream.peerClosed) {
        const ssize_t got = recv(stream.handle, dropped_.data(), dropped_.size(), MSG_DONTWAIT);
        if (got == 0)
            stream.peerClosed = true;
        else if (got < 0 && errno != EINTR && !IsRetryableError(errno))
            stream.peerClosed = true;
        else if (got < 0 && errno != EINTR)
            break;
    }
    const int untaken = UntakenBytes(stream.handle);
    if (stream.untakenSeen >= 0 && untaken >= 0 && untaken < stream.untakenSeen)
        stream.takenAt = now;
    stream.untakenSeen = untaken;
    if (stream.shut && stream.peerClosed) {
        ::close(stream.handle);
        return true;
    }
    // A peer that reads at its own pace may hold what it took unread until
    // it was expected to have read everything.
    const Clock::time_point lastTaken = std::max(stream.takenAt, stream.readBy);
    if (now - lastTaken > stream.stalledLimit || now - stream.begun > std::chrono::milliseconds(kLimitMs)) {
        CutOff(stream.handle);
        return true;
    }
    return false;
}

} // namespace Network
