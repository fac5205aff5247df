// The interaction states of a match: choosing the tile a laid symbol acts
// on, choosing what a laid archetype converts or protects, and running the
// effect of a played spirit.
#include "Nocterra_BoardTile.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MatchRules.h"
#include "Zorvel_Layer.h"

#include <algorithm>
#include <iterator>

namespace {

// The message when a threatened symbol is swept away after its effect, by
// its kind (Mask .. Coin).
const char* const SweptSymbolMessages[] = {
    "The Mask gets lost in a Wind storm.",
    "The Crown gets lost in a Wind storm.",
    "The Ring gets lost in a Wind storm.",
    "The Sword gets lost in a Wind storm.",
    "The Shield gets lost in a Wind storm.",
    "The rumbling earth drowns out the sound\nof the Horn.",
    "The rumbling earth drowns out the sound\nof the Drum.",
    "The quaking earth causes the Mirror to\nshatter.",
    "An avalanche buries the Coin.",
};

// For each target kind, the archetype kind that converts it and the one
// that protects it.
constexpr int32_t ConvertedBy[] = {KindFather, KindFriend, KindSage, KindSoldier, KindTrickster,
                                   KindLeader, KindMother, KindLover, KindInnocent, KindRebel};
// Like ConvertedBy, indexed directly by the target's kind; both tables are read only after the
// target's kind is checked to lie in KindMother..KindSoldier, so each needs one entry per kind of
// that range, in the kinds' order. For the first target (the Mother, by its messages) a laid
// Father converts and a laid Sage protects; no entry names the same kind in both tables, so at
// most one applies.
constexpr int32_t ProtectedBy[] = {KindSage, KindLeader, KindLover, KindMother, KindSoldier,
                                   KindTrickster, KindFriend, KindInnocent, KindRebel, KindFather};

// By target kind: the conversion texts, then the protection texts, each for
// current player 0 and 1. The Friend's conversion holds the byte 0x92.
const char* const ConversionMessages[][2] = {
    {"The Father brightens the Mother's spirit.", "The Father intimidates the Mother into\ntaking his side."},
    {"The Friend convinces the Father to take\nthe high road.", "The Friend goads the Father into acting\nimpulsively."},
    {"The Sage removes the Friend\x92s doubt and\nsorrow.", "The Sage brainwashes the Friend with\nhalf-truths."},
    {"The Soldier guides the Innocent to safety.", "The Soldier takes the Innocent hostage."},
    {"The Trickster imparts joy and laughter\ninto the brooding Lover's life.",
     "The Trickster beguiles the Lover with\npretty lies."},
    {"The Leader gives the Sage hope for the\nfuture.", "The Leader corrupts the Sage with\npromises of power and wealth."},
    {"The Mother calms the Rebel's fury.", "The Mother fans the flames of the Rebel's\nanger."},
    {"The Lover overcomes the Leader's\nselfishness.", "The Lover tempts the Leader away from\nhis responsibilities."},
    {"The Innocent brings light into the\nTrickster's cynical heart.", "The Innocent leads the Trickster astray."},
    {"The Rebel inspires the Soldier to act with\ncourage.", "The Rebel provokes the Soldier to mutiny."},
};
// Rows follow the target kind as in ConversionMessages; the column is 0 for current player 0 and 1
// for any other player.
const char* const ProtectionMessages[][2] = {
    {"The Sage teaches the Mother to stand\nstrong under pressure.", "The Sage warns the Mother against\nfollowing her passions."},
    {"The Leader fortifies the Father against\nmalicious propaganda.", "The Leader binds the Father with contracts\nof fealty."},
    {"The Lover bolsters the Friend against\ndoubt and discouragement.", "The Lover simpers for the Friend to stay\nby her side."},
    {"The Mother protects the Innocent from\ncorruption.", "The Mother forbids the Innocent from\nleaving her watch."},
    {"The Soldier defends the Lover from\nunwelcome advances.", "The Soldier guards the Lover jealously."},
    {"The Trickster inoculates the Sage against\nthe enemy's ploys.", "The Trickster occupies the Sage with\nmindless games."},
    {"The Friend ensures the Rebel's path stays\njust and true.", "The Friend discourages the Rebel from\nmaking peace."},
    {"The Innocent shelters the Leader from\nmalevolent influences.", "The Innocent demands all of the Leader's\nattention."},
    {"The Rebel guards the Trickster against\nwicked temptations.", "The Rebel keeps the Trickster ever\ndistrustful."},
    {"The Father trains the Soldier to resist the\nenemy's fear-mongering.", "The Father hardens the Soldier's heart."},
};

// Where the protection arrow lies from the protected domino's centre, and
// its rotation, by the protector's orientation and the candidate entry.
struct ArrowPlacement {
    float dx;
    float dy;
    float rotation;
};
// Rows are chosen by the protector's orientation & 3 and columns by the candidate entry (0..3).
// For example, orientation 1 and entry 2 give {0, -29, 0}: the arrow sits 29 units off the
// target's centre along y, unrotated.
constexpr ArrowPlacement ArrowPlacements[4][4] = {
    {{0, -59, 0}, {0, 59, 180}, {29, 0, 90}, {-29, 0, 270}},
    {{-59, 0, 270}, {59, 0, 90}, {0, -29, 0}, {0, 29, 180}},
    {{0, 59, 180}, {0, -59, 0}, {-29, 0, 270}, {29, 0, 90}},
    {{59, 0, 90}, {-59, 0, 270}, {0, 29, 180}, {0, -29, 0}},
};

// The archetype kinds that fear Fire (the others fear Water).
bool FearsFire(int32_t kind)
{
    // Any other kind, even one that is not an archetype, counts as fearing Water; only the sound
    // of TakeThreatenedArchetypeAway depends on this.
    return kind == KindMother || kind == KindFriend || kind == KindRebel || kind == KindLeader ||
           kind == KindSoldier;
}

// Every candidate switches to its other picture.
void BlinkCandidates(BoardTile* const* candidates, int32_t count)
{
    // Called once per frame by the interaction states, so the candidates flip between pictures 0
    // and 1 every frame; empty candidate slots are skipped.
    for (int32_t i = 0; i < count; ++i)
        if (candidates[i] != nullptr)
            candidates[i]->ChangeCurrentAnimationIndex(candidates[i]->CurrentAnimationIndex() == 0 ? 1 : 0, false);
}

// The tile under the mouse when the left button went down in this frame.
BoardTile* ClickedTile(BoardTile* const* board)
{
    // Only the frame in which button 0 goes down counts; holding the button selects nothing more.
    if (!IsMouseTriggered(0))
        return nullptr;
    const MousePoint mouse = ReadMouse();
    int32_t column = 0;
    int32_t row = 0;
    // A click off the board gives null, and so does a click on an empty cell, because its board
    // entry is null.
    if (!BoardCellAtPixel(mouse.x, mouse.y, column, row))
        return nullptr;
    return board[BoardIndex(column, row)];
}

// The index of tile among the candidates, or -1.
int32_t CandidateIndex(BoardTile* const* candidates, int32_t count, const BoardTile* tile)
{
    // A null tile never matches, even though empty candidate slots are null, so a click on nothing
    // gives -1.
    for (int32_t i = 0; i < count; ++i)
        if (tile != nullptr && candidates[i] == tile)
            return i;
    return -1;
}

} // namespace

