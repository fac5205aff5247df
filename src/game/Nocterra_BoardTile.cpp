/*
 * Runs the board tiles of a two-sided board game: archetype dominoes that cover two cells, and
 * single-cell equipment, action and element symbols, plus the board geometry and log-message
 * helpers they share. The board is a flat array of BoardTile pointers indexed column-major by
 * BoardIndex, holding null on free cells. A held tile follows the mouse through FollowMouse, snaps
 * with SnapTo when CanLieAt allows, and turns in quarter steps, moving any equipment symbols
 * attached to it in slots around the domino. FindNeighbours picks the tiles a symbol or element
 * acts on, or the dominoes an archetype may convert or protect; along the way it sets the
 * threatened flag and lets the domino take up nearby equipment, which can switch its side. Tiles
 * point at each other through the protecting/protectedBy and attachedTo/equipSlots pairs, and
 * RequestDestroy and BreakProtection clear both ends of a link.
 */
#include "Nocterra_BoardTile.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_Card.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_MatchScene.h"
#include "Nocterra_ScrollTextField.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"

#include <algorithm>
#include <vector>

namespace {

// Factory for the class registry: it builds a default BoardTile, which OnStart later resets.
Core::Object* NewBoardTile()
{
    return CORE_NEW BoardTile();
}

// The registration is a namespace-scope object, so it runs during static initialisation, before
// any code can ask the registry for "BoardTile".
const Core::ClassRegistration registration("BoardTile", &NewBoardTile);

// The domino cell an equipment slot touches: slots 0, 1 and 5 lie beside
// the first cell, slots 2, 3 and 4 beside the second.
bool SlotTouchesFirstCell(int32_t slot)
{
    // Upright, slot 0 is at (0,1) above the first cell and slots 1 and 5 sit beside it. Slots 2, 3
    // and 4 sit beside or below the second cell, which is at (0,-1).
    return slot == 0 || slot == 1 || slot == 5;
}

// The rotation that points from a cell towards an orthogonal neighbour.
float RotationTowards(CellOffset direction)
{
    // Only the signs are read, tested in the order dr<0, dc<0, dr>0, and anything else gives 90.
    // For example, (0,-1) gives 0, (-1,0) gives 270, (0,1) gives 180 and (1,0) gives 90; the zero
    // offset also gives 90.
    if (direction.dr < 0)
        return 0.0f;
    if (direction.dc < 0)
        return 270.0f;
    if (direction.dr > 0)
        return 180.0f;
    return 90.0f;
}

int32_t HalfWidth()
{
    const Zorvel::Game* game = Zorvel::Game::Instance();
    // With no Game instance this is 0, so any position built from it falls back to a zero-size
    // screen.
    return game != nullptr ? game->ResolutionWidth() / 2 : 0;
}

int32_t HalfHeight()
{
    const Zorvel::Game* game = Zorvel::Game::Instance();
    return game != nullptr ? game->ResolutionHeight() / 2 : 0;
}

int32_t ResolutionWidth()
{
    // The width is rebuilt from the halved value, so an odd resolution loses one pixel: 1025 gives
    // 512, which becomes 1024.
    return HalfWidth() * 2;
}

int32_t ResolutionHeight()
{
    return HalfHeight() * 2;
}

// The tile on a cell, or null outside the board or on a free cell.
BoardTile* TileAt(BoardTile* const* board, int32_t column, int32_t row)
{
    // Bounds are tested before indexing, so out-of-range coordinates never reach the array.
    return IsInsideBoard(column, row) ? board[BoardIndex(column, row)] : nullptr;
}

bool IsOneOf(int32_t kind, std::initializer_list<int32_t> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The archetypes Fire destroys, and those Water destroys.
bool FearsFire(int32_t kind)
{
    // Fire's five kinds and Water's five kinds are disjoint and together name ten archetypes. The
    // Mask and Crown lists below split the same ten another way.
    return IsOneOf(kind, {KindMother, KindFriend, KindRebel, KindLeader, KindSoldier});
}

bool FearsWater(int32_t kind)
{
    return IsOneOf(kind, {KindFather, KindInnocent, KindLover, KindSage, KindTrickster});
}

// The archetypes a Mask turns, and those a Crown turns.
bool TakesMask(int32_t kind)
{
    return IsOneOf(kind, {KindFriend, KindInnocent, KindLover, KindRebel, KindTrickster});
}

bool TakesCrown(int32_t kind)
{
    return IsOneOf(kind, {KindMother, KindFather, KindSage, KindLeader, KindSoldier});
}

// Indexed by archetype kind. A null entry makes KeepsNeighbour block Fire silently, with no log
// line.
const char* const ShieldedFromFire[] = {
    "The Mother is shielded from the raging\nFire.", nullptr,
    "The Friend is shielded from the raging\nFire.", nullptr, nullptr, nullptr,
    "The Rebel is shielded from the raging Fire.",
    "The Leader is shielded from the raging\nFire.", nullptr,
    "The Soldier is shielded from the raging\nFire.",
};

const char* const ShieldedFromWater[] = {
    nullptr,
    "The weight of the Father's armor keeps\nthem from being swept away by the waves\nof Water.",
    nullptr,
    "The weight of the Innocent's armor keeps\nthem from being swept away by the waves\nof Water.",
    "The weight of the Lover's armor keeps\nthem from being swept away by the waves\nof Water.",
    "The weight of the Sage's armor keeps them\nfrom being swept away by the waves of\nWater.",
    nullptr, nullptr,
    "The weight of the Trickster's armor keeps\nthem from being swept away by the waves\nof Water.",
    nullptr,
};

// The conversion messages by archetype kind: new side 0, new side 1.
const char* const ConversionMessages[10][2] = {
    {"Wearing the Crown convinces the Mother\nto work for a nobler cause.",
     "The Crown corrupts the Mother with a\nthirst for power."},
    {"Wearing the Crown convinces the Father\nto work for a nobler cause.",
     "The Crown corrupts the Father with a\nthirst for power."},
    {"The Friend dons the Mask and slips away\nfrom Epiales.", "The Friend dons the Mask and slips away\nfrom Hypnos."},
    {"The Innocent dons the Mask and slips\naway from Epiales.",
     "The Innocent dons the Mask and slips\naway from Hypnos."},
    {"The Lover dons the Mask and slips away\nfrom Epiales.", "The Lover dons the Mask and slips away\nfrom Hypnos."},
    {"Wearing the Crown convinces the Sage to\nwork for a nobler cause.",
     "The Crown corrupts the Sage with a thirst\nfor power."},
    {"The Rebel dons the Mask and slips away\nfrom Epiales.", "The Rebel dons the Mask and slips away\nfrom Hypnos."},
    {"Wearing the Crown convinces the Leader\nto work for a nobler cause.",
     "The Crown corrupts the Leader with a\nthirst for power."},
    {"The Trickster dons the Mask and slips\naway from Epiales.",
     "The Trickster dons the Mask and slips\naway from Hypnos."},
    {"Wearing the Crown convinces the Soldier\nto work for a nobler cause.",
     "The Crown corrupts the Soldier with a\nthirst for power."},
};

// The archetype each archetype kind converts, and the one it protects.
constexpr int32_t ConvertedKinds[10] = {KindRebel, KindMother, KindFather, KindTrickster, KindLeader,
                                        KindFriend, KindSoldier, KindSage, KindLover, KindInnocent};
// Each table lists each of the ten archetype kinds exactly once. ConvertedKind and ProtectedKind
// bound the index to 0..KindSoldier before reading either table.
constexpr int32_t ProtectedKinds[10] = {KindInnocent, KindSoldier, KindRebel, KindLeader, KindFriend,
                                        KindMother, KindTrickster, KindFather, KindSage, KindLover};

// Clears out when its tile is the same as one of the others.
void DropDouble(BoardTile** out, const BoardTile* a, const BoardTile* b)
{
    // A diagonal cell can hold the same domino as an orthogonal one. Clearing it stops
    // FindAffectedNeighbours from reporting one tile twice. Here out must be a valid pointer; only
    // what it points at may be null.
    if (*out != nullptr && (*out == a || *out == b))
        *out = nullptr;
}

} // namespace

void BreakProtection(BoardTile* protector, BoardTile* protectedTile)
{
    // Both tiles must be non-null: the arrow is removed from the protected tile, then the links
    // are cleared on both sides.
    RemoveDisplayObject(protectedTile->protectionArrow);
    protectedTile->protectionArrow = nullptr;
    protectedTile->protectedBy = nullptr;
    protector->protecting = nullptr;
}

// ---- Geometry -------------------------------------------------------------------

bool IsInsideBoard(int32_t column, int32_t row)
{
    // The board is a BoardSide by BoardSide square of cells.
    return column >= 0 && column < BoardSide && row >= 0 && row < BoardSide;
}

int32_t BoardIndex(int32_t column, int32_t row)
{
    // Column-major layout: column 2, row 3 lands at 2*BoardSide+3. Callers must check
    // IsInsideBoard first, because a row outside the range would alias a cell of the next column.
    return column * BoardSide + row;
}

bool BoardCellAtPixel(int32_t x, int32_t y, int32_t& column, int32_t& row)
{
    // Pixels left of or below the origin are rejected before dividing. Integer division truncates
    // toward zero, so x = BoardLeftPixel-1 would otherwise map to column 0.
    if (x < BoardLeftPixel || y < BoardBottomPixel)
        return false;
    // For example, x = BoardLeftPixel + 2*BoardCellPixels + 5 gives column 2.
    const int32_t c = (x - BoardLeftPixel) / BoardCellPixels;
    const int32_t r = (y - BoardBottomPixel) / BoardCellPixels;
    if (!IsInsideBoard(c, r))
        return false;
    // The outputs are written only on success, so on failure the caller keeps its own values.
    column = c;
    row = r;
    return true;
}

CellOffset TurnClockwise(CellOffset offset, int32_t times)
{
    // The double modulo turns any count into 0..3 quarter turns, so -1 gives 3. Each turn maps
    // (dc,dr) to (dr,-dc): (0,-1) becomes (-1,0), then (0,1), then (1,0).
    for (int32_t i = 0; i < ((times % 4) + 4) % 4; ++i)
        offset = {offset.dr, -offset.dc};
    return offset;
}

CellOffset SecondCellOffset(int32_t orientation)
{
    // Upright, the second cell is one row below the first. Orientations 1, 2 and 3 put it to the
    // left, above and to the right.
    return TurnClockwise({0, -1}, orientation);
}

CellOffset EquipSlotOffset(int32_t orientation, int32_t slot)
{
    static constexpr CellOffset Upright[EquipSlotCount] = {{0, 1}, {1, 0}, {1, -1}, {0, -2}, {-1, -1}, {-1, 0}};
    // A slot outside 0..EquipSlotCount-1 yields the zero offset, which is the domino's own first
    // cell.
    if (slot < 0 || slot >= EquipSlotCount)
        return {};
    return TurnClockwise(Upright[slot], orientation);
}

float OrientationRotation(int32_t orientation)
{
    // Orientations 0, 1, 2 and 3 give rotations 0, 270, 180 and 90, because the rotation points
    // toward the second cell.
    return RotationTowards(SecondCellOffset(orientation));
}

Math::Point2D CellCentre(int32_t column, int32_t row, int32_t width, int32_t height)
{
    // Each column adds BoardCellPixels to x and each row adds it to y, so a higher row means a
    // larger y. Half the resolution is taken off both fixed offsets.
    return Math::Point2D(static_cast<float>(491 + BoardCellPixels * column - width / 2),
                         static_cast<float>(212 + BoardCellPixels * row - height / 2));
}

Math::Point2D DominoCentre(int32_t column, int32_t row, int32_t orientation, int32_t width, int32_t height)
{
    // Half-way between the two cells' centres, rounded the board's way.
    static constexpr int32_t ShiftX[4] = {0, -29, 0, 30};
    static constexpr int32_t ShiftY[4] = {-29, 0, 30, 0};
    // The orientation is normalised as in TurnClockwise. The shift moves toward the second cell:
    // orientation 0 moves y down by 29, toward the row below.
    const int32_t o = ((orientation % 4) + 4) % 4;
    const Math::Point2D centre = CellCentre(column, row, width, height);
    return Math::Point2D(centre.x + static_cast<float>(ShiftX[o]), centre.y + static_cast<float>(ShiftY[o]));
}

int32_t ConvertedKind(int32_t kind)
{
    // Any kind outside 0..KindSoldier, such as a symbol, gives -1.
    return kind >= 0 && kind <= KindSoldier ? ConvertedKinds[kind] : -1;
}

int32_t ProtectedKind(int32_t kind)
{
    return kind >= 0 && kind <= KindSoldier ? ProtectedKinds[kind] : -1;
}

int32_t MessageLines(const char* text)
{
    // Counts the line breaks plus one, so "a\nb" gives 2. text must not be null.
    return 1 + static_cast<int32_t>(std::count(text, text + std::char_traits<char>::length(text), '\n'));
}

ScrollTextField* FindScrollTextField(const Core::String& name)
{
    // Among objects with this name, only the first that is a ScrollTextField is used.
    for (Zorvel::GameObject* object : GameObjectsNamed(name))
        if (auto* field = dynamic_cast<ScrollTextField*>(object))
            return field;
    return nullptr;
}

void ShowLogMessage(const Core::String& text, int32_t lines)
{
    // With no field named "ScrollText", the message is dropped and nothing else happens.
    if (ScrollTextField* log = FindScrollTextField("ScrollText"))
        log->AppendMessage(text, lines);
}

// ---- The tile -------------------------------------------------------------------

const char* const BoardTile::ScriptClassName = "BoardTile";

// Left empty here and filled during static initialisation by the call below, from Sprite's table.
Script::MethodEntry<BoardTile> BoardTile::ScriptMethods[154];

namespace {

// The comma operator lets a void fill call run as the initialiser of a namespace-scope constant.
const bool tableFilled = (FillGameScriptTable(BoardTile::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

BoardTile* BoardTile::Create() const
{
    // The new tile is copy-constructed from this one and created with CORE_NEW.
    return CORE_NEW BoardTile(*this);
}

int BoardTile::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* BoardTile::GetClassName() const
{
    return ScriptClassName;
}

int BoardTile::GetSize() const
{
    return static_cast<int>(sizeof(BoardTile));
}

void BoardTile::RequestDestroy()
{
    // The base request runs first. Then every link to or from this tile is cleared on both ends,
    // so no other tile keeps pointing here.
    Zorvel::Sprite::RequestDestroy();
    // The other tile's back pointer is cleared only while it still names this tile.
    if (protecting != nullptr && protecting->protectedBy == this)
        protecting->protectedBy = nullptr;
    protecting = nullptr;
    if (protectedBy != nullptr && protectedBy->protecting == this)
        protectedBy->protecting = nullptr;
    protectedBy = nullptr;
    // Attached symbols stay in play but lose their attachedTo, and every slot here is emptied.
    for (BoardTile*& slot : equipSlots) {
        if (slot != nullptr && slot->attachedTo == this)
            slot->attachedTo = nullptr;
        slot = nullptr;
    }
    if (attachedTo != nullptr) {
        // Only the first slot of the carrying domino that names this tile is cleared.
        for (BoardTile*& slot : attachedTo->equipSlots) {
            if (slot == this) {
                slot = nullptr;
                break;
            }
        }
        attachedTo = nullptr;
    }
    // The hinge and protection arrow are destroyed with the tile, not just forgotten.
    if (equipHinge != nullptr)
        equipHinge->RequestDestroy();
    equipHinge = nullptr;
    if (protectionArrow != nullptr)
        protectionArrow->RequestDestroy();
    protectionArrow = nullptr;
}

void BoardTile::OnStart()
{
    // Every link, flag and helper sprite is reset. side, kind, category and the cell fields are
    // left as they were.
    orientation = 0;
    protecting = nullptr;
    protectedBy = nullptr;
    attachedTo = nullptr;
    std::fill(std::begin(equipSlots), std::end(equipSlots), nullptr);
    hasShield = hasSword = hasRing = hasMask = hasCrown = threatened = false;
    protectionArrow = nullptr;
    equipHinge = nullptr;
}

void BoardTile::SetSide(int32_t newSide)
{
    side = newSide;
    // The animation index is the side number, so animations 0 and 1 are the two sides' looks.
    ChangeCurrentAnimationIndex(newSide, false);
}

// ---- Placing --------------------------------------------------------------------

void BoardTile::FollowMouse(BoardTile** board)
{
    // The level coordinates place the sprite, while the raw x and y are used below for the board
    // hit test.
    const MousePoint mouse = ReadMouse();
    const Math::Point2D under(mouse.levelX, mouse.levelY);
    const bool domino = category == ArchetypeCategory;
    if (domino) {
        for (int32_t slot = 0; slot < EquipSlotCount; ++slot) {
            // Each attached symbol is kept one cell per slot offset away from the mouse point.
            if (BoardTile* attached = equipSlots[slot]) {
                const CellOffset offset = EquipSlotOffset(orientation, slot);
                attached->MoveTo(Math::Point2D(under.x + static_cast<float>(BoardCellPixels * offset.dc),
                                               under.y + static_cast<float>(BoardCellPixels * offset.dr)));
            }
        }
        static constexpr float FreeShiftX[4] = {0.0f, -29.0f, 0.0f, 29.0f};
        static constexpr float FreeShiftY[4] = {-29.0f, 0.0f, 30.0f, 0.0f};
        const int32_t o = ((orientation % 4) + 4) % 4;
        // The domino is moved half a cell toward its second cell, so that its first cell sits
        // under the mouse.
        MoveTo(Math::Point2D(under.x + FreeShiftX[o], under.y + FreeShiftY[o]));
    } else {
        MoveTo(under);
    }
    // Cleared on every call, so the tile counts as off the board unless SnapTo sets the cells
    // again below.
    column = row = secondColumn = secondRow = -1;

    int32_t c = 0;
    int32_t r = 0;
    // The tile snaps only when the cell under the mouse and every cell it would cover are free.
    if (BoardCellAtPixel(mouse.x, mouse.y, c, r) && CanLieAt(board, c, r))
        SnapTo(c, r);
    // Hinges are placed last because PlaceHinge reads the symbols' final positions.
    for (int32_t slot = 0; slot < EquipSlotCount; ++slot)
        if (equipSlots[slot] != nullptr)
            PlaceHinge(equipSlots[slot], slot);
}

bool BoardTile::CanLieAt(BoardTile* const* board, int32_t c, int32_t r) const
{
    // The first cell must be on the board and empty. A non-archetype needs nothing more.
    if (!IsInsideBoard(c, r) || board[BoardIndex(c, r)] != nullptr)
        return false;
    if (category != ArchetypeCategory)
        return true;
    const CellOffset second = SecondCellOffset(orientation);
    // For a domino, the second cell and every occupied slot cell must also be on the board and
    // free. Upright on row 0 fails, because the second cell would be row -1.
    if (!IsInsideBoard(c + second.dc, r + second.dr) || board[BoardIndex(c + second.dc, r + second.dr)] != nullptr)
        return false;
    for (int32_t slot = 0; slot < EquipSlotCount; ++slot) {
        if (equipSlots[slot] == nullptr)
            continue;
        const CellOffset offset = EquipSlotOffset(orientation, slot);
        if (!IsInsideBoard(c + offset.dc, r + offset.dr) || board[BoardIndex(c + offset.dc, r + offset.dr)] != nullptr)
            return false;
    }
    return true;
}

void BoardTile::SnapTo(int32_t c, int32_t r)
{
    const int32_t width = ResolutionWidth();
    const int32_t height = ResolutionHeight();
    column = c;
    row = r;
    if (category != ArchetypeCategory) {
        MoveTo(CellCentre(c, r, width, height));
        return;
    }
    // Attached symbols get real board cells at their slot offsets and are moved to those cell
    // centres.
    for (int32_t slot = 0; slot < EquipSlotCount; ++slot) {
        if (BoardTile* attached = equipSlots[slot]) {
            const CellOffset offset = EquipSlotOffset(orientation, slot);
            attached->column = c + offset.dc;
            attached->row = r + offset.dr;
            attached->MoveTo(CellCentre(attached->column, attached->row, width, height));
        }
    }
    // secondColumn and secondRow are set only for dominoes. Other tiles keep the -1 left by
    // FollowMouse.
    const CellOffset second = SecondCellOffset(orientation);
    secondColumn = c + second.dc;
    secondRow = r + second.dr;
    MoveTo(DominoCentre(c, r, orientation, width, height));
}

void BoardTile::TurnClockwiseOnce()
{
    // Only the rotation changes here. Positions follow on the next FollowMouse or SnapTo, which
    // read the new orientation.
    orientation = (orientation + 1) % 4;
    ChangeRotation(OrientationRotation(orientation));
    for (BoardTile* attached : equipSlots) {
        if (attached != nullptr) {
            // Attached symbols turn one step with the domino, so their hinges and images stay
            // aligned.
            attached->orientation = (attached->orientation + 1) % 4;
            attached->ChangeRotation(OrientationRotation(attached->orientation));
        }
    }
}

void BoardTile::PlaceHinge(BoardTile* symbol, int32_t slot)
{
    // Called with any slot's symbol. A symbol that has no hinge yet is skipped.
    if (symbol == nullptr || symbol->equipHinge == nullptr)
        return;
    const CellOffset offset = EquipSlotOffset(orientation, slot);
    const CellOffset touched = SlotTouchesFirstCell(slot) ? CellOffset{} : SecondCellOffset(orientation);
    // towards runs from the symbol's cell to the domino cell it touches. Upright slot 0 is at
    // (0,1) touching (0,0), which gives (0,-1): the hinge sits 29 px below the symbol with
    // rotation 0.
    const CellOffset towards{touched.dc - offset.dc, touched.dr - offset.dr};
    symbol->equipHinge->MoveTo(Math::Point2D(symbol->PositionX() + static_cast<float>(29 * towards.dc),
                                             symbol->PositionY() + static_cast<float>(29 * towards.dr)));
    symbol->equipHinge->ChangeRotation(RotationTowards(towards));
}

// ---- Equipment ------------------------------------------------------------------

void BoardTile::AnimateEquip(BoardTile** board, BoardTile* symbol)
{
    if (symbol == nullptr)
        return;
    int32_t found = -1;
    // Slots are searched in order and the first whose cell holds the symbol wins.
    for (int32_t slot = 0; slot < EquipSlotCount && found < 0; ++slot) {
        const CellOffset offset = EquipSlotOffset(orientation, slot);
        if (TileAt(board, column + offset.dc, row + offset.dr) == symbol)
            found = slot;
    }
    // A symbol on none of the positions stays free.
    if (found < 0)
        return;
    symbol->attachedTo = this;
    equipSlots[found] = symbol;
    // Any earlier hinge is removed before the new one replaces it.
    RemoveDisplayObject(symbol->equipHinge);
    symbol->equipHinge = nullptr;

    Zorvel::Sprite::AnimationList animations = {OneFrameAnimation("equipHingeDark.png"),
                                                OneFrameAnimation("equipHingeLight.png")};
    ConnectorSprite* hinge = CORE_NEW ConnectorSprite(animations);
    symbol->equipHinge = hinge;
    // The hinge shows the symbol's side, using the same 0/1 index as SetSide.
    hinge->ChangeCurrentAnimationIndex(symbol->side, false);
    hinge->ChangeZOrder(-0.2f);
    // With no match layer, the hinge is created and linked but never inserted.
    if (Zorvel::Layer* layer = MatchLayer())
        layer->InsertGameObject(hinge, false, nullptr);
    PlaceHinge(symbol, found);
    // The flag stays set until Unequip clears it for the same kind.
    SetEquipmentFlag(symbol->kind, true);
}

void BoardTile::SetEquipmentFlag(int32_t symbolKind, bool on)
{
    // Kinds that are not equipment leave every flag unchanged.
    switch (symbolKind) {
    case KindMask: hasMask = on; break;
    case KindCrown: hasCrown = on; break;
    case KindRing: hasRing = on; break;
    case KindSword: hasSword = on; break;
    case KindShield: hasShield = on; break;
    default: break;
    }
}

void BoardTile::ChangeSideWithEquipment(int32_t keptKind)
{
    // Flips side between 0 and 1. Each attached symbol then takes the new side, except symbols of
    // keptKind.
    SetSide(1 - side);
    for (BoardTile* attached : equipSlots) {
        if (attached == nullptr || attached->kind == keptKind)
            continue;
        attached->SetSide(side);
        if (attached->equipHinge != nullptr)
            attached->equipHinge->ChangeCurrentAnimationIndex(side, false);
    }
}

void BoardTile::Unequip(BoardTile* symbol)
{
    if (symbol == nullptr)
        return;
    // The hinge is removed even when the symbol is not found in any slot.
    RemoveDisplayObject(symbol->equipHinge);
    symbol->equipHinge = nullptr;
    for (BoardTile*& slot : equipSlots) {
        if (slot == symbol) {
            slot = nullptr;
            symbol->attachedTo = nullptr;
            break;
        }
    }
    SetEquipmentFlag(symbol->kind, false);
    const bool turning = symbol->kind == KindMask || symbol->kind == KindCrown;
    // Losing a Mask or Crown turns the domino back, unless it is protected or carries a Ring.
    if (turning && protectedBy == nullptr && !hasRing)
        ChangeSideWithEquipment(symbol->kind);
}

void BoardTile::TakeUpEquipment(BoardTile** board, BoardTile* symbol)
{
    // Only free equipment symbols are considered.
    if (symbol == nullptr || symbol->category != EquipmentSymbolCategory || symbol->attachedTo != nullptr)
        return;
    // A symbol of the same side attaches only as a Ring, Sword or Shield that the domino does not
    // carry yet, with that symbol's sound. Any other own-side symbol is ignored.
    if (symbol->side == side) {
        static constexpr struct { int32_t kind; const char* sound; } Guards[] = {
            {KindRing, "\\Resources\\Sounds\\ring.wav"},
            {KindSword, "\\Resources\\Sounds\\sword.wav"},
            {KindShield, "\\Resources\\Sounds\\shield.wav"},
        };
        // The order must match Guards, since both are read with the same index.
        const bool carried[] = {hasRing, hasSword, hasShield};
        for (size_t i = 0; i < std::size(Guards); ++i) {
            if (symbol->kind == Guards[i].kind && !carried[i]) {
                AnimateEquip(board, symbol);
                PlayOneShotSound(Guards[i].sound);
                return;
            }
        }
        return;
    }
    // An enemy Mask or Crown converts the domino only if its kind can take that symbol and it does
    // not already wear one.
    if ((symbol->kind == KindMask && !hasMask && TakesMask(kind)) ||
        (symbol->kind == KindCrown && !hasCrown && TakesCrown(kind)))
        ConvertBy(board, symbol);
}

void BoardTile::ConvertBy(BoardTile** board, BoardTile* symbol)
{
    AnimateEquip(board, symbol);
    // Any protection this domino gives is broken before its side changes.
    if (protecting != nullptr) {
        BreakProtection(this, protecting);
        PlayOneShotSound("\\Resources\\Sounds\\breakProtection.wav");
    }
    ChangeSideWithEquipment(symbol->kind);
    PlayOneShotSound("\\Resources\\Sounds\\invert.wav");
    if (kind >= 0 && kind <= KindSoldier) {
        // The message is chosen by the side reached after the change.
        const char* message = ConversionMessages[kind][side == 0 ? 0 : 1];
        ShowLogMessage(message, MessageLines(message));
    }
}

// ---- Neighbour rules ------------------------------------------------------------

void BoardTile::FindNeighbours(BoardTile** board, BoardTile** out1, BoardTile** out2, BoardTile** out3,
                               BoardTile** out4, BoardTile** out5, BoardTile** out6, BoardTile** out7,
                               BoardTile** out8)
{
    switch (category) {
    case ArchetypeCategory:
        FindArchetypeNeighbours(board, out1, out2, out3, out4);
        return;
    case ActionSymbolCategory:
    case EquipmentSymbolCategory:
    case ElementCategory:
        FindAffectedNeighbours(board, out1, out2, out3, out4, out5, out6, out7, out8);
        return;
    default:
        // Null out pointers are skipped here. The other two finders write through every out
        // pointer they take, so their callers must pass valid ones.
        for (BoardTile** out : {out1, out2, out3, out4, out5, out6, out7, out8})
            if (out != nullptr)
                *out = nullptr;
        return;
    }
}

void BoardTile::FindAffectedNeighbours(BoardTile** board, BoardTile** out1, BoardTile** out2, BoardTile** out3,
                                       BoardTile** out4, BoardTile** out5, BoardTile** out6, BoardTile** out7,
                                       BoardTile** out8)
{
    // The first four offsets are orthogonal and the last four diagonal, all turned with the tile.
    // An out is written only where a tile is found, so empty cells keep the caller's values.
    static constexpr CellOffset Around[8] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    BoardTile** outs[8] = {out1, out2, out3, out4, out5, out6, out7, out8};
    for (int32_t i = 0; i < 8; ++i) {
        const CellOffset offset = TurnClockwise(Around[i], orientation);
        if (BoardTile* found = TileAt(board, column + offset.dc, row + offset.dr))
            *outs[i] = found;
    }
    // Each diagonal is checked against the two orthogonal cells beside it. out5 at (1,1) lies
    // between out1 at (0,1) and out4 at (1,0).
    DropDouble(out5, *out1, *out4);
    DropDouble(out6, *out4, *out2);
    DropDouble(out7, *out2, *out3);
    DropDouble(out8, *out3, *out1);
    for (int32_t i = 0; i < 8; ++i) {
        // Outs 1 to 4 are passed to KeepsNeighbour as orthogonal, which the Mask, Crown, Ring,
        // Sword and Shield rules need.
        if (*outs[i] != nullptr && !KeepsNeighbour(*outs[i], i < 4))
            *outs[i] = nullptr;
    }
}

bool BoardTile::KeepsNeighbour(BoardTile* n, bool orthogonal)
{
    // This is not a pure test: it may set threatened, play the shield sound and log a message.
    const bool enemy = n->side != side;
    const bool archetype = n->category == ArchetypeCategory;
    const bool symbolOfWind = kind >= KindMask && kind <= KindShield;
    const bool symbolOfEarth = kind >= KindHorn && kind <= KindCoin;
    // A tile whose kind lies in KindMask..KindShield is threatened by an enemy Wind beside it. One
    // in KindHorn..KindCoin is threatened by an enemy Earth.
    if ((symbolOfWind && enemy && n->kind == KindWind) || (symbolOfEarth && enemy && n->kind == KindEarth))
        threatened = true;

    // A shield blocks Fire and Water on either side. A shielded neighbour, even one's own, is
    // dropped and the sound plays.
    if ((kind == KindFire || kind == KindWater) && n->hasShield) {
        PlayOneShotSound("\\Resources\\Sounds\\shield.wav");
        const char* const* messages = kind == KindFire ? ShieldedFromFire : ShieldedFromWater;
        if (n->kind >= 0 && n->kind <= KindSoldier && messages[n->kind] != nullptr)
            ShowLogMessage(messages[n->kind], MessageLines(messages[n->kind]));
        return false;
    }
    // Diagonal neighbours survive only for elements, Horn, Drum, Mirror and Coin. Every other rule
    // requires an orthogonal cell.
    switch (kind) {
    case KindFire:
        return enemy && ((archetype && FearsFire(n->kind)) || n->kind == KindWater);
    case KindWater:
        return enemy && ((archetype && FearsWater(n->kind)) || n->kind == KindFire);
    case KindWind:
        return enemy && (n->category == EquipmentSymbolCategory || n->kind == KindEarth);
    case KindEarth:
        return enemy && (n->category == ActionSymbolCategory || n->kind == KindWind);
    case KindMask:
        return orthogonal && enemy && archetype && TakesMask(n->kind) && !n->hasMask && !n->hasRing &&
               n->protectedBy == nullptr;
    case KindCrown:
        return orthogonal && enemy && archetype && TakesCrown(n->kind) && !n->hasCrown && !n->hasRing &&
               n->protectedBy == nullptr;
    case KindRing:
        return orthogonal && !enemy && archetype && !n->hasRing;
    case KindSword:
        return orthogonal && !enemy && archetype && !n->hasSword;
    case KindShield:
        return orthogonal && !enemy && archetype && !n->hasShield;
    case KindHorn:
        return !enemy && archetype;
    case KindDrum:
        return enemy && archetype;
    case KindMirror:
        return archetype;
    case KindCoin:
        // Coin acts on any non-archetype of either side except other Coins.
        return !archetype && n->kind != KindCoin;
    default:
        return false;
    }
}

void BoardTile::FindArchetypeNeighbours(BoardTile** board, BoardTile** out1, BoardTile** out2, BoardTile** out3,
                                        BoardTile** out4)
{
    // The ten cells around the domino; the first six are equipment slots
    // 0, 3, 5, 4, 1, 2.
    static constexpr CellOffset Around[10] = {{0, 1},  {0, -2}, {-1, 0}, {-1, -1}, {1, 0},
                                              {1, -1}, {1, 1},  {1, -2}, {-1, -2}, {-1, 1}};
    // The ten surrounding cells are turned with the domino. Cells off the board or free stay null.
    BoardTile* around[10] = {};
    for (int32_t i = 0; i < 10; ++i) {
        const CellOffset offset = TurnClockwise(Around[i], orientation);
        around[i] = TileAt(board, column + offset.dc, row + offset.dr);
    }
    for (BoardTile* n : around) {
        if (n == nullptr || n->side == side)
            continue;
        // An enemy Fire or Water anywhere in the ten cells marks the domino threatened, if its
        // kind fears that element.
        if ((n->kind == KindFire && FearsFire(kind)) || (n->kind == KindWater && FearsWater(kind)))
            threatened = true;
    }
    // Only the six slot cells are offered to TakeUpEquipment, which ignores null and non-equipment
    // tiles.
    for (int32_t i = 0; i < 6; ++i)
        TakeUpEquipment(board, around[i]);

    // The four dominoes lying exactly along this one.
    static constexpr CellOffset Aligned[4][2] = {{{0, 1}, {0, 2}}, {{0, -2}, {0, -3}}, {{-1, 0}, {-1, -1}}, {{1, 0}, {1, -1}}};
    // The four candidates lie end to end above the first cell or below the second, or side by side
    // to the left or right. Each must cover both listed cells.
    BoardTile** outs[4] = {out1, out2, out3, out4};
    for (int32_t i = 0; i < 4; ++i) {
        const CellOffset a = TurnClockwise(Aligned[i][0], orientation);
        const CellOffset b = TurnClockwise(Aligned[i][1], orientation);
        BoardTile* first = TileAt(board, column + a.dc, row + a.dr);
        // A candidate is taken only if both cells hold the same domino. Otherwise the out keeps
        // its earlier value.
        if (first != nullptr && first == TileAt(board, column + b.dc, row + b.dr))
            *outs[i] = first;
        // An out that was preset, or filled above, is still cleared when it is no longer a
        // candidate.
        if (*outs[i] != nullptr && !IsInteractionCandidate(*outs[i]))
            *outs[i] = nullptr;
    }
}

bool BoardTile::IsInteractionCandidate(const BoardTile* candidate) const
{
    // A protected domino can be neither converted nor protected again.
    if (candidate->protectedBy != nullptr)
        return false;
    const bool enemy = candidate->side != side;
    // It may convert an enemy of its ConvertedKind that wears no Ring, or protect an own-side tile
    // of its ProtectedKind. A result of -1 from either lookup matches no candidate kind in
    // 0..KindSoldier.
    return (ConvertedKind(kind) == candidate->kind && enemy && !candidate->hasRing) ||
           (ProtectedKind(kind) == candidate->kind && !enemy);
}
