// The match played frame by frame through the fake mouse: the deal, the
// hand-over, card clicks, placing dominoes and tiles, the buttons, the
// refill, the backgrounds and the end of the match.
#include "MatchTestSupport.h"

#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_TransitionSprite.h"

#include <fstream>
#include <iterator>

using namespace MatchTest;

namespace {

// The helpers build on MatchFixture's Start, Frame, Click and State. StartFirstTurn must run
// before the hand helpers are used, because it is what leaves the match waiting on Hypnos's card
// choice.
class MatchPlay : public MatchFixture {
protected:
    /// From the deal to Hypnos's first SelectingCard frame.
    void StartFirstTurn()
    {
        Start();
        // The deal and the hand-over take only a few frames. The bound of 10 frames makes a
        // stalled turn machine fail here instead of looping forever.
        ASSERT_TRUE(RunUntilState(TurnTransitionState, 10));
        // The click at (640, 600) dismisses the turn banner and shows Hypnos his cards.
        Click(640, 600);
        ASSERT_EQ(State(), SelectingCardState);
    }

    /// Makes card index of a hand a card of kind (its sprite follows).
    void SetHandCard(int32_t side, int32_t index, int32_t kind)
    {
        // Hand(side) gives the arrays of one side's hand, so the same helper serves Hypnos and
        // Epiales alike.
        LevelPlay::HandView hand = Match().Hand(side);
        // The card and its sprite both take the new kind and category. The snapshot below packs
        // the card's kind with its sprite's kind, so a mismatch between them would change what a
        // save reads back as.
        hand.cards[index]->kind = kind;
        hand.cards[index]->category = CardKindCategory(kind);
        hand.sprites[index]->kind = kind;
        hand.sprites[index]->category = CardKindCategory(kind);
    }

    /// Window pixel inside card index of Hypnos's hand.
    static int HypnosCardX(int index) { return 640 - 618 + 54 * index + 20; }
    // The window's centre is (640, 360), so the hand row sits 300 pixels above it. For index 2,
    // HypnosCardX gives 640 - 618 + 108 + 20 = 150: 20 pixels into the 54-pixel strip of the third
    // card.
    static constexpr int HypnosCardY = 360 - 300;
};

TEST_F(MatchPlay, DealsFiveCardsEachFaceDownAndHandsTheFirstTurnToHypnos)
{
    // This test uses Start alone, not StartFirstTurn, so it can check each state of the deal one
    // frame at a time.
    Start();
    // The first update enters NewGame: the deal.
    Frame();
    EXPECT_EQ(State(), NewGameState);
    LevelPlay& match = Match();
    EXPECT_EQ(match.hypnosHandCount, 5);
    EXPECT_EQ(match.epialesHandCount, 5);
    // Each side is dealt five cards from the front of the deck, so the next card to draw is at 5 +
    // 5 = 10.
    EXPECT_EQ(match.deckPosition, 10);
    for (int32_t i = 0; i < 5; ++i) {
        // Animation 1 is the face-down look. The line below checks that each sprite already
        // carries its card's kind while it is hidden.
        EXPECT_EQ(match.hypnosHandSprites[i]->CurrentAnimationIndex(), 1) << i;
        EXPECT_EQ(match.epialesHandSprites[i]->CurrentAnimationIndex(), 1) << i;
        EXPECT_EQ(match.hypnosHandSprites[i]->kind, match.hypnosHand[i]->kind);
    }
    EXPECT_EQ(playedSounds, std::vector<std::string>{"shuffle.wav"});
    EXPECT_EQ(match.actionCode, MoveFinished);

    // StartNewTurn ends the turn of side -1; the hand-over follows.
    Frame();
    // The first turn goes to Hypnos because StartNewTurn ends the turn of side -1, the side before
    // any player.
    EXPECT_EQ(State(), StartNewTurnState);
    EXPECT_EQ(match.currentPlayer, HypnosSide);
    EXPECT_EQ(match.actionCode, TurnOver);
    Frame();
    EXPECT_EQ(State(), TurnTransitionState);
    ASSERT_NE(match.turnBanner, nullptr);
    ASSERT_NE(match.turnVeil, nullptr);
    // The veil only darkens the board to 0.7 opacity, and the banner is drawn at z 3 above it.
    EXPECT_FLOAT_EQ(match.turnVeil->Opacity(), 0.7f);
    EXPECT_FLOAT_EQ(match.turnBanner->ZOrder(), 3.0f);
    Frame();
    EXPECT_EQ(State(), TurnTransitionState) << "waits for a click";

    MoveMouse(640, 600);
    // The button is held down for a whole frame. The banner reacts to the press, so the cards turn
    // face up in the same frame.
    input_.Hold(1, true);
    Frame();
    EXPECT_EQ(match.actionCode, SelectCard);
    EXPECT_EQ(match.turnBanner, nullptr);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(match.hypnosHandSprites[i]->CurrentAnimationIndex(), 0) << "Hypnos sees his faces";
        EXPECT_EQ(match.epialesHandSprites[i]->CurrentAnimationIndex(), 1);
    }
    // Only after the release does the next frame enter SelectingCard, so a press still held
    // carries nothing into the card choice.
    input_.Hold(1, false);
    Frame();
    EXPECT_EQ(State(), SelectingCardState);
}

