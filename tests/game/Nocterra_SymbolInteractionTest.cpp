// A laid symbol's interaction: the candidates blink, a click on one applies
// the symbol's effect, and a threatened symbol is then swept away.
#include "MatchRulesTestSupport.h"
#include "Nocterra_ConnectorSprite.h"

#include <functional>

namespace {

using MatchTest::CellPixelX;
using MatchTest::CellPixelY;
using RulesTest::Logged;
using MatchTest::playedSounds;

// The fixture adds LaySymbol to RulesFixture's board helpers (Lay, ClickCell, ClearRecords,
// IsGone), so every case places its symbol on the same cell.
class SymbolInteraction : public RulesTest::RulesFixture {
public:
    /// Lays symbol S at (3, 3) as the tile just laid, with the candidates.
    BoardTile* LaySymbol(int32_t kind, int32_t side, std::initializer_list<BoardTile*> candidates)
    {
        // Passing SymbolLaid puts the level into that action code. The tests below expect it to
        // stay there until a candidate is clicked.
        return LayAsNew(kind, side, 3, 3, 0, candidates, SymbolLaid);
    }
};

// Everything a case sets up: the symbol laid, the tile clicked, and what
// the case checks afterwards beyond messages, sounds and the action code.
struct Scene {
    BoardTile* symbol = nullptr;
    BoardTile* target = nullptr;
    // Runs after the shared checks on messages, sounds, action code and candidates. It holds tile
    // pointers by value and the fixture by reference.
    std::function<void()> check;
};

struct SymbolCase {
    const char* name;
    std::function<Scene(SymbolInteraction&)> build;
    // Compared through Logged with the whole log text, so both the order and the number of
    // messages count.
    std::vector<std::string> messages;
    // The sounds in the order they are played. Repeats count, as in the Horn case, which expects
    // two breakProtection sounds.
    std::vector<std::string> sounds;
    int32_t actionCode;
};

TEST_F(SymbolInteraction, EachSymbolActsOnTheClickedCandidate)
{
    // An archetype domino with first cell (2, 3) and second (2, 2) has an
    // equipment position at (3, 3), where every symbol here lies.
    const SymbolCase cases[] = {
        {"Shield",
         [](SymbolInteraction& t) {
             BoardTile* soldier = t.Lay(KindSoldier, 0, 2, 3);
             BoardTile* shield = t.LaySymbol(KindShield, 0, {soldier});
             // [=, &t] copies the tile pointers and refers to the fixture. The lambda runs later
             // in the loop, while the fixture still exists.
             return Scene{shield, soldier, [=, &t] {
                              EXPECT_TRUE(soldier->hasShield);
                              EXPECT_EQ(shield->attachedTo, soldier);
                              // Once it is attached, the Shield is expected at z -0.3, like the
                              // lifted Horn below.
                              EXPECT_EQ(shield->ZOrder(), -0.3f);
                          }};
         },
         {}, {"shield.wav"}, MoveFinished},
        {"Sword",
         [](SymbolInteraction& t) {
             BoardTile* sage = t.Lay(KindSage, 1, 2, 3);
             BoardTile* sword = t.LaySymbol(KindSword, 1, {sage});
             return Scene{sword, sage, [=, &t] { EXPECT_TRUE(sage->hasSword); }};
         },
         {}, {"sword.wav"}, MoveFinished},
        {"Ring swept away by a Wind",
         [](SymbolInteraction& t) {
             BoardTile* lover = t.Lay(KindLover, 0, 2, 3);
             BoardTile* ring = t.LaySymbol(KindRing, 0, {lover});
             // Marking the Ring as threatened makes the Wind sweep it off after it is applied.
             // That adds a message and wind.wav, and it clears cell (3, 3).
             ring->threatened = true;
             return Scene{ring, lover, [=, &t] {
                              EXPECT_FALSE(lover->hasRing) << "the Ring is lost again";
                              EXPECT_TRUE(t.IsGone(ring));
                              EXPECT_EQ(t.level_->board[BoardIndex(3, 3)], nullptr);
                          }};
         },
         {"The Ring gets lost in a Wind storm."}, {"ring.wav", "wind.wav"}, MoveFinished},
        {"Mask on a Rebel that protects",
         [](SymbolInteraction& t) {
             BoardTile* rebel = t.Lay(KindRebel, 1, 2, 3);
             BoardTile* trickster = t.Lay(KindTrickster, 1, 1, 3);
             t.level_->ProtectArchetype(rebel, trickster, 2);
             t.ClearRecords();
             // A side-0 Mask on a side-1 Rebel turns the Rebel to side 0 and ends the protection
             // it gave the Trickster. Both sounds are expected, breakProtection first.
             BoardTile* mask = t.LaySymbol(KindMask, 0, {rebel});
             return Scene{mask, rebel, [=, &t] {
                              EXPECT_EQ(rebel->side, 0);
                              EXPECT_EQ(rebel->CurrentAnimationIndex(), 0);
                              EXPECT_TRUE(rebel->hasMask);
                              EXPECT_EQ(trickster->protectedBy, nullptr);
                              EXPECT_EQ(trickster->protectionArrow, nullptr);
                              EXPECT_EQ(mask->equipHinge->CurrentAnimationIndex(), 0);
                          }};
         },
         {"The Rebel dons the Mask and slips away\nfrom Epiales."}, {"breakProtection.wav", "invert.wav"},
         MoveFinished},
        {"Crown on a Mother",
         [](SymbolInteraction& t) {
             BoardTile* mother = t.Lay(KindMother, 0, 2, 3);
             // A side-1 Crown on a side-0 Mother flips the Mother to side 1, and only invert.wav
             // plays.
             BoardTile* crown = t.LaySymbol(KindCrown, 1, {mother});
             return Scene{crown, mother, [=, &t] { EXPECT_EQ(mother->side, 1); }};
         },
         {"The Crown corrupts the Mother with a\nthirst for power."}, {"invert.wav"}, MoveFinished},
        {"Mask swept away turns the archetype back",
         [](SymbolInteraction& t) {
             BoardTile* friendTile = t.Lay(KindFriend, 1, 2, 3);
             BoardTile* mask = t.LaySymbol(KindMask, 0, {friendTile});
             // Threatened, so the Mask is applied and then swept away. Both messages are expected
             // in that order, and the Friend ends back on side 1 without a mask.
             mask->threatened = true;
             return Scene{mask, friendTile, [=, &t] {
                              EXPECT_EQ(friendTile->side, 1);
                              EXPECT_FALSE(friendTile->hasMask);
                          }};
         },
         {"The Friend dons the Mask and slips away\nfrom Epiales.", "The Mask gets lost in a Wind storm."},
         {"invert.wav", "wind.wav"}, MoveFinished},
        {"Horn lifts a protected protector",
         [](SymbolInteraction& t) {
             BoardTile* leader = t.Lay(KindLeader, 0, 2, 3);
             BoardTile* father = t.Lay(KindFather, 0, 1, 3);
             BoardTile* innocent = t.Lay(KindInnocent, 0, 2, 5, 3);
             t.level_->ProtectArchetype(leader, father, 2);
             t.level_->ProtectArchetype(innocent, leader, 0);
             t.ClearRecords();
             // The Leader both protects the Father and is protected by the Innocent, so lifting it
             // breaks two protections, which gives two breakProtection sounds. The Horn survives
             // its threat because the action moves on to PlaceArchetype.
             BoardTile* horn = t.LaySymbol(KindHorn, 0, {leader});
             horn->threatened = true;
             return Scene{horn, leader, [=, &t] {
                              EXPECT_EQ(t.level_->newTile, leader);
                              // Both cells of the Leader's domino, the first (2, 3) and the second
                              // (2, 2), are emptied once it is lifted.
                              EXPECT_EQ(t.level_->board[BoardIndex(2, 3)], nullptr);
                              EXPECT_EQ(t.level_->board[BoardIndex(2, 2)], nullptr);
                              EXPECT_EQ(leader->protecting, nullptr);
                              EXPECT_EQ(leader->protectedBy, nullptr);
                              EXPECT_EQ(father->protectionArrow, nullptr);
                              EXPECT_FALSE(t.IsGone(horn)) << "the lifted archetype is laid next";
                              EXPECT_EQ(horn->ZOrder(), -0.3f);
                          }};
         },
         {}, {"breakProtection.wav", "breakProtection.wav", "horn.wav"}, PlaceArchetype},
        {"Drum on an enemy archetype",
         [](SymbolInteraction& t) {
             BoardTile* soldier = t.Lay(KindSoldier, 1, 2, 3);
             t.LaySymbol(KindDrum, 0, {soldier});
             // The Drum is not returned by LaySymbol here; the scene takes level_->newTile
             // instead. After the click, newTile is expected to be the Soldier.
             return Scene{t.level_->newTile, soldier, [=, &t] {
                              EXPECT_EQ(t.level_->newTile, soldier);
                              EXPECT_EQ(soldier->side, 1) << "it keeps acting for its own side";
                          }};
         },
         {}, {"drum.wav"}, PlaceArchetype},
        {"Mirror beside an enemy Earth",
         [](SymbolInteraction& t) {
             BoardTile* sage = t.Lay(KindSage, 1, 2, 3);
             BoardTile* mirror = t.LaySymbol(KindMirror, 0, {sage});
             // The threatened Mirror is expected to leave a new side-0 archetype copy of the Sage
             // as newTile, and the Mirror itself is gone from (3, 3).
             mirror->threatened = true;
             return Scene{mirror, sage, [=, &t] {
                              BoardTile* copy = t.level_->newTile;
                              ASSERT_NE(copy, nullptr);
                              EXPECT_NE(copy, mirror);
                              EXPECT_EQ(copy->kind, KindSage);
                              EXPECT_EQ(copy->side, 0) << "the copy is the Mirror's side";
                              EXPECT_EQ(copy->category, ArchetypeCategory);
                              EXPECT_TRUE(t.IsGone(mirror));
                              EXPECT_EQ(t.level_->board[BoardIndex(3, 3)], nullptr);
                          }};
         },
         {}, {"mirror.wav"}, PlaceArchetype},
        {"Coin copies an enemy Fire",
         [](SymbolInteraction& t) {
             // The Fire lies at (4, 4), away from the symbol. The Coin stays on the board, and the
             // action moves on to PlaceSymbol with a side-0 Fire copy as newTile.
             BoardTile* fire = t.Lay(KindFire, 1, 4, 4);
             BoardTile* coin = t.LaySymbol(KindCoin, 0, {fire});
             return Scene{coin, fire, [=, &t] {
                              BoardTile* copy = t.level_->newTile;
                              ASSERT_NE(copy, nullptr);
                              EXPECT_EQ(copy->kind, KindFire);
                              EXPECT_EQ(copy->side, 0);
                              EXPECT_EQ(copy->category, ElementCategory);
                              EXPECT_FALSE(t.IsGone(coin));
                          }};
         },
         {}, {"coin.wav"}, PlaceSymbol},
    };
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The board and newTile are cleared before each case, so no case sees tiles or a pending
        // tile left by the one before.
        for (BoardTile*& cell : level_->board)
            cell = nullptr;
        level_->newTile = nullptr;
        const Scene scene = c.build(*this);
        // Records are cleared after the build, so only what the click produces is compared.
        ClearRecords();
        ClickCell(scene.target->column, scene.target->row);
        // A single update with a zero time step is enough for the click to be handled.
        level_->UpdateSelectingSymbolInteraction(0.0f);
        EXPECT_EQ(LogText(), Logged(c.messages));
        EXPECT_EQ(playedSounds, c.sounds);
        EXPECT_EQ(level_->actionCode, c.actionCode);
        // After any successful interaction, every candidate slot must be empty.
        for (BoardTile* candidate : level_->neighbourTiles)
            EXPECT_EQ(candidate, nullptr);
        // Only cases that finish the move expect no pending tile. PlaceArchetype and PlaceSymbol
        // cases leave one to be placed next.
        if (c.actionCode == MoveFinished) {
            EXPECT_EQ(level_->newTile, nullptr);
        }
        scene.check();
    }
}

