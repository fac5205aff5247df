#include "Nocterra_Deck.h"

#include "Core_Random.h"


namespace {

using CopiesLeft = std::array<int32_t, CardKindCount>;

CopiesLeft FullDeckCopies()
{
    CopiesLeft copies{};
    for (int32_t kind = 0; kind < CardKindCount; ++kind)
        copies[kind] = CardKindCopies(kind);
    return copies;
}

// Drops all but the newest cards of a pile, keeping their order.
void TrimPile(CardList& pile)
{
    if (pile.size() > KeptPileCards)
        pile.erase(pile.begin(), pile.end() - static_cast<std::ptrdiff_t>(KeptPileCards));
}

// Takes the cards of list out of the copies left. A card of no known kind
// takes nothing.
void TakeCopies(const CardList& list, CopiesLeft& copies)
{
    for (const Core::ObjectPtr& object : list) {
        const Card* card = object.GetAs<Card>();
        if (card != nullptr && card->kind >= 0 && card->kind < CardKindCount)
            --copies[card->kind];
    }
}

// A kind drawn at random among those with copies left; one copy is taken.
int32_t DrawKind(CopiesLeft& copies)
{
    for (;;) {
        const int32_t kind = Core::Random::Next() % CardKindCount;
        if (copies[kind] > 0) {
            --copies[kind];
            return kind;
        }
    }
}

} // namespace

void RebuildDeck(MatchCards& cards)
{
    CopiesLeft copies = FullDeckCopies();
    size_t held = 0;
    for (CardList& pile : cards.piles) {
        TrimPile(pile);
        TakeCopies(pile, copies);
        held += pile.size();
    }
    for (const CardList& hand : cards.hands) {
        TakeCopies(hand, copies);
        held += hand.size();
    }
    cards.deckPosition = static_cast<uint32_t>(held);
    for (size_t entry = held; entry < cards.deck.size(); ++entry)
        cards.deck[entry] = CORE_NEW Card(DrawKind(copies));
}
