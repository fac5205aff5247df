"""Makes every image of the game below Resources/ (card faces, board tiles,
backgrounds, buttons, screens, the particle texture and the window icon)
and the contact sheet docs/contact-sheet.png.

Run with Debian's Python (python3-pil, python3-numpy; fonts-dejavu-core and
fonts-dejavu-extra): /usr/bin/python3 tools/resgen/images.py OUTPUT_ROOT
The output depends on nothing but this code and those packages.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import cards
import pages
from paint import (CATEGORY_INKS, CATEGORY_TINTS, DARK, LIGHT, NEUTRAL, blurred_shapes, centred_text,
                   draw_symbol, fit_font, font, radial_glow, rounded_panel, stars, vertical_gradient)

CARD_W, CARD_H = 216, 288
CELL = 59
SCREEN = (1280, 720)
# Plain skies are stored at half the window's size and drawn at twice theirs:
# they are soft anyway, and the game loads them four times faster.
HALF_SCREEN = (640, 360)
# Tutorial pages are laid out at 1000 x 560 and stored at this size.
PAGE_SIZE = (720, 403)


def half(image):
    return image.resize(HALF_SCREEN, Image.LANCZOS)


class Writer:
    """Saves the images below root (nothing when root is None) and keeps
    every animation image by file name for the tutorial pages."""

    def __init__(self, root):
        self.root = root
        self.animations = {}

    def save(self, image, relative):
        if self.root is None:
            return
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        image.save(path, optimize=True)

    def anim(self, image, name):
        self.animations[name] = image
        self.save(image, "Resources/Animations/" + name)


def strip(frames):
    """Frames side by side, left to right: one row, one column per frame."""
    w, h = frames[0].size
    sheet = Image.new("RGBA", (w * len(frames), h), (0, 0, 0, 0))
    for i, frame in enumerate(frames):
        sheet.paste(frame, (i * w, 0))
    return sheet


# Backgrounds ---------------------------------------------------------------

def dream_background():
    image = vertical_gradient(SCREEN, LIGHT["sky0"], LIGHT["sky1"]).convert("RGBA")
    image.alpha_composite(radial_glow(SCREEN, (1050, 130), 420, (255, 244, 200), 0.9))
    clouds = [((x - 160, y - 40, x + 160, y + 40), (255, 255, 255, 150))
              for x, y in ((180, 560), (420, 620), (980, 600), (1180, 520), (700, 660), (90, 140))]
    image.alpha_composite(blurred_shapes(SCREEN, clouds, 28))
    stars(image, 60, 11, (255, 250, 220, 255), 1.8)
    return image.convert("RGB")


def nightmare_background():
    image = vertical_gradient(SCREEN, DARK["sky0"], DARK["sky1"]).convert("RGBA")
    image.alpha_composite(radial_glow(SCREEN, (220, 150), 300, (200, 40, 60), 0.8))
    draw = ImageDraw.Draw(image)
    draw.ellipse((170, 100, 270, 200), fill=(230, 90, 90, 255))
    draw.ellipse((195, 90, 295, 190), fill=(0, 0, 0, 0))
    mist = [((x - 200, y - 50, x + 200, y + 50), (60, 0, 30, 170))
            for x, y in ((200, 690), (640, 700), (1080, 690), (900, 620), (350, 630))]
    image.alpha_composite(blurred_shapes(SCREEN, mist, 30))
    stars(image, 90, 12, (200, 180, 220, 255), 1.3)
    return image.convert("RGB")


def neutral_background():
    image = vertical_gradient(SCREEN, NEUTRAL["sky0"], NEUTRAL["sky1"]).convert("RGBA")
    image.alpha_composite(radial_glow(SCREEN, (640, 360), 700, (255, 220, 240), 0.25))
    stars(image, 70, 13, (240, 230, 255, 255), 1.5)
    draw = ImageDraw.Draw(image)
    draw.pieslice((1080, 70, 1180, 170), 90, 270, fill=(250, 240, 210, 255))
    draw.pieslice((1080, 70, 1180, 170), 270, 90, fill=(40, 20, 50, 255))
    return image.convert("RGB")


def menu_background(title, emblem=False):
    image = vertical_gradient(SCREEN, (22, 20, 52), (70, 40, 90)).convert("RGBA")
    image.alpha_composite(radial_glow(SCREEN, (330, 360), 520, (255, 230, 170), 0.45))
    image.alpha_composite(radial_glow(SCREEN, (950, 360), 520, (200, 30, 70), 0.35))
    stars(image, 110, 14, (235, 225, 255, 255), 1.6)
    draw = ImageDraw.Draw(image)
    if title:
        centred_text(draw, (640, 90), title, font("serif-bold", 54), (250, 240, 220), 2, (40, 20, 60))
    if emblem:
        image.alpha_composite(menu_emblem(), (240, 250))
    return image.convert("RGB")


def victory_background(title, line, palette, seed):
    image = vertical_gradient(SCREEN, palette[0], palette[1]).convert("RGBA")
    image.alpha_composite(radial_glow(SCREEN, (640, 300), 520, palette[2], 0.6))
    stars(image, 80, seed, (255, 255, 255, 255), 1.7)
    draw = ImageDraw.Draw(image)
    centred_text(draw, (640, 250), title, font("serif-bold", 72), palette[3], 3, palette[4])
    centred_text(draw, (640, 340), line, font("serif-italic", 28), palette[3], 1, palette[4])
    return image.convert("RGB")


# Cards ----------------------------------------------------------------------

# The outer frame of a card, a dark line of CARD_FRAME_WIDTH inside the box
# of card_frame_box; outside that box a card is transparent, so the round
# corners show what lies beneath and no light pixel lies beyond the frame.
CARD_FRAME_RADIUS = 14
CARD_FRAME_WIDTH = 3
CARD_FRAME_INK = (60, 40, 30)
# The two halves of a face, left and right of the middle: a hand shows only
# one half of each card but the last (Hypnos's the left, Epiales's the right),
# so each half carries the same index, a box with the symbol at the top and
# the name below it reading upward along the edge.
INDEX_BOX = 86
INDEX_MARGIN = 10
INDEX_NAME_BAND = (100, 222)
INDEX_NAME_WIDTH = 28


def card_frame_box(size):
    """The box of a card's outer frame: one pixel in from the image's edge."""
    return (1, 1, size[0] - 2, size[1] - 2)


def draw_card_frame(draw, size):
    draw.rounded_rectangle(card_frame_box(size), CARD_FRAME_RADIUS, outline=CARD_FRAME_INK, width=CARD_FRAME_WIDTH)


def card_outline_mask(size):
    """Opaque inside a card's outer frame (the frame itself included),
    transparent outside it: the same round box as the frame's, so its edge
    is the frame's outer edge."""
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(card_frame_box(size), CARD_FRAME_RADIUS, fill=255)
    return mask


