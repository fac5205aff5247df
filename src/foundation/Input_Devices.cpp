#include "Input_Devices.h"

#include "Input_SDLDevices.h"

namespace Input {

namespace {

SDLDevices& SystemDevices()
{
    static SDLDevices devices;
    return devices;
}

Devices* current = nullptr;

} // namespace

Devices& GetDevices()
{
    return current ? *current : SystemDevices();
}

Devices* SetDevices(Devices* devices)
{
    Devices* previous = current;
    current = devices;
    return previous;
}

} // namespace Input
