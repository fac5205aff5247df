// What a laid symbol does to the tile its player chose: the equipment
// symbols attach themselves, the Horn and Drum lift an archetype to be laid
// again, the Mirror and Coin hand their player a copy to lay.
#include "Nocterra_BoardTile.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MatchRules.h"

namespace {

// By archetype kind, the texts for the new side 0 and 1.
const char* const MaskMessages[][2] = {
    {"The Mother dons the Mask and slips\naway from Epiales.", "The Mother dons the Mask and slips\naway from Hypnos."},
    {"The Father dons the Mask and slips away\nfrom Epiales.", "The Father dons the Mask and slips away\nfrom Hypnos."},
    {"The Friend dons the Mask and slips away\nfrom Epiales.", "The Friend dons the Mask and slips away\nfrom Hypnos."},
    {"The Innocent dons the Mask and slips\naway from Epiales.", "The Innocent dons the Mask and slips\naway from Hypnos."},
    {"The Lover dons the Mask and slips away\nfrom Epiales.", "The Lover dons the Mask and slips away\nfrom Hypnos."},
    {"The Sage dons the Mask and slips away\nfrom Epiales.", "The Sage dons the Mask and slips away\nfrom Hypnos."},
    {"The Rebel dons the Mask and slips away\nfrom Epiales.", "The Rebel dons the Mask and slips away\nfrom Hypnos."},
    {"The Leader dons the Mask and slips away\nfrom Epiales.", "The Leader dons the Mask and slips away\nfrom Hypnos."},
    {"The Trickster dons the Mask and slips\naway from Epiales.", "The Trickster dons the Mask and slips\naway from Hypnos."},
    {"The Soldier dons the Mask and slips\naway from Epiales.", "The Soldier dons the Mask and slips\naway from Hypnos."},
};

// Laid out like MaskMessages: the row is read at the archetype's kind value itself and the column
// at the side the archetype serves after it turns, so the rows must stay in kind order from
// KindMother to KindSoldier.
const char* const CrownMessages[][2] = {
    {"Wearing the Crown convinces the Mother\nto work for a nobler cause.", "The Crown corrupts the Mother with a\nthirst for power."},
    {"Wearing the Crown convinces the Father\nto work for a nobler cause.", "The Crown corrupts the Father with a\nthirst for power."},
    {"Wearing the Crown convinces the Friend\nto work for a nobler cause.", "The Crown corrupts the Friend with a\nthirst for power."},
    {"Wearing the Crown convinces the\nInnocent to work for a nobler cause.", "The Crown corrupts the Innocent with a\nthirst for power."},
    {"Wearing the Crown convinces the Lover\nto work for a nobler cause.", "The Crown corrupts the Lover with a\nthirst for power."},
    {"Wearing the Crown convinces the Sage to\nwork for a nobler cause.", "The Crown corrupts the Sage with a thirst\nfor power."},
    {"Wearing the Crown convinces the Rebel\nto work for a nobler cause.", "The Crown corrupts the Rebel with a\nthirst for power."},
    {"Wearing the Crown convinces the Leader\nto work for a nobler cause.", "The Crown corrupts the Leader with a\nthirst for power."},
    {"Wearing the Crown convinces the\nTrickster to work for a nobler cause.", "The Crown corrupts the Trickster with a\nthirst for power."},
    {"Wearing the Crown convinces the Soldier\nto work for a nobler cause.", "The Crown corrupts the Soldier with a\nthirst for power."},
};

} // namespace

// Each symbol maps onto one of four shared steps. The Mask and Crown differ only in their message
// table and the Horn and Drum only in their sound. The Mirror copies the target as an archetype,
// the Coin as a symbol.
void LevelPlay::EquipShield(BoardTile* target) { EquipLaidSymbol(target, "shield.wav"); }
void LevelPlay::EquipSword(BoardTile* target) { EquipLaidSymbol(target, "sword.wav"); }
void LevelPlay::EquipRing(BoardTile* target) { EquipLaidSymbol(target, "ring.wav"); }
void LevelPlay::ApplyMask(BoardTile* target) { TurnWithLaidSymbol(target, MaskMessages); }
void LevelPlay::ApplyCrown(BoardTile* target) { TurnWithLaidSymbol(target, CrownMessages); }
void LevelPlay::ApplyHorn(BoardTile* target) { LiftArchetype(target, "horn.wav"); }
void LevelPlay::ApplyDrum(BoardTile* target) { LiftArchetype(target, "drum.wav"); }
void LevelPlay::ApplyMirror(BoardTile* target) { CopyTile(target, true, "mirror.wav"); }
void LevelPlay::ApplyCoin(BoardTile* target) { CopyTile(target, false, "coin.wav"); }

