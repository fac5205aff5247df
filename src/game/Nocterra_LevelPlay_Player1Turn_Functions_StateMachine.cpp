/*
 * Runs a turn of the match as the enter and update functions of a state machine, together with the
 * predicates that pick its transitions. The update functions steer the machine only by writing
 * actionCode, and the predicates compare against it. A move goes from card selection to placing a
 * tile, where the lay functions fill neighbourTiles and keep newTile, then to the state that
 * resolves what was laid, and back to StartNewTurn. StartNewTurn accounts for the played card and
 * ends the turn once nothing more is left to play. It holds the change of player back until the
 * background fade for the new board balance has run.
 */
#include "Nocterra_LevelPlay.h"

#include "Math_Color.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_TransitionSprite.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"

#include <algorithm>

namespace {

// Tints for hand sprites: FullColour leaves a card as drawn, and DimmedColour halves red, green
// and blue to mark a card whose class was played this turn or that has nothing to act on.
const Math::Color FullColour(1.0f, 1.0f, 1.0f, 1.0f);
const Math::Color DimmedColour(0.5f, 0.5f, 0.5f, 1.0f);

// Button indices for IsMouseTriggered: left clicks and lays tiles, right turns the tile being
// placed.
constexpr int32_t LeftButton = 0;
constexpr int32_t RightButton = 2;

// The three backgrounds of the match, in the order of the fade table.
enum Background { DreamBackground = 0, NeutralBackground = 1, NightmareBackground = 2 };

// Looked up each frame by UpdateStartNewTurn and indexed by Background; a name with no sprite
// gives a null entry, which the opacity helpers skip.
const char* const BackgroundNames[3] = {"DreamBG", "NeutralBG", "NightmareBG"};

// The fades by mode: the background fading out, the one fading in.
struct Fade {
    Background out;
    Background in;
};
// Indexed by backgroundFadeMode, 0 to 5; mode 5, for instance, fades Nightmare out and Dream in.
constexpr Fade Fades[6] = {
    {NeutralBackground, DreamBackground},   {NeutralBackground, NightmareBackground},
    {DreamBackground, NeutralBackground},   {DreamBackground, NightmareBackground},
    {NightmareBackground, NeutralBackground}, {NightmareBackground, DreamBackground},
};

// A background missing from the scenery counts as fully transparent and
// takes no change.
float OpacityOf(const Zorvel::Sprite* background)
{
    return background != nullptr ? background->Opacity() : 0.0f;
}

void SetOpacity(Zorvel::Sprite* background, float opacity)
{
    if (background != nullptr)
        background->ChangeOpacity(opacity);
}

// The category class of a card: 0 archetypes, 1 elements and symbols, 2
// spirits.
int32_t CategoryClass(int32_t category)
{
    if (category == ArchetypeCategory)
        return 0;
    // Any category other than archetype and spirit lands in class 1; the result indexes the
    // three-slot played and held arrays of EndTurnWhenDone.
    return category == SpiritCategory ? 2 : 1;
}

// Only the cells at c + 1 and r + 1 are tried, since every adjacent pair is reached from its
// lower-numbered cell; the edge guards keep the search on the board.
bool HasFreeDominoSpace(BoardTile* const* board)
{
    for (int32_t c = 0; c < BoardSide; ++c) {
        for (int32_t r = 0; r < BoardSide; ++r) {
            if (board[BoardIndex(c, r)] != nullptr)
                continue;
            if ((c + 1 < BoardSide && board[BoardIndex(c + 1, r)] == nullptr) ||
                (r + 1 < BoardSide && board[BoardIndex(c, r + 1)] == nullptr))
                return true;
        }
    }
    return false;
}

bool HasFreeCell(BoardTile* const* board)
{
    return std::find(board, board + BoardCellCount, nullptr) != board + BoardCellCount;
}

// Clears the board cells a tile covers.
void ClearCells(BoardTile** board, const BoardTile* tile)
{
    // A cell is cleared only while it still points at this tile, so a cell another tile has taken
    // since is left alone; a coordinate outside the board is skipped.
    if (IsInsideBoard(tile->column, tile->row) && board[BoardIndex(tile->column, tile->row)] == tile)
        board[BoardIndex(tile->column, tile->row)] = nullptr;
    if (IsInsideBoard(tile->secondColumn, tile->secondRow) && board[BoardIndex(tile->secondColumn, tile->secondRow)] == tile)
        board[BoardIndex(tile->secondColumn, tile->secondRow)] = nullptr;
}

// Whether a mouse position in level coordinates lies on a sprite's frame.
bool IsOverButton(const Zorvel::Sprite& button, int32_t x, int32_t y)
{
    // The sizes are halved as integers before conversion, so a 101-wide frame gives 50; frame 0 is
    // measured whatever the current frame, the scale is not applied, and both edges count as
    // inside.
    const float halfWidth = static_cast<float>(button.AnimationFrameWidth(0) / 2);
    const float halfHeight = static_cast<float>(button.AnimationFrameHeight(0) / 2);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return button.PositionX() - halfWidth <= fx && fx <= button.PositionX() + halfWidth &&
           button.PositionY() - halfHeight <= fy && fy <= button.PositionY() + halfHeight;
}

// Whether the mouse is over card index of a hand of count cards; the last
// card answers over its full width.
bool IsOverHandCard(int32_t side, int32_t index, int32_t count, int32_t x, int32_t y)
{
    // Cards are 54 apart: Hypnos cards run right from x = -618 within y -337 to -193, Epiales
    // cards left from x = 618 within y 192 to 336. Example: Hypnos index 2 of 5 answers for x in
    // [-510, -456), and as the last card up to -402; half-open ranges keep neighbouring strips
    // from overlapping.
    const bool last = index == count - 1;
    if (side == HypnosSide) {
        const int32_t left = -618 + 54 * index;
        return left <= x && x < (last ? -510 : -564) + 54 * index && -337 <= y && y < -193;
    }
    const int32_t right = 618 - 54 * index;
    return (last ? 510 : 564) - 54 * index <= x && x < right && 192 <= y && y < 336;
}

// Indexed by archetype kind, 0 to KindSoldier; the action and equipment tables below are indexed
// from KindHorn and KindMask.
const char* const FireMessages[10] = {
    "The flames consume the Mother.", "The flames consume the Father.", "The flames consume the Friend.",
    "The flames consume the Innocent.", "The flames consume the Lover.", "The flames consume the Sage.",
    "The flames consume the Rebel.", "The flames consume the Leader.", "The flames consume the Trickster.",
    "The flames consume the Soldier.",
};

const char* const WaterMessages[10] = {
    "The Mother is swept away by the tides.", "The Father is swept away by the tides.",
    "The Friend is swept away by the tides.", "The Innocent is swept away by the tides.",
    "The Lover is swept away by the tides.", "The Sage is swept away by the tides.",
    "The Rebel is swept away by the tides.", "The Leader is swept away by the tides.",
    "The Trickster is swept away by the tides.", "The Soldier is swept away by the tides.",
};

const char* const BuriedActionMessages[4] = {
    "The rumbling earth drowns out the sound\nof the Horn.",
    "The rumbling earth drowns out the sound\nof the Drum.",
    "The quaking earth causes the Mirror to\nshatter.",
    "An avalanche buries the Coin.",
};

const char* const LostEquipmentMessages[5] = {
    "The Mask gets lost in a Wind storm.", "The Crown gets lost in a Wind storm.",
    "The Ring gets lost in a Wind storm.", "The Sword gets lost in a Wind storm.",
    "The Shield gets lost in a Wind storm.",
};

} // namespace

