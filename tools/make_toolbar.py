#!/usr/bin/python3
"""Draws Picselle's toolbar strip (res/toolbar.bmp): 14 images of 16 x 16
pixels side by side, 24 bits per pixel, magenta (255, 0, 255) where the
toolbar shows its own background. Image n is the button at x = 16 n:

  0 Open          1 Reload       2 Close           3 Save Selection
  4 Drag Select   5 Fixed Select 6 Select All      7 Delete
  8 Delete All    9 Adjust Index 10 Zoom In        11 Zoom Out
  12 Zoom Window  13 Zoom Actual

The toolbar makes its hot images by darkening every colour by 20 and its
disabled images by turning them grey; both leave white and every colour
with blue 255 and green 0 alone, so no drawing colour here has blue 255.

Usage: make_toolbar.py [output.bmp]   (default: res/toolbar.bmp beside this tool)
"""
import math
import os
import sys

from PIL import Image

SIZE = 16
COUNT = 14

PALETTE = {
    ".": (255, 0, 255),   # transparent
    "k": (0, 0, 0),
    "d": (72, 72, 72),
    "g": (128, 128, 128),
    "l": (196, 196, 196),
    "w": (255, 255, 255),
    "y": (252, 216, 88),   # folder front
    "o": (208, 152, 40),   # folder back
    "b": (48, 104, 208),   # disk body
    "n": (16, 40, 112),    # disk edge
    "c": (172, 212, 244),  # lens glass
    "r": (224, 36, 36),
    "m": (128, 0, 0),
    "G": (40, 168, 64),
    "h": (16, 96, 32),
    "s": (255, 128, 64),   # the selection frame colour
    "p": (236, 236, 224),  # a photograph's paper
    "t": (120, 64, 16),    # magnifier handle
}

OPEN = [
    "................",
    "................",
    ".kkkk...........",
    "kooook..........",
    "koooookkkkkkkk..",
    "kooooooooooook..",
    "kooookkkkkkkkkkk",
    "koookyyyyyyyyyyk",
    "kookyyyyyyyyyyk.",
    "kookyyyyyyyyyyk.",
    "kokyyyyyyyyyyk..",
    "kokyyyyyyyyyyk..",
    "kkyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
]

PAGE = [
    "................",
    "..kkkkkkkk......",
    "..kwwwwwwkk.....",
    "..kwwwwwwkwk....",
    "..kwwwwwwkkkk...",
    "..kwggggwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwgggggggwk...",
    "..kwwwwwwwwwk...",
    "..kwgggggggwk...",
    "..kwwwwwwwwwk...",
    "..kwgggggwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kkkkkkkkkkk...",
    "................",
]

DISK = [
    "................",
    ".nnnnnnnnnnnnn..",
    ".nbblllllllbbbn.",
    ".nbbllllnnlbbbn.",
    ".nbbllllnnlbbbn.",
    ".nbblllllllbbbn.",
    ".nbbbbbbbbbbbbn.",
    ".nbbbbbbbbbbbbn.",
    ".nbwwwwwwwwwwbn.",
    ".nbwggggggggwbn.",
    ".nbwwwwwwwwwwbn.",
    ".nbwggggggwwwbn.",
    ".nbwwwwwwwwwwbn.",
    ".nbwwwwwwwwwwbn.",
    ".nnnnnnnnnnnnnn.",
    "................",
]

# A mouse pointer, its tip at the top left.
POINTER = [
    "k.....",
    "kk....",
    "kwk...",
    "kwwk..",
    "kwwwk.",
    "kwwwwk",
    "kwwkkk",
    "kkkwk.",
    "k..kwk",
    "....k.",
]

# Small digits, 3 x 5.
DIGITS = {
    "1": [".k.", "kk.", ".k.", ".k.", "kkk"],
    "2": ["kk.", "..k", ".k.", "k..", "kkk"],
    "3": ["kk.", "..k", ".k.", "..k", "kk."],
}


