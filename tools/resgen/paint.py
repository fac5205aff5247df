"""Drawing helpers of the resource generators: fonts, gradients, glows,
text and the drawn symbols. Everything is deterministic: no clock, no
unseeded randomness.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
FONT_FILES = {
    "sans": "DejaVuSans.ttf",
    "sans-bold": "DejaVuSans-Bold.ttf",
    "condensed-bold": "DejaVuSansCondensed-Bold.ttf",
    "serif": "DejaVuSerif.ttf",
    "serif-bold": "DejaVuSerif-Bold.ttf",
    "serif-italic": "DejaVuSerif-Italic.ttf",
}

# The two sides' palettes: light (dream) and dark (nightmare).
LIGHT = {"paper": (250, 243, 222), "ink": (38, 62, 120), "accent": (214, 168, 58),
         "glow": (255, 250, 225), "sky0": (150, 200, 245), "sky1": (250, 218, 228)}
DARK = {"paper": (34, 22, 48), "ink": (226, 70, 84), "accent": (160, 164, 190),
        "glow": (120, 20, 50), "sky0": (10, 6, 26), "sky1": (92, 14, 40)}
NEUTRAL = {"sky0": (40, 44, 86), "sky1": (150, 110, 150)}

CATEGORY_TINTS = [(232, 214, 170), (206, 226, 200), (210, 214, 236), (240, 204, 186), (220, 202, 236)]
CATEGORY_INKS = [(110, 70, 20), (40, 100, 60), (50, 60, 130), (150, 60, 30), (100, 50, 130)]

_fonts = {}


def font(kind, size):
    key = (kind, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(FONT_DIR + FONT_FILES[kind], size)
    return _fonts[key]


def vertical_gradient(size, top, bottom):
    w, h = size
    t = np.linspace(0.0, 1.0, h, dtype=np.float64)[:, None, None]
    a = np.array(top, dtype=np.float64)[None, None, :]
    b = np.array(bottom, dtype=np.float64)[None, None, :]
    rows = (a + (b - a) * t).round().astype(np.uint8)
    return Image.fromarray(np.repeat(rows, w, axis=1), "RGB")


def radial_glow(size, centre, radius, colour, strength=1.0, radius_y=None):
    """An RGBA layer: colour fading from the centre to nothing at radius
    (across) and radius_y (up and down, the same as radius when not given)."""
    w, h = size
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    ry = radius_y or radius
    d = np.sqrt(((x - centre[0]) / radius) ** 2 + ((y - centre[1]) / ry) ** 2)
    alpha = np.clip(1.0 - d, 0.0, 1.0) ** 2 * 255.0 * strength
    layer = np.zeros((h, w, 4), dtype=np.uint8)
    layer[..., 0], layer[..., 1], layer[..., 2] = colour
    layer[..., 3] = alpha.round().astype(np.uint8)
    return Image.fromarray(layer, "RGBA")


def stars(image, count, seed, colour, max_radius=1.6):
    """Small stars at places drawn from a fixed seed."""
    rng = np.random.default_rng(seed)
    draw = ImageDraw.Draw(image)
    w, h = image.size
    for _ in range(count):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(0.5, max_radius)
        draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)


def blurred_shapes(size, shapes, blur):
    """An RGBA layer of filled ellipses {(box, colour)} softened by a blur."""
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    for box, colour in shapes:
        draw.ellipse(box, fill=colour)
    return layer.filter(ImageFilter.GaussianBlur(blur))


def text_size(text, fnt):
    box = fnt.getbbox(text)
    return box[2] - box[0], box[3] - box[1]


def centred_text(draw, centre, text, fnt, fill, stroke=0, stroke_fill=None):
    draw.text(centre, text, font=fnt, fill=fill, anchor="mm", stroke_width=stroke, stroke_fill=stroke_fill)


def fit_font(kind, text, max_width, start):
    size = start
    while size > 6 and text_size(text, font(kind, size))[0] > max_width:
        size -= 1
    return font(kind, size)


def rounded_panel(size, radius, fill, outline=None, width=1):
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), radius, fill=fill,
                                            outline=outline, width=width)
    return layer


# Drawn symbols: each paints into a square box (x0, y0, side) with one colour.

def _flame(d, x, y, s, c):
    # A teardrop standing on its round end, its tip bent, with two tongues.
    d.ellipse((x + s * 0.2, y + s * 0.4, x + s * 0.8, y + s * 0.96), fill=c)
    d.polygon([(x + s * 0.21, y + s * 0.62), (x + s * 0.36, y + s * 0.3), (x + s * 0.58, y + s * 0.02),
               (x + s * 0.56, y + s * 0.28), (x + s * 0.79, y + s * 0.62)], fill=c)
    d.polygon([(x + s * 0.24, y + s * 0.58), (x + s * 0.12, y + s * 0.3), (x + s * 0.36, y + s * 0.48)], fill=c)
    d.polygon([(x + s * 0.76, y + s * 0.58), (x + s * 0.86, y + s * 0.22), (x + s * 0.64, y + s * 0.44)], fill=c)


def _drop(d, x, y, s, c):
    d.ellipse((x + s * 0.22, y + s * 0.38, x + s * 0.78, y + s * 0.94), fill=c)
    d.polygon([(x + s * 0.5, y + s * 0.04), (x + s * 0.25, y + s * 0.56), (x + s * 0.75, y + s * 0.56)], fill=c)


def _wind(d, x, y, s, c):
    w = max(2, int(s * 0.07))
    for i, (dy, length) in enumerate(((0.28, 0.7), (0.5, 0.85), (0.72, 0.6))):
        yy = y + s * dy
        x1 = x + s * (0.1 + 0.05 * i)
        x2 = x1 + s * length * 0.8
        d.line([(x1, yy), (x2, yy)], fill=c, width=w)
        r = s * 0.1
        d.arc((x2 - r, yy - 2 * r, x2 + r, yy), 270, 180, fill=c, width=w)


def _earth(d, x, y, s, c):
    d.polygon([(x + s * 0.05, y + s * 0.85), (x + s * 0.38, y + s * 0.25), (x + s * 0.7, y + s * 0.85)], fill=c)
    d.polygon([(x + s * 0.42, y + s * 0.85), (x + s * 0.68, y + s * 0.42), (x + s * 0.95, y + s * 0.85)], fill=c)
    d.rectangle((x + s * 0.05, y + s * 0.85, x + s * 0.95, y + s * 0.92), fill=c)


def _mask(d, x, y, s, c, hole):
    d.chord((x + s * 0.08, y + s * 0.2, x + s * 0.92, y + s * 0.95), 180, 360, fill=c)
    d.pieslice((x + s * 0.08, y - s * 0.1, x + s * 0.92, y + s * 0.85), 0, 180, fill=c)
    d.ellipse((x + s * 0.22, y + s * 0.42, x + s * 0.44, y + s * 0.56), fill=hole)
    d.ellipse((x + s * 0.56, y + s * 0.42, x + s * 0.78, y + s * 0.56), fill=hole)


def _ring(d, x, y, s, c):
    w = max(2, int(s * 0.1))
    d.ellipse((x + s * 0.18, y + s * 0.3, x + s * 0.82, y + s * 0.94), outline=c, width=w)
    d.polygon([(x + s * 0.5, y + s * 0.06), (x + s * 0.34, y + s * 0.2), (x + s * 0.5, y + s * 0.34),
               (x + s * 0.66, y + s * 0.2)], fill=c)


def _sword(d, x, y, s, c):
    d.polygon([(x + s * 0.5, y + s * 0.03), (x + s * 0.44, y + s * 0.14), (x + s * 0.44, y + s * 0.66),
               (x + s * 0.56, y + s * 0.66), (x + s * 0.56, y + s * 0.14)], fill=c)
    d.rectangle((x + s * 0.24, y + s * 0.66, x + s * 0.76, y + s * 0.73), fill=c)
    d.rectangle((x + s * 0.46, y + s * 0.73, x + s * 0.54, y + s * 0.88), fill=c)
    d.ellipse((x + s * 0.43, y + s * 0.86, x + s * 0.57, y + s * 0.98), fill=c)


def _shield(d, x, y, s, c, hole):
    pts = [(x + s * 0.12, y + s * 0.1), (x + s * 0.88, y + s * 0.1), (x + s * 0.88, y + s * 0.45)]
    for i in range(1, 20):
        t = i / 20.0
        pts.append((x + s * (0.88 - 0.38 * t), y + s * (0.45 + 0.5 * math.sin(t * math.pi / 2))))
    for i in range(1, 20):
        t = 1 - i / 20.0
        pts.append((x + s * (0.12 + 0.38 * t), y + s * (0.45 + 0.5 * math.sin(t * math.pi / 2))))
    d.polygon(pts, fill=c)
    w = max(1, int(s * 0.05))
    d.line([(x + s * 0.5, y + s * 0.18), (x + s * 0.5, y + s * 0.82)], fill=hole, width=w)
    d.line([(x + s * 0.22, y + s * 0.4), (x + s * 0.78, y + s * 0.4)], fill=hole, width=w)


def _horn(d, x, y, s, c):
    pts = []
    for i in range(21):
        t = i / 20.0
        pts.append((x + s * (0.1 + 0.7 * t), y + s * (0.62 - 0.3 * math.sin(t * math.pi * 0.8)) - s * 0.03 * (1 - t)))
    top = list(pts)
    bottom = []
    for i in range(21):
        t = i / 20.0
        half = s * (0.03 + 0.22 * t ** 2)
        px, py = top[i]
        bottom.append((px, py + half))
        top[i] = (px, py - half)
    d.polygon(top + bottom[::-1], fill=c)
    d.ellipse((x + s * 0.72, y + s * 0.05, x + s * 0.92, y + s * 0.72), fill=c)


def _drum(d, x, y, s, c, hole):
    d.rectangle((x + s * 0.16, y + s * 0.42, x + s * 0.84, y + s * 0.86), fill=c)
    d.ellipse((x + s * 0.16, y + s * 0.74, x + s * 0.84, y + s * 0.96), fill=c)
    d.ellipse((x + s * 0.16, y + s * 0.32, x + s * 0.84, y + s * 0.54), fill=hole, outline=c, width=max(2, int(s * 0.05)))
    w = max(2, int(s * 0.05))
    d.line([(x + s * 0.2, y + s * 0.06), (x + s * 0.46, y + s * 0.4)], fill=c, width=w)
    d.line([(x + s * 0.8, y + s * 0.06), (x + s * 0.54, y + s * 0.4)], fill=c, width=w)
    for i in range(4):
        xx = x + s * (0.24 + 0.17 * i)
        d.line([(xx, y + s * 0.56), (xx + s * 0.08, y + s * 0.82)], fill=hole, width=max(1, w // 2))


def _mirror(d, x, y, s, c, hole):
    d.ellipse((x + s * 0.22, y + s * 0.04, x + s * 0.78, y + s * 0.68), fill=c)
    d.ellipse((x + s * 0.3, y + s * 0.12, x + s * 0.7, y + s * 0.6), fill=hole)
    d.line([(x + s * 0.4, y + s * 0.22), (x + s * 0.5, y + s * 0.45)], fill=c, width=max(1, int(s * 0.04)))
    d.rectangle((x + s * 0.45, y + s * 0.66, x + s * 0.55, y + s * 0.96), fill=c)


def _coin(d, x, y, s, c, hole):
    d.ellipse((x + s * 0.1, y + s * 0.1, x + s * 0.9, y + s * 0.9), fill=c)
    d.ellipse((x + s * 0.2, y + s * 0.2, x + s * 0.8, y + s * 0.8), outline=hole, width=max(1, int(s * 0.04)))
    centred_text(d, (x + s * 0.5, y + s * 0.52), "\u2726", font("sans", max(6, int(s * 0.42))), hole)


def _owl(d, x, y, s, c, hole):
    d.ellipse((x + s * 0.18, y + s * 0.18, x + s * 0.82, y + s * 0.96), fill=c)
    d.polygon([(x + s * 0.2, y + s * 0.3), (x + s * 0.26, y + s * 0.06), (x + s * 0.4, y + s * 0.24)], fill=c)
    d.polygon([(x + s * 0.8, y + s * 0.3), (x + s * 0.74, y + s * 0.06), (x + s * 0.6, y + s * 0.24)], fill=c)
    for cx in (0.37, 0.63):
        d.ellipse((x + s * (cx - 0.12), y + s * 0.3, x + s * (cx + 0.12), y + s * 0.54), fill=hole)
        d.ellipse((x + s * (cx - 0.05), y + s * 0.37, x + s * (cx + 0.05), y + s * 0.47), fill=c)
    d.polygon([(x + s * 0.45, y + s * 0.56), (x + s * 0.55, y + s * 0.56), (x + s * 0.5, y + s * 0.68)], fill=hole)


DRAWN = {
    "fire": lambda d, x, y, s, c, h: _flame(d, x, y, s, c),
    "water": lambda d, x, y, s, c, h: _drop(d, x, y, s, c),
    "wind": lambda d, x, y, s, c, h: _wind(d, x, y, s, c),
    "earth": lambda d, x, y, s, c, h: _earth(d, x, y, s, c),
    "mask": _mask,
    "ring": lambda d, x, y, s, c, h: _ring(d, x, y, s, c),
    "sword": lambda d, x, y, s, c, h: _sword(d, x, y, s, c),
    "shield": _shield,
    "horn": lambda d, x, y, s, c, h: _horn(d, x, y, s, c),
    "drum": _drum,
    "mirror": _mirror,
    "coin": _coin,
    "owl": _owl,
}


def draw_symbol(image, symbol, box, colour, hole):
    """Paints a kind's symbol into the square box (x, y, side) of image."""
    x, y, s = box
    draw = ImageDraw.Draw(image)
    if symbol.startswith("draw:"):
        DRAWN[symbol[5:]](draw, x, y, s, colour, hole)
    else:
        centred_text(draw, (x + s / 2, y + s / 2), symbol, font("sans", int(s * 0.8)), colour)
