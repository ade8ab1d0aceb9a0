#!/usr/bin/python3
"""Writes the small picture files of tests/fixtures. The tests compute the
same patterns, so the expected pixels never live in two places by hand."""
import os
import sys
from PIL import Image


def pattern(x, y):
    """The 7 x 5 test pattern: every pixel differs, none is grey."""
    return ((x * 37 + y * 11) & 255, (x * 5 + y * 53 + 20) & 255, ((x * 17) ^ (y * 29)) & 255)


def gradient(x, y):
    """A smooth picture, kind to JPEG: red across, green down."""
    return (x * 4, y * 8, 128)


def main(out):
    os.makedirs(out, exist_ok=True)
    img = Image.new("RGB", (7, 5))
    img.putdata([pattern(x, y) for y in range(5) for x in range(7)])
    img.save(os.path.join(out, "pattern24.bmp"))
    img.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE) \
        .save(os.path.join(out, "pattern8.bmp"))
    img.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE) \
        .save(os.path.join(out, "pattern.gif"))

    grad = Image.new("RGB", (64, 32))
    grad.putdata([gradient(x, y) for y in range(32) for x in range(64)])
    grad.save(os.path.join(out, "gradient.jpg"), quality=95, subsampling=0)
    data = open(os.path.join(out, "gradient.jpg"), "rb").read()
    # Cut inside the entropy-coded data: headers intact, the picture not.
    open(os.path.join(out, "truncated.jpg"), "wb").write(data[: len(data) * 2 // 3])

    with open(os.path.join(out, "not-a-picture.bmp"), "w") as f:
        f.write("This is a text file that calls itself a bitmap.\n")
    open(os.path.join(out, "empty.jpg"), "wb").close()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures")
