// The card kinds and the deck rebuild, on a seeded generator.
#include "Core_ClassRegistry.h"
#include "Core_Random.h"
#include "Nocterra_Card.h"
#include "Nocterra_Deck.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Makes one new Card per kind, in the given order.
CardList NewCards(const std::vector<int32_t>& kinds)
{
    CardList list;
    for (int32_t kind : kinds)
        list.push_back(CORE_NEW Card(kind));
    return list;
}

std::vector<int32_t> KindsOf(const CardList& list)
{
    std::vector<int32_t> kinds;
    for (const Core::ObjectPtr& card : list)
        kinds.push_back(card.GetAs<Card>()->kind);
    return kinds;
}

// Every kind counted over the deck from deckPosition on, the hands and the
// piles.
std::array<int32_t, CardKindCount> KindsInPlay(const MatchCards& cards)
{
    // Starts every count at zero.
    std::array<int32_t, CardKindCount> counts{};
    // Deck entries before deckPosition are skipped; only the rest counts as in play.
    for (size_t entry = cards.deckPosition; entry < cards.deck.size(); ++entry)
        ++counts[cards.deck[entry].GetAs<Card>()->kind];
    for (const CardList& hand : cards.hands) {
        for (int32_t kind : KindsOf(hand))
            ++counts[kind];
    }
    for (const CardList& pile : cards.piles) {
        for (int32_t kind : KindsOf(pile))
            ++counts[kind];
    }
    return counts;
}

TEST(CardKinds, NamesCategoriesAndCopiesMakeTheDeckOf91)
{
    struct Row {
        int32_t kind;
        const char* name;
        int32_t category;
        int32_t copies;
    };
    // Kinds -1 and 32 lie outside the known kinds and must give an empty name, category -1 and no
    // copies.
    const Row rows[] = {
        {0, "Mother", ArchetypeCategory, 3},   {9, "Soldier", ArchetypeCategory, 3},
        {10, "Fire", ElementCategory, 3},      {13, "Earth", ElementCategory, 3},
        {14, "Mask", EquipmentSymbolCategory, 3}, {18, "Shield", EquipmentSymbolCategory, 3},
        {19, "Horn", ActionSymbolCategory, 3}, {22, "Coin", ActionSymbolCategory, 3},
        {23, "Bull", SpiritCategory, 2},       {24, "Owl", SpiritCategory, 3},
        {29, "Monkey", SpiritCategory, 2},     {31, "Horse", SpiritCategory, 3},
        {-1, "", -1, 0},                       {32, "", -1, 0},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(CardKindName(row.kind), row.name) << row.kind;
        EXPECT_EQ(CardKindCategory(row.kind), row.category) << row.kind;
        EXPECT_EQ(CardKindCopies(row.kind), row.copies) << row.kind;
        // GetCategory is checked only for kinds with a valid category.
        if (row.category >= 0) {
            EXPECT_EQ(Card(row.kind).GetCategory(), row.category) << row.kind;
        }
    }
    // The copies of all kinds must add up to DeckSize.
    int32_t total = 0;
    for (int32_t kind = 0; kind < CardKindCount; ++kind)
        total += CardKindCopies(kind);
    EXPECT_EQ(total, DeckSize);
}

TEST(CardKinds, TheRegistryMakesCards)
{
    Core::ObjectPtr card = Core::CreateObject("Card");
    ASSERT_NE(card.GetAs<Card>(), nullptr);
    EXPECT_STREQ(card.Get()->GetClassName(), "Card");
    // An unregistered class name yields null.
    EXPECT_EQ(Core::CreateObject("MyGame"), nullptr);
}

struct DeckCase {
    const char* name;
    std::array<std::vector<int32_t>, 2> hands;
    std::array<std::vector<int32_t>, 3> piles;
    // Expected position after the rebuild: the number of cards held in hands and kept piles. For
    // example 5 + 7 + 4 + 2 gives 18, and a pile of ten counts as only its newest four.
    uint32_t deckPosition;
};

