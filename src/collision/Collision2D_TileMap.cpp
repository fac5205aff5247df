/*
 * Holds a grid of cells laid over the world at position, each cell optionally linked to an
 * animated tile, and finds which cells a moving body enters, writing them into a TMAP_C record.
 * ReadFrom builds a map from text by reading the header, tiles and placed cells into new lists,
 * and the map takes them only when all of it is read. Cells are stored column by column, so cell
 * (column, row) sits at column × rows + row. Test takes the rectangle path or the hot-spot path
 * for each body and records entries through AddNewEntry and AddStaticEntry, which both skip unused
 * cells. Save and Load carry the grid, the tiles and the class-wide id counter.
 */
#include "Collision2D_TileMap.h"

#include "Collision2D_CollisionResults.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_SavedCounts.h"
#include "Collision2D_TMAP_C.h"
#include "Collision2D_Utilities.h"
#include "Core_Allocation.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Core_TileMapTextReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Collision2D {

// Each map constructed, copies included, takes the next number from this counter; Save writes it
// and Load restores it.
int32_t TileMap::idCounter = 1;
const char* const TileMap::ScriptClassName = "CollisionTileMap";

namespace {

// Label lengths of the text file's fields.
constexpr size_t ColumnsLabel = 3;
constexpr size_t RowsLabel = 3;
constexpr size_t DimensionLabel = 5;
constexpr size_t TilesLabel = 12;
constexpr size_t FramesLabel = 5;
constexpr size_t DurationsLabel = 11;
constexpr size_t ImagesLabel = 13;
constexpr size_t IdsLabel = 4;
constexpr size_t PlacedLabel = 12;
constexpr const char* EndOfLine = "\n";
constexpr const char* EndOfValue = " \n";
// The most cells a map may have; far beyond any level.
constexpr int64_t MaxCells = int64_t{1} << 22;

// The map's width and height (cells times the cell size) are ints.
bool FitsInt(int64_t value)
{
    // Only an upper bound is tested: the callers pass products of values already checked to be at
    // least 1.
    return value <= std::numeric_limits<int32_t>::max();
}

// A neighbour step for a query direction; false for an unknown direction.
bool DirectionStep(int32_t direction, int32_t& dc, int32_t& dr)
{
    // Row 0 of the table is never used, because directions 1 to 8 index it directly. Each row is a
    // (column, row) step: direction 5 adds one to both, direction 8 takes one from both.
    static constexpr int32_t Steps[9][2] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    if (direction < 1 || direction > 8)
        return false;
    dc = Steps[direction][0];
    dr = Steps[direction][1];
    return true;
}

// Reads n values of one tile's frame list after its label.
template <class T, class ReadOne>
bool ReadFrameList(Core::TileMapTextReader& reader, size_t label, int32_t n, std::vector<T>& values, ReadOne readOne)
{
    // Values are appended, so the list must start empty for it to end up holding exactly n values.
    if (!reader.Skip(label))
        return false;
    for (int32_t k = 0; k < n; ++k) {
        T value{};
        if (!readOne(value))
            return false;
        values.push_back(value);
    }
    return true;
}

bool ReadTile(Core::TileMapTextReader& reader, Tile& tile)
{
    int32_t n = 0;
    // A tile needs at least one frame; its block starts on a new line with the frame count after
    // its label.
    if (!reader.SkipLine() || !reader.Skip(FramesLabel) || !reader.ReadInt(EndOfLine, n) || n < 1)
        return false;
    std::vector<int32_t> ids;
    const bool read =
        ReadFrameList(reader, DurationsLabel, n, tile.frameDurations,
                      [&](float& v) { return reader.ReadFloat(EndOfValue, v); }) &&
        ReadFrameList(reader, ImagesLabel, n, tile.imageIds, [&](int32_t& v) { return reader.ReadInt(EndOfValue, v); }) &&
        ReadFrameList(reader, IdsLabel, n, ids, [&](int32_t& v) { return reader.ReadInt(EndOfValue, v); }) &&
        reader.Skip(1);
    if (!read)
        return false;
    for (int32_t id : ids)
        tile.collisionIds.push_back(static_cast<uint8_t>(id));
    tile.frameCount = n;
    tile.currentFrame = 0;
    tile.elapsed = 0.0f;
    // A tile read from text starts at frame 0 and animates at once.
    tile.isActivated = true;
    return true;
}

} // namespace