def round_card_corners(image):
    alpha = np.minimum(np.asarray(image.getchannel("A")), np.asarray(card_outline_mask(image.size)))
    image.putalpha(Image.fromarray(alpha.astype(np.uint8), "L"))
    return image


def index_box_left(half_x):
    """The left edge of the index box of the half starting at half_x: the
    right half's index mirrors the left one's."""
    return INDEX_MARGIN if half_x == 0 else CARD_W - INDEX_MARGIN - INDEX_BOX


def index_name_left(half_x):
    """The left edge of the index's name: along the half's outer edge."""
    x0 = index_box_left(half_x)
    return x0 + 2 if half_x == 0 else x0 + INDEX_BOX - 2 - INDEX_NAME_WIDTH


def index_name_strip(name, ink):
    """The name of a card reading upward, as the index carries it."""
    top, bottom = INDEX_NAME_BAND
    length = bottom - top
    label = Image.new("RGBA", (length, INDEX_NAME_WIDTH), (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(label), (length / 2, INDEX_NAME_WIDTH / 2), name,
                 fit_font("condensed-bold", name, length - 4, 22), ink)
    return label.rotate(90, expand=True)


def card_index(image, half_x, symbol, name, ink):
    """One half's index: the opaque box with the symbol, the name below it
    along the half's outer edge."""
    draw = ImageDraw.Draw(image)
    x0 = index_box_left(half_x)
    box = (x0, INDEX_MARGIN, x0 + INDEX_BOX, INDEX_MARGIN + INDEX_BOX)
    # The box whitens the face and is opaque: in a hand it lies over the
    # card beneath, which must not show through.
    whitening = Image.new("RGBA", image.size, (0, 0, 0, 0))
    ImageDraw.Draw(whitening).rounded_rectangle(box, 10, fill=(255, 255, 255, 200))
    image.alpha_composite(whitening)
    draw.rounded_rectangle(box, 10, outline=ink, width=2)
    draw_symbol(image, symbol, (x0 + 6, INDEX_MARGIN + 6, INDEX_BOX - 12), ink, (255, 255, 255, 255))
    image.alpha_composite(index_name_strip(name, (40, 28, 20)), (index_name_left(half_x), INDEX_NAME_BAND[0]))


def card_face(kind):
    name, category, _, symbol, hints = cards.KINDS[kind]
    tint, ink = CATEGORY_TINTS[category], CATEGORY_INKS[category]
    image = vertical_gradient((CARD_W, CARD_H), (252, 248, 236), tint).convert("RGBA")
    draw = ImageDraw.Draw(image)
    draw_card_frame(draw, image.size)
    draw.rounded_rectangle((7, 7, CARD_W - 8, CARD_H - 8), 10, outline=ink, width=1)
    for half_x in (0, CARD_W // 2):
        card_index(image, half_x, symbol, name.upper(), ink)
    category_name = cards.CATEGORY_NAMES[category].upper()
    centred_text(draw, (CARD_W / 2, 106), category_name, fit_font("sans", category_name, 120, 11), ink)
    # Medallion.
    image.alpha_composite(radial_glow((CARD_W, CARD_H), (108, 166), 62, (255, 255, 255), 1.0))
    draw.ellipse((64, 122, 152, 210), outline=ink, width=2)
    draw_symbol(image, symbol, (74, 132, 68), ink, (255, 255, 255, 255))
    for i, line in enumerate(hints):
        if line:
            centred_text(draw, (108, 230 + 15 * i), line, fit_font("sans", line, 196, 12), (50, 40, 40))
    return round_card_corners(image)


def back_emblem(size):
    """The game's sun-and-moon disc (as on the icon) in a square of size."""
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    outer, inner = (1, 1, size - 2, size - 2), (size * 0.27, size * 0.27, size * 0.73, size * 0.73)
    draw.ellipse(outer, fill=DARK["sky1"] + (255,))
    draw.pieslice(outer, 90, 270, fill=LIGHT["sky0"] + (255,))
    draw.ellipse(inner, fill=(255, 226, 120, 255))
    draw.pieslice(inner, 270, 90, fill=(235, 235, 250, 255))
    draw.ellipse(outer, outline=(214, 168, 58, 255), width=max(2, size // 20))
    return image


def back_half():
    """What each half of the back shows whatever lies below it: the emblem
    and the title on a ribbon, read upwards."""
    half_w = CARD_W // 2
    half = Image.new("RGBA", (half_w, CARD_H), (0, 0, 0, 0))
    half.alpha_composite(back_emblem(80), (half_w // 2 - 40, 26))
    ribbon = Image.new("RGBA", (162, 34), (0, 0, 0, 0))
    ribbon_draw = ImageDraw.Draw(ribbon)
    ribbon_draw.rounded_rectangle((0, 0, 161, 33), 12, fill=(40, 20, 60, 225), outline=(214, 168, 58, 255), width=2)
    centred_text(ribbon_draw, (81, 17), "NOCTERRA", fit_font("serif-bold", "NOCTERRA", 146, 24), (250, 240, 220))
    ribbon = ribbon.rotate(90, expand=True)
    half.alpha_composite(ribbon, (half_w // 2 - ribbon.width // 2, 118))
    return half


def card_back():
    """Both sides' skies split on the diagonal. In a hand every card but the
    last shows only one half (Hypnos's hand the left one, Epiales's the
    right one), so each half carries the emblem and the title, the right
    half turned round like the left one."""
    light = vertical_gradient((CARD_W, CARD_H), LIGHT["sky0"], LIGHT["sky1"]).convert("RGBA")
    dark = vertical_gradient((CARD_W, CARD_H), DARK["sky0"], DARK["sky1"]).convert("RGBA")
    mask = Image.new("L", (CARD_W, CARD_H), 0)
    ImageDraw.Draw(mask).polygon([(0, 0), (CARD_W, 0), (0, CARD_H)], fill=255)
    image = Image.composite(light, dark, mask)
    stars(image, 30, 21, (255, 255, 255, 255), 1.2)
    half_w = CARD_W // 2
    half = back_half()
    image.alpha_composite(half, (0, 0))
    image.alpha_composite(half.rotate(180), (half_w, 0))
    draw = ImageDraw.Draw(image)
    draw_card_frame(draw, image.size)
    draw.rounded_rectangle((8, 8, CARD_W - 9, CARD_H - 9), 10, outline=(214, 168, 58), width=2)
    return round_card_corners(image)


# Board tiles ------------------------------------------------------------------

def tile_base(size, light):
    palette = LIGHT if light else DARK
    top = (255, 250, 232) if light else (52, 30, 70)
    bottom = palette["paper"] if light else (22, 12, 32)
    image = vertical_gradient(size, top, bottom).convert("RGBA")
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, size[0] - 1, size[1] - 1), outline=palette["accent"], width=2)
    draw.rectangle((3, 3, size[0] - 4, size[1] - 4), outline=palette["ink"] + (120,), width=1)
    return image, palette


def symbol_tile(kind, light):
    image, palette = tile_base((CELL, CELL), light)
    draw_symbol(image, cards.KINDS[kind][3], (8, 8, 43), palette["ink"], palette["paper"])
    return image


def archetype_tile(kind, light):
    image, palette = tile_base((CELL, 2 * CELL), light)
    draw = ImageDraw.Draw(image)
    draw.line([(6, CELL), (CELL - 7, CELL)], fill=palette["accent"], width=1)
    draw_symbol(image, cards.KINDS[kind][3], (7, 7, 45), palette["ink"], palette["paper"])
    name = cards.KINDS[kind][0].upper()
    # The name reads upward along the second cell.
    label = Image.new("RGBA", (CELL - 8, 20), (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(label), ((CELL - 8) / 2, 10), name, fit_font("condensed-bold", name, CELL - 10, 12),
                 palette["ink"])
    image.alpha_composite(label, (4, CELL + 8))
    draw_symbol(image, cards.KINDS[kind][3], (17, CELL + 28, 25), palette["accent"], palette["paper"])
    return image


def hinge(light):
    palette = LIGHT if light else DARK
    image = Image.new("RGBA", (16, 22), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((2, 0, 13, 21), 5, fill=palette["accent"] + (255,), outline=palette["ink"], width=2)
    draw.ellipse((5, 3, 10, 8), fill=palette["paper"])
    draw.ellipse((5, 13, 10, 18), fill=palette["paper"])
    return image


def protect_arrow(light):
    palette = LIGHT if light else DARK
    image = Image.new("RGBA", (30, 30), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.polygon([(15, 29), (1, 12), (9, 12), (9, 1), (21, 1), (21, 12), (29, 12)],
                 fill=palette["accent"] + (255,), outline=palette["ink"])
    return image


def turn_banner(light):
    w, h = 1000, 300
    palette = LIGHT if light else DARK
    image = rounded_panel((w, h), 40, palette["paper"] + (255,), palette["accent"] + (255,), 6)
    image.alpha_composite(radial_glow((w, h), (w // 2, h // 2), w // 2, palette["glow"], 0.7, h // 2))
    draw = ImageDraw.Draw(image)
    side = "HYPNOS" if light else "EPIALES"
    text_colour = palette["ink"]
    centred_text(draw, (w // 2, 110), side, font("serif-bold", 96), text_colour, 2, palette["accent"])
    centred_text(draw, (w // 2, 200), "the dream is yours" if light else "the nightmare is yours",
                 font("serif-italic", 36), text_colour)
    centred_text(draw, (w // 2, 258), "click to show your hand", font("sans", 24), text_colour)
    return image


# Buttons and markers -------------------------------------------------------------

def button_frames(size, text, palette, frames=2, text_font=None, align="centre"):
    """Normal frame first, then the highlighted one; a third frame (when
    asked for) is the highlighted one again."""
    result = []
    for state in range(frames):
        lit = state > 0
        image = rounded_panel(size, min(10, size[1] // 2),
                              (palette[1] if lit else palette[0]) + (230,), palette[2] + (255,), 2)
        draw = ImageDraw.Draw(image)
        fnt = text_font or fit_font("sans-bold", text, size[0] - 16, max(8, min(20, size[1] - 12)))
        colour = palette[3] if lit else palette[4]
        if align == "left":
            draw.text((8, size[1] / 2), text, font=fnt, fill=colour, anchor="lm")
        else:
            centred_text(draw, (size[0] / 2, size[1] / 2), text, fnt, colour)
        result.append(image)
    return strip(result)


MENU_PALETTE = ((30, 24, 60), (240, 214, 140), (214, 168, 58), (40, 24, 50), (245, 236, 215))
MATCH_PALETTE = ((40, 34, 70), (240, 214, 140), (214, 168, 58), (40, 24, 50), (245, 236, 215))


def menu_item(size, text, frames=2):
    """A menu entry: light text on nothing; the highlighted frame is gold on
    a soft band."""
    result = []
    for state in range(frames):
        lit = state > 0
        image = Image.new("RGBA", size, (0, 0, 0, 0))
        if lit:
            image.alpha_composite(radial_glow(size, (size[0] / 2, size[1] / 2), size[0] / 2, (240, 200, 120), 0.6,
                                              size[1] / 2))
        draw = ImageDraw.Draw(image)
        fnt = fit_font("serif-bold", text, size[0] - 10, min(22, size[1] - 2))
        colour = (255, 226, 140) if lit else (245, 236, 215)
        draw.text((4, size[1] / 2), text, font=fnt, fill=colour, anchor="lm", stroke_width=1,
                  stroke_fill=(30, 16, 40))
        result.append(image)
    return strip(result)


def menu_emblem():
    """The sun and moon beside the menu."""
    side = 300
    image = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    image.alpha_composite(radial_glow((side, side), (side / 2, side / 2), side / 2, (255, 230, 180), 0.5))
    draw = ImageDraw.Draw(image)
    draw.pieslice((50, 50, 250, 250), 90, 270, fill=(255, 222, 120, 255))
    draw.pieslice((50, 50, 250, 250), 270, 90, fill=(60, 16, 50, 255))
    draw.ellipse((100, 100, 200, 200), outline=(214, 168, 58, 255), width=4)
    draw.ellipse((50, 50, 250, 250), outline=(214, 168, 58, 255), width=5)
    stars(image, 12, 51, (255, 255, 255, 255), 2.0)
    return image


def arrow_button(pointing_left):
    frames = []
    for lit in (False, True):
        image = rounded_panel((64, 47), 12, ((240, 214, 140) if lit else (30, 24, 60)) + (230,), (214, 168, 58, 255), 2)
        draw = ImageDraw.Draw(image)
        colour = (40, 24, 50) if lit else (245, 236, 215)
        pts = [(18, 23), (44, 8), (44, 38)] if pointing_left else [(46, 23), (20, 8), (20, 38)]
        draw.polygon(pts, fill=colour)
        frames.append(image)
    return strip(frames)


def discard_marker(label):
    image = Image.new("RGBA", (116, 152), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, 114, 150), 10, fill=(20, 16, 40, 120), outline=(214, 168, 58, 220), width=2)
    for i, word in enumerate(label.split()):
        centred_text(draw, (58, 64 + 22 * i), word, fit_font("sans-bold", word, 100, 14), (245, 236, 215))
    return image


def board():
    side = 6 * CELL + 20
    image = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, side - 1, side - 1), 14, fill=(16, 12, 30, 170), outline=(214, 168, 58, 255), width=3)
    for c in range(6):
        for r in range(6):
            x, y = 10 + c * CELL, 10 + r * CELL
            shade = (255, 250, 230, 34) if (c + r) % 2 == 0 else (120, 40, 90, 34)
            draw.rectangle((x, y, x + CELL - 1, y + CELL - 1), fill=shade, outline=(214, 168, 58, 90))
    return image


def splash_logo():
    w, h = 640, 220
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    image.alpha_composite(radial_glow((w, h), (w // 2, h // 2), w // 2, (120, 160, 255), 0.5, h // 2))
    draw = ImageDraw.Draw(image)
    centred_text(draw, (w // 2, 95), "QUENMOOR", font("serif-bold", 80), (235, 240, 255), 2, (40, 50, 110))
    centred_text(draw, (w // 2, 170), "presents", font("serif-italic", 30), (200, 210, 240))
    return image


def title_logo():
    w, h = 860, 240
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    image.alpha_composite(radial_glow((w, h), (w // 2, h // 2), w // 2, (255, 220, 170), 0.45, h // 2))
    draw = ImageDraw.Draw(image)
    centred_text(draw, (w // 2, 105), "NOCTERRA", font("serif-bold", 120), (250, 238, 210), 3, (70, 20, 60))
    centred_text(draw, (w // 2, 200), "a duel of dream and nightmare", font("serif-italic", 32), (240, 220, 230))
    return image


POEM = [
    "When the lamps go out and the sleepers fall,",
    "two old powers walk the halls of the mind:",
    "Hypnos, who spins the dream from light,",
    "Epiales, who weaves the nightmare from fear.",
    "Mother and Father, Sage and Trickster,",
    "every figure of the heart can be won or lost.",
    "Take your cards. The night is long.",
]


def opening_poem():
    w, h = 700, 300
    image = rounded_panel((w, h), 24, (20, 14, 40, 170), (214, 168, 58, 200), 2)
    draw = ImageDraw.Draw(image)
    for i, line in enumerate(POEM):
        centred_text(draw, (w // 2, 40 + 37 * i), line, font("serif-italic", 22), (245, 236, 215))
    return image


def particle_texture():
    image = radial_glow((32, 32), (15.5, 15.5), 16, (255, 255, 255), 1.0)
    return image


def game_icon(root):
    size = 256
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse((8, 8, 248, 248), fill=DARK["sky1"] + (255,))
    draw.pieslice((8, 8, 248, 248), 90, 270, fill=LIGHT["sky0"] + (255,))
    draw.ellipse((68, 68, 188, 188), fill=(255, 226, 120, 255))
    draw.pieslice((68, 68, 188, 188), 270, 90, fill=(235, 235, 250, 255))
    draw.ellipse((8, 8, 248, 248), outline=(214, 168, 58, 255), width=10)
    path = os.path.join(root, "Resources/GameIcon/GameIcon.ico")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, sizes=[(16, 16), (32, 32), (48, 48), (256, 256)])


def credit_pages():
    heading = rounded_panel((800, 110), 20, (20, 14, 40, 255), (214, 168, 58, 255), 2)
    centred_text(ImageDraw.Draw(heading), (400, 55), "CREDITS", font("serif-bold", 60), (250, 238, 210), 2, (70, 20, 60))
    result = [heading]
    for title, lines in pages.CREDITS:
        page = Image.new("RGBA", (800, 300), (0, 0, 0, 0))
        draw = ImageDraw.Draw(page)
        centred_text(draw, (400, 30), title, font("serif-bold", 34), (250, 226, 150), 2, (40, 20, 50))
        for i, line in enumerate(lines):
            centred_text(draw, (400, 85 + 30 * i), line, font("sans", 21), (245, 236, 215), 1, (20, 10, 30))
        result.append(page)
    return result


def contact_sheet(faces, tiles):
    """Every card face and every board tile on one sheet."""
    cols = 11
    face_w, face_h = CARD_W // 2, CARD_H // 2
    rows = (len(faces) + cols - 1) // cols
    tile_rows = (len(tiles) + 15) // 16
    sheet = Image.new("RGB", (cols * (face_w + 8) + 8, rows * (face_h + 8) + tile_rows * 128 + 16), (28, 24, 44))
    for i, face in enumerate(faces):
        small = face.resize((face_w, face_h), Image.LANCZOS)
        sheet.paste(small, (8 + (i % cols) * (face_w + 8), 8 + (i // cols) * (face_h + 8)), small)
    y0 = rows * (face_h + 8) + 8
    for i, tile in enumerate(tiles):
        x = 8 + (i % 16) * 74
        y = y0 + (i // 16) * 128
        sheet.paste(tile, (x, y), tile)
    return sheet


def make_images(out):
    """Makes every image through out (a Writer); answers the tutorial pages
    (pages.Page objects by section)."""
    faces = [card_face(k) for k in range(len(cards.KINDS))]
    for kind, face in enumerate(faces):
        out.anim(face, cards.KINDS[kind][0] + "Card.png")
    back = card_back()
    out.anim(back, "CardBack.png")

    tiles = []
    for kind, name in enumerate(cards.ARCHETYPE_TILE_NAMES):
        for light, suffix in ((True, "Light"), (False, "Dark")):
            image = archetype_tile(kind, light)
            tiles.append(image)
            out.anim(image, "tile-%s%s.png" % (name, suffix))
    for offset, name in enumerate(cards.SYMBOL_TILE_NAMES):
        for light, suffix in ((True, "Light"), (False, "Dark")):
            image = symbol_tile(10 + offset, light)
            tiles.append(image)
            out.anim(image, "%sTile%s.png" % (name, suffix))

    out.anim(hinge(True), "equipHingeLight.png")
    out.anim(hinge(False), "equipHingeDark.png")
    out.anim(protect_arrow(True), "protectArrowLight.png")
    out.anim(protect_arrow(False), "protectArrowDark.png")
    out.anim(turn_banner(True), "HypnosTurn.png")
    out.anim(turn_banner(False), "EpialesTurn.png")
    out.anim(half(dream_background()), "DreamBG.png")
    out.anim(half(neutral_background()), "NeutralBG.png")
    out.anim(half(nightmare_background()), "NightmareBG.png")
    out.anim(board(), "Board.png")
    out.anim(button_frames((150, 40), "End Turn", MATCH_PALETTE), "EndTurnButton.png")
    out.anim(button_frames((150, 40), "New Hand", MATCH_PALETTE), "DrawNewHandButton.png")
    out.anim(button_frames((202, 27), "Quit Match", MATCH_PALETTE), "QuitMatch.png")
    out.anim(rounded_panel((440, 330), 18, (14, 10, 30, 170), (214, 168, 58, 200), 2), "LogPanel.png")
    out.anim(discard_marker("Archetype pile"), "DiscardArchetype.png")
    out.anim(discard_marker("Symbol pile"), "DiscardSymbol.png")
    out.anim(discard_marker("Spirit pile"), "DiscardSpirit.png")

    out.anim(splash_logo(), "Quenmoor.png")
    out.anim(title_logo(), "TitleLogo.png")
    out.anim(button_frames((220, 50), "Continue", MENU_PALETTE, 1), "Continue.png")
    out.anim(opening_poem(), "OpeningPoem.png")
    out.anim(menu_background(None, True), "MenuBG.png")
    out.anim(half(menu_background(None)), "CreditsBG.png")
    menu_font = font("serif-bold", 19)
    for name, text, width in (("NewGame", "New Game", 195), ("Tutorial", "Tutorial", 170),
                              ("Credits", "Credits", 135), ("QuitGame", "Quit Game", 200)):
        out.anim(menu_item((width, 23), text), "Menu%s.png" % name)

    out.anim(half(menu_background(None)), "TutorialBG.png")
    heading = Image.new("RGBA", (600, 90), (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(heading), (300, 45), "How to play", font("serif-bold", 54), (250, 240, 220), 2,
                 (40, 20, 60))
    out.anim(heading, "TutorialTitle.png")
    for name, text, size in (("Layout", "The Board", (129, 25)), ("CardTypes", "Card Types", (193, 25)),
                             ("Walkthrough", "Walkthrough", (262, 27)), ("BackToMain", "Back to Main", (248, 25))):
        out.anim(menu_item(size, text), "Tutorial%sButton.png" % name)
    out.anim(arrow_button(True), "LeftArrow.png")
    out.anim(arrow_button(False), "RightArrow.png")
    out.anim(button_frames((268, 34), "Back to the Index", MENU_PALETTE, 2, menu_font), "BackToMenu.png")

    for number, image in enumerate(credit_pages()):
        out.anim(image, "Credits%d.png" % number)
    out.anim(button_frames((342, 20), "Return to the Main Menu", MENU_PALETTE, 3, font("sans-bold", 14)),
             "ReturnToMain.png")

    out.anim(victory_background("HYPNOS WINS", "The sleepers wake smiling: the dream holds the night.",
                                (LIGHT["sky0"], LIGHT["sky1"], (255, 246, 210), LIGHT["ink"], (255, 255, 255)), 31),
             "HypnosWin.png")
    out.anim(victory_background("EPIALES WINS", "The sleepers wake screaming: the nightmare holds the night.",
                                (DARK["sky0"], DARK["sky1"], (160, 20, 50), (240, 210, 220), (40, 0, 20)), 32),
             "EpialesWin.png")
    out.anim(victory_background("NO ONE WINS", "Dream and nightmare share the night, eighteen cells each.",
                                (NEUTRAL["sky0"], NEUTRAL["sky1"], (230, 200, 240), (250, 240, 250), (40, 20, 60)), 33),
             "NoWin.png")
    out.anim(button_frames((342, 20), "Return to the Main Menu", MENU_PALETTE, 2, font("sans-bold", 14)), "Return.png")
    out.anim(button_frames((242, 20), "Start a New Match", MENU_PALETTE, 2, font("sans-bold", 14)), "StartNew.png")

    # The tutorial pages show the images above.
    tutorial = pages.tutorial_pages(dict(out.animations))
    for section, section_pages in tutorial.items():
        for number, page in enumerate(section_pages):
            out.anim(page.image.resize(PAGE_SIZE, Image.LANCZOS), "Tutorial%s%d.png" % (section, number))

    out.save(particle_texture(), "Resources/ParticleSystems/Particle_Texture.png")
    if out.root is not None:
        game_icon(out.root)
    out.save(contact_sheet(faces + [back], tiles), "docs/contact-sheet.png")
    return tutorial


def main(root):
    make_images(Writer(root))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
