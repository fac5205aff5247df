#pragma once
#include "Core_String.h"
#include "Network_Zor_Address.h"

#include <cstdint>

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

    /// Copies every field of other.
    void Assign(const ZorBroadcast& other) { *this = other; }

    /// The game identifier of the session.
    const Core::String& NetworkId() const { return networkId; }
    /// A copy of the host's address.
    Network::Zor_Address HostAddress() const { return hostAddress; }

    Core::String sessionName;
    Core::String networkId;
    Network::Zor_Address hostAddress;
    uint32_t maxPlayers = 0;
    uint32_t players = 0;
    float age = 0.0f;
    bool passwordProtected = false;
};

} // namespace Zorvel
