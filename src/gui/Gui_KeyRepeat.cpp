/*
 * Turns keyboard state into at most one key per poll. A fresh press is returned at once and
 * restarts both timers; a key still held is returned again each time RepeatInterval passes, once
 * HoldDelay has elapsed; otherwise the result is -1.
 */
#include "Gui_KeyRepeat.h"

#include "Core_File.h"
#include "Input_Keyboard.h"

namespace GUI {

int KeyRepeat::Poll(float dt)
{
    // Both timers advance even without a keyboard.
    repeatTimer_ += dt;
    holdTimer_ += dt;
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    if (keyboard == nullptr)
        return -1;
    int key = -1;
    if (keyboard->GetTriggered(key)) {
        repeatTimer_ = holdTimer_ = 0.0f;
        return key;
    }
    if (holdTimer_ >= HoldDelay && repeatTimer_ > RepeatInterval) {
        repeatTimer_ = 0.0f;
        if (keyboard->GetPressed(key))
            return key;
    }
    return -1;
}

char KeyRepeat::KeyAsChar(int key)
{
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr ? keyboard->GetKeyAsChar(key) : '\0';
}

void KeyRepeat::Save(Core::File& file) const
{
    // Save and Load keep the two timers in the same order.
    Core::File::WriteInt32(file, repeatTimer_);
    Core::File::WriteInt32(file, holdTimer_);
}

void KeyRepeat::Load(Core::File& file)
{
    Core::File::ReadInt32(file, repeatTimer_);
    Core::File::ReadInt32(file, holdTimer_);
}

} // namespace GUI
