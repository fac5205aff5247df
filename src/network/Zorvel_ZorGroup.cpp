/*
 * Keeps a group's players sorted by id, adding by append then stable sort, and finding or removing
 * by linear scan. Ids come from one process-wide atomic counter shared by both constructors. The
 * owner, held by reference, limits who may address the group.
 */
#include "Zorvel_ZorGroup.h"

#include "Core_ScriptHandle.h"
#include "Zorvel_ZorPlayer.h"

#include <algorithm>
#include <atomic>

namespace Zorvel {

namespace {

// Pre-incremented, so the first group gets id 1.
std::atomic<uint32_t> lastGroupId{0};

ZorPlayer* AsPlayer(const Core::ObjectPtr& player)
{
    return player.GetAs<ZorPlayer>();
}

} // namespace

const char* const ZorGroup::ScriptClassName = "ZorGroup";

ZorGroup::ZorGroup(const Core::String& name, ZorPlayer* owner) : name_(name), id_(++lastGroupId), owner_(owner) {}

ZorGroup::ZorGroup(lua_State*) : id_(++lastGroupId) {}

int ZorGroup::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

ZorPlayer* ZorGroup::GetOwner() const
{
    return owner_.GetAs<ZorPlayer>();
}

void ZorGroup::SetOwner(ZorPlayer* owner)
{
    owner_ = owner;
}

bool ZorGroup::IsVisibleTo(const ZorPlayer* player) const
{
    return owner_.Get() == nullptr || owner_ == player;
}

ZorPlayer* ZorGroup::FindPlayer(const Core::String& name) const
{
    // The scan runs in id order, so the lowest-id match is returned.
    for (const Core::ObjectPtr& player : players_)
        if (AsPlayer(player)->Name() == name)
            return AsPlayer(player);
    return nullptr;
}

ZorPlayer* ZorGroup::FindPlayer(uint32_t id) const
{
    for (const Core::ObjectPtr& player : players_)
        if (AsPlayer(player)->Id() == id)
            return AsPlayer(player);
    return nullptr;
}

ZorPlayer* ZorGroup::FindPlayer(const Network::Zor_Address& address) const
{
    for (const Core::ObjectPtr& player : players_)
        if (AsPlayer(player)->Address() == address)
            return AsPlayer(player);
    return nullptr;
}

bool ZorGroup::AddPlayer(ZorPlayer* player)
{
    // A duplicate id is refused before appending, so ids stay unique.
    if (player == nullptr || Contains(player->Id()))
        return false;
    players_.emplace_back(player);
    // Re-sorting after the append keeps id order: ids 2 and 5 plus 3 become 2, 3, 5.
    SortById();
    return true;
}

template <class Matches>
bool ZorGroup::RemoveFirst(Matches matches)
{
    for (auto it = players_.begin(); it != players_.end(); ++it) {
        if (matches(*AsPlayer(*it))) {
            // Returning right after the erase keeps the invalidated iterator from being advanced.
            players_.erase(it);
            return true;
        }
    }
    return false;
}

bool ZorGroup::RemovePlayer(uint32_t id)
{
    return RemoveFirst([&](const ZorPlayer& player) { return player.Id() == id; });
}

bool ZorGroup::RemovePlayer(const Core::String& name)
{
    return RemoveFirst([&](const ZorPlayer& player) { return player.Name() == name; });
}

void ZorGroup::SortById()
{
    std::stable_sort(players_.begin(), players_.end(), [](const Core::ObjectPtr& a, const Core::ObjectPtr& b) {
        return AsPlayer(a)->Id() < AsPlayer(b)->Id();
    });
}

} // namespace Zorvel
