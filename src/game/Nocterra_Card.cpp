/*
 * Holds the deck table, with one entry per card kind in CardKind order, and answers name, category
 * and copy-count lookups from it. Each lookup checks the kind's range first and returns a fallback
 * for anything outside 0-31. The file also registers Card under "Card"; both the factory and
 * Create build a default card.
 */
#include "Nocterra_Card.h"

#include "Core_ClassRegistry.h"

namespace {

struct CardKind {
    const char* name;
    int32_t category;
    int32_t copies;
};

// Entries must follow the CardKind numbering, because a kind is used directly as the index. Copy
// counts sum to DeckSize: 27 kinds with 3 copies give 81, and Bull, Serpent, Fox, Weasel and
// Monkey add 5 x 2 = 10, for 91.
const CardKind CardKinds[CardKindCount] = {
    {"Mother", ArchetypeCategory, 3},        {"Father", ArchetypeCategory, 3},
    {"Friend", ArchetypeCategory, 3},        {"Innocent", ArchetypeCategory, 3},
    {"Lover", ArchetypeCategory, 3},         {"Sage", ArchetypeCategory, 3},
    {"Rebel", ArchetypeCategory, 3},         {"Leader", ArchetypeCategory, 3},
    {"Trickster", ArchetypeCategory, 3},     {"Soldier", ArchetypeCategory, 3},
    {"Fire", ElementCategory, 3},            {"Water", ElementCategory, 3},
    {"Wind", ElementCategory, 3},            {"Earth", ElementCategory, 3},
    {"Mask", EquipmentSymbolCategory, 3},    {"Crown", EquipmentSymbolCategory, 3},
    {"Ring", EquipmentSymbolCategory, 3},    {"Sword", EquipmentSymbolCategory, 3},
    {"Shield", EquipmentSymbolCategory, 3},  {"Horn", ActionSymbolCategory, 3},
    {"Drum", ActionSymbolCategory, 3},       {"Mirror", ActionSymbolCategory, 3},
    {"Coin", ActionSymbolCategory, 3},       {"Bull", SpiritCategory, 2},
    {"Owl", SpiritCategory, 3},              {"Serpent", SpiritCategory, 2},
    {"Fox", SpiritCategory, 2},              {"Raven", SpiritCategory, 3},
    {"Weasel", SpiritCategory, 2},           {"Monkey", SpiritCategory, 2},
    {"Chameleon", SpiritCategory, 3},        {"Horse", SpiritCategory, 3},
};

// The lower bound matters as much as the upper one, because a negative kind would index before the
// table.
bool IsKind(int32_t kind)
{
    return kind >= 0 && kind < CardKindCount;
}

Core::Object* NewCard()
{
    return CORE_NEW Card();
}

const Core::ClassRegistration registration("Card", &NewCard);

} // namespace

const char* CardKindName(int32_t kind)
{
    return IsKind(kind) ? CardKinds[kind].name : "";
}

int32_t CardKindCategory(int32_t kind)
{
    return IsKind(kind) ? CardKinds[kind].category : -1;
}

int32_t CardKindCopies(int32_t kind)
{
    return IsKind(kind) ? CardKinds[kind].copies : 0;
}

// The category comes from the table, so Card(23) gets SpiritCategory (4) and an out-of-range kind
// gets -1.
Card::Card(int32_t kind) : kind(kind), category(CardKindCategory(kind))
{
}

// Create builds a fresh default card of kind 0; it does not carry over this card's kind or
// category.
Core::Object* Card::Create() const
{
    return CORE_NEW Card();
}

const char* Card::GetClassName() const
{
    return "Card";
}

int Card::GetSize() const
{
    return static_cast<int>(sizeof(Card));
}