TEST_F(MatchPlay, TheSameSeedDealsTheSameHands)
{
    auto deal = [this]() {
        Start(77);
        Frame();
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < 5; ++i)
            kinds.push_back(Match().hypnosHand[i]->kind);
        // Shutting the game down and clearing game_ lets the second call of deal build a fresh
        // game from the same seed, 77.
        Game().Shutdown();
        game_ = nullptr;
        return kinds;
    };
    const std::vector<int32_t> first = deal();
    EXPECT_EQ(first, deal());
}

TEST_F(MatchPlay, AnArchetypeFollowsTheMouseTurnsWithTheRightButtonAndIsLaidWithTheLeft)
{
    StartFirstTurn();
    LevelPlay& match = Match();
    // The other four cards are made Fire so that no other archetype is in the hand.
    SetHandCard(HypnosSide, 0, KindMother);
    for (int32_t i = 1; i < 5; ++i)
        SetHandCard(HypnosSide, i, KindFire);
    playedSounds.clear();

    // Choosing the Mother moves her card to the archetype pile at once, so the hand drops to 4 and
    // the pile rises to 1 before the domino is laid.
    Click(HypnosCardX(0), HypnosCardY);
    EXPECT_EQ(State(), PlacingArchetypeState);
    EXPECT_EQ(match.hypnosHandCount, 4);
    EXPECT_EQ(match.archetypePileCount, 1);
    ASSERT_NE(match.newTile, nullptr);
    BoardTile* domino = match.newTile;
    EXPECT_EQ(domino->kind, KindMother);
    EXPECT_EQ(match.shownArchetypeDiscard, match.playedCardSprite);

    // Over cell (2, 0) an upright domino has no second cell: it only
    // follows the mouse, and a click does nothing.
    MoveMouse(CellPixelX(2), CellPixelY(0));
    Frame();
    EXPECT_EQ(domino->column, -1);
    // Tile positions are measured from the window's centre. The upright domino hangs 29 pixels
    // above the cursor, half of its second cell.
    EXPECT_FLOAT_EQ(domino->PositionX(), static_cast<float>(CellPixelX(2) - 640));
    EXPECT_FLOAT_EQ(domino->PositionY(), static_cast<float>(CellPixelY(0) - 360 - 29));
    Click(CellPixelX(2), CellPixelY(0));
    EXPECT_EQ(State(), PlacingArchetypeState);

    // Turned once (second cell to the left) it fits at (2, 0).
    Click(CellPixelX(2), CellPixelY(0), 2);
    EXPECT_EQ(domino->orientation, 1);
    EXPECT_FLOAT_EQ(domino->RotationAngle(), 270.0f);
    EXPECT_EQ(domino->column, 2);
    EXPECT_EQ(domino->secondColumn, 1);
    EXPECT_EQ(domino->secondRow, 0);
    // Once it fits, the domino snaps to the cell's corner. Column 2 lies at 462 + 59 * 2 = 580
    // pixels, which is -60 from the centre; row 0 lies at 212 pixels, which is -148.
    EXPECT_FLOAT_EQ(domino->PositionX(), static_cast<float>(462 + 59 * 2 - 640));
    EXPECT_FLOAT_EQ(domino->PositionY(), static_cast<float>(212 - 360));

    Click(CellPixelX(2), CellPixelY(0));
    EXPECT_EQ(match.board[BoardIndex(2, 0)], domino);
    EXPECT_EQ(match.board[BoardIndex(1, 0)], domino);
    // A laid domino drops to z -0.3, below the hand and any new tile.
    EXPECT_FLOAT_EQ(domino->ZOrder(), -0.3f);
    EXPECT_EQ(playedSounds, std::vector<std::string>{"TilePlacement.wav"});
    // No candidates: the move is over; Hypnos still holds elements, so the
    // turn goes on with the archetypes played.
    ASSERT_TRUE(RunUntilState(SelectingCardState, 200));
    EXPECT_EQ(match.currentPlayer, HypnosSide);
    EXPECT_TRUE(match.archetypePlayed);
    EXPECT_FALSE(match.symbolPlayed);
    EXPECT_EQ(match.newTile, nullptr);
}