// ---- Predicates ----------------------------------------------------------------

bool LevelPlay::IsSymbolLaid(float) { return actionCode == SymbolLaid; }
// Each predicate ignores the elapsed time and compares actionCode alone, so the functions below
// choose the next state only by what they write there.
bool LevelPlay::IsElementLaid(float) { return actionCode == ElementLaid; }
bool LevelPlay::IsMoveFinished(float) { return actionCode == MoveFinished; }
bool LevelPlay::IsArchetypeToPlace(float) { return actionCode == PlaceArchetype; }
bool LevelPlay::IsSymbolToPlace(float) { return actionCode == PlaceSymbol; }
bool LevelPlay::IsSpiritPlayed(float) { return actionCode == SpiritPlayed; }
bool LevelPlay::IsCardToSelect(float) { return actionCode == SelectCard; }
bool LevelPlay::IsArchetypeLaid(float) { return actionCode == ArchetypeLaid; }
bool LevelPlay::IsTurnOver(float) { return actionCode == TurnOver; }

// ---- NewGame -------------------------------------------------------------------

void LevelPlay::EnterNewGame(float)
{
    // Deals RefillHandSize cards to each side in turn, Hypnos first; both hands get animation 1
    // until UpdateTurnTransition sets the playing side back to 0.
    Reshuffle();
    for (int32_t i = 0; i < RefillHandSize; ++i) {
        DrawCardHypnos();
        DrawCardEpiales();
    }
    ShowHandSide(EpialesSide, 1);
    ShowHandSide(HypnosSide, 1);
    PlayOneShotSound("\\Resources\\Sounds\\shuffle.wav");
    actionCode = MoveFinished;
}

