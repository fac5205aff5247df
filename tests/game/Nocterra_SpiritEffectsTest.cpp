// The spirits a player plays: the simple ones act at once; the Bull, Monkey,
// Raven, Chameleon and Horse wait for their player's choice.
#include "MatchRulesTestSupport.h"
#include "Nocterra_BullParticleSystem.h"
#include "Nocterra_Card.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_ChameleonParticleSystem.h"
#include "Nocterra_ConnectorSprite.h"
#include "Zorvel_CircleEmitter.h"
#include "Zorvel_RectangleEmitter.h"

#include <functional>

namespace {

using RulesTest::Logged;
using MatchTest::playedSounds;
using Sounds = std::vector<std::string>;

using MatchTest::CellPixelX;
using MatchTest::CellPixelY;

// The Horse's message for a retrieved card of kind.
std::string HorseMessage(int32_t kind)
{
    // Innocent, Trickster, Monkey and Chameleon break the line before the name; every other kind
    // breaks after it, as the expected log text wraps.
    const std::string name = CardKindName(kind);
    if (kind == KindInnocent || kind == KindTrickster || kind == KindMonkey || kind == KindChameleon)
        return "The Horse spirit retrieves the lost\n" + name + " from the netherworld.";
    return "The Horse spirit retrieves the lost " + name + "\nfrom the netherworld.";
}

// Drives UpdateSpiritInteraction directly: Play sets the state a played spirit leaves, and each
// Step is one update.
class SpiritEffects : public RulesTest::RulesFixture {
public:
    /// The spirit of kind is being played by side.
    void Play(int32_t kind, int32_t side)
    {
        // actionCode SpiritPlayed is what the next Step reacts to; the tests below expect
        // MoveFinished once the spirit is done.
        level_->playedSpiritKind = kind;
        level_->currentPlayer = side;
        level_->actionCode = SpiritPlayed;
    }

    /// One frame of the spirit's state.
    void Step() { level_->UpdateSpiritInteraction(0.0f); }

    /// Draws cards into side's hand until it holds count.
    void FillHand(int32_t side, int32_t count)
    {
        // Reads the count through Hand(side) so one loop serves both sides; the side picks which
        // draw call runs.
        while (*level_->Hand(side).count < count)
            side == HypnosSide ? level_->DrawCardHypnos() : level_->DrawCardEpiales();
    }

    /// The cards on the three piles before the spirit acted.
    int32_t pilesBefore = 0;