TileMap::TileMap() : MainCollisionObject(ObjectKindTileMap), idNumber(idCounter++) {}

TileMap::TileMap(lua_State*) : TileMap() {}

TileMap::TileMap(const TileMap& other)
    : Core::Object(other), MainCollisionObject(other), idNumber(idCounter++), rectangle(other.rectangle),
      position(other.position), center(other.center), zCollision(other.zCollision), dimension(other.dimension),
      width(other.width), height(other.height), rows(other.rows), columns(other.columns), tileCount(other.tileCount)
{
    // The tile and cell lists take the other map's sizes but hold default tiles and cells, so
    // frames, used flags and tile links are not carried over.
    tiles.assign(static_cast<size_t>(tileCount), Tile());
    cells.assign(other.cells.size(), Cell());
}

TileMap::~TileMap() = default;

TileMap* TileMap::Clone() const { return CORE_NEW TileMap(*this); }

int TileMap::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

bool TileMap::ReadInformation(const Core::String& fileName)
{
    Core::TileMapTextReader reader;
    return reader.Open(fileName) && ReadFrom(reader);
}

bool TileMap::ReadInformationText(const std::string& text)
{
    Core::TileMapTextReader reader;
    reader.SetText(text);
    return ReadFrom(reader);
}

// Everything is read into new tiles and cells first; the map takes them
// only when the whole file was read.
bool TileMap::ReadFrom(Core::TileMapTextReader& reader)
{
    int32_t header[4] = {};
    // Columns, rows, cell size and tile count are read in that order, each after its label and up
    // to the end of its line.
    const size_t labels[4] = {ColumnsLabel, RowsLabel, DimensionLabel, TilesLabel};
    for (int i = 0; i < 4; ++i)
        if (!reader.Skip(labels[i]) || !reader.ReadInt(EndOfLine, header[i]))
            return false;
    const int32_t newColumns = header[0];
    const int32_t newRows = header[1];
    const int32_t newDimension = header[2];
    const int32_t newTileCount = header[3];
    // The cell count is capped at MaxCells, and both columns × dimension and rows × dimension must
    // fit an int32 because width and height are stored as ints. The products are formed in 64 bits
    // for this test.
    if (newColumns < 1 || newRows < 1 || newDimension < 1 || newTileCount < 0 ||
        int64_t{newColumns} * newRows > MaxCells || !FitsInt(int64_t{newColumns} * newDimension) ||
        !FitsInt(int64_t{newRows} * newDimension) || !reader.Skip(1))
        return false;
    std::vector<Tile> newTiles;
    for (int32_t t = 0; t < newTileCount; ++t) {
        Tile tile;
        if (!ReadTile(reader, tile))
            return false;
        newTiles.push_back(std::move(tile));
    }
    int32_t placed = 0;
    if (!reader.Skip(PlacedLabel) || !reader.ReadInt(EndOfLine, placed))
        return false;
    // Every cell starts as a default Cell; only placed cells get a tile index and the used flag.
    std::vector<Cell> newCells(static_cast<size_t>(newColumns) * static_cast<size_t>(newRows));
    for (int32_t k = 0; k < placed; ++k) {
        int32_t column = 0, row = 0, tile = 0;
        if (!reader.Skip(1) || !reader.ReadInt(",", column) || !reader.ReadInt(",", row) || !reader.ReadInt(")", tile))
            return false;
        // A placement that names a cell or tile outside the header's counts fails the whole read,
        // and the map keeps its old lists.
        if (column < 0 || column >= newColumns || row < 0 || row >= newRows || tile < 0 || tile >= newTileCount)
            return false;
        // The character after the last entry may be missing.
        if (!reader.Skip(1) && k + 1 < placed)
            return false;
        // Column-major: with 10 rows, cell (2, 3) is index 23. A cell placed twice keeps the last
        // tile given.
        Cell& cell = newCells[static_cast<size_t>(column) * static_cast<size_t>(newRows) + static_cast<size_t>(row)];
        cell.myTileIndex = tile;
        cell.isUsed = true;
    }
    tiles = std::move(newTiles);
    cells = std::move(newCells);
    // The links are pointers into tiles, so they are set only after tiles holds its final list.
    // Any later resize of tiles would leave them pointing at freed storage.
    for (Cell& cell : cells)
        cell.MyTile = cell.myTileIndex >= 0 ? &tiles[static_cast<size_t>(cell.myTileIndex)] : nullptr;
    columns = newColumns;
    rows = newRows;
    dimension = newDimension;
    tileCount = newTileCount;
    width = columns * dimension;
    height = rows * dimension;
    return true;
}

