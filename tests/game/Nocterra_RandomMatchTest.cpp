// A seeded random player plays whole matches: in every state it chooses
// among the clicks that state can take, and the board, hands and piles are
// checked after every frame; in some matches the game is also saved and
// loaded back whenever the turn moves on, and the loaded game must play on
// as the one it was saved from. A failing match prints its seed;
// set NOCTERRA_RANDOM_SEED to it (and NOCTERRA_RANDOM_MATCHES to 1) to
// replay it.
#include "Core_Random.h"
#include "MatchTestSupport.h"
#include "Nocterra_Card.h"
#include "Nocterra_CardSprite.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace MatchTest;

// A match longer than this never ends.
constexpr int MaxFramesPerMatch = 60000;

// The number from the environment variable name, or fallback.
uint32_t EnvironmentNumber(const char* name, uint32_t fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

// One frame's input: a window pixel (y up from the bottom) and the button
// that goes down there (0 none, 1 left, 2 right).
struct Input {
    int x = 0;
    int y = 0;
    int button = 0;
};

class RandomMatches : public MatchFixture {
public:
    /// What a match checks before each frame besides the board, hands and
    /// piles: "" when all holds, else what went wrong.
    using FrameCheck = std::function<std::string(LevelPlay&)>;

    /// Plays one match from seed; "" when it ended on a victory screen with
    /// every check holding, else what went wrong.
    std::string PlayMatch(uint32_t seed, const FrameCheck& check = nullptr)
    {
        if (game_.Get() != nullptr)
            Game().Shutdown();
        game_ = nullptr;
        ScrollTextField::messageLineCount = ScrollTextField::MaxMessageLines;
        random_.seed(seed);
        Start(seed);
        bool pressed = false;
        for (int frame = 0; frame < MaxFramesPerMatch; ++frame) {
            auto* match = dynamic_cast<LevelPlay*>(Game().CurrentLevel());
            if (match == nullptr) {
                const std::string name = Game().CurrentLevel() != nullptr ? Game().CurrentLevel()->Name().c_str() : "";
                if (name == "HypnosWin" || name == "EpialesWin" || name == "NoWin")
                    return "";
                return "the match left for level \"" + name + "\" at frame " + std::to_string(frame);
            }
            std::string broken = CheckMatch(*match);
            if (broken.empty() && check)
                broken = check(*match);
            if (!broken.empty())
                return broken + " at frame " + std::to_string(frame);
            // A load replaces the level, and a check's frames may end the
            // match: the loop starts over on the level there is now.
            match = dynamic_cast<LevelPlay*>(Game().CurrentLevel());
            if (match == nullptr)
                continue;
            input_.ReleaseAll();
            // A button goes down only after a frame with it up.
            const Input input = pressed ? Input{} : Choose(*match);
            MoveMouse(input.x, input.y);
            if (input.button != 0)
                input_.Hold(input.button);
            pressed = input.button != 0;
            Frame();
        }
        return "no victory screen after " + std::to_string(MaxFramesPerMatch) + " frames (" + Describe() + ")";
    }

    /// "" when the game, saved through the Game's own save, loads back
    /// whole: the load takes the saved game (the generator, set to another
    /// state first, is the saved one again) and saves the same bytes.
    std::string SavesAndLoadsBack()
    {
        const uint32_t generator = Core::Random::GetState();
        Game().RequestSave("reached");
        Game().PerformFileOperation();
        Core::Random::SetState(generator + 1);
        Game().RequestLoad("reached");
        Game().PerformFileOperation();
        Game().RequestSave("reread");
        Game().PerformFileOperation();
        if (Core::Random::GetState() != generator)
            return "the saved game was refused (" + Describe() + ")";
        return SavedBytes("reread") == SavedBytes("reached") ? "" : "the loaded game saves other bytes";
    }

    /// "" when the game, saved through the Game's own save and loaded
    /// back, plays on as the game it was saved from: both, left a few
    /// frames without a click on the same clock, save the same bytes. The
    /// game goes on as the loaded one.
    std::string PlaysOnAfterALoad()
    {
        // A frame first, so that the time the frame before the save began
        // is known: the load starts the frame clock there again.
        input_.ReleaseAll();
        const double frameBegan = fakeNow;
        Frame();
        const double saved = fakeNow;
        Game().RequestSave("reached");
        Game().PerformFileOperation();
        IdleFrames();
        Game().RequestSave("unsaved");
        Game().PerformFileOperation();
        fakeNow = frameBegan;
        Game().RequestLoad("reached");
        Game().PerformFileOperation();
        fakeNow = saved;
        IdleFrames();
        Game().RequestSave("loaded");
        Game().PerformFileOperation();
        return SavedBytes("loaded") == SavedBytes("unsaved")
                   ? ""
                   : "the loaded game plays on otherwise than the game it was saved from (" + Describe() + ")";
    }

    /// Plays the matches the environment names (two by default: each costs
    /// several plain ones), running atStep whenever the turn machine has
    /// moved on to another state or action code.
    void PlayMatchesStepByStep(const std::function<std::string()>& atStep)
    {
        const uint32_t matches = EnvironmentNumber("NOCTERRA_RANDOM_MATCHES", 2);
        const uint32_t firstSeed = EnvironmentNumber("NOCTERRA_RANDOM_SEED", 1);
        for (uint32_t seed = firstSeed; seed < firstSeed + matches; ++seed) {
            int32_t state = -1;
            int32_t code = -1;
            const std::string failure = PlayMatch(seed, [&](LevelPlay& match) -> std::string {
                if (match.turnMachine.GetAs<TurnMachine>()->IsResetPending() ||
                    (State() == state && match.actionCode == code))
                    return "";
                state = State();
                code = match.actionCode;
                return atStep();
            });
            EXPECT_EQ(failure, "") << "replay with NOCTERRA_RANDOM_SEED=" << seed << " NOCTERRA_RANDOM_MATCHES=1";
        }
    }

private:
    // Frames with no button down: the turn machine acts on what the last
    // frame left.
    void IdleFrames()
    {
        input_.ReleaseAll();
        for (int frame = 0; frame < 2; ++frame)
            Frame();
    }

    std::vector<char> SavedBytes(const char* name) const
    {
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Where the match stands, for a failure's message.
    std::string Describe()
    {
        auto* match = dynamic_cast<LevelPlay*>(Game().CurrentLevel());
        if (match == nullptr)
            return "no match";
        int32_t free = 0;
        for (const BoardTile* tile : match->board)
            free += tile == nullptr ? 1 : 0;
        std::ostringstream text;
        text << "state " << State() << ", action code " << match->actionCode << ", spirit "
             << match->playedSpiritKind << ", player " << match->currentPlayer << ", new tile kind "
             << (match->newTile != nullptr ? match->newTile->kind : -1) << ", free cells " << free;
        return text.str();
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    static Input AtCell(int column, int row, int button = 1)
    {
        return {CellPixelX(column), CellPixelY(row), button};
    }

    // A left click on the centre of the match's sprite of that name.
    static Input Clicking(const char* name)
    {
        const Pixel pixel = PixelOf(name);
        return {pixel.x, pixel.y, 1};
    }

    // Where a card of a hand answers (inside its exposed strip).
    static Input AtHandCard(int32_t side, int32_t index)
    {
        if (side == HypnosSide)
            return {640 - 618 + 54 * index + 10, 360 - 265, 1};
        return {640 + 564 - 54 * index + 10, 360 + 264, 1};
    }

    Input Choose(LevelPlay& match)
    {
        switch (State()) {
        case TurnTransitionState: return {640, 600, 1};
        case SelectingCardState: return ChooseCard(match);
        case PlacingArchetypeState: return ChoosePlace(match, true);
        case PlacingSymbolState: return ChoosePlace(match, false);
        case SelectingSymbolInteraction: return ChooseCandidate(match, 8);
        case SelectingArchetypeInteraction: return ChooseCandidate(match, 4);
        case SpiritInteractionState: return ChooseForSpirit(match);
        default: return {};
        }
    }

    Input ChooseCard(LevelPlay& match)
    {
        const LevelPlay::HandView hand = match.Hand(match.currentPlayer);
        std::vector<int32_t> playable;
        for (int32_t i = 0; i < *hand.count; ++i) {
            const int32_t category = hand.cards[i]->GetCategory();
            const bool played = category == ArchetypeCategory ? match.archetypePlayed
                                : category == SpiritCategory  ? match.spiritPlayed
                                                              : match.symbolPlayed;
            if (!played && hand.sprites[i]->ModulationColor().r > 0.9f)
                playable.push_back(i);
        }
        // End Turn, or Draw New Hand while nothing was played this turn.
        const bool nothingPlayed = !match.archetypePlayed && !match.symbolPlayed && !match.spiritPlayed;
        if (nothingPlayed && Pick(playable.empty() ? 2 : 20) == 0)
            return Clicking("DrawNewHandButton");
        if (playable.empty() || Pick(10) == 0)
            return Clicking("EndTurnButton");
        return AtHandCard(match.currentPlayer, playable[static_cast<size_t>(Pick(static_cast<int>(playable.size())))]);
    }

    // Whether the tile being placed may lie with its first cell at (c, r).
    static bool IsLegalPlace(const LevelPlay& match, const BoardTile& tile, bool archetype, int32_t c, int32_t r)
    {
        if (match.board[BoardIndex(c, r)] != nullptr)
            return false;
        if (!archetype)
            return true;
        const CellOffset second = SecondCellOffset(tile.orientation);
        if (!IsInsideBoard(c + second.dc, r + second.dr) || match.board[BoardIndex(c + second.dc, r + second.dr)])
            return false;
        for (int32_t slot = 0; slot < EquipSlotCount; ++slot) {
            if (tile.equipSlots[slot] == nullptr)
                continue;
            const CellOffset offset = EquipSlotOffset(tile.orientation, slot);
            if (!IsInsideBoard(c + offset.dc, r + offset.dr) || match.board[BoardIndex(c + offset.dc, r + offset.dr)])
                return false;
        }
        return true;
    }

    Input ChoosePlace(LevelPlay& match, bool archetype)
    {
        if (match.newTile == nullptr)
            return {};
        std::vector<Input> places;
        for (int32_t c = 0; c < BoardSide; ++c)
            for (int32_t r = 0; r < BoardSide; ++r)
                if (IsLegalPlace(match, *match.newTile, archetype, c, r))
                    places.push_back(AtCell(c, r));
        // Turn the tile now and then, and whenever it fits nowhere.
        if (places.empty() || Pick(5) == 0)
            return AtCell(Pick(BoardSide), Pick(BoardSide), 2);
        return places[static_cast<size_t>(Pick(static_cast<int>(places.size())))];
    }

    Input ChooseCandidate(LevelPlay& match, int32_t entries)
    {
        std::vector<BoardTile*> candidates;
        for (int32_t i = 0; i < entries; ++i)
            if (match.neighbourTiles[i] != nullptr)
                candidates.push_back(match.neighbourTiles[i]);
        if (candidates.empty())
            return {};
        const BoardTile* chosen = candidates[static_cast<size_t>(Pick(static_cast<int>(candidates.size())))];
        return AtCell(chosen->column, chosen->row);
    }

    Input ChooseForSpirit(LevelPlay& match)
    {
        switch (match.playedSpiritKind) {
        case KindBull: return AtCell(Pick(BoardSide), Pick(BoardSide), Pick(4) == 0 ? 2 : 1);
        case KindMonkey: return AtCell(Pick(BoardSide), Pick(BoardSide));
        case KindRaven: {
            const int32_t opponent = match.currentPlayer == HypnosSide ? EpialesSide : HypnosSide;
            const int32_t count = *match.Hand(opponent).count;
            return count > 0 ? AtHandCard(opponent, Pick(count)) : Input{};
        }
        case KindChameleon: {
            std::vector<const BoardTile*> targets;
            for (const BoardTile* tile : match.board)
                if (match.IsLurable(tile))
                    targets.push_back(tile);
            if (targets.empty())
                return {};
            const BoardTile* chosen = targets[static_cast<size_t>(Pick(static_cast<int>(targets.size())))];
            return AtCell(chosen->column, chosen->row);
        }
        case KindHorse: {
            const char* const markers[] = {"DiscardArchetype", "DiscardSymbol", "DiscardSpirit"};
            return Clicking(markers[Pick(3)]);
        }
        default: return {};
        }
    }

    // "" when the board, the hands and the piles hold together.
    static std::string CheckMatch(const LevelPlay& match)
    {
        std::ostringstream broken;
        for (int32_t cell = 0; cell < BoardCellCount; ++cell) {
            const BoardTile* tile = match.board[cell];
            if (tile == nullptr)
                continue;
            if (tile->IsDestroyRequested())
                broken << "cell " << cell << " holds a removed tile; ";
            const bool first = IsInsideBoard(tile->column, tile->row) && BoardIndex(tile->column, tile->row) == cell;
            const bool second = IsInsideBoard(tile->secondColumn, tile->secondRow) &&
                                BoardIndex(tile->secondColumn, tile->secondRow) == cell;
            if (!first && !second)
                broken << "cell " << cell << " holds a tile that lies elsewhere; ";
            CheckLinks(*tile, broken);
        }
        for (int32_t side : {HypnosSide, EpialesSide}) {
            const int32_t count = side == HypnosSide ? match.hypnosHandCount : match.epialesHandCount;
            Card* const* cards = side == HypnosSide ? match.hypnosHand : match.epialesHand;
            CardSprite* const* sprites = side == HypnosSide ? match.hypnosHandSprites : match.epialesHandSprites;
            if (count < 0 || count > HandCapacity) {
                broken << "hand " << side << " holds " << count << " cards; ";
                continue;
            }
            for (int32_t i = 0; i < HandCapacity; ++i)
                if ((cards[i] != nullptr) != (i < count) || (sprites[i] != nullptr) != (i < count))
                    broken << "hand " << side << " entry " << i << " does not match its count; ";
        }
        for (int32_t count : {match.archetypePileCount, match.symbolPileCount, match.spiritPileCount})
            if (count < 0 || count > DeckSize)
                broken << "a pile holds " << count << " cards; ";
        return broken.str();
    }

    // Links point at live tiles that point back.
    static void CheckLinks(const BoardTile& tile, std::ostringstream& broken)
    {
        const auto live = [](const BoardTile* other) { return other != nullptr && !other->IsDestroyRequested(); };
        if (tile.protecting != nullptr && (!live(tile.protecting) || tile.protecting->protectedBy != &tile))
            broken << "a protection link is broken; ";
        if (tile.protectedBy != nullptr && (!live(tile.protectedBy) || tile.protectedBy->protecting != &tile))
            broken << "a protected-by link is broken; ";
        for (const BoardTile* attached : tile.equipSlots)
            if (attached != nullptr && (!live(attached) || attached->attachedTo != &tile))
                broken << "an equipment link is broken; ";
        if (tile.attachedTo != nullptr) {
            bool found = false;
            for (const BoardTile* attached : tile.attachedTo->equipSlots)
                found = found || attached == &tile;
            if (!live(tile.attachedTo) || !found)
                broken << "an attached-to link is broken; ";
        }
    }

    std::mt19937 random_;
};

TEST_F(RandomMatches, EveryMatchEndsOnAVictoryScreenWithTheBoardWhole)
{
    const uint32_t matches = EnvironmentNumber("NOCTERRA_RANDOM_MATCHES", 3);
    const uint32_t firstSeed = EnvironmentNumber("NOCTERRA_RANDOM_SEED", 1);
    for (uint32_t seed = firstSeed; seed < firstSeed + matches; ++seed) {
        const std::string failure = PlayMatch(seed);
        EXPECT_EQ(failure, "") << "replay with NOCTERRA_RANDOM_SEED=" << seed << " NOCTERRA_RANDOM_MATCHES=1";
    }
}

// Every state a match passes through, with every action code it holds
// there, is saved and loaded back whole, from the deal to the last turn.
// (Before its first update the match has not been dealt; a game's first
// level sits there for the frames that measure the first frame time, but
// the match is never a game's first level, and a level switch updates the
// new level in the frame that starts it.)
TEST_F(RandomMatches, EveryStepOfAMatchSavesAndLoadsBack)
{
    PlayMatchesStepByStep([this] { return SavesAndLoadsBack(); });
}

// A game saved at any step of a match and loaded back plays on as the
// game it was saved from: nothing the match goes on from is lost with the
// save (a spirit's sprite that a dropped card took off its pile, say).
TEST_F(RandomMatches, ALoadedMatchPlaysOnAsTheMatchItWasSavedFrom)
{
    PlayMatchesStepByStep([this] { return PlaysOnAfterALoad(); });
}

} // namespace
