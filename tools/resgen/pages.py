"""The tutorial pages and the credits texts.

Pages are laid out at PAGE and stored smaller (images.PAGE_SIZE). The
walkthrough's pictures are put together from the game's own images (card
faces and back, board tiles, hinges, arrows, buttons, skies), handed in by
file name. Every page notes the images it used and where its labels lie,
so that the test beside this file can check both.
"""
from PIL import Image, ImageDraw, ImageFilter

import cards
from paint import CATEGORY_INKS, LIGHT, centred_text, draw_symbol, fit_font, font, rounded_panel

PAGE = (1000, 560)
TEXT = (245, 236, 215)
GOLD = (250, 226, 150)
CELL = 59
# Where the walkthrough's pictures go, below the text.
PICTURE_BAND = (40, 262, 960, 548)
# The window shows a page at 0.72 of its size (images.PAGE_SIZE): body text
# of 18 units is 13 pixels there, the least at which "rn" does not read as
# "m". Texts side by side on one line keep TEXT_GAP units apart.
TEXT_MIN = 18
TEXT_GAP = 24
CAPTION_SIZE = TEXT_MIN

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


class Page:
    """A page being drawn: its image, the game images it used (by file name),
    its boxed labels (text, box, font kind, size) and its other texts (text,
    box, size), boxes as the text's ink box on the page."""

    def __init__(self, title, art=None):
        self.title = title
        self.image, self.draw = page_panel(title)
        self.art = art
        self.used = set()
        self.labels = []
        self.texts = []
        self.lines = []

    def take(self, name):
        self.used.add(name)
        return self.art[name].convert("RGBA")

    def write(self, xy, text, fnt, fill=TEXT, anchor="lm"):
        """Draws one line of text and notes where it lies."""
        self.draw.text(xy, text, font=fnt, fill=fill, anchor=anchor)
        self.texts.append((text, self.draw.textbbox(xy, text, font=fnt, anchor=anchor), fnt.size))