TEST_F(MatchPlay, EndTurnHandsTheTurnOverAndTheNextHandIsRefilledToFive)
{
    StartFirstTurn();
    LevelPlay& match = Match();
    SetHandCard(HypnosSide, 0, KindFire);
    // Hypnos plays his element, so the hand holds 4 at the end of the turn.
    Click(HypnosCardX(0), HypnosCardY);
    ASSERT_EQ(State(), PlacingSymbolState);
    Click(CellPixelX(0), CellPixelY(0));
    ASSERT_TRUE(RunUntilState(SelectingCardState, 200));
    EXPECT_TRUE(match.symbolPlayed);
    EXPECT_EQ(match.hypnosHandCount, 4);

    ClickOn("EndTurnButton");
    EXPECT_TRUE(RunUntilState(TurnTransitionState, 200));
    EXPECT_EQ(match.currentPlayer, EpialesSide);
    // The hand is refilled at the end of the turn: the one card played is drawn again, so
    // deckPosition goes from 10 to 11.
    EXPECT_EQ(match.hypnosHandCount, 5);
    EXPECT_EQ(match.deckPosition, 11);
    EXPECT_FALSE(match.symbolPlayed);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(match.hypnosHandSprites[i]->ModulationR(), 1.0f) << "brightened at the end of the turn";
}

TEST_F(MatchPlay, DrawNewHandThrowsTheHandAwayAndDrawsFiveNew)
{
    StartFirstTurn();
    LevelPlay& match = Match();
    const int32_t kinds[5] = {KindMother, KindFire, KindRing, KindOwl, KindSage};
    for (int32_t i = 0; i < 5; ++i)
        SetHandCard(HypnosSide, i, kinds[i]);
    // Card 4 is the last archetype thrown away, so its sprite is the one the archetype pile shows.
    CardSprite* lastArchetype = match.hypnosHandSprites[4];

    ClickOn("DrawNewHandButton");
    // The five cards are sorted onto their piles: two archetypes (Mother, Sage), two symbols
    // (Fire, Ring) and one spirit (Owl).
    EXPECT_EQ(match.archetypePileCount, 2);
    EXPECT_EQ(match.symbolPileCount, 2);
    EXPECT_EQ(match.spiritPileCount, 1);
    EXPECT_EQ(match.shownArchetypeDiscard, lastArchetype);
    EXPECT_FLOAT_EQ(lastArchetype->PositionX(), FindSpriteByName("DiscardArchetype")->PositionX());
    ASSERT_TRUE(RunUntilState(TurnTransitionState, 200));
    EXPECT_EQ(match.currentPlayer, EpialesSide);
    EXPECT_EQ(match.hypnosHandCount, 5);
    // The five new cards come from the deck, so deckPosition moves from 10 to 15.
    EXPECT_EQ(match.deckPosition, 15);
}

