// The match screen of the real game as a player meets it, played with SDL
// mouse events: what is drawn where while a card is played.
#include "Core_Random.h"
#include "MatchTestSupport.h"
#include "Nocterra_Card.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_LevelPlay.h"
#include "ScreenTestSupport.h"
#include "Zorvel_ParticleSystem.h"
#include "Zorvel_StateMachine.h"

namespace {

class MatchScreen : public MatchScreenTest {
protected:
    /// A fixed deal, the hand-over banner clicked away: Hypnos chooses a
    /// card, with the SDL devices from here on.
    void StartHypnosTurn()
    {
        Core::Random::Seed(1234);
        Show("level0");
        ASSERT_NE(dynamic_cast<LevelPlay*>(game_->CurrentLevel()), nullptr);
        ASSERT_TRUE(RunUntilState(MatchTest::TurnTransitionState, 400));
        input_.reset();
        SDLClick(0, 240);
        ASSERT_EQ(State(), MatchTest::SelectingCardState);
    }

    /// Makes card index of Hypnos's hand a playable card of kind.
    void SetHypnosCard(int32_t index, int32_t kind)
    {
        LevelPlay::HandView hand = Match().Hand(HypnosSide);
        hand.cards[index]->kind = kind;
        hand.cards[index]->category = CardKindCategory(kind);
        hand.sprites[index]->kind = kind;
        hand.sprites[index]->category = CardKindCategory(kind);
        hand.sprites[index]->ChangeModulationColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
};

// The archetype pile lies beside the board: the played card, shown whole
// while its domino is placed, keeps clear of the board as the tutorial's map
// of the screen shows the piles; laid, it rests on its pile at half size.
TEST_F(MatchScreen, ThePlayedArchetypeKeepsClearOfTheBoardWhileItsDominoIsPlaced)
{
    StartHypnosTurn();
    SetHypnosCard(0, KindMother);
    SDLClick(-598, -300); // card 0 of Hypnos's hand
    ASSERT_EQ(State(), MatchTest::PlacingArchetypeState);
    CardSprite* played = Match().playedCardSprite;
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->ScaleX(), 1.0f) << "shown whole";
    const std::array<int, 4> card = DrawnBox(*played);
    const std::array<int, 4> board = DrawnBox(Sprite("Board"));
    ASSERT_LT(card[0], card[2]) << "the card is drawn";
    EXPECT_TRUE(Apart(card, board)) << "card " << BoxText(card) << ", board " << BoxText(board);

    // Upright over cell (2, 1), its second cell (2, 0) below.
    SDLClick(462 + 59 * 2 + 29 - 640, 183 + 59 + 29 - 360);
    for (int i = 0; i < 200 && played->ScaleX() != 0.5f; ++i)
        Frame();
    EXPECT_EQ(played->ScaleX(), 0.5f) << "the move is over";
    EXPECT_EQ(Match().shownArchetypeDiscard, played);
    const Zorvel::Sprite& pile = Sprite("DiscardArchetype");
    EXPECT_EQ(played->PositionX(), pile.PositionX());
    EXPECT_EQ(played->PositionY(), pile.PositionY());
}

// Played, a card is shown whole on its pile while its move is made: clear of
// both hands, so that no hand card lies over it and its name reads.
TEST_F(MatchScreen, ThePlayedCardShownWholeKeepsClearOfBothHands)
{
    struct Case {
        int32_t kind;
        int32_t state;
    };
    const Case cases[] = {{KindMother, MatchTest::PlacingArchetypeState},
                          {KindFire, MatchTest::PlacingSymbolState},
                          {KindRaven, MatchTest::SpiritInteractionState}};
    for (const Case& played : cases) {
        SCOPED_TRACE("kind " + std::to_string(played.kind));
        StartHypnosTurn();
        SetHypnosCard(0, played.kind);
        SDLClick(-598, -300); // card 0 of Hypnos's hand
        ASSERT_EQ(State(), played.state);
        CardSprite* sprite = Match().playedCardSprite;
        ASSERT_NE(sprite, nullptr);
        ASSERT_EQ(sprite->ScaleX(), 1.0f) << "shown whole";
        // The Raven's sparks over the other hand move from frame to frame.
        if (Match().ravenEffect != nullptr)
            Match().ravenEffect->ChangeVisible(false);
        const std::array<int, 4> card = DrawnBox(*sprite);
        ASSERT_LT(card[0], card[2]) << "the card is drawn";
        for (const int32_t side : {HypnosSide, EpialesSide}) {
            const LevelPlay::HandView hand = Match().Hand(side);
            ASSERT_GT(*hand.count, 0);
            for (int32_t i = 0; i < *hand.count; ++i) {
                const std::array<int, 4> handCard = DrawnBox(*hand.sprites[i]);
                EXPECT_TRUE(Apart(card, handCard))
                    << "side " << side << " card " << i << ": " << BoxText(handCard) << ", played " << BoxText(card);
            }
        }
    }
}

} // namespace
