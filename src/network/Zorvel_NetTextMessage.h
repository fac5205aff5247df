#pragma once
#include "Core_String.h"
#include "Zorvel_NetMessage.h"

namespace Zorvel {

class ZorPlayer;

/// A text message received from a player.
class NetTextMessage : public NetMessage {
public:
    NetTextMessage(const Core::String& text, ZorPlayer* sender)
        : NetMessage(TextReceived), text_(text), sender_(sender)
    {
    }

    const Core::String& Text() const { return text_; }
    /// The sending player (not held).
    ZorPlayer* Sender() const { return sender_; }

private:
    Core::String text_;
    ZorPlayer* sender_;
};

} // namespace Zorvel
