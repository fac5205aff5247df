#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Script_MethodEntry.h"

#include <vector>

namespace Engine {
class TileBank;
}

namespace Zorvel {

class TileBankEntry;

/// A tile set for tile maps: wraps an engine tile bank, one tile image cut
/// into 16 x 16 tiles with an optional animation per tile number. It is
/// never saved itself: each tile map saves the engine bank it uses.
class TileBank : public Core::Object {
public:
    using EntryList = std::vector<TileBankEntry>;
    using DelayList = std::vector<float>;

    /// The texture of that file name, loaded without mipmaps.
    explicit TileBank(const Core::String& fileName);
    /// The script constructor "TileBank"(texture file name).
    explicit TileBank(lua_State* L);
    ~TileBank() override;

    /// Pushes a handle with the metatable "TileBank".
    int PushToScript(lua_State* L) override;

    /// The engine bank (an Engine::TileBank).
    const Core::ObjectPtr& EngineBank() const { return bank_; }
    /// The animation of entry's tile number: frame i shows frame entry i's
    /// tile for the one delay.
    void AddAnimation(const TileBankEntry& entry, const EntryList& frames, float delay);
    /// The same with delay i for frame i (the lists have one length; extra
    /// entries of the longer one are not used).
    void AddAnimation(const TileBankEntry& entry, const EntryList& frames, const DelayList& delays);

    /// The script class "TileBank" and its method "SetAnimation".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<TileBank> ScriptMethods[];
    int ScriptSetAnimation(lua_State* L);

private:
    Core::ObjectPtr bank_;
};

} // namespace Zorvel
