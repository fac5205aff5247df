// The spirits of a match: the Owl, Serpent, Fox and Weasel act at once; the
// Bull, Monkey, Raven, Chameleon and Horse mark what their player may choose
// and act on the choice.
#include "Core_Random.h"
#include "Nocterra_BoardTile.h"
#include "Nocterra_BullParticleSystem.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_ChameleonParticleSystem.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_HorseParticleSystem.h"
#include "Nocterra_LevelPlay.h"
#include "Nocterra_MatchRules.h"
#include "Nocterra_MonkeyParticleSystem.h"
#include "Nocterra_RavenParticleSystem.h"
#include "Nocterra_SpiritParticles.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"

#include <utility>

namespace {

// Archetype kind names as the rules' messages write them.
const char* const ArchetypeNames[] = {"Mother", "Father", "Friend", "Innocent", "Lover",
                                      "Sage", "Rebel", "Leader", "Trickster", "Soldier"};

// Indexed directly by archetype kind through ShowKindMessage, so the ten entries must keep the
// order of the kind values from KindMother to KindSoldier; the three tables below follow the same
// rule.
const char* const BullShieldMessages[] = {
    "The Mother uses the shield to defend\nagainst the Bull's Charge.",
    "The Father uses the shield to defend\nagainst the Bull's Charge.",
    "The Friend uses the shield to defend\nagainst the Bull's Charge.",
    "The Innocent uses the shield to defend\nagainst the Bull's Charge.",
    "The Lover uses the shield to defend\nagainst the Bull's Charge.",
    "The Sage uses the shield to defend\nagainst the Bull's Charge.",
    "The Rebel uses the shield to defend\nagainst the Bull's Charge.",
    "The Leader uses the shield to defend\nagainst the Bull's Charge.",
    "The Trickster uses the shield to defend\nagainst the Bull's Charge.",
    "The Soldier uses the shield to defend\nagainst the Bull's Charge.",
};

const char* const BullSwordMessages[] = {
    "The Mother fends off the Bull with the\nSword.",
    "The Father fends off the Bull with the\nSword.",
    "The Friend fends off the Bull with the\nSword.",
    "The Innocent fends off the Bull with the\nSword.",
    "The Lover fends off the Bull with the\nSword.",
    "The Sage fends off the Bull with the Sword.",
    "The Rebel fends off the Bull with the\nSword.",
    "The Leader fends off the Bull with the\nSword.",
    "The Trickster fends off the Bull with the\nSword.",
    "The Soldier fends off the Bull with the\nSword.",
};

const char* const MonkeyRingMessages[] = {
    "The Ring reminds the Mother of where\ntheir loyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Father of where\ntheir loyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Friend of where\ntheir loyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Innocent of where\ntheir loyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Lover of where\ntheir loyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Sage of where their\nloyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Rebel of where\ntheir loyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Leader of where\ntheir loyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Trickster of where\ntheir loyalties lie, protecting them from\nInversion.",
    "The Ring reminds the Soldier of where\ntheir loyalties lie, protecting them from\nInversion.",
};

const char* const MonkeySwordMessages[] = {
    "The Mother fends off the Monkey with\nthe Sword.",
    "The Father fends off the Monkey with\nthe Sword.",
    "The Friend fends off the Monkey with the\nSword.",
    "The Innocent fends off the Monkey with\nthe Sword.",
    "The Lover fends off the Monkey with the\nSword.",
    "The Sage fends off the Monkey with the\nSword.",
    "The Rebel fends off the Monkey with the\nSword.",
    "The Leader fends off the Monkey with\nthe Sword.",
    "The Trickster fends off the Monkey with\nthe Sword.",
    "The Soldier fends off the Monkey with\nthe Sword.",
};

// The first index is the archetype kind; the second is 0 for side 0 (the Hypnos wording) and 1 for
// any other side, chosen by LureArchetype after the tile has been turned over.
const char* const ChameleonMessages[][2] = {
    {"The Chameleon spirit lures the Mother to\njoin the side of Hypnos.", "The Chameleon spirit lures the Mother to\njoin the side of Epiales."},
    {"The Chameleon spirit lures the Father to\njoin the side of Hypnos.", "The Chameleon spirit lures the Father to\njoin the side of Epiales."},
    {"The Chameleon spirit lures the Friend to\njoin the side of Hypnos.", "The Chameleon spirit lures the Friend to\njoin the side of Epiales."},
    {"The Chameleon spirit lures the Innocent\nto join the side of Hypnos.", "The Chameleon spirit lures the Innocent\nto join the side of Epiales."},
    {"The Chameleon spirit lures the Lover to\njoin the side of Hypnos.", "The Chameleon spirit lures the Lover to\njoin the side of Epiales."},
    {"The Chameleon spirit lures the Sage to\njoin the side of Hypnos.", "The Chameleon spirit lures the Sage to\njoin the side of Epiales."},
    {"The Chameleon spirit lures the Rebel to\njoin the side of Hypnos.", "The Chameleon spirit lures the Rebel to\njoin the side of Epiales."},
    {"The Chameleon spirit lures the Leader to\njoin the side of Hypnos.", "The Chameleon spirit lures the Leader to\njoin the side of Epiales."},
    {"The Chameleon spirit lures the Trickster\nto join the side of Hypnos.", "The Chameleon spirit lures the Trickster\nto join the side of Epiales."},
    {"The Chameleon spirit lures the Soldier to\njoin the side of Hypnos.", "The Chameleon spirit lures the Soldier to\njoin the side of Epiales."},
};

// By card kind: where the Horse's message breaks its line, before or after
// the name.
const char* const HorseMessages[] = {
    "The Horse spirit retrieves the lost Mother\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Father\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Friend\nfrom the netherworld.",
    "The Horse spirit retrieves the lost\nInnocent from the netherworld.",
    "The Horse spirit retrieves the lost Lover\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Sage\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Rebel\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Leader\nfrom the netherworld.",
    "The Horse spirit retrieves the lost\nTrickster from the netherworld.",
    "The Horse spirit retrieves the lost Soldier\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Fire\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Water\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Wind\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Earth\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Mask\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Crown\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Ring\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Sword\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Shield\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Horn\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Drum\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Mirror\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Coin\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Bull\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Owl\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Serpent\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Fox\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Raven\nfrom the netherworld.",
    "The Horse spirit retrieves the lost Weasel\nfrom the netherworld.",
    "The Horse spirit retrieves the lost\nMonkey from the netherworld.",
    "The Horse spirit retrieves the lost\nChameleon from the netherworld.",
    "The Horse spirit retrieves the lost Horse\nfrom the netherworld.",
};

// The discard-pile markers, in pile order: archetypes, symbols, spirits.
const char* const PileMarkerNames[] = {"DiscardArchetype", "DiscardSymbol", "DiscardSpirit"};

// An inclusive range, so KindMother and KindSoldier themselves count as archetypes.
bool IsArchetypeKind(int32_t kind)
{
    return kind >= KindMother && kind <= KindSoldier;
}

// Shows text in the log with its own line count.
void ShowRuleMessage(LevelPlay& level, const char* text)
{
    // The line count is taken from the text itself, so the log reserves as many rows as the
    // message has line breaks plus whatever MessageLineCount adds.
    level.ShowMessage(text, MessageLineCount(text));
}

// Shows the message of an archetype kind from a table of ten; nothing for
// another kind.
void ShowKindMessage(LevelPlay& level, const char* const (&messages)[10], int32_t kind)
{
    // The range check is what keeps messages[kind] inside the ten entries; a symbol or spirit kind
    // shows nothing.
    if (IsArchetypeKind(kind))
        ShowRuleMessage(level, messages[kind]);
}

// Half the game's resolution in integers (640 and 360 at 1280 x 720).
void HalfResolution(float& halfWidth, float& halfHeight)
{
    // The division is done in integers before the cast, so an odd width such as 1281 gives 640,
    // not 640.5; with no game instance both halves are 0 and window pixels are used unshifted.
    const Zorvel::Game* game = Zorvel::Game::Instance();
    halfWidth = game != nullptr ? static_cast<float>(game->ResolutionWidth() / 2) : 0.0f;
    halfHeight = game != nullptr ? static_cast<float>(game->ResolutionHeight() / 2) : 0.0f;
}

// Whether the mouse (window pixels) lies in column c or row r of the board.
bool MouseInColumn(int32_t x, int32_t c)
{
    // Half-open ranges: a pixel exactly on the boundary between columns c and c + 1 belongs to c +
    // 1, so no pixel lies in two columns.
    return x >= BoardLeftPixel + BoardCellPixels * c && x < BoardLeftPixel + BoardCellPixels * (c + 1);
}

bool MouseInRow(int32_t y, int32_t r)
{
    // Rows are counted upward from BoardBottomPixel with the same half-open rule as columns.
    return y >= BoardBottomPixel + BoardCellPixels * r && y < BoardBottomPixel + BoardCellPixels * (r + 1);
}

// A hand card drawn enlarged (scale 1) or at rest (scale 0.5), with its
// centre offset taken from the new scale.
void ScaleCard(Zorvel::Sprite* sprite, float scale, float z)
{
    // Only the z order and scale change here; callers that need a new centre set it afterwards,
    // and HalfFrameWidth and HalfFrameHeight then read the scale just set.
    sprite->ChangeZOrder(z);
    sprite->ChangeScaleX(scale);
    sprite->ChangeScaleY(scale);
}

float HalfFrameWidth(const Zorvel::Sprite* sprite)
{
    // Frame 0's width times the current scale, halved: a 200-pixel frame at scale 0.5 gives 50.
    return static_cast<float>(sprite->AnimationFrameWidth(0)) * sprite->ScaleX() * 0.5f;
}

float HalfFrameHeight(const Zorvel::Sprite* sprite)
{
    return static_cast<float>(sprite->AnimationFrameHeight(0)) * sprite->ScaleY() * 0.5f;
}

// The block of three cells by three that a hovered cell chooses: its centre
// never lies on the board's rim.
int32_t BlockCentre(int32_t cell)
{
    // Cell 0 becomes 1, the last cell becomes BoardSide - 2 and every other cell stays, so the
    // block from centre - 1 to centre + 1 always stays on the board; with a hovered column 0 and
    // row 5, the centre is (1, 5).
    return cell == 0 ? 1 : (cell == BoardSide - 1 ? BoardSide - 2 : cell);
}

} // namespace