class Icon:
    def __init__(self):
        self.px = [["."] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def art(self, rows, x0=0, y0=0):
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                if c != ".":
                    self.put(x0 + x, y0 + y, c)

    def rect(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def dashed(self, x0, y0, x1, y1, a="k", b="w"):
        """A marching-ants frame: dashes of two pixels, alternating colours,
        counted along the border so the corners stay continuous."""
        border = []
        border += [(x, y0) for x in range(x0, x1)]
        border += [(x1, y) for y in range(y0, y1)]
        border += [(x, y1) for x in range(x1, x0, -1)]
        border += [(x0, y) for y in range(y1, y0, -1)]
        for i, (x, y) in enumerate(border):
            self.put(x, y, a if (i // 2) % 2 == 0 else b)

    def cross(self, x0, y0, size, c="r", edge="m"):
        """A bold X of two-pixel strokes with a dark edge, top left at x0, y0."""
        strokes = [(x0 + i, y0 + i) for i in range(size)] + [(x0 + size - 1 - i, y0 + i) for i in range(size)]
        for x, y in strokes:
            for dx, dy in ((-1, 0), (2, 0), (0, -1), (1, -1), (0, 1), (1, 1)):
                self.put(x + dx, y + dy, edge)
        for x, y in strokes:
            self.put(x, y, c)
            self.put(x + 1, y, c)

    def outline(self, inside, edge):
        """Gives every transparent pixel beside an inside pixel the edge colour."""
        marks = []
        for y in range(SIZE):
            for x in range(SIZE):
                if self.px[y][x] != ".":
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE and self.px[y + dy][x + dx] == inside:
                        marks.append((x, y))
                        break
        for x, y in marks:
            self.px[y][x] = edge

    def ring(self, cx, cy, r_in, r_out, c, keep=lambda angle: True):
        for y in range(SIZE):
            for x in range(SIZE):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                d = math.hypot(dx, dy)
                angle = math.degrees(math.atan2(dy, dx)) % 360  # 0 = right, 90 = down
                if r_in <= d <= r_out and keep(angle):
                    self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        self.ring(cx, cy, -1, r, c)


def photo(icon, x0, y0, x1, y1, frame="s"):
    """A small photograph framed as a selection."""
    icon.fill(x0, y0, x1, y1, "c")
    icon.fill(x0, (y0 + y1 + 1) // 2, x1, y1, "G")
    icon.rect(x0, y0, x1, y1, frame)


def magnifier(icon):
    icon.disc(6.5, 6.5, 5.6, "c")
    icon.ring(6.5, 6.5, 4.6, 5.6, "k")
    # a glint on the glass
    icon.put(4, 3, "w")
    icon.put(3, 4, "w")
    icon.put(5, 3, "w")
    for i in range(5):
        for dx, dy, c in ((0, 0, "t"), (1, 0, "t"), (0, 1, "t"), (1, 1, "k"), (2, 1, "k"), (1, 2, "k")):
            icon.put(10 + i + dx, 10 + i + dy, c)


def draw_open(icon):
    icon.art(OPEN)


def draw_reload(icon):
    # A clockwise arrow round the centre, its head at the top, pointing right.
    icon.ring(7.5, 8.5, 3.5, 5.6, "G", keep=lambda a: not (262 <= a <= 350))
    for x in range(7, 12):
        half = (11.6 - (x + 0.5)) * 0.85
        for y in range(SIZE):
            if abs(y + 0.5 - 4.0) <= half:
                icon.put(x, y, "G")
    icon.outline("G", "h")


def draw_close(icon):
    icon.art(PAGE)
    icon.cross(9, 9, 5)


def draw_save(icon):
    icon.art(DISK)


def draw_drag_select(icon):
    photo(icon, 1, 1, 12, 10, frame="s")
    icon.dashed(1, 1, 12, 10)
    icon.art(POINTER, 9, 6)


def draw_fixed_select(icon):
    photo(icon, 1, 2, 14, 13)
    icon.rect(0, 1, 15, 14, "s")
    icon.rect(1, 2, 14, 13, "k")
    # a cross hair in the middle: one click places the rectangle
    for i in range(4, 12):
        icon.put(i, 7, "k")
        icon.put(7, i - 0, "k")
    icon.put(7, 7, "w")


def draw_select_all(icon):
    photo(icon, 0, 0, 6, 6)
    photo(icon, 9, 0, 15, 6)
    photo(icon, 0, 9, 6, 15)
    photo(icon, 9, 9, 15, 15)
    for x0, y0 in ((0, 0), (9, 0), (0, 9), (9, 9)):
        icon.dashed(x0, y0, x0 + 6, y0 + 6)


def draw_delete(icon):
    photo(icon, 0, 1, 11, 10)
    icon.dashed(0, 1, 11, 10)
    icon.cross(8, 8, 6)


def draw_delete_all(icon):
    photo(icon, 0, 0, 6, 6)
    photo(icon, 9, 0, 15, 6)
    photo(icon, 0, 9, 6, 15)
    photo(icon, 9, 9, 15, 15)
    icon.cross(3, 3, 9)


def draw_adjust_index(icon):
    for n, digit in enumerate("123"):
        icon.art(DIGITS[digit], 1 + 5 * n, 1)
    # reading order: left to right, then down to the next line
    for x in range(1, 12):
        icon.put(x, 9, "h")
        icon.put(x, 10, "G")
        icon.put(x, 11, "h")
    icon.put(1, 10, "h")
    head = [
        "h....",
        "hh...",
        "hGh..",
        "hGGh.",
        "hGGGh",
        "hGGh.",
        "hGh..",
        "hh...",
        "h....",
    ]
    icon.art(head, 11, 6)


def draw_zoom_in(icon):
    magnifier(icon)
    for i in range(4, 9):
        icon.put(i, 6, "k")
        icon.put(6, i, "k")


def draw_zoom_out(icon):
    magnifier(icon)
    for i in range(4, 9):
        icon.put(i, 6, "k")


def draw_zoom_window(icon):
    magnifier(icon)
    icon.rect(3, 4, 9, 8, "k")
    icon.fill(4, 5, 8, 7, "w")
    icon.fill(3, 4, 9, 4, "n")


def draw_zoom_actual(icon):
    magnifier(icon)
    one = [".k", "kk", ".k", ".k", ".k"]
    icon.art(one, 3, 4)
    icon.put(6, 5, "k")
    icon.put(6, 7, "k")
    icon.art(one, 8, 4)


DRAWINGS = [
    draw_open, draw_reload, draw_close, draw_save,
    draw_drag_select, draw_fixed_select, draw_select_all, draw_delete,
    draw_delete_all, draw_adjust_index, draw_zoom_in, draw_zoom_out,
    draw_zoom_window, draw_zoom_actual,
]


def main():
    for rows in (OPEN, PAGE, DISK):
        assert len(rows) == SIZE and all(len(r) == SIZE for r in rows), rows
    strip = Image.new("RGB", (SIZE * COUNT, SIZE), PALETTE["."])
    for n, drawing in enumerate(DRAWINGS):
        icon = Icon()
        drawing(icon)
        for y in range(SIZE):
            for x in range(SIZE):
                colour = PALETTE[icon.px[y][x]]
                strip.putpixel((SIZE * n + x, y), colour)
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "toolbar.bmp")
    out = sys.argv[1] if len(sys.argv) > 1 else default
    strip.save(out, "BMP")


if __name__ == "__main__":
    main()
