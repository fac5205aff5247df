/*
 * Wraps one engine tile bank built from a texture file and turns lists of tile entries into engine
 * animation frames. Both constructors end with bank_ holding the new Engine::TileBank, which
 * EngineBank hands out for tile maps to share. The script method SetAnimation reads its positional
 * arguments into an entry list and a delay list, then calls the list form of AddAnimation. That
 * form turns each entry into its tile number before passing the frames to the engine.
 */
#include "Zorvel_TileBank.h"

#include "Core_ScriptHandle.h"
#include "Engine_TileBank.h"
#include "Renderer_TextureRegistry.h"
#include "Zorvel_ScriptArguments.h"
#include "Zorvel_TileBankEntry.h"

#include <lua.hpp>

namespace Zorvel {

// The engine bank is made once, here; bank_ holds it for the wrapper's whole life.
TileBank::TileBank(const Core::String& fileName)
    : bank_(new Engine::TileBank(Renderer::LoadTexture(fileName, false)))
{
}

// luaL_checkstring raises a Lua error when argument 1 is missing or not a string or number, so no
// texture is loaded then.
TileBank::TileBank(lua_State* L) : TileBank(Core::String(luaL_checkstring(L, 1))) {}

TileBank::~TileBank() = default;

void TileBank::AddAnimation(const TileBankEntry& entry, const EntryList& frames, float delay)
{
    // The one delay is repeated once per frame, so the lists match: 3 frames with 0.1 give {0.1,
    // 0.1, 0.1}.
    AddAnimation(entry, frames, DelayList(frames.size(), delay));
}

void TileBank::AddAnimation(const TileBankEntry& entry, const EntryList& frames, const DelayList& delays)
{
    Engine::TileBank::FrameList list;
    // The loop stops at the shorter list.
    for (size_t i = 0; i < frames.size() && i < delays.size(); ++i)
        list.push_back(Engine::TileFrame{frames[i].TileNumber(), delays[i]});
    // Keyed by tile number: entry (1, 2) animates tile 18.
    bank_.GetAs<Engine::TileBank>()->SetAnimation(entry.TileNumber(), list);
}

const char* const TileBank::ScriptClassName = "TileBank";

const Script::MethodEntry<TileBank> TileBank::ScriptMethods[] = {
    {"SetAnimation", &TileBank::ScriptSetAnimation},
    {nullptr, nullptr},
};

int TileBank::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

// SetAnimation(entry, n, n frame entries, n delays). Arguments that should
// be entries but are not end the call without effect.
int TileBank::ScriptSetAnimation(lua_State* L)
{
    // Four arguments are needed even for n = 0.
    if (lua_gettop(L) < 4)
        return 0;
    TileBankEntry* entry = TileBankEntryArgument(L, 1);
    if (entry == nullptr)
        return 0;
    // A negative n runs neither loop, so empty lists are sent.
    const int64_t n = CheckTruncated(L, 2);
    EntryList frames;
    for (int64_t i = 0; i < n; ++i) {
        // Frame i is argument i + 3; a missing argument counts as a non-entry.
        TileBankEntry* frame = i + 3 <= lua_gettop(L) ? TileBankEntryArgument(L, static_cast<int>(i + 3)) : nullptr;
        if (frame == nullptr)
            return 0;
        frames.push_back(*frame);
    }
    DelayList delays;
    for (int64_t i = 0; i < n; ++i)
        delays.push_back(static_cast<float>(luaL_checknumber(L, static_cast<int>(n + 3 + i))));
    AddAnimation(*entry, frames, delays);
    return 0;
}

} // namespace Zorvel
