// Saved matches through the Game's own save and load: a match saved while a
// spirit waits for its player's choice, with music playing, reads back to
// the same bytes and goes on with the markers it saved; damaged links to
// the match's objects refuse the saved game and leave the match running as
// it was.
#include "Core_ScriptHandle.h"
#include "MatchRulesTestSupport.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_MatchScene.h"
#include "Zorvel_Jukebox.h"
#include "ReplayDataRewrite.h"
#include "Zorvel_ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using MatchTest::CellPixelX;
using MatchTest::CellPixelY;

class MatchSaves : public RulesTest::RulesFixture {
public:
    void SetUp() override
    {
        RulesTest::RulesFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(RunUntilState(MatchTest::TurnTransitionState, 10));
        Click(640, 600);
        ASSERT_EQ(State(), MatchTest::SelectingCardState);
    }

    void ClickAt(int x, int y) { Click(x, y); }

    /// The match's music: the game's match theme, repeating.
    void PlayMusic()
    {
        auto* jukeBox = CORE_NEW Zorvel::JukeBox(
            {PAL::MakeResourcePath("\\Resources\\Music\\", "MatchTheme.ogg")});
        jukeBox->SetRepeat(true);
        level_->SetJukeBox(jukeBox);
        ASSERT_TRUE(jukeBox->Play(-1));
    }

    /// Card index of the hand, and its sprite, become a card of kind.
    static void SetCardKind(const LevelPlay::HandView& hand, int32_t index, int32_t kind)
    {
        hand.cards[index]->kind = kind;
        hand.cards[index]->category = CardKindCategory(kind);
        hand.sprites[index]->kind = kind;
        hand.sprites[index]->category = CardKindCategory(kind);
    }

    /// A card of kind from that side's hand goes onto its discard pile.
    void DropCardOfKind(int32_t side, int32_t kind)
    {
        const LevelPlay::HandView hand = level_->Hand(side);
        for (int32_t i = 0; i < *hand.count; ++i)
            SetCardKind(hand, i, kind);
        level_->DropRandomCard(side);
    }

    /// The side whose turn it is plays a spirit of kind from its first
    /// card, with the mouse over a board cell afterwards.
    void PlaySpirit(int32_t kind)
    {
        const int32_t side = level_->currentPlayer;
        LevelPlay::HandView hand = level_->Hand(side);
        SetCardKind(hand, 0, kind);
        if (side == HypnosSide)
            Click(640 - 618 + 20, 360 - 300);
        else
            Click(640 + 598, 360 + 212);
        MoveMouse(CellPixelX(2), CellPixelY(2));
        Frame();
        Frame();
    }

    /// End Turn, then the other side is shown its cards.
    void HandTheTurnOver()
    {
        ClickOn("EndTurnButton");
        ASSERT_TRUE(RunUntilState(MatchTest::TurnTransitionState, 200));
        Click(640, 600);
        ASSERT_EQ(State(), MatchTest::SelectingCardState);
    }