void LevelPlay::ShowHandSide(int32_t side, int32_t animation)
{
    const HandView hand = Hand(side);
    for (int32_t i = 0; i < *hand.count; ++i)
        if (hand.sprites[i] != nullptr)
            hand.sprites[i]->ChangeCurrentAnimationIndex(animation, false);
}

// ---- StartNewTurn --------------------------------------------------------------

void LevelPlay::StartNewTurn(float)
{
    // A spirit is played until this step accounts for it: its kind says so
    // even once its sprite is gone (a card the Serpent made the opponent
    // drop took its place on the spirit pile; a saved game keeps no sprite
    // that left the screen).
    const bool spiritUnaccounted = CardKindCategory(playedSpiritKind) == SpiritCategory;
    // Accounting is needed when a card sprite was played or a spirit kind is still pending;
    // otherwise only the end-of-turn check runs.
    if (playedCardSprite != nullptr || spiritUnaccounted) {
        int32_t hypnosCells = 0;
        int32_t epialesCells = 0;
        CountBoardCells(hypnosCells, epialesCells);
        // A full board ends the match: more Hypnos cells picks HypnosWin, more Epiales cells
        // EpialesWin, equal counts NoWin; the early return skips the turn change and fade.
        if (hypnosCells + epialesCells == BoardCellCount) {
            if (Zorvel::Game* game = Zorvel::Game::Instance())
                game->RequestLevelByName(hypnosCells > epialesCells   ? "HypnosWin"
                                         : epialesCells > hypnosCells ? "EpialesWin"
                                                                      : "NoWin");
            archetypePlayed = symbolPlayed = spiritPlayed = extraTurn = endTurnRequested = false;
            return;
        }
        // Without a sprite the pending spirit kind stands in for the card, so it counts as class
        // 2.
        int32_t category = SpiritCategory;
        int32_t kind = playedSpiritKind;
        if (playedCardSprite != nullptr) {
            playedCardSprite->ChangeZOrder(-0.3f);
            playedCardSprite->ChangeScale(0.5f, 0.5f);
            category = playedCardSprite->category;
            kind = playedCardSprite->kind;
        }
        switch (CategoryClass(category)) {
        case 0:
            archetypePlayed = true;
            // At rest size it lies on its pile again (it was shown beside
            // the board while its tile was placed).
            if (shownArchetypeDiscard == playedCardSprite) {
                if (Zorvel::Sprite* pile = FindSpriteByName("DiscardArchetype"))
                    playedCardSprite->MoveTo(pile->Position());
            }
            break;
        case 1: symbolPlayed = true; break;
        default:
            // A Horse leaves spiritPlayed down, so the spirit class still counts as unplayed in
            // EndTurnWhenDone; the kind goes to -1 so this spirit is not counted again.
            if (kind != KindHorse)
                spiritPlayed = true;
            playedSpiritKind = -1;
            break;
        }
        playedCardSprite = nullptr;
    }
    // Any currentPlayer other than Hypnos, -1 included, is handled as Epiales.
    EndTurnWhenDone(currentPlayer == HypnosSide ? HypnosSide : EpialesSide);
    // The TurnOver written by EndTurnWhenDone is held back as TurnEnding so no predicate fires
    // yet; UpdateStartNewTurn restores it after the fade, and only then does the machine go to
    // TurnTransition.
    if (actionCode == TurnOver) {
        actionCode = TurnEnding;
        turnOverPending = true;
    }
}