const DeckCase DeckCases[] = {
    {"NewMatch", {}, {}, 0},
    {"HandsOfFiveAndSevenPilesOfFourTwoNone",
     {{{0, 1, 2, 10, 23}, {3, 4, 11, 12, 19, 24, 31}}},
     {{{5, 6, 7, 8}, {14, 20}, {}}},
     18},
    {"PileOfTenKeepsItsNewestFour",
     {{{0}, {1}}},
     {{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {19, 20, 21}, {23, 25}}},
     2 + 4 + 3 + 2},
    {"EveryCopyOfAKindHeld", {{{23, 23}, {}}}, {{{}, {}, {}}}, 2},
};

class DeckRebuild : public ::testing::TestWithParam<DeckCase> {
protected:
    // Builds new cards from the parameter on each call, so every test works on its own objects.
    MatchCards Make() const
    {
        MatchCards cards;
        for (size_t i = 0; i < 2; ++i)
            cards.hands[i] = NewCards(GetParam().hands[i]);
        for (size_t i = 0; i < 3; ++i)
            cards.piles[i] = NewCards(GetParam().piles[i]);
        return cards;
    }
};

TEST_P(DeckRebuild, EveryKindIsInPlayAsOftenAsTheDeckHoldsIt)
{
    MatchCards cards = Make();
    // Entries below the deck position are never read: they stay as they are.
    Core::ObjectPtr untouched = CORE_NEW Card(31);
    cards.deck[0] = untouched;
    std::array<std::vector<int32_t>, 3> expectedPiles;
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<int32_t>& pile = GetParam().piles[i];
        // A pile keeps only its last KeptPileCards cards, or all of them if it is shorter. A pile
        // of kinds 0 to 9 keeps 6, 7, 8 and 9.
        expectedPiles[i].assign(pile.size() > KeptPileCards ? pile.end() - KeptPileCards : pile.begin(), pile.end());
    }
    // A fixed seed makes the shuffle repeatable.
    Core::Random::Seed(7);

    RebuildDeck(cards);

    EXPECT_EQ(cards.deckPosition, GetParam().deckPosition);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(KindsOf(cards.piles[i]), expectedPiles[i]) << "pile " << i;
    // Counted over the deck, the hands and the piles, every kind must appear exactly as often as
    // its copies.
    const std::array<int32_t, CardKindCount> counts = KindsInPlay(cards);
    for (int32_t kind = 0; kind < CardKindCount; ++kind)
        EXPECT_EQ(counts[kind], CardKindCopies(kind)) << CardKindName(kind);
    if (cards.deckPosition > 0) {
        EXPECT_EQ(cards.deck[0].Get(), untouched.Get());
    }
}

// Two rebuilds after the same seed give the same kinds from the deck position on.
TEST_P(DeckRebuild, TheSameSeedBuildsTheSameDeck)
{
    MatchCards first = Make();
    MatchCards second = Make();
    Core::Random::Seed(4711);
    RebuildDeck(first);
    Core::Random::Seed(4711);
    RebuildDeck(second);
    for (size_t entry = first.deckPosition; entry < first.deck.size(); ++entry)
        ASSERT_EQ(first.deck[entry].GetAs<Card>()->kind, second.deck[entry].GetAs<Card>()->kind) << entry;
}

INSTANTIATE_TEST_SUITE_P(Cards, DeckRebuild, ::testing::ValuesIn(DeckCases),
                         [](const ::testing::TestParamInfo<DeckCase>& info) { return info.param.name; });

TEST(DeckRebuildPiles, DroppedPileCardsAreDestroyedAndKeptOnesAreTheSameCards)
{
    MatchCards cards;
    cards.piles[1] = NewCards({19, 20, 21, 22, 19, 20});
    // Taken before the rebuild, so the test can show the kept newest card is the same object.
    const Core::Object* newest = cards.piles[1].back().Get();
    const int32_t liveBefore = Core::Object::GetLiveObjectCount();
    RebuildDeck(cards);
    // Six pile cards are cut down to the newest KeptPileCards.
    ASSERT_EQ(cards.piles[1].size(), KeptPileCards);
    EXPECT_EQ(cards.piles[1].back().Get(), newest);
    // Two pile cards went, 91 - 4 deck cards came.
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), liveBefore - 2 + (DeckSize - 4));
}

} // namespace