void TileMap::Update(float dt)
{
    for (Tile& tile : tiles)
        tile.Update(dt);
    // The tiles animate first; then currentRectangle becomes the bounding rectangle moved by
    // position. ZorRect takes top, left, right, bottom.
    currentRectangle = ZorRect(rectangle.top + position.y, rectangle.left + position.x, rectangle.right + position.x,
                               rectangle.bottom + position.y);
}

void TileMap::SetCenter(const Math::Point2D& c)
{
    // position + center stays the same: with position (10, 0) and center (0, 0), a new center (4,
    // 0) moves position to (6, 0).
    position = position + center - c;
    center = c;
}

void TileMap::SetBoundingRectangle(float top, float left, float right, float bottom)
{
    rectangle = ZorRect(top, left, right, bottom);
}

bool TileMap::IsValidCell(int32_t column, int32_t row) const
{
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

Cell* TileMap::GetCell(int32_t column, int32_t row)
{
    // A column or row outside the grid gives null, not a clamped cell.
    return IsValidCell(column, row)
               ? &cells[static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row)]
               : nullptr;
}

Tile* TileMap::TileAt(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(tiles.size()) ? &tiles[static_cast<size_t>(index)] : nullptr;
}

void TileMap::SetCellUsed(int32_t column, int32_t row, bool used)
{
    if (Cell* cell = GetCell(column, row))
        cell->isUsed = used;
}

bool TileMap::GetCellUsed(int32_t column, int32_t row) const
{
    return IsValidCell(column, row) &&
           cells[static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row)].isUsed;
}

int32_t TileMap::CellOf(float relative) const
{
    return CellIndexOf(relative, static_cast<float>(dimension));
}

uint8_t TileMap::UsedCellId(int32_t column, int32_t row) const
{
    // An unused or out-of-grid cell reads as 255, the same as a used cell without a tile.
    if (!GetCellUsed(column, row))
        return 255;
    return cells[static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row)].Id();
}

ZorRect TileMap::Relative(const ZorRect& world) const
{
    // Turns world coordinates into map coordinates by taking the map's position from each edge.
    return ZorRect(world.top - position.y, world.left - position.x, world.right - position.x,
                   world.bottom - position.y);
}