// Dims the cards of played classes and ends the turn when an end was asked for or each class is
// played or absent from the hand. Example: archetype played, a symbol held but unplayed, no spirit
// held gives done = false because class 1 fails.
void LevelPlay::EndTurnWhenDone(int32_t side)
{
    const HandView hand = Hand(side);
    const bool played[3] = {archetypePlayed, symbolPlayed, spiritPlayed};
    bool held[3] = {false, false, false};
    for (int32_t i = 0; i < *hand.count; ++i)
        if (hand.cards[i] != nullptr)
            held[CategoryClass(hand.cards[i]->GetCategory())] = true;
    for (int32_t i = 0; i < *hand.count; ++i) {
        if (hand.cards[i] != nullptr && hand.sprites[i] != nullptr && played[CategoryClass(hand.cards[i]->GetCategory())])
            hand.sprites[i]->ChangeModulationColor(DimmedColour);
    }
    const bool done = endTurnRequested || ((played[0] || !held[0]) && (played[1] || !held[1]) && (played[2] || !held[2]));
    if (done) {
        // Draws until the hand holds RefillHandSize cards or a draw leaves the count unchanged, so
        // the loop stops even when drawing adds nothing.
        for (int32_t before = -1; *hand.count < RefillHandSize && *hand.count != before;) {
            before = *hand.count;
            DrawCard(side);
        }
        for (int32_t i = 0; i < *hand.count; ++i)
            if (hand.sprites[i] != nullptr)
                hand.sprites[i]->ChangeModulationColor(FullColour);
        // With extraTurn the player stays and no TurnOver is written, so UpdateStartNewTurn sends
        // the machine back to SelectCard.
        if (!extraTurn) {
            currentPlayer = currentPlayer == HypnosSide ? EpialesSide : HypnosSide;
            actionCode = TurnOver;
        }
        archetypePlayed = symbolPlayed = spiritPlayed = extraTurn = endTurnRequested = false;
    }
    LayOutHand(side, false);
}

void LevelPlay::UpdateStartNewTurn(float)
{
    Zorvel::Sprite* backgrounds[3];
    for (int32_t i = 0; i < 3; ++i)
        backgrounds[i] = FindSpriteByName(BackgroundNames[i]);
    // A mode outside 0 to 5 means no fade runs; if one is started, this frame returns and the fade
    // is stepped from the next frame on.
    if (backgroundFadeMode < 0 || backgroundFadeMode >= 6) {
        backgroundFadeMode = -1;
        if (StartBackgroundFade(backgrounds))
            return;
    } else {
        const Fade& fade = Fades[backgroundFadeMode];
        Zorvel::Sprite* out = backgrounds[fade.out];
        Zorvel::Sprite* in = backgrounds[fade.in];
        // Each frame moves 0.01 of opacity from the outgoing background to the incoming one, so a
        // fade from full takes about 100 frames.
        if (OpacityOf(out) > 0.0f) {
            SetOpacity(out, static_cast<float>(static_cast<double>(OpacityOf(out)) - 0.01));
            SetOpacity(in, static_cast<float>(static_cast<double>(OpacityOf(in)) + 0.01));
            return;
        }
        // The end values are set exactly so the accumulated steps cannot leave either background
        // slightly off.
        SetOpacity(out, 0.0f);
        SetOpacity(in, 1.0f);
        backgroundFadeMode = -1;
    }
    if (turnOverPending) {
        turnOverPending = false;
        actionCode = TurnOver;
    } else if (actionCode != TurnOver) {
        actionCode = SelectCard;
    }
}

// Picks the background the cell balance calls for and starts a fade into it from another
// background above 0.9 opacity, returning whether a fade started.
bool LevelPlay::StartBackgroundFade(Zorvel::Sprite* const* backgrounds)
{
    int32_t h = 0;
    int32_t e = 0;
    CountBoardCells(h, e);
    // An empty board shows only the neutral background, without fading.
    if (h + e == 0) {
        SetOpacity(backgrounds[NightmareBackground], 0.0f);
        SetOpacity(backgrounds[DreamBackground], 0.0f);
        SetOpacity(backgrounds[NeutralBackground], 1.0f);
        return false;
    }
    const float hf = static_cast<float>(h);
    const float ef = static_cast<float>(e);
    // The fade modes from each other background to the wanted one, in the
    // order they are tried.
    struct Candidate {
        Background from;
        int32_t mode;
    };
    Candidate candidates[2];
    // The zero counts are tested first so neither ratio divides by zero. A lead above 1.33 to one
    // wants Dream for Hypnos or Nightmare for Epiales, else Neutral: 4 against 3 gives 1.333 and
    // Dream, 5 against 4 gives 1.25 and Neutral.
    if (e == 0 || hf / ef > 1.33f) {
        candidates[0] = {NightmareBackground, 5};
        candidates[1] = {NeutralBackground, 0};
    } else if (h == 0 || ef / hf > 1.33f) {
        candidates[0] = {DreamBackground, 3};
        candidates[1] = {NeutralBackground, 1};
    } else {
        candidates[0] = {DreamBackground, 2};
        candidates[1] = {NightmareBackground, 4};
    }
    // When neither source is above 0.9, as when the wanted background is already fully shown, no
    // fade starts.
    for (const Candidate& candidate : candidates) {
        if (OpacityOf(backgrounds[candidate.from]) > 0.9f) {
            backgroundFadeMode = candidate.mode;
            return true;
        }
    }
    return false;
}

// ---- TurnTransition ------------------------------------------------------------

