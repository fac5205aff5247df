/*
 * Wraps one IPv4 socket descriptor for a session's table: create and bind, listen, accept,
 * connect, plain and addressed transfers, and option changes. Stored options in options_ reach the
 * system one bit at a time through ApplyOption, shared by the create, apply and change paths. The
 * stored non-blocking bit also sets the mode of accepted connections and the mode restored after a
 * timed connect. Stream bytes the system does not take wait in pendingSend_; SendPending drains
 * them and HandOver moves them out with the descriptor. Scratch buffers grow on demand, and the
 * three mutexes are made and destroyed through a thread manager.
 */
#include "Network_Zor_Socket.h"

#include "Core_Allocation.h"
#include "Network_Engine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Network {

namespace {

// Level and name of the options set with one int through setsockopt.
struct SocketOption {
    uint32_t bit;
    int level;
    int name;
};

// Lookup table for ApplyOption; non-blocking and linger are absent because they need fcntl and a
// linger struct, so ApplyOption handles them before searching here.
constexpr SocketOption kIntOptions[] = {
    {Zor_Socket::OptionBroadcast, SOL_SOCKET, SO_BROADCAST},
    {Zor_Socket::OptionDebug, SOL_SOCKET, SO_DEBUG},
    {Zor_Socket::OptionDontRoute, SOL_SOCKET, SO_DONTROUTE},
    {Zor_Socket::OptionKeepAlive, SOL_SOCKET, SO_KEEPALIVE},
    {Zor_Socket::OptionReuseAddress, SOL_SOCKET, SO_REUSEADDR},
    {Zor_Socket::OptionNoDelay, IPPROTO_TCP, TCP_NODELAY},
};

bool SetNonBlocking(int handle, bool on)
{
    // Reads the current status flags so only O_NONBLOCK changes and every other flag is written
    // back as it was.
    const int current = fcntl(handle, F_GETFL, 0);
    if (current < 0)
        return false;
    return fcntl(handle, F_SETFL, on ? (current | O_NONBLOCK) : (current & ~O_NONBLOCK)) == 0;
}

// Lingering on close keeps the socket's linger time; off closes at once in
// the background.
bool SetLinger(int handle, bool on)
{
    linger value{};
    socklen_t length = sizeof(value);
    // Reads the current value first so l_linger, the linger time, is kept and only l_onoff
    // switches.
    if (getsockopt(handle, SOL_SOCKET, SO_LINGER, &value, &length) != 0)
        return false;
    value.l_onoff = on ? 1 : 0;
    return setsockopt(handle, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) == 0;
}

// Waits until the connect started on handle has finished or deadline has
// passed; true when it succeeded.
bool FinishConnect(int handle, std::chrono::steady_clock::time_point deadline)
{
    pollfd entry{handle, POLLOUT, 0};
    for (;;) {
        // Rounded up so a deadline 2.3 ms away waits 3 ms instead of 2, then clamped to
        // 0..INT32_MAX because poll takes an int and a passed deadline must poll without waiting.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        const int ready = poll(&entry, 1, static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX)));
        if (ready > 0)
            break;
        // A timeout ends the wait; EINTR loops and recomputes the time left, so signals do not
        // stretch the total wait past deadline.
        if (ready == 0 || errno != EINTR)
            return false;
    }
    int error = 0;
    socklen_t length = sizeof(error);
    // Writability only says the connect finished; SO_ERROR tells whether it succeeded, e.g. a
    // refused connect leaves ECONNREFUSED there.
    return getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool ReadBoundAddress(int handle, Zor_Address& address)
{
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return false;
    address.SetSocketAddress(bound);
    address.UpdateHostString();
    return true;
}

} // namespace

Zor_Socket::Zor_Socket() : stream_(MaxMessageLength())
{
}

Zor_Socket::~Zor_Socket()
{
    delete[] receiveBuffer_;
    delete[] sendBuffer_;
}

bool Zor_Socket::CreateAndBind(int32_t type, const Zor_Address& address, uint32_t options)
{
    // A record that already holds a handle is left as is, whatever type, address or options are
    // asked for.
    if (handle_ >= 0)
        return true;
    const int handle = socket(AF_INET, (type == Stream ? SOCK_STREAM : type == Datagram ? SOCK_DGRAM : -1) | SOCK_CLOEXEC,
                              0);
    if (handle < 0)
        return false;
    handle_ = handle;
    type_ = type;
    // On any failure the descriptor is closed and handle, type and stored options are reset, so
    // the record reads as never opened.
    if (!ApplyOptions(options) ||
        bind(handle, reinterpret_cast<const sockaddr*>(address.GetSocketAddress()), sizeof(sockaddr_in)) != 0) {
        ::close(handle);
        handle_ = -1;
        type_ = -1;
        options_.store(0);
        return false;
    }
    // Its result is ignored: a failed lookup keeps the previous local address, and the call still
    // succeeds.
    ReadBoundAddress(handle, localAddress_);
    return true;
}

bool Zor_Socket::Close()
{
    if (handle_ < 0)
        return true;
    // Linux releases the descriptor even when close reports an error, so the
    // record never keeps a handle that may already belong to another socket.
    ::close(handle_);
    handle_ = -1;
    type_ = -1;
    return true;
}

bool Zor_Socket::Listen(int backlog)
{
    if (handle_ < 0 || listen(handle_, backlog) != 0)
        return false;
    listening_.store(true);
    return true;
}

bool Zor_Socket::Accept(Zor_Socket& out, Zor_Address& peer)
{
    if (handle_ < 0)
        return false;
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    const int handle = accept4(handle_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
    // peer is written even when accept fails, and then holds a zeroed address.
    peer.SetSocketAddress(from);
    if (handle < 0)
        return false;
    // A connection does not inherit the listener's non-blocking mode on
    // Linux; give it the mode its options say.
    if (IsNonBlocking())
        SetNonBlocking(handle, true);
    // Only handle and type are set on out; its id, flags, options and local address come from
    // CopyListenerFields.
    out.handle_ = handle;
    out.type_ = Stream;
    return true;
}

bool Zor_Socket::Connect(const Zor_Address& peer)
{
    // On a non-blocking socket connect returns -1 with EINPROGRESS, so a connect still running
    // reports false.
    return handle_ >= 0 &&
           connect(handle_, reinterpret_cast<const sockaddr*>(peer.GetSocketAddress()), sizeof(sockaddr_in)) == 0;
}

bool Zor_Socket::ConnectWithin(const Zor_Address& peer, int timeoutMs)
{
    if (handle_ < 0 || !SetNonBlocking(handle_, true))
        return false;
    // A negative timeout counts as 0, so the connect is polled once without waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    bool connected =
        connect(handle_, reinterpret_cast<const sockaddr*>(peer.GetSocketAddress()), sizeof(sockaddr_in)) == 0;
    // Interrupted or not, a connect that did not fail at once goes on.
    if (!connected && (errno == EINPROGRESS || errno == EINTR))
        connected = FinishConnect(handle_, deadline);
    // The stored mode is restored even after a failed connect, and the restore itself must succeed
    // for true.
    return SetNonBlocking(handle_, IsNonBlocking()) && connected;
}

ssize_t Zor_Socket::Recv(void* buffer, int size, int flags)
{
    if (handle_ < 0 || !buffer || size < 1)
        return -1;
    // size is checked to be at least 1 before the cast, so a negative int never becomes a huge
    // size_t.
    return recv(handle_, buffer, static_cast<size_t>(size), flags);
}

ssize_t Zor_Socket::Send(const void* buffer, int size, int flags)
{
    if (handle_ < 0 || !buffer || size < 1)
        return -1;
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    return send(handle_, buffer, static_cast<size_t>(size), flags | MSG_NOSIGNAL);
}

ssize_t Zor_Socket::RecvFrom(void* buffer, int size, Zor_Address& sender, int flags)
{
    sockaddr_in from{};
    // Zeroed first so an early return leaves no earlier sender in place.
    sender.SetSocketAddress(from);
    if (handle_ < 0 || !buffer || size < 1)
        return -1;
    socklen_t length = sizeof(from);
    const ssize_t result =
        recvfrom(handle_, buffer, static_cast<size_t>(size), flags, reinterpret_cast<sockaddr*>(&from), &length);
    sender.SetSocketAddress(from);
    return result;
}

ssize_t Zor_Socket::SendTo(const void* buffer, int size, const Zor_Address& destination, int flags)
{
    if (handle_ < 0 || !buffer || size < 0)
        return -1;
    return sendto(handle_, buffer, static_cast<size_t>(size), flags | MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(destination.GetSocketAddress()), sizeof(sockaddr_in));
}

bool Zor_Socket::ApplyOption(uint32_t bit, bool on)
{
    if (bit == OptionNonBlocking)
        return SetNonBlocking(handle_, on);
    // No-delay and lingering concern streams only.
    if ((bit == OptionLinger || bit == OptionNoDelay) && type_ != Stream)
        return true;
    if (bit == OptionLinger)
        return SetLinger(handle_, on);
    for (const SocketOption& option : kIntOptions) {
        if (option.bit == bit) {
            const int value = on ? 1 : 0;
            return setsockopt(handle_, option.level, option.name, &value, sizeof(value)) == 0;
        }
    }
    return false;
}

bool Zor_Socket::ApplyOptions(uint32_t options)
{
    options_.store(options);
    // Walks bits 1 through 128 in ascending order; options 0x41 applies broadcast, then
    // non-blocking, and the first failing bit stops the rest.
    for (uint32_t bit = 1; bit <= OptionLinger; bit <<= 1) {
        if ((options & bit) && !ApplyOption(bit, true))
            return false;
    }
    return true;
}

bool Zor_Socket::ChangeOptions(uint32_t options)
{
    options_.fetch_or(options);
    for (uint32_t bit = 1; bit <= OptionLinger; bit <<= 1) {
        // Every one of the eight bits is applied, a clear bit switching its option off; options
        // 0x08 turns keep-alive on and the others off.
        if (!ApplyOption(bit, (options & bit) != 0))
            return false;
    }
    return true;
}

const Zor_Address& Zor_Socket::GetLocalAddress()
{
    if (handle_ >= 0)
        ReadBoundAddress(handle_, localAddress_);
    return localAddress_;
}

bool Zor_Socket::EnsureBuffer(uint32_t size, int index)
{
    // Any index other than 0 selects the send buffer.
    uint8_t*& buffer = index == 0 ? receiveBuffer_ : sendBuffer_;
    uint32_t& capacity = index == 0 ? receiveCapacity_ : sendCapacity_;
    if (capacity >= size && buffer)
        return true;
    // Freed before allocating, so a failed allocation leaves no buffer and capacity 0 rather than
    // a stale pair.
    delete[] buffer;
    buffer = nullptr;
    capacity = 0;
    // A size of 0 still allocates one byte so the buffer pointer is non-null, while capacity stays
    // 0.
    buffer = new (std::nothrow) uint8_t[size == 0 ? 1 : size];
    if (!buffer)
        return false;
    capacity = size;
    return true;
}

void Zor_Socket::AddUser(PAL::ThreadManager* manager)
{
    // A missing manager or failed lock leaves busyCount_ unchanged, unreported.
    if (!manager || !manager->LockMutex(busyMutex_))
        return;
    ++busyCount_;
    manager->UnlockMutex(busyMutex_);
}

void Zor_Socket::RemoveUser(PAL::ThreadManager* manager)
{
    if (!manager || !manager->LockMutex(busyMutex_))
        return;
    --busyCount_;
    manager->UnlockMutex(busyMutex_);
}

bool Zor_Socket::CreateMutexes(PAL::ThreadManager* manager)
{
    // Each mutex is made only if the one before it was, so the chain stops at the first failure
    // and DestroyMutexes gets whatever was made.
    receiveMutex_ = manager->CreateMutex(0);
    sendMutex_ = receiveMutex_ ? manager->CreateMutex(0) : nullptr;
    busyMutex_ = sendMutex_ ? manager->CreateMutex(0) : nullptr;
    if (busyMutex_)
        return true;
    DestroyMutexes(manager);
    return false;
}

void Zor_Socket::DestroyMutexes(PAL::ThreadManager* manager)
{
    manager->DestroyMutex(receiveMutex_);
    manager->DestroyMutex(sendMutex_);
    manager->DestroyMutex(busyMutex_);
    receiveMutex_ = sendMutex_ = busyMutex_ = nullptr;
}

void Zor_Socket::AppendPendingSend(const uint8_t* bytes, size_t count, const Zor_Send_Queue::Charge& charge)
{
    if (count == 0)
        return;
    // The clock starts only when the queue goes from empty to waiting; later appends do not reset
    // it.
    if (pendingSend_.Empty())
        MarkPendingSendProgress();
    pendingSend_.Append(bytes, count, charge);
    hasPendingSend_.store(true);
}

void Zor_Socket::MarkPendingSendProgress()
{
    // Kept as a raw tick count so it fits an atomic readable without the send mutex.
    pendingSince_.store(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Hands the system as many waiting blocks at once as one call takes.
bool Zor_Socket::SendPending()
{
    if (handle_ < 0)
        return false;
    constexpr size_t kPartsPerCall = 64;
    iovec parts[kPartsPerCall];
    while (!pendingSend_.Empty()) {
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = pendingSend_.Gather(parts, kPartsPerCall);
        // MSG_DONTWAIT keeps even a blocking-mode socket from blocking here.
        const ssize_t sent = sendmsg(handle_, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            // sendmsg may take fewer bytes than gathered, e.g. 120 of blocks of 100 and 50, so
            // Consume gets the count taken and the next pass gathers the rest.
            pendingSend_.Consume(static_cast<size_t>(sent));
            MarkPendingSendProgress();
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // A full socket buffer is not a failure: the bytes stay queued and hasPendingSend_ stays
        // set for a later call; a result of 0 fails.
        if (sent < 0 && IsRetryableError(errno))
            return true;
        return false;
    }
    hasPendingSend_.store(false);
    return true;
}

int Zor_Socket::HandOver(Zor_Send_Queue& unsent)
{
    const int handle = handle_;
    // Swap leaves unsent's previous contents here, which is why unsent should arrive empty.
    pendingSend_.Swap(unsent);
    hasPendingSend_.store(false);
    // Cleared without close, so a later Close on this record leaves the descriptor now held by the
    // caller alone.
    handle_ = -1;
    type_ = -1;
    return handle;
}

void Zor_Socket::CopyListenerFields(Zor_Socket& listener)
{
    // The connection's own handle, remote address, buffers and mutexes are left as they are; it is
    // marked accepted and connected at once.
    id_ = listener.id_;
    type_ = listener.type_;
    flags_.store(listener.flags_.load());
    options_.store(listener.options_.load());
    localAddress_ = listener.localAddress_;
    accepted_.store(true);
    connected_.store(true);
}

} // namespace Network