TEST_F(MatchPlay, DrawNewHandDoesNothingOnceACardWasPlayed)
{
    StartFirstTurn();
    LevelPlay& match = Match();
    SetHandCard(HypnosSide, 0, KindFire);
    Click(HypnosCardX(0), HypnosCardY);
    Click(CellPixelX(0), CellPixelY(0));
    ASSERT_TRUE(RunUntilState(SelectingCardState, 200));
    Zorvel::Sprite* button = FindSpriteByName("DrawNewHandButton");
    // Once a card is played, the button is dimmed to half red, and the click on it below changes
    // neither the hand nor the state.
    EXPECT_FLOAT_EQ(button->ModulationR(), 0.5f);
    ClickOn("DrawNewHandButton");
    EXPECT_EQ(match.hypnosHandCount, 4);
    EXPECT_EQ(State(), SelectingCardState);
}

TEST_F(MatchPlay, QuitMatchRequestsTheMenuFromItsFixedArea)
{
    StartFirstTurn();
    // The Quit button answers in a fixed rectangle around (976, 46) in window pixels. Hovering it
    // first selects frame 1 of its animation.
    MoveMouse(640 + 336, 360 - 314);
    Frame();
    EXPECT_EQ(FindSpriteByName("QuitMatch")->CurrentFrameIndex(), 1) << "highlighted";
    Click(640 + 336, 360 - 314);
    // The level switch happens on the frame after the click, so this extra Frame is needed before
    // the Menu level is current.
    Frame();
    ASSERT_NE(Game().CurrentLevel(), nullptr);
    EXPECT_EQ(std::string(Game().CurrentLevel()->Name().c_str()), "Menu");
}

TEST_F(MatchPlay, HoveringACardEnlargesItAndTheLastCardAnswersOverItsFullWidth)
{
    StartFirstTurn();
    LevelPlay& match = Match();
    // 60 units right of the last card's left edge: only the last card.
    MoveMouse(640 - 618 + 54 * 4 + 60, HypnosCardY);
    Frame();
    CardSprite* last = match.hypnosHandSprites[4];
    EXPECT_FLOAT_EQ(last->ZOrder(), 2.2f);
    EXPECT_FLOAT_EQ(last->ScaleX(), 1.0f);
    // The hovered card is drawn at full scale, with its centre 10 units in from its left edge,
    // while the others stay at half scale.
    EXPECT_FLOAT_EQ(last->Center().x, 10.0f - static_cast<float>(last->AnimationFrameWidth(0)) / 2.0f);
    EXPECT_FLOAT_EQ(match.hypnosHandSprites[3]->ScaleX(), 0.5f);
    // 244 pixels lies over card 3's area, but card 4 is drawn on top of it there, and the check
    // below expects card 3 to stay unenlarged.
    MoveMouse(640 - 618 + 54 * 3 + 60, HypnosCardY);
    Frame();
    EXPECT_FLOAT_EQ(match.hypnosHandSprites[3]->ScaleX(), 0.5f) << "card 3 answers over its visible strip only";
}