void LevelPlay::EnterTurnTransition(float)
{
    // Veil and banner are built only when no banner exists; the dark, 0.7-opaque veil sits at z
    // 2.9, just under the banner at 3.0.
    if (turnBanner == nullptr) {
        Zorvel::Layer* layer = MatchLayer();
        turnVeil = CORE_NEW TransitionSprite(Zorvel::Sprite::AnimationList{OneFrameAnimation("swordTileDark.png")});
        if (layer != nullptr)
            layer->InsertGameObject(turnVeil, false, nullptr);
        turnVeil->ChangeScale(25.0f, 15.0f);
        turnVeil->ChangeZOrder(2.9f);
        turnVeil->ChangeOpacity(0.7f);
        turnVeil->ChangeModulationColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
        ShowHandSide(EpialesSide, 1);
        ShowHandSide(HypnosSide, 1);
        const char* banner = currentPlayer == HypnosSide ? "HypnosTurn.png" : "EpialesTurn.png";
        turnBanner = CORE_NEW TransitionSprite(Zorvel::Sprite::AnimationList{OneFrameAnimation(banner)});
        if (layer != nullptr)
            layer->InsertGameObject(turnBanner, false, nullptr);
    }
    turnBanner->ChangeScale(0.6f, 0.6f);
    turnBanner->ChangeZOrder(3.0f);
}

void LevelPlay::UpdateTurnTransition(float)
{
    // The banner stays until a left click; SelectCard then moves the machine to SelectingCard.
    if (!IsMouseTriggered(LeftButton))
        return;
    ShowHandSide(currentPlayer == HypnosSide ? HypnosSide : EpialesSide, 0);
    RemoveDisplayObject(turnBanner);
    turnBanner = nullptr;
    RemoveDisplayObject(turnVeil);
    turnVeil = nullptr;
    actionCode = SelectCard;
}

// ---- SelectingCard -------------------------------------------------------------

void LevelPlay::EnterSelectingCard(float)
{
    const int32_t side = currentPlayer == HypnosSide ? HypnosSide : EpialesSide;
    const HandView hand = Hand(side);
    // A Chameleon needs an opponent archetype with no sword, ring or protector; a Horse needs a
    // shown discard pile; an archetype needs room for a domino.
    const bool chameleonTarget = std::any_of(std::begin(board), std::end(board), [side](const BoardTile* tile) {
        return tile != nullptr && tile->category == ArchetypeCategory && tile->side != side && !tile->hasSword &&
               !tile->hasRing && tile->protectedBy == nullptr;
    });
    const bool pileShown = shownArchetypeDiscard != nullptr || shownSymbolDiscard != nullptr ||
                           shownSpiritDiscard != nullptr;
    const bool dominoSpace = HasFreeDominoSpace(board);
    for (int32_t i = 0; i < *hand.count; ++i) {
        const Card* card = hand.cards[i];
        if (card == nullptr || hand.sprites[i] == nullptr)
            continue;
        if ((card->kind == KindChameleon && !chameleonTarget) || (card->kind == KindHorse && !pileShown) ||
            (card->GetCategory() == ArchetypeCategory && !dominoSpace))
            hand.sprites[i]->ChangeModulationColor(DimmedColour);
    }
}

void LevelPlay::UpdateSelectingCard(float)
{
    const MousePoint mouse = ReadMouse();
    const int32_t x = static_cast<int32_t>(mouse.levelX);
    const int32_t y = static_cast<int32_t>(mouse.levelY);
    const bool click = IsMouseTriggered(LeftButton);
    Zorvel::Sprite* endTurn = FindSpriteByName("EndTurnButton");
    Zorvel::Sprite* newHand = FindSpriteByName("DrawNewHandButton");
    Zorvel::Sprite* quit = FindSpriteByName("QuitMatch");
    // Buttons fall back to frame 0 each frame and show frame 1 only while clicked or, for Quit,
    // hovered.
    for (Zorvel::Sprite* button : {endTurn, newHand, quit})
        if (button != nullptr)
            button->ChangeCurrentFrameIndex(0, true);
    // A new hand may be drawn only before anything has been played this turn.
    const bool nothingPlayed = !archetypePlayed && !symbolPlayed && !spiritPlayed;
    if (newHand != nullptr)
        newHand->ChangeModulationColor(nothingPlayed ? FullColour : DimmedColour);

    // End turn raises endTurnRequested and writes MoveFinished, so EndTurnWhenDone ends the turn
    // whatever is left to play. While the pointer is over it, the new-hand button is not tested.
    if (endTurn != nullptr && IsOverButton(*endTurn, x, y)) {
        if (click) {
            endTurn->ChangeCurrentFrameIndex(1, true);
            endTurnRequested = true;
            actionCode = MoveFinished;
        }
    } else if (newHand != nullptr && nothingPlayed && IsOverButton(*newHand, x, y) && click) {
        newHand->ChangeCurrentFrameIndex(1, true);
        ThrowAwayHand(currentPlayer == HypnosSide ? HypnosSide : EpialesSide);
        actionCode = MoveFinished;
    }
    // Quit is hit-tested with a fixed rectangle rather than its frame.
    if (quit != nullptr && 335 <= x && x <= 537 && -340 <= y && y <= -313) {
        quit->ChangeCurrentFrameIndex(1, true);
        if (click)
            if (Zorvel::Game* game = Zorvel::Game::Instance())
                game->RequestLevelByName("Menu");
    }
    UpdateHoverPreview();
    HoverHand(currentPlayer == HypnosSide ? HypnosSide : EpialesSide, x, y, click);
}

