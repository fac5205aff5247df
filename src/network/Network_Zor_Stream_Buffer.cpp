#include "Network_Zor_Stream_Buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace Network {

namespace {

// The most bytes one read takes off a socket, so that a flood cannot make a
// buffer grow past one message plus this.
constexpr size_t kMaxReadChunk = 64 * 1024;

} // namespace

Zor_Stream_Buffer::Zor_Stream_Buffer(uint32_t maxMessageLength) : maxMessageLength_(maxMessageLength)
{
}

void Zor_Stream_Buffer::MakeRoom(size_t count)
{
    if (bytes_.size() - writeEnd_ < count)
        bytes_.resize(writeEnd_ + count);
}

bool Zor_Stream_Buffer::Append(const uint8_t* bytes, size_t count, std::vector<uint8_t*>& messages)
{
    bool valid = true;
    size_t kept = 0;
    while (count > 0 && valid) {
        const size_t part = std::min(count, kMaxReadChunk);
        MakeRoom(part);
        std::memcpy(bytes_.data() + writeEnd_, bytes, part);
        writeEnd_ += part;
        bytes += part;
        count -= part;
        valid = TakeMessages(messages, kept);
    }
    return valid;
}

void Zor_Stream_Buffer::KeepOnly(uint32_t messageKind, size_t most)
{
    filtered_ = true;
    keptKind_ = messageKind;
    keptMost_ = most;
}

void Zor_Stream_Buffer::KeepAll()
{
    filtered_ = false;
}

bool Zor_Stream_Buffer::Keeps(const uint8_t* frame, size_t kept) const
{
    return !filtered_ || (FrameMessageKind(frame) == keptKind_ && kept < keptMost_);
}

// kept: the messages this call handed on so far.
bool Zor_Stream_Buffer::TakeMessages(std::vector<uint8_t*>& messages, size_t& kept)
{
    size_t read = 0;
    bool valid = true;
    while (writeEnd_ - read >= kFrameHeaderSize) {
        const uint32_t length = FrameTotalLength(bytes_.data() + read);
        if (!IsValidFrameLength(length, maxMessageLength_)) {
            valid = false;
            break;
        }
        if (writeEnd_ - read < length)
            break;
        if (Keeps(bytes_.data() + read, kept)) {
            uint8_t* message = new uint8_t[length];
            std::memcpy(message, bytes_.data() + read, length);
            messages.push_back(message);
            ++kept;
        }
        read += length;
    }
    if (!valid) {
        Clear();
        return false;
    }
    if (read > 0) {
        std::memmove(bytes_.data(), bytes_.data() + read, writeEnd_ - read);
        writeEnd_ -= read;
        Shrink();
    }
    return true;
}

// One read takes as much as a read may, without asking first how much is
// waiting; a read that comes back short has emptied the socket.
bool Zor_Stream_Buffer::ReadStream(int handle, std::vector<uint8_t*>& messages, bool* filled)
{
    if (filled)
        *filled = false;
    MakeRoom(kMaxReadChunk);
    const ssize_t received = recv(handle, bytes_.data() + writeEnd_, kMaxReadChunk, MSG_DONTWAIT);
    // A readable stream that gives no bytes has been closed by its peer.
    if (received == 0)
        return true;
    if (received < 0)
        return !IsRetryableError(errno);
    writeEnd_ += static_cast<size_t>(received);
    if (filled)
        *filled = static_cast<size_t>(received) == kMaxReadChunk;
    size_t kept = 0;
    return !TakeMessages(messages, kept);
}

// Once the large message that made the buffer grow is done, the buffer
// goes back to the size of one read.
void Zor_Stream_Buffer::Shrink()
{
    if (bytes_.capacity() <= 2 * kMaxReadChunk || writeEnd_ > kMaxReadChunk)
        return;
    std::vector<uint8_t> smaller(kMaxReadChunk);
    std::memcpy(smaller.data(), bytes_.data(), writeEnd_);
    bytes_.swap(smaller);
}

void Zor_Stream_Buffer::Clear()
{
    writeEnd_ = 0;
    std::vector<uint8_t>().swap(bytes_);
}

void FreeMessageBlocks(std::vector<uint8_t*>& messages)
{
    for (uint8_t* message : messages)
        delete[] message;
    messages.clear();
}

} // namespace Network