TEST_F(MatchPlay, APlayedCategoryCannotBePlayedAgainAndADimmedCardNotAtAll)
{
    StartFirstTurn();
    LevelPlay& match = Match();
    SetHandCard(HypnosSide, 0, KindFire);
    SetHandCard(HypnosSide, 1, KindWater);
    // With the symbol category already played this turn, PlayCardHypnos refuses a second symbol
    // and the hand keeps five cards.
    match.symbolPlayed = true;
    match.PlayCardHypnos(0);
    EXPECT_EQ(match.hypnosHandCount, 5);
    match.symbolPlayed = false;
    // A half-red modulation marks a card as unplayable, and PlayCardHypnos refuses it even though
    // its category is free.
    match.hypnosHandSprites[1]->ChangeModulationColor(Math::Color(0.5f, 0.5f, 0.5f, 1.0f));
    match.PlayCardHypnos(1);
    EXPECT_EQ(match.hypnosHandCount, 5);
    // Index 7 is past the five cards, and the call changes nothing.
    match.PlayCardHypnos(7);
    EXPECT_EQ(match.hypnosHandCount, 5);
    match.PlayCardHypnos(0);
    EXPECT_EQ(match.hypnosHandCount, 4);
    EXPECT_EQ(match.actionCode, PlaceSymbol);
    EXPECT_EQ(match.symbolPile[0]->kind, KindFire);
}

TEST_F(MatchPlay, PlayingAHorseLeavesItsSpriteAndKeepsItOffThePile)
{
    StartFirstTurn();
    LevelPlay& match = Match();
    SetHandCard(HypnosSide, 2, KindHorse);
    CardSprite* horse = match.hypnosHandSprites[2];
    const Math::Point2D before = horse->Position();
    // The Horse does not go onto the spirit pile: its sprite stays where it was, and the kind is
    // kept in playedSpiritKind instead.
    match.PlayCardHypnos(2);
    EXPECT_EQ(match.spiritPileCount, 0);
    EXPECT_EQ(match.playedSpiritKind, KindHorse);
    EXPECT_EQ(match.actionCode, SpiritPlayed);
    EXPECT_EQ(horse->Position().x, before.x);
    EXPECT_EQ(match.shownSpiritDiscard, nullptr);
}

TEST_F(MatchPlay, EnterSelectingCardDimsWhatCannotBePlayed)
{
    StartFirstTurn();
    LevelPlay& match = Match();
    SetHandCard(HypnosSide, 0, KindChameleon);
    SetHandCard(HypnosSide, 1, KindHorse);
    SetHandCard(HypnosSide, 2, KindMother);
    SetHandCard(HypnosSide, 3, KindFire);
    // EnterSelectingCard is called directly, with a time of 0, to re-run the dimming on the hand
    // that the test has just rewritten.
    match.EnterSelectingCard(0.0f);
    EXPECT_FLOAT_EQ(match.hypnosHandSprites[0]->ModulationR(), 0.5f) << "no enemy archetype to lure";
    EXPECT_FLOAT_EQ(match.hypnosHandSprites[1]->ModulationR(), 0.5f) << "no pile shows a card";
    EXPECT_FLOAT_EQ(match.hypnosHandSprites[2]->ModulationR(), 1.0f);
    EXPECT_FLOAT_EQ(match.hypnosHandSprites[3]->ModulationR(), 1.0f);
}

TEST_F(MatchPlay, AFullBoardEndsTheMatchWithTheSideHoldingMoreCells)
{
    struct Row {
        int32_t hypnosCells;
        const char* level;
    };
    const Row rows[] = {{20, "HypnosWin"}, {18, "NoWin"}, {16, "EpialesWin"}};
    for (const Row& row : rows) {
        StartFirstTurn();
        LevelPlay& match = Match();
        for (int32_t cell = 0; cell < BoardCellCount; ++cell) {
            // CreateSymbolTile leaves the new tile in newTile, which is then put straight onto the
            // cell by index, with no placement rules.
            match.CreateSymbolTile(cell < row.hypnosCells ? HypnosSide : EpialesSide, KindFire);
            match.board[cell] = match.newTile;
        }
        match.newTile = nullptr;
        // Clearing newTile and pointing playedCardSprite at a hand sprite lets StartNewTurn be
        // called directly. The Frame after it lets the game switch to the result level.
        match.playedCardSprite = match.hypnosHandSprites[0];
        match.StartNewTurn(0.0f);
        Frame();
        ASSERT_NE(Game().CurrentLevel(), nullptr);
        EXPECT_EQ(std::string(Game().CurrentLevel()->Name().c_str()), row.level) << row.hypnosCells;
        Game().Shutdown();
        game_ = nullptr;
    }
}

