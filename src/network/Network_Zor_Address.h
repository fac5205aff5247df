#pragma once
#include "Core_String.h"

#include <cstdint>

namespace Network {

/// An IPv4 socket address with the text it was made from. A value: copied,
/// assigned and destroyed as a whole. The default is the any-address with
/// port 0 and an empty host text.
class Zor_Address {
public:
    Zor_Address() = default;
    Zor_Address(const Zor_Address& other) = default;
    Zor_Address& operator=(const Zor_Address& other) = default;
    ~Zor_Address() = default;

    /// The 16-byte socket address as four 32-bit words (family and port,
    /// address, then eight zero bytes).
    uint32_t words[4] = {2, 0, 0, 0};
    /// A host name or dotted address; empty by default.
    Core::String host;
};

} // namespace Network