// The setUp arguments are passed to the new system's SetUpForSide: the current player, plus the
// opponent's hand count for the Raven.
template <class System, class... SetUp>
System* LevelPlay::StartSpiritMarker(SetUp... setUp)
{
    Zorvel::Layer* layer = MatchLayer();
    // With no match layer there is nothing to draw on, and the nullptr return makes every caller
    // finish the move at once.
    if (layer == nullptr)
        return nullptr;
    Core::ObjectPtr held(CORE_NEW System(SpiritParticleTexturePath(), 100, 256.0f, Math::Vector2D(0.0f, 0.0f)));
    auto* marker = held.GetAs<System>();
    marker->SetUpForSide(setUp...);
    layer->InsertGameObject(marker, false, nullptr);
    return marker;
}

// Removes the marker from the display, then nulls the caller's own pointer through the reference
// so the next frame starts or skips the spirit correctly, and ends the move.
void LevelPlay::EndSpiritEffect(Zorvel::ParticleSystem*& effect)
{
    RemoveDisplayObject(effect);
    effect = nullptr;
    actionCode = MoveFinished;
}

// Only forgets the Bull, Raven, Chameleon and all three Horse pointers; it removes nothing from
// the display, and markerEffect is not touched here.
void LevelPlay::ResetSpiritEffects()
{
    bullEffect = nullptr;
    ravenEffect = nullptr;
    chameleonEffect = nullptr;
    for (Zorvel::ParticleSystem*& effect : horseEffects)
        effect = nullptr;
}

