#pragma once
#include "Core_String.h"

#include <cstdint>
#include <netinet/in.h>

namespace Network {

/// An IPv4 socket address with the text it was made from. A value: copied,
/// assigned and destroyed as a whole. The default is the any-address with
/// port 0 and an empty host text. Two addresses are equal when their ports
/// and IPv4 addresses are; the text takes no part.
class Zor_Address {
public:
    /// The any-address, port 0, empty host text.
    Zor_Address();
    /// The address of host (a dotted address or a host name) and port.
    Zor_Address(const char* host, int port);
    Zor_Address(const Zor_Address& other) = default;
    Zor_Address& operator=(const Zor_Address& other) = default;
    ~Zor_Address() = default;

    /// Makes the address from host text (null keeps the text and takes the
    /// any-address) and port. A port that is not 1..32767 as a signed 16-bit
    /// number is stored as 0; a host that cannot be resolved, and the text
    /// 255.255.255.255, give the any-address.
    void SetAddress(const char* host, int port);
    /// Takes a socket address as it came from the system; the text is left.
    void SetSocketAddress(const sockaddr_in& address);

    /// The 16-byte socket address for system calls.
    sockaddr_in* GetSocketAddress() { return &address_; }
    const sockaddr_in* GetSocketAddress() const { return &address_; }
    /// The host text.
    Core::String& GetHostString() { return host_; }
    const Core::String& GetHostString() const { return host_; }
    /// The port in host byte order.
    uint16_t GetPort() const;
    /// The IPv4 address as stored (network byte order).
    uint32_t GetIP() const { return address_.sin_addr.s_addr; }
    /// The n-th byte of the address (1 = first of the dotted form), 0 for n
    /// outside 1..4.
    uint8_t GetOctet(int n) const;
    /// Sets the host text to the dotted form of the stored address.
    void UpdateHostString();
    /// "host text : port".
    Core::String ToString() const;

    bool operator==(const Zor_Address& other) const;
    bool operator!=(const Zor_Address& other) const { return !(*this == other); }

private:
    sockaddr_in address_;
    Core::String host_;
};

} // namespace Network
