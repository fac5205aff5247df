#pragma once
#include "Script_PropertyEntry.h"

#include <cstdint>

class LuaScript;
struct lua_State;

namespace Zorvel {

/// Names one tile of a tile bank by its sheet column and row (0 to 255
/// each). The tile number the engine shows is Column * 16 + Row (8 bits);
/// the collision tile index is Row * 16 + Column.
class TileBankEntry {
public:
    uint8_t Column = 0;
    uint8_t Row = 0;

    TileBankEntry() = default;
    TileBankEntry(uint8_t column, uint8_t row) : Column(column), Row(row) {}
    TileBankEntry(const TileBankEntry&) = default;
    TileBankEntry& operator=(const TileBankEntry&) = default;
    /// The script constructor "TileBankEntry"(column, row): each number
    /// truncated toward zero, its low 8 bits kept; with fewer than two
    /// arguments Column 0, Row 0.
    explicit TileBankEntry(lua_State* L);
    virtual ~TileBankEntry() = default;

    /// No script is attached to an entry: always null.
    virtual LuaScript* GetScript();
    /// Pushes a handle to a copy of this entry with the metatable
    /// "TileBankEntry"; returns 1.
    virtual int PushToScript(lua_State* L);

    /// Column * 16 + Row in 8 bits.
    uint8_t TileNumber() const { return static_cast<uint8_t>(Column * 16 + Row); }
    /// Row * 16 + Column.
    uint32_t CollisionTileIndex() const { return uint32_t{Row} * 16 + Column; }
    /// The entry of a tile number: Column = n / 16, Row = n mod 16.
    static TileBankEntry FromTileNumber(uint8_t number)
    {
        return TileBankEntry(static_cast<uint8_t>(number / 16), static_cast<uint8_t>(number % 16));
    }

    /// The script class "TileBankEntry": the properties "Column" and "Row".
    static const char* const ScriptClassName;
    static const Script::PropertyEntry ScriptProperties[];
};

/// The entry a script argument holds, or null for anything that is not a
/// TileBankEntry handle.
TileBankEntry* TileBankEntryArgument(lua_State* L, int index);

} // namespace Zorvel