bool TileMap::AddNewEntry(TMAP_C& record, int32_t column, int32_t row, int32_t side, const Math::Point2D& at,
                          int32_t hotSpot, float zAngle)
{
    // Only a used cell inside the grid gets an entry; the false return lets callers OR the results
    // into hit.
    if (!GetCellUsed(column, row))
        return false;
    // Normals are indexed by side code, so side must lie between 0 and 8: side 1 gives (−1, 0),
    // side 4 gives (−1, −1) and side 6 gives (0, 1).
    static constexpr float Normals[9][2] = {{0, 0},  {-1, 0}, {1, 0},  {0, -1}, {-1, -1},
                                            {1, -1}, {0, 1},  {-1, 1}, {1, 1}};
    TMAP_DATA entry;
    entry.id = UsedCellId(column, row);
    entry.cellX = column;
    entry.cellY = row;
    entry.collisionSide = side;
    entry.hotSpotIndex = hotSpot;
    entry.position = at;
    entry.normal = Math::Vector2D(Normals[side][0], Normals[side][1]);
    entry.zAngle = zAngle;
    record.AddNewEntry(entry);
    return true;
}

bool TileMap::AddStaticEntry(TMAP_C& record, int32_t column, int32_t row, int32_t side, int32_t hotSpot)
{
    if (!GetCellUsed(column, row))
        return false;
    TMAP_DATA_BASE entry;
    entry.id = UsedCellId(column, row);
    entry.cellX = column;
    entry.cellY = row;
    entry.collisionSide = side;
    entry.hotSpotIndex = hotSpot;
    record.AddStaticEntry(entry);
    return true;
}

void TileMap::Test(DynamicObject& body, uint8_t layer)
{
    CollisionResults& results = *body.GetCollisionResults();
    TMAP_C& record = results.OpenTileMapContact();
    record.otherOwner = GetOwner();
    // Bodies that check the tile map with their bounding rectangle take the rectangle path; the
    // others take the hot-spot path.
    const bool hit = body.GetBoundingRectangleCheckingTileMap() ? TestRectangle(body, record)
                                                                 : TestHotSpots(body, record);
    if (!hit)
        return;
    // Only a hit stamps the record's id and moves the results on to the next tile-map contact;
    // with no hit, the opened record is left as it is.
    record.id = EncodeCollisionId(TileMapBase + static_cast<uint32_t>(idNumber), layer, zCollision);
    results.NextTileMapContact();
}

bool TileMap::StaticEdgeTest(const ZorRect& r, int32_t side, TMAP_C& record)
{
    bool hit = false;
    if (side == EnteredLeftEdge || side == EnteredRightEdge) {
        // Entering through the left edge tests the column under the rectangle's right edge, and
        // entering through the right edge tests the column under its left edge. Rows run from the
        // bottom edge's row up to the top edge's row, clipped to the grid.
        const int32_t column = CellOf(side == EnteredLeftEdge ? r.right : r.left);
        for (int32_t row = std::max(CellOf(r.bottom), 0); row <= CellOf(r.top) && row < rows; ++row)
            hit |= AddStaticEntry(record, column, row, side, 0);
    } else if (side == EnteredBottomEdge || side == EnteredTopEdge) {
        const int32_t row = CellOf(side == EnteredBottomEdge ? r.top : r.bottom);
        for (int32_t column = std::max(CellOf(r.left), 0); column <= CellOf(r.right) && column < columns; ++column)
            hit |= AddStaticEntry(record, column, row, side, 0);
    }
    return hit;
}

