#pragma once
#include "Core_Object.h"
#include "PAL_ThreadManager.h"

#include <cstdint>
#include <vector>

namespace Network {

class Zor_Socket;

/// What a session's broadcast thread sends: one framed message, every
/// interval, on the broadcast socket to that socket's remote address. The
/// message is shared between the thread and the updating thread under the
/// record's mutex.
class Zor_Broadcast_Data : public Core::Object {
public:
    /// A record for socket, guarded by mutex (made by manager), sending the
    /// frame of messageKind around size bytes of data every intervalMs.
    Zor_Broadcast_Data(Zor_Socket* socket, PAL::ThreadManager* manager, PAL::Mutex* mutex, uint32_t intervalMs,
                       uint32_t messageKind, const void* data, uint32_t size);

    /// Replaces the payload sent from the next send on; the message kind
    /// stays. False when the mutex cannot be taken.
    bool Replace(const void* data, uint32_t size);
    /// Sends the message once; a failed send is left for the next interval.
    void SendOnce();

    uint32_t GetInterval() const { return interval_; }
    PAL::Mutex* GetMutex() const { return mutex_; }

    /// True when a frame around size payload bytes stays within a signed
    /// 32-bit length.
    static bool FitsFrame(uint32_t size);

private:
    void Frame(uint32_t messageKind, const void* data, uint32_t size);

    Zor_Socket* socket_;
    PAL::ThreadManager* manager_;
    PAL::Mutex* mutex_;
    std::vector<uint8_t> message_;
    uint32_t interval_;
};

} // namespace Network
