#pragma once
#include "Network_Zor_Address.h"
#include "Zorvel_NetMessage.h"

namespace Zorvel {

/// A session hosted, joined or ended, with the host's address.
class NetSessionMessage : public NetMessage {
public:
    NetSessionMessage(int kind, const Network::Zor_Address& address) : NetMessage(kind), address_(address) {}

    /// The host's address (a copy).
    const Network::Zor_Address& Address() const { return address_; }

private:
    Network::Zor_Address address_;
};

} // namespace Zorvel
