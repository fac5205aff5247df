#pragma once
#include "Core_String.h"
#include "Network_Zor_Address.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

namespace Zorvel {

/// One discovered network session: a value record.
class ZorBroadcast {
public:
    /// Empty texts, the any-address, zero counts, age 0, no password.
    ZorBroadcast() = default;
    /// The script constructor; reads no argument.
    explicit ZorBroadcast(lua_State*) {}
    ZorBroadcast(const ZorBroadcast& other) = default;
    ZorBroadcast& operator=(const ZorBroadcast& other) = default;
    virtual ~ZorBroadcast() = default;

    /// No script.
    virtual LuaScript* GetScript() { return nullptr; }
    /// Pushes a handle of this record with the metatable "ZorBroadcast".
    virtual int PushToScript(lua_State* L);

    /// The script class name: "ZorBroadcast".
    static const char* const ScriptClassName;
    /// GetNetworkID, GetHostName, GetSessionMaxPlayers,
    /// GetSessionPlayersNumber, IsPasswordProtected.
    static const Script::MethodEntry<ZorBroadcast> ScriptMethods[];

    /// Copies every field of other.
    void Assign(const ZorBroadcast& other) { *this = other; }

    /// The session descriptor a host broadcasts: its 16-byte socket
    /// address, max players, players, the password flag (1 byte), the
    /// session name's length + 1 (u32), the name and a zero byte, the
    /// network id and a zero byte; integers little-endian.
    static std::vector<uint8_t> BuildDescriptor(const Network::Zor_Address& hostAddress, uint32_t maxPlayers,
                                                uint32_t players, bool passwordProtected,
                                                const Core::String& sessionName, const Core::String& networkId);

    /// Fills this record from a descriptor of length bytes received from
    /// sender, age 0. The host is taken to be the machine that sent it:
    /// the sender's address with the descriptor's port. False, with the
    /// record unchanged, when the descriptor is shorter than its fixed part
    /// or its name runs past the bytes received; a network id without its
    /// zero byte ends with the bytes received.
    bool ReadDescriptor(const uint8_t* payload, uint32_t length, const Network::Zor_Address& sender);

    /// The game identifier of the session.
    const Core::String& NetworkId() const { return networkId; }
    /// A copy of the host's address.
    Network::Zor_Address HostAddress() const { return hostAddress; }

    /// The script methods: the network id, the session name, the two
    /// counts and the password flag.
    int ScriptGetNetworkID(lua_State* L);
    int ScriptGetHostName(lua_State* L);
    int ScriptGetSessionMaxPlayers(lua_State* L);
    int ScriptGetSessionPlayersNumber(lua_State* L);
    int ScriptIsPasswordProtected(lua_State* L);

    Core::String sessionName;
    Core::String networkId;
    Network::Zor_Address hostAddress;
    uint32_t maxPlayers = 0;
    uint32_t players = 0;
    float age = 0.0f;
    bool passwordProtected = false;
};

} // namespace Zorvel
