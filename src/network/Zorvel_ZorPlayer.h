#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Network_Zor_Address.h"
#include "Script_MethodEntry.h"

#include <cstdint>

namespace Input {
class Keyboard;
class Mouse;
} // namespace Input

namespace Zorvel {

class NetPayloadReader;
class NetPayloadWriter;

/// One person in a network session.
class ZorPlayer : public Core::Object {
public:
    /// Empty name, id 0, neither local nor host, the any-address.
    ZorPlayer() = default;
    /// The script constructor: the same as the default one.
    explicit ZorPlayer(lua_State*) {}
    /// A player of that name and role at address.
    ZorPlayer(const Core::String& name, bool local, bool host, const Network::Zor_Address& address);

    /// Pushes a handle with the metatable "ZorPlayer".
    int PushToScript(lua_State* L) override;

    /// The script class name: "ZorPlayer".
    static const char* const ScriptClassName;
    /// GetName, IsLocal, IsHost, GetID, GetPingTime.
    static const Script::MethodEntry<ZorPlayer> ScriptMethods[];

    uint32_t Id() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }
    /// Gives the player the next id of the process-wide player counter (the
    /// first is 1).
    void AssignNextId();
    const Core::String& Name() const { return name_; }
    bool IsLocalPlayer() const { return local_; }
    bool IsHostPlayer() const { return host_; }
    /// Where the player's machine receives.
    const Network::Zor_Address& Address() const { return address_; }
    void SetAddress(const Network::Zor_Address& address) { address_ = address; }
    /// The last measured ping in milliseconds; 0 until a reply was recorded.
    double PingTime() const { return pingTime_; }
    void SetPingTime(double milliseconds) { pingTime_ = milliseconds; }
    /// Set on a client's own player once its first snapshot arrived.
    bool HasSnapshot() const { return snapshotReceived_; }
    void SetSnapshotReceived(bool received) { snapshotReceived_ = received; }
    /// On a host: the level (its count of level switches) whose snapshot
    /// the player was sent last; 0 for none.
    uint32_t SnapshotLevel() const { return snapshotLevel_; }
    void SetSnapshotLevel(uint32_t level) { snapshotLevel_ = level; }

    /// Bytes of the player record: the name's length + 22.
    uint32_t RecordSize() const { return static_cast<uint32_t>(name_.size()) + 22; }
    /// Appends the player record: id, host flag, the 16-byte socket address,
    /// the name ending in a zero byte.
    void WriteRecord(NetPayloadWriter& out) const;
    /// Reads a player record into this player (the local flag is never
    /// carried); false, with the player unchanged, when it does not read
    /// whole.
    bool ReadRecord(NetPayloadReader& in);

    /// The keyboard that drives this player: the application's for the
    /// host's own player, else the player's network keyboard (none on a
    /// client).
    Input::Keyboard* Keyboard() const;
    /// The same for the mouse.
    Input::Mouse* Mouse() const;
    /// Gives the player the devices that show its machine's input (the host
    /// does this when it adds the player).
    void SetNetworkDevices(Core::Object* keyboard, Core::Object* mouse);

    /// The script methods.
    int ScriptGetName(lua_State* L);
    int ScriptIsLocal(lua_State* L);
    int ScriptIsHost(lua_State* L);
    int ScriptGetID(lua_State* L);
    int ScriptGetPingTime(lua_State* L);

private:
    Core::ObjectPtr networkKeyboard_;
    Core::ObjectPtr networkMouse_;
    Core::String name_;
    uint32_t id_ = 0;
    bool local_ = false;
    bool host_ = false;
    Network::Zor_Address address_;
    bool snapshotReceived_ = false;
    uint32_t snapshotLevel_ = 0;
    double pingTime_ = 0.0;
};

} // namespace Zorvel