    /// Empties side's hand onto the discard piles.
    void EmptyHand(int32_t side)
    {
        // Cards leave one at a time at random, so which pile each lands on varies; the tests rely
        // only on counts.
        while (*level_->Hand(side).count > 0)
            level_->DropRandomCard(side);
    }
};

// setUp runs once both hands hold five cards and check runs after the step; either may be null.
struct SimpleCase {
    const char* name;
    int32_t kind;
    int32_t player;
    std::function<void(SpiritEffects&)> setUp;
    std::vector<std::string> messages;
    Sounds sounds;
    std::function<void(SpiritEffects&)> check;
};

TEST_F(SpiritEffects, TheSimpleSpiritsActAtOnce)
{
    // Owl from eleven cards ends at twelve, not thirteen. Weasel: Hypnos drops three first, so
    // hands of 2 and 5 swap to 5 and 2, Hypnos's cards re-laid face up at x = -618 + 54 * i (card
    // 4 at -402). Serpent takes Epiales from 5 to 3 with both cards on the piles. Kind 99 logs and
    // plays nothing yet still finishes the move.
    const SimpleCase cases[] = {
        {"Owl with eleven cards", KindOwl, 0, [](SpiritEffects& t) { t.FillHand(HypnosSide, 11); },
         {"The spirit of the Owl brings Hypnos two\nadditional resources to use in the dream."}, {"spirit.wav"},
         [](SpiritEffects& t) { EXPECT_EQ(t.level_->hypnosHandCount, 12); }},
        {"Fox", KindFox, 1, nullptr,
         {"The spirit of the Fox distracts Hypnos and\nallows Epiales to take additional actions\nto affect the dream."},
         {"spirit.wav"}, [](SpiritEffects& t) { EXPECT_TRUE(t.level_->extraTurn); }},
        {"Weasel", KindWeasel, 0,
         [](SpiritEffects& t) {
             t.level_->DropRandomCard(HypnosSide);
             t.level_->DropRandomCard(HypnosSide);
             t.level_->DropRandomCard(HypnosSide);
         },
         {"The Weasel sneaks across the dream and\nswaps the resources of Hypnos and\nEpiales."}, {"spirit.wav"},
         [](SpiritEffects& t) {
             EXPECT_EQ(t.level_->hypnosHandCount, 5);
             EXPECT_EQ(t.level_->epialesHandCount, 2);
             for (int32_t i = 0; i < 5; ++i) {
                 EXPECT_EQ(t.level_->hypnosHandSprites[i]->CurrentAnimationIndex(), 0) << "faces for the player";
                 EXPECT_FLOAT_EQ(t.level_->hypnosHandSprites[i]->PositionX(), -618.0f + 54.0f * i);
             }
             for (int32_t i = 0; i < 2; ++i) {
                 EXPECT_EQ(t.level_->epialesHandSprites[i]->CurrentAnimationIndex(), 1) << "backs for the opponent";
                 EXPECT_EQ(t.level_->epialesHandSprites[i]->ModulationColor().r, 1.0f);
                 EXPECT_FLOAT_EQ(t.level_->epialesHandSprites[i]->PositionY(), 192.0f);
             }
         }},
        {"Serpent", KindSerpent, 0, nullptr,
         {"The Serpent lashes out and bites Epiales,\ncausing him to drop two of his resources."}, {"spirit.wav"},
         [](SpiritEffects& t) {
             EXPECT_EQ(t.level_->epialesHandCount, 3);
             EXPECT_EQ(t.level_->epialesHand[3], nullptr);
             EXPECT_EQ(t.level_->archetypePileCount + t.level_->symbolPileCount + t.level_->spiritPileCount,
                       t.pilesBefore + 2);
         }},
        {"Serpent against an empty hand", KindSerpent, 1, [](SpiritEffects& t) { t.EmptyHand(HypnosSide); },
         {"The Serpent lashes out and bites Hypnos,\ncausing him to drop two of his resources."}, {"spirit.wav"},
         [](SpiritEffects& t) { EXPECT_EQ(t.level_->hypnosHandCount, 0); }},
        {"a kind that is no spirit", 99, 0, nullptr, {}, {}, nullptr},
    };
    for (const SimpleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from exactly five cards in each hand, whatever the previous case left.
        for (int32_t side : {HypnosSide, EpialesSide}) {
            EmptyHand(side);
            FillHand(side, 5);
        }
        if (c.setUp)
            c.setUp(*this);
        // Taken after setUp so the Serpent's pile check counts only its own two dropped cards.
        pilesBefore = level_->archetypePileCount + level_->symbolPileCount + level_->spiritPileCount;
        Play(c.kind, c.player);
        // Clears the log and sounds setUp produced, so only the step's output is compared.
        ClearRecords();
        Step();
        EXPECT_EQ(LogText(), Logged(c.messages));
        EXPECT_EQ(playedSounds, c.sounds);
        EXPECT_EQ(level_->actionCode, MoveFinished);
        if (c.check)
            c.check(*this);
    }
}

TEST_F(SpiritEffects, ASerpentThatCoversItsOwnCardOnThePileKeepsItForTheTurnsEnd)
{
    // Hypnos's Serpent lies on the spirit pile; Epiales holds two Owls.
    std::vector<Core::ObjectPtr> cards;
    // Each Card is kept alive in cards, since the hand and pile arrays hold raw pointers; the
    // sprite gets face and back animations and joins the match layer.
    const auto spiritSprite = [&](int32_t kind) {
        cards.emplace_back(CORE_NEW Card(kind));
        auto* sprite = CORE_NEW CardSprite(Zorvel::Sprite::AnimationList{
            OneFrameAnimation(Core::String(CardKindName(kind)) + "Card.png"), OneFrameAnimation("CardBack.png")});
        sprite->kind = kind;
        sprite->category = SpiritCategory;
        MatchLayer()->InsertGameObject(sprite, false, nullptr);
        return sprite;
    };
    // Epiales's hand is replaced by exactly two Owls so the Serpent's two drops empty it.
    EmptyHand(EpialesSide);
    for (int32_t i = 0; i < 2; ++i) {
        level_->epialesHandSprites[i] = spiritSprite(KindOwl);
        level_->epialesHand[i] = cards.back().GetAs<Card>();
    }
    level_->epialesHandCount = 2;
    CardSprite* serpent = spiritSprite(KindSerpent);
    // The Serpent is both the played card and the top of the spirit pile, so the Owls it makes
    // Epiales drop land on top of it.
    level_->PutOnDiscardPile(serpent, "DiscardSpirit");
    level_->playedCardSprite = serpent;
    level_->playedCard = cards.back().GetAs<Card>();
    Play(KindSerpent, HypnosSide);
    Step();
    EXPECT_EQ(level_->epialesHandCount, 0);
    EXPECT_TRUE(IsGone(serpent)) << "the dropped Owls cover it on the pile";
    // Once covered, the Serpent is no longer the shown spirit discard.
    EXPECT_NE(level_->shownSpiritDiscard, serpent);
    // The layer lets go of it; the turn's end still reads it.
    for (int frame = 0; frame < 5 && level_->playedCardSprite != nullptr; ++frame)
        Frame();
    // Up to five frames are allowed for the turn's end to clear playedCardSprite; it must still
    // read the covered sprite as a spirit, resetting playedSpiritKind to -1 and leaving the
    // category as it was.
    EXPECT_EQ(level_->playedCardSprite, nullptr) << "the turn's end took it";
    EXPECT_EQ(level_->playedSpiritKind, -1) << "as a spirit";
    EXPECT_EQ(serpent->category, SpiritCategory);
}

TEST_F(SpiritEffects, TheRavenTakesThePointedCardOfTheOpponent)
{
    // The first step with the mouse at the centre only starts the effect: it sits at x 618 turned
    // 180 degrees, and no sound plays yet.
    Play(KindRaven, HypnosSide);
    MouseAtLevel(0.0f, 0.0f);
    Step();
    ASSERT_NE(level_->ravenEffect, nullptr);
    EXPECT_TRUE(playedSounds.empty()) << "no sound when the Raven starts";
    EXPECT_FLOAT_EQ(level_->ravenEffect->RotationAngle(), 180.0f);
    EXPECT_FLOAT_EQ(level_->ravenEffect->PositionX(), 618.0f);
    // Card 2 of Epiales's five answers over 456 <= x < 510 only; the last
    // one (card 4) over its full width 294 <= x < 402.
    CardSprite* pointed = level_->epialesHandSprites[2];
    // x = 500 falls inside card 2's 456..510 strip, so card 2 is raised to z 2.2 at full scale.
    MouseAtLevel(500.0f, 250.0f);
    Step();
    EXPECT_EQ(pointed->ZOrder(), 2.2f);
    EXPECT_EQ(pointed->ScaleX(), 1.0f);
    EXPECT_FALSE(level_->ravenEffect->Visible()) << "hidden once a card is pointed at";
    // x = 300 lies only in card 4's range, so card 2 drops back to scale 0.5 and card 4 grows;
    // pointing alone keeps the spirit pending.
    MouseAtLevel(300.0f, 250.0f);
    Step();
    EXPECT_EQ(pointed->ScaleX(), 0.5f) << "back at rest";
    EXPECT_EQ(level_->epialesHandSprites[4]->ScaleX(), 1.0f);
    EXPECT_EQ(level_->actionCode, SpiritPlayed);

    Card* taken = level_->epialesHand[4];
    ClearRecords();
    // Button 1 takes card 4: it lands in Hypnos's sixth slot, leaving hands of 6 and 4, and the
    // effect is removed.
    MouseAtLevel(300.0f, 250.0f, 1);
    Step();
    EXPECT_EQ(LogText(), Logged({"The Raven spirit sweeps in and steals a\nresource from Epiales."}));
    EXPECT_EQ(playedSounds, Sounds{"spirit.wav"});
    EXPECT_EQ(level_->hypnosHandCount, 6);
    EXPECT_EQ(level_->epialesHandCount, 4);
    EXPECT_EQ(level_->hypnosHand[5], taken);
    EXPECT_EQ(level_->ravenEffect, nullptr);
    EXPECT_EQ(level_->actionCode, MoveFinished);
}

TEST_F(SpiritEffects, SpiritsThatCouldNeverChooseEndAtOnce)
{
    struct Row {
        const char* name;
        int32_t kind;
        std::function<void(SpiritEffects&)> setUp;
    };
    // Each row leaves the Raven or Chameleon without a valid target, so the first step must finish
    // the move without creating an effect; rows run one after another on the same level.
    const Row rows[] = {
        {"Raven against an empty hand", KindRaven, [](SpiritEffects& t) { t.EmptyHand(EpialesSide); }},
        {"Raven with a full hand", KindRaven, [](SpiritEffects& t) { t.FillHand(HypnosSide, HandCapacity); }},
        {"Chameleon with nothing to lure", KindChameleon, [](SpiritEffects& t) { t.Lay(KindMother, 0, 0, 1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.setUp(*this);
        Play(row.kind, HypnosSide);
        ClearRecords();
        MouseAtLevel(0.0f, 0.0f);
        Step();
        EXPECT_EQ(level_->actionCode, MoveFinished);
        EXPECT_EQ(level_->ravenEffect, nullptr);
        EXPECT_EQ(level_->chameleonEffect, nullptr);
        // The full-hand Raven must not push Hypnos past HandCapacity.
        EXPECT_LE(level_->hypnosHandCount, HandCapacity);
    }
}

TEST_F(SpiritEffects, TheBullTramplesAColumnAndSparesItsGuards)
{
    BoardTile* sage = Lay(KindSage, 0, 2, 3);          // (2, 3)-(2, 2), with a Shield
    BoardTile* shield = Lay(KindShield, 0, 3, 3);
    sage->AnimateEquip(level_->board, shield);
    BoardTile* fire = Lay(KindFire, 1, 2, 0);
    BoardTile* lover = Lay(KindLover, 1, 2, 5, 3);     // (2, 5)-(3, 5), across the column
    BoardTile* friendTile = Lay(KindFriend, 1, 1, 5);  // (1, 5)-(1, 4), protected by the Lover
    level_->ProtectArchetype(lover, friendTile, 2);
    Play(KindBull, EpialesSide);
    ClearRecords();
    // The first step places the Bull at column 2: x = 462 + 118 - 640 = -60, y = 183 - 360 = -177.
    Mouse(CellPixelX(2), 700);
    Step();
    ASSERT_NE(level_->bullEffect, nullptr);
    EXPECT_EQ(playedSounds, Sounds{"spirit.wav"});
    EXPECT_FLOAT_EQ(level_->bullEffect->PositionX(), 462.0f + 118.0f - 640.0f);
    EXPECT_FLOAT_EQ(level_->bullEffect->PositionY(), 183.0f - 360.0f);
    ClearRecords();
    // Button 1 near the top edge sends the charge down column 2.
    Mouse(CellPixelX(2), 10, 1);
    Step();
    EXPECT_EQ(LogText(), Logged({"The Bull spirit charges through the\ndream, destroying everything in its path."}));
    // Only the broken protection sounds: the Shield guards the Sage silently in a column charge,
    // and the Lover's fall frees the Friend.
    EXPECT_EQ(playedSounds, Sounds{"breakProtection.wav"});
    EXPECT_FALSE(IsGone(sage)) << "a Shield guards it, silently in a column";
    EXPECT_TRUE(IsGone(fire));
    EXPECT_TRUE(IsGone(lover));
    // The Lover's other half at (3, 5) lies outside column 2 yet is cleared too.
    EXPECT_EQ(level_->board[BoardIndex(3, 5)], nullptr) << "a crossing domino goes whole";
    EXPECT_EQ(friendTile->protectedBy, nullptr);
    EXPECT_EQ(friendTile->protectionArrow, nullptr);
    EXPECT_EQ(level_->bullEffect, nullptr);
    EXPECT_EQ(level_->actionCode, MoveFinished);
}

TEST_F(SpiritEffects, TheBullInRowsTellsEachGuard)
{
    BoardTile* sage = Lay(KindSage, 0, 2, 3);
    BoardTile* shield = Lay(KindShield, 0, 3, 3);
    sage->AnimateEquip(level_->board, shield);
    BoardTile* soldier = Lay(KindSoldier, 1, 0, 4);    // (0, 4)-(0, 3), with a Sword at (1, 4)
    BoardTile* sword = Lay(KindSword, 1, 1, 4);
    soldier->AnimateEquip(level_->board, sword);
    BoardTile* water = Lay(KindWater, 0, 5, 3);
    Play(KindBull, HypnosSide);
    Mouse(0, 0);
    Step();
    // Button 2 turns the Bull to 270 degrees, a charge along a row; the click at row 3's y then
    // sends it through that row.
    Mouse(0, 0, 2);
    Step();
    EXPECT_FLOAT_EQ(level_->bullEffect->RotationAngle(), 270.0f);
    ClearRecords();
    Mouse(10, CellPixelY(3), 1);
    Step();
    // Guards speak in row order, the Soldier at x 0 before the Sage at x 2, with sword then shield
    // sounds, ahead of the Bull's own message; the Water at (5, 3) falls.
    EXPECT_EQ(LogText(), Logged({"The Soldier fends off the Bull with the\nSword.",
                                 "The Sage uses the shield to defend\nagainst the Bull's Charge.",
                                 "The Bull spirit charges through the\ndream, destroying everything in its path."}));
    EXPECT_EQ(playedSounds, (Sounds{"sword.wav", "shield.wav"}));
    EXPECT_FALSE(IsGone(sage));
    EXPECT_FALSE(IsGone(shield)) << "attached to an archetype in the row: skipped";
    EXPECT_FALSE(IsGone(soldier));
    EXPECT_TRUE(IsGone(water));
}

TEST_F(SpiritEffects, TheMonkeyInvertsABlockButItsGuardsResist)
{
    BoardTile* rebel = Lay(KindRebel, 1, 0, 1);         // (0, 1)-(0, 0)
    BoardTile* lover = Lay(KindLover, 0, 1, 2, 3);      // (1, 2)-(2, 2), with a Ring at (1, 3)
    BoardTile* ring = Lay(KindRing, 0, 1, 3);
    lover->AnimateEquip(level_->board, ring);
    BoardTile* earth = Lay(KindEarth, 0, 2, 0);
    BoardTile* mother = Lay(KindMother, 1, 1, 1, 3);    // (1, 1)-(2, 1), protected
    BoardTile* sage = Lay(KindSage, 1, 4, 1);           // (4, 1)-(4, 0), outside the block
    level_->ProtectArchetype(sage, mother, 2);
    Play(KindMonkey, HypnosSide);
    Mouse(0, 0);
    Step();
    ClearRecords();
    // Clicking cell (0, 0) inverts the block holding the Rebel, Earth, Lover and Mother, but not
    // the Sage at (4, 1).
    ClickCell(0, 0);
    Step();
    EXPECT_EQ(LogText(), Logged({"The Ring reminds the Lover of where\ntheir loyalties lie, protecting them from\nInversion.",
                                 "The Monkey spirit causes mischief by\nInverting a group of Symbols and\nArchetypes within the dream."}));
    EXPECT_EQ(playedSounds, (Sounds{"ring.wav", "invert.wav"}));
    // The Rebel changes to side 0 and its animation follows; Earth goes the other way.
    EXPECT_EQ(rebel->side, 0);
    EXPECT_EQ(rebel->CurrentAnimationIndex(), 0);
    EXPECT_EQ(earth->side, 1);
    // The Ring keeps the Lover and itself on side 0 and is the only guard that logs and sounds.
    EXPECT_EQ(lover->side, 0);
    EXPECT_EQ(ring->side, 0);
    EXPECT_EQ(mother->side, 1) << "a protected archetype resists silently";
    EXPECT_EQ(level_->markerEffect, nullptr);
    EXPECT_EQ(level_->actionCode, MoveFinished);
}

TEST_F(SpiritEffects, TheChameleonLuresAnUnguardedEnemy)
{
    BoardTile* rebel = Lay(KindRebel, 1, 2, 3, 3);      // (2, 3)-(3, 3), protects the Trickster
    BoardTile* trickster = Lay(KindTrickster, 1, 2, 5);
    level_->ProtectArchetype(rebel, trickster, 2);
    BoardTile* ringed = Lay(KindMother, 1, 0, 1);
    BoardTile* ring = Lay(KindRing, 1, 0, 2);
    ringed->AnimateEquip(level_->board, ring);
    Play(KindChameleon, HypnosSide);
    ClearRecords();
    // The first click picks the ringed Mother at (0, 1): the Ring holds it on side 1, and the
    // spirit stays pending with its effect up.
    ClickCell(0, 1);
    Step();
    EXPECT_EQ(playedSounds, Sounds{"spirit.wav"});
    ASSERT_NE(level_->chameleonEffect, nullptr);
    EXPECT_EQ(ringed->side, 1) << "a Ring keeps it";
    EXPECT_EQ(level_->actionCode, SpiritPlayed);

    // Hovering the Rebel's half at (3, 3) turns the effect to 270 degrees and places it at y = 242
    // + 59 * 3 - 360 = 59.
    Mouse(CellPixelX(3), CellPixelY(3));
    Step();
    EXPECT_NE(dynamic_cast<Zorvel::RectangleEmitter*>(level_->chameleonEffect->GetEmitter()), nullptr);
    EXPECT_FLOAT_EQ(level_->chameleonEffect->RotationAngle(), 270.0f);
    EXPECT_FLOAT_EQ(level_->chameleonEffect->PositionY(), 242.0f + 59.0f * 3 - 360.0f);
    ClearRecords();
    // Clicking the Rebel lures it to side 0; its protection over the Trickster breaks first, hence
    // breakProtection before invert.
    ClickCell(3, 3);
    Step();
    EXPECT_EQ(LogText(), Logged({"The Chameleon spirit lures the Rebel to\njoin the side of Hypnos."}));
    EXPECT_EQ(playedSounds, (Sounds{"breakProtection.wav", "invert.wav"}));
    EXPECT_EQ(rebel->side, 0);
    EXPECT_EQ(trickster->protectedBy, nullptr);
    EXPECT_EQ(level_->chameleonEffect, nullptr);
    EXPECT_EQ(level_->actionCode, MoveFinished);
}

// PlayHorse builds the card and sprite as the Serpent test does and marks them as the played card,
// so the Horse can end on the spirit pile.
class HorseEffect : public SpiritEffects {
public:
    /// Epiales plays a Horse: its card and sprite wait beside the piles.
    void PlayHorse()
    {
        horses_.emplace_back(CORE_NEW Card(KindHorse));
        auto* sprite = CORE_NEW CardSprite(Zorvel::Sprite::AnimationList{OneFrameAnimation("HorseCard.png"),
                                                                        OneFrameAnimation("CardBack.png")});
        sprite->kind = KindHorse;
        sprite->category = SpiritCategory;
        MatchLayer()->InsertGameObject(sprite, false, nullptr);
        level_->playedCard = Horse();
        level_->playedCardSprite = sprite;
        Play(KindHorse, EpialesSide);
    }

    /// The Horse played last.
    Card* Horse() { return horses_.back().GetAs<Card>(); }

    // Every Horse played: the piles point to them.
    std::vector<Core::ObjectPtr> horses_;
};

TEST_F(HorseEffect, TheHorseRetrievesThePointedPilesTopCard)
{
    // Hypnos's cards go to their piles until the archetype pile shows one.
    while (level_->archetypePileCount == 0) {
        FillHand(HypnosSide, 5);
        level_->DropRandomCard(HypnosSide);
    }
    // Pile counts and the top card are taken before the Horse is played so each move can be
    // traced.
    const int32_t archetypes = level_->archetypePileCount;
    const int32_t spirits = level_->spiritPileCount;
    Card* top = level_->archetypePile[archetypes - 1];
    CardSprite* shown = level_->shownArchetypeDiscard;
    ASSERT_NE(shown, nullptr);
    PlayHorse();
    ClearRecords();
    // The first step starts the Horse effect and plays its sound.
    MouseAtLevel(0.0f, 0.0f);
    Step();
    EXPECT_EQ(playedSounds, Sounds{"spirit.wav"});
    ASSERT_NE(level_->horseEffects[0], nullptr);
    Zorvel::Sprite* marker = FindSpriteByName("DiscardArchetype");
    // Hovering the archetype discard marker raises its shown card to z 2.5 at full scale and hides
    // the effect.
    MouseAtLevel(marker->PositionX(), marker->PositionY());
    Step();
    EXPECT_EQ(shown->ScaleX(), 1.0f);
    EXPECT_EQ(shown->ZOrder(), 2.5f);
    EXPECT_FALSE(level_->horseEffects[0]->Visible());
    ClearRecords();
    const int32_t hand = level_->epialesHandCount;
    // Clicking takes the top card: it joins Epiales's hand with its sprite, the archetype pile
    // shrinks by one, and the Horse goes onto the spirit pile as its shown card.
    MouseAtLevel(marker->PositionX(), marker->PositionY(), 1);
    Step();
    EXPECT_EQ(LogText(), Logged({HorseMessage(top->kind)}));
    EXPECT_EQ(level_->epialesHandCount, hand + 1);
    EXPECT_EQ(level_->epialesHand[hand], top);
    EXPECT_EQ(level_->epialesHandSprites[hand], shown);
    EXPECT_EQ(level_->archetypePileCount, archetypes - 1);
    EXPECT_EQ(level_->spiritPileCount, spirits + 1);
    EXPECT_EQ(level_->spiritPile[spirits], Horse());
    EXPECT_EQ(level_->shownSpiritDiscard, level_->playedCardSprite);
    // With more archetypes left, the next one down is shown; an emptied pile shows nothing.
    if (archetypes > 1) {
        ASSERT_NE(level_->shownArchetypeDiscard, nullptr);
        EXPECT_EQ(level_->shownArchetypeDiscard->kind, level_->archetypePile[archetypes - 2]->kind);
    } else {
        EXPECT_EQ(level_->shownArchetypeDiscard, nullptr);
    }
    for (Zorvel::ParticleSystem* effect : level_->horseEffects)
        EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(level_->actionCode, MoveFinished);
}

TEST_F(HorseEffect, AHorseThatCannotTakeACardIsSpentOnTheSpiritPile)
{
    struct Row {
        const char* name;
        bool fullHand;
    };
    // Rows share the level: the first relies on no discard pile holding a card yet; the second
    // drops one Hypnos card so a pile shows one, leaving the full hand as the only obstacle.
    for (const Row row : {Row{"no pile shows a card", false}, Row{"a full hand", true}}) {
        SCOPED_TRACE(row.name);
        if (row.fullHand) {
            FillHand(EpialesSide, HandCapacity);
            level_->DropRandomCard(HypnosSide);
            FillHand(EpialesSide, HandCapacity);
        }
        const int32_t spirits = level_->spiritPileCount;
        PlayHorse();
        Step();
        EXPECT_EQ(level_->actionCode, MoveFinished);
        EXPECT_LE(level_->epialesHandCount, HandCapacity);
        // Either way the Horse is spent: it lands on the spirit pile, no effect remains and the
        // move finishes.
        EXPECT_EQ(level_->spiritPileCount, spirits + 1);
        EXPECT_EQ(level_->spiritPile[spirits], Horse());
        for (Zorvel::ParticleSystem* effect : level_->horseEffects)
            EXPECT_EQ(effect, nullptr);
    }
}

} // namespace
