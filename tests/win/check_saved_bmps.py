#!/usr/bin/python3
"""Reads every save_L_T_R_B.bmp written by picture_file_test with PIL and
compares it with the crop (L, T, R, B) of the 13 x 9 test pattern."""
import glob
import os
import sys
from PIL import Image


def pattern(x, y):
    return ((x * 37 + y * 11) & 255, (x * 5 + y * 53 + 20) & 255, ((x * 17) ^ (y * 29)) & 255)


def main(folder):
    files = sorted(glob.glob(os.path.join(folder, "save_*.bmp")))
    if len(files) < 4:
        print(f"expected at least 4 saved files in {folder}, found {len(files)}")
        return 1
    failures = 0
    for path in files:
        left, top, right, bottom = map(int, os.path.basename(path)[5:-4].split("_"))
        with Image.open(path) as img:
            if img.format != "BMP" or img.mode != "RGB" or img.size != (right - left, bottom - top):
                print(f"{path}: {img.format} {img.mode} {img.size}")
                failures += 1
                continue
            for y in range(bottom - top):
                for x in range(right - left):
                    want = pattern(left + x, top + y)
                    got = img.getpixel((x, y))
                    if got != want:
                        print(f"{path}: pixel ({x},{y}) is {got}, expected {want}")
                        failures += 1
                        break
        print(f"{os.path.basename(path)}: {right - left} x {bottom - top} decoded and matches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
