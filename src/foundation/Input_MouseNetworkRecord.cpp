/*
 * Packs a mouse record into its fixed 28-byte wire form and unpacks it, each field at a fixed
 * offset, integers little-endian.
 */
#include "Input_MouseNetworkRecord.h"

#include "Input_WireBytes.h"

#include <cstring>

namespace Input {

void MouseNetworkRecord::Write(unsigned char out[Size]) const
{
    // Zeroing first leaves the reserved bytes 15 and 27 at 0.
    std::memset(out, 0, Size);
    for (int i = 0; i < 3; ++i)
        buttons[i].Write(out + 5 * i);
    WriteInt32(out + 16, x);
    WriteInt32(out + 20, y);
    out[24] = inWindow;
    out[25] = moved;
    out[26] = cursorVisible;
}

void MouseNetworkRecord::Read(const unsigned char in[Size])
{
    for (int i = 0; i < 3; ++i)
        buttons[i].Read(in + 5 * i);
    x = ReadInt32(in + 16);
    y = ReadInt32(in + 20);
    inWindow = in[24];
    moved = in[25];
    cursorVisible = in[26];
}

} // namespace Input
