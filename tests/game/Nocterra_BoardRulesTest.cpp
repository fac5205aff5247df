// The board rules on tiles placed directly: the neighbour rules of a laid
// tile, equipment take-up and conversion, element resolution and the
// unlinking of removed tiles, with the board, sides, links, the exact
// messages and the sounds in their order.
#include "MatchTestSupport.h"

#include "Nocterra_ConnectorSprite.h"

#include <functional>

using namespace MatchTest;

namespace {

// Short names for the two sides, so that each case row below stays one line per tile.
constexpr int32_t H = HypnosSide;
constexpr int32_t E = EpialesSide;

/// A tile: side, kind, first cell and orientation (dominoes: 0 second cell
/// below, 1 left, 2 above, 3 right).
struct TileSpec {
    int32_t side;
    int32_t kind;
    int32_t column;
    int32_t row;
    // Defaults to 0. Make copies it onto every tile, one-cell tiles too: in the table below a Fire
    // with orientation 1 reports the tile to its right in output 0.
    int32_t orientation = 0;
};

class BoardRules : public MatchFixture {
protected:
    void SetUp() override
    {
        MatchFixture::SetUp();
        // If the base fixture skipped the test, Start is not reached and no match is begun.
        if (IsSkipped())
            return;
        Start();
    }

    /// A tile made as the match makes it, with its cells set, not on the
    /// board.
    BoardTile* Make(const TileSpec& spec)
    {
        LevelPlay& match = Match();
        // The creating call is chosen by the kind's category. Archetypes take the archetype path
        // and every other category goes through CreateSymbolTile.
        if (CardKindCategory(spec.kind) == ArchetypeCategory)
            match.CreateArchetypeTile(spec.side, spec.kind);
        else
            match.CreateSymbolTile(spec.side, spec.kind);
        // The new tile is read back from newTile and newTile is cleared, so a tile that is only
        // made is not left as the tile being laid; Lay sets it again.
        BoardTile* tile = match.newTile;
        match.newTile = nullptr;
        tile->orientation = spec.orientation;
        tile->column = spec.column;
        tile->row = spec.row;
        // Only archetypes get a second cell. With orientation 0 at (2, 2) the second cell is (2,
        // 1), as the hinge and threatened-archetype tests below rely on.
        if (tile->category == ArchetypeCategory) {
            const CellOffset second = SecondCellOffset(spec.orientation);
            tile->secondColumn = spec.column + second.dc;
            tile->secondRow = spec.row + second.dr;
        }
        return tile;
    }

    /// A tile lying on the board already (no rules applied).
    BoardTile* Put(const TileSpec& spec)
    {
        BoardTile* tile = Make(spec);
        // The tile is written straight into the board cells with no rules run and newTile
        // untouched. An archetype is written into both of its cells, so both cells point at the
        // same tile.
        Match().board[BoardIndex(tile->column, tile->row)] = tile;
        if (tile->category == ArchetypeCategory)
            Match().board[BoardIndex(tile->secondColumn, tile->secondRow)] = tile;
        return tile;
    }

    /// Lays a tile as the placing states do; an element that found targets
    /// is resolved at once. Returns the tile.
    BoardTile* Lay(const TileSpec& spec)
    {
        LevelPlay& match = Match();
        BoardTile* tile = Make(spec);
        // newTile must hold the tile before LayArchetype or LaySymbol runs, as it does when the
        // placing states lay a tile.
        match.newTile = tile;
        if (tile->category == ArchetypeCategory)
            match.LayArchetype(*tile);
        else
            match.LaySymbol(*tile);
        // ElementLaid means the element found something to act on. Resolving in the same call lets
        // each test read the final board, sounds and messages straight after Lay.
        if (match.actionCode == ElementLaid)
            match.ResolveElements(0.0f);
        return tile;
    }

    /// The kinds in the eight neighbour outputs after the neighbour rules
    /// of tile (-1 for an empty output).
    std::vector<int32_t> Neighbours(BoardTile* tile)
    {
        // The outputs start null, so any output the neighbour rules leave unfilled reads as -1
        // below.
        BoardTile* out[8] = {};
        // Fills the eight outputs in order from the board, and also sets the tile's threatened
        // flag, which the tests read afterwards. The archetype tests use only the first four
        // outputs.
        tile->FindNeighbours(Match().board, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7]);
        std::vector<int32_t> kinds;
        for (BoardTile* found : out)
            kinds.push_back(found != nullptr ? found->kind : -1);
        return kinds;
    }

    // True when the cell holds any tile. For an archetype, either of its two cells counts.
    bool Occupied(int32_t column, int32_t row) { return Match().board[BoardIndex(column, row)] != nullptr; }
};

// ---- Neighbour rules of one-cell tiles -------------------------------------------

