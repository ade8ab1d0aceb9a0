#!/usr/bin/python3
"""Helper of canvas_e2e.sh, independent of the program's own code.

  canvas_page.py make PAGE.bmp            writes the page, prints its photographs
  canvas_page.py locate SHOT.png PAGE.bmp prints the screen offset of the page
  canvas_page.py check PAGE.bmp INI DIR   checks DIR/1.bmp .. 6.bmp against the
                                          default templet in INI
"""
import struct
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 640, 430
# Six photographs on white, two rows, listed in reading order.
PHOTOS = [
    (30, 30, 180, 150), (240, 40, 400, 160), (460, 25, 610, 145),
    (35, 240, 200, 390), (260, 250, 420, 400), (480, 235, 605, 395),
]
COLOURS = [(200, 40, 40), (40, 160, 60), (50, 70, 200), (210, 180, 30), (150, 50, 170), (30, 170, 180)]


def make(path):
    page = np.full((HEIGHT, WIDTH, 3), 255, np.uint8)
    for (l, t, r, b), colour in zip(PHOTOS, COLOURS):
        y, x = np.mgrid[t:b, l:r]
        texture = ((x * 7 + y * 13) % 41).astype(np.int16)
        for c in range(3):
            page[t:b, l:r, c] = np.clip(colour[c] + texture - 20, 0, 254)
    Image.fromarray(page, "RGB").save(path)
    for photo in PHOTOS:
        print(*photo)


def locate(shot, path):
    screen = np.asarray(Image.open(shot).convert("RGB")).astype(np.int16)
    page = np.asarray(Image.open(path).convert("RGB")).astype(np.int16)
    l, t, _, _ = PHOTOS[0]
    patch = page[t:t + 12, l:l + 12]
    ys, xs = np.nonzero(np.all(screen == patch[0, 0], axis=2))
    for y, x in zip(ys, xs):
        if np.array_equal(screen[y:y + 12, x:x + 12], patch):
            print(x - l, y - t)
            return 0
    print("page not found on the screen", file=sys.stderr)
    return 1


def default_templet(ini):
    raw = open(ini, "rb").read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
    records, section = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line[1:-1]
        elif section == "Selection" and "=" in line:
            key, value = line.split("=", 1)
            data = bytes.fromhex(value.strip())
            # 32 bytes, then one checksum byte: the sum of the bytes.
            if len(data) != 33 or sum(data[:32]) & 0xFF != data[32]:
                raise ValueError(f"{key}: not a 32-byte record with its checksum: {value}")
            records[int(key[len("Selection"):])] = struct.unpack("<4iI", data[:20])
    return records


def check(path, ini, folder):
    page = np.asarray(Image.open(path).convert("RGB"))
    records = default_templet(ini)
    failures = 0
    for index in range(1, len(PHOTOS) + 1):
        if index not in records:
            print(f"Selection{index} missing from the default templet")
            failures += 1
            continue
        left, top, right, bottom, _ = records[index]
        pl, pt, pr, pb = PHOTOS[index - 1]
        if not (left <= pl and top <= pt and pr <= right and pb <= bottom):
            print(f"selection {index} {records[index][:4]} does not hold photograph {index} {PHOTOS[index - 1]}")
            failures += 1
        saved = Image.open(f"{folder}/{index}.bmp")
        if saved.mode != "RGB" or saved.size != (right - left, bottom - top):
            print(f"{index}.bmp: {saved.mode} {saved.size}, expected RGB {(right - left, bottom - top)}")
            failures += 1
            continue
        if not np.array_equal(np.asarray(saved), page[top:bottom, left:right]):
            print(f"{index}.bmp differs from the page cut at {records[index][:4]}")
            failures += 1
        else:
            print(f"{index}.bmp equals the page cut at {records[index][:4]}")
    if len(records) != len(PHOTOS):
        print(f"{len(records)} records in the default templet, expected {len(PHOTOS)}")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2])
    elif command == "locate":
        sys.exit(locate(sys.argv[2], sys.argv[3]))
    elif command == "check":
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4]))