TEST_F(SymbolInteraction, CandidatesBlinkUntilACandidateIsClicked)
{
    BoardTile* lover = Lay(KindLover, 0, 2, 3);
    BoardTile* other = Lay(KindSoldier, 0, 4, 4);
    BoardTile* shield = LaySymbol(KindShield, 0, {lover});
    // Frames without a click, then a click on a tile that is no candidate,
    // on an empty cell and on the symbol itself.
    Mouse(CellPixelX(2), CellPixelY(3));
    // Over two frames with no click, the candidate's animation index goes from 1 to 0; this
    // alternation is the blinking.
    level_->UpdateSelectingSymbolInteraction(0.0f);
    EXPECT_EQ(lover->CurrentAnimationIndex(), 1);
    level_->UpdateSelectingSymbolInteraction(0.0f);
    EXPECT_EQ(lover->CurrentAnimationIndex(), 0);
    // Three clicks that must be ignored: a tile that is not a candidate, the empty cell (0, 0) and
    // the Shield itself. After each one the level stays in SymbolLaid with no shield given.
    for (BoardTile* clicked : {other, static_cast<BoardTile*>(nullptr), shield}) {
        if (clicked != nullptr)
            ClickCell(clicked->column, clicked->row);
        else
            ClickCell(0, 0);
        level_->UpdateSelectingSymbolInteraction(0.0f);
        EXPECT_EQ(level_->actionCode, SymbolLaid);
        EXPECT_FALSE(lover->hasShield);
    }
    // (2, 2) is the second cell of the Lover's domino, which starts at (2, 3), so a click on
    // either cell of a candidate selects it.
    ClickCell(2, 2);
    level_->UpdateSelectingSymbolInteraction(0.0f);
    EXPECT_TRUE(lover->hasShield);
    // The Lover is on side 0, so its animation index must return to 0.
    EXPECT_EQ(lover->CurrentAnimationIndex(), lover->side) << "the chosen tile shows its side again";
    EXPECT_EQ(level_->actionCode, MoveFinished);
}

} // namespace