TEST_F(MatchPlay, TheBoardChoosesTheBackgroundAndFadesToIt)
{
    struct Row {
        int32_t hypnosCells;
        int32_t epialesCells;
        int32_t fadeMode; // from NeutralBG, -1: none
    };
    const Row rows[] = {{4, 3, 0}, {5, 4, -1}, {0, 2, 1}, {3, 0, 0}};
    StartFirstTurn();
    LevelPlay& match = Match();
    for (const Row& row : rows) {
        // The board is emptied before each row, so each row's count of cells stands alone.
        std::fill(std::begin(match.board), std::end(match.board), nullptr);
        for (int32_t cell = 0; cell < row.hypnosCells + row.epialesCells; ++cell) {
            match.CreateSymbolTile(cell < row.hypnosCells ? HypnosSide : EpialesSide, KindFire);
            match.board[cell] = match.newTile;
        }
        match.newTile = nullptr;
        // backgroundFadeMode and actionCode are reset to a finished move with no fade, so each row
        // starts from the same point.
        match.backgroundFadeMode = -1;
        match.actionCode = MoveFinished;
        match.UpdateStartNewTurn(0.0f);
        EXPECT_EQ(match.backgroundFadeMode, row.fadeMode) << row.hypnosCells << ":" << row.epialesCells;
        // When a fade starts, actionCode stays MoveFinished until the fade ends. With no fade, the
        // turn goes straight to SelectCard.
        EXPECT_EQ(match.actionCode, row.fadeMode == -1 ? SelectCard : MoveFinished);
    }
    // The last row fades NeutralBG into DreamBG: 101 frames take the
    // opacity to 0 or below, the next one ends the fade and hands over.
    Zorvel::Sprite* neutral = FindSpriteByName("NeutralBG");
    Zorvel::Sprite* dream = FindSpriteByName("DreamBG");
    // The fade advances once per call even with a time of 0, so 101 calls are counted here rather
    // than seconds.
    for (int frame = 0; frame < 101; ++frame)
        match.UpdateStartNewTurn(0.0f);
    EXPECT_LE(neutral->Opacity(), 0.0f);
    EXPECT_EQ(match.actionCode, MoveFinished);
    match.UpdateStartNewTurn(0.0f);
    EXPECT_EQ(neutral->Opacity(), 0.0f);
    EXPECT_EQ(dream->Opacity(), 1.0f);
    EXPECT_EQ(match.backgroundFadeMode, -1);
    EXPECT_EQ(match.actionCode, SelectCard);
}

TEST_F(MatchPlay, MissingBackgroundsAreSkipped)
{
    // Here the match starts without its background sprites. It must still reach SelectingCard on
    // the same click.
    Start(1234, false);
    ASSERT_TRUE(RunUntilState(TurnTransitionState, 10));
    Click(640, 600);
    EXPECT_EQ(State(), SelectingCardState);
}

TEST(MatchLevel, FieldsTheMatchStartLeavesAloneStartUnset)
{
    // The LevelPlay is only constructed, never started, so these are the values its construction
    // alone sets.
    Core::ObjectPtr holder = CORE_NEW LevelPlay();
    const LevelPlay& level = *holder.GetAs<LevelPlay>();
    EXPECT_FALSE(level.endTurnRequested);
    EXPECT_EQ(level.playedSpiritKind, 0);
    EXPECT_EQ(level.previewSprite, nullptr);
    EXPECT_EQ(level.newTile, nullptr);
    const auto* machine = level.turnMachine.GetAs<TurnMachine>();
    ASSERT_NE(machine, nullptr);
    // The turn machine is built with the level: 10 states, starting in NewGame.
    EXPECT_EQ(machine->StatesCount(), 10u);
    EXPECT_EQ(machine->InitialIndex(), NewGameState);
    EXPECT_STREQ(machine->name.c_str(), "Player1Turn");
    EXPECT_STREQ(machine->StateAt(HandlingElementalDestruction)->name.c_str(), "HandlingElementalDestruction");
    EXPECT_STREQ(machine->StateAt(StartNewTurnState)->name.c_str(), "StartNewTurn");
}

} // namespace