    std::vector<char> Bytes(const char* name) const
    {
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteSave(const char* name, const std::vector<char>& bytes) const
    {
        std::filesystem::create_directories(root_ / "Saves");
        std::ofstream out(root_ / "Saves" / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    /// Saves the running game as name in a frame of its own.
    std::vector<char> SaveInAFrame(const char* name)
    {
        Game().RequestSave(name);
        Frame();
        return Bytes(name);
    }

    /// Loads from and saves to at once, both through the Game's file
    /// operations, with no frame between them.
    std::vector<char> LoadAndSaveAtOnce(const char* from, const char* to)
    {
        Game().RequestLoad(from);
        Game().PerformFileOperation();
        level_ = &Match();
        Game().RequestSave(to);
        Game().PerformFileOperation();
        return Bytes(to);
    }

    /// The particle systems of the match's layer.
    size_t ParticleSystemCount() const
    {
        std::vector<Zorvel::GameObject*> objects;
        MatchLayer()->CollectGameObjects(objects);
        size_t count = 0;
        for (Zorvel::GameObject* object : objects)
            count += dynamic_cast<Zorvel::ParticleSystem*>(object) != nullptr ? 1 : 0;
        return count;
    }
};

// The match section of a saved game begins with "NMAT"; its card-sprite
// links follow the match's numbers and the kinds of its cards, each a
// reference to an object the layers wrote before (presence byte, class
// name, id) and, when present, the sprite's kind and category.
constexpr size_t MatchNumbersBytes = 4 + 4 + 10 * 4 + 6 + (2 * HandCapacity + 4 * DeckSize + 1) * 4;

// The offset just past the reference at offset at (and past the kind and
// category that follow a card sprite's).
size_t SkipLink(const std::vector<char>& bytes, size_t at, bool cardSprite = false)
{
    if (at + 5 > bytes.size())
        return bytes.size();
    if (bytes[at] == 0)
        return at + 1;
    uint32_t nameLength = 0;
    std::memcpy(&nameLength, bytes.data() + at + 1, 4);
    return std::min<size_t>(at + 1 + 4 + nameLength + 4 + (cardSprite ? 8 : 0), bytes.size());
}

// The offset of card-sprite link index (0-23 the hands, 24 the played
// card, 25 the preview, 26-28 the shown discards) in a saved game.
size_t CardSpriteLinkOffset(const std::vector<char>& bytes, int index)
{
    const std::string text(bytes.begin(), bytes.end());
    size_t at = text.find("NMAT") + MatchNumbersBytes;
    for (int i = 0; i < index; ++i)
        at = SkipLink(bytes, at, true);
    return at;
}

// The offset of the spirit effects, the last part of the match section:
// after the card-sprite links come the banner, the veil, the marker, the
// new tile, the board, the neighbours, then the count of tiles and their
// rule states (a link, eight numbers, six flags and eleven links each).
size_t TileCountOffset(const std::vector<char>& bytes)
{
    size_t at = CardSpriteLinkOffset(bytes, 29);
    for (int i = 0; i < 4 + BoardCellCount + 8; ++i)
        at = SkipLink(bytes, at);
    return at;
}

size_t SpiritEffectsOffset(const std::vector<char>& bytes)
{
    size_t at = TileCountOffset(bytes);
    int32_t tiles = 0;
    std::memcpy(&tiles, bytes.data() + at, 4);
    at += 4;
    for (int32_t t = 0; t < tiles; ++t) {
        at = SkipLink(bytes, at) + 8 * 4 + 6;
        for (int i = 0; i < 2 + EquipSlotCount + 3; ++i)
            at = SkipLink(bytes, at);
    }
    return at;
}

// The same saved game with the link that starts at offset to replaced by a
// copy of the link that starts at offset from: both then name the same
// object.
std::vector<char> WithLinkCopied(std::vector<char> bytes, size_t from, size_t to, bool cardSprite)
{
    const std::vector<char> link(bytes.begin() + static_cast<long>(from),
                                 bytes.begin() + static_cast<long>(SkipLink(bytes, from, cardSprite)));
    bytes.erase(bytes.begin() + static_cast<long>(to), bytes.begin() + static_cast<long>(SkipLink(bytes, to, cardSprite)));
    bytes.insert(bytes.begin() + static_cast<long>(to), link.begin(), link.end());
    return bytes;
}

// The same saved game with the preview linked to Hypnos's first card.
std::vector<char> WithAHandCardAsThePreview(const std::vector<char>& bytes)
{
    return WithLinkCopied(bytes, CardSpriteLinkOffset(bytes, 0), CardSpriteLinkOffset(bytes, 25), true);
}

// The same saved game as the match layout of version 1 wrote it, which had
// no spirit effects (a file of that layout stays as it is).
std::vector<char> AsVersionWithoutSpiritEffects(std::vector<char> bytes)
{
    const size_t version = std::string(bytes.begin(), bytes.end()).find("NMAT") + 4;
    if (bytes[version] == 1)
        return bytes;
    const size_t effects = SpiritEffectsOffset(bytes);
    size_t end = SkipLink(bytes, effects);
    if (bytes[effects] != 0)
        end += 4; // the Bull's direction
    for (int i = 0; i < 5; ++i)
        end = SkipLink(bytes, end);
    bytes.erase(bytes.begin() + static_cast<long>(effects), bytes.begin() + static_cast<long>(end));
    bytes[version] = 1;
    return bytes;
}

// The id a saved game gives the first object of that class: the id follows
// the class name, which follows its length.
uint32_t FirstIdOfClass(const std::vector<char>& bytes, const std::string& className)
{
    std::string written(4, '\0');
    const uint32_t length = static_cast<uint32_t>(className.size());
    std::memcpy(written.data(), &length, 4);
    written += className;
    const size_t name = std::string(bytes.begin(), bytes.end()).find(written);
    uint32_t id = 0;
    if (name != std::string::npos)
        std::memcpy(&id, bytes.data() + name + written.size(), 4);
    return id;
}

// Where the two files first differ, for the failure message.
std::string FirstDifference(const std::vector<char>& a, const std::vector<char>& b)
{
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at.first - a.begin());
}

struct SpiritCase {
    const char* name;
    int32_t kind;
    std::function<void(MatchSaves&)> setUp;
    /// A frame's input that makes the spirit act on the board.
    std::function<void(MatchSaves&)> choose;
};

TEST_F(MatchSaves, AMatchSavedDuringASpiritReadsBackToTheSameBytesAndPlaysOnWithItsMarkers)
{
    const auto clickBoard = [](MatchSaves& t) { t.ClickAt(CellPixelX(2), CellPixelY(2)); };
    // The sides take turns: Hypnos plays the Bull, Raven and Horse, Epiales
    // the Monkey and Chameleon.
    const SpiritCase cases[] = {
        {"Bull", KindBull, nullptr, clickBoard},
        {"Monkey", KindMonkey, nullptr, clickBoard},
        {"Raven", KindRaven, nullptr, [](MatchSaves& t) { t.ClickAt(640 + 598, 360 + 212); }},
        {"Chameleon", KindChameleon, [](MatchSaves& t) { t.Lay(KindRebel, HypnosSide, 2, 2); }, clickBoard},
        {"Horse", KindHorse,
         [](MatchSaves& t) {
             t.level_->DropRandomCard(EpialesSide);
             t.level_->DropRandomCard(EpialesSide);
         },
         [](MatchSaves& t) {
             const int32_t counts[] = {t.level_->archetypePileCount, t.level_->symbolPileCount,
                                       t.level_->spiritPileCount};
             const char* const piles[] = {"DiscardArchetype", "DiscardSymbol", "DiscardSpirit"};
             const int32_t pile = counts[0] > 0 ? 0 : (counts[1] > 0 ? 1 : 2);
             const Zorvel::Sprite* marker = FindSpriteByName(piles[pile]);
             t.ClickAt(640 + static_cast<int>(marker->PositionX()), 360 + static_cast<int>(marker->PositionY()));
         }},
    };
    PlayMusic();
    for (const SpiritCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases)
            HandTheTurnOver();
        if (c.setUp)
            c.setUp(*this);
        PlaySpirit(c.kind);
        ASSERT_EQ(State(), MatchTest::SpiritInteractionState);
        const size_t markers = ParticleSystemCount();
        ASSERT_GT(markers, 0u) << "the spirit shows its marker";

        const std::vector<char> saved = SaveInAFrame("spirit");
        const std::vector<char> again = LoadAndSaveAtOnce("spirit", "again");
        EXPECT_TRUE(again == saved) << FirstDifference(saved, again);
        ASSERT_EQ(State(), MatchTest::SpiritInteractionState);
        ASSERT_TRUE(level_->GetJukeBox() != nullptr && level_->GetJukeBox()->IsPlaying());

        // The loaded effect goes on with its own markers.
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        EXPECT_EQ(ParticleSystemCount(), markers);
        c.choose(*this);
        ASSERT_TRUE(RunUntilState(MatchTest::SelectingCardState, 200)) << "the spirit acted and the move ended";
        EXPECT_EQ(ParticleSystemCount(), 0u) << "no marker is left behind";
    }
}

// Saved games whose links to the match's objects are damaged: the load is
// refused and the running game stays byte for byte as it was, then plays
// and saves on.
TEST_F(MatchSaves, DamagedLinksToTheMatchsObjectsRefuseTheSavedGame)
{
    level_->DropRandomCard(EpialesSide);
    Lay(KindMother, HypnosSide, 1, 1);
    Frame();
    // A lifetime no match object has marks Hypnos's first card in the file;
    // the fields after it are the object's age, z order, ids, released and
    // destroy-requested bytes.
    constexpr float Mark = 12345.5f;
    CardSprite* card = level_->hypnosHandSprites[0];
    card->ChangeLifeTime(Mark);
    const std::vector<char> real = SaveInAFrame("real");
    card->ChangeLifeTime(0.0f);
    char markBytes[4];
    std::memcpy(markBytes, &Mark, 4);
    const auto mark = std::search(real.begin(), real.end(), markBytes, markBytes + 4);
    ASSERT_NE(mark, real.end());
    const size_t lifeTime = static_cast<size_t>(mark - real.begin());
    int32_t shownLink = 26;
    while (shownLink < 29 && real[CardSpriteLinkOffset(real, shownLink)] == 0)
        ++shownLink;
    ASSERT_LT(shownLink, 29) << "a discard pile shows a card";

    const auto withLifeTime = [&](float seconds) {
        std::vector<char> bytes = real;
        std::memcpy(bytes.data() + lifeTime, &seconds, 4);
        return bytes;
    };
    const auto withFlag = [&](size_t offset) {
        std::vector<char> bytes = withLifeTime(0.0f);
        bytes[lifeTime + offset] = 1;
        return bytes;
    };
    // The shown discard's link names the first object of another class.
    const auto shownIs = [&](const std::string& className) {
        std::vector<char> bytes = withLifeTime(0.0f);
        const size_t shown = CardSpriteLinkOffset(real, shownLink);
        uint32_t nameLength = 0;
        std::memcpy(&nameLength, bytes.data() + shown + 1, 4);
        const uint32_t id = FirstIdOfClass(real, className);
        EXPECT_NE(id, 0u) << className;
        std::memcpy(bytes.data() + shown + 5 + nameLength, &id, 4);
        return bytes;
    };
    // Links that name one object in two places: each place would take the
    // object off the screen or out of its place in the other.
    const std::vector<char> whole = withLifeTime(0.0f);
    const size_t firstTile = TileCountOffset(whole) + 4;
    int32_t tiles = 0;
    std::memcpy(&tiles, whole.data() + firstTile - 4, 4);
    ASSERT_GT(tiles, 0) << "the laid tile has its rule state";
    const size_t protecting = SkipLink(whole, firstTile) + 8 * 4 + 6;
    // The tile's link put in place of one of its own links to tiles: the
    // protected one (0), its protector (1), its slots (2 on), its holder.
    const auto tileLinkedToItself = [&](int link) {
        size_t at = protecting;
        for (int i = 0; i < link; ++i)
            at = SkipLink(whole, at);
        return WithLinkCopied(whole, firstTile, at, false);
    };
    const struct {
        const char* what;
        std::vector<char> bytes;
    } cases[] = {
        {"a preview that is a hand card", WithAHandCardAsThePreview(whole)},
        {"one card in two hand slots",
         WithLinkCopied(whole, CardSpriteLinkOffset(whole, 0), CardSpriteLinkOffset(whole, 1), true)},
        {"a hand card that is also the played card",
         WithLinkCopied(whole, CardSpriteLinkOffset(whole, 0), CardSpriteLinkOffset(whole, 24), true)},
        {"a hand card shown on a pile",
         WithLinkCopied(whole, CardSpriteLinkOffset(whole, 0), CardSpriteLinkOffset(whole, shownLink), true)},
        {"a tile that protects itself", tileLinkedToItself(0)},
        {"a tile protected by itself", tileLinkedToItself(1)},
        {"a tile in its own equipment slot", tileLinkedToItself(2)},
        {"a tile attached to itself", tileLinkedToItself(2 + EquipSlotCount)},
        {"a hand card that expires at once", withLifeTime(0.01f)},
        {"a hand card with a lifetime that is not a number", withLifeTime(NAN)},
        {"a hand card released", withFlag(24)},
        {"a hand card on its way out", withFlag(25)},
        {"a shown discard that is the message log", shownIs("ScrollTextField")},
        {"a shown discard that is a layer, no game object", shownIs("Zorvel::Layer")},
        {"a shown discard that is an animation, no game object", shownIs("Engine::SpriteAnimation")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.bytes, real);
        WriteSave("damaged", c.bytes);
        Game().RequestSave("before");
        Game().PerformFileOperation();
        Game().RequestLoad("damaged");
        Game().PerformFileOperation();
        level_ = &Match();
        Game().RequestSave("after");
        Game().PerformFileOperation();
        const std::vector<char> before = Bytes("before");
        const std::vector<char> after = Bytes("after");
        EXPECT_TRUE(after == before) << "the game is as it was: " << FirstDifference(before, after);
        for (int frame = 0; frame < 5; ++frame)
            Frame();
        EXPECT_GT(SaveInAFrame("later").size(), 1000u);
    }
    // Undamaged, the same file loads and reads back as it was.
    WriteSave("undamaged", withLifeTime(0.0f));
    EXPECT_TRUE(LoadAndSaveAtOnce("undamaged", "reread") == withLifeTime(0.0f));
}

// A saved match whose preview is one of the hand's cards, loaded and played
// on: taking the preview away would take the card off the screen, after
// which no save of the game would load again, not even the one a refused
// load restores. The game refuses it and plays on, and its later saves,
// also one taken after a refused load, load back whole.
TEST_F(MatchSaves, ASavedMatchWhosePreviewIsAHandCardLeavesEveryLaterSaveLoadable)
{
    level_->DropRandomCard(EpialesSide);
    Frame();
    ASSERT_TRUE(level_->shownSymbolDiscard != nullptr || level_->shownArchetypeDiscard != nullptr ||
                level_->shownSpiritDiscard != nullptr)
        << "a discard pile shows a card";
    WriteSave("crafted", WithAHandCardAsThePreview(SaveInAFrame("real")));
    Game().RequestLoad("crafted");
    Frame();
    level_ = &Match();
    Frame();
    WriteSave("damaged", std::vector<char>{'N', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    Game().RequestLoad("damaged");
    Frame();
    level_ = &Match();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    const std::vector<char> later = SaveInAFrame("later");
    const std::vector<char> again = LoadAndSaveAtOnce("later", "again");
    EXPECT_TRUE(again == later) << FirstDifference(later, again);
    for (int32_t i = 0; i < level_->hypnosHandCount; ++i)
        EXPECT_NE(level_->hypnosHandSprites[i], nullptr) << "card " << i;
}

// A match whose own state no longer saves whole (its preview was one of its
// hand's cards, which the preview's removal took off the screen): a refused
// load cannot put it back, so the game starts the match afresh, which deals,
// plays and saves on.
TEST_F(MatchSaves, ARefusedLoadThatCannotPutTheMatchBackStartsTheMatchAfresh)
{
    level_->DropRandomCard(EpialesSide);
    Frame();
    level_->previewSprite = level_->hypnosHandSprites[0];
    Frame();
    ASSERT_EQ(level_->hypnosHandSprites[0]->OwningLayer(), nullptr) << "the preview took the card with it";
    WriteSave("damaged", std::vector<char>{'N', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    Game().RequestLoad("damaged");
    Game().PerformFileOperation();
    level_ = &Match();
    EXPECT_EQ(level_->currentPlayer, -1) << "a match that has not begun";
    EXPECT_EQ(level_->hypnosHandCount, 0);
    EXPECT_EQ(level_->shownSymbolDiscard, nullptr);
    EXPECT_EQ(level_->shownArchetypeDiscard, nullptr);
    EXPECT_EQ(level_->shownSpiritDiscard, nullptr);
    ASSERT_TRUE(RunUntilState(MatchTest::TurnTransitionState, 100)) << "the new match deals";
    EXPECT_EQ(level_->hypnosHandCount, 5);
    const std::vector<char> later = SaveInAFrame("later");
    const std::vector<char> again = LoadAndSaveAtOnce("later", "again");
    EXPECT_TRUE(again == later) << FirstDifference(later, again);
}

// Saved during the Bull, with the Monkey's marker linked to the Bull's: one
// marker in two places is refused, and the game stays as it was.
TEST_F(MatchSaves, AMarkerLinkedInTwoPlacesRefusesTheSavedGame)
{
    PlaySpirit(KindBull);
    ASSERT_EQ(State(), MatchTest::SpiritInteractionState);
    const std::vector<char> real = SaveInAFrame("real");
    const size_t bull = SpiritEffectsOffset(real);
    ASSERT_NE(real[bull], 0) << "the Bull's marker is linked";
    size_t marker = CardSpriteLinkOffset(real, 29);
    for (int i = 0; i < 2; ++i) // the banner and the veil
        marker = SkipLink(real, marker);
    WriteSave("crafted", WithLinkCopied(real, bull, marker, false));
    Game().RequestSave("before");
    Game().PerformFileOperation();
    const std::vector<char> after = LoadAndSaveAtOnce("crafted", "after");
    EXPECT_TRUE(after == Bytes("before")) << FirstDifference(Bytes("before"), after);
    EXPECT_EQ(level_->markerEffect, nullptr);
}

// The turn machine's body ends just before the match section: its time in
// state, current, forced and initial index, then the pending-entry byte.
constexpr size_t MachineTimeBack = 17;
constexpr size_t MachineCurrentBack = 13;
constexpr size_t MachineForcedBack = 9;
constexpr size_t MachineInitialBack = 5;
constexpr size_t MachinePendingBack = 1;

// The same saved game with value written over the bytes that begin back
// bytes before the match section.
template <class T>
std::vector<char> WithMachineValue(std::vector<char> bytes, size_t back, T value)
{
    const size_t at = std::string(bytes.begin(), bytes.end()).find("NMAT") - back;
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

// The same saved game with the minimum time of the state named name, which
// follows the name in its body.
std::vector<char> WithMinimumTime(std::vector<char> bytes, const std::string& name, float seconds)
{
    const size_t at = std::string(bytes.begin(), bytes.end()).find(name) + name.size();
    std::memcpy(bytes.data() + at, &seconds, 4);
    return bytes;
}

// Saved games whose links or values each hold on their own but not with the
// rest of the match (the played card, the board's cells, slots, protections
// and neighbours, the cards' sprites, the tiles' kinds and sides, the turn
// machine's states, times and action code, the Monkey's marker in the
// layout without spirit effects), written by the game's own save from a
// match that was bent, and rewritten where a value has no field to bend:
// each is refused and leaves the game as it was, which then saves and loads
// whole.
TEST_F(MatchSaves, LinksThatDisagreeWithTheRestOfTheMatchRefuseTheSavedGame)
{
    // The piles of archetypes and symbols show a card each.
    DropCardOfKind(EpialesSide, KindFather);
    DropCardOfKind(EpialesSide, KindFire);
    BoardTile* mother = Lay(KindMother, HypnosSide, 1, 1);
    BoardTile* father = Lay(KindFather, EpialesSide, 4, 4);
    BoardTile* ring = Lay(KindRing, HypnosSide, 3, 1);
    ASSERT_NE(ring->category, ArchetypeCategory);
    // The Mother protects an Innocent beside her and wears a Ring; the
    // Father wears a Sword.
    BoardTile* innocent = Lay(KindInnocent, HypnosSide, 0, 1);
    BoardTile* ownRing = Lay(KindRing, HypnosSide, 2, 1);
    BoardTile* sword = Lay(KindSword, EpialesSide, 5, 4);
    Frame(); // the layer takes the tiles in
    level_->ProtectArchetype(mother, innocent, 3);
    mother->AnimateEquip(level_->board, ownRing);
    father->AnimateEquip(level_->board, sword);
    ASSERT_TRUE(mother->hasRing && father->hasSword && innocent->protectionArrow != nullptr);
    PlaySpirit(KindBull);
    ASSERT_EQ(State(), MatchTest::SpiritInteractionState);
    ASSERT_NE(level_->bullEffect, nullptr);
    ASSERT_NE(level_->playedCard, nullptr);
    ASSERT_EQ(level_->shownSpiritDiscard, level_->playedCardSprite);
    ASSERT_NE(level_->shownArchetypeDiscard, nullptr);
    ASSERT_NE(level_->shownSymbolDiscard, nullptr);
    const std::vector<char> base = SaveInAFrame("base");
    // The ids of the tiles, to find them again in a loaded match.
    enum : size_t { Mother, Father, FreeRing, Innocent, OwnRing, Sword };
    std::vector<int> tiles;
    for (const BoardTile* tile : {mother, father, ring, innocent, ownRing, sword})
        tiles.push_back(static_cast<int>(tile->Id()));
    const auto tile = [&](LevelPlay& level, size_t index) {
        for (BoardTile* onBoard : level.board)
            if (onBoard != nullptr && static_cast<int>(onBoard->Id()) == tiles[index])
                return onBoard;
        ADD_FAILURE() << "tile " << index << " is not on the board";
        return static_cast<BoardTile*>(nullptr);
    };
    const auto transition = [](LevelPlay& l, int32_t state) -> Zorvel::StateTransition<LevelPlay>& {
        return l.turnMachine.GetAs<TurnMachine>()->StateAt(state)->transitions[0];
    };
    using Rewrite = std::function<std::vector<char>(std::vector<char>)>;
    const auto machineValue = [](size_t back, auto value) {
        return Rewrite([back, value](std::vector<char> bytes) { return WithMachineValue(bytes, back, value); });
    };
    const auto unbent = [](LevelPlay&) {};
    // Hypnos's last card leaves the hand; its sprite, which stays in the
    // layer.
    const auto takeLastHandCard = [](LevelPlay& l) {
        const int32_t last = --l.hypnosHandCount;
        CardSprite* sprite = l.hypnosHandSprites[last];
        l.hypnosHand[last] = nullptr;
        l.hypnosHandSprites[last] = nullptr;
        return sprite;
    };

    const struct {
        const char* what;
        std::function<void(LevelPlay&)> bend;
        Rewrite rewrite;
    } cases[] = {
        {"the Monkey's marker is the Bull's, in the layout without spirit effects",
         [](LevelPlay& l) { l.markerEffect = l.bullEffect; }, AsVersionWithoutSpiritEffects},
        {"the played card is a hand card", [](LevelPlay& l) { l.playedCard = l.hypnosHand[0]; }, nullptr},
        {"the played card is a deck card", [](LevelPlay& l) { l.playedCard = l.deck[l.deckPosition]; }, nullptr},
        {"the played card lies on another category's pile", [](LevelPlay& l) { l.playedCard->kind = KindMother; },
         nullptr},
        {"one symbol in two archetypes' slots",
         [&](LevelPlay& l) {
             tile(l, Mother)->equipSlots[0] = tile(l, FreeRing);
             tile(l, Father)->equipSlots[0] = tile(l, FreeRing);
             tile(l, FreeRing)->attachedTo = tile(l, Mother);
         },
         nullptr},
        {"a symbol attached to an archetype whose slots lack it",
         [&](LevelPlay& l) { tile(l, FreeRing)->attachedTo = tile(l, Mother); }, nullptr},
        {"a cell naming a tile that does not lie on it",
         [&](LevelPlay& l) { l.board[BoardIndex(0, 0)] = tile(l, Mother); }, nullptr},
        {"a new tile lying on another tile's cell",
         [&](LevelPlay& l) {
             l.CreateSymbolTile(HypnosSide, KindFire);
             l.newTile->column = 1;
             l.newTile->row = 1;
         },
         nullptr},
        {"all eight neighbours one tile",
         [&](LevelPlay& l) { std::fill(std::begin(l.neighbourTiles), std::end(l.neighbourTiles), tile(l, Father)); },
         nullptr},
        // The protection of the Innocent by the Mother.
        {"a protector whose tile names no protector",
         [&](LevelPlay& l) { tile(l, Innocent)->protectedBy = nullptr; }, nullptr},
        {"a protected tile whose protector protects nothing",
         [&](LevelPlay& l) { tile(l, Mother)->protecting = nullptr; }, nullptr},
        {"a protected tile that names another protector",
         [&](LevelPlay& l) { tile(l, Innocent)->protectedBy = tile(l, Father); }, nullptr},
        {"two archetypes protecting each other",
         [&](LevelPlay& l) {
             tile(l, Innocent)->protecting = tile(l, Mother);
             tile(l, Mother)->protectedBy = tile(l, Innocent);
         },
         nullptr},
        {"the arrow on the protector",
         [&](LevelPlay& l) { std::swap(tile(l, Mother)->protectionArrow, tile(l, Innocent)->protectionArrow); },
         nullptr},
        {"an arrow without a protection",
         [&](LevelPlay& l) {
             tile(l, Mother)->protecting = nullptr;
             tile(l, Innocent)->protectedBy = nullptr;
         },
         nullptr},
        {"a tile protecting its own Ring",
         [&](LevelPlay& l) {
             tile(l, Innocent)->protectedBy = nullptr;
             tile(l, Mother)->protecting = tile(l, OwnRing);
             tile(l, OwnRing)->protectedBy = tile(l, Mother);
             std::swap(tile(l, Innocent)->protectionArrow, tile(l, OwnRing)->protectionArrow);
         },
         nullptr},
        {"a protection by a Sword",
         [&](LevelPlay& l) {
             tile(l, Mother)->protecting = nullptr;
             tile(l, Innocent)->protectedBy = tile(l, Sword);
             tile(l, Sword)->protecting = tile(l, Innocent);
         },
         nullptr},
        // The tiles' own values.
        {"a Ring whose kind is the Mother's", [&](LevelPlay& l) { tile(l, FreeRing)->kind = KindMother; }, nullptr},
        {"a Ring in the archetypes' category",
         [&](LevelPlay& l) { tile(l, FreeRing)->category = ArchetypeCategory; }, nullptr},
        {"a tile of one side showing the other's image", [&](LevelPlay& l) { tile(l, FreeRing)->side = EpialesSide; },
         nullptr},
        {"a Ring in the slots with no Ring carried", [&](LevelPlay& l) { tile(l, Mother)->hasRing = false; }, nullptr},
        {"a Shield carried with no Shield in the slots", [&](LevelPlay& l) { tile(l, Father)->hasShield = true; },
         nullptr},
        {"an archetype in an equipment slot",
         [&](LevelPlay& l) {
             tile(l, Father)->equipSlots[2] = tile(l, Mother);
             tile(l, Mother)->attachedTo = tile(l, Father);
         },
         nullptr},
        {"the new tile is a tile of the board", [&](LevelPlay& l) { l.newTile = tile(l, Father); }, nullptr},
        // The cards' sprites.
        {"a hand sprite showing another card than its card",
         [](LevelPlay& l) {
             CardSprite* sprite = l.hypnosHandSprites[1];
             sprite->kind = l.hypnosHand[1]->kind == KindMother ? KindFather : KindMother;
             sprite->category = ArchetypeCategory;
         },
         nullptr},
        {"the played Bull's sprite in the archetypes' category",
         [](LevelPlay& l) { l.playedCardSprite->category = ArchetypeCategory; }, nullptr},
        {"the played Bull's sprite as the archetype pile's card",
         [](LevelPlay& l) {
             l.shownArchetypeDiscard = l.playedCardSprite;
             l.shownSpiritDiscard = nullptr;
         },
         nullptr},
        // Where the cards' sprites lie: the Bull is played and shown on the
        // pile of spirits, a Father on the pile of archetypes and a Fire on
        // the pile of symbols.
        {"the played Bull shown as the spirit pile's card alone",
         [](LevelPlay& l) { l.playedCardSprite = nullptr; }, nullptr},
        {"the played Bull's sprite off the spirit pile it lies on",
         [](LevelPlay& l) { l.shownSpiritDiscard = nullptr; }, nullptr},
        {"the played Bull shown by the archetype pile's card",
         [](LevelPlay& l) { l.playedCardSprite = l.shownArchetypeDiscard; }, nullptr},
        {"the preview as the archetype pile's card",
         [](LevelPlay& l) {
             l.previewSprite = l.shownArchetypeDiscard;
             l.shownArchetypeDiscard = nullptr;
         },
         nullptr},
        {"the symbol pile's card as the archetype pile's",
         [](LevelPlay& l) {
             RemoveDisplayObject(l.shownArchetypeDiscard);
             l.shownArchetypeDiscard = l.shownSymbolDiscard;
             l.shownArchetypeDiscard->kind = KindFather;
             l.shownArchetypeDiscard->category = ArchetypeCategory;
             l.shownSymbolDiscard = nullptr;
         },
         nullptr},
        {"the archetype pile showing another card than its top",
         [](LevelPlay& l) { l.shownArchetypeDiscard->kind = KindMother; }, nullptr},
        {"a preview of a spirit, the hand's last card",
         [&](LevelPlay& l) {
             l.previewSprite = takeLastHandCard(l);
             l.previewSprite->kind = KindOwl;
             l.previewSprite->category = SpiritCategory;
         },
         nullptr},
        {"a hand's last card gone and its sprite left lying", [&](LevelPlay& l) { takeLastHandCard(l); }, nullptr},
        // The turn: the match is in the Bull's state, SpiritInteraction.
        {"no player yet in the middle of a match", [](LevelPlay& l) { l.currentPlayer = -1; }, nullptr},
        {"the action code of card selection during a spirit", [](LevelPlay& l) { l.actionCode = SelectCard; },
         nullptr},
        {"an action code that names no action", [](LevelPlay& l) { l.actionCode = 5; }, nullptr},
        {"a transition to state 99", [&](LevelPlay& l) { transition(l, MatchTest::SpiritInteractionState).target = 99; },
         nullptr},
        {"a transition to another state than the match's",
         [&](LevelPlay& l) { transition(l, MatchTest::SpiritInteractionState).target = 1; }, nullptr},
        {"a transition that waits a year",
         [&](LevelPlay& l) { transition(l, MatchTest::SpiritInteractionState).delay = 3.2e7f; }, nullptr},
        {"a transition held for a time that is not a number",
         [&](LevelPlay& l) { transition(l, MatchTest::SpiritInteractionState).elapsed = NAN; }, nullptr},
        {"a state that tests its transitions after a year",
         unbent, [](std::vector<char> bytes) { return WithMinimumTime(bytes, "SpiritInteraction", 3.2e7f); }},
        {"an archetype's interaction with no tile to choose",
         [&](LevelPlay& l) {
             l.newTile = tile(l, Mother);
             l.actionCode = ArchetypeLaid;
         },
         machineValue(MachineCurrentBack, int32_t{MatchTest::SelectingArchetypeInteraction})},
        {"a Fire to be placed as an archetype",
         [](LevelPlay& l) {
             l.CreateSymbolTile(HypnosSide, KindFire);
             l.actionCode = PlaceArchetype;
         },
         machineValue(MachineCurrentBack, int32_t{MatchTest::PlacingArchetypeState})},
        {"the current state 99", unbent, machineValue(MachineCurrentBack, int32_t{99})},
        {"the current state -5", unbent, machineValue(MachineCurrentBack, int32_t{-5})},
        {"a forced state 99", unbent, machineValue(MachineForcedBack, int32_t{99})},
        {"a forced state, which the match never forces", unbent,
         machineValue(MachineForcedBack, int32_t{MatchTest::PlacingArchetypeState})},
        {"the initial state 99", unbent, machineValue(MachineInitialBack, int32_t{99})},
        {"a time in state that is not a number", unbent, machineValue(MachineTimeBack, NAN)},
        {"an infinite time in state", unbent, machineValue(MachineTimeBack, INFINITY)},
        {"a negative time in state", unbent, machineValue(MachineTimeBack, -1.0f)},
        {"an entry pending for a state that is not the first", unbent,
         [](std::vector<char> bytes) {
             bytes[std::string(bytes.begin(), bytes.end()).find("NMAT") - MachinePendingBack] = 1;
             return bytes;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSave("base", base);
        ASSERT_TRUE(LoadAndSaveAtOnce("base", "clean") == base) << "the honest match loads whole";
        c.bend(*level_);
        Game().RequestSave("bent");
        Game().PerformFileOperation();
        const std::vector<char> bent = c.rewrite ? c.rewrite(Bytes("bent")) : Bytes("bent");
        ASSERT_NE(bent, base);
        WriteSave("crafted", bent);
        ASSERT_TRUE(LoadAndSaveAtOnce("base", "before") == base);

        const std::vector<char> after = LoadAndSaveAtOnce("crafted", "after");
        EXPECT_TRUE(after == base) << "refused, the game is as it was: " << FirstDifference(base, after);
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        const std::vector<char> later = SaveInAFrame("later");
        ASSERT_GT(later.size(), 1000u);
        const std::vector<char> again = LoadAndSaveAtOnce("later", "again");
        EXPECT_TRUE(again == later) << FirstDifference(later, again);
    }
}

// A Serpent whose bite drops a spirit onto the spirit pile takes its own
// card's sprite off the screen there. Saved at that moment and loaded by
// the Game, the match still counts the Serpent as the turn's spirit, as the
// match it was saved from does: the hand's other spirit stays dimmed and
// cannot be played.
TEST_F(MatchSaves, ASerpentWhoseBiteCoversItsOwnCardIsTheTurnsSpiritAfterALoad)
{
    const int32_t kinds[] = {KindSerpent, KindOwl, KindMother, KindMother, KindFire};
    LevelPlay::HandView hand = level_->Hand(HypnosSide);
    for (int32_t i = 0; i < *hand.count; ++i)
        SetCardKind(hand, i, kinds[i]);
    const LevelPlay::HandView bitten = level_->Hand(EpialesSide);
    for (int32_t i = 0; i < *bitten.count; ++i)
        SetCardKind(bitten, i, KindFox);
    const CardSprite* serpent = hand.sprites[0];
    const int firstCardX = 640 - 618 + 20;
    const int firstCardY = 360 - 300;
    Click(firstCardX, firstCardY);
    ASSERT_EQ(State(), MatchTest::SpiritInteractionState);
    ASSERT_TRUE(IsGone(serpent)) << "a dropped Fox covers the Serpent on the spirit pile";
    // The running match ends the Serpent's move in the frame of the save.
    SaveInAFrame("bitten");
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "played on");
        if (loaded) {
            Game().RequestLoad("bitten");
            Frame();
            level_ = &Match();
        }
        ASSERT_TRUE(RunUntilState(MatchTest::SelectingCardState, 10));
        EXPECT_TRUE(level_->spiritPlayed);
        EXPECT_EQ(level_->playedSpiritKind, -1);
        hand = level_->Hand(HypnosSide);
        ASSERT_EQ(*hand.count, 4);
        ASSERT_EQ(hand.cards[0]->kind, KindOwl);
        EXPECT_LT(hand.sprites[0]->ModulationColor().r, 0.9f) << "the Owl is dimmed";
        const int32_t spirits = level_->spiritPileCount;
        Click(firstCardX, firstCardY);
        EXPECT_EQ(State(), MatchTest::SelectingCardState) << "no second spirit this turn";
        EXPECT_EQ(*hand.count, 4);
        EXPECT_EQ(level_->spiritPileCount, spirits);
    }
}

// An object the match links to stays valid while the link lasts, even once
// it has left the layers, and goes when the link does.
TEST_F(MatchSaves, ObjectsTheMatchLinksToOutliveTheirLayerUntilTheLinkGoes)
{
    CardSprite* card = level_->hypnosHandSprites[0];
    const Core::ScriptHandle handle = Core::MakeScriptHandle(static_cast<Core::Object*>(card));
    card->ChangeLifeTime(0.01f);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_TRUE(card->IsReleased()) << "its lifetime took it out of the layer";
    ASSERT_TRUE(Core::IsHandleLive(handle)) << "the match still links to it";
    EXPECT_GT(SaveInAFrame("linked").size(), 1000u);
    level_->hypnosHandSprites[0] = nullptr;
    Frame();
    EXPECT_FALSE(Core::IsHandleLive(handle)) << "let go with its link";
}

// A match saved during the Bull by the layout that left spirit effects out
// loads, drops the marker it saved and starts the effect over.
// A replay recorded with the match's music playing, its time steps then
// made ones no frame has (not a number, infinite, negative): the replay is
// refused, so no such step reaches the music or the turn machine, and a save
// taken right after loads back whole.
TEST_F(MatchSaves, AReplayWithAStepThatIsNoFrameTimeLeavesTheSavesLoadable)
{
    PlayMusic();
    Game().ReplayRecordingStart("run");
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    Game().ReplayRecordingStop();
    Frame(); // writes the replay data
    const std::vector<char> data = Bytes("run_replayData");
    const std::vector<char> start = Bytes("run_gameSaved");
    ASSERT_FALSE(data.empty());
    for (const float step : {NAN, INFINITY, -0.5f}) {
        SCOPED_TRACE(step);
        const std::vector<char> bad =
            ReplayTest::WithFrames(data, [step](uint32_t, Zorvel::ReplayFrame& frame) { frame.timeStep = step; });
        ASSERT_FALSE(bad.empty());
        WriteSave("bad_replayData", bad);
        WriteSave("bad_gameSaved", start);
        Game().ReplayStart("bad");
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        level_ = &Match();
        Game().RequestSave("during");
        Game().PerformFileOperation();
        const std::vector<char> during = Bytes("during");
        const std::vector<char> again = LoadAndSaveAtOnce("during", "again");
        EXPECT_TRUE(again == during) << FirstDifference(during, again);
        Game().ReplayStop();
        Frame();
        level_ = &Match();
    }
}

TEST_F(MatchSaves, AMatchSavedWithoutItsSpiritEffectStartsTheEffectOver)
{
    PlaySpirit(KindBull);
    ASSERT_EQ(State(), MatchTest::SpiritInteractionState);
    ASSERT_EQ(ParticleSystemCount(), 1u);
    WriteSave("old", AsVersionWithoutSpiritEffects(SaveInAFrame("new")));
    Game().RequestLoad("old");
    Frame();
    level_ = &Match();
    ASSERT_EQ(State(), MatchTest::SpiritInteractionState) << "the old layout loads";
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(ParticleSystemCount(), 1u) << "one marker: the effect's new one";
    ClickAt(CellPixelX(2), CellPixelY(2));
    for (int frame = 0; frame < 10 && State() == MatchTest::SpiritInteractionState; ++frame)
        Frame();
    EXPECT_NE(State(), MatchTest::SpiritInteractionState);
    EXPECT_EQ(ParticleSystemCount(), 0u);
}

// Saved during the Bull with tiles on the board: every byte of Hypnos's
// first card link and of the links that follow the card sprites (the
// banner to the board, the tiles' rule states, the spirit effects),
// flipped (all its bits, its top bit or its lowest, in turn), loads as a
// refusal or a whole match, which plays a frame and is saved again by the
// next load.
TEST_F(MatchSaves, FlippedBytesInTheMatchsLinksLoadAsARefusalOrAWholeMatch)
{
    Lay(KindMother, HypnosSide, 1, 1);
    Lay(KindFather, EpialesSide, 4, 4);
    PlaySpirit(KindBull);
    const std::vector<char> real = SaveInAFrame("real");
    size_t end = SkipLink(real, SpiritEffectsOffset(real)) + 4;
    for (int i = 0; i < 5; ++i)
        end = SkipLink(real, end);
    std::vector<size_t> offsets;
    for (size_t at = CardSpriteLinkOffset(real, 0); at < CardSpriteLinkOffset(real, 1); ++at)
        offsets.push_back(at);
    for (size_t at = CardSpriteLinkOffset(real, 29); at < end; ++at)
        offsets.push_back(at);
    constexpr int Masks[] = {0xFF, 0x80, 0x01};
    for (const size_t at : offsets) {
        std::vector<char> bytes = real;
        bytes[at] = static_cast<char>(bytes[at] ^ Masks[at % 3]);
        WriteSave("flipped", bytes);
        Game().RequestLoad("flipped");
        Game().PerformFileOperation();
        ASSERT_NE(dynamic_cast<LevelPlay*>(Game().CurrentLevel()), nullptr) << "byte " << at;
        Frame();
    }
    Game().RequestSave("last");
    Game().PerformFileOperation();
    EXPECT_GT(Bytes("last").size(), 1000u);
}

} // namespace
