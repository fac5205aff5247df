/*
 * Builds and drives a tile grid game object. Initialize, the copy constructor or Load creates an
 * Engine::TileMap, which AttachNode puts under the scene node. Each per-cell accessor first clamps
 * its cell into the grid and then changes the engine cell. PlaceTile and ChangeTileVisible also
 * update the matching Collision2D cell when the object has a collision map. Save writes the grid
 * column by column, five bytes per cell, and Load reads the same layout back into a fresh grid.
 * The object is registered under "Zorvel::TileMap", which lets an empty instance be created before
 * Load.
 */
#include "Zorvel_TileMap.h"

#include "Collision2D_TileMap.h"
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_RenderingApplication.h"
#include "Engine_TileBank.h"
#include "Engine_TileCell.h"
#include "Engine_TileMap.h"
#include "Engine_TransformationGroup.h"
#include "PAL_Paths.h"
#include "Zorvel_TileBank.h"

#include <limits>

namespace Zorvel {

namespace {

Core::Object* NewTileMap()
{
    return new TileMap();
}

// GetClassName returns this same name, so the saved name and the registry name always agree.
const Core::ClassRegistration registration("Zorvel::TileMap", &NewTileMap);

// Bytes of one saved cell.
constexpr uint64_t SavedCellBytes = 5;

// Largest grid made for a caller (64 Mi cells, 128 MiB of cells): a larger
// request would exhaust memory instead of making a map.
constexpr uint64_t MaxCells = uint64_t{1} << 26;

// Cell indices are below MaxCells (2^26), so they always fit in int32.
int32_t Signed(uint32_t value)
{
    return static_cast<int32_t>(value);
}

// A grid with at least one cell and at most MaxCells of them.
bool IsGridSize(uint64_t columns, uint64_t rows)
{
    // Each side is capped before multiplying, so the product stays below 2^53. For example, 8192 x
    // 8192 is accepted and 8193 x 8192 is refused.
    return columns > 0 && rows > 0 && columns <= MaxCells && rows <= MaxCells && columns * rows <= MaxCells;
}

// A new map shows tile 0 in every cell, visible and unflipped.
void ShowTileZeroEverywhere(Engine::TileMap& map)
{
    for (uint32_t column = 0; column < map.GetColumnsCount(); ++column) {
        for (uint32_t row = 0; row < map.GetRowsCount(); ++row)
            map.SetTile(Signed(column), Signed(row), Engine::TileCell(0));
    }
}

} // namespace

TileMap::TileMap() = default;

TileMap::TileMap(int32_t columns, int32_t rows, TileBank* bank)
{
    Initialize(columns, rows, bank, Core::String());
}

TileMap::TileMap(int32_t columns, int32_t rows, TileBank* bank, const Core::String& mapFile)
{
    Initialize(columns, rows, bank, mapFile);
}

TileMap::TileMap(const TileMap& other) : GameObject(other)
{
    // The clone gets its own engine node from Create and does not share the source's node.
    if (Engine::TileMap* source = other.TileNode())
        AttachNode(Core::ObjectPtr(source->Create()));
    if (IsScripted() && GetScript() != nullptr)
        CallOnClone(const_cast<TileMap*>(&other));
}

TileMap::~TileMap()
{
    node_.Reset();
}

TileMap* TileMap::Create() const
{
    return new TileMap(*this);
}

const char* TileMap::GetClassName() const
{
    return registration.name;
}

int TileMap::GetSize() const
{
    return sizeof(TileMap);
}

Engine::TileMap* TileMap::TileNode() const
{
    return node_.GetAs<Engine::TileMap>();
}

void TileMap::AttachNode(const Core::ObjectPtr& node)
{
    // The old grid is removed before the new one is added, so at most one grid sits under the
    // scene node. A null node leaves no grid.
    if (node_)
        SceneNode()->RemoveChild(node_);
    node_ = node;
    if (node_)
        SceneNode()->AddChild(node_);
}

// A grid without cells or above MaxCells leaves the object without a grid.
void TileMap::Initialize(int32_t columns, int32_t rows, TileBank* bank, const Core::String& mapFile)
{
    // Negatives are rejected before widening.
    if (columns <= 0 || rows <= 0 || !IsGridSize(uint64_t(columns), uint64_t(rows))) {
        AttachNode(Core::ObjectPtr());
        return;
    }
    // Without a bank, the engine map gets an empty bank pointer.
    Core::ObjectPtr engineBank = bank != nullptr ? bank->EngineBank() : Core::ObjectPtr();
    Core::ObjectPtr node(new Engine::TileMap(columns, rows, engineBank));
    ShowTileZeroEverywhere(*node.GetAs<Engine::TileMap>());
    // The file is read into the new grid before the grid is shown.
    if (node_)
        SceneNode()->RemoveChild(node_);
    node_ = node;
    if (!mapFile.empty())
        ReadMapFile(mapFile, bank);
    SceneNode()->AddChild(node_);
}

uint32_t TileMap::ColumnsCount() const
{
    const Engine::TileMap* node = TileNode();
    return node != nullptr ? node->GetColumnsCount() : 0;
}

uint32_t TileMap::RowsCount() const
{
    const Engine::TileMap* node = TileNode();
    return node != nullptr ? node->GetRowsCount() : 0;
}

bool TileMap::ClampCell(uint32_t& column, uint32_t& row) const
{
    const uint32_t columns = ColumnsCount();
    const uint32_t rows = RowsCount();
    // Example with a 10 x 5 grid: (12, 3) becomes (9, 3), and (4, 7) becomes (4, 4).
    if (columns == 0 || rows == 0)
        return false;
    if (column >= columns)
        column = columns - 1;
    if (row >= rows)
        row = rows - 1;
    return true;
}

Collision2D::TileMap* TileMap::CollisionMap(uint32_t column, uint32_t row) const
{
    if (CollisionId() == 0)
        return nullptr;
    Collision2D::TileMap* map = TileMapCollisionObject();
    // The collision grid's size is checked on its own, apart from the engine grid's.
    if (map == nullptr || !map->IsValidCell(static_cast<int32_t>(column), static_cast<int32_t>(row)))
        return nullptr;
    return map;
}

// A collision index past the collision map's tiles leaves the cell without
// a tile and out of collisions.
void TileMap::PlaceTile(uint32_t column, uint32_t row, const TileBankEntry& entry)
{
    if (!ClampCell(column, row))
        return;
    // Only the 8-bit tile number is stored.
    TileNode()->SetTile(Signed(column), Signed(row), Engine::TileCell(entry.TileNumber()));
    if (Collision2D::TileMap* map = CollisionMap(column, row)) {
        Collision2D::Cell& cell = *map->GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row));
        // The layouts differ: entry (1, 2) shows tile 18 but uses collision tile 33.
        cell.MyTile = map->TileAt(static_cast<int32_t>(entry.CollisionTileIndex()));
        cell.myTileIndex = static_cast<int32_t>(entry.CollisionTileIndex());
        cell.isUsed = cell.MyTile != nullptr;
    }
}

