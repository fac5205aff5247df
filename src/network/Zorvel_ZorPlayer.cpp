/*
 * Implements a session player: its id from a counter shared by the whole process, the record that
 * carries it between machines, and the input devices it reads. WriteRecord and ReadRecord use one
 * field order: id, host flag, 16 address bytes, zero-ended name.
 */
#include "Zorvel_ZorPlayer.h"

#include "Core_ScriptHandle.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Zorvel_NetPayloadReader.h"
#include "Zorvel_NetPayloadWriter.h"

#include <atomic>

namespace Zorvel {

namespace {

std::atomic<uint32_t> lastPlayerId{0};

constexpr uint32_t kSocketAddressSize = 16;

} // namespace

const char* const ZorPlayer::ScriptClassName = "ZorPlayer";

ZorPlayer::ZorPlayer(const Core::String& name, bool local, bool host, const Network::Zor_Address& address)
    : name_(name), local_(local), host_(host), address_(address)
{
}

int ZorPlayer::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void ZorPlayer::AssignNextId()
{
    // The atomic pre-increment gives each call a distinct id, 1 first.
    id_ = ++lastPlayerId;
}

void ZorPlayer::WriteRecord(NetPayloadWriter& out) const
{
    out.WriteUint32(id_).WriteByte(host_ ? 1 : 0);
    out.WriteBytes(address_.GetSocketAddress(), kSocketAddressSize);
    out.WriteCString(name_);
}

bool ZorPlayer::ReadRecord(NetPayloadReader& in)
{
    const uint32_t id = in.ReadUint32();
    const bool host = in.ReadByte() != 0;
    sockaddr_in address{};
    in.ReadBytes(&address, kSocketAddressSize);
    Core::String name = in.ReadCString();
    // Nothing is stored until the whole record is read, so a short record leaves the player as it
    // was.
    if (in.Failed())
        return false;
    id_ = id;
    host_ = host;
    // The address family is set here rather than taken from the received bytes.
    address.sin_family = AF_INET;
    address_.SetSocketAddress(address);
    address_.UpdateHostString();
    name_ = name;
    return true;
}

Input::Keyboard* ZorPlayer::Keyboard() const
{
    // Only the host's own local player reads the application's devices.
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
