/*
 * Serializes a key entry into Size zeroed bytes: state from offset 0, then the virtual-key code as
 * 32 bits at offset 8. Read takes them back from the same places.
 */
#include "Input_KeyNetworkEntry.h"

#include "Input_WireBytes.h"

#include <cstring>

namespace Input {

void KeyNetworkEntry::Write(unsigned char out[Size]) const
{
    std::memset(out, 0, Size);
    state.Write(out);
    WriteInt32(out + 8, virtualKey);
}

void KeyNetworkEntry::Read(const unsigned char in[Size])
{
    state.Read(in);
    virtualKey = ReadInt32(in + 8);
}

} // namespace Input
