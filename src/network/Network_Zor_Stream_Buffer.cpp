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
    while (count > 0 && valid) {
        const size_t part = std::min(count, kMaxReadChunk);
        MakeRoom(part);
        std::memcpy(bytes_.data() + writeEnd_, bytes, part);
        writeEnd_ += part;
        bytes += part;
        count -= part;
        valid = TakeMessages(messages);
    }
    return valid;
}

bool Zor_Stream_Buffer::TakeMessages(std::vector<uint8_t*>& messages)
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
        uint8_t* message = new uint8_t[length];
        std::memcpy(message, bytes_.data() + read, length);
        messages.push_back(message);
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

bool Zor_Stream_Buffer::ReadStream(int handle, std::vector<uint8_t*>& messages)
{
    const int waiting = WaitingBytes(handle);
    if (waiting < 0)
        return true;
    // A readable stream with nothing waiting has been closed by its peer;
    // the receive below then reports the end (0) or the reset.
    const size_t wanted = std::clamp<size_t>(static_cast<size_t>(std::max(waiting, 1)), 1, kMaxReadChunk);
    MakeRoom(wanted);
    const ssize_t received = recv(handle, bytes_.data() + writeEnd_, wanted, MSG_DONTWAIT);
    if (received == 0)
        return true;
    if (received < 0)
        return !IsRetryableError(errno);
    writeEnd_ += static_cast<size_t>(received);
    return !TakeMessages(messages);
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
