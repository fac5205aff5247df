#pragma once
#include "Core_String.h"
#include "Math_Point2D.h"
#include "Script_MethodEntry.h"
#include "Zorvel_Sprite.h"

#include <cstdint>

class ConnectorSprite;
class ScrollTextField;

/// Board geometry: 6 x 6 cells of 59 pixels; cell (column, row) is board
/// entry column * 6 + row, column 0 at the left, row 0 at the bottom.
constexpr int32_t BoardSide = 6;
constexpr int32_t BoardCellCount = BoardSide * BoardSide;
constexpr int32_t BoardCellPixels = 59;
/// The board's lower-left corner in window pixels (y up from the bottom).
constexpr int32_t BoardLeftPixel = 462;
constexpr int32_t BoardBottomPixel = 183;
/// The equipment positions around a domino.
constexpr int32_t EquipSlotCount = 6;

/// A step from one cell to another: dc to the right, dr upward.
struct CellOffset {
    int32_t dc = 0;
    int32_t dr = 0;
};

/// Whether (column, row) is a cell of the board.
bool IsInsideBoard(int32_t column, int32_t row);

/// The board entry of a cell (column * 6 + row).
int32_t BoardIndex(int32_t column, int32_t row);

/// The cell under a mouse position in window pixels (y from the bottom
/// edge); false when the position is over no cell.
bool BoardCellAtPixel(int32_t x, int32_t y, int32_t& column, int32_t& row);

/// The offset turned clockwise a quarter turn `times` times: (dc, dr) ->
/// (dr, -dc) per turn.
CellOffset TurnClockwise(CellOffset offset, int32_t times);

/// Where a domino of that orientation has its second cell, from its first.
CellOffset SecondCellOffset(int32_t orientation);

/// The cell offset of an equipment slot from a domino's first cell.
CellOffset EquipSlotOffset(int32_t orientation, int32_t slot);

/// The rotation in degrees that shows a tile of that orientation.
float OrientationRotation(int32_t orientation);

/// The level position of a cell's centre, for a game resolution of
/// width x height.
Math::Point2D CellCentre(int32_t column, int32_t row, int32_t width, int32_t height);

/// The level position of a laid domino whose first cell is (column, row).
Math::Point2D DominoCentre(int32_t column, int32_t row, int32_t orientation, int32_t width, int32_t height);

/// The archetype kind that an archetype of kind converts, and the one it
/// protects; -1 for a kind that is no archetype.
int32_t ConvertedKind(int32_t kind);
int32_t ProtectedKind(int32_t kind);

class BoardTile;

/// Unlinks a protection: the protected tile's arrow is taken off the
/// screen and both links are cleared.
void BreakProtection(BoardTile* protector, BoardTile* protectedTile);

/// The text lines of a message: one more than its line feeds.
int32_t MessageLines(const char* text);

/// Appends a message of `lines` text lines to the match's "ScrollText"
/// log; dropped when there is none.
void ShowLogMessage(const Core::String& text, int32_t lines);

/// The first object registered under name in the current level that is a
/// ScrollTextField (layers in index order); null when none or no level.
ScrollTextField* FindScrollTextField(const Core::String& name);

/// A card laid on the board: a domino of two cells for an archetype, one
/// cell for an element or symbol. Animation 0 is the light image, 1 the dark
/// one; the animation shown is the owning side. It carries the state of the
/// board rules: side, kind, cells, protection and equipment links.
class BoardTile : public Zorvel::Sprite {
public:
    /// No animations (also the registry's factory).
    BoardTile() = default;

    /// The animations, the light image first.
    explicit BoardTile(const AnimationList& animations) : Zorvel::Sprite(animations) {}

    /// The script constructor: every argument is a SpriteAnimation, in order.
    explicit BoardTile(lua_State* L) : Zorvel::Sprite(L) {}

    BoardTile* Create() const override;
    int PushToScript(lua_State* L) override;
    LuaScript* GetScript() override { return nullptr; }
    const char* GetClassName() const override;
    int GetSize() const override;

    /// The framework's RequestDestroy, then every link to and from this tile
    /// is undone (protections, equipment, hinge and arrow sprites).
    void RequestDestroy() override;

    /// Clears the rule state: orientation 0, no links, no flags.
    void OnStart() override;
    void OnEnd() override {}
    void Update(float) override {}

    /// Sets the owning side and shows its image.
    void SetSide(int32_t newSide);

