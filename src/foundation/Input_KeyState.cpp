/*
 * Steps one key's five state bytes through press and release, and copies them in wire order; latch
 * remembers whether the key was held at the previous update.
 */
#include "Input_KeyState.h"

namespace Input {

void KeyState::Update(bool held)
{
    pressed = held ? 1 : 0;
    if (held) {
        // The edge is 1 only on the first held update after a release, so triggered and down last
        // exactly one update: held, held gives 1 then 0.
        const unsigned char edge = latch ? 0 : 1;
        latch = 1;
        triggered = edge;
        down = edge;
        up = 0;
    } else {
        up = latch;
        latch = 0;
        triggered = 0;
        down = 0;
    }
}

void KeyState::Clear()
{
    pressed = triggered = latch = down = up = 0;
}

bool KeyState::IsAnySet() const
{
    return pressed || triggered || latch || down || up;
}

void KeyState::Write(unsigned char out[5]) const
{
    out[0] = pressed;
    out[1] = triggered;
    out[2] = latch;
    out[3] = down;
    out[4] = up;
}

void KeyState::Read(const unsigned char in[5])
{
    pressed = in[0];
    triggered = in[1];
    latch = in[2];
    down = in[3];
    up = in[4];
}

} // namespace Input
