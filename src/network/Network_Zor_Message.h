#pragma once
#include "Network_Zor_Address.h"

#include <atomic>
#include <cstdint>

namespace Network {

class Zor_Session;
class Zor_Socket;

/// One event or request of a session: the unit handed to the session's
/// callback and queued between threads. A plain record copied by value;
/// copying does not duplicate the data it points to.
struct Zor_Message {
    /// Handles a record; false means it keeps the data of a DataReceived
    /// record.
    using Callback = bool (*)(Zor_Message* message);

    /// Event and request kinds.
    enum Kind : int32_t {
        SessionOpened = 0,
        ConnectionAccepted = 1,
        ConnectResult = 2,
        DataReceived = 3,
        SendResult = 4,
        SocketOpened = 5,
        SocketClosed = 6,
        ConnectionClosed = 7,
        SessionClosed = 8,
        ConnectRequest = 9,
        SendRequest = 10,
        CloseRequest = 11,
    };

    /// No callback, no data, kind -1, no session, socket id -1, no socket,
    /// the default address, not failed.
    Zor_Message() = default;
    /// A record of kind; with data (a new[] block holding a whole framed
    /// message, which the record then owns) the total length, message kind
    /// and payload are taken from its header.
    Zor_Message(int32_t kind, Zor_Session* session, Callback callback, int32_t socketId, Zor_Socket* socket,
                const Zor_Address& address, uint8_t* data, bool failed);

    /// Frees the data and clears data, total length, payload and payload
    /// length.
    void FreeData();

    Callback callback = nullptr;
    /// Close requests: the requester's completion flag, set once the close
    /// is done (null when nobody waits).
    std::atomic<bool>* completion = nullptr;
    uint8_t* data = nullptr;
    uint32_t totalLength = 0;
    int32_t kind = -1;
    Zor_Session* session = nullptr;
    int32_t socketId = -1;
    Zor_Socket* socket = nullptr;
    /// The admitted connection whose messages these are, whether they came
    /// by its stream or by datagram from its address: the record waits for
    /// that player's turn and counts against its share of the queue. Null
    /// for everything else.
    const Zor_Socket* source = nullptr;
    Zor_Address address;
    uint32_t messageKind = 0xFFFFFFFFu;
    uint8_t* payload = nullptr;
    uint32_t payloadLength = 0;
    uint8_t failed = 0;
    /// Close requests: 1 for an accepted connection (id and peer), 0 for a
    /// socket of the table.
    uint8_t connectionFlag = 0;
    /// Queued stream sends: bytes already sent, so that a partial send is
    /// finished in a later pass.
    uint32_t bytesSent = 0;
};

/// Hands a record to its callback. Received data is freed afterwards unless
/// the callback returned false (it then owns the data); received data
/// without a callback is freed.
void Dispatch(Zor_Message* message);

/// A new[] block holding the framed message (message kind, size + 8, then
/// size bytes of data).
uint8_t* MakeFrame(uint32_t messageKind, const void* data, uint32_t size);

} // namespace Network
