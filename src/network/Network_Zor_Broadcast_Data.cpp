/*
 * Holds one framed message for the broadcast thread. Frame builds it, SendOnce sends it and
 * Replace swaps its payload. Replace and SendOnce both run under the shared mutex, so a send never
 * sees a half-rebuilt frame.
 */
#include "Network_Zor_Broadcast_Data.h"

#include "Network_Engine.h"
#include "Network_Zor_Socket.h"

#include <cstring>

namespace Network {

Zor_Broadcast_Data::Zor_Broadcast_Data(Zor_Socket* socket, PAL::ThreadManager* manager, PAL::Mutex* mutex,
                                       uint32_t intervalMs, uint32_t messageKind, const void* data, uint32_t size)
    : socket_(socket), manager_(manager), mutex_(mutex), interval_(intervalMs)
{
    Frame(messageKind, data, size);
}

bool Zor_Broadcast_Data::FitsFrame(uint32_t size)
{
    // SendTo takes an int length, so header plus payload must stay within INT32_MAX.
    return size <= static_cast<uint32_t>(INT32_MAX) - kFrameHeaderSize;
}

void Zor_Broadcast_Data::Frame(uint32_t messageKind, const void* data, uint32_t size)
{
    // A shorter payload reuses the buffer; resize keeps its capacity.
    message_.resize(kFrameHeaderSize + size);
    // The header's length counts the header itself.
    WriteFrameHeader(message_.data(), messageKind, kFrameHeaderSize + size);
    if (size > 0)
        std::memcpy(message_.data() + kFrameHeaderSize, data, size);
}

bool Zor_Broadcast_Data::Replace(const void* data, uint32_t size)
{
    if (!manager_->LockMutex(mutex_))
        return false;
    // The message kind is read back from the current header, so a new payload keeps it.
    Frame(FrameMessageKind(message_.data()), data, size);
    manager_->UnlockMutex(mutex_);
    return true;
}

void Zor_Broadcast_Data::SendOnce()
{
    if (!manager_->LockMutex(mutex_))
        return;
    // The send result is ignored; the next interval sends again.
    socket_->SendTo(message_.data(), static_cast<int>(message_.size()), socket_->GetRemoteAddress(), 0);
    manager_->UnlockMutex(mutex_);
}

} // namespace Network