// Sends each hand card to the discard pile of its category, resetting depth, tint and centre, then
// empties the hand.
void LevelPlay::ThrowAwayHand(int32_t side)
{
    const HandView hand = Hand(side);
    for (int32_t i = 0; i < *hand.count; ++i) {
        Card* card = hand.cards[i];
        CardSprite* sprite = hand.sprites[i];
        if (sprite != nullptr) {
            sprite->ChangeZOrder(-0.3f);
            sprite->ChangeModulationColor(FullColour);
            sprite->ChangeCenter(Math::Point2D(0.0f, 0.0f));
        }
        // The card's category is used first, then the sprite's, and 0 when both are missing.
        const int32_t category = card != nullptr ? card->GetCategory() : (sprite != nullptr ? sprite->category : 0);
        const char* pileName = category == ArchetypeCategory ? "DiscardArchetype"
                               : category == SpiritCategory  ? "DiscardSpirit"
                                                             : "DiscardSymbol";
        PutOnDiscardPile(sprite, pileName);
        // The card joins the pile array only when that pile's sprite exists.
        if (card != nullptr && FindSpriteByName(pileName) != nullptr)
            AppendToPile(*card);
        hand.cards[i] = nullptr;
        hand.sprites[i] = nullptr;
    }
    *hand.count = 0;
}

// Stores the card's address after the last entry of its category's pile; every category other than
// archetype and spirit goes to the symbol pile.
void LevelPlay::AppendToPile(Card& card)
{
    switch (card.GetCategory()) {
    case ArchetypeCategory: archetypePile[archetypePileCount++] = &card; break;
    case SpiritCategory: spiritPile[spiritPileCount++] = &card; break;
    default: symbolPile[symbolPileCount++] = &card; break;
    }
}

void LevelPlay::HoverHand(int32_t side, int32_t x, int32_t y, bool click)
{
    const HandView hand = Hand(side);
    for (int32_t i = 0; i < *hand.count; ++i) {
        CardSprite* sprite = hand.sprites[i];
        if (sprite == nullptr)
            continue;
        // The hovered card is raised to z 2.2 at full size and played on a click; the rest return
        // to half size in their slots, each 0.1 higher in z than the card before.
        if (IsOverHandCard(side, i, *hand.count, x, y)) {
            sprite->ChangeZOrder(2.2f);
            sprite->ChangeScale(1.0f, 1.0f);
            const float w = static_cast<float>(sprite->AnimationFrameWidth(0)) * sprite->ScaleX();
            const float h = static_cast<float>(sprite->AnimationFrameHeight(0)) * sprite->ScaleY();
            sprite->ChangeCenter(side == HypnosSide ? Math::Point2D(10.0f - w / 2.0f, 10.0f - h / 2.0f)
                                                    : Math::Point2D(98.0f - w / 2.0f, 134.0f - h / 2.0f));
            if (click)
                PlayCard(side, i);
        } else {
            sprite->ChangeZOrder(1.0f + static_cast<float>(i) / 10.0f);
            sprite->ChangeScale(0.5f, 0.5f);
            sprite->ChangeCenter(HandSlotCentre(*sprite));
        }
    }
}

// ---- Placing -------------------------------------------------------------------

void LevelPlay::UpdatePlacingArchetype(float)
{
    UpdatePlacing(PlaceArchetype);
}

void LevelPlay::UpdatePlacingSymbol(float)
{
    UpdatePlacing(PlaceSymbol);
}

