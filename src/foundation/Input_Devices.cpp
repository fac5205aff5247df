/*
 * Keeps the installed devices in a pointer; while that pointer is null, GetDevices falls back to
 * SDL devices, built on first use.
 */
#include "Input_Devices.h"

#include "Input_SDLDevices.h"

namespace Input {

namespace {

Devices* current = nullptr;

} // namespace

SDLDevices& GetSDLDevices()
{
    static SDLDevices devices;
    return devices;
}

Devices& GetDevices()
{
    return current ? *current : GetSDLDevices();
}

Devices* SetDevices(Devices* devices)
{
    Devices* previous = current;
    current = devices;
    return previous;
}

} // namespace Input
