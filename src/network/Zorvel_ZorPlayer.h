#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Network_Zor_Address.h"

#include <cstdint>

namespace Input {
class Keyboard;
class Mouse;
} // namespace Input

namespace Zorvel {

/// One person in a network session.
class ZorPlayer : public Core::Object {
public:
    /// Empty name, id 0, neither local nor host, the any-address.
    ZorPlayer() = default;
    /// A player of that name and role at address.
    ZorPlayer(const Core::String& name, bool local, bool host, const Network::Zor_Address& address);

    /// Pushes a handle with the metatable "ZorPlayer".
    int PushToScript(lua_State* L) override;

    uint32_t Id() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }
    const Core::String& Name() const { return name_; }
    bool IsLocalPlayer() const { return local_; }
    bool IsHostPlayer() const { return host_; }

    /// The keyboard that drives this player: the application's for the
    /// host's own player, else the player's network keyboard (none on a
    /// client).
    Input::Keyboard* Keyboard() const;
    /// The same for the mouse.
    Input::Mouse* Mouse() const;
    /// Gives the player the devices that show its machine's input (the host
    /// does this when it adds the player).
    void SetNetworkDevices(Core::Object* keyboard, Core::Object* mouse);

private:
    Core::ObjectPtr networkKeyboard_;
    Core::ObjectPtr networkMouse_;
    Core::String name_;
    uint32_t id_ = 0;
    bool local_ = false;
    bool host_ = false;
    Network::Zor_Address address_;
};

} // namespace Zorvel