bool TileMap::TestRectangle(DynamicObject& body, TMAP_C& record)
{
    const ZorRect previous = Relative(body.GetOldBoundingRectangle());
    const ZorRect world = body.GetCurrentBoundingRectangle();
    const ZorRect current = Relative(world);
    const int32_t pR = CellOf(previous.right), pT = CellOf(previous.top), pL = CellOf(previous.left),
                  pB = CellOf(previous.bottom);
    const int32_t cR = CellOf(current.right), cT = CellOf(current.top), cL = CellOf(current.left),
                  cB = CellOf(current.bottom);
    // The horizontal part is 1 when the right edge moved into a higher column, else 2 when the
    // left edge moved into a lower one. The vertical part is 3 when the top moved into a higher
    // row, else 6 when the bottom moved into a lower one. The sum names one of nine cases: 1 + 3 =
    // 4 is a move into a higher column and a higher row.
    int32_t code = pR < cR ? 1 : (pL > cL ? 2 : 0);
    code += pT < cT ? 3 : (pB > cB ? 6 : 0);

    const Math::Point2D q = body.pose.position + body.GetCenter();
    const float d = static_cast<float>(dimension);
    bool hit = false;
    // The four kinds of new entries, each over a range of rows or columns
    // (clipped to the map so that a far rectangle walks no empty cells).
    const auto rightEntries = [&](int32_t from, int32_t to) {
        // Each entry's position is where the body's point q would lie with the rectangle's edge on
        // the cell boundary. With position.x 0, d 16, cR 5, world.right 83 and q.x 75, x = 80 − 8
        // = 72, and y keeps q.y.
        for (int32_t row = std::max(from, 0); row <= to && row < rows; ++row)
            hit |= AddNewEntry(record, cR, row, EnteredLeftEdge,
                               Math::Point2D(position.x + static_cast<float>(cR) * d - (world.right - q.x), q.y), 0,
                               0.0f);
    };
    const auto leftEntries = [&](int32_t from, int32_t to) {
        for (int32_t row = std::max(from, 0); row <= to && row < rows; ++row)
            hit |= AddNewEntry(record, cL, row, EnteredRightEdge,
                               Math::Point2D(position.x + static_cast<float>(cL + 1) * d - (world.left - q.x), q.y),
                               0, 0.0f);
    };
    const auto topEntries = [&](int32_t from, int32_t to) {
        for (int32_t column = std::max(from, 0); column <= to && column < columns; ++column)
            hit |= AddNewEntry(record, column, cT, EnteredBottomEdge,
                               Math::Point2D(q.x, position.y + static_cast<float>(cT) * d - (world.top - q.y)), 0,
                               0.0f);
    };
    const auto bottomEntries = [&](int32_t from, int32_t to) {
        for (int32_t column = std::max(from, 0); column <= to && column < columns; ++column)
            hit |= AddNewEntry(record, column, cB, EnteredTopEdge,
                               Math::Point2D(q.x, position.y + static_cast<float>(cB + 1) * d - (world.bottom - q.y)),
                               0, 0.0f);
    };
    std::vector<int32_t> staticSides;
    // Single-axis moves walk the current rectangle's rows or columns; diagonal moves (4, 5, 7, 8)
    // walk the previous rectangle's rows and columns for both edges entered. Each case then runs
    // StaticEdgeTest for its listed sides over the current rectangle.
    switch (code) {
    case 0: staticSides = {6, 3, 2, 1}; break;
    case 1: rightEntries(cB, cT); staticSides = {3, 2, 6}; break;
    case 2: leftEntries(cB, cT); staticSides = {3, 1, 6}; break;
    case 3: topEntries(cL, cR); staticSides = {1, 2, 6}; break;
    case 6: bottomEntries(cL, cR); staticSides = {3, 2, 1}; break;
    case 4: rightEntries(pB, pT); topEntries(pL, pR); staticSides = {2, 6}; break;
    case 5: leftEntries(pB, pT); topEntries(pL, pR); staticSides = {1, 6}; break;
    case 7: rightEntries(pB, pT); bottomEntries(pL, pR); staticSides = {3, 2}; break;
    case 8: leftEntries(pB, pT); bottomEntries(pL, pR); staticSides = {3, 1}; break;
    default: break;
    }
    for (int32_t side : staticSides)
        hit |= StaticEdgeTest(current, side, record);
    return hit;
}

bool TileMap::TestHotSpots(DynamicObject& body, TMAP_C& record)
{
    bool hit = false;
    // Only indexes present in all three hot-spot lists are tested.
    const size_t count = std::min({body.GetHotSpots().size(), body.GetOldHotSpots().size(),
                                   body.GetCurrentHotSpots().size()});
    for (size_t i = 0; i < count; ++i)
        hit |= TestOneHotSpot(body, i, record);
    return hit;
}