def paragraph(page, lines, top, size=22):
    for i, line in enumerate(lines):
        page.write((PAGE[0] // 2, top + i * (size + 10)), line, font("sans", size), anchor="mm")


KIND_NAME_FONT = ("sans-bold", 20)
KIND_ROW_LEFT = 70


def hint_column(kinds):
    """Where the rules of a page's kinds start: TEXT_GAP after its widest
    name."""
    widest = max(font(*KIND_NAME_FONT).getlength(cards.KINDS[kind][0]) for kind in kinds)
    return round(KIND_ROW_LEFT + 58 + widest + TEXT_GAP)


def kind_row(page, kind, y, hint_x):
    x = KIND_ROW_LEFT
    name, category, copies, symbol, hints = cards.KINDS[kind]
    page.draw.rounded_rectangle((x + 4, y - 19, x + 42, y + 19), 8, fill=(250, 243, 222, 255))
    draw_symbol(page.image, symbol, (x + 7, y - 16, 32), CATEGORY_INKS[category], (255, 255, 255, 255))
    page.write((x + 58, y), name, font(*KIND_NAME_FONT), fill=GOLD)
    separator = "  \u00b7  " if category == cards.ARCHETYPE else " "
    text = separator.join(h for h in hints if h)
    page.write((hint_x, y), text, fit_font("sans", text, PAGE[0] - 40 - hint_x, TEXT_MIN))


# The match screen in level units (x right, y up, origin at the window's
# centre), as the level-factory script lays it out: (x0, y0, x1, y1, label).
MATCH_AREAS = [
    (-188, -187, 186, 187, "BOARD 6 x 6"),
    (-618, -337, 84, -193, "HYPNOS'S HAND"),
    (-84, 192, 618, 336, "EPIALES'S HAND"),
    (-632, -15, -192, 315, "MESSAGES"),
    (204, -36, 580, 116, "DISCARD PILES"),
    (237, -155, 387, -115, "END TURN"),
    (407, -155, 557, -115, "NEW HAND"),
    (335, -340, 537, -313, "QUIT MATCH"),
]
AREA_COLOURS = {"BOARD 6 x 6": GOLD, "HYPNOS'S HAND": LIGHT["sky0"], "EPIALES'S HAND": (230, 110, 120),
                "MESSAGES": TEXT, "DISCARD PILES": TEXT, "END TURN": GOLD, "NEW HAND": GOLD, "QUIT MATCH": GOLD}
MAP_ORIGIN, MAP_SCALE = (22, 104), 0.58
# The smallest label: 16 units of the page are 11.5 pixels of the window.
LABEL_FONT, LABEL_MIN, LABEL_MAX = "condensed-bold", 16, 20
LABEL_OUTLINE, LABEL_PADDING = 2, 3


def label_layout(box, text):
    """The font size of a label and the box it is drawn in: the largest size
    up to LABEL_MAX that fits the box, never below LABEL_MIN; a box too small
    for that grows around its centre."""
    x0, y0, x1, y1 = box
    inset = LABEL_OUTLINE + LABEL_PADDING
    size = LABEL_MAX
    while size > LABEL_MIN:
        left, top, right, bottom = font(LABEL_FONT, size).getbbox(text, anchor="mm")
        if right - left <= x1 - x0 - 2 * inset and bottom - top <= y1 - y0 - 2 * inset:
            break
        size -= 1
    left, top, right, bottom = font(LABEL_FONT, size).getbbox(text, anchor="mm")
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    half_w = max((x1 - x0) / 2, max(-left, right) + inset)
    half_h = max((y1 - y0) / 2, max(-top, bottom) + inset)
    return size, (round(cx - half_w), round(cy - half_h), round(cx + half_w), round(cy + half_h))


def wrapped(text, fnt, width):
    """The words of text in lines no wider than width."""
    lines = [""]
    for word in text.split():
        candidate = (lines[-1] + " " + word).strip()
        if fnt.getlength(candidate) <= width or not lines[-1]:
            lines[-1] = candidate
        else:
            lines.append(word)
    return lines


def map_box(area):
    """A match area (level units) on the page's map."""
    x0, y0, x1, y1 = area
    ox, oy = MAP_ORIGIN
    return (ox + (x0 + 640) * MAP_SCALE, oy + (360 - y1) * MAP_SCALE,
            ox + (x1 + 640) * MAP_SCALE, oy + (360 - y0) * MAP_SCALE)


def layout_page():
    page = Page("The Board")
    draw = page.draw
    ox, oy = MAP_ORIGIN
    draw.rectangle((ox, oy, ox + 1280 * MAP_SCALE, oy + 720 * MAP_SCALE), outline=(214, 168, 58), width=2)
    for *area, text in MATCH_AREAS:
        colour = AREA_COLOURS[text]
        size, box = label_layout(map_box(area), text)
        draw.rectangle(box, outline=colour, width=LABEL_OUTLINE)
        centred_text(draw, ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2), text, font(LABEL_FONT, size), colour)
        page.labels.append((text, box, LABEL_FONT, size))
    text = ["Hypnos, the dream, plays from the bottom; Epiales, the nightmare, from the top. "
            "Both share one mouse.",
            "Lay cards on the board in the middle. When all 36 cells are full, the side holding "
            "more cells wins the night.",
            "Point at a tile on the board to see its card enlarged."]
    left = MAP_ORIGIN[0] + 1280 * MAP_SCALE + 20
    lines = []
    for paragraph_text in text:
        lines += wrapped(paragraph_text, font("sans", 18), PAGE[0] - 28 - left) + [""]
    for i, line in enumerate(lines[:-1]):
        page.write((left, 116 + i * 24), line, font("sans", TEXT_MIN))
    return page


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
    page = Page(title)
    image, draw = page.image, page.draw
    if kinds is None:
        paragraph(page, lines, 130)
        for i, kind in enumerate((0, 10, 14, 19, 23)):
            x = 170 + i * 150
            draw.rounded_rectangle((x - 34, 440, x + 34, 508), 10, fill=(250, 243, 222, 255))
            draw_symbol(image, cards.KINDS[kind][3], (x - 28, 446, 56), CATEGORY_INKS[cards.KINDS[kind][1]],
                        (255, 255, 255, 255))
        return page
    kinds = list(kinds)
    step = min(46, 400 // len(kinds))
    hint_x = hint_column(kinds)
    for i, kind in enumerate(kinds):
        kind_row(page, kind, 120 + i * step, hint_x)
    if title == "Archetypes":
        page.write((KIND_ROW_LEFT, 536),
                   "A new archetype beside its target converts it or protects it: click the blinking tile.",
                   font("sans", TEXT_MIN))
    return page



# Walkthrough pictures -----------------------------------------------------------

def tile_file(kind, light):
    """The board tile image of a kind (0-22) on one side."""
    suffix = "Light" if light else "Dark"
    if kind < 10:
        return "tile-%s%s.png" % (cards.ARCHETYPE_TILE_NAMES[kind], suffix)
    return "%sTile%s.png" % (cards.SYMBOL_TILE_NAMES[kind - 10], suffix)


def card_file(kind):
    return cards.KINDS[kind][0] + "Card.png"


def kind_files(kind):
    """The images that show a kind: its two tiles, or a spirit's card."""
    if kind >= 23:
        return {card_file(kind)}
    return {tile_file(kind, True), tile_file(kind, False)}


def kind_number(name):
    return [k[0] for k in cards.KINDS].index(name)


def scaled(image, factor):
    return image.resize((max(1, round(image.width * factor)), round(image.height * factor)), Image.LANCZOS)


def first_frame(image, frames):
    """Frame 0 of a button strip (frames side by side)."""
    return image.crop((0, 0, image.width // frames, image.height))


def faded(image, opacity):
    result = image.copy()
    alpha = result.getchannel("A").point(lambda a: a * opacity // 255)
    result.putalpha(alpha)
    return result


def cursor():
    """The mouse pointer, drawn over the pictures where a click is meant."""
    image = Image.new("RGBA", (22, 30), (0, 0, 0, 0))
    ImageDraw.Draw(image).polygon([(1, 1), (1, 24), (7, 19), (11, 28), (15, 26), (11, 17), (19, 17)],
                                  fill=(255, 255, 255, 255), outline=(20, 14, 30, 255))
    return image


def then_arrow():
    image = Image.new("RGBA", (46, 30), (0, 0, 0, 0))
    ImageDraw.Draw(image).polygon([(2, 10), (28, 10), (28, 2), (44, 15), (28, 28), (28, 20), (2, 20)],
                                  fill=GOLD + (255,))
    return image


class Board:
    """A few cells of the board, drawn as the match draws its board, with
    tiles on them. Cells are (column, row) with row 0 at the top."""
    MARGIN = 10

    def __init__(self, page, columns, rows):
        self.page = page
        side = (columns * CELL + 2 * self.MARGIN, rows * CELL + 2 * self.MARGIN)
        self.image = Image.new("RGBA", side, (0, 0, 0, 0))
        draw = ImageDraw.Draw(self.image)
        draw.rounded_rectangle((0, 0, side[0] - 1, side[1] - 1), 12, fill=(16, 12, 30, 200),
                               outline=(214, 168, 58, 255), width=3)
        for c in range(columns):
            for r in range(rows):
                x, y = self.corner(c, r)
                shade = (255, 250, 230, 34) if (c + r) % 2 == 0 else (120, 40, 90, 34)
                draw.rectangle((x, y, x + CELL - 1, y + CELL - 1), fill=shade, outline=(214, 168, 58, 90))

    def corner(self, c, r):
        return self.MARGIN + c * CELL, self.MARGIN + r * CELL

    def tile(self, kind, light, c, r, across=False, opacity=255, lift=(0, 0)):
        """A tile with its first cell at (c, r); an archetype's second cell
        lies below it, or right of it when laid across."""
        image = self.page.take(tile_file(kind, light))
        if across:
            image = image.rotate(90, expand=True)
        if opacity < 255:
            image = faded(image, opacity)
        x, y = self.corner(c, r)
        self.image.alpha_composite(image, (x + lift[0], y + lift[1]))
        return self

    def blink(self, c, r, columns=1, rows=2):
        """The glow of a tile the player may click."""
        x, y = self.corner(c, r)
        right, bottom = x + columns * CELL - 1, y + rows * CELL - 1
        glow = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        ImageDraw.Draw(glow).rectangle((x - 6, y - 6, right + 6, bottom + 6), outline=(255, 226, 110, 255), width=7)
        self.image.alpha_composite(glow.filter(ImageFilter.GaussianBlur(3)))
        ImageDraw.Draw(self.image).rectangle((x, y, right, bottom), outline=(255, 244, 190, 255), width=3)
        return self

    def column_band(self, c):
        x, _ = self.corner(c, 0)
        band = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        ImageDraw.Draw(band).rectangle((x, self.MARGIN, x + CELL - 1, self.image.height - self.MARGIN - 1),
                                       fill=(255, 200, 120, 70), outline=(255, 226, 150, 220), width=2)
        self.image.alpha_composite(band)
        return self

    def edge_sprite(self, name, c, r, direction):
        """A hinge or an arrow on the edge between cell (c, r) and its
        neighbour in direction (dc, dr), turned as the match turns it: its
        picture points down, towards the neighbour below."""
        image = self.page.take(name)
        turns = {(0, 1): 0, (1, 0): 90, (0, -1): 180, (-1, 0): 270}[direction]
        image = image.rotate(turns, expand=True)
        x, y = self.corner(c, r)
        cx = x + CELL / 2 + direction[0] * CELL / 2
        cy = y + CELL / 2 + direction[1] * CELL / 2
        self.image.alpha_composite(image, (round(cx - image.width / 2), round(cy - image.height / 2)))
        return self

    def between(self, name, c, r, direction):
        """An arrow between two dominoes side by side, at their middles."""
        image = self.page.take(name).rotate({(1, 0): 90, (-1, 0): 270}[direction], expand=True)
        x, y = self.corner(c, r)
        cx = x + CELL / 2 + direction[0] * CELL / 2
        cy = y + CELL
        self.image.alpha_composite(image, (round(cx - image.width / 2), round(cy - image.height / 2)))
        return self

    def pointer(self, c, r):
        x, y = self.corner(c, r)
        self.image.alpha_composite(cursor(), (x + 30, y + 30))
        return self

    def done(self, factor=1.0):
        return scaled(self.image, factor) if factor != 1.0 else self.image


def hand(page, kinds, factor, face=True, dimmed=(), lifted=None):
    """Cards fanned as a hand lies in the match: each half over the one
    before it; the lifted card is drawn larger above the others."""
    w, h = round(216 * factor), round(288 * factor)
    step = w // 2
    extra = 0 if lifted is None else round(h * 0.5)
    image = Image.new("RGBA", (step * (len(kinds) - 1) + w + extra, h + extra), (0, 0, 0, 0))
    for i, kind in enumerate(kinds):
        card = scaled(page.take(card_file(kind) if face else "CardBack.png"), factor)
        if i in dimmed:
            card = Image.merge("RGBA", [band.point(lambda v: v // 2) for band in card.split()[:3]] + [card.getchannel("A")])
        image.alpha_composite(card, (i * step, extra))
    if lifted is not None:
        card = scaled(page.take(card_file(kinds[lifted])), factor * 1.5)
        image.alpha_composite(card, (lifted * step, 0))
        image.alpha_composite(cursor(), (lifted * step + card.width // 2, card.height // 2))
    return image


def legend(page, kinds, light=True, factor=1.0):
    """The tiles (or a spirit's card) of the kinds named, with their names."""
    items = []
    for kind in kinds:
        image = page.take(card_file(kind)) if kind >= 23 else page.take(tile_file(kind, light))
        items.append((scaled(image, factor) if factor != 1.0 else image, cards.KINDS[kind][0] if kind < 23 else None))
    return items


def arrange(page, items, band=PICTURE_BAND, gap=22):
    """Pictures side by side, centred in the band, each with its caption
    below it; "then" puts an arrow between two pictures."""
    caption_font = font("sans", CAPTION_SIZE)
    placed = []
    for item in items:
        if item == "then":
            placed.append((then_arrow(), None))
        else:
            placed.append(item)
    # Captions of neighbouring pictures keep TEXT_GAP apart however close
    # the pictures stand.
    caption_pad = max(0, TEXT_GAP - gap)
    widths = []
    for image, caption in placed:
        caption_width = caption_font.getbbox(caption)[2] + caption_pad if caption else 0
        widths.append(max(image.width, caption_width))
    total = sum(widths) + gap * (len(placed) - 1)
    tallest = max(image.height for image, _ in placed)
    has_captions = any(caption for _, caption in placed)
    height = tallest + (CAPTION_SIZE + 12 if has_captions else 0)
    x = band[0] + (band[2] - band[0] - total) // 2
    top = band[1] + (band[3] - band[1] - height) // 2
    assert x >= band[0] and top >= band[1], "pictures too large for page %s" % page.title
    for (image, caption), width in zip(placed, widths):
        left = x + (width - image.width) // 2
        page.image.alpha_composite(image, (left, top + (tallest - image.height) // 2))
        if caption:
            page.write((x + width / 2, top + tallest + 8 + CAPTION_SIZE / 2), caption, caption_font, anchor="mm")
        x += width + gap


def match_begins(page):
    deck = Image.new("RGBA", (130, 168), (0, 0, 0, 0))
    back = scaled(page.take("CardBack.png"), 0.5)
    for i in range(4):
        deck.alpha_composite(back, (i * 6, 20 - i * 6))
    banner = scaled(page.take("HypnosTurn.png"), 0.26)
    arrange(page, [(deck, "the deck"), "then", (hand(page, [0] * 5, 0.5, face=False), "five cards each"), "then",
                   (banner, "click to see your hand")])


def your_hand(page):
    arrange(page, [(hand(page, [0, 10, 18, 24, 5], 0.5, lifted=2), "point at a card to lift it, click to play it")])


def laying(page):
    father = kind_number("Father")
    before = Board(page, 3, 3).tile(father, True, 1, 0, opacity=200, lift=(14, 10)).pointer(1, 1).done()
    turned = Board(page, 3, 3).tile(father, True, 0, 1, across=True, opacity=200).pointer(0, 1).done()
    after = Board(page, 3, 3).tile(father, True, 0, 1, across=True).done()
    arrange(page, [(before, "it follows the mouse"), "then", (turned, "right-click turns it"), "then",
                   (after, "left-click lays it")])


def converting(page):
    mother, father = kind_number("Mother"), kind_number("Father")
    before = Board(page, 3, 2).tile(mother, False, 0, 0).tile(father, True, 1, 0, opacity=200).pointer(1, 0).done()
    blinking = Board(page, 3, 2).tile(mother, True, 0, 0).tile(father, True, 1, 0).blink(0, 0).pointer(0, 0).done()
    after = Board(page, 3, 2).tile(mother, True, 0, 0).tile(father, True, 1, 0).done()
    arrange(page, [(before, "lay the Father"), "then", (blinking, "the Mother blinks"), "then",
                   (after, "she is yours")])


def protecting(page):
    soldier, father = kind_number("Soldier"), kind_number("Father")
    before = Board(page, 3, 2).tile(soldier, True, 0, 0).tile(father, True, 1, 0, opacity=200).pointer(1, 0).done()
    blinking = Board(page, 3, 2).tile(soldier, False, 0, 0).tile(father, True, 1, 0).blink(0, 0).pointer(0, 0).done()
    after = (Board(page, 3, 2).tile(soldier, True, 0, 0).tile(father, True, 1, 0)
             .between("protectArrowDark.png", 0, 0, (1, 0)).done())
    arrange(page, [(before, "lay the Father"), "then", (blinking, "the Soldier blinks"), "then",
                   (after, "the arrow binds them")])


def elements(page):
    mother, fire = kind_number("Mother"), kind_number("Fire")
    before = Board(page, 3, 2).tile(mother, False, 1, 0).tile(fire, True, 0, 0, opacity=200).pointer(0, 0).done()
    after = Board(page, 3, 2).tile(fire, True, 0, 0).done()
    arrange(page, [(before, "Fire beside a Mother"), "then", (after, "the flames take her")]
            + legend(page, [kind_number(k) for k in ("Water", "Wind", "Earth")]))


def equipment(page):
    friend, mask = kind_number("Friend"), kind_number("Mask")
    before = Board(page, 3, 2).tile(friend, False, 1, 0).tile(mask, True, 0, 0, opacity=200).pointer(0, 0).done()
    after = (Board(page, 3, 2).tile(friend, True, 1, 0).tile(mask, True, 0, 0)
             .edge_sprite("equipHingeDark.png", 0, 0, (1, 0)).done())
    arrange(page, [(before, "a Mask beside a Friend"), "then", (after, "the Friend is yours")]
            + legend(page, [kind_number(k) for k in ("Shield", "Sword", "Ring", "Crown")]))


def action_symbols(page):
    lover, horn = kind_number("Lover"), kind_number("Horn")
    before = Board(page, 3, 2).tile(lover, True, 1, 0).tile(horn, True, 0, 0, opacity=200).pointer(0, 0).done()
    after = (Board(page, 3, 2).tile(horn, True, 0, 0).tile(lover, True, 2, 0, opacity=200, lift=(-12, 8))
             .pointer(2, 0).done())
    arrange(page, [(before, "a Horn beside a Lover"), "then", (after, "lay the Lover again")]
            + legend(page, [kind_number(k) for k in ("Drum", "Mirror", "Coin")]))


def ending_turn(page):
    end_turn = scaled(first_frame(page.take("EndTurnButton.png"), 2), 1.3)
    new_hand = scaled(first_frame(page.take("DrawNewHandButton.png"), 2), 1.3)
    played = hand(page, [3, 11, 16, 26, 8], 0.42, dimmed=(0, 4))
    arrange(page, [(played, "dimmed: played this turn"), (end_turn, "ends the turn"), (new_hand, "only before you play")])


def refilling(page):
    skies = [("DreamBG.png", "the dream leads"), ("NeutralBG.png", "twilight"),
             ("NightmareBG.png", "the nightmare leads")]
    arrange(page, [(scaled(page.take(name), 0.4), caption) for name, caption in skies])


def epiales_turn(page):
    sage, sword = kind_number("Sage"), kind_number("Sword")
    banner = scaled(page.take("EpialesTurn.png"), 0.3)
    pair_light = Board(page, 2, 2).tile(sage, True, 0, 0).tile(sword, True, 1, 0).done()
    pair_dark = Board(page, 2, 2).tile(sage, False, 0, 0).tile(sword, False, 1, 0).done()
    arrange(page, [(banner, "Epiales's turn"), (pair_light, "Hypnos's tiles"), (pair_dark, "Epiales's tiles")])


def spirits(page):
    arrange(page, [(scaled(page.take(card_file(kind_number(k))), 0.6), None)
                   for k in ("Owl", "Fox", "Serpent", "Weasel")], gap=30)


def great_spirits(page):
    rebel, sage, coin, wind = (kind_number(k) for k in ("Rebel", "Sage", "Coin", "Wind"))

    def board(trampled):
        b = Board(page, 3, 3).tile(sage, True, 2, 1).tile(coin, False, 0, 1)
        if not trampled:
            b.tile(rebel, False, 1, 0).tile(wind, True, 1, 2).column_band(1).pointer(1, 2)
        return b.done(0.8)

    spirit_cards = [(scaled(page.take(card_file(kind_number(k))), 0.36), None)
                    for k in ("Bull", "Monkey", "Raven", "Chameleon", "Horse")]
    arrange(page, spirit_cards + [(board(False), "the Bull's column"), "then", (board(True), "trampled")], gap=12)


def resisting(page):
    mother, shield, fire = kind_number("Mother"), kind_number("Shield"), kind_number("Fire")

    def board(laid):
        b = (Board(page, 3, 2).tile(mother, True, 1, 0).tile(shield, True, 2, 0)
             .edge_sprite("equipHingeDark.png", 2, 0, (-1, 0)))
        b.tile(fire, False, 0, 0, opacity=255 if laid else 200)
        if not laid:
            b.pointer(0, 0)
        return b.done(0.85)

    arrange(page, [(board(False), "an enemy Fire"), "then", (board(True), "the Shield saves her")]
            + legend(page, [kind_number(k) for k in ("Ring", "Sword", "Water")], factor=0.85)
            + [(scaled(page.take(card_file(kind_number(k))), 0.3), None) for k in ("Monkey", "Chameleon", "Bull")],
            gap=14)


def discard_piles(page):
    items = []
    for marker, kind, caption in (("DiscardArchetype.png", "Sage", "archetypes"),
                                  ("DiscardSymbol.png", "Water", "elements and symbols"),
                                  ("DiscardSpirit.png", "Owl", "spirits")):
        image = page.take(marker).copy()
        card = scaled(page.take(card_file(kind_number(kind))), 0.5)
        image.alpha_composite(card, ((image.width - card.width) // 2, (image.height - card.height) // 2))
        items.append((image, caption))
    arrange(page, items, gap=60)


def winning(page):
    # A full board: Hypnos's tiles on 20 cells, Epiales's on 16.
    b = Board(page, 6, 6)
    light_columns = {0: True, 1: False, 2: True, 3: False, 4: True, 5: True}
    for c in range(6):
        light = light_columns[c]
        if c == 5:
            b.tile(kind_number("Fire"), False, c, 0).tile(kind_number("Ring"), False, c, 1)
            b.tile(kind_number("Lover"), False, c, 2).tile(kind_number("Coin"), True, c, 4).tile(
                kind_number("Shield"), True, c, 5)
            continue
        for r in range(0, 6, 2):
            b.tile((c * 3 + r) % 10, light, c, r)
    full = b.done(0.5)
    arrange(page, [(full, "20 cells to 16"), "then", (scaled(page.take("HypnosWin.png"), 0.2), "Hypnos wins"),
                   (first_frame(page.take("QuitMatch.png"), 2), "back to the menu")], gap=30)


# Each page: title, text, picture. A page names the kinds it shows.
WALKTHROUGH = [
    ("A Match Begins", ["The deck is shuffled and each side draws five cards.",
                        "Hypnos plays first. Before each turn the screen",
                        "is veiled: the other player looks away, then",
                        "the player whose turn it is clicks to see the hand."], match_begins),
    ("Your Hand", ["Hypnos's hand lies at the bottom of the screen.",
                   "Point at a card to lift it and read it whole;",
                   "click it to play it. You may play one archetype,",
                   "one element or symbol and one spirit each turn."], your_hand),
    ("Laying an Archetype", ["An archetype follows the mouse as a domino.",
                             "Right-click to turn it; left-click on two free",
                             "neighbouring cells to lay it. The tile shows",
                             "your side: light for the dream, dark for the nightmare."], laying),
    ("Converting", ["Lay an archetype end to end or side by side with",
                    "an enemy archetype it converts: the Father converts",
                    "the Mother. The possible targets blink: click one",
                    "and it changes to your side."], converting),
    ("Protecting", ["Each archetype also protects one kind of your own:",
                    "the Father protects the Soldier. Click the blinking",
                    "archetype and an arrow binds the two: a protected",
                    "archetype cannot be converted, masked or crowned."], protecting),
    ("Elements", ["Fire burns an enemy archetype that fears it and",
                  "Water drowns the others (each card says which).",
                  "Fire and Water quench each other; Wind sweeps away",
                  "enemy equipment and Earth enemy action symbols."], elements),
    ("Equipment", ["Shield, Sword and Ring attach to an archetype of",
                   "your own next to them. A Mask or a Crown attaches",
                   "to an enemy archetype and turns it to your side.",
                   "A hinge shows what each symbol is attached to."], equipment),
    ("Action Symbols", ["The Horn lifts one of your archetypes nearby and",
                        "the Drum one of the enemy's: lay it again.",
                        "The Mirror copies an archetype, the Coin a",
                        "symbol or element, and you lay the copy."], action_symbols),
    ("Ending the Turn", ["Your turn ends when you have played every class",
                         "you can, or when you press End Turn.",
                         "New Hand throws your hand away before you play:",
                         "you draw five fresh cards and the turn passes."], ending_turn),
    ("Refilling", ["At the end of each turn your hand is filled up",
                   "to five cards. A hand holds at most twelve.",
                   "The background shows who holds the board:",
                   "the dream's sky, the nightmare's, or twilight."], refilling),
    ("Epiales's Turn", ["Now the nightmare plays from the top of the screen,",
                        "with the same rules. Its tiles are dark.",
                        "Every effect is told in the message log",
                        "at the left of the board."], epiales_turn),
    ("Spirits", ["Spirits act at once or let you choose: the Owl",
                 "draws two cards, the Fox gives an extra turn,",
                 "the Serpent makes the opponent drop two cards,",
                 "the Weasel swaps the hands."], spirits),
    ("Great Spirits", ["The Bull tramples a column (right-click: a row),",
                       "the Monkey inverts a block of three by three,",
                       "the Raven steals a card, the Chameleon lures an",
                       "archetype and the Horse brings back a discard."], great_spirits),
    ("Resisting", ["Rings and Swords hold an archetype against the",
                   "Monkey and the Chameleon; Shields and Swords",
                   "against the Bull; Shields against Fire and Water.",
                   "Protected archetypes resist most tricks."], resisting),
    ("The Discard Piles", ["Played cards go to three piles at the right:",
                           "archetypes, elements and symbols, spirits.",
                           "When the deck runs out it is shuffled again",
                           "from every card that is not in play."], discard_piles),
    ("Winning", ["When all 36 cells are filled the match ends.",
                 "The side holding more cells wins; at 18 to 18",
                 "no one does. Quit Match returns to the menu.",
                 "Sweet dreams."], winning),
]


def walkthrough_page(number, title, lines, picture, art):
    page = Page("%d. %s" % (number + 1, title), art)
    page.lines = lines
    paragraph(page, lines, 116, 22)
    picture(page)
    return page


def tutorial_pages(art):
    """Every tutorial page by section, as Page objects; art maps the game's
    image file names (below Resources/Animations) to the images."""
    return {
        "Layout": [layout_page()],
        "Cards": [card_type_page(*page) for page in CARD_TYPE_PAGES],
        "Walkthrough": [walkthrough_page(i, *page, art) for i, page in enumerate(WALKTHROUGH)],
    }
