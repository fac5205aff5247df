#!/usr/bin/env python3
"""Writes the GUI's default resources below Resources/: one skin per control
kind (Skins/<Name>/<Name>.gui and .png), the solid images White.png and
Gray.png, the overlay arrows (Skins/Overlays) and the cursors (Cursors).

Only the Python standard library is used, and the output is the same on
every run, so the files can be made again and compared.

A .gui file is a little-endian 32-bit frame count followed by eight 32-bit
floats per frame: the region's x, y, width and height in texels (y counted
from the image's bottom row) and where, inside the region, the left column
ends, the right column begins, the bottom row ends and the top row begins.

Usage: tools/guiskins/make_gui_resources.py [RESOURCES_DIR]
"""
import os
import struct
import sys
import zlib

# --- PNG writing --------------------------------------------------------------


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(
        b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def canvas(width, height, colour=(0, 0, 0, 0)):
    return [[colour for _ in range(width)] for _ in range(height)]


def power_of_two(n):
    size = 1
    while size < n:
        size *= 2
    return size


# --- Skins ----------------------------------------------------------------------

# (frame count, region width, region height, border, fill colours by frame)
LIGHT = [(236, 236, 236, 255), (200, 200, 200, 255), (250, 250, 250, 255), (220, 230, 245, 255),
         (180, 180, 180, 255)]
WHITE = [(255, 255, 255, 255)]
SKINS = {
    # Normal, pressed, mouse over, focused, disabled.
    "DefaultButtonSkin": (5, 32, 32, 4, [(90, 140, 220, 255), (40, 80, 160, 255), (130, 180, 250, 255),
                                          (70, 120, 200, 255), (160, 160, 160, 255)]),
    # Caption, left, right, bottom (white: the form tints them), then the
    # close button's normal, pressed and mouse-over looks.
    "DefaultFormSkin": (7, 32, 32, 4, WHITE * 4 + [(200, 60, 60, 255), (140, 30, 30, 255), (240, 100, 100, 255)]),
    "DefaultCheckBoxSkin": (10, 16, 16, 3, LIGHT + [(60, 160, 60, 255)] * 5),
    "DefaultRadioButtonSkin": (10, 16, 16, 3, LIGHT + [(60, 160, 60, 255)] * 5),
    "DefaultHorizontalScroolbarSkin": (20, 16, 16, 3, LIGHT),
    "DefaultVerticalScroolbarSkin": (20, 16, 16, 3, LIGHT),
    "DefaultListSkin": (26, 32, 32, 3, LIGHT),
    "DefaultComboBoxSkin": (26, 32, 32, 3, LIGHT),
    "DefaultProgressBarSkin": (2, 32, 32, 2, [(236, 236, 236, 255), (60, 160, 60, 255)]),
    "DefaultGroupBoxSkin": (2, 32, 32, 3, [(0, 0, 0, 0), (0, 0, 0, 0)]),
    "DefaultLabelSkin": (5, 32, 32, 2, LIGHT),
    "DefaultTextBoxSkin": (5, 32, 32, 3, LIGHT),
    "DefaultTextEditSkin": (5, 32, 32, 3, LIGHT),
    "DefaultPictureBoxSkin": (5, 32, 32, 2, LIGHT),
}
BORDER = (40, 40, 40, 255)
COLUMNS = 8
# The edges each frame draws where a skin needs other than all four (l, r,
# b, t: left, right, bottom, top). A group box's frame leaves its top edge
# open for the title; its second frame is that top edge alone, drawn to the
# right of the title.
EDGES = {"DefaultGroupBoxSkin": ["lrb", "t"]}


def make_skin(folder, name, count, width, height, border, fills):
    columns = min(count, COLUMNS)
    rows = (count + columns - 1) // columns
    image_width = power_of_two(columns * width)
    image_height = power_of_two(rows * height)
    pixels = canvas(image_width, image_height)
    frames = []
    edges = EDGES.get(name)
    for k in range(count):
        left = (k % columns) * width
        top = (k // columns) * height
        fill = fills[k % len(fills)]
        edge = BORDER if fill[3] else (40, 40, 40, 255)
        drawn = edges[k] if edges else "lrbt"
        for y in range(height):
            for x in range(width):
                sides = {"l": x < border, "r": x >= width - border, "t": y < border, "b": y >= height - border}
                if not any(sides.values()):
                    pixels[top + y][left + x] = fill
                elif any(sides[side] for side in drawn):
                    pixels[top + y][left + x] = edge
        region_y = image_height - (top + height)
        frames.append((left, region_y, width, height, border, width - border, border, height - border))
    base = os.path.join(folder, name, name)
    write_png(base + ".png", image_width, image_height, pixels)
    with open(base + ".gui", "wb") as out:
        out.write(struct.pack("<i", count))
        for frame in frames:
            out.write(struct.pack("<8f", *frame))


# --- Overlays and cursors --------------------------------------------------------


def arrow(direction, colour, size=16):
    """A filled triangle pointing left, right, up or down."""
    pixels = canvas(size, size)
    for y in range(size):
        for x in range(size):
            # Distances in the "down" orientation, then rotated.
            u, v = {"down": (x, y), "up": (x, size - 1 - y), "right": (y, x), "left": (y, size - 1 - x)}[direction]
            # v from 4 to 11 is the triangle's height; its half width shrinks.
            if 4 <= v <= 11 and abs(u - 7.5) <= (11 - v) * 0.75 + 0.5:
                pixels[y][x] = colour
    return pixels


def cursor_arrow(size=32):
    pixels = canvas(size, size)
    for y in range(20):
        for x in range(y // 2 + 1 + y // 4):
            edge = x == 0 or x == y // 2 + y // 4 or y == 19
            pixels[y][x] = (0, 0, 0, 255) if edge else (255, 255, 255, 255)
    return pixels


def bar(width, height, colour):
    return [[colour for _ in range(width)] for _ in range(height)]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "Resources")
    skins = os.path.join(root, "Skins")
    for name, (count, width, height, border, fills) in SKINS.items():
        make_skin(skins, name, count, width, height, border, fills)
    write_png(os.path.join(skins, "White.png"), 4, 4, bar(4, 4, (255, 255, 255, 255)))
    write_png(os.path.join(skins, "Gray.png"), 4, 4, bar(4, 4, (128, 128, 128, 255)))
    overlays = os.path.join(skins, "Overlays")
    enabled, disabled = (30, 30, 30, 255), (150, 150, 150, 255)
    for name, direction in (("Left", "left"), ("Right", "right"), ("Up", "up"), ("Down", "down"),
                            ("ComboDown", "down")):
        write_png(os.path.join(overlays, name + ".png"), 16, 16, arrow(direction, enabled))
        write_png(os.path.join(overlays, name + "Disabled.png"), 16, 16, arrow(direction, disabled))
    cursors = os.path.join(root, "Cursors")
    write_png(os.path.join(cursors, "Arrow.png"), 32, 32, cursor_arrow())
    write_png(os.path.join(cursors, "Caret.png"), 2, 16, bar(2, 16, (0, 0, 0, 255)))
    edit = canvas(32, 32)
    for y in range(4, 28):
        edit[y][15] = (0, 0, 0, 255)
    for x in range(11, 20):
        edit[4][x] = edit[27][x] = (0, 0, 0, 255)
    write_png(os.path.join(cursors, "EditCursor.png"), 32, 32, edit)


if __name__ == "__main__":
    main()
