/*
 * Stores the application's keyboard as a file-local raw pointer, set and read directly.
 */
#include "Input_Keyboard.h"

namespace Input {

namespace {

Keyboard* instance = nullptr;

} // namespace

Keyboard* Keyboard::GetInstance()
{
    return instance;
}

void Keyboard::SetInstance(Keyboard* keyboard)
{
    instance = keyboard;
}

} // namespace Input