void LevelPlay::UpdatePlacing(int32_t placingCode)
{
    // The tile follows the mouse each frame; a right click turns it only on frames without a left
    // click.
    if (newTile != nullptr)
        newTile->FollowMouse(board);
    UpdateHoverPreview();
    if (!IsMouseTriggered(LeftButton)) {
        if (IsMouseTriggered(RightButton) && newTile != nullptr)
            newTile->TurnClockwiseOnce();
    } else if (newTile != nullptr && IsInsideBoard(newTile->column, newTile->row)) {
        if (newTile->category != ArchetypeCategory)
            LaySymbol(*newTile);
        else if (IsInsideBoard(newTile->secondColumn, newTile->secondRow))
            LayArchetype(*newTile);
    }
    // The preview goes once laying has moved actionCode off this state's code.
    if (actionCode != placingCode)
        RemovePreview();
}

void LevelPlay::LayArchetype(BoardTile& domino)
{
    PlayOneShotSound("\\Resources\\Sounds\\TilePlacement.wav");
    // Equipped symbols are put on the board first so each can search its neighbours; any whose
    // threatened flag is then raised leaves the domino, the board and the scene.
    for (BoardTile* attached : domino.equipSlots) {
        if (attached == nullptr)
            continue;
        attached->ChangeZOrder(-0.3f);
        if (attached->equipHinge != nullptr)
            attached->equipHinge->ChangeZOrder(-0.2f);
        board[BoardIndex(attached->column, attached->row)] = attached;
    }
    for (BoardTile* attached : domino.equipSlots) {
        if (attached == nullptr)
            continue;
        attached->FindNeighbours(board, &neighbourTiles[0], &neighbourTiles[1], &neighbourTiles[2], &neighbourTiles[3],
                                 &neighbourTiles[4], &neighbourTiles[5], &neighbourTiles[6], &neighbourTiles[7]);
        if (attached->threatened) {
            domino.Unequip(attached);
            ClearCells(board, attached);
            RemoveDisplayObject(attached);
        }
        // Emptied after each symbol so its finds leak into neither the next search nor the
        // domino's.
        std::fill(std::begin(neighbourTiles), std::end(neighbourTiles), nullptr);
    }
    board[BoardIndex(domino.column, domino.row)] = &domino;
    board[BoardIndex(domino.secondColumn, domino.secondRow)] = &domino;
    domino.FindNeighbours(board, &neighbourTiles[0], &neighbourTiles[1], &neighbourTiles[2], &neighbourTiles[3],
                          nullptr, nullptr, nullptr, nullptr);
    domino.ChangeZOrder(-0.3f);
    // With no neighbour the move ends, and a threatened domino is removed after its protection and
    // equipment links are cut. Otherwise neighbourTiles and newTile are kept and ArchetypeLaid
    // leads on.
    if (std::all_of(neighbourTiles, neighbourTiles + 4, [](const BoardTile* tile) { return tile == nullptr; })) {
        if (domino.threatened) {
            if (domino.protecting != nullptr) {
                domino.protecting->protectedBy = nullptr;
                domino.protecting = nullptr;
            }
            for (BoardTile*& attached : domino.equipSlots) {
                if (attached != nullptr)
                    attached->attachedTo = nullptr;
                attached = nullptr;
            }
            ClearCells(board, &domino);
            RemoveDisplayObject(&domino);
        }
        newTile = nullptr;
        actionCode = MoveFinished;
    } else {
        actionCode = ArchetypeLaid;
    }
}

void LevelPlay::LaySymbol(BoardTile& tile)
{
    PlayOneShotSound("\\Resources\\Sounds\\TilePlacement.wav");
    board[BoardIndex(tile.column, tile.row)] = &tile;
    // A Mirror needs room for a domino and a Coin a free cell, checked with the symbol already
    // laid; without that room the neighbour search is skipped.
    const bool room = (tile.kind != KindMirror || HasFreeDominoSpace(board)) && (tile.kind != KindCoin || HasFreeCell(board));
    if (room)
        tile.FindNeighbours(board, &neighbourTiles[0], &neighbourTiles[1], &neighbourTiles[2], &neighbourTiles[3],
                            &neighbourTiles[4], &neighbourTiles[5], &neighbourTiles[6], &neighbourTiles[7]);
    // With no neighbour the move ends and a threatened symbol is removed; otherwise an element
    // goes to elemental resolution and any other symbol to symbol interaction, keeping newTile.
    if (std::all_of(std::begin(neighbourTiles), std::end(neighbourTiles), [](const BoardTile* t) { return t == nullptr; })) {
        tile.ChangeZOrder(-0.3f);
        if (tile.threatened) {
            if (tile.attachedTo != nullptr)
                tile.attachedTo->Unequip(&tile);
            ClearCells(board, &tile);
            RemoveDisplayObject(&tile);
        }
        newTile = nullptr;
        actionCode = MoveFinished;
    } else {
        actionCode = tile.category == ElementCategory ? ElementLaid : SymbolLaid;
    }
}

