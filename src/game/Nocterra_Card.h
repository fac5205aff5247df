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
