"""Checks the tutorial pages, the card faces and the card back as the
generators make them: every boxed label's text lies inside its box at a size
that reads in the 1280 x 720 window, the pages' other text is large enough
there and keeps apart from its neighbours, the walkthrough pages show the
images of the kinds their text names (the game's own images, as committed
below Resources/), no card face lets a card beneath show through its title
band, every card is transparent outside its round frame and its outermost
pixels are the frame's dark ink, each half of a face carries the same index
(symbol and name), the two halves of the card back each carry the emblem and
the title, the panels that carry text (the credits heading, the turn
banners) are opaque, the opening poem names only figures that are cards of
the game, and the committed images are the ones the generators make now.

Run with Debian's Python (python3-pil, python3-numpy, fonts-dejavu-core,
fonts-dejavu-extra): /usr/bin/python3 -B tools/resgen/test_pages.py
CTest runs it with the "game" label.
"""
import os
import re
import sys
import unittest

import numpy as np
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cards  # noqa: E402
import images  # noqa: E402
import pages  # noqa: E402
from paint import font  # noqa: E402

ANIMATIONS = os.path.join(HERE, "..", "..", "Resources", "Animations")
# The window shows a page at PAGE_SIZE; a label needs 11 pixels there.
SCREEN_FACTOR = images.PAGE_SIZE[0] / pages.PAGE[0]
SMALLEST_READABLE = 11.0
# The pages' lower-case text needs 13 window pixels (rounded): at 12, "Turns"
# reads as "Tums". Texts on one line keep 12 window pixels apart.
SMALLEST_TEXT = 13
SMALLEST_TEXT_GAP = 12.0
# A card's title band: the rows of its index boxes, which lie over the card
# beneath in a hand.
TITLE_BAND_ROWS = 100
# Mean difference per channel (0-255) a committed image may show against a
# fresh one: rasteriser updates move edges a little, a stale image a lot.
STALE_LIMIT = 1.0

_made = {}


def made():
    """The tutorial pages and every animation image, made once."""
    if not _made:
        writer = images.Writer(None)
        _made["pages"] = images.make_images(writer)
        _made["animations"] = writer.animations
    return _made


def named_kinds(text):
    """The kinds whose names (or plurals) the text holds, capitalised as the
    pages write them."""
    found = set()
    for kind, entry in enumerate(cards.KINDS):
        if re.search(r"\b%ss?\b" % re.escape(entry[0]), text):
            found.add(kind)
    return found


def ink_box(text, fnt, centre, size):
    """The box of the pixels the text leaves when drawn centred there."""
    canvas = Image.new("L", size, 0)
    ImageDraw.Draw(canvas).text(centre, text, font=fnt, fill=255, anchor="mm")
    return canvas.getbbox()


def mean_difference(a, b):
    a = np.asarray(a.convert("RGBA"), dtype=np.float64)
    b = np.asarray(b.convert("RGBA"), dtype=np.float64)
    return float(np.abs(a - b).mean())


class BoardPageLabels(unittest.TestCase):
    def setUp(self):
        self.page = made()["pages"]["Layout"][0]

    def test_every_area_of_the_match_screen_has_its_label(self):
        self.assertEqual([label[0] for label in self.page.labels], [area[4] for area in pages.MATCH_AREAS])

    def test_each_label_is_drawn_inside_its_box(self):
        inset = pages.LABEL_OUTLINE
        for text, box, kind, size in self.page.labels:
            with self.subTest(label=text):
                centre = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
                left, top, right, bottom = ink_box(text, font(kind, size), centre, pages.PAGE)
                self.assertGreaterEqual(left, box[0] + inset)
                self.assertGreaterEqual(top, box[1] + inset)
                self.assertLessEqual(right, box[2] - inset + 1)
                self.assertLessEqual(bottom, box[3] - inset + 1)

    def test_each_label_reads_in_the_window(self):
        for text, _, _, size in self.page.labels:
            with self.subTest(label=text):
                self.assertGreaterEqual(size * SCREEN_FACTOR, SMALLEST_READABLE)

    def test_boxes_stay_apart_and_on_the_map(self):
        ox, oy = pages.MAP_ORIGIN
        frame = (ox, oy, ox + 1280 * pages.MAP_SCALE, oy + 720 * pages.MAP_SCALE)
        boxes = [(text, box) for text, box, _, _ in self.page.labels]
        for text, box in boxes:
            with self.subTest(label=text):
                self.assertTrue(frame[0] < box[0] and box[2] < frame[2] and frame[1] < box[1] and box[3] < frame[3])
        for i, (text, a) in enumerate(boxes):
            for other, b in boxes[i + 1:]:
                with self.subTest(labels=(text, other)):
                    self.assertTrue(a[2] < b[0] or b[2] < a[0] or a[3] < b[1] or b[3] < a[1])

    def test_a_box_that_fits_its_label_keeps_the_size_of_its_area(self):
        for *area, text in pages.MATCH_AREAS:
            with self.subTest(label=text):
                size, box = pages.label_layout(pages.map_box(area), text)
                exact = [round(v) for v in pages.map_box(area)]
                if size > pages.LABEL_MIN:
                    self.assertEqual(list(box), exact)

    def test_the_labels_of_the_old_map_that_did_not_fit_now_do(self):
        # "END TURN / NEW HAND" overran one box and "QUIT" was drawn at 11.
        texts = [label[0] for label in self.page.labels]
        self.assertNotIn("END TURN / NEW HAND", texts)
        self.assertIn("QUIT MATCH", texts)