struct NeighbourCase {
    // Also used as the test name by the instantiation below, so it must be a valid identifier.
    const char* name;
    // Tiles put on the board first, with no rules applied.
    std::vector<TileSpec> board;
    // Also put rather than laid, so only the neighbour rules run on it.
    TileSpec laid;
    // Expected kinds of the eight outputs, with None for an empty one.
    std::vector<int32_t> outputs;
    // Expected value of the laid tile's threatened flag after the neighbour rules.
    bool threatened;
};

// Matches the -1 that Neighbours writes for an empty output.
const int32_t None = -1;

// Lets a failing case print under its name in gtest output instead of as raw bytes.
void PrintTo(const NeighbourCase& row, std::ostream* out) { *out << row.name; }

// In the first row the Innocent lies on (2, 4) and (3, 4). The Mask at (2, 3) reaches it
// orthogonally through (2, 4), and it still appears only once, in output 0. The second row moves
// the domino to (3, 4) and (4, 4), which only touch the Mask diagonally, so nothing is found. Rows
// ending in true expect the laid tile to be threatened even when, as with the Coin and the enemy
// Earth, it still reports that tile as a target.
const NeighbourCase NeighbourCases[] = {
    {"MaskTakesAnOrthogonalEnemyInnocentOnce", {{E, KindInnocent, 2, 4, 3}}, {H, KindMask, 2, 3},
     {KindInnocent, None, None, None, None, None, None, None}, false},
    {"MaskIgnoresADiagonalEnemyInnocent", {{E, KindInnocent, 3, 4, 3}}, {H, KindMask, 2, 3},
     {None, None, None, None, None, None, None, None}, false},
    {"MaskIsThreatenedByADiagonalEnemyWind", {{E, KindWind, 3, 4}}, {H, KindMask, 2, 3},
     {None, None, None, None, None, None, None, None}, true},
    {"MaskSparesAnOwnWind", {{H, KindWind, 3, 4}}, {H, KindMask, 2, 3},
     {None, None, None, None, None, None, None, None}, false},
    {"HornActsOnADiagonalOwnArchetype", {{H, KindSage, 3, 3, 3}}, {H, KindHorn, 2, 2},
     {None, None, None, None, KindSage, None, None, None}, false},
    {"RingIgnoresADiagonalOwnArchetype", {{H, KindSage, 3, 3, 3}}, {H, KindRing, 2, 2},
     {None, None, None, None, None, None, None, None}, false},
    {"DrumTakesEnemiesOnly", {{H, KindSage, 2, 3, 3}, {E, KindLover, 1, 2, 0}}, {H, KindDrum, 2, 2},
     {None, None, KindLover, None, None, None, None, None}, false},
    {"CoinTakesSymbolsOfEitherSideButNoCoinOrArchetype",
     {{E, KindFire, 2, 3}, {H, KindCoin, 2, 1}, {H, KindRing, 1, 2}, {E, KindMother, 3, 2, 0}}, {H, KindCoin, 2, 2},
     {KindFire, None, KindRing, None, None, None, None, None}, false},
    {"CoinIsThreatenedByAnEnemyEarthItMayStillTake", {{E, KindEarth, 1, 1}}, {H, KindCoin, 2, 2},
     {None, None, None, None, None, None, KindEarth, None}, true},
    {"FireTakesAnEnemyMotherAndWaterButNotAFather",
     {{E, KindMother, 2, 4, 0}, {E, KindWater, 2, 1}, {E, KindFather, 1, 2, 1}}, {H, KindFire, 2, 2},
     {KindMother, KindWater, None, None, None, None, None, None}, false},
    {"FireTurnedOnceLooksRightFirst", {{E, KindMother, 3, 2, 3}}, {H, KindFire, 2, 2, 1},
     {KindMother, None, None, None, None, None, None, None}, false},
    {"WindTakesEnemyEquipmentAndEarth", {{E, KindShield, 2, 3}, {E, KindEarth, 2, 1}, {E, KindHorn, 1, 2}},
     {H, KindWind, 2, 2}, {KindShield, KindEarth, None, None, None, None, None, None}, false},
};

// Joins the board fixture with a NeighbourCase parameter.
class NeighbourRules : public BoardRules, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(NeighbourRules, FindsTheTilesTheLaidTileActsOn)
{
    const NeighbourCase& row = GetParam();
    for (const TileSpec& spec : row.board)
        Put(spec);
    BoardTile* laid = Put(row.laid);
    EXPECT_EQ(Neighbours(laid), row.outputs);
    EXPECT_EQ(laid->threatened, row.threatened);
    // Finding neighbours alone plays no sound for any of these rows.
    EXPECT_TRUE(playedSounds.empty());
}

// Each case runs under its own name.
INSTANTIATE_TEST_SUITE_P(Cases, NeighbourRules, ::testing::ValuesIn(NeighbourCases),
                         [](const ::testing::TestParamInfo<NeighbourCase>& info) { return info.param.name; });

