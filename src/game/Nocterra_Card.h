#pragma once
#include "Core_Object.h"

#include <cstdint>

/// The categories of the card kinds.
enum CardCategory : int32_t {
    ArchetypeCategory = 0,
    ActionSymbolCategory = 1,
    EquipmentSymbolCategory = 2,
    ElementCategory = 3,
    SpiritCategory = 4,
};

/// The card kinds, numbered as the deck table lists them.
enum CardKind : int32_t {
    KindMother = 0,
    KindFather = 1,
    KindFriend = 2,
    KindInnocent = 3,
    KindLover = 4,
    KindSage = 5,
    KindRebel = 6,
    KindLeader = 7,
    KindTrickster = 8,
    KindSoldier = 9,
    KindFire = 10,
    KindWater = 11,
    KindWind = 12,
    KindEarth = 13,
    KindMask = 14,
    KindCrown = 15,
    KindRing = 16,
    KindSword = 17,
    KindShield = 18,
    KindHorn = 19,
    KindDrum = 20,
    KindMirror = 21,
    KindCoin = 22,
    KindBull = 23,
    KindOwl = 24,
    KindSerpent = 25,
    KindFox = 26,
    KindRaven = 27,
    KindWeasel = 28,
    KindMonkey = 29,
    KindChameleon = 30,
    KindHorse = 31,
};

/// The number of card kinds (0-31) and of cards in a full deck.
constexpr int32_t CardKindCount = 32;
constexpr int32_t DeckSize = 91;

/// The name of a kind ("Mother" .. "Horse"), used in image file names; ""
/// for a kind outside 0-31.
const char* CardKindName(int32_t kind);

/// The category of a kind; -1 for a kind outside 0-31.
int32_t CardKindCategory(int32_t kind);

/// How many copies of a kind a full deck holds; 0 for a kind outside 0-31.
int32_t CardKindCopies(int32_t kind);

/// One card of a match: its kind and the category that follows from it.
/// It saves nothing and is no script class.
class Card : public Core::Object {
public:
    /// A card of the registry factory: kind and category are left at 0.
    Card() = default;

    /// A card of kind, with the kind's category.
    explicit Card(int32_t kind);

    /// The card's category.
    int32_t GetCategory() const { return category; }

    Core::Object* Create() const override;
    const char* GetClassName() const override;
    int GetSize() const override;

    int32_t kind = 0;
    int32_t category = 0;
};
