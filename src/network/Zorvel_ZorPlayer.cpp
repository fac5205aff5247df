#include "Zorvel_ZorPlayer.h"

#include "Core_ScriptHandle.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"

namespace Zorvel {

ZorPlayer::ZorPlayer(const Core::String& name, bool local, bool host, const Network::Zor_Address& address)
    : name_(name), local_(local), host_(host), address_(address)
{
}

int ZorPlayer::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), "ZorPlayer");
}

Input::Keyboard* ZorPlayer::Keyboard() const
{
    if (local_ && host_)
        return Input::Keyboard::GetInstance();
    return dynamic_cast<Input::Keyboard*>(networkKeyboard_.Get());
}

Input::Mouse* ZorPlayer::Mouse() const
{
    if (local_ && host_)
        return Input::Mouse::GetInstance();
    return dynamic_cast<Input::Mouse*>(networkMouse_.Get());
}

void ZorPlayer::SetNetworkDevices(Core::Object* keyboard, Core::Object* mouse)
{
    networkKeyboard_ = keyboard;
    networkMouse_ = mouse;
}

} // namespace Zorvel