namespace {

// A snapshot of what a saved match must bring back.
struct MatchSnapshot {
    std::vector<int32_t> hypnos, epiales, archetypes, deck;
    std::vector<std::string> board;
    int32_t deckPosition = 0, currentPlayer = 0, actionCode = 0, state = 0;
    bool archetypePlayed = false;

    static MatchSnapshot Of(LevelPlay& match, int32_t state)
    {
        MatchSnapshot shot;
        for (int32_t i = 0; i < match.hypnosHandCount; ++i)
            shot.hypnos.push_back(match.hypnosHand[i]->kind * 10 + match.hypnosHandSprites[i]->kind);
        for (int32_t i = 0; i < match.epialesHandCount; ++i)
            shot.epiales.push_back(match.epialesHand[i]->kind);
        for (int32_t i = 0; i < match.archetypePileCount; ++i)
            shot.archetypes.push_back(match.archetypePile[i]->kind);
        // Only the cards not yet drawn are listed, from deckPosition to DeckSize.
        for (int32_t i = match.deckPosition; i < DeckSize; ++i)
            shot.deck.push_back(match.deck[i]->kind);
        // An empty cell reads "-". A tile reads as kind/side@ followed by its cell and its second
        // cell, so a domino and its links to cells are compared as one string.
        for (const BoardTile* tile : match.board)
            shot.board.push_back(tile == nullptr ? "-"
                                                 : std::to_string(tile->kind) + "/" + std::to_string(tile->side) + "@" +
                                                       std::to_string(tile->column) + std::to_string(tile->row) +
                                                       std::to_string(tile->secondColumn) +
                                                       std::to_string(tile->secondRow));
        shot.deckPosition = match.deckPosition;
        shot.currentPlayer = match.currentPlayer;
        shot.actionCode = match.actionCode;
        shot.archetypePlayed = match.archetypePlayed;
        shot.state = state;
        return shot;
    }

    // The defaulted comparison compares every field, so any difference in hands, piles, deck,
    // board or turn fails the test.
    bool operator==(const MatchSnapshot&) const = default;
};

// Google Test calls PrintTo to show a MatchSnapshot in a failure message, one line per list.
void PrintTo(const MatchSnapshot& shot, std::ostream* out)
{
    auto list = [out](const char* name, const auto& values) {
        *out << name << ":";
        for (const auto& value : values)
            *out << " " << value;
        *out << "\n";
    };
    list("hypnos", shot.hypnos);
    list("epiales", shot.epiales);
    list("archetypes", shot.archetypes);
    list("board", shot.board);
    *out << "deck " << shot.deck.size() << " at " << shot.deckPosition << ", player " << shot.currentPlayer << ", code "
         << shot.actionCode << ", state " << shot.state << ", archetype played " << shot.archetypePlayed << "\n";
}

class SavedMatch : public MatchPlay {
protected:
    /// Hypnos lays a Mother with an own Ring beside it and goes on with
    /// his turn.
    void PlayIntoTheMatch()
    {
        StartFirstTurn();
        LevelPlay& match = Match();
        SetHandCard(HypnosSide, 0, KindMother);
        SetHandCard(HypnosSide, 1, KindRing);
        for (int32_t i = 2; i < 5; ++i)
            SetHandCard(HypnosSide, i, KindOwl);
        // The Ring is laid first at (2, 4). The Mother is then laid at (2, 3), beside it, and the
        // checks at the end expect her to carry the Ring.
        Click(HypnosCardX(1), HypnosCardY);
        Click(CellPixelX(2), CellPixelY(4));
        ASSERT_TRUE(RunUntilState(SelectingCardState, 200));
        Click(HypnosCardX(0), HypnosCardY);
        Click(CellPixelX(2), CellPixelY(3));
        ASSERT_TRUE(RunUntilState(SelectingCardState, 200));
        ASSERT_NE(match.board[BoardIndex(2, 3)], nullptr);
        ASSERT_TRUE(match.board[BoardIndex(2, 3)]->hasRing);
    }