bool TileMap::TestOneHotSpot(DynamicObject& body, size_t i, TMAP_C& record)
{
    const Math::Point2D a = *body.GetOldHotSpots()[i];
    const Math::Point2D b = *body.GetCurrentHotSpots()[i];
    const Math::Point2D q = body.pose.position + body.GetCenter();
    const Math::Point2D p = body.pose.oldPosition + body.GetCenter();
    // off is the hot spot's offset from the body's point q at the end. It turns a hot spot placed
    // on a boundary into a position of the body's point.
    const Math::Vector2D off = b - q;
    // Cells are clamped into the grid, so a hot spot outside the map is tested against the nearest
    // edge cell. The max with 0 keeps the clamp bounds ordered for an empty grid.
    const auto clampColumn = [&](int32_t c) { return std::clamp(c, 0, std::max(columns - 1, 0)); };
    const auto clampRow = [&](int32_t r) { return std::clamp(r, 0, std::max(rows - 1, 0)); };
    const int32_t c0 = clampColumn(CellOf(a.x - position.x)), r0 = clampRow(CellOf(a.y - position.y));
    const int32_t c1 = clampColumn(CellOf(b.x - position.x)), r1 = clampRow(CellOf(b.y - position.y));
    // The same 0 to 8 code as for rectangles, taken from the hot spot's old and new cells.
    int32_t code = c0 < c1 ? 1 : (c0 > c1 ? 2 : 0);
    code += r0 < r1 ? 3 : (r0 > r1 ? 6 : 0);
    const auto hotSpot = static_cast<int32_t>(i);
    const float zAngle = body.pose.oldOrientation;
    const float d = static_cast<float>(dimension);
    const auto X = [&](int32_t c) { return position.x + static_cast<float>(c) * d; };
    const auto Y = [&](int32_t r) { return position.y + static_cast<float>(r) * d; };
    switch (code) {
    // A hot spot that stays in one cell gives a static entry. One that crosses a single boundary
    // gives a new entry, with the body's point placed so that the hot spot lies on that boundary.
    case 0: return AddStaticEntry(record, c1, r1, UnderHotSpot, hotSpot);
    case 1: return AddNewEntry(record, c1, r1, 1, Math::Point2D(X(c1) - off.x, q.y), hotSpot, zAngle);
    case 2: return AddNewEntry(record, c1, r1, 2, Math::Point2D(X(c1 + 1) - off.x, q.y), hotSpot, zAngle);
    case 3: return AddNewEntry(record, c1, r1, 3, Math::Point2D(q.x, Y(r1) - off.y), hotSpot, zAngle);
    case 6: return AddNewEntry(record, c1, r1, 6, Math::Point2D(q.x, Y(r1 + 1) - off.y), hotSpot, zAngle);
    default: break;
    }
    const bool right = code == 4 || code == 7;
    const bool up = code == 4 || code == 5;
    // For a diagonal move, k is the corner of the new cell that the hot spot enters across.
    const Math::Point2D k(right ? X(c1) : X(c1 + 1), up ? Y(r1) : Y(r1 + 1));
    // The sign of the cross product of (k − p) and (q − p) tells which side of the line from p to
    // q the corner lies on. Zero means the line runs through the corner, and a single entry is
    // made with the diagonal code as its side.
    const float cross = (k.x - p.x) * (q.y - p.y) - (q.x - p.x) * (k.y - p.y);
    if (cross == 0.0f)
        return AddNewEntry(record, c1, r1, code, Math::Point2D(k.x - off.x, k.y - off.y), hotSpot, zAngle);
    // Through a vertical edge y follows the line of motion, through a
    // horizontal edge x does; a vertical motion has no slope, and its x
    // stays that of the motion.
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const auto throughVertical = [&](float edgeX) {
        const float x = edgeX - off.x;
        // Example: with p (0, 0) and q (10, 5), x 4 gives y = 0 + 4 × 0.5 = 2.
        return Math::Point2D(x, dx != 0.0f ? p.y + (x - p.x) * (dy / dx) : q.y);
    };
    const auto throughHorizontal = [&](float edgeY) {
        const float y = edgeY - off.y;
        // Example: with p (0, 0) and q (10, 5), y 2 gives x = 2 / 0.5 = 4; when dx or dy is zero,
        // x stays p.x.
        return Math::Point2D(dx != 0.0f && dy != 0.0f ? p.x + (y - p.y) / (dy / dx) : p.x, y);
    };
    const int32_t verticalSide = right ? 1 : 2;
    const int32_t horizontalSide = up ? 3 : 6;
    const float edgeX = right ? X(c1) : X(c1 + 1);
    const float edgeY = up ? Y(r1) : Y(r1 + 1);
    // Codes 4 and 8 take the vertical edge first on a negative cross product, codes 5 and 7 on a
    // positive one. The first entry goes to the neighbouring cell the path passes through, (c1,
    // r0) or (c0, r1), and the second to the new cell.
    const bool verticalFirst = (code == 4 || code == 8) ? cross < 0.0f : cross > 0.0f;
    bool hit = false;
    if (verticalFirst) {
        hit |= AddNewEntry(record, c1, r0, verticalSide, throughVertical(edgeX), hotSpot, zAngle);
        hit |= AddNewEntry(record, c1, r1, horizontalSide, throughHorizontal(edgeY), hotSpot, zAngle);
    } else {
        hit |= AddNewEntry(record, c0, r1, horizontalSide, throughHorizontal(edgeY), hotSpot, zAngle);
        hit |= AddNewEntry(record, c1, r1, verticalSide, throughVertical(edgeX), hotSpot, zAngle);
    }
    return hit;
}

