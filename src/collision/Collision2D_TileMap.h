#pragma once
#include "Collision2D_Cell.h"
#include "Collision2D_MainCollisionObject.h"
#include "Collision2D_Tile.h"
#include "Collision2D_ZorRect.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Math_Point2D.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

struct lua_State;

namespace Core {
class File;
class TileMapTextReader;
}

namespace Collision2D {

class DynamicObject;
struct TMAP_C;

/// A collision tile map (object kind 6, script class "CollisionTileMap"):
/// columns x rows square cells of side dimension from position (the
/// lower-left corner of cell (0, 0), y up), each pointing at one of the
/// map's tile definitions and used or not. Its layer animates it and tests
/// the moving bodies that overlap it every frame.
class TileMap : public Core::Object, public MainCollisionObject {
public:
    /// Side codes of tile-map contacts.
    enum Side : int32_t {
        UnderHotSpot = 0,
        EnteredLeftEdge = 1,
        EnteredRightEdge = 2,
        EnteredBottomEdge = 3,
        EnteredLowerLeftCorner = 4,
        EnteredLowerRightCorner = 5,
        EnteredTopEdge = 6,
        EnteredUpperLeftCorner = 7,
        EnteredUpperRightCorner = 8,
    };

    /// An empty map with the next map number.
    TileMap();
    /// The script constructor; its arguments are ignored.
    explicit TileMap(lua_State* L);
    /// A map of other's placement and sizes with the next map number and
    /// default tiles and cells.
    TileMap(const TileMap& other);
    TileMap& operator=(const TileMap&) = delete;
    ~TileMap() override;

    /// A new copy (the copy constructor's).
    TileMap* Clone() const;

    /// Pushes a handle of class "CollisionTileMap"; returns 1.
    int PushToScript(lua_State* L) override;
    static const char* const ScriptClassName;

    /// Reads the map's text file: sizes, tiles and placed cells. A file
    /// that cannot be opened, ends early, breaks a field's limits, has a
    /// size that is not positive, or places a cell outside the map or with
    /// a missing tile is refused (false) and leaves the map unchanged.
    bool ReadInformation(const Core::String& fileName);
    /// The same from text already in memory.
    bool ReadInformationText(const std::string& text);

    /// Animates every tile; the current rectangle follows the position.
    void Update(float dt);
    /// position = p - center.
    void SetPosition(const Math::Point2D& p) { position = p - center; }
    /// Sets the position directly (x, y).
    void SetPositionXY(float x, float y) { position = Math::Point2D(x, y); }
    /// Moves the reference point, keeping the map where it is.
    void SetCenter(const Math::Point2D& c);
    const Math::Point2D& GetCenter() const { return center; }
    const Math::Point2D& GetPosition() const { return position; }
    void SetZCollision(uint8_t z) { zCollision = z; }
    uint8_t GetZ_Collision() const { return zCollision; }
    int32_t GetIdNumber() const { return idNumber; }
    int32_t GetDimension() const { return dimension; }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int32_t GetRows() const { return rows; }
    int32_t GetColumns() const { return columns; }
    int32_t GetTileCount() const { return tileCount; }
    void SetBoundingRectangle(float top, float left, float right, float bottom);
    ZorRect GetBoundingRectangle() const { return rectangle; }
    ZorRect GetCurrentBoundingRectangle() const { return currentRectangle; }

    /// Whether (column, row) lies inside the map.
    bool IsValidCell(int32_t column, int32_t row) const;
    /// The cell at (column, row); callers pass valid cells.
    Cell* GetCell(int32_t column, int32_t row);
    /// The tile of that index, or null.
    Tile* TileAt(int32_t index);
    void SetCellUsed(int32_t column, int32_t row, bool used);
    /// isUsed of the cell; false outside the map.
    bool GetCellUsed(int32_t column, int32_t row) const;

    /// The per-frame test of one moving body: fills the body's current
    /// tile-map contact record by rectangle or by hot spots and commits it
    /// when any cell was hit.
    void Test(DynamicObject& body, uint8_t layer);
    /// Id of the used cell next to the point's cell in a direction (1 up,
    /// 2 down, 3 left, 4 right, 5 up-right, 6 down-right, 7 up-left, 8
    /// down-left); 255 when there is none.
    uint8_t GetCollidedCellId(const Math::Point2D& point, int32_t direction) const;
    /// Ids of the used cells along edges of the body's current rectangle.
    void GetCollidedCellsWithBoundingRectangle(const DynamicObject& body, int32_t direction,
                                               std::vector<uint8_t>& ids) const;
    /// GetCollidedCellId of each of the body's current hot spots, 255s left
    /// out.
    void GetCollidedCellsWithHotSpots(const DynamicObject& body, int32_t direction, std::vector<uint8_t>& ids) const;

    /// The map number counter, saved with every map; Reset sets it to 1.
    static int32_t idCounter;
    static void ResetIdCounter() { idCounter = 1; }

    /// Kind, counter, number, rectangle, position, z byte, sizes, tiles and
    /// cells.
    void Save(Core::File* file) override;
    /// Reads what Save wrote into a default map; sizes the file cannot hold
    /// or cells naming missing tiles fail the file.
    void Load(Core::File* file) override;

    // Script methods.
    int ScriptReadInformation(lua_State* L);
    int ScriptSetPosition(lua_State* L);
    int ScriptSetZCollision(lua_State* L);
    int ScriptDimension(lua_State* L);
    int ScriptWidth(lua_State* L);
    int ScriptHeight(lua_State* L);
    int ScriptNumberOfRows(lua_State* L);
    int ScriptNumberOfColumns(lua_State* L);
    int ScriptSetBoundingRectangle(lua_State* L);
    int ScriptGetBoundingRectangle(lua_State* L);
    int ScriptGetCurrentBoundingRectangle(lua_State* L);
    int ScriptGetCell(lua_State* L);
    int ScriptGetCellUsed(lua_State* L);
    int ScriptGetCollidedCellId(lua_State* L);
    int ScriptGetCollidedCellsIDWithBoundingRectangle(lua_State* L);
    int ScriptGetCollidedCellsIDWithHotSpots(lua_State* L);
    static const Script::MethodEntry<TileMap> ScriptMethods[];

private:
    // Reads the text file's contents; the map changes only on success.
    bool ReadFrom(Core::TileMapTextReader& reader);
    // Column or row of a coordinate relative to the map: trunc(v / d); 0
    // when the map has no positive dimension.
    int32_t CellOf(float relative) const;
    // The id of a used cell inside the map, or 255.
    uint8_t UsedCellId(int32_t column, int32_t row) const;
    bool TestRectangle(DynamicObject& body, TMAP_C& record);
    bool TestHotSpots(DynamicObject& body, TMAP_C& record);
    bool StaticEdgeTest(const ZorRect& relative, int32_t side, TMAP_C& record);
    bool AddNewEntry(TMAP_C& record, int32_t column, int32_t row, int32_t side, const Math::Point2D& at,
                     int32_t hotSpot, float zAngle);
    bool AddStaticEntry(TMAP_C& record, int32_t column, int32_t row, int32_t side, int32_t hotSpot);
    bool TestOneHotSpot(DynamicObject& body, size_t hotSpot, TMAP_C& record);
    ZorRect Relative(const ZorRect& world) const;

    std::vector<Tile> tiles;
    ZorRect currentRectangle{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t idNumber = 0;
    ZorRect rectangle{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Point2D position;
    Math::Point2D center;
    uint8_t zCollision = 0;
    int32_t dimension = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t tileCount = 0;
    /// columns x rows cells, column by column.
    std::vector<Cell> cells;
};

} // namespace Collision2D
