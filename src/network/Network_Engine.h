#pragma once
#include "Input_WireBytes.h"

#include <cstdint>

namespace Network {

/// Bytes of the header in front of every framed message: the message kind
/// and the total length (header included), both unsigned 32-bit
/// little-endian.
constexpr uint32_t kFrameHeaderSize = 8;

/// The cap on a framed message's total length when no setting gives one:
/// 1 MiB.
constexpr uint32_t kDefaultMaxMessageLength = 1024 * 1024;

/// Bytes of a receive buffer that takes any IPv4 datagram whole (its
/// payload is at most 65507 bytes), so that no datagram is read in part.
constexpr uint32_t kMaxDatagramLength = 64 * 1024;

/// Writes a frame header (message kind, total length) at out.
inline void WriteFrameHeader(uint8_t* out, uint32_t messageKind, uint32_t totalLength)
{
    Input::WriteInt32(out, static_cast<int32_t>(messageKind));
    Input::WriteInt32(out + 4, static_cast<int32_t>(totalLength));
}

/// The message kind of the frame header at frame.
inline uint32_t FrameMessageKind(const uint8_t* frame)
{
    return static_cast<uint32_t>(Input::ReadInt32(frame));
}

/// The total length of the frame header at frame.
inline uint32_t FrameTotalLength(const uint8_t* frame)
{
    return static_cast<uint32_t>(Input::ReadInt32(frame + 4));
}

/// True when a frame's total length can be taken from a peer: at least the
/// header and at most maxLength.
inline bool IsValidFrameLength(uint32_t totalLength, uint32_t maxLength)
{
    return totalLength >= kFrameHeaderSize && totalLength <= maxLength;
}

/// The largest framed message the engine accepts from a peer: the setting
/// ZORVEL_NET_MAX_MESSAGE (bytes, at least 8), else 1 MiB. A stream that
/// announces a longer message, or a shorter one than its header, is closed.
uint32_t MaxMessageLength();

/// The local address sessions report and broadcast from: the setting
/// ZORVEL_NET_LOCAL_ADDRESS when given, else null (the first address of
/// the local host name).
const char* LocalAddressSetting();

/// Where a host's discovery broadcast goes: the setting
/// ZORVEL_NET_BROADCAST_TARGET (a dotted address) when given, else null (the
/// broadcast address the host's mode makes of its local address).
const char* BroadcastTargetSetting();

/// The UDP port of session discovery: the setting ZORVEL_NET_DISCOVERY_PORT
/// (1..32767) when given, else 3000.
int DiscoveryPort();

/// Records a session's queue holds before its I/O thread stops reading
/// streams and drops incoming datagrams until the queue is pumped: the
/// setting ZORVEL_NET_MAX_QUEUED, else 65536.
uint32_t MaxQueuedMessages();

/// Bytes of received messages a session's queue holds, of all its peers
/// together and each counted with what its record takes, before its I/O
/// thread stops reading streams and drops incoming datagrams until the
/// queue is pumped: the setting ZORVEL_NET_MAX_QUEUED_BYTES, else 32 MiB.
/// Read when a session is made.
uint32_t MaxQueuedBytes();

/// Bytes of received messages of one stream (counted the same way) a
/// session's queue holds before its I/O thread stops reading that stream
/// (its peer's sends then wait in the system's buffers) until the queue is
/// pumped: the setting ZORVEL_NET_MAX_QUEUED_BYTES_PER_CONNECTION, else
/// 4 MiB. Read when a session is made.
uint32_t MaxQueuedBytesPerConnection();

/// Bytes of stream sends that may wait for one connection whose peer does
/// not take them (beside what the system buffers): a further send of the
/// session's own to it fails alone; messages a host carries on to it may
/// keep that many bytes waiting, and a little more for a short grace,
/// before the connection is closed: the setting ZORVEL_NET_MAX_SEND_QUEUE,
/// else 4 MiB. Read when a session opens.
uint32_t MaxSendQueueBytes();

/// Milliseconds a stream's peer may take none of the bytes waiting for it
/// before the stream is closed: the setting ZORVEL_NET_STALLED_SEND_LIMIT,
/// else 10000. Read when a session opens.
uint32_t StalledSendLimitMs();

/// Bytes a second a host reads from one joined player, by its stream and
/// by datagram together (a second's worth at once); a faster sender is
/// read slower and its datagrams past that are dropped: the setting
/// ZORVEL_NET_PLAYER_RATE, else 4 MiB. Read when a game hosts.
uint32_t PlayerReadRate();

/// What the host's work on one of a player's messages weighs, beside the
/// message's bytes, against that player's rate and its share of the queue:
/// each record the game is handed and each copy the host carries on to a
/// recipient. At the default rate a player may so have the host handle
/// some 4,000 messages or copies a second, and a share holds about 4,000
/// of its small messages.
constexpr uint32_t kMessageWorkBytes = 1024;

/// Connections of a hosted game that have not joined, kept at once;
/// further ones are closed as soon as they are accepted: the setting
/// ZORVEL_NET_MAX_UNJOINED, else 16.
uint32_t MaxUnjoinedConnections();

/// Connections of a hosted game that have not joined that one IPv4 address
/// may hold at once; a further one from that address takes the place of its
/// oldest: the setting ZORVEL_NET_MAX_UNJOINED_PER_ADDRESS, else 4.
uint32_t MaxUnjoinedPerAddress();

/// Milliseconds a connection of a hosted game may stay without joining
/// before it is closed: the setting ZORVEL_NET_UNJOINED_TIME_LIMIT, else
/// 15000.
uint32_t UnjoinedTimeLimitMs();

/// Groups one player may own on a host: the setting ZORVEL_NET_MAX_GROUPS,
/// else 16. A client's request for one more is refused.
uint32_t MaxGroupsPerPlayer();

/// The longest group name, in bytes, a host takes from a client: the
/// setting ZORVEL_NET_MAX_GROUP_NAME, else 256.
uint32_t MaxGroupNameLength();

/// Networked objects a session may have made in a client at once; the
/// host's further creations are not made there: the setting
/// ZORVEL_NET_MAX_OBJECTS, else 10000. Read when a client joins.
uint32_t MaxNetObjects();

/// Bytes the networked objects a session may have made in a client may
/// cost there at once (each counted with its names and whatever else the
/// host's records make it hold); a creation beyond it is not made, and an
/// object that a state record makes grow beyond it leaves: the setting
/// ZORVEL_NET_MAX_OBJECT_BYTES, else 64 MiB. Read when a client joins.
uint64_t MaxNetObjectBytes();

} // namespace Network

namespace Network {

/// Waits up to timeoutMs (negative: without limit) until handle is ready
/// for events (POLLIN, POLLOUT); true when it is, or when it reports an
/// error or a hang-up that the next call on it will tell.
/// A wait that a signal interrupts goes on for the time left.
bool WaitForSocket(int handle, short events, int timeoutMs);

/// Bytes waiting to be read on a socket (for a datagram socket: the size of
/// the next datagram); -1 when the system cannot tell.
int WaitingBytes(int handle);

/// Bytes a stream socket holds that its peer has not taken yet (sent or
/// not); -1 when the system cannot tell.
int UntakenBytes(int handle);

/// True for the errors after which a non-blocking call is simply tried
/// again later (nothing to read or no room to send yet, or interrupted).
bool IsRetryableError(int error);

/// Hands the memory that freed blocks left unused back to the system,
/// where the allocator would keep it (as it keeps what a burst of large
/// messages used).
void ReturnFreedMemory();

/// Milliseconds a send or a synchronous receive waits for a slow peer to
/// take or finish a message before it gives up and closes the stream.
constexpr int kStreamCompletionTimeoutMs = 2000;

} // namespace Network