TileBankEntry TileMap::TileEntryAt(uint32_t column, uint32_t row) const
{
    if (!ClampCell(column, row))
        return TileBankEntry();
    // Entries with Column 16 or more do not round-trip: (16, 3) is stored as tile 3 and read back
    // as (0, 3).
    return TileBankEntry::FromTileNumber(TileNode()->GetTile(Signed(column), Signed(row)).GetIndex());
}

// A collision cell without a tile never takes part in collisions.
void TileMap::ChangeTileVisible(uint32_t column, uint32_t row, bool visible)
{
    if (!ClampCell(column, row))
        return;
    TileNode()->SetVisibleTile(Signed(column), Signed(row), visible);
    if (Collision2D::TileMap* map = CollisionMap(column, row))
        map->SetCellUsed(static_cast<int32_t>(column), static_cast<int32_t>(row), visible && map->GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row))->MyTile != nullptr);
}

bool TileMap::TileVisible(uint32_t column, uint32_t row) const
{
    // An empty grid gives false before TileNode is used; the flip getters work the same way.
    return ClampCell(column, row) && TileNode()->GetVisibleTile(Signed(column), Signed(row));
}

void TileMap::ChangeFlipHorizontal(uint32_t column, uint32_t row, bool flip)
{
    if (ClampCell(column, row))
        TileNode()->SetFlipHorizontal(Signed(column), Signed(row), flip);
}

void TileMap::ChangeFlipVertical(uint32_t column, uint32_t row, bool flip)
{
    if (ClampCell(column, row))
        TileNode()->SetFlipVertical(Signed(column), Signed(row), flip);
}

bool TileMap::FlipHorizontal(uint32_t column, uint32_t row) const
{
    return ClampCell(column, row) && TileNode()->GetFlipHorizontal(Signed(column), Signed(row));
}

bool TileMap::FlipVertical(uint32_t column, uint32_t row) const
{
    return ClampCell(column, row) && TileNode()->GetFlipVertical(Signed(column), Signed(row));
}

void TileMap::ShowAll()
{
    for (uint32_t column = 0; column < ColumnsCount(); ++column) {
        for (uint32_t row = 0; row < RowsCount(); ++row)
            ChangeTileVisible(column, row, true);
    }
}