// Each frame the eight neighbour candidates blink until the player clicks one of them. The symbol
// held in newTile then applies its effect, every candidate shows its side's picture again and its
// slot is cleared.
void LevelPlay::UpdateSelectingSymbolInteraction(float)
{
    BlinkCandidates(neighbourTiles, 8);
    UpdateHoverPreview();
    BoardTile* target = ClickedTile(board);
    if (CandidateIndex(neighbourTiles, 8, target) >= 0 && newTile != nullptr) {
        BoardTile* symbol = newTile;
        ApplySymbolEffect(symbol->kind, target);
        for (BoardTile*& candidate : neighbourTiles) {
            ShowSide(candidate, candidate != nullptr ? candidate->side : 0);
            candidate = nullptr;
        }
        // An effect may replace newTile (CopyTile puts a copy there), so the laid symbol is
        // settled and newTile cleared only while newTile still holds it.
        if (newTile == symbol) {
            symbol->ChangeZOrder(-0.3f);
            if (symbol->threatened)
                SweepSymbolAway(symbol);
            newTile = nullptr;
        }
        // Only SymbolLaid turns into MoveFinished; an effect that changed actionCode keeps the
        // code it set.
        if (actionCode == SymbolLaid)
            actionCode = MoveFinished;
    }
    // The preview goes once this state's code no longer holds, whether the move finished or an
    // effect moved on to another code.
    if (actionCode != SymbolLaid)
        RemovePreview();
}