    /// Moves the tile (and its attached tiles and their hinges) with the
    /// mouse for this frame, snapping onto free cells of board; the cells
    /// are -1 unless the tile is over a legal place.
    void FollowMouse(BoardTile** board);

    /// Turns the tile a quarter clockwise (orientation + 1, wrapping), and
    /// every attached tile with it.
    void TurnClockwiseOnce();

    /// Attaches a symbol lying on one of this archetype's equipment
    /// positions: slot, hinge sprite and equipment flag.
    void AnimateEquip(BoardTile** board, BoardTile* symbol);

    /// Detaches an attached symbol: hinge, slot and flag go; losing a Mask
    /// or Crown turns this archetype back unless it is protected or ringed.
    void Unequip(BoardTile* symbol);

    /// The neighbour rules of a tile just laid: fills the outputs (null on
    /// entry) with the tiles it can act on, marks it threatened, reports
    /// shield saves and, for an archetype, takes up loose equipment. An
    /// archetype uses out1 to out4 only.
    void FindNeighbours(BoardTile** board, BoardTile** out1, BoardTile** out2, BoardTile** out3, BoardTile** out4,
                        BoardTile** out5, BoardTile** out6, BoardTile** out7, BoardTile** out8);

    /// The rules of a laid archetype: threat, equipment take-up and the
    /// four aligned interaction candidates.
    void FindArchetypeNeighbours(BoardTile** board, BoardTile** out1, BoardTile** out2, BoardTile** out3,
                                 BoardTile** out4);

    /// The rules of a laid element or symbol over its eight neighbours.
    void FindAffectedNeighbours(BoardTile** board, BoardTile** out1, BoardTile** out2, BoardTile** out3,
                                BoardTile** out4, BoardTile** out5, BoardTile** out6, BoardTile** out7,
                                BoardTile** out8);

    /// Places an attached symbol's hinge beside it, turned towards this
    /// archetype, for the equipment slot it holds.
    void PlaceHinge(BoardTile* symbol, int32_t slot);

    static const char* const ScriptClassName;
    /// The Sprite's script methods less the game's left-out ones.
    static Script::MethodEntry<BoardTile> ScriptMethods[154];

    /// Owning side (0 Hypnos, 1 Epiales), the card's category and the
    /// orientation (0-3, the direction from the first cell to the second).
    int32_t side = 0;
    int32_t category = 0;
    int32_t orientation = 0;
    /// The first and, for a domino, the second cell; -1 while off the board.
    int32_t column = -1;
    int32_t row = -1;
    int32_t secondColumn = -1;
    int32_t secondRow = -1;
    /// The card kind shown (0-22).
    int32_t kind = 0;
    /// Protection links between archetypes, each mirrored by the other.
    BoardTile* protecting = nullptr;
    BoardTile* protectedBy = nullptr;
    /// The symbols attached to an archetype, by equipment position, and the
    /// archetype an attached symbol belongs to.
    BoardTile* equipSlots[EquipSlotCount] = {};
    BoardTile* attachedTo = nullptr;
    /// The equipment an archetype carries.
    bool hasShield = false;
    bool hasSword = false;
    bool hasRing = false;
    bool hasMask = false;
    bool hasCrown = false;
    /// An enemy element beside it takes it off once its own action is over.
    bool threatened = false;
    /// The arrow of a protected archetype; the hinge of an attached symbol.
    ConnectorSprite* protectionArrow = nullptr;
    ConnectorSprite* equipHinge = nullptr;

private:
    // Whether the tile may lie with its first cell on (c, r): its cells and
    // those of its attached tiles free and on the board.
    bool CanLieAt(BoardTile* const* board, int32_t c, int32_t r) const;
    // Moves the tile (and its attached tiles) onto its place at (c, r).
    void SnapTo(int32_t c, int32_t r);
    // Sets or clears the flag of an equipment kind.
    void SetEquipmentFlag(int32_t symbolKind, bool on);
    // Changes side; the attached tiles follow, except those of keptKind.
    void ChangeSideWithEquipment(int32_t keptKind);
    // A laid archetype takes up a loose equipment symbol beside it.
    void TakeUpEquipment(BoardTile** board, BoardTile* symbol);
    // An enemy Mask or Crown turns this archetype over.
    void ConvertBy(BoardTile** board, BoardTile* symbol);
    // The rule of this element or symbol for neighbour n: the threat, the
    // shield save and whether n stays a target.
    bool KeepsNeighbour(BoardTile* n, bool orthogonal);
    // Whether this archetype converts or protects an aligned domino.
    bool IsInteractionCandidate(const BoardTile* candidate) const;
};
