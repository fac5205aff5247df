#pragma once
#include "Core_ObjectPtr.h"
#include "Nocterra_Card.h"

#include <array>
#include <cstdint>
#include <vector>

/// A hand or a discard pile: its cards, oldest first.
using CardList = std::vector<Core::ObjectPtr>;

/// The cards of a match: the deck, drawn from deckPosition on, the two
/// players' hands (Hypnos first) and the three discard piles (archetype,
/// symbol, spirit).
struct MatchCards {
    std::array<Core::ObjectPtr, DeckSize> deck;
    uint32_t deckPosition = 0;
    std::array<CardList, 2> hands;
    std::array<CardList, 3> piles;
};

/// The number of cards a discard pile keeps through a reshuffle.
constexpr size_t KeptPileCards = 4;

/// Rebuilds the deck from every copy of the full deck that is not in a hand
/// or kept on a pile: each pile keeps its newest 4 cards (the older ones are
/// dropped), deckPosition becomes the number of cards held in hands and
/// piles, and every deck entry from there on gets a new card of a kind drawn
/// from Core::Random among the kinds with copies left. Entries below
/// deckPosition are left alone.
void RebuildDeck(MatchCards& cards);
