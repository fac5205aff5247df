#pragma once
#include "Zorvel_NetMessage.h"

namespace Zorvel {

class ZorPlayer;

/// A join request, an added or a removed player.
class NetPlayerMessage : public NetMessage {
public:
    NetPlayerMessage(int kind, ZorPlayer* player) : NetMessage(kind), player_(player) {}

    /// The player the event is about (not held).
    ZorPlayer* Player() const { return player_; }

private:
    ZorPlayer* player_;
};

} // namespace Zorvel