uint8_t TileMap::GetCollidedCellId(const Math::Point2D& point, int32_t direction) const
{
    int32_t dc = 0, dr = 0;
    if (!DirectionStep(direction, dc, dr))
        return 255;
    const int32_t column = CellOf(point.x - position.x);
    const int32_t row = CellOf(point.y - position.y);
    // A column or row at an int32 extreme gives 255 before the step is added, so adding dc or dr
    // cannot overflow.
    if (column == INT32_MAX || column == INT32_MIN || row == INT32_MAX || row == INT32_MIN)
        return 255;
    return UsedCellId(column + dc, row + dr);
}

void TileMap::GetCollidedCellsWithBoundingRectangle(const DynamicObject& body, int32_t direction,
                                                    std::vector<uint8_t>& ids) const
{
    const ZorRect r = Relative(body.GetCurrentBoundingRectangle());
    const int32_t left = CellOf(r.left), right = CellOf(r.right), top = CellOf(r.top), bottom = CellOf(r.bottom);
    // Ids are appended to what ids already holds; a used cell whose id is 255 is still added here.
    const auto add = [&](int32_t column, int32_t row) {
        if (GetCellUsed(column, row))
            ids.push_back(UsedCellId(column, row));
    };
    const auto rowCells = [&](int32_t row) {
        for (int32_t column = std::max(left, 0); column <= right && column < columns; ++column)
            add(column, row);
    };
    const auto columnCells = [&](int32_t column) {
        for (int32_t row = std::max(bottom, 0); row <= top && row < rows; ++row)
            add(column, row);
    };
    switch (direction) {
    case 1: rowCells(top); break;
    case 2: rowCells(bottom); break;
    case 3: columnCells(left); break;
    case 4: columnCells(right); break;
    // The diagonal cases also add the corner cell explicitly, so the row, the column and the
    // explicit add can each reach it, and its id can appear up to three times.
    case 5: rowCells(top); columnCells(right); add(right, top); break;
    case 6: rowCells(bottom); columnCells(right); add(right, bottom); break;
    case 7: rowCells(top); columnCells(left); add(left, top); break;
    case 8: rowCells(bottom); columnCells(left); add(left, bottom); break;
    default: break;
    }
}