// newTile is the symbol just laid, and AnimateEquip attaches it to the target. Without either tile
// nothing happens, not even the sound.
void LevelPlay::EquipLaidSymbol(BoardTile* target, const char* soundFile)
{
    if (target == nullptr || newTile == nullptr)
        return;
    target->AnimateEquip(board, newTile);
    PlaySoundEffect(soundFile);
}

// messages points at rows of two texts, so both ten-row tables pass in directly.
void LevelPlay::TurnWithLaidSymbol(BoardTile* target, const char* const (*messages)[2])
{
    if (target == nullptr || newTile == nullptr)
        return;
    target->AnimateEquip(board, newTile);
    // Only the protection the target gives is broken here; one it receives stays linked. When a
    // link existed, BreakProtectionGiven plays its own break sound as well as the invert sound
    // below.
    BreakProtectionGiven(target);
    TurnArchetypeOver(target);
    PlaySoundEffect("invert.wav");
    // The text follows the side after turning. For example, a Mother on side 0 turned by the Mask
    // reads row 0, column 1, the Hypnos text. Kinds outside the range still turn but show no
    // message.
    if (target->kind >= KindMother && target->kind <= KindSoldier) {
        const char* text = messages[target->kind][target->side == 0 ? 0 : 1];
        ShowMessage(text, MessageLineCount(text));
    }
}

// Takes an archetype off the board so it can be laid again. It ends with newTile pointing at it
// and actionCode set to PlaceArchetype.
void LevelPlay::LiftArchetype(BoardTile* target, const char* soundFile)
{
    if (target == nullptr)
        return;
    // Attached equipment leaves its cells along with the archetype. Each attached tile goes to z 0
    // with its hinge just above at 0.1; empty slots are skipped.
    for (BoardTile* attached : target->equipSlots) {
        if (attached == nullptr)
            continue;
        ClearTileCells(board, attached);
        attached->ChangeZOrder(0.0f);
        if (attached->equipHinge != nullptr)
            attached->equipHinge->ChangeZOrder(0.1f);
    }
    // The Horn or Drum just laid is pushed back to z -0.3 before newTile stops naming it.
    if (newTile != nullptr)
        newTile->ChangeZOrder(-0.3f);
    ClearTileCells(board, target);
    // Both links are broken, the one the target receives and the one it gives, and each plays the
    // break sound if it existed.
    BreakProtectionHeld(target);
    BreakProtectionGiven(target);
    // From here the next placement moves this archetype.
    newTile = target;
    target->ChangeZOrder(0.0f);
    PlaySoundEffect(soundFile);
    actionCode = PlaceArchetype;
}

// The copy takes the target's kind but the side of the player who laid the symbol. The symbol is
// held in a local before the copy is created.
void LevelPlay::CopyTile(BoardTile* target, bool archetype, const char* soundFile)
{
    BoardTile* symbol = newTile;
    if (target == nullptr || symbol == nullptr)
        return;
    symbol->ChangeZOrder(-0.3f);
    if (archetype)
        CreateArchetypeTile(symbol->side, target->kind);
    else
        CreateSymbolTile(symbol->side, target->kind);
    // A threatened symbol leaves both the board and the screen. Any other symbol stays, drawn
    // behind at z -0.3.
    if (symbol->threatened) {
        ClearTileCells(board, symbol);
        RemoveDisplayObject(symbol);
    }
    PlaySoundEffect(soundFile);
    // The Mirror leads to placing an archetype, the Coin to placing a symbol.
    actionCode = archetype ? PlaceArchetype : PlaceSymbol;
}