TEST_F(BoardRules, AMaskPassesOverAProtectedOrRingedEnemy)
{
    BoardTile* innocent = Put({E, KindInnocent, 2, 4, 3});
    BoardTile* sage = Put({E, KindSage, 0, 5, 3});
    // Protection is linked by hand in both directions, as the match would link it.
    innocent->protectedBy = sage;
    sage->protecting = innocent;
    BoardTile* mask = Put({H, KindMask, 2, 3});
    // Protected, the orthogonal enemy Innocent is passed over.
    EXPECT_EQ(Neighbours(mask)[0], None);
    innocent->protectedBy = nullptr;
    // Unprotected but ringed, it is still passed over.
    innocent->hasRing = true;
    EXPECT_EQ(Neighbours(mask)[0], None);
    innocent->hasRing = false;
    // With neither protection nor a ring, the same tile is found again. Neighbours reruns the
    // rules each time, so it always reads the current flags.
    EXPECT_EQ(Neighbours(mask)[0], KindInnocent);
}

// ---- Shield saves ------------------------------------------------------------------

struct ShieldCase {
    // Put with hasShield set before the element is laid.
    TileSpec shielded;
    // The element laid next to the shielded tile.
    TileSpec laid;
    const char* message; // null: the sound alone
};

// The Fire rows lay the Fire at (5, 4), beside a domino on (4, 4) and (4, 3). Sides differ between
// rows; the second row is an own Mother shielded from an own Fire. The last row, an own Father,
// expects the shield sound but no message.
const ShieldCase ShieldCases[] = {
    {{E, KindFather, 1, 1, 3}, {H, KindWater, 1, 2},
     "The weight of the Father's armor keeps\nthem from being swept away by the waves\nof Water."},
    {{H, KindMother, 4, 4, 0}, {H, KindFire, 5, 4}, "The Mother is shielded from the raging\nFire."},
    {{E, KindRebel, 4, 4, 0}, {H, KindFire, 5, 4}, "The Rebel is shielded from the raging Fire."},
    {{H, KindFather, 4, 4, 0}, {H, KindFire, 5, 4}, nullptr},
};

TEST_F(BoardRules, AShieldSavesFromFireAndWaterWithItsSoundAndMessage)
{
    for (const ShieldCase& row : ShieldCases) {
        // All rows run in one test. The board, the sounds and the message count are reset each
        // pass so the previous row's tiles and output take no part.
        std::fill(std::begin(Match().board), std::end(Match().board), nullptr);
        playedSounds.clear();
        const size_t before = Messages().size();
        Put(row.shielded)->hasShield = true;
        BoardTile* laid = Lay(row.laid);
        // The move finishes even though the shield stopped the element.
        EXPECT_EQ(Match().actionCode, MoveFinished);
        EXPECT_TRUE(Occupied(row.shielded.column, row.shielded.row));
        EXPECT_TRUE(Occupied(laid->column, laid->row)) << "the element stays laid";
        // The placement sound always comes before the shield sound.
        EXPECT_EQ(playedSounds, (std::vector<std::string>{"TilePlacement.wav", "shield.wav"}));
        const std::vector<std::string> messages = Messages();
        if (row.message != nullptr) {
            ASSERT_EQ(messages.size(), before + 1);
            EXPECT_EQ(messages.back(), row.message);
        } else {
            EXPECT_EQ(messages.size(), before);
        }
    }
}

// ---- Element resolution --------------------------------------------------------------

struct ElementCase {
    // Also used as the test name.
    const char* name;
    std::vector<TileSpec> board;
    // Laid in order, each one with its element resolved at once.
    std::vector<TileSpec> laid;
    // Only the messages added by the laid tiles, in order.
    std::vector<std::string> messages;
    // Every sound since the test began, placement sounds included.
    std::vector<std::string> sounds;
    // Cells that must be empty afterwards.
    std::vector<std::pair<int32_t, int32_t>> emptied;
    // Cells that must still hold a tile afterwards.
    std::vector<std::pair<int32_t, int32_t>> kept;
};

