/*
 * Builds session records from framed new[] blocks, reads their header into record fields, frees
 * their data and hands records to callbacks; MakeFrame builds the blocks those records then own.
 */
#include "Network_Zor_Message.h"

#include "Core_Allocation.h"
#include "Network_Engine.h"

#include <cstring>

namespace Network {

Zor_Message::Zor_Message(int32_t kind_, Zor_Session* session_, Callback callback_, int32_t socketId_,
                         Zor_Socket* socket_, const Zor_Address& address_, uint8_t* data_, bool failed_)
    : callback(callback_), data(data_), kind(kind_), session(session_), socketId(socketId_), socket(socket_),
      address(address_), failed(failed_ ? 1 : 0)
{
    if (!data)
        return;
    totalLength = FrameTotalLength(data);
    messageKind = FrameMessageKind(data);
    payload = data + kFrameHeaderSize;
    // The header's total length counts the header itself, so the payload is whatever follows it.
    payloadLength = totalLength - kFrameHeaderSize;
}

void Zor_Message::FreeData()
{
    delete[] data;
    data = nullptr;
    totalLength = 0;
    payload = nullptr;
    payloadLength = 0;
}

void Dispatch(Zor_Message* message)
{
    // Data is kept only when a callback exists and returns false; with no callback, received data
    // is freed.
    const bool keepsData = message->callback && !message->callback(message);
    if (message->kind == Zor_Message::DataReceived && !keepsData)
        message->FreeData();
}

uint8_t* MakeFrame(uint32_t messageKind, const void* data, uint32_t size)
{
    uint8_t* frame = CORE_NEW uint8_t[size + kFrameHeaderSize];
    // The total length written into the header includes the header, matching what the constructor
    // subtracts.
    WriteFrameHeader(frame, messageKind, size + kFrameHeaderSize);
    // With size zero, data is never read, so it may be null.
    if (size > 0)
        std::memcpy(frame + kFrameHeaderSize, data, size);
    return frame;
}

} // namespace Network
