#!/usr/bin/python3
"""Helper of auto_select_e2e.sh, independent of the program's own code.

  auto_select_check.py check PAGE.png PAGE.json INI DIR [turned]

Reads the selections Auto Select made from the default templet in INI and
checks that they are the page's photographs, one each, and that DIR/1.bmp ..
N.bmp are the page (turned by 180 degrees with "turned") cut at them.
"""
import json
import sys

import numpy as np
from PIL import Image

from canvas_page import default_templet

SLACK = 2  # pixels a side may miss of a print's anti-aliased edge


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def holds(outer, inner):
    return (outer[0] <= inner[0] + SLACK and outer[1] <= inner[1] + SLACK and
            inner[2] <= outer[2] + SLACK and inner[3] <= outer[3] + SLACK)


def check(page_path, truth_path, ini, folder, turned):
    page = np.asarray(Image.open(page_path).convert("RGB"))
    if turned:
        page = page[::-1, ::-1]
    photos = [(p["left"], p["top"], p["right"], p["bottom"]) for p in json.load(open(truth_path))["photos"]]
    records = {index: record[:4] for index, record in default_templet(ini).items()}
    failures = 0
    if sorted(records) != list(range(1, len(photos) + 1)):
        print(f"{len(records)} selections, expected {len(photos)} photographs")
        return 1
    for index in range(1, len(photos) + 1):
        rect = records[index]
        held = [p for p in photos if holds(rect, p)]
        touched = [p for p in photos if overlaps(rect, p)]
        if len(held) != 1 or len(touched) != 1:
            print(f"selection {index} {rect} holds {held} and touches {touched}")
            failures += 1
        saved = Image.open(f"{folder}/{index}.bmp")
        left, top, right, bottom = rect
        if saved.mode != "RGB" or saved.size != (right - left, bottom - top):
            print(f"{index}.bmp: {saved.mode} {saved.size}, expected RGB {(right - left, bottom - top)}")
            failures += 1
        elif not np.array_equal(np.asarray(saved), page[top:bottom, left:right]):
            print(f"{index}.bmp differs from the page cut at {rect}")
            failures += 1
        else:
            print(f"{index}.bmp is the page cut at {rect}, one whole photograph {held[0]}")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 6 or sys.argv[1] != "check":
        sys.exit(__doc__)
    sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], len(sys.argv) > 6 and sys.argv[6] == "turned"))