void LevelPlay::ApplySymbolEffect(int32_t kind, BoardTile* target)
{
    switch (kind) {
    case KindMask: ApplyMask(target); break;
    case KindCrown: ApplyCrown(target); break;
    case KindRing: EquipRing(target); break;
    case KindSword: EquipSword(target); break;
    case KindShield: EquipShield(target); break;
    case KindHorn: ApplyHorn(target); break;
    case KindDrum: ApplyDrum(target); break;
    case KindMirror: ApplyMirror(target); break;
    case KindCoin: ApplyCoin(target); break;
    default: break;
    }
}

void LevelPlay::SweepSymbolAway(BoardTile* symbol)
{
    // Action symbols play the earth sound, every other category the wind sound.
    PlaySoundEffect(symbol->category == ActionSymbolCategory ? "earth.wav" : "wind.wav");
    // The message index is kind - KindMask, so only Mask through Coin have a text; other kinds get
    // the sound alone.
    if (symbol->kind >= KindMask && symbol->kind <= KindCoin) {
        const char* text = SweptSymbolMessages[symbol->kind - KindMask];
        ShowMessage(text, MessageLineCount(text));
    }
    // An equipment symbol leaves its archetype's slots first, so that no slot keeps naming a tile
    // that is being removed.
    if (symbol->category == EquipmentSymbolCategory && symbol->attachedTo != nullptr)
        symbol->attachedTo->Unequip(symbol);
    // The board cells stop naming the symbol before it leaves the display.
    ClearTileCells(board, symbol);
    RemoveDisplayObject(symbol);
}

// Works like the symbol interaction, but over four candidates. A click on any candidate ends the
// move, even when the laid archetype neither converts nor protects it.
void LevelPlay::UpdateSelectingArchetypeInteraction(float)
{
    BlinkCandidates(neighbourTiles, 4);
    UpdateHoverPreview();
    BoardTile* target = ClickedTile(board);
    const int32_t entry = CandidateIndex(neighbourTiles, 4, target);
    BoardTile* laid = newTile;
    if (entry >= 0 && laid != nullptr) {
        // This range check keeps target->kind inside ConvertedBy, ProtectedBy and both message
        // tables; a target of any other kind is left unchanged.
        if (target->kind >= KindMother && target->kind <= KindSoldier) {
            if (laid->kind == ConvertedBy[target->kind])
                ConvertArchetype(target);
            else if (laid->kind == ProtectedBy[target->kind])
                ProtectArchetype(laid, target, entry);
        }
        for (int32_t i = 0; i < 4; ++i) {
            // The target is skipped here: ProtectArchetype already shows its side itself.
            if (neighbourTiles[i] != nullptr && neighbourTiles[i] != target)
                ShowSide(neighbourTiles[i], neighbourTiles[i]->side);
            neighbourTiles[i] = nullptr;
        }
        // The laid archetype gets the same z-order that a settled symbol gets in the symbol
        // interaction.
        laid->ChangeZOrder(-0.3f);
        if (laid->threatened)
            TakeThreatenedArchetypeAway(laid);
        newTile = nullptr;
        actionCode = MoveFinished;
    }
    if (actionCode != ArchetypeLaid)
        RemovePreview();
}