// ---- HandlingElementalDestruction ----------------------------------------------

void LevelPlay::ResolveElements(float)
{
    // The element is the newTile kept by LaySymbol; without one the move just ends.
    BoardTile* element = newTile;
    if (element == nullptr) {
        actionCode = MoveFinished;
        return;
    }
    bool fire = false;
    bool water = false;
    bool earth = false;
    bool wind = false;
    const bool fireOrWater = element->kind == KindFire || element->kind == KindWater;
    // Each neighbour is removed and its slot nulled, so neighbourTiles is empty after the pass.
    for (BoardTile*& entry : neighbourTiles) {
        BoardTile* n = entry;
        if (n == nullptr)
            continue;
        // Fire or Water removes a non-archetype neighbour along with itself, raising both marks,
        // and consumes an archetype.
        if (fireOrWater) {
            if (n->category != ArchetypeCategory) {
                fire = water = true;
                element->threatened = true;
                ClearCells(board, n);
            } else {
                ConsumeArchetype(*n, element->kind == KindFire);
                (element->kind == KindFire ? fire : water) = true;
            }
        } else if (n->category == ActionSymbolCategory) {
            ClearCells(board, n);
            if (n->kind >= KindHorn && n->kind <= KindCoin)
                ShowMessage(BuriedActionMessages[n->kind - KindHorn], MessageLines(BuriedActionMessages[n->kind - KindHorn]));
            earth = true;
        } else if (n->category == EquipmentSymbolCategory) {
            if (n->attachedTo != nullptr)
                n->attachedTo->Unequip(n);
            ClearCells(board, n);
            if (n->kind >= KindMask && n->kind <= KindShield)
                ShowMessage(LostEquipmentMessages[n->kind - KindMask], 1);
            wind = true;
        } else {
            earth = wind = true;
            element->threatened = true;
            ClearCells(board, n);
        }
        RemoveDisplayObject(n);
        entry = nullptr;
        // The marks stay raised for the whole pass, so each neighbour plays
        // every sound raised so far, its own and those of the neighbours
        // before it, again: a Fire that consumes three archetypes sounds
        // "fire.wav" three times in this frame. That is how a sweep sounds;
        // the marks are not lowered per neighbour.
        const std::pair<bool, const char*> sounds[] = {
            {fire, "\\Resources\\Sounds\\fire.wav"},
            {water, "\\Resources\\Sounds\\water.wav"},
            {earth, "\\Resources\\Sounds\\earth.wav"},
            {wind, "\\Resources\\Sounds\\wind.wav"},
        };
        for (const auto& [raised, sound] : sounds)
            if (raised)
                PlayOneShotSound(sound);
    }
    element->ChangeZOrder(-0.3f);
    if (element->threatened) {
        ShowMessage(fireOrWater ? "Fire and Water remove each other from\nthe dream."
                                : "Earth and Wind remove each other from\nthe dream.",
                    2);
        ClearCells(board, element);
        RemoveDisplayObject(element);
    }
    // MoveFinished with newTile cleared returns the machine to StartNewTurn.
    actionCode = MoveFinished;
    newTile = nullptr;
}

// Breaks any protection the archetype receives or gives, removes the hinges of its equipment while
// the symbol tiles remain, and clears its cells; the caller removes its sprite.
void LevelPlay::ConsumeArchetype(BoardTile& archetype, bool byFire)
{
    if (archetype.protectedBy != nullptr) {
        BreakProtection(archetype.protectedBy, &archetype);
        PlayOneShotSound("\\Resources\\Sounds\\breakProtection.wav");
    }
    if (archetype.protecting != nullptr) {
        BreakProtection(&archetype, archetype.protecting);
        PlayOneShotSound("\\Resources\\Sounds\\breakProtection.wav");
    }
    for (BoardTile*& symbol : archetype.equipSlots) {
        if (symbol == nullptr)
            continue;
        RemoveDisplayObject(symbol->equipHinge);
        symbol->equipHinge = nullptr;
        symbol->attachedTo = nullptr;
        symbol = nullptr;
    }
    ClearCells(board, &archetype);
    if (archetype.kind >= 0 && archetype.kind <= KindSoldier)
        ShowMessage(byFire ? FireMessages[archetype.kind] : WaterMessages[archetype.kind], 1);
}
