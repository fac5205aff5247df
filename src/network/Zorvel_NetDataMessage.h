#pragma once
#include "Zorvel_NetMessage.h"

namespace Zorvel {

class ZorPlayer;

/// A data message received from a player, or the answer to this peer's
/// join request (its data is the 4-byte reply code).
class NetDataMessage : public NetMessage {
public:
    NetDataMessage(int kind, int dataType, int size, const void* data, ZorPlayer* sender)
        : NetMessage(kind), dataType_(dataType), size_(size), data_(data), sender_(sender)
    {
    }

    int DataType() const { return dataType_; }
    int Size() const { return size_; }
    /// The payload (not held; valid during the callback).
    const void* Data() const { return data_; }
    /// The sending player, or none.
    ZorPlayer* Sender() const { return sender_; }

private:
    int dataType_;
    int size_;
    const void* data_;
    ZorPlayer* sender_;
};

} // namespace Zorvel