void TileMap::GetCollidedCellsWithHotSpots(const DynamicObject& body, int32_t direction,
                                           std::vector<uint8_t>& ids) const
{
    const size_t count = std::min(body.GetHotSpots().size(), body.GetCurrentHotSpots().size());
    for (size_t i = 0; i < count; ++i) {
        const uint8_t id = GetCollidedCellId(*body.GetCurrentHotSpots()[i], direction);
        // 255 is skipped, so a used cell whose tile id is 255 is not reported either.
        if (id != 255)
            ids.push_back(id);
    }
}

void TileMap::Save(Core::File* file)
{
    Core::File& out = *file;
    MainCollisionObject::Save(out);
    // The class-wide counter is saved with each map so that Load can restore it.
    Core::File::WriteInt32(out, idCounter);
    Core::File::WriteInt32(out, idNumber);
    rectangle.Save(out);
    Core::File::WriteVector2D(out, position);
    Core::File::WriteByte(out, zCollision);
    for (int32_t value : {dimension, width, height, rows, columns, tileCount})
        Core::File::WriteInt32(out, value);
    for (const Tile& tile : tiles)
        tile.Save(out);
    // Cells are written in column-major order, 5 bytes each: the tile index, then the used flag.
    for (const Cell& cell : cells) {
        Core::File::WriteInt32(out, cell.myTileIndex);
        Core::File::WriteByte(out, cell.isUsed);
    }
}

void TileMap::Load(Core::File* file)
{
    Core::File& in = *file;
    MainCollisionObject::Load(in);
    // A record of another kind resets the kind to tile map and refuses the read.
    if (objectKind_ != ObjectKindTileMap) {
        objectKind_ = ObjectKindTileMap;
        RefuseRead(in);
        return;
    }
    int32_t counter = 0;
    Core::File::ReadInt32(in, counter);
    Core::File::ReadInt32(in, idNumber);
    rectangle.Load(in);
    Core::File::ReadVector2D(in, position);
    Core::File::ReadByte(in, zCollision);
    for (int32_t* value : {&dimension, &width, &height, &rows, &columns, &tileCount})
        Core::File::ReadInt32(in, *value);
    const int64_t cellCount = int64_t{rows} * int64_t{columns};
    // Each saved tile takes at least 13 bytes (frame count, current frame and elapsed at 4 each,
    // plus the 1-byte flag), and each cell takes 5. Counts the file cannot cover are refused, and
    // the grid sizes are reset to 0.
    if (in.HasReadFailed() || rows < 0 || columns < 0 || cellCount > MaxCells || tileCount < 0 ||
        tileCount > MaxSavedRecords || !in.CheckCount(static_cast<uint64_t>(tileCount), 13) ||
        !in.CheckCount(static_cast<uint64_t>(cellCount), 5)) {
        RefuseRead(in);
        rows = columns = tileCount = 0;
        return;
    }
    // tiles gets its final size before any cell links into it.
    tiles.assign(static_cast<size_t>(tileCount), Tile());
    for (Tile& tile : tiles)
        if (!tile.Load(in))
            return;
    cells.assign(static_cast<size_t>(cellCount), Cell());
    for (Cell& cell : cells) {
        Core::File::ReadInt32(in, cell.myTileIndex);
        Core::File::ReadByte(in, cell.isUsed);
        // -1 marks a cell without a tile; any other index must name a loaded tile.
        if (cell.myTileIndex < -1 || cell.myTileIndex >= tileCount) {
            RefuseRead(in);
            return;
        }
        cell.MyTile = cell.myTileIndex >= 0 ? &tiles[static_cast<size_t>(cell.myTileIndex)] : nullptr;
    }
    // The counter is read first but adopted only if every read succeeded, so a failed load leaves
    // idCounter as it was.
    if (!in.HasReadFailed())
        idCounter = counter;
}

} // namespace Collision2D