// ---- Weasel, Fox, Serpent, Owl ---------------------------------------------

void LevelPlay::WeaselSwap()
{
    // All HandCapacity slots are swapped, not just the counted ones, so each hand's trailing empty
    // slots move with it.
    for (int32_t i = 0; i < HandCapacity; ++i) {
        std::swap(hypnosHand[i], epialesHand[i]);
        std::swap(hypnosHandSprites[i], epialesHandSprites[i]);
    }
    std::swap(hypnosHandCount, epialesHandCount);
    // After the swap each hand is laid out again; the player whose turn it is sees their cards on
    // frame 0, while the other side's cards use frame 1 and are reset to plain white modulation.
    for (int32_t side : {HypnosSide, EpialesSide}) {
        LayOutHand(side, true);
        const bool ownTurn = currentPlayer == side;
        CardSprite** sprites = Hand(side).sprites;
        for (int32_t i = 0; i < *Hand(side).count; ++i) {
            ShowSide(sprites[i], ownTurn ? 0 : 1);
            if (!ownTurn && sprites[i] != nullptr)
                sprites[i]->ChangeModulationColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
    ShowRuleMessage(*this, "The Weasel sneaks across the dream and\nswaps the resources of Hypnos and\nEpiales.");
    PlaySoundEffect("spirit.wav");
    // Weasel, Fox, Serpent and Owl each finish the move in this one call, with no marker and no
    // mouse input.
    actionCode = MoveFinished;
}

void LevelPlay::FoxDistract()
{
    // Only sets extraTurn; the message names the current player as the one gaining actions and the
    // other as the one distracted.
    extraTurn = true;
    ShowRuleMessage(*this, currentPlayer == 0
                               ? "The spirit of the Fox distracts Epiales and\nallows Hypnos to take additional actions\nto affect the dream."
                               : "The spirit of the Fox distracts Hypnos and\nallows Epiales to take additional actions\nto affect the dream.");
    PlaySoundEffect("spirit.wav");
    actionCode = MoveFinished;
}

void LevelPlay::SerpentBite()
{
    ShowRuleMessage(*this, currentPlayer == 0
                               ? "The Serpent lashes out and bites Epiales,\ncausing him to drop two of his resources."
                               : "The Serpent lashes out and bites Hypnos,\ncausing him to drop two of his resources.");
    // currentPlayer 0 maps to Epiales as the victim; any other value maps to Hypnos.
    const int32_t opponent = currentPlayer == 0 ? EpialesSide : HypnosSide;
    // Two independent drops; if the opponent holds one card, the second call returns early on the
    // empty hand.
    DropRandomCard(opponent);
    DropRandomCard(opponent);
    PlaySoundEffect("spirit.wav");
    actionCode = MoveFinished;
}

void LevelPlay::DropRandomCard(int32_t side)
{
    const HandView hand = Hand(side);
    int32_t& count = *hand.count;
    // An empty hand has nothing to drop.
    if (count <= 0)
        return;
    Card** cards = hand.cards;
    CardSprite** sprites = hand.sprites;
    // The index lies in [0, count): with 3 cards and a random value of 7, card 1 is dropped.
    const int32_t index = Core::Random::Next() % count;
    Card* card = cards[index];
    CardSprite* sprite = sprites[index];
    // The dropped sprite is shrunk to half scale, re-centred, shown face up and put on the pile
    // matching its own category; a card with no sprite still leaves the hand below.
    if (sprite != nullptr) {
        sprite->ChangeZOrder(-0.3f);
        sprite->ChangeScaleX(0.5f);
        sprite->ChangeScaleY(0.5f);
        sprite->ChangeCenter(Math::Point2D(0.0f, 0.0f));
        ShowSide(sprite, 0);
        const int32_t category = sprite->category;
        const Core::String pileName = category == ArchetypeCategory ? "DiscardArchetype"
                                      : category == SpiritCategory  ? "DiscardSpirit"
                                                                    : "DiscardSymbol";
        CardSprite** shown = ShownDiscard(pileName);
        // If the pile currently shows the played card's sprite, keptPlayedSprite records it before
        // PutOnDiscardPile puts the dropped sprite on top.
        if (shown != nullptr && *shown != nullptr && *shown == playedCardSprite)
            keptPlayedSprite = playedCardSprite;
        PutOnDiscardPile(sprite, pileName);
    }
    // The count is decremented before the shift; with 4 cards and index 1, slots 2 onward each
    // move down one and the last slot is cleared.
    --count;
    for (int32_t i = index; i + 1 < HandCapacity; ++i) {
        cards[i] = cards[i + 1];
        sprites[i] = sprites[i + 1];
    }
    cards[HandCapacity - 1] = nullptr;
    sprites[HandCapacity - 1] = nullptr;
    // The card itself is pushed onto the pile chosen by its own category, so every category other
    // than archetype or spirit goes to the symbol pile.
    if (card != nullptr) {
        const int32_t category = card->GetCategory();
        if (category == ArchetypeCategory)
            archetypePile[archetypePileCount++] = card;
        else if (category == SpiritCategory)
            spiritPile[spiritPileCount++] = card;
        else
            symbolPile[symbolPileCount++] = card;
    }
    // The hand is laid out again so the remaining sprites close the gap.
    LayOutHand(side, true);
}

void LevelPlay::OwlGift()
{
    ShowRuleMessage(*this, currentPlayer == 0
                               ? "The spirit of the Owl brings Hypnos two\nadditional resources to use in the dream."
                               : "The spirit of the Owl brings Epiales two\nadditional resources to use in the dream.");
    // Two draws for the current player: player 0 draws into the Hypnos hand, any other value into
    // the Epiales hand.
    for (int draw = 0; draw < 2; ++draw) {
        if (currentPlayer == 0)
            DrawCardHypnos();
        else
            DrawCardEpiales();
    }
    PlaySoundEffect("spirit.wav");
    actionCode = MoveFinished;
}

// ---- Bull ---------------------------------------------------------------------

void LevelPlay::BullCharge()
{
    // Called each frame until a click ends it; the first call creates the marker at the board's
    // lower-left corner, shifted by half the resolution from window pixels into centred level
    // coordinates.
    const MousePoint mouse = ReadMouse();
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    HalfResolution(halfWidth, halfHeight);
    if (bullEffect == nullptr) {
        bullEffect = StartSpiritMarker<BullParticleSystem>(currentPlayer);
        if (bullEffect == nullptr) {
            actionCode = MoveFinished;
            return;
        }
        bullEffect->MoveTo(Math::Point2D(BoardLeftPixel - halfWidth, BoardBottomPixel - halfHeight));
        PlaySoundEffect("spirit.wav");
    }
    auto* bull = static_cast<BullParticleSystem*>(bullEffect);
    // Direction 1 sweeps a row; every other direction sweeps a column.
    const bool rows = bull->GetDirection() == 1;
    // The loop also stops once the charge has ended, so a single click cannot trample two lines.
    for (int32_t line = 0; line < BoardSide && bullEffect != nullptr; ++line) {
        // Only the line under the mouse moves the marker: a row puts it on the board's left at the
        // top edge of that row (line + 1), a column puts it at the column's left edge on the
        // board's bottom.
        if (rows ? !MouseInRow(mouse.y, line) : !MouseInColumn(mouse.x, line))
            continue;
        if (rows)
            bull->MoveTo(Math::Point2D(BoardLeftPixel - halfWidth,
                                       BoardBottomPixel + BoardCellPixels * (line + 1) - halfHeight));
        else
            bull->MoveTo(Math::Point2D(BoardLeftPixel + BoardCellPixels * line - halfWidth,
                                       BoardBottomPixel - halfHeight));
        // A left click tramples the hovered line, then removes the marker and finishes the move.
        if (IsMouseTriggered(0)) {
            TrampleLine(rows, line);
            ShowRuleMessage(*this, "The Bull spirit charges through the\ndream, destroying everything in its path.");
            EndSpiritEffect(bullEffect);
        }
    }
    // Button 2 turns the sweep between rows and columns; the check on bullEffect skips the toggle
    // on a frame where the charge has already ended.
    if (IsMouseTriggered(2) && bullEffect != nullptr)
        bull->ToggleDirection();
}

void LevelPlay::TrampleLine(bool rows, int32_t line)
{
    // The line's board indices in order: for a row, k walks the columns at that row; for a column,
    // k walks the rows.
    int32_t cells[BoardSide];
    for (int32_t k = 0; k < BoardSide; ++k)
        cells[k] = rows ? BoardIndex(k, line) : BoardIndex(line, k);
    // Whether the tile occupies any of the line's cells from position from onward.
    const auto inLine = [&](const BoardTile* tile, int32_t from) {
        for (int32_t k = from; k < BoardSide; ++k)
            if (board[cells[k]] == tile)
                return true;
        return false;
    };
    for (int32_t k = 0; k < BoardSide; ++k) {
        BoardTile* tile = board[cells[k]];
        // A tile covering several cells of the line is handled only at its last cell, so it is
        // trampled or spared exactly once.
        if (tile == nullptr || inLine(tile, k + 1))
            continue;
        // A symbol whose archetype is also in the line is skipped here; the archetype's own
        // handling detaches it.
        if (tile->attachedTo != nullptr && inLine(tile->attachedTo, 0))
            continue;
        if (tile->category == ArchetypeCategory) {
            // A shield is checked before a sword, so an archetype holding both gives the shield
            // sound and message.
            const char* sound = tile->hasShield ? "shield.wav" : (tile->hasSword ? "sword.wav" : nullptr);
            if (sound != nullptr) {
                // Columns pass a guarded archetype silently; rows tell it.
                if (rows) {
                    PlaySoundEffect(sound);
                    ShowKindMessage(*this, tile->hasShield ? BullShieldMessages : BullSwordMessages, tile->kind);
                }
                continue;
            }
            // Protection links are broken in both directions before the archetype leaves the
            // board.
            BreakProtectionHeld(tile);
            BreakProtectionGiven(tile);
            // Equipped symbols are detached from the archetype: a column sweep calls Unequip,
            // while a row sweep removes the hinge and clears both links itself; a detached symbol
            // outside the line stays on the board.
            for (int32_t slot = 0; slot < EquipSlotCount; ++slot) {
                BoardTile* attached = tile->equipSlots[slot];
                if (attached == nullptr)
                    continue;
                if (!rows) {
                    tile->Unequip(attached);
                    continue;
                }
                RemoveDisplayObject(attached->equipHinge);
                attached->equipHinge = nullptr;
                attached->attachedTo = nullptr;
                tile->equipSlots[slot] = nullptr;
            }
        } else {
            // A shield or sword that is attached to an archetype survives, and a row sweep names
            // the owning archetype in the message.
            const bool guard = tile->kind == KindShield || tile->kind == KindSword;
            if (guard && tile->attachedTo != nullptr) {
                if (rows) {
                    PlaySoundEffect(tile->kind == KindShield ? "shield.wav" : "sword.wav");
                    ShowKindMessage(*this, tile->kind == KindShield ? BullShieldMessages : BullSwordMessages,
                                    tile->attachedTo->kind);
                }
                continue;
            }
            // Any other attached symbol is unequipped from its owner before it is removed.
            if (tile->attachedTo != nullptr)
                tile->attachedTo->Unequip(tile);
        }
        // Every board cell holding the tile is cleared before its display object goes.
        ClearTileCells(board, tile);
        RemoveDisplayObject(tile);
    }
}

// ---- Monkey -------------------------------------------------------------------

void LevelPlay::MonkeyInvert()
{
    const MousePoint mouse = ReadMouse();
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    HalfResolution(halfWidth, halfHeight);
    // Uses the shared markerEffect pointer, created on the first call at the board's lower-left
    // corner.
    if (markerEffect == nullptr) {
        markerEffect = StartSpiritMarker<MonkeyParticleSystem>(currentPlayer);
        if (markerEffect == nullptr) {
            actionCode = MoveFinished;
            return;
        }
        markerEffect->MoveTo(Math::Point2D(BoardLeftPixel - halfWidth, BoardBottomPixel - halfHeight));
        PlaySoundEffect("spirit.wav");
    }
    int32_t column = 0;
    int32_t row = 0;
    // With the mouse off the board the marker stays where it was and no click is read.
    if (!BoardCellAtPixel(mouse.x, mouse.y, column, row))
        return;
    const int32_t cx = BlockCentre(column);
    const int32_t cy = BlockCentre(row);
    // The marker sits at the block's lower-left cell, column cx - 1 and row cy - 1, in level
    // coordinates.
    markerEffect->MoveTo(Math::Point2D(BoardLeftPixel - BoardCellPixels + BoardCellPixels * cx - halfWidth,
                                       BoardBottomPixel - BoardCellPixels + BoardCellPixels * cy - halfHeight));
    BoardTile* block[9];
    int32_t entry = 0;
    // The nine entries are ordered by column, then row; for a hovered cell (0, 5) they cover
    // columns 0 to 2 and rows 4 to 6.
    for (int32_t c = cx - 1; c <= cx + 1; ++c)
        for (int32_t r = cy - 1; r <= cy + 1; ++r)
            block[entry++] = board[BoardIndex(c, r)];
    // The block is gathered every frame but is inverted only on a left click, which also ends the
    // Monkey.
    if (!IsMouseTriggered(0))
        return;
    InvertBlock(block);
    EndSpiritEffect(markerEffect);
}

void LevelPlay::InvertBlock(BoardTile* block[9])
{
    // Whether a non-null tile appears in the block at any index other than except.
    const auto listed = [&](const BoardTile* tile, int32_t except) {
        for (int32_t i = 0; i < 9; ++i)
            if (i != except && block[i] == tile && tile != nullptr)
                return true;
        return false;
    };
    // Each tile once, at its last entry.
    for (int32_t i = 0; i < 9; ++i)
        for (int32_t j = i + 1; j < 9; ++j)
            if (block[i] != nullptr && block[j] == block[i])
                block[i] = nullptr;
    // Attached symbols go with their listed archetype.
    for (int32_t i = 0; i < 9; ++i)
        if (block[i] != nullptr && block[i]->attachedTo != nullptr && listed(block[i]->attachedTo, i))
            block[i] = nullptr;
    // Each remaining tile is checked in order: an archetype holding a ring, then one holding a
    // sword, then a ring or sword attached to an owner, each playing a sound and naming the
    // archetype; a protected tile is kept out silently, and any other tile stays to be inverted.
    for (int32_t i = 0; i < 9; ++i) {
        BoardTile*& tile = block[i];
        if (tile == nullptr)
            continue;
        const BoardTile* owner = tile->attachedTo;
        if (tile->hasRing) {
            PlaySoundEffect("ring.wav");
            ShowKindMessage(*this, MonkeyRingMessages, tile->kind);
        } else if (tile->hasSword) {
            PlaySoundEffect("sword.wav");
            ShowKindMessage(*this, MonkeySwordMessages, tile->kind);
        } else if (tile->kind == KindRing && owner != nullptr) {
            PlaySoundEffect("ring.wav");
            ShowKindMessage(*this, MonkeyRingMessages, owner->kind);
        } else if (tile->kind == KindSword && owner != nullptr) {
            PlaySoundEffect("sword.wav");
            ShowKindMessage(*this, MonkeySwordMessages, owner->kind);
        } else if (tile->protectedBy == nullptr) {
            continue;
        }
        tile = nullptr;
    }
    // Archetypes drop the protection they give and are turned over; symbols leave their owner and
    // switch to the other side's face.
    int32_t inverted = 0;
    for (int32_t i = 0; i < 9; ++i) {
        BoardTile* tile = block[i];
        if (tile == nullptr)
            continue;
        if (tile->category == ArchetypeCategory) {
            BreakProtectionGiven(tile);
            TurnArchetypeOver(tile);
        } else {
            if (tile->attachedTo != nullptr)
                tile->attachedTo->Unequip(tile);
            tile->side = OtherSide(tile->side);
            ShowSide(tile, tile->side);
        }
        ++inverted;
    }
    // Sound and message come only if something turned over, but MonkeyInvert ends the spirit on
    // the click either way.
    if (inverted > 0) {
        PlaySoundEffect("invert.wav");
        ShowRuleMessage(*this, "The Monkey spirit causes mischief by\nInverting a group of Symbols and\nArchetypes within the dream.");
    }
}

// ---- Raven --------------------------------------------------------------------

void LevelPlay::RavenSteal()
{
    // The marker's starting checks run only on the first call, while ravenEffect is still null.
    const int32_t acting = currentPlayer == 0 ? HypnosSide : EpialesSide;
    const int32_t opponent = OtherSide(acting);
    if (ravenEffect == nullptr) {
        // No card to take, or no room for it: the spirit is spent.
        if (*Hand(opponent).count == 0 || *Hand(acting).count >= HandCapacity) {
            actionCode = MoveFinished;
            return;
        }
        // The opponent's hand count is passed to the marker's set-up.
        ravenEffect = StartSpiritMarker<RavenParticleSystem>(currentPlayer, *Hand(opponent).count);
        if (ravenEffect == nullptr) {
            actionCode = MoveFinished;
            return;
        }
        // The marker starts at the edge of the opponent's hand area; for a Hypnos steal it is also
        // rotated by half a turn.
        if (acting == HypnosSide) {
            ravenEffect->ChangeRotation(180.0f);
            ravenEffect->MoveTo(Math::Point2D(618.0f, 336.0f));
        } else {
            ravenEffect->MoveTo(Math::Point2D(-618.0f, -337.0f));
        }
    }
    const MousePoint mouse = ReadMouse();
    CardSprite** sprites = Hand(opponent).sprites;
    // Card i's hit region moves 54 level units inward per index; every region is 54 wide except
    // the last card's, which is 108 wide because nothing overlaps it. On the Epiales side, card 0
    // covers x from 564 to 618 unless it is the only card, in which case it covers 510 to 618.
    for (int32_t i = 0; i < *Hand(opponent).count; ++i) {
        CardSprite* sprite = sprites[i];
        if (sprite == nullptr)
            continue;
        const bool last = i == *Hand(opponent).count - 1;
        bool pointed = false;
        if (opponent == EpialesSide)
            pointed = mouse.levelX >= (last ? 510.0f : 564.0f) - 54.0f * i && mouse.levelX < 618.0f - 54.0f * i &&
                      mouse.levelY >= 192.0f && mouse.levelY < 336.0f;
        else
            pointed = mouse.levelX >= -618.0f + 54.0f * i &&
                      mouse.levelX < (last ? -510.0f : -564.0f) + 54.0f * i && mouse.levelY >= -337.0f &&
                      mouse.levelY < -193.0f;
        if (!pointed) {
            // A card not under the mouse goes back to half scale, with z rising by 0.1 per index
            // so later cards draw above earlier ones.
            ScaleCard(sprite, 0.5f, static_cast<float>(i) / 10.0f + 1.0f);
            sprite->ChangeCenter(Math::Point2D(-HalfFrameWidth(sprite), -HalfFrameHeight(sprite)));
            continue;
        }
        // Pointing at any card hides the marker, and nothing here shows it again.
        if (ravenEffect != nullptr && ravenEffect->Visible())
            ravenEffect->ChangeVisible(false);
        // The pointed card is drawn at full scale above the rest and shifted inward so it stays on
        // screen.
        ScaleCard(sprite, 1.0f, 2.2f);
        if (opponent == EpialesSide)
            sprite->ChangeCenter(Math::Point2D(108.0f - (HalfFrameWidth(sprite) + 10.0f),
                                               144.0f - (HalfFrameHeight(sprite) + 10.0f)));
        else
            sprite->ChangeCenter(Math::Point2D(10.0f - HalfFrameWidth(sprite), 10.0f - HalfFrameHeight(sprite)));
        // TakeOpponentCard nulls ravenEffect, so the check stops a second card being taken later
        // in the same loop.
        if (IsMouseTriggered(0) && ravenEffect != nullptr)
            TakeOpponentCard(i);
    }
}

void LevelPlay::TakeOpponentCard(int32_t index)
{
    // The index is the position in the opponent's hand; player 0 receives the card into the Hypnos
    // hand.
    if (currentPlayer == 0)
        GiveCardToHypnos(index);
    else
        GiveCardToEpiales(index);
    ShowRuleMessage(*this, currentPlayer == 0 ? "The Raven spirit sweeps in and steals a\nresource from Epiales."
                                              : "The Raven spirit sweeps in and steals a\nresource from Hypnos.");
    RemoveDisplayObject(ravenEffect);
    ravenEffect = nullptr;
    PlaySoundEffect("spirit.wav");
    actionCode = MoveFinished;
}

// ---- Chameleon ----------------------------------------------------------------

bool LevelPlay::IsLurable(const BoardTile* tile) const
{
    // Only an unprotected archetype with no ring and no sword, whose side differs from
    // currentPlayer, can be lured.
    return tile != nullptr && tile->category == ArchetypeCategory && tile->protectedBy == nullptr &&
           !tile->hasRing && !tile->hasSword && tile->side != currentPlayer;
}

void LevelPlay::ChameleonLure()
{
    // The scan for a target and the marker's creation happen only while chameleonEffect is null,
    // on the first call.
    if (chameleonEffect == nullptr) {
        bool anyTarget = false;
        for (const BoardTile* tile : board)
            anyTarget = anyTarget || IsLurable(tile);
        // Nothing on the board can be lured: the spirit is spent.
        if (!anyTarget) {
            actionCode = MoveFinished;
            return;
        }
        chameleonEffect = StartSpiritMarker<ChameleonParticleSystem>(currentPlayer);
        if (chameleonEffect == nullptr) {
            actionCode = MoveFinished;
            return;
        }
        PlaySoundEffect("spirit.wav");
    }
    auto* chameleon = static_cast<ChameleonParticleSystem*>(chameleonEffect);
    const MousePoint mouse = ReadMouse();
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    HalfResolution(halfWidth, halfHeight);
    int32_t column = 0;
    int32_t row = 0;
    // The target is null when the mouse is off the board, and then the pointer form is used.
    BoardTile* target = BoardCellAtPixel(mouse.x, mouse.y, column, row) ? board[BoardIndex(column, row)] : nullptr;
    if (!IsLurable(target)) {
        // In its pointer form the marker simply follows the mouse.
        chameleon->UsePointerForm();
        chameleon->MoveTo(Math::Point2D(mouse.x - halfWidth, mouse.y - halfHeight));
        return;
    }
    chameleon->UseTargetForm();
    // Indexed by the tile's orientation masked to 0–3: orientation 1 gives a rotation of 90 and a
    // shift of 59 pixels right; orientation 3 gives 270 and 59 pixels up.
    static constexpr float Rotations[] = {0.0f, 90.0f, 0.0f, 270.0f};
    static constexpr int32_t OffsetX[] = {0, 59, 0, 0};
    static constexpr int32_t OffsetY[] = {-59, 0, 0, 59};
    const int32_t orientation = target->orientation & 3;
    chameleon->MoveToX(static_cast<float>(BoardLeftPixel + OffsetX[orientation] + BoardCellPixels * target->column) -
                       halfWidth);
    chameleon->MoveToY(static_cast<float>(BoardBottomPixel + OffsetY[orientation] + BoardCellPixels * target->row) -
                       halfHeight);
    chameleon->ChangeRotation(Rotations[orientation]);
    // A left click lures the hovered target, which also ends the spirit.
    if (IsMouseTriggered(0))
        LureArchetype(target);
}

void LevelPlay::LureArchetype(BoardTile* target)
{
    // The archetype drops the protection it gives before it is turned over, and the message is
    // chosen by the side it ends up on.
    BreakProtectionGiven(target);
    TurnArchetypeOver(target);
    PlaySoundEffect("invert.wav");
    if (IsArchetypeKind(target->kind))
        ShowRuleMessage(*this, ChameleonMessages[target->kind][target->side == 0 ? 0 : 1]);
    EndSpiritEffect(chameleonEffect);
}

// ---- Horse --------------------------------------------------------------------

void LevelPlay::HorseRetrieve()
{
    const int32_t acting = currentPlayer == 0 ? HypnosSide : EpialesSide;
    // Snapshot of the pile counts and shown sprites, used only for the start checks.
    const int32_t pileCounts[3] = {archetypePileCount, symbolPileCount, spiritPileCount};
    CardSprite* const shown[3] = {shownArchetypeDiscard, shownSymbolDiscard, shownSpiritDiscard};
    Zorvel::Sprite* markers[3];
    bool anyPile = false;
    for (int32_t pile = 0; pile < 3; ++pile) {
        markers[pile] = FindSpriteByName(PileMarkerNames[pile]);
        // A pile counts only when it has cards, a marker sprite and a shown top sprite.
        anyPile = anyPile || (pileCounts[pile] > 0 && markers[pile] != nullptr && shown[pile] != nullptr);
    }
    // The Horse is starting only while none of the three markers exists.
    const bool starting = horseEffects[0] == nullptr && horseEffects[1] == nullptr && horseEffects[2] == nullptr;
    if (starting) {
        // No pile to take from, or no room in the hand: the Horse is spent.
        if (!anyPile || *Hand(acting).count >= HandCapacity) {
            FinishHorse();
            return;
        }
        // A marker is started for every pile that has a marker sprite and a shown sprite, without
        // checking its count.
        for (int32_t pile = 0; pile < 3; ++pile) {
            if (markers[pile] == nullptr || shown[pile] == nullptr)
                continue;
            horseEffects[pile] = StartSpiritMarker<HorseParticleSystem>(currentPlayer);
            if (horseEffects[pile] != nullptr)
                horseEffects[pile]->MoveTo(markers[pile]->Position());
        }
        PlaySoundEffect("spirit.wav");
    }
    const MousePoint mouse = ReadMouse();
    // The counts and shown sprites are read again each frame, since a retrieve changes them.
    for (int32_t pile = 0; pile < 3; ++pile) {
        Zorvel::Sprite* marker = FindSpriteByName(PileMarkerNames[pile]);
        const int32_t count = pile == 0 ? archetypePileCount : (pile == 1 ? symbolPileCount : spiritPileCount);
        CardSprite* card = pile == 0 ? shownArchetypeDiscard : (pile == 1 ? shownSymbolDiscard : shownSpiritDiscard);
        if (count <= 0 || marker == nullptr)
            continue;
        // The hit region's lower-left corner is offset from the marker's position by fixed
        // amounts, and its size is the marker's scaled frame.
        const float left = marker->PositionX() - 54.0f;
        const float bottom = marker->PositionY() - 72.0f;
        const bool pointed = mouse.levelX >= left &&
                             mouse.levelX <= left + static_cast<float>(marker->AnimationFrameWidth(0)) * marker->ScaleX() &&
                             mouse.levelY >= bottom &&
                             mouse.levelY <= bottom + static_cast<float>(marker->AnimationFrameHeight(0)) * marker->ScaleY();
        // The shown top card of a pile not under the mouse goes back to half scale behind the
        // hand.
        if (!pointed) {
            if (card != nullptr)
                ScaleCard(card, 0.5f, -0.3f);
            continue;
        }
        // Pointing at any pile hides all Horse markers; they stay in existence, so running stays
        // true.
        for (Zorvel::ParticleSystem* effect : horseEffects)
            if (effect != nullptr && effect->Visible())
                effect->ChangeVisible(false);
        if (card != nullptr)
            ScaleCard(card, 1.0f, 2.5f);
        const bool running = horseEffects[0] != nullptr || horseEffects[1] != nullptr || horseEffects[2] != nullptr;
        // A click retrieves only from a pile whose top sprite is shown, while the Horse is still
        // running.
        if (IsMouseTriggered(0) && running && card != nullptr)
            RetrieveFromPile(pile);
    }
}

void LevelPlay::RetrieveFromPile(int32_t pile)
{
    // Piles are indexed 0 for archetypes, 1 for symbols and 2 for spirits, matching
    // PileMarkerNames.
    Card** cards = pile == 0 ? archetypePile : (pile == 1 ? symbolPile : spiritPile);
    int32_t& count = pile == 0 ? archetypePileCount : (pile == 1 ? symbolPileCount : spiritPileCount);
    CardSprite*& shown = pile == 0 ? shownArchetypeDiscard : (pile == 1 ? shownSymbolDiscard : shownSpiritDiscard);
    CardSprite* card = shown;
    if (card->kind >= 0 && card->kind < CardKindCount)
        ShowRuleMessage(*this, HorseMessages[card->kind]);

    const int32_t acting = currentPlayer == 0 ? HypnosSide : EpialesSide;
    const HandView hand = Hand(acting);
    // The pile's top card and its shown sprite go to the end of the acting hand; the room in the
    // hand was checked when the Horse started.
    hand.cards[*hand.count] = cards[count - 1];
    hand.sprites[*hand.count] = card;
    ++*hand.count;
    cards[count - 1] = nullptr;
    --count;
    // The shown slot is cleared because that sprite now belongs to the hand.
    shown = nullptr;

    Zorvel::Sprite* marker = FindSpriteByName(PileMarkerNames[pile]);
    Zorvel::Layer* layer = MatchLayer();
    // A new top sprite is built only for the archetype and symbol piles; the spirit pile's shown
    // sprite is set by FinishHorse.
    if (pile != 2 && count > 0 && cards[count - 1] != nullptr && marker != nullptr && layer != nullptr) {
        const Card* top = cards[count - 1];
        const int32_t kind = top->kind;
        // Two one-frame animations: the face named after the card kind, then the back.
        auto* sprite = CORE_NEW CardSprite(Zorvel::Sprite::AnimationList{
            OneFrameAnimation(Core::String(CardKindName(kind)) + "Card.png"), OneFrameAnimation("CardBack.png")});
        sprite->ChangeScaleX(0.5f);
        sprite->ChangeScaleY(0.5f);
        sprite->ChangeZOrder(-0.3f);
        sprite->MoveTo(marker->Position());
        layer->InsertGameObject(sprite, false, nullptr);
        sprite->category = top->GetCategory();
        sprite->kind = kind;
        shown = sprite;
    }
    // FinishHorse runs before the layout, so the played card is already filed when the hand is
    // redrawn.
    FinishHorse();
    LayOutHand(acting, true);
}

void LevelPlay::FinishHorse()
{
    // The played card's sprite replaces the shown spirit sprite at the spirit pile's marker; the
    // old shown sprite is removed even if no marker is found.
    if (playedCardSprite != nullptr) {
        playedCardSprite->ChangeZOrder(-0.3f);
        playedCardSprite->ChangeCenter(Math::Point2D(0.0f, 0.0f));
        playedCardSprite->ChangeScaleX(0.5f);
        playedCardSprite->ChangeScaleY(0.5f);
        if (shownSpiritDiscard != nullptr) {
            RemoveDisplayObject(shownSpiritDiscard);
            shownSpiritDiscard = nullptr;
        }
        if (Zorvel::Sprite* marker = FindSpriteByName("DiscardSpirit")) {
            playedCardSprite->MoveTo(marker->Position());
            shownSpiritDiscard = playedCardSprite;
        }
    }
    // The played card is pushed onto the spirit pile only while there is room below DeckSize.
    if (playedCard != nullptr && spiritPileCount < DeckSize)
        spiritPile[spiritPileCount++] = playedCard;
    // All three Horse markers are removed and forgotten, so the next Horse starts fresh.
    for (Zorvel::ParticleSystem*& effect : horseEffects) {
        RemoveDisplayObject(effect);
        effect = nullptr;
    }
    actionCode = MoveFinished;
}