def all_pages():
    return [page for section in made()["pages"].values() for page in section]


class PageText(unittest.TestCase):
    def test_every_page_notes_its_text(self):
        for page in all_pages():
            with self.subTest(page=page.title):
                self.assertTrue(page.texts)

    def test_text_reads_in_the_window(self):
        for page in all_pages():
            for text, _, size in page.texts:
                with self.subTest(page=page.title, text=text):
                    self.assertGreaterEqual(round(size * SCREEN_FACTOR), SMALLEST_TEXT)

    def test_texts_keep_apart(self):
        for page in all_pages():
            for i, (text, a, _) in enumerate(page.texts):
                for other, b, _ in page.texts[i + 1:]:
                    with self.subTest(page=page.title, texts=(text, other)):
                        one_line = a[1] < b[3] and b[1] < a[3]
                        gap = max(b[0] - a[2], a[0] - b[2])
                        if one_line:
                            self.assertGreaterEqual(gap * SCREEN_FACTOR, SMALLEST_TEXT_GAP)

    def test_the_checks_catch_the_old_card_type_rows(self):
        # Spirit rules at 17 units ("Tums") and "Chameleon" 7 units from its
        # rules, as the card types pages once drew them.
        self.assertLess(round(17 * SCREEN_FACTOR), SMALLEST_TEXT)
        name_end = 70 + 58 + font("sans-bold", 20).getlength("Chameleon")
        self.assertLess((70 + 190 - name_end) * SCREEN_FACTOR, SMALLEST_TEXT_GAP)


def committed(name):
    return Image.open(os.path.join(ANIMATIONS, name)).convert("RGBA")


def card_images():
    """Every committed card face and the back, by file name."""
    names = [entry[0] + "Card.png" for entry in cards.KINDS] + ["CardBack.png"]
    return [(name, committed(name)) for name in names]


