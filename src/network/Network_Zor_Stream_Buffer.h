#pragma once
#include "Network_Engine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Network {

/// Reassembles the framed messages of one stream connection. It belongs to
/// the connection's record, so bytes of a closed connection never reach a
/// later connection that gets the same descriptor.
class Zor_Stream_Buffer {
public:
    /// An empty buffer that accepts messages of up to maxMessageLength bytes.
    explicit Zor_Stream_Buffer(uint32_t maxMessageLength = kDefaultMaxMessageLength);

    /// Takes count received bytes and appends every message they complete to
    /// messages, in order, each a new[] block holding header and payload
    /// that the caller owns. Bytes of an unfinished message stay buffered.
    /// False when a header announces a total length below 8 or above the
    /// cap: the stream is out of step and must be closed (the messages
    /// completed before it are still handed on).
    bool Append(const uint8_t* bytes, size_t count, std::vector<uint8_t*>& messages);

    /// Reads what the readable socket handle holds (at most one read's
    /// worth) and hands on completed messages as Append does. True when the
    /// stream is finished: the peer closed or reset it, a receive failed, or
    /// the framing broke. filled, when given, tells whether the read took
    /// all it could, so that more may be waiting.
    bool ReadStream(int handle, std::vector<uint8_t*>& messages, bool* filled = nullptr);

    /// From now on hands on only the first most messages of messageKind
    /// that each call completes; every other completed message is dropped
    /// without being copied. KeepAll ends that.
    void KeepOnly(uint32_t messageKind, size_t most);
    void KeepAll();

    /// Drops every buffered byte and gives the memory back.
    void Clear();

    /// Bytes received and not yet handed on.
    size_t Buffered() const { return writeEnd_; }
    /// Bytes the buffer holds memory for; it grows for a large message and
    /// shrinks back to one read's size once that message is done.
    size_t Capacity() const { return bytes_.capacity(); }

private:
    bool TakeMessages(std::vector<uint8_t*>& messages, size_t& kept);
    bool Keeps(const uint8_t* frame, size_t kept) const;
    void MakeRoom(size_t count);
    void Shrink();

    std::vector<uint8_t> bytes_;
    size_t writeEnd_ = 0;
    uint32_t maxMessageLength_;
    bool filtered_ = false;
    uint32_t keptKind_ = 0;
    size_t keptMost_ = 0;
};

/// Frees the blocks of a message list and empties it.
void FreeMessageBlocks(std::vector<uint8_t*>& messages);

} // namespace Network