// First row: the Fire at (2, 2) consumes the enemy Mother on (2, 4) and (2, 3), then meets the
// enemy Water at (2, 1). All four cells empty, with one fire sound for the Mother, then fire and
// water for the pair. In the Mask row the Friend first takes up the enemy Mask (invert sound),
// then the Wind at (1, 5) blows the Mask off (0, 5) while both laid tiles stay.
const ElementCase ElementCases[] = {
    {"FireConsumesAMotherAndMeetsWater",
     {{E, KindMother, 2, 4, 0}, {E, KindWater, 2, 1}},
     {{H, KindFire, 2, 2}},
     {"The flames consume the Mother.", "Fire and Water remove each other from\nthe dream."},
     {"TilePlacement.wav", "fire.wav", "fire.wav", "water.wav"},
     {{2, 4}, {2, 3}, {2, 1}, {2, 2}},
     {}},
    {"WaterSweepsAwayATricksterAndStays",
     {{H, KindTrickster, 3, 3, 1}},
     {{E, KindWater, 3, 4}},
     {"The Trickster is swept away by the tides."},
     {"TilePlacement.wav", "water.wav"},
     {{3, 3}, {2, 3}},
     {{3, 4}}},
    {"EarthAndWindRemoveEachOther",
     {{E, KindWind, 3, 3}},
     {{H, KindEarth, 3, 2}},
     {"Earth and Wind remove each other from\nthe dream."},
     {"TilePlacement.wav", "earth.wav", "wind.wav"},
     {{3, 3}, {3, 2}},
     {}},
    {"EarthBuriesTheCoinAndMirror",
     {{E, KindCoin, 0, 0}, {E, KindMirror, 1, 1}},
     {{H, KindEarth, 1, 0}},
     {"The quaking earth causes the Mirror to\nshatter.", "An avalanche buries the Coin."},
     {"TilePlacement.wav", "earth.wav", "earth.wav"},
     {{0, 0}, {1, 1}},
     {{1, 0}}},
    {"WindBlowsAwayTheMaskAFriendWears",
     {{E, KindMask, 0, 5}},
     {{H, KindFriend, 0, 4, 0}, {H, KindWind, 1, 5}},
     {"The Friend dons the Mask and slips away\nfrom Hypnos.", "The Mask gets lost in a Wind storm."},
     {"TilePlacement.wav", "invert.wav", "TilePlacement.wav", "wind.wav"},
     {{0, 5}},
     {{0, 4}, {1, 5}}},
    {"AnElementWithNothingToActOnStays",
     {{H, KindWater, 4, 3}, {E, KindFather, 3, 4, 3}},
     {{H, KindFire, 3, 3}},
     {},
     {"TilePlacement.wav"},
     {},
     {{3, 3}, {4, 3}, {3, 4}}},
};