void LevelPlay::ConvertArchetype(BoardTile* target)
{
    // The caller has already range-checked target->kind, so it indexes the message rows directly.
    const char* text = ConversionMessages[target->kind][currentPlayer == 0 ? 0 : 1];
    ShowMessage(text, MessageLineCount(text));
    TurnArchetypeOver(target);
    // The target loses any protection it was giving, so after the conversion it no longer guards a
    // tile.
    BreakProtectionGiven(target);
    PlaySoundEffect("invert.wav");
}

void LevelPlay::ProtectArchetype(BoardTile* protector, BoardTile* target, int32_t entry)
{
    const char* text = ProtectionMessages[target->kind][currentPlayer == 0 ? 0 : 1];
    ShowMessage(text, MessageLineCount(text));
    ShowSide(target, target->side);
    // The link is set both ways, because Load refuses a protection that is not mirrored.
    target->protectedBy = protector;
    protector->protecting = target;
    PlaySoundEffect("protection.wav");

    // The arrow has two frames, dark and then light, so ShowSide can pick the frame by the
    // target's side.
    auto* arrow = CORE_NEW ConnectorSprite(Zorvel::Sprite::AnimationList{
        OneFrameAnimation("protectArrowDark.png"), OneFrameAnimation("protectArrowLight.png")});
    target->protectionArrow = arrow;
    ShowSide(arrow, target->side);
    arrow->ChangeZOrder(-0.2f);
    // Without a layer, the arrow is still recorded in target->protectionArrow but is never
    // inserted.
    if (Zorvel::Layer* layer = MatchLayer())
        layer->InsertGameObject(arrow, false, nullptr);
    // Masking with 3 keeps the row within 0..3; entry comes from CandidateIndex over four
    // candidates, so it is also within 0..3.
    const ArrowPlacement& place = ArrowPlacements[protector->orientation & 3][entry];
    arrow->MoveToX(target->PositionX() + place.dx);
    arrow->MoveToY(target->PositionY() + place.dy);
    arrow->ChangeRotation(place.rotation);
}

void LevelPlay::TakeThreatenedArchetypeAway(BoardTile* archetype)
{
    // The sound follows what the kind fears: fire.wav for the five Fire kinds, water.wav for any
    // other.
    PlaySoundEffect(FearsFire(archetype->kind) ? "fire.wav" : "water.wav");
    BreakProtectionGiven(archetype);
    // Attached tiles stay on the board but lose their link both ways, so neither side names the
    // other.
    for (BoardTile*& attached : archetype->equipSlots) {
        if (attached == nullptr)
            continue;
        attached->attachedTo = nullptr;
        attached = nullptr;
    }
    ClearTileCells(board, archetype);
    RemoveDisplayObject(archetype);
}

// Runs the played spirit's effect once per frame; each effect decides on its own when to set
// MoveFinished.
void LevelPlay::UpdateSpiritInteraction(float)
{
    UpdateHoverPreview();
    switch (playedSpiritKind) {
    case KindBull: BullCharge(); break;
    case KindOwl: OwlGift(); break;
    case KindSerpent: SerpentBite(); break;
    case KindFox: FoxDistract(); break;
    case KindRaven: RavenSteal(); break;
    case KindWeasel: WeaselSwap(); break;
    case KindMonkey: MonkeyInvert(); break;
    case KindChameleon: ChameleonLure(); break;
    case KindHorse: HorseRetrieve(); break;
    default:
        // No effect would ever end the state: the move is over.
        actionCode = MoveFinished;
        break;
    }
    // The same preview rule as in the other interaction states: the preview is removed once this
    // state's code is left.
    if (actionCode != SpiritPlayed)
        RemovePreview();
}
