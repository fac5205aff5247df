"""The tutorial pages and the credits texts."""
from PIL import Image, ImageDraw

import cards
from paint import CATEGORY_INKS, DARK, LIGHT, centred_text, draw_symbol, fit_font, font, rounded_panel

PAGE = (1000, 560)
TEXT = (245, 236, 215)
GOLD = (250, 226, 150)

CREDITS = [
    ("Game", ["Nocterra: a duel of dream and nightmare",
              "for two players at one screen",
              "Rules, cards and screens by the Nocterra team"]),
    ("Engine", ["Zorvel 2D engine: renderer, scene graph,",
                "Lua scripting, collision, physics, sound,",
                "networking and GUI", "written for this game"]),
    ("Fonts", ["DejaVu Sans and DejaVu Serif",
               "(Bitstream Vera derived; licence beside",
               "the fonts in Resources/Fonts)"]),
    ("Tools", ["Images and sounds made by our own generators",
               "with Python, Pillow and NumPy;",
               "music encoded with Ogg Vorbis (oggenc);",
               "SDL2, OpenGL, OpenAL Soft, Lua 5.1, stb_image",
               "Thank you for playing"]),
]


def page_panel(title):
    image = rounded_panel(PAGE, 28, (18, 12, 36, 236), (214, 168, 58, 255), 3)
    draw = ImageDraw.Draw(image)
    centred_text(draw, (PAGE[0] // 2, 44), title, font("serif-bold", 38), GOLD, 2, (40, 20, 50))
    draw.line([(120, 78), (PAGE[0] - 120, 78)], fill=(214, 168, 58, 200), width=2)
    return image, draw


def paragraph(draw, lines, top, size=22, left=None):
    for i, line in enumerate(lines):
        if left is None:
            centred_text(draw, (PAGE[0] // 2, top + i * (size + 10)), line, font("sans", size), TEXT)
        else:
            draw.text((left, top + i * (size + 10)), line, font=font("sans", size), fill=TEXT, anchor="lm")


def kind_row(image, draw, kind, y, x=70):
    name, category, copies, symbol, hints = cards.KINDS[kind]
    draw.rounded_rectangle((x + 4, y - 19, x + 42, y + 19), 8, fill=(250, 243, 222, 255))
    draw_symbol(image, symbol, (x + 7, y - 16, 32), CATEGORY_INKS[category], (255, 255, 255, 255))
    draw.text((x + 58, y), name, font=font("sans-bold", 20), fill=GOLD, anchor="lm")
    separator = "  \u00b7  " if category == cards.ARCHETYPE else " "
    text = separator.join(h for h in hints if h)
    draw.text((x + 190, y), text, font=fit_font("sans", text, PAGE[0] - x - 230, 17), fill=TEXT, anchor="lm")


def layout_page():
    image, draw = page_panel("The Board")
    # A small map of the match screen.
    ox, oy, s = 60, 110, 0.3
    draw.rectangle((ox, oy, ox + 1280 * s, oy + 720 * s), outline=(214, 168, 58), width=2)

    def box(x0, y0, x1, y1, colour, label):
        # Level coordinates (y up) to the map.
        a = (ox + (x0 + 640) * s, oy + (360 - y1) * s)
        b = (ox + (x1 + 640) * s, oy + (360 - y0) * s)
        draw.rectangle((a, b), outline=colour, width=2)
        centred_text(draw, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), label, font("sans-bold", 11), colour)

    box(-177, -177, 177, 177, GOLD, "BOARD 6 x 6")
    box(-618, -337, 84, -193, LIGHT["sky0"], "HYPNOS'S HAND")
    box(-84, 192, 618, 336, (230, 110, 120), "EPIALES'S HAND")
    box(-630, -170, -200, 170, TEXT, "MESSAGES")
    box(212, 20, 588, 172, TEXT, "DISCARD PILES")
    box(220, -110, 580, -60, GOLD, "END TURN / NEW HAND")
    box(335, -340, 537, -313, GOLD, "QUIT")
    lines = ["Hypnos, the dream, plays from the", "bottom; Epiales, the nightmare,",
             "from the top. Both share one mouse.", "",
             "Lay cards on the 6 x 6 board in", "the middle. When all 36 cells are",
             "full, the side holding more cells", "wins the night.", "",
             "Point at a tile on the board to", "see its card enlarged."]
    paragraph(draw, lines, 120, 19, 480)
    return image


CARD_TYPE_PAGES = [
    ("Card Types", None, ["The deck holds 91 cards of 32 kinds in five classes.",
                          "Archetypes become dominoes that cover two cells.",
                          "Elements and symbols become tiles of one cell.",
                          "Spirits act on the board and the hands, then go",
                          "to their pile.",
                          "Each turn you may play one archetype, one",
                          "element or symbol, and one spirit.",
                          "Dimmed cards cannot be played right now."]),
    ("Archetypes", range(0, 10), None),
    ("Elements", range(10, 14), None),
    ("Equipment Symbols", range(14, 19), None),
    ("Action Symbols", range(19, 23), None),
    ("Spirits", range(23, 32), None),
]


def card_type_page(title, kinds, lines):
    image, draw = page_panel(title)
    if kinds is None:
        paragraph(draw, lines, 130)
        for i, kind in enumerate((0, 10, 14, 19, 23)):
            x = 170 + i * 150
            draw.rounded_rectangle((x - 34, 440, x + 34, 508), 10, fill=(250, 243, 222, 255))
            draw_symbol(image, cards.KINDS[kind][3], (x - 28, 446, 56), CATEGORY_INKS[cards.KINDS[kind][1]],
                        (255, 255, 255, 255))
        return image
    kinds = list(kinds)
    step = min(46, 400 // len(kinds))
    for i, kind in enumerate(kinds):
        kind_row(image, draw, kind, 120 + i * step)
    if title == "Archetypes":
        draw.text((70, 536), "A new archetype beside its target converts it or protects it: click the blinking tile.",
                  font=font("sans", 15), fill=TEXT, anchor="lm")
    return image


WALKTHROUGH = [
    ("A Match Begins", ["The deck is shuffled and each side draws five cards.",
                        "Hypnos plays first. Before each turn the screen",
                        "is veiled: the other player looks away, then",
                        "the player whose turn it is clicks to see the hand."]),
    ("Your Hand", ["Hypnos's hand lies at the bottom of the screen.",
                   "Point at a card to lift it and read it whole;",
                   "click it to play it. You may play one archetype,",
                   "one element or symbol and one spirit each turn."]),
    ("Laying an Archetype", ["An archetype follows the mouse as a domino.",
                             "Right-click to turn it; left-click on two free",
                             "neighbouring cells to lay it. The tile shows",
                             "your side: light for the dream, dark for the nightmare."]),
    ("Converting", ["Lay an archetype beside the enemy archetype it",
                    "converts (the Father beside a Mother, the Sage",
                    "beside a Friend ...). The possible targets blink:",
                    "click one and it changes to your side."]),
    ("Protecting", ["Each archetype also protects one other kind.",
                    "Choose a blinking archetype of your own and an",
                    "arrow binds the two: a protected archetype",
                    "cannot be converted, masked or crowned."]),
    ("Elements", ["Fire burns the enemy Mother, Friend, Rebel, Leader",
                  "and Soldier; Water drowns the other five.",
                  "Fire and Water quench each other; Wind sweeps",
                  "away equipment and Earth buries action symbols."]),
    ("Equipment", ["Shield, Sword and Ring attach to an archetype of",
                   "your own next to them. A Mask or a Crown attaches",
                   "to an enemy archetype and turns it to your side.",
                   "A hinge shows what each symbol is attached to."]),
    ("Action Symbols", ["The Horn lifts one of your archetypes nearby and",
                        "the Drum one of the enemy's: lay it again.",
                        "The Mirror copies an archetype, the Coin a",
                        "symbol or element, and you lay the copy."]),
    ("Ending the Turn", ["Your turn ends when you have played every class",
                         "you can, or when you press End Turn.",
                         "New Hand throws your hand away before you play:",
                         "you draw five fresh cards and the turn passes."]),
    ("Refilling", ["At the end of each turn your hand is filled up",
                   "to five cards. A hand holds at most twelve.",
                   "The background shows who holds the board:",
                   "the dream's sky, the nightmare's, or twilight."]),
    ("Epiales's Turn", ["Now the nightmare plays from the top of the screen,",
                        "with the same rules. Its tiles are dark.",
                        "Every effect is told in the message log",
                        "at the left of the board."]),
    ("Spirits", ["Spirits act at once or let you choose: the Owl",
                 "draws two cards, the Fox gives an extra turn,",
                 "the Serpent makes the opponent drop two cards,",
                 "the Weasel swaps the hands."]),
    ("Great Spirits", ["The Bull tramples a column (right-click: a row),",
                       "the Monkey inverts a block of three by three,",
                       "the Raven steals a card, the Chameleon lures an",
                       "archetype and the Horse brings back a discard."]),
    ("Resisting", ["Rings and Swords hold an archetype against the",
                   "Monkey and the Chameleon; Shields and Swords",
                   "against the Bull; Shields against Fire and Water.",
                   "Protected archetypes resist most tricks."]),
    ("The Discard Piles", ["Played cards go to three piles at the right:",
                           "archetypes, elements and symbols, spirits.",
                           "When the deck runs out it is shuffled again",
                           "from every card that is not in play."]),
    ("Winning", ["When all 36 cells are filled the match ends.",
                 "The side holding more cells wins; at 18 to 18",
                 "no one does. Quit Match returns to the menu.",
                 "Sweet dreams."]),
]


def walkthrough_page(number, title, lines):
    image, draw = page_panel("%d. %s" % (number + 1, title))
    paragraph(draw, lines, 150, 24)
    light = number not in (10, 12)
    palette = LIGHT if light else DARK
    for i, kind in enumerate((number * 7 + 3) % 23 + j for j in range(0, 3)):
        kind = kind % 23
        x = 380 + i * 120
        draw.rounded_rectangle((x, 400, x + 80, 480), 8, fill=palette["paper"] + (255,),
                               outline=palette["accent"], width=2)
        draw_symbol(image, cards.KINDS[kind][3], (x + 10, 410, 60), palette["ink"], palette["paper"])
    return image


def tutorial_pages():
    return {
        "Layout": [layout_page()],
        "Cards": [card_type_page(*page) for page in CARD_TYPE_PAGES],
        "Walkthrough": [walkthrough_page(i, *page) for i, page in enumerate(WALKTHROUGH)],
    }