void TileMap::HideAll()
{
    for (uint32_t column = 0; column < ColumnsCount(); ++column) {
        for (uint32_t row = 0; row < RowsCount(); ++row)
            ChangeTileVisible(column, row, false);
    }
}

void TileMap::SetHUDObject(bool hud)
{
    // Without a grid the flag is dropped, and IsHUDObject reports false.
    if (Engine::TileMap* node = TileNode())
        node->SetHUDObject(hud);
}

bool TileMap::IsHUDObject() const
{
    const Engine::TileMap* node = TileNode();
    return node != nullptr && node->IsHUDObject();
}

void TileMap::AfterTick(float)
{
    if (Engine::TileMap* node = TileNode()) {
        node->SetOpacity(Opacity());
        node->SetModulationColor(ModulationColor());
    }
}

void TileMap::Save(Core::File* file)
{
    // Load reads in exactly this order.
    GameObject::Save(file);
    const Engine::TileMap* node = TileNode();
    const Core::ObjectPtr bank = node != nullptr ? node->GetTileBank() : Core::ObjectPtr();
    file->WriteObject(bank.Get());
    const uint32_t columns = ColumnsCount();
    const uint32_t rows = RowsCount();
    Core::File::WriteInt32(*file, columns);
    // A map without a grid writes 0 x 0 and then only the HUD flag.
    Core::File::WriteInt32(*file, rows);
    for (uint32_t column = 0; column < columns; ++column) {
        for (uint32_t row = 0; row < rows; ++row) {
            // The cell's entry always has Column below 16.
            const TileBankEntry entry = TileEntryAt(column, row);
            Core::File::WriteByte(*file, entry.Column);
            Core::File::WriteByte(*file, entry.Row);
            Core::File::WriteByte(*file, TileVisible(column, row));
            Core::File::WriteByte(*file, FlipHorizontal(column, row));
            Core::File::WriteByte(*file, FlipVertical(column, row));
        }
    }
    Core::File::WriteByte(*file, IsHUDObject());
}

void TileMap::Load(Core::File* file)
{
    GameObject::Load(file);
    // Runs only when an application instance exists, so the bank read that follows sees the
    // resource folder.
    if (Engine::RenderingApplication* application = Engine::RenderingApplication::GetInstance())
        application->SetResourceFolder(PAL::GetResourceRoot() + "\\Resources");
    Core::ObjectPtr bank(file->ReadObjectAs<Engine::TileBank>());
    uint32_t columns = 0;
    uint32_t rows = 0;
    Core::File::ReadInt32(*file, columns);
    Core::File::ReadInt32(*file, rows);
    // 0 x 0 is a map saved without a grid. Any other grid is made only when
    // it has cells, stays within MaxCells and the file holds all of them.
    if (columns == 0 && rows == 0) {
        ReadHUDFlag(*file);
        return;
    }
    if (!IsGridSize(columns, rows)) {
        file->CheckCount(UINT64_MAX, 1); // refused: the read fails
        return;
    }
    // Example: 100 x 50 needs 25000 bytes. A refusal returns before the HUD flag is read.
    if (!file->CheckCount(uint64_t{columns} * rows, SavedCellBytes))
        return;
    AttachNode(Core::ObjectPtr(new Engine::TileMap(Signed(columns), Signed(rows), bank)));
    // Applies the visibility read by GameObject::Load to the new grid.
    ChangeVisible(Visible());
    for (uint32_t column = 0; column < columns; ++column) {
        for (uint32_t row = 0; row < rows; ++row) {
            uint8_t entryColumn = 0, entryRow = 0;
            bool visible = false, flipHorizontal = false, flipVertical = false;
            Core::File::ReadByte(*file, entryColumn);
            Core::File::ReadByte(*file, entryRow);
            Core::File::ReadByte(*file, visible);
            Core::File::ReadByte(*file, flipHorizontal);
            Core::File::ReadByte(*file, flipVertical);
            // PlaceTile resets the cell's visibility and flips, so the saved flags are applied
            // after it.
            PlaceTile(column, row, TileBankEntry(entryColumn, entryRow));
            ChangeTileVisible(column, row, visible);
            ChangeFlipHorizontal(column, row, flipHorizontal);
            ChangeFlipVertical(column, row, flipVertical);
        }
    }
    ReadHUDFlag(*file);
}

void TileMap::ReadHUDFlag(Core::File& file)
{
    bool hud = false;
    Core::File::ReadByte(file, hud);
    SetHUDObject(hud);
}

} // namespace Zorvel