class CardFaces(unittest.TestCase):
    def test_no_face_is_translucent_over_its_title_band(self):
        inside = np.asarray(images.card_outline_mask((images.CARD_W, images.CARD_H)))[:TITLE_BAND_ROWS] == 255
        for kind, entry in enumerate(cards.KINDS):
            with self.subTest(card=entry[0]):
                alpha = np.asarray(images.card_face(kind).getchannel("A"))[:TITLE_BAND_ROWS]
                self.assertEqual(int((alpha[inside] < 255).sum()), 0)

    def test_cards_are_transparent_outside_their_round_frame_and_opaque_inside(self):
        inside = np.asarray(images.card_outline_mask((images.CARD_W, images.CARD_H))) == 255
        self.assertGreater(int((~inside).sum()), 4 * 20)
        for name, image in card_images():
            with self.subTest(card=name):
                alpha = np.asarray(image.getchannel("A"))
                for x, y in ((0, 0), (images.CARD_W - 1, 0), (0, images.CARD_H - 1),
                             (images.CARD_W - 1, images.CARD_H - 1), (2, 2)):
                    self.assertEqual(int(alpha[y, x]), 0, (x, y))
                self.assertEqual(int((alpha[~inside] > 0).sum()), 0)
                self.assertEqual(int((alpha[inside] < 255).sum()), 0)

    def test_the_edge_of_every_card_is_its_dark_frame(self):
        # Shown on the sky, any light pixel between the frame and the
        # transparent surround reads as a thin light line round the card.
        for name, image in card_images():
            with self.subTest(card=name):
                pixels = np.asarray(image)
                opaque = np.pad(pixels[:, :, 3] > 0, 1)
                inner = opaque[:-2, 1:-1] & opaque[2:, 1:-1] & opaque[1:-1, :-2] & opaque[1:-1, 2:]
                edge = opaque[1:-1, 1:-1] & ~inner
                self.assertGreater(int(edge.sum()), images.CARD_W + images.CARD_H)
                off_frame = np.any(pixels[edge][:, :3] != images.CARD_FRAME_INK, axis=1)
                self.assertEqual(int(off_frame.sum()), 0, "edge pixels that are not the frame's ink")

    def test_each_half_of_a_face_carries_the_same_index(self):
        # A hand shows the left half of its cards (Hypnos) or the right half
        # (Epiales): the box with the symbol and the name along the edge
        # must be in both, drawn alike.
        top, bottom = images.INDEX_NAME_BAND
        size = images.INDEX_BOX
        for name, image in card_images()[:-1]:
            with self.subTest(card=name):
                pixels = np.asarray(image, dtype=np.int16)
                halves = []
                for half_x in (0, images.CARD_W // 2):
                    box_x = images.index_box_left(half_x)
                    name_x = images.index_name_left(half_x)
                    self.assertTrue(half_x <= box_x and box_x + size <= half_x + images.CARD_W // 2)
                    self.assertTrue(half_x <= name_x and name_x + images.INDEX_NAME_WIDTH <= half_x + images.CARD_W // 2)
                    box = pixels[images.INDEX_MARGIN:images.INDEX_MARGIN + size + 1, box_x:box_x + size + 1]
                    label = pixels[top:bottom, name_x:name_x + images.INDEX_NAME_WIDTH]
                    halves.append((box, label))
                (left_box, left_label), (right_box, right_label) = halves
                self.assertLess(float(np.abs(left_box - right_box).mean()), 0.5)
                self.assertLess(float(np.abs(left_label - right_label).mean()), 0.5)
                dark = (left_label[:, :, :3].max(axis=2) < 90).sum()
                self.assertGreater(int(dark), 150, "the name is written")

    def test_the_names_of_the_index_read_in_a_hand(self):
        # A hand shows cards at half size. The longest names get 9 window
        # pixels or more ("CHAMELEON" had 7.5 across the old title band);
        # the others 10 or more.
        length = images.INDEX_NAME_BAND[1] - images.INDEX_NAME_BAND[0] - 4
        for entry in cards.KINDS:
            with self.subTest(card=entry[0]):
                size = images.fit_font("condensed-bold", entry[0].upper(), length, 22).size * 0.5
                self.assertGreaterEqual(size, 9 if len(entry[0]) >= 9 else 10)


class TextPanels(unittest.TestCase):
    """The credits heading and the turn banners carry text over what moves
    or lies beneath them: they are opaque inside their round frames."""

    def test_panels_that_carry_text_are_opaque(self):
        for name, radius in (("Credits0.png", 20), ("HypnosTurn.png", 40), ("EpialesTurn.png", 40)):
            with self.subTest(image=name):
                image = committed(name)
                inside = Image.new("L", image.size, 0)
                ImageDraw.Draw(inside).rounded_rectangle((0, 0, image.width - 1, image.height - 1), radius, fill=255)
                inside = np.asarray(inside) == 255
                alpha = np.asarray(image.getchannel("A"))
                self.assertEqual(int((alpha[inside] < 255).sum()), 0)


class WalkthroughPictures(unittest.TestCase):
    def setUp(self):
        self.pages = made()["pages"]["Walkthrough"]

    def test_each_page_shows_the_kinds_its_text_names(self):
        for page in self.pages:
            for kind in sorted(named_kinds(" ".join(page.lines))):
                with self.subTest(page=page.title, kind=cards.KINDS[kind][0]):
                    self.assertTrue(pages.kind_files(kind) & page.used,
                                    "uses %s" % sorted(page.used))

    def test_each_page_has_a_picture_made_of_the_games_images(self):
        for page in self.pages:
            with self.subTest(page=page.title):
                self.assertTrue(page.used)
                for name in page.used:
                    self.assertTrue(os.path.isfile(os.path.join(ANIMATIONS, name)), name)

    def test_pages_that_explain_a_move_show_board_tiles(self):
        moves = ["Laying an Archetype", "Converting", "Protecting", "Elements", "Equipment", "Action Symbols",
                 "Great Spirits", "Resisting"]
        tiles = {pages.tile_file(kind, light) for kind in range(23) for light in (True, False)}
        for page in self.pages:
            if page.title.split(". ", 1)[1] in moves:
                with self.subTest(page=page.title):
                    self.assertTrue(page.used & tiles)

    def test_the_word_matcher_finds_names_and_plurals_only(self):
        self.assertEqual(named_kinds("Rings and Swords hold the Mother"), {0, 16, 17})
        self.assertEqual(named_kinds("archetypes, a ring, the Motherland"), set())

    def test_the_old_pictures_are_gone(self):
        # The page about winning showed ring, sword and shield tiles, which
        # it does not name.
        winning = self.pages[-1]
        self.assertFalse({"ringTileLight.png", "swordTileLight.png"} & winning.used)


class CardBack(unittest.TestCase):
    def test_both_halves_show_the_emblem_and_the_title(self):
        back = images.card_back()
        half = images.back_half()
        width = images.CARD_W // 2
        solid = np.asarray(half.getchannel("A")) == 255
        self.assertGreater(solid.sum(), 2000)
        expected = np.asarray(half.convert("RGB"))[solid]
        left = np.asarray(back.crop((0, 0, width, images.CARD_H)).convert("RGB"))[solid]
        right = np.asarray(back.crop((width, 0, images.CARD_W, images.CARD_H)).rotate(180).convert("RGB"))[solid]
        # Only the frame drawn last may lie over them.
        self.assertLess(np.mean(np.any(left != expected, axis=1)), 0.02)
        self.assertLess(np.mean(np.any(right != expected, axis=1)), 0.02)

    def test_the_title_fits_its_ribbon(self):
        fnt = images.fit_font("serif-bold", "NOCTERRA", 146, 24)
        left, _, right, _ = fnt.getbbox("NOCTERRA")
        self.assertLessEqual(right - left, 146)
        self.assertGreaterEqual(fnt.size * 0.5, 11)  # a hand shows cards at half size


class OpeningPoem(unittest.TestCase):
    def test_the_figures_it_names_are_cards_of_the_game(self):
        # A capitalised word inside a sentence is a name: a side's or a
        # card's.
        names = {entry[0] for entry in cards.KINDS} | {"Hypnos", "Epiales"}
        named = []
        for sentence in re.split(r"[.:]", " ".join(images.POEM)):
            named += [w for w in re.findall(r"[A-Za-z]+", sentence)[1:] if w[0].isupper()]
        self.assertGreaterEqual(len(named), 4, named)
        self.assertEqual([w for w in named if w not in names], [])


class CommittedImages(unittest.TestCase):
    def test_committed_tutorial_pages_cards_and_poem_are_the_generated_ones(self):
        animations = made()["animations"]
        faces = [entry[0] + "Card.png" for entry in cards.KINDS]
        names = [n for n in animations if n.startswith("Tutorial") and n[-5].isdigit()] + ["CardBack.png"] + faces
        names.append("OpeningPoem.png")
        self.assertEqual(len(names), 1 + 6 + 16 + 1 + 32 + 1)
        for name in names:
            with self.subTest(image=name):
                committed = Image.open(os.path.join(ANIMATIONS, name))
                self.assertEqual(committed.size, animations[name].size)
                self.assertLess(mean_difference(committed, animations[name]), STALE_LIMIT)

    def test_pages_are_stored_at_their_size(self):
        for section in made()["pages"].values():
            for page in section:
                with self.subTest(page=page.title):
                    self.assertEqual(page.image.size, pages.PAGE)
        self.assertEqual(images.PAGE_SIZE, (720, 403))


if __name__ == "__main__":
    unittest.main(verbosity=2)
