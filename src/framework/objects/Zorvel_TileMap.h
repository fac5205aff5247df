#pragma once
#include "Core_ObjectPtr.h"
#include "Script_MethodEntry.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_TileBankEntry.h"

#include <cstdint>

namespace Engine {
class TileMap;
}

namespace Zorvel {

class TileBank;

/// A game object showing a grid of tiles of a tile bank: it owns one
/// engine tile map under its scene node, can be filled from a tile-map text
/// file, and mirrors every placement and change of visibility into the
/// collision tile map that serves as its collision entry.
class TileMap : public GameObject {
public:
    /// The class registry's form: no tile grid until Load.
    TileMap();
    /// A grid of columns x rows cells over the bank.
    TileMap(int32_t columns, int32_t rows, TileBank* bank);
    /// The same, then the tile-map text file is read into it.
    TileMap(int32_t columns, int32_t rows, TileBank* bank, const Core::String& mapFile);
    /// A copy of the source's grid; then the clone's script gets "OnClone"
    /// with the source.
    TileMap(const TileMap& other);
    /// The script constructor "TileMap"(columns, rows, bank [, map file]);
    /// any other argument count makes no grid.
    explicit TileMap(lua_State* L);
    ~TileMap() override;

    /// Pushes a handle with the metatable "TileMap".
    int PushToScript(lua_State* L) override;
    TileMap* Create() const override;
    /// The GameObject body, the engine bank, the grid size, five bytes per
    /// cell (column by column), the HUD flag.
    void Save(Core::File* file) override;
    /// Reads what Save wrote into a new grid; a grid larger than the file
    /// can hold is refused (no grid).
    void Load(Core::File* file) override;
    /// "Zorvel::TileMap".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Copies the object's opacity and colour into the grid.
    void AfterTick(float dt) override;

    /// A new grid; the map file is read when its name is not empty.
    void Initialize(int32_t columns, int32_t rows, TileBank* bank, const Core::String& mapFile);
    /// Reads a tile-map text file into the grid and the bank. False when the
    /// file cannot be opened or ends or breaks off early; what was read
    /// before the fault stays applied.
    bool ReadMapFile(const Core::String& fileName, TileBank* bank);

    /// The grid's size (0 without a grid).
    uint32_t ColumnsCount() const;
    uint32_t RowsCount() const;
    /// Brings a cell into the grid: a column or row at or past the end
    /// becomes the last one. False (nothing to clamp to) for an empty grid.
    bool ClampCell(uint32_t& column, uint32_t& row) const;
    /// Shows the entry's tile, visible and unflipped, in the cell; the
    /// collision cell uses the entry's collision tile.
    void PlaceTile(uint32_t column, uint32_t row, const TileBankEntry& entry);
    /// The entry of the cell's tile number.
    TileBankEntry TileEntryAt(uint32_t column, uint32_t row) const;
    /// Shows or hides the cell; the collision cell takes part or not.
    void ChangeTileVisible(uint32_t column, uint32_t row, bool visible);
    bool TileVisible(uint32_t column, uint32_t row) const;
    void ChangeFlipHorizontal(uint32_t column, uint32_t row, bool flip);
    void ChangeFlipVertical(uint32_t column, uint32_t row, bool flip);
    bool FlipHorizontal(uint32_t column, uint32_t row) const;
    bool FlipVertical(uint32_t column, uint32_t row) const;
    void ShowAll();
    void HideAll();
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;
    /// The engine tile map, or null.
    Engine::TileMap* TileNode() const;

    /// The script class "TileMap" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<TileMap> ScriptMethods[];

    int ScriptGetColumnsCount(lua_State* L);
    int ScriptGetRowsCount(lua_State* L);
    int ScriptSetTile(lua_State* L);
    int ScriptGetTile(lua_State* L);
    int ScriptSetVisibleTile(lua_State* L);
    int ScriptGetVisibleTile(lua_State* L);
    int ScriptSetFlipHorizontal(lua_State* L);
    int ScriptGetFlipHorizontal(lua_State* L);
    int ScriptSetFlipVertical(lua_State* L);
    int ScriptGetFlipVertical(lua_State* L);
    int ScriptShowAllTiles(lua_State* L);
    int ScriptHideAllTiles(lua_State* L);
    int ScriptSetHUDObject(lua_State* L);
    int ScriptIsHUDObject(lua_State* L);
    int ScriptClone(lua_State* L);

private:
    void AttachNode(const Core::ObjectPtr& node);
    // The collision tile map when the object has one whose grid holds the
    // cell, else null.
    Collision2D::TileMap* CollisionMap(uint32_t column, uint32_t row) const;
    // The saved HUD flag that ends the body.
    void ReadHUDFlag(Core::File& file);

    Core::ObjectPtr node_;
};

} // namespace Zorvel