class ElementResolution : public BoardRules, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(ElementResolution, RemovesWhatTheElementDestroysWithMessagesAndSounds)
{
    const ElementCase& row = GetParam();
    for (const TileSpec& spec : row.board)
        Put(spec);
    const size_t before = Messages().size();
    for (const TileSpec& spec : row.laid)
        Lay(spec);
    const std::vector<std::string> messages = Messages();
    // Guards the slice below so it never starts past the end.
    ASSERT_GE(messages.size(), before);
    EXPECT_EQ(std::vector<std::string>(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end()),
              row.messages);
    EXPECT_EQ(playedSounds, row.sounds);
    // Named row_ so it does not hide the case parameter row.
    for (const auto& [column, row_] : row.emptied)
        EXPECT_FALSE(Occupied(column, row_)) << column << "," << row_;
    for (const auto& [column, row_] : row.kept)
        EXPECT_TRUE(Occupied(column, row_)) << column << "," << row_;
    // Resolution leaves no pending state: the move is finished, no tile is being laid and every
    // neighbour entry is cleared.
    EXPECT_EQ(Match().actionCode, MoveFinished);
    EXPECT_EQ(Match().newTile, nullptr);
    for (BoardTile* entry : Match().neighbourTiles)
        EXPECT_EQ(entry, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ElementResolution, ::testing::ValuesIn(ElementCases),
                         [](const ::testing::TestParamInfo<ElementCase>& info) { return info.param.name; });

TEST_F(BoardRules, WindTurnsTheMaskedFriendBackToItsSide)
{
    Put({E, KindMask, 0, 5});
    // Laid beside the enemy Mask, the Friend takes it up into slot 0 and turns to the Mask's side.
    // Its animation index follows its side.
    BoardTile* friendTile = Lay({H, KindFriend, 0, 4, 0});
    EXPECT_EQ(friendTile->side, E);
    EXPECT_EQ(friendTile->CurrentAnimationIndex(), E);
    EXPECT_TRUE(friendTile->hasMask);
    ASSERT_NE(friendTile->equipSlots[0], nullptr);
    // The Wind at (1, 5) acts on the Mask at (0, 5). Losing it turns the Friend back to Hypnos,
    // clears the slot and drops the flag.
    Lay({H, KindWind, 1, 5});
    EXPECT_EQ(friendTile->side, H);
    EXPECT_EQ(friendTile->CurrentAnimationIndex(), H);
    EXPECT_FALSE(friendTile->hasMask);
    EXPECT_EQ(friendTile->equipSlots[0], nullptr);
}

TEST_F(BoardRules, AConsumedArchetypeBreaksItsLinksAndFreesItsSymbols)
{
    BoardTile* mother = Put({E, KindMother, 2, 4, 0});
    BoardTile* sage = Put({E, KindSage, 4, 4, 0});
    BoardTile* soldier = Put({E, KindSoldier, 0, 4, 0});
    BoardTile* ring = Put({E, KindRing, 2, 5});
    // Attaches the Ring to the Mother in slot 0 and gives the Ring a hinge sprite.
    mother->AnimateEquip(Match().board, ring);
    ASSERT_EQ(mother->equipSlots[0], ring);
    ConnectorSprite* hinge = ring->equipHinge;
    ASSERT_NE(hinge, nullptr);
    // Sage protects the Mother; the Mother protects the Soldier.
    auto protect = [](BoardTile* protector, BoardTile* target) {
        protector->protecting = target;
        target->protectedBy = protector;
        target->protectionArrow = CORE_NEW ConnectorSprite(
            Zorvel::Sprite::AnimationList{OneFrameAnimation("protectArrowDark.png"), OneFrameAnimation("protectArrowLight.png")});
        MatchLayer()->InsertGameObject(target->protectionArrow, false, nullptr);
    };
    protect(sage, mother);
    protect(mother, soldier);
    ConnectorSprite* motherArrow = mother->protectionArrow;
    ConnectorSprite* soldierArrow = soldier->protectionArrow;

    // The Fire at (2, 2) reaches the Mother on (2, 4) and (2, 3) through (2, 3).
    Lay({H, KindFire, 2, 2});
    // One breakProtection sound is played for each of the Mother's two links, both before the fire
    // sound.
    EXPECT_EQ(playedSounds, (std::vector<std::string>{"TilePlacement.wav", "breakProtection.wav",
                                                      "breakProtection.wav", "fire.wav"}));
    EXPECT_EQ(Messages().back(), "The flames consume the Mother.");
    EXPECT_EQ(sage->protecting, nullptr);
    EXPECT_EQ(soldier->protectedBy, nullptr);
    EXPECT_EQ(soldier->protectionArrow, nullptr);
    EXPECT_TRUE(motherArrow->IsDestroyRequested());
    EXPECT_TRUE(soldierArrow->IsDestroyRequested());
    EXPECT_TRUE(hinge->IsDestroyRequested());
    EXPECT_EQ(ring->attachedTo, nullptr);
    EXPECT_EQ(ring->equipHinge, nullptr);
    // The Ring is only unlinked, not removed with its archetype.
    EXPECT_TRUE(Occupied(2, 5)) << "the Ring stays on the board";
    EXPECT_TRUE(mother->IsDestroyRequested());
}

// ---- Laid archetypes -------------------------------------------------------------------

struct ArchetypeCase {
    const char* name;
    std::vector<TileSpec> board;
    // Put rather than laid, so only the neighbour rules run on it.
    TileSpec laid;
    std::vector<int32_t> candidates; // kinds in entries 0-3
    // Expected value of the laid tile's threatened flag.
    bool threatened;
};

// The Mother at (2, 2) with orientation 0 lies on (2, 2) and (2, 1). A Rebel on (2, 4) and (2, 3)
// continues that column end to end (entry 0). An Innocent on (1, 2) and (1, 1) lies alongside
// (entry 2). A domino on (1, 3) and (1, 2) shares only one row and is ignored. With orientation 1
// the Mother lies on (2, 2) and (1, 2), and a Rebel on (4, 2) and (3, 2) again lands in entry 0.
const ArchetypeCase ArchetypeCases[] = {
    {"ConvertsAnEnemyEndToEnd", {{E, KindRebel, 2, 4, 0}}, {H, KindMother, 2, 2, 0},
     {KindRebel, None, None, None}, false},
    {"ProtectsAnOwnAlongside", {{H, KindInnocent, 1, 2, 0}}, {H, KindMother, 2, 2, 0},
     {None, None, KindInnocent, None}, false},
    {"IgnoresAnOwnRebel", {{H, KindRebel, 3, 2, 0}}, {H, KindMother, 2, 2, 0}, {None, None, None, None}, false},
    {"IgnoresADominoOffsetByOne", {{H, KindInnocent, 1, 3, 0}}, {H, KindMother, 2, 2, 0},
     {None, None, None, None}, false},
    {"IgnoresADominoCornerToCorner", {{E, KindRebel, 3, 4, 0}}, {H, KindMother, 2, 2, 0},
     {None, None, None, None}, false},
    {"IsThreatenedByAnEnemyFireAtACorner", {{E, KindFire, 3, 3}}, {H, KindMother, 2, 2, 0},
     {None, None, None, None}, true},
    {"FearsNoWaterAsAMother", {{E, KindWater, 2, 3}}, {H, KindMother, 2, 2, 0}, {None, None, None, None}, false},
    {"TurnedTheAlignedPositionsTurnToo", {{E, KindRebel, 4, 2, 1}}, {H, KindMother, 2, 2, 1},
     {KindRebel, None, None, None}, false},
};

class ArchetypeNeighbours : public BoardRules, public ::testing::WithParamInterface<ArchetypeCase> {};

TEST_P(ArchetypeNeighbours, FindsTheAlignedCandidatesAndTheThreat)
{
    const ArchetypeCase& row = GetParam();
    for (const TileSpec& spec : row.board)
        Put(spec);
    BoardTile* laid = Put(row.laid);
    std::vector<int32_t> kinds = Neighbours(laid);
    // Only the first four outputs are archetype candidates; the rest are dropped before comparing.
    kinds.resize(4);
    EXPECT_EQ(kinds, row.candidates);
    EXPECT_EQ(laid->threatened, row.threatened);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchetypeNeighbours, ::testing::ValuesIn(ArchetypeCases),
                         [](const ::testing::TestParamInfo<ArchetypeCase>& info) { return info.param.name; });

TEST_F(BoardRules, AProtectedOrRingedEnemyIsNoCandidate)
{
    BoardTile* rebel = Put({E, KindRebel, 2, 4, 0});
    BoardTile* laid = Put({H, KindMother, 2, 2, 0});
    rebel->hasRing = true;
    EXPECT_EQ(Neighbours(laid)[0], None);
    rebel->hasRing = false;
    // Any protector excludes the enemy; here it is the laid tile itself.
    rebel->protectedBy = laid;
    EXPECT_EQ(Neighbours(laid)[0], None);
}

TEST_F(BoardRules, AThreatenedArchetypeWithoutCandidatesGoesAtOnce)
{
    // The Fire at (3, 3) touches the Mother's first cell (2, 2) diagonally.
    Put({E, KindFire, 3, 3});
    BoardTile* mother = Lay({H, KindMother, 2, 2, 0});
    EXPECT_TRUE(mother->IsDestroyRequested());
    // Both cells of the domino are cleared.
    EXPECT_FALSE(Occupied(2, 2));
    EXPECT_FALSE(Occupied(2, 1));
    EXPECT_EQ(Match().actionCode, MoveFinished);
    EXPECT_TRUE(Messages().empty());
}

// ---- Equipment -----------------------------------------------------------------------

struct EquipCase {
    const char* name;
    std::vector<TileSpec> board;
    TileSpec laid;
    // Expected side of the laid archetype after take-up.
    int32_t sideAfter;
    std::vector<int32_t> slots; // kinds in equipSlots 0-5
    // Every sound since the test began.
    std::vector<std::string> sounds;
    // Only the messages added by the lay.
    std::vector<std::string> messages;
};

// With the archetype on (2, 2) and (2, 1), the tests fill these slots: (2, 3) into slot 0, (3, 2)
// into slot 1, (3, 1) into slot 2, (2, 0) into slot 3 and (1, 1) into slot 4. A second Ring at (2,
// 0) is left, because one Ring is already held. The shield sound precedes the sword sound. A Mask
// or Crown of the other side turns the archetype.
const EquipCase EquipCases[] = {
    {"TakesUpAnOwnRing", {{H, KindRing, 2, 3}}, {H, KindSage, 2, 2, 0}, H,
     {KindRing, None, None, None, None, None}, {"TilePlacement.wav", "ring.wav"}, {}},
    {"TakesOneRingOnly", {{H, KindRing, 2, 3}, {H, KindRing, 2, 0}}, {H, KindSage, 2, 2, 0}, H,
     {KindRing, None, None, None, None, None}, {"TilePlacement.wav", "ring.wav"}, {}},
    {"TakesSwordAndShieldBeside", {{H, KindSword, 3, 2}, {H, KindShield, 1, 1}}, {H, KindSage, 2, 2, 0}, H,
     {None, KindSword, None, None, KindShield, None}, {"TilePlacement.wav", "shield.wav", "sword.wav"}, {}},
    {"LeavesAnEnemyRing", {{E, KindRing, 2, 3}}, {H, KindSage, 2, 2, 0}, H,
     {None, None, None, None, None, None}, {"TilePlacement.wav"}, {}},
    {"IsTurnedByAnEnemyMask", {{E, KindMask, 2, 3}}, {H, KindFriend, 2, 2, 0}, E,
     {KindMask, None, None, None, None, None}, {"TilePlacement.wav", "invert.wav"},
     {"The Friend dons the Mask and slips away\nfrom Hypnos."}},
    {"IsTurnedByAnEnemyCrown", {{H, KindCrown, 3, 1}}, {E, KindMother, 2, 2, 0}, H,
     {None, None, KindCrown, None, None, None}, {"TilePlacement.wav", "invert.wav"},
     {"Wearing the Crown convinces the Mother\nto work for a nobler cause."}},
    {"AMotherTakesNoMask", {{E, KindMask, 2, 3}}, {H, KindMother, 2, 2, 0}, H,
     {None, None, None, None, None, None}, {"TilePlacement.wav"}, {}},
    {"TheMaskTurnsItEvenAfterARing", {{H, KindRing, 2, 3}, {E, KindMask, 2, 0}}, {H, KindLover, 2, 2, 0}, E,
     {KindRing, None, None, KindMask, None, None}, {"TilePlacement.wav", "ring.wav", "invert.wav"},
     {"The Lover dons the Mask and slips away\nfrom Hypnos."}},
};

class EquipmentTakeUp : public BoardRules, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(EquipmentTakeUp, AttachesTheLooseSymbolsAround)
{
    const EquipCase& row = GetParam();
    for (const TileSpec& spec : row.board)
        Put(spec);
    const size_t before = Messages().size();
    BoardTile* laid = Lay(row.laid);
    EXPECT_EQ(laid->side, row.sideAfter);
    EXPECT_EQ(laid->CurrentAnimationIndex(), row.sideAfter);
    std::vector<int32_t> slots;
    for (BoardTile* slot : laid->equipSlots) {
        slots.push_back(slot != nullptr ? slot->kind : None);
        if (slot == nullptr)
            continue;
        EXPECT_EQ(slot->attachedTo, laid);
        ASSERT_NE(slot->equipHinge, nullptr);
        // The hinge's animation index equals its symbol's side.
        EXPECT_EQ(slot->equipHinge->CurrentAnimationIndex(), slot->side) << "the hinge shows its symbol's side";
        // A Mask or Crown keeps its own side. Every other attached symbol takes the side of its
        // archetype.
        if (slot->kind != KindMask && slot->kind != KindCrown) {
            EXPECT_EQ(slot->side, laid->side) << "attached symbols follow their archetype";
        }
    }
    EXPECT_EQ(slots, row.slots);
    // The hasRing and hasMask flags must agree with what the slots hold.
    EXPECT_EQ(laid->hasRing, std::count(slots.begin(), slots.end(), KindRing) > 0);
    EXPECT_EQ(laid->hasMask, std::count(slots.begin(), slots.end(), KindMask) > 0);
    EXPECT_EQ(playedSounds, row.sounds);
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::vector<std::string>(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end()),
              row.messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, EquipmentTakeUp, ::testing::ValuesIn(EquipCases),
                         [](const ::testing::TestParamInfo<EquipCase>& info) { return info.param.name; });

TEST_F(BoardRules, HingesLieBetweenSymbolAndArchetypeTurnedTowardsIt)
{
    // Orientation 0 at (2, 2): slot 1 (3, 2) beside the first cell, slot 4
    // (1, 1) beside the second.
    BoardTile* sword = Put({H, KindSword, 3, 2});
    BoardTile* shield = Put({H, KindShield, 1, 1});
    // Sets screen positions at the cell centres of a 1280 by 720 screen, so hinge positions can be
    // checked against them.
    sword->MoveTo(CellCentre(3, 2, 1280, 720));
    shield->MoveTo(CellCentre(1, 1, 1280, 720));
    Lay({H, KindSage, 2, 2, 0});
    ASSERT_NE(sword->equipHinge, nullptr);
    ASSERT_NE(shield->equipHinge, nullptr);
    // The Sword's hinge sits 29 to the left, towards the Sage, turned to 270. The Shield's hinge
    // sits 29 to the right, towards the second cell (2, 1), turned to 90.
    EXPECT_FLOAT_EQ(sword->equipHinge->PositionX(), sword->PositionX() - 29.0f);
    EXPECT_FLOAT_EQ(sword->equipHinge->PositionY(), sword->PositionY());
    EXPECT_FLOAT_EQ(sword->equipHinge->RotationAngle(), 270.0f);
    EXPECT_FLOAT_EQ(shield->equipHinge->PositionX(), shield->PositionX() + 29.0f);
    EXPECT_FLOAT_EQ(shield->equipHinge->RotationAngle(), 90.0f);
}

TEST_F(BoardRules, LosingAMaskTurnsBackOnlyAnUnprotectedUnringedArchetype)
{
    struct Row {
        bool protectedTile;
        bool ringed;
        int32_t sideAfter;
    };
    // Unprotected and unringed, the Friend turns back to Hypnos. If protected or ringed, it stays
    // on the Epiales side.
    const Row rows[] = {{false, false, H}, {true, false, E}, {false, true, E}};
    for (const Row& row : rows) {
        std::fill(std::begin(Match().board), std::end(Match().board), nullptr);
        // The Sword (beyond the first cell) is taken before the Mask.
        BoardTile* sword = Put({H, KindSword, 2, 3});
        BoardTile* mask = Put({E, KindMask, 3, 2});
        // Put far from the Friend, so it acts only when linked by hand below.
        BoardTile* protector = Put({E, KindSage, 5, 5, 0});
        BoardTile* friendTile = Lay({H, KindFriend, 2, 2, 0});
        ASSERT_EQ(friendTile->side, E);
        ASSERT_EQ(sword->attachedTo, friendTile);
        EXPECT_EQ(sword->side, E) << "the Sword follows its archetype";
        // Protection and ring are set after the lay, so they affect only the Unequip call.
        if (row.protectedTile)
            friendTile->protectedBy = protector;
        friendTile->hasRing = row.ringed;
        friendTile->Unequip(mask);
        EXPECT_EQ(friendTile->side, row.sideAfter);
        // The attached Sword follows whatever side the Friend ends on.
        EXPECT_EQ(sword->side, row.sideAfter);
        EXPECT_EQ(mask->attachedTo, nullptr);
        EXPECT_EQ(mask->equipHinge, nullptr);
        EXPECT_FALSE(friendTile->hasMask);
        // Cleared so the protector link does not reach the next pass.
        friendTile->protectedBy = nullptr;
    }
}

TEST_F(BoardRules, ConversionBreaksTheProtectionTheArchetypeGave)
{
    BoardTile* friendTile = Put({H, KindFriend, 2, 2, 0});
    BoardTile* rebel = Put({H, KindRebel, 1, 2, 0});
    friendTile->protecting = rebel;
    rebel->protectedBy = friendTile;
    // An enemy Mask at (2, 3), beyond the Friend's first cell.
    Put({E, KindMask, 2, 3});
    // Take-up through the neighbour rules, as a newly laid archetype does.
    BoardTile* out[4] = {};
    friendTile->FindArchetypeNeighbours(Match().board, &out[0], &out[1], &out[2], &out[3]);
    EXPECT_EQ(friendTile->side, E);
    EXPECT_EQ(friendTile->protecting, nullptr);
    EXPECT_EQ(rebel->protectedBy, nullptr);
    // Only these two sounds play, because nothing was laid. The protection is broken before the
    // conversion sound.
    EXPECT_EQ(playedSounds, (std::vector<std::string>{"breakProtection.wav", "invert.wav"}));
}

// ---- Removing tiles --------------------------------------------------------------------

TEST_F(BoardRules, ARemovedTileIsUnlinkedFromEveryTileThatRefersToIt)
{
    BoardTile* protector = Put({H, KindSage, 4, 4, 0});
    BoardTile* mother = Put({H, KindMother, 2, 4, 0});
    BoardTile* ring = Put({H, KindRing, 2, 5});
    BoardTile* sword = Put({H, KindSword, 3, 4});
    mother->AnimateEquip(Match().board, ring);
    mother->AnimateEquip(Match().board, sword);
    protector->protecting = mother;
    mother->protectedBy = protector;
    // An arrow without animations, inserted into the layer so the tests can check whether it is
    // kept or cleared.
    mother->protectionArrow = CORE_NEW ConnectorSprite();
    MatchLayer()->InsertGameObject(mother->protectionArrow, false, nullptr);

    // The protector goes: the Mother keeps her arrow.
    protector->RequestDestroy();
    EXPECT_EQ(mother->protectedBy, nullptr);
    EXPECT_NE(mother->protectionArrow, nullptr);
    // An attached symbol goes: its slot is cleared, the flag stays.
    ConnectorSprite* swordHinge = sword->equipHinge;
    // The Sword at (3, 4) sits in slot 1. Destroying it clears that slot and requests destruction
    // of its hinge, while hasSword stays set.
    sword->RequestDestroy();
    EXPECT_EQ(mother->equipSlots[1], nullptr);
    EXPECT_TRUE(mother->hasSword);
    EXPECT_TRUE(swordHinge->IsDestroyRequested());
    // The archetype goes: its symbols stay, free.
    mother->RequestDestroy();
    EXPECT_EQ(ring->attachedTo, nullptr);
    EXPECT_FALSE(ring->IsDestroyRequested());
    EXPECT_EQ(mother->protectionArrow, nullptr);
}

// ---- Laying one-cell tiles -----------------------------------------------------------------

TEST_F(BoardRules, AThreatenedSymbolWithNothingToActOnGoesSilently)
{
    // The enemy Wind at (3, 4) touches the Mask's cell (2, 3) diagonally. The Mask has nothing to
    // act on, so it is removed after only the placement sound and with no message.
    Put({E, KindWind, 3, 4});
    BoardTile* mask = Lay({H, KindMask, 2, 3});
    EXPECT_TRUE(mask->IsDestroyRequested());
    EXPECT_FALSE(Occupied(2, 3));
    EXPECT_EQ(Match().actionCode, MoveFinished);
    EXPECT_EQ(playedSounds, std::vector<std::string>{"TilePlacement.wav"});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BoardRules, AMirrorNeedsRoomForADominoAndACoinAFreeCell)
{
    // Every cell but (0, 0) and (5, 5) full: once the Mirror or Coin takes
    // (0, 0) no domino fits; the Coin still has (5, 5).
    for (int32_t cell = 0; cell < BoardCellCount; ++cell) {
        if (cell == BoardIndex(0, 0) || cell == BoardIndex(5, 5) || cell == BoardIndex(0, 1) ||
            cell == BoardIndex(1, 1))
            continue;
        Put({E, KindFire, cell / BoardSide, cell % BoardSide});
    }
    Put({H, KindSage, 0, 1, 3}); // lies on (0, 1) and (1, 1), an own archetype beside (0, 0)
    // The Mirror ends the move at once.
    Lay({H, KindMirror, 0, 0});
    EXPECT_EQ(Match().actionCode, MoveFinished);
    // Empties (0, 0) by hand so the Coin can be laid there next.
    Match().board[BoardIndex(0, 0)] = nullptr;
    Lay({H, KindCoin, 0, 0});
    EXPECT_EQ(Match().actionCode, SymbolLaid) << "the Coin finds the enemy Fire beside it";
}

} // namespace
