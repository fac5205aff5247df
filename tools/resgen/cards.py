"""The card kinds of Nocterra: names, categories, symbols and rule hints.

Shared by the image generator (card faces, board tiles, tutorial pages) and
the contact sheet.
"""

ARCHETYPE, ACTION, EQUIPMENT, ELEMENT, SPIRIT = range(5)

CATEGORY_NAMES = {
    ARCHETYPE: "Archetype",
    ACTION: "Action symbol",
    EQUIPMENT: "Equipment",
    ELEMENT: "Element",
    SPIRIT: "Spirit",
}

# (name, category, copies, symbol, hint lines). A symbol is either one glyph
# of DejaVu Sans or "draw:<name>" for a picture drawn by the generator.
KINDS = [
    ("Mother", ARCHETYPE, 3, "\u2766", ["Converts the Rebel", "Protects the Innocent", "Fears Fire"]),
    ("Father", ARCHETYPE, 3, "\u265c", ["Converts the Mother", "Protects the Soldier", "Fears Water"]),
    ("Friend", ARCHETYPE, 3, "\u26ad", ["Converts the Father", "Protects the Rebel", "Fears Fire"]),
    ("Innocent", ARCHETYPE, 3, "\u273f", ["Converts the Trickster", "Protects the Leader", "Fears Water"]),
    ("Lover", ARCHETYPE, 3, "\u2665", ["Converts the Leader", "Protects the Friend", "Fears Water"]),
    ("Sage", ARCHETYPE, 3, "\u2609", ["Converts the Friend", "Protects the Mother", "Fears Water"]),
    ("Rebel", ARCHETYPE, 3, "\u26a1", ["Converts the Soldier", "Protects the Trickster", "Fears Fire"]),
    ("Leader", ARCHETYPE, 3, "\u2691", ["Converts the Sage", "Protects the Father", "Fears Fire"]),
    ("Trickster", ARCHETYPE, 3, "\u269a", ["Converts the Lover", "Protects the Sage", "Fears Water"]),
    ("Soldier", ARCHETYPE, 3, "\u2694", ["Converts the Innocent", "Protects the Lover", "Fears Fire"]),
    ("Fire", ELEMENT, 3, "draw:fire", ["Burns enemy Mother, Friend,", "Rebel, Leader, Soldier", "and Water"]),
    ("Water", ELEMENT, 3, "draw:water", ["Drowns enemy Father, Innocent,", "Lover, Sage, Trickster", "and Fire"]),
    ("Wind", ELEMENT, 3, "draw:wind", ["Sweeps away enemy", "equipment symbols", "and Earth"]),
    ("Earth", ELEMENT, 3, "draw:earth", ["Buries enemy", "action symbols", "and Wind"]),
    ("Mask", EQUIPMENT, 3, "draw:mask", ["Turns an enemy Friend,", "Innocent, Lover, Rebel", "or Trickster"]),
    ("Crown", EQUIPMENT, 3, "\u265b", ["Turns an enemy Mother,", "Father, Sage, Leader", "or Soldier"]),
    ("Ring", EQUIPMENT, 3, "draw:ring", ["Binds to an own archetype:", "no Mask, Crown, Monkey", "or Chameleon can turn it"]),
    ("Sword", EQUIPMENT, 3, "draw:sword", ["Arms an own archetype", "against the Bull, Monkey", "and Chameleon"]),
    ("Shield", EQUIPMENT, 3, "draw:shield", ["Guards an own archetype", "from Fire, Water", "and the Bull"]),
    ("Horn", ACTION, 3, "draw:horn", ["Calls an own archetype", "nearby to move", "to a new place"]),
    ("Drum", ACTION, 3, "draw:drum", ["Drives an enemy archetype", "nearby to move", "to a new place"]),
    ("Mirror", ACTION, 3, "draw:mirror", ["Copies an archetype", "nearby and lays", "the copy"]),
    ("Coin", ACTION, 3, "draw:coin", ["Copies a symbol or", "element nearby and", "lays the copy"]),
    ("Bull", SPIRIT, 2, "\u2649", ["Tramples one column or", "row of the board", "(right click turns)"]),
    ("Owl", SPIRIT, 3, "draw:owl", ["Brings two more", "cards into", "your hand"]),
    ("Serpent", SPIRIT, 2, "\u2695", ["The opponent drops", "two random cards", ""]),
    ("Fox", SPIRIT, 2, "\u2604", ["You play", "one more turn", ""]),
    ("Raven", SPIRIT, 3, "\u2712", ["Steals a card of your", "choice from the", "opponent's hand"]),
    ("Weasel", SPIRIT, 2, "\u26b7", ["The two hands", "change places", ""]),
    ("Monkey", SPIRIT, 2, "\u2685", ["Inverts every tile of", "a block of three by", "three cells"]),
    ("Chameleon", SPIRIT, 3, "\u25d0", ["Lures an enemy", "archetype to", "your side"]),
    ("Horse", SPIRIT, 3, "\u265e", ["Brings back the top", "card of a discard", "pile"]),
]

# Board tile names of the archetypes ("tile-<name>Light.png") and of the
# one-cell tiles ("<name>TileLight.png"); Wind's tiles are the "air" images.
ARCHETYPE_TILE_NAMES = [k[0].lower() for k in KINDS[:10]]
SYMBOL_TILE_NAMES = ["fire", "water", "air", "earth", "mask", "crown", "ring", "sword", "shield",
                     "horn", "drum", "mirror", "coin"]
