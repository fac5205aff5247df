#pragma once
#include "Core_Object.h"

namespace Zorvel {

/// A network event handed to the network object's event callback. It lives
/// only for the callback's duration.
class NetMessage : public Core::Object {
public:
    /// The event kinds.
    enum KindCode {
        SessionHosted = 0,
        SessionJoined = 1,
        JoinRequest = 2,
        JoinResult = 3,
        PlayerAdded = 4,
        PlayerRemoved = 5,
        TextReceived = 6,
        DataReceived = 7,
        SessionEnded = 8,
    };

    explicit NetMessage(int kind) : kind_(kind) {}

    /// The event kind.
    int Kind() const { return kind_; }

private:
    int kind_;
};

} // namespace Zorvel
