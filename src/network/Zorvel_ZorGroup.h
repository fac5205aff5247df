#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Network_Zor_Address.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

namespace Zorvel {

class ZorPlayer;

/// A named set of session players, the target of text and data messages.
/// Its players are kept in ascending id order, no two with the same id. A
/// group with an owner may be addressed by that player alone.
class ZorGroup : public Core::Object {
public:
    /// A group of that name and owner (none: anyone may address it) with the
    /// next id of the process-wide group counter.
    ZorGroup(const Core::String& name, ZorPlayer* owner);
    /// The script constructor: empty name, no owner, no players, the next
    /// group id.
    explicit ZorGroup(lua_State*);

    /// Pushes a handle with the metatable "ZorGroup".
    int PushToScript(lua_State* L) override;
    /// The number of players.
    int GetSize() const override { return static_cast<int>(players_.size()); }

    /// The script class name: "ZorGroup".
    static const char* const ScriptClassName;
    /// GetName, GetID, GetOwner, AddPlayer, RemovePlayer, QueryPlayer,
    /// GetSize.
    static const Script::MethodEntry<ZorGroup> ScriptMethods[];

    const Core::String& Name() const { return name_; }
    uint32_t GetID() const { return id_; }
    void SetID(uint32_t id) { id_ = id; }
    ZorPlayer* GetOwner() const;
    void SetOwner(ZorPlayer* owner);
    /// True when player may address the group: it has no owner or player
    /// owns it.
    bool IsVisibleTo(const ZorPlayer* player) const;

    /// The first player of that name, id or address; null when none.
    ZorPlayer* FindPlayer(const Core::String& name) const;
    ZorPlayer* FindPlayer(uint32_t id) const;
    ZorPlayer* FindPlayer(const Network::Zor_Address& address) const;
    /// True when a player with that id belongs to the group.
    bool Contains(uint32_t id) const { return FindPlayer(id) != nullptr; }
    /// Adds player in id order; false for null or an id already present.
    bool AddPlayer(ZorPlayer* player);
    /// Removes the first player of that id or name; false when none.
    bool RemovePlayer(uint32_t id);
    bool RemovePlayer(const Core::String& name);
    /// Removes every player.
    void Clear() { players_.clear(); }
    /// A copy of the player list, in id order.
    std::vector<Core::ObjectPtr> GetPlayers() const { return players_; }

    /// The script methods.
    int ScriptGetName(lua_State* L);
    int ScriptGetID(lua_State* L);
    int ScriptGetOwner(lua_State* L);
    int ScriptAddPlayer(lua_State* L);
    int ScriptRemovePlayer(lua_State* L);
    int ScriptQueryPlayer(lua_State* L);
    int ScriptGetSize(lua_State* L);

private:
    void SortById();
    /// Removes the first player that matches; false when none does.
    template <class Matches>
    bool RemoveFirst(Matches matches);

    Core::String name_;
    uint32_t id_;
    Core::ObjectPtr owner_;
    std::vector<Core::ObjectPtr> players_;
};

} // namespace Zorvel