    std::filesystem::path SavePath(const char* name) { return root_ / "Saves" / name; }

    /// A load resets the mouse, which then waits for a still cursor with no
    /// button held: the cursor rests on the End Turn button for two frames.
    void ClickEndTurnAfterLoad()
    {
        MoveMouseOn("EndTurnButton");
        Frame();
        Frame();
        ClickOn("EndTurnButton");
    }
};

TEST_F(SavedMatch, ASavedMatchLoadsIntoTheSamePlayableMatch)
{
    PlayIntoTheMatch();
    const MatchSnapshot saved = MatchSnapshot::Of(Match(), State());
    // The save only runs during the next Frame, so the snapshot above is taken before anything
    // moves on.
    Game().RequestSave("match");
    Frame();
    ASSERT_TRUE(std::filesystem::exists(SavePath("match")));

    // Hypnos ends his turn; the load takes the match back to before.
    ClickOn("EndTurnButton");
    ASSERT_TRUE(RunUntilState(TurnTransitionState, 200));
    Game().RequestLoad("match");
    Frame();
    // The frame of the load measures no time: the match runs from the next.
    Frame();
    LevelPlay& loaded = Match();
    EXPECT_EQ(MatchSnapshot::Of(loaded, State()), saved);
    BoardTile* mother = loaded.board[BoardIndex(2, 3)];
    BoardTile* ring = loaded.board[BoardIndex(2, 4)];
    ASSERT_NE(mother, nullptr);
    EXPECT_TRUE(mother->hasRing);
    // The Ring's links are read back in both directions: the Mother's slot names the Ring, and the
    // Ring names the Mother.
    EXPECT_EQ(mother->equipSlots[0], ring);
    EXPECT_EQ(ring->attachedTo, mother);
    ASSERT_NE(ring->equipHinge, nullptr);
    EXPECT_EQ(ring->equipHinge->OwningLayer(), MatchLayer());
    ASSERT_NE(loaded.shownArchetypeDiscard, nullptr);
    EXPECT_EQ(loaded.shownArchetypeDiscard->kind, KindMother);

    // The loaded match plays on: End Turn hands the turn to Epiales.
    ClickEndTurnAfterLoad();
    ASSERT_TRUE(RunUntilState(TurnTransitionState, 200));
    EXPECT_EQ(loaded.currentPlayer, EpialesSide);
    EXPECT_EQ(loaded.hypnosHandCount, 5);
}

TEST_F(SavedMatch, ASavedGameWhoseMatchDoesNotReadBackIsRefused)
{
    PlayIntoTheMatch();
    Game().RequestSave("match");
    Frame();
    const MatchSnapshot before = MatchSnapshot::Of(Match(), State());

    // Damage the match's layout version behind its "NMAT" mark.
    std::string bytes;
    {
        std::ifstream in(SavePath("match"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t mark = bytes.find("NMAT");
    ASSERT_NE(mark, std::string::npos);
    // The byte after the "NMAT" mark is read as the match layout's version. Writing 9 there makes
    // the match section unreadable while the rest of the file stays whole.
    bytes[mark + 4] = 9;
    {
        std::ofstream out(SavePath("broken"), std::ios::binary);
        out << bytes;
    }
    // The refused load runs during the frame after the request. The second frame shows that the
    // match kept running unchanged, as the snapshot comparison then checks.
    Game().RequestLoad("broken");
    Frame();
    Frame();
    EXPECT_EQ(MatchSnapshot::Of(Match(), State()), before) << "the match goes on as it was";
    ClickEndTurnAfterLoad();
    EXPECT_TRUE(RunUntilState(TurnTransitionState, 200));
}

} // namespace
