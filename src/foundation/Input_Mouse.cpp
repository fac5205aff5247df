/*
 * Stores the application's mouse as a file-local raw pointer.
 */
#include "Input_Mouse.h"

namespace Input {

namespace {

Mouse* instance = nullptr;

} // namespace

Mouse* Mouse::GetInstance()
{
    return instance;
}

void Mouse::SetInstance(Mouse* mouse)
{
    instance = mouse;
}

} // namespace Input
