// A laid archetype's interaction: the clicked candidate is converted or
// protected, with the current player's message, the sound and the arrow.
#include "MatchRulesTestSupport.h"
#include "Nocterra_ConnectorSprite.h"

namespace {

using RulesTest::Logged;
using MatchTest::playedSounds;

// Each test lays tiles by hand on the dealt match's board and calls the interaction update
// directly, with no frames in between, so only the step that handles a laid archetype's
// interaction runs.
class ArchetypeInteraction : public RulesTest::RulesFixture {
public:
    /// Lays archetype N as the tile just laid, with the candidates.
    BoardTile* LayArchetype(int32_t kind, int32_t side, int32_t column, int32_t row, int32_t orientation,
                            std::initializer_list<BoardTile*> candidates)
    {
        // The tile becomes the level's new tile, the candidates fill the neighbour entries from
        // entry 0 in the order given, and the action code is ArchetypeLaid, the state the
        // interaction update works on.
        return LayAsNew(kind, side, column, row, orientation, candidates, ArchetypeLaid);
    }

    void Click(const BoardTile* tile)
    {
        // The left button goes down over the tile's first cell in this poll, so the update that
        // follows sees a fresh click there.
        ClickCell(tile->column, tile->row);
        // Zero elapsed time: the result rests on the click alone, not on any timing in the update.
        level_->UpdateSelectingArchetypeInteraction(0.0f);
    }
};

TEST_F(ArchetypeInteraction, AConverterTurnsTheTargetWithItsEquipment)
{
    // The Father (2, 3)-(2, 2) against an enemy Mother beyond its first cell,
    // beside an own Soldier.
    BoardTile* mother = Lay(KindMother, 1, 2, 5);
    BoardTile* shield = Lay(KindShield, 1, 3, 5);
    mother->AnimateEquip(level_->board, shield);
    BoardTile* soldier = Lay(KindSoldier, 0, 1, 3);
    // Entry 1 is left empty: the Mother in entry 0 and the Soldier in entry 2 are the only
    // candidates.
    BoardTile* father = LayArchetype(KindFather, 0, 2, 3, 0, {mother, nullptr, soldier});
    level_->currentPlayer = 0;
    ClearRecords();
    // A poll with no button down, then one update: nothing is chosen yet, and the candidates only
    // start to blink.
    Mouse(0, 0);
    level_->UpdateSelectingArchetypeInteraction(0.0f);
    EXPECT_EQ(soldier->CurrentAnimationIndex(), 1) << "candidates blink";
    Click(mother);
    EXPECT_EQ(LogText(), Logged({"The Father brightens the Mother's spirit."}));
    EXPECT_EQ(playedSounds, std::vector<std::string>{"invert.wav"});
    EXPECT_EQ(mother->side, 0);
    EXPECT_EQ(mother->CurrentAnimationIndex(), 0);
    EXPECT_EQ(shield->side, 0);
    EXPECT_EQ(shield->equipHinge->CurrentAnimationIndex(), 0);
    EXPECT_EQ(soldier->CurrentAnimationIndex(), 0) << "the other candidate shows its side again";
    EXPECT_EQ(soldier->protectedBy, nullptr);
    // Once the action is done, the laid archetype drops to its resting depth, the new tile is
    // cleared and the move is marked finished.
    EXPECT_EQ(father->ZOrder(), -0.3f);
    EXPECT_EQ(level_->newTile, nullptr);
    EXPECT_EQ(level_->actionCode, MoveFinished);
}

TEST_F(ArchetypeInteraction, MessagesFollowTheCurrentPlayerAndTheTarget)
{
    struct Row {
        int32_t laidKind;
        int32_t targetKind;
        int32_t targetSide;
        int32_t currentPlayer;
        const char* message;
        const char* sound;
    };
    const Row rows[] = {
        {KindSage, KindFriend, 1, 0, "The Sage removes the Friend\x92s doubt and\nsorrow.", "invert.wav"},
        {KindSage, KindFriend, 1, 1, "The Sage brainwashes the Friend with\nhalf-truths.", "invert.wav"},
        {KindSoldier, KindInnocent, 0, 1, "The Soldier takes the Innocent hostage.", "invert.wav"},
        {KindSage, KindMother, 0, 0, "The Sage teaches the Mother to stand\nstrong under pressure.", "protection.wav"},
        {KindFather, KindSoldier, 1, 1, "The Father hardens the Soldier's heart.", "protection.wav"},
        {KindRebel, KindSoldier, 0, 0, "The Rebel inspires the Soldier to act with\ncourage.", "invert.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // The board is emptied for each row, so tiles from the row before neither fill cells nor
        // show up as neighbours.
        for (BoardTile*& cell : level_->board)
            cell = nullptr;
        const bool protects = std::string(row.sound) == "protection.wav";
        // A protector stays on the target's side and a converter takes the other side. For
        // example, the Sage against the Friend of side 1 is laid for side 0, so after the click
        // both kinds of target end up on the laid side.
        const int32_t laidSide = protects ? row.targetSide : 1 - row.targetSide;
        BoardTile* target = Lay(row.targetKind, row.targetSide, 2, 5);
        LayArchetype(row.laidKind, laidSide, 2, 3, 0, {target});
        // The current player, not the laid tile's side, picks which of the two wordings is logged.
        level_->currentPlayer = row.currentPlayer;
        ClearRecords();
        Click(target);
        EXPECT_EQ(LogText(), Logged({row.message}));
        EXPECT_EQ(playedSounds, std::vector<std::string>{row.sound});
        EXPECT_EQ(target->side, laidSide);
    }
}

TEST_F(ArchetypeInteraction, AProtectorDrawsTheArrowOnTheEdgeBetweenTheDominoes)
{
    struct Row {
        int32_t orientation;
        int32_t entry;
        int32_t column, row, targetOrientation;
        float dx, dy, rotation;
    };
    // The Sage laid with first cell (2, 2); the Mother where each entry lies.
    const Row rows[] = {
        {0, 0, 2, 4, 2, 0, -59, 0},
        {0, 2, 3, 1, 2, 29, 0, 90},
        {3, 0, 4, 2, 3, 59, 0, 90},
        {1, 3, 1, 3, 1, 0, 29, 180},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        for (BoardTile*& cell : level_->board)
            cell = nullptr;
        BoardTile* mother = Lay(KindMother, 0, r.column, r.row, r.targetOrientation);
        // Only the row's entry holds the Mother. In the first row she is in entry 0, two cells
        // beyond the Sage's first cell, and the arrow is expected 59 pixels below her with no
        // rotation.
        BoardTile* candidates[4] = {};
        candidates[r.entry] = mother;
        BoardTile* sage = LayArchetype(KindSage, 0, 2, 2, r.orientation,
                                       {candidates[0], candidates[1], candidates[2], candidates[3]});
        Click(mother);
        EXPECT_EQ(mother->protectedBy, sage);
        EXPECT_EQ(sage->protecting, mother);
        ConnectorSprite* arrow = mother->protectionArrow;
        ASSERT_NE(arrow, nullptr);
        EXPECT_FLOAT_EQ(arrow->PositionX(), mother->PositionX() + r.dx);
        EXPECT_FLOAT_EQ(arrow->PositionY(), mother->PositionY() + r.dy);
        EXPECT_FLOAT_EQ(arrow->RotationAngle(), r.rotation);
        EXPECT_EQ(arrow->CurrentAnimationIndex(), 0) << "a Hypnos archetype shows the dark arrow";
        EXPECT_EQ(arrow->ZOrder(), -0.2f);
    }
}

TEST_F(ArchetypeInteraction, AThreatenedProtectorActsThenLeavesTheBoard)
{
    BoardTile* mother = Lay(KindMother, 1, 2, 5);
    BoardTile* ring = Lay(KindRing, 1, 3, 3);
    BoardTile* sage = LayArchetype(KindSage, 1, 2, 3, 0, {mother});
    sage->AnimateEquip(level_->board, ring);
    // A threatened Sage still protects, then leaves the board: the three sounds are expected in
    // that order.
    sage->threatened = true;
    level_->currentPlayer = 1;
    ClearRecords();
    Click(mother);
    EXPECT_EQ(LogText(), Logged({"The Sage warns the Mother against\nfollowing her passions."}));
    EXPECT_EQ(playedSounds, (std::vector<std::string>{"protection.wav", "water.wav", "breakProtection.wav"}));
    EXPECT_TRUE(IsGone(sage));
    EXPECT_EQ(mother->protectedBy, nullptr);
    EXPECT_EQ(mother->protectionArrow, nullptr);
    EXPECT_EQ(ring->attachedTo, nullptr) << "its symbols stay on the board, loose";
    EXPECT_FALSE(IsGone(ring));
    // Both cells the Sage covered are emptied: the first cell (2, 3) and, with orientation 0, the
    // second cell (2, 2). The Ring keeps its cell.
    EXPECT_EQ(level_->board[BoardIndex(2, 3)], nullptr);
    EXPECT_EQ(level_->board[BoardIndex(2, 2)], nullptr);
    EXPECT_EQ(level_->board[BoardIndex(3, 3)], ring);
}

} // namespace
