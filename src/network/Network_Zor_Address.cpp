/*
 * Builds, reads back and compares IPv4 socket addresses. SetAddress fills the sockaddr_in from
 * dotted text, falling back to a host-name lookup, and keeps the text beside it. The other methods
 * read back the port, single octets and the text.
 */
#include "Network_Zor_Address.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <string>
#include <sys/socket.h>

namespace Network {

namespace {

// The first IPv4 address of a host name, or INADDR_NONE.
uint32_t ResolveHost(const char* host)
{
    // Only IPv4 results are asked for, and only the first is kept before the list is freed.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return INADDR_NONE;
    const uint32_t value = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return value;
}

} // namespace

Zor_Address::Zor_Address()
{
    SetAddress(nullptr, 0);
}

Zor_Address::Zor_Address(const char* host, int port)
{
    SetAddress(host, port);
}

void Zor_Address::SetAddress(const char* host, int port)
{
    std::memset(&address_, 0, sizeof(address_));
    address_.sin_family = AF_INET;
    // The port is cut to 16 signed bits: 40000 turns negative and is stored as 0, while 65537
    // becomes 1.
    const int16_t signedPort = static_cast<int16_t>(port);
    address_.sin_port = signedPort >= 1 ? htons(static_cast<uint16_t>(signedPort)) : 0;
    uint32_t value = INADDR_ANY;
    if (host) {
        host_ = host;
        value = inet_addr(host);
        if (value == INADDR_NONE)
            value = ResolveHost(host);
    }
    // A failed lookup leaves the any-address.
    address_.sin_addr.s_addr = value == INADDR_NONE ? INADDR_ANY : value;
}

void Zor_Address::SetSocketAddress(const sockaddr_in& address)
{
    address_ = address;
}

uint16_t Zor_Address::GetPort() const
{
    return ntohs(address_.sin_port);
}

uint8_t Zor_Address::GetOctet(int n) const
{
    if (n < 1 || n > 4)
        return 0;
    // The value is in network order, so its first byte in memory is the first dotted number.
    return reinterpret_cast<const uint8_t*>(&address_.sin_addr.s_addr)[n - 1];
}

void Zor_Address::UpdateHostString()
{
    char text[INET_ADDRSTRLEN] = {};
    // The buffer holds the longest dotted form.
    inet_ntop(AF_INET, &address_.sin_addr, text, sizeof(text));
    host_ = text;
}

Core::String Zor_Address::ToString() const
{
    Core::String text = host_;
    text.Append(" : ");
    text.Append(std::to_string(GetPort()).c_str());
    return text;
}

bool Zor_Address::operator==(const Zor_Address& other) const
{
    return address_.sin_port == other.address_.sin_port && address_.sin_addr.s_addr == other.address_.sin_addr.s_addr;
}

} // namespace Network
