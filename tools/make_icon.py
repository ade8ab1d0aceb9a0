#!/usr/bin/python3
"""Draws Picselle's program icon (res/picselle.ico): a scanned page holding
three photographs, one of them marked by an orange selection frame."""
import sys
from PIL import Image, ImageDraw

PAGE = (250, 250, 246, 255)
EDGE = (70, 80, 96, 255)
SKY = (96, 160, 222, 255)
HILL = (74, 150, 84, 255)
SUN = (250, 200, 60, 255)
WARM = (206, 96, 70, 255)
FRAME = (255, 128, 64, 255)  # the default selection border colour


def photo(d, box, top, bottom, sun=False):
    x0, y0, x1, y1 = box
    mid = y0 + (y1 - y0) * 3 // 5
    d.rectangle((x0, y0, x1, mid), fill=top)
    d.rectangle((x0, mid, x1, y1), fill=bottom)
    if sun and x1 - x0 >= 8:
        r = max(1, (x1 - x0) // 7)
        cx, cy = x1 - 2 * r, y0 + 2 * r
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=SUN)


def draw(size):
    s = size / 48.0
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    q = lambda *v: tuple(int(round(c * s)) for c in v)
    d.rectangle(q(4, 2, 44, 46), fill=PAGE, outline=EDGE, width=max(1, int(s)))
    photo(d, q(9, 7, 27, 21), SKY, HILL, sun=True)
    photo(d, q(30, 9, 40, 23), WARM, (120, 60, 40, 255))
    photo(d, q(12, 27, 38, 41), SKY, (60, 120, 170, 255), sun=True)
    # The selection frame around the big photograph, drawn as dashes.
    x0, y0, x1, y1 = q(10, 25, 40, 43)
    w = max(1, int(s * 1.5))
    dash = max(2, int(3 * s))
    for x in range(x0, x1 + 1, 2 * dash):
        d.line((x, y0, min(x + dash - 1, x1), y0), fill=FRAME, width=w)
        d.line((x, y1, min(x + dash - 1, x1), y1), fill=FRAME, width=w)
    for y in range(y0, y1 + 1, 2 * dash):
        d.line((x0, y, x0, min(y + dash - 1, y1)), fill=FRAME, width=w)
        d.line((x1, y, x1, min(y + dash - 1, y1)), fill=FRAME, width=w)
    return img


def main(out):
    sizes = [16, 24, 32, 48]
    images = [draw(n) for n in sizes]
    images[-1].save(out, format="ICO", sizes=[(n, n) for n in sizes],
                    append_images=images[:-1])


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res/picselle.ico")
