#!/usr/bin/python3
"""Writes synthetic flatbed scans of photo prints, each with a JSON file saying
where the prints are, so Auto Select can be measured against known answers.

  tools/make_test_pages.py --out DIR --count N [--seed S] [--dpi 300 | 150,300,600]
      [--families single,grid,...] [--format png|jpeg|mixed] [--single N] [--preview]

Page i draws everything from a generator seeded with (seed, i), so --single i
makes that page again on its own. Each photo's rectangle is in image pixels,
origin top-left, right and bottom exclusive, around the whole print (white
border and edge line included, shadow not); "angle" is in degrees,
counter-clockwise as seen on screen.
"""
import argparse
import json
import math
import os
import sys
import time

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

FAMILIES = ["single", "grid", "white_border", "dark", "mixed_sizes", "tilted",
            "tight_gaps", "edge_strip", "empty"]
SIZES = [(50, 70), (64, 89), (76, 127), (89, 127), (102, 152), (127, 178)]  # mm, by area
SMALL, LARGE = [(64, 89), (50, 70)], [(127, 178), (102, 152)]
PAPERS = [(210.0, 297.0), (215.9, 279.4)]  # A4, US Letter, portrait
COUNTS = {"single": (1, 1), "white_border": (1, 4), "dark": (1, 4), "mixed_sizes": (3, 6),
          "tilted": (1, 4), "tight_gaps": (2, 4), "edge_strip": (1, 4)}


class Page:
    """What one page draws from: its generator, resolution and lid."""

    def __init__(self, rng, dpi):
        self.rng, self.dpi = rng, dpi
        wmm, hmm = PAPERS[rng.integers(2)]
        self.w, self.h = round(self.px(wmm)), round(self.px(hmm))
        self.lid = float(rng.uniform(205, 245))
        tint = rng.integers(-2, 3, 3) if rng.random() < 0.5 else np.zeros(3)
        self.lid_rgb = self.lid + tint.astype(np.float32)

    def px(self, mm):
        return mm / 25.4 * self.dpi

    def u(self, lo, hi):
        return float(self.rng.uniform(lo, hi))


# ---------------------------------------------------------------- pictures

def picture(pg, w, h, style):
    """A photograph's picture area, w x h pixels: smooth colour fields and
    shapes, made small and scaled up, as real photos are mostly soft."""
    rng = pg.rng
    s = min(1.0, 480.0 / max(w, h))
    sw, sh = max(2, round(w * s)), max(2, round(h * s))
    if rng.random() < 0.5:
        xx = np.linspace(0, 1, sw, dtype=np.float32)[None, :]
        yy = np.linspace(0, 1, sh, dtype=np.float32)[:, None]
        field = np.zeros((sh, sw, 3), np.float32) + rng.uniform(60, 190, 3).astype(np.float32)
        for _ in range(rng.integers(2, 5)):
            fx, fy = rng.uniform(-2.5, 2.5, 2)
            wave = np.sin(2 * np.pi * (fx * xx + fy * yy) + rng.uniform(0, 2 * np.pi))
            field += wave[..., None] * rng.uniform(-60, 60, 3).astype(np.float32)
        im = Image.fromarray(np.clip(field, 0, 255).astype(np.uint8))
    else:
        gx, gy = rng.integers(2, 7, 2)
        tiny = Image.fromarray(rng.integers(20, 236, (gy, gx, 3)).astype(np.uint8))
        im = tiny.resize((sw, sh), Image.BICUBIC)
    draw = ImageDraw.Draw(im)
    for _ in range(rng.integers(0, 11)):
        x0, y0 = rng.uniform(-0.2, 1.0) * sw, rng.uniform(-0.2, 1.0) * sh
        x1, y1 = x0 + rng.uniform(0.05, 0.5) * sw, y0 + rng.uniform(0.05, 0.5) * sh
        fill = tuple(int(v) for v in rng.integers(0, 256, 3))
        (draw.ellipse if rng.random() < 0.6 else draw.rectangle)([x0, y0, x1, y1], fill=fill)
    im = im.filter(ImageFilter.GaussianBlur(pg.u(0, 2)))
    a = np.asarray(im, np.float32)
    grey = a.mean(axis=2, keepdims=True)
    a = grey + (a - grey) * pg.u(0.35, 1.0)  # real photos are seldom this colourful
    if style == "dark":
        lo, hi = pg.u(0, 8), pg.u(35, 70)
    else:
        lo, hi = pg.u(5, 50), pg.u(175, 235)
    a = lo + a * ((hi - lo) / 255.0)
    if style == "dark" and rng.random() < 0.3:  # a lamp or a window in a night shot
        for _ in range(rng.integers(1, 4)):
            cx, cy, r = rng.uniform(0.1, 0.9) * sw, rng.uniform(0.1, 0.9) * sh, pg.u(2, 0.05 * sw + 3)
            yy, xx = np.ogrid[:sh, :sw]
            m = np.clip(r - np.hypot(xx - cx, yy - cy), 0, 1)[..., None]
            a += (rng.uniform(120, 230, 3).astype(np.float32) - a) * m
    if style in ("bright", "pale_edges"):
        # Sky or a pale background running into the picture's edge, nearly paper white.
        sides = [0] if style == "bright" and rng.random() < 0.6 else \
            list(rng.choice(4, rng.integers(1, 4 if style == "pale_edges" else 2), replace=False))
        xx = np.linspace(0, 1, sw, dtype=np.float32)[None, :]
        yy = np.linspace(0, 1, sh, dtype=np.float32)[:, None]
        dist = [yy, 1 - xx, 1 - yy, xx]
        t = np.zeros((sh, sw), np.float32)
        for side in sides:
            depth = pg.u(0.15, 0.5)
            t = np.maximum(t, np.clip(1 - dist[side] / depth, 0, 1) ** pg.u(0.7, 2.0))
        top = pg.u(236, 252)
        sky = np.array([top - pg.u(0, 6), top - pg.u(0, 4), top], np.float32)
        a += (sky - a) * t[..., None]
    a += rng.normal(0, pg.u(1, 5), (sh, sw, 1)).astype(np.float32)  # grain
    im = Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8))
    return np.asarray(im.resize((w, h), Image.BICUBIC))


def print_image(pg, pr):
    """The whole upright print: paper, picture, and the dark line of its cut edge."""
    rng, w, h = pg.rng, pr["W"], pr["H"]
    paper = np.clip(pg.lid + pg.u(5, 30), 240, 254)
    img = np.empty((h, w, 3), np.uint8)
    img[:] = np.round(paper + rng.uniform(-1, 1, 3)).clip(0, 255).astype(np.uint8)
    b = round(pg.px(pr["border"]))
    img[b:h - b, b:w - b] = picture(pg, w - 2 * b, h - 2 * b, pr["style"])
    k = max(1, round(pg.u(1, 2) * pg.dpi / 300))
    lines = []
    for n in (w, h, w, h):  # top, right, bottom, left; each side its own strength
        delta = np.clip(pg.u(30, 80) * np.linspace(pg.u(0.8, 1.2), pg.u(0.8, 1.2), n, dtype=np.float32), 30, 80)
        lines.append(np.clip(pg.lid_rgb[None, :] - delta[:, None] + 0.5, 0, 255).astype(np.uint8))
    img[:k], img[:, w - k:] = lines[0][None], lines[1][:, None]
    img[h - k:], img[:, :k] = lines[2][None], lines[3][:, None]
    return img


# ---------------------------------------------------------------- layout

def draw_prints(pg, family):
    """The prints a family puts on the glass, in mm, before they are placed."""
    rng = pg.rng
    lo, hi = COUNTS[family]
    n = int(rng.integers(lo, hi + 1))
    if family == "mixed_sizes":
        sizes = [LARGE[rng.integers(2)], SMALL[rng.integers(2)]]
        sizes += [(SMALL + LARGE)[rng.choice(4, p=[0.35, 0.35, 0.1, 0.2])] for _ in range(n - 2)]
    elif family == "tight_gaps" and rng.random() < 0.6:
        sizes = [SIZES[rng.integers(len(SIZES))]] * n
    else:
        sizes = [SIZES[rng.integers(len(SIZES))] for _ in range(n)]
    upright = rng.random() < 0.5  # tight rows keep one orientation, like a sheet of reprints
    turn = [upright if family == "tight_gaps" else rng.random() < 0.5 for _ in sizes]
    return [make_print(pg, family, *((h, w) if t else (w, h))) for (w, h), t in zip(sizes, turn)]


def make_print(pg, family, w, h):
    bordered = family == "white_border" or pg.rng.random() < 0.2
    if family == "dark" or family == "white_border" and pg.rng.random() < 0.5:
        style = "dark" if family == "dark" else "pale_edges"
    else:
        style = pg.rng.choice(["bright", "mid", "dark"], p=[0.35, 0.55, 0.1])
    angle = round(pg.u(-10, 10), 2) if family == "tilted" else 0.0
    return {"w": w, "h": h, "angle": angle, "border": pg.u(3, 8) if bordered else 0.0,
            "style": str(style), "W": round(pg.px(w)), "H": round(pg.px(h))}


def resize(pg, pr, w, h):
    pr.update(w=w, h=h, W=round(pg.px(w)), H=round(pg.px(h)))


def slot(pr):
    """Whole pixels that surely hold the (rotated) print."""
    c, s = abs(math.cos(math.radians(pr["angle"]))), abs(math.sin(math.radians(pr["angle"])))
    if s == 0:
        return pr["W"], pr["H"]
    return (math.ceil(pr["W"] * c + pr["H"] * s) + 1, math.ceil(pr["W"] * s + pr["H"] * c) + 1)


def pack(slots, area, gap, jitter, start):
    """Rows from the area's top-left corner, as people lay prints on the glass."""
    x0, y0, x1, y1 = area
    x, y, row_h, pos = x0 + start[0], y0 + start[1], 0, []
    for w, h in slots:
        if x + w > x1 and row_h:
            x, y, row_h = x0 + start[0] + jitter(), y + row_h + gap(), 0
        if x + w > x1:
            return None
        dy = jitter()
        pos.append((x, y + dy))
        row_h, x = max(row_h, h + dy), x + w + gap()
    return pos if y + row_h <= y1 else None


def settle(rng, pos, slots, area, anchor):
    """Moves a layout about the free space and mirrors it, so prints sit in
    any corner, except on an axis anchored to an edge strip."""
    x0, y0, x1, y1 = area
    right = max(x + w for (x, _), (w, _) in zip(pos, slots))
    bottom = max(y + h for (_, y), (_, h) in zip(pos, slots))
    sx = 0 if anchor[0] or rng.random() < 0.5 else int(rng.integers(0, x1 - right + 1))
    sy = 0 if anchor[1] or rng.random() < 0.5 else int(rng.integers(0, y1 - bottom + 1))
    fx = anchor[0] == "high" or (not anchor[0] and rng.random() < 0.3)
    fy = anchor[1] == "high" or (not anchor[1] and rng.random() < 0.2)
    out = []
    for (x, y), (w, h) in zip(pos, slots):
        x, y = x + sx, y + sy
        out.append((x0 + x1 - x - w if fx else x, y0 + y1 - y - h if fy else y))
    return out


def grid_layout(pg, area):
    """Six equal prints, two by three, with one gap between all of them."""
    rng = pg.rng
    aw, ah = area[2] - area[0], area[3] - area[1]
    fits = []
    for w, h in SIZES:
        for W, H in ((w, h), (h, w)):
            for cols, rows in ((2, 3), (3, 2)):
                room = min((aw - cols * round(pg.px(W))) / (cols - 1),
                           (ah - rows * round(pg.px(H))) / (rows - 1))
                if room >= math.ceil(pg.px(3)) + 1:
                    fits.append((W, H, cols, rows, room))
    if not fits:
        return [], []
    W, H, cols, rows, room = fits[rng.integers(len(fits))]
    gap = min(math.ceil(pg.px(pg.u(3, 10))), int(room))
    prints = [make_print(pg, "grid", W, H) for _ in range(6)]
    sw, sh = prints[0]["W"], prints[0]["H"]
    pos = [(area[0] + c * (sw + gap), area[1] + r * (sh + gap)) for r in range(rows) for c in range(cols)]
    start = (int(pg.px(pg.u(0, 10))), int(pg.px(pg.u(0, 10))))
    if all(x + sw + start[0] <= area[2] and y + sh + start[1] <= area[3] for x, y in pos):
        pos = [(x + start[0], y + start[1]) for x, y in pos]
    return prints, settle(rng, pos, [(sw, sh)] * 6, area, (None, None))


def layout(pg, family, area, anchor):
    """Places the family's prints; fewer or smaller ones when they do not fit."""
    rng = pg.rng
    if family == "empty":
        return [], []
    if family == "grid":
        return grid_layout(pg, area)
    prints = draw_prints(pg, family)
    g_lo = pg.u(4, 12)
    g_hi = min(25.0, g_lo + pg.u(0, 13))
    for attempt in range(60):
        if attempt and attempt % 6 == 0:
            if attempt % 12 == 0 and len(prints) > COUNTS[family][0]:
                prints.pop()
            else:  # the largest print becomes the next size down
                k = max(range(len(prints)), key=lambda i: prints[i]["W"] * prints[i]["H"])
                w, h = prints[k]["w"], prints[k]["h"]
                nw, nh = SIZES[max(0, SIZES.index((min(w, h), max(w, h))) - 1)]
                resize(pg, prints[k], *((nw, nh) if w < h else (nh, nw)))
        elif attempt and family != "tight_gaps":  # turn one print the other way
            k = int(rng.integers(len(prints)))
            resize(pg, prints[k], prints[k]["h"], prints[k]["w"])
        # Shelves pack best tallest first; try that once random orders keep failing.
        order = prints if attempt < 10 else sorted(prints, key=lambda q: -slot(q)[1])
        relax = max(0.0, 1 - attempt / 20)
        lo, hi = 4 + (g_lo - 4) * relax, 4 + (g_hi - 4) * relax
        if family == "tight_gaps":
            g3 = round(pg.px(3.0))
            gap, jitter = (lambda: g3), (lambda: 0)
        else:
            gap = lambda: int(round(pg.px(rng.uniform(lo, hi))))
            jitter = lambda: int(pg.px(rng.uniform(0, 6))) if rng.random() < 0.4 else 0
        start = [int(pg.px(pg.u(0, 2) if a else pg.u(0, 12) * relax)) for a in anchor]
        slots = [slot(q) for q in order]
        pos = pack(slots, area, gap, jitter, start)
        if pos:
            return order, settle(rng, pos, slots, area, anchor)
    return [], []


# ---------------------------------------------------------------- drawing

def local(x0, y0, x1, y1, cx, cy, angle):
    """Pixel centres of a region in a print's own axes (u across, v down)."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    dx = (np.arange(x0, x1, dtype=np.float32) + 0.5 - cx)[None, :]
    dy = (np.arange(y0, y1, dtype=np.float32) + 0.5 - cy)[:, None]
    return dx * c - dy * s, dx * s + dy * c, abs(c) + abs(s)


def shadow(u, v, pr, width, shift):
    """How much of a print's shadow falls at (u, v): a copy of the print moved
    half a shadow width away from the lamp, with soft edges, squared to fade."""
    a = np.clip((pr["W"] / 2 - np.abs(u - shift[0])) / width + 0.5, 0, 1) * \
        np.clip((pr["H"] / 2 - np.abs(v - shift[1])) / width + 0.5, 0, 1)
    return a * a


def shade(page, box, cx, cy, pr, width, depth, shift):
    x0, y0, x1, y1 = max(box[0], 0), max(box[1], 0), min(box[2], page.shape[1]), min(box[3], page.shape[0])
    if x0 < x1 and y0 < y1:
        u, v, _ = local(x0, y0, x1, y1, cx, cy, pr["angle"])
        reg = page[y0:y1, x0:x1].astype(np.float32) - depth * shadow(u, v, pr, width, shift)[..., None]
        page[y0:y1, x0:x1] = np.clip(reg + 0.5, 0, 255).astype(np.uint8)


def place_print(pg, page, pr, x, y, sw, sh, away):
    """Draws one print and its shadow in slot (x, y); returns the print's box."""
    img = print_image(pg, pr)
    width, depth = max(1.0, pg.px(pg.u(0.3, 1.0))), pg.u(4, 15)
    ext = math.ceil(width * 1.5) + 2
    ang = math.radians(pr["angle"])
    c, s = math.cos(ang), math.sin(ang)
    # The shadow's offset, turned into the print's own axes.
    shift = ((away[0] * c - away[1] * s) * width / 2, (away[0] * s + away[1] * c) * width / 2)
    if pr["angle"] == 0:
        l, t, r, b = x, y, x + pr["W"], y + pr["H"]
        cx, cy = (l + r) / 2, (t + b) / 2
        page[t:b, l:r] = img
    else:
        half_w = (pr["W"] * abs(c) + pr["H"] * abs(s)) / 2
        half_h = (pr["W"] * abs(s) + pr["H"] * abs(c)) / 2
        cx = x + sw / 2 + pg.u(-1, 1) * (sw / 2 - half_w)
        cy = y + sh / 2 + pg.u(-1, 1) * (sh / 2 - half_h)
        l, t = max(0, math.floor(cx - half_w)), max(0, math.floor(cy - half_h))
        r, b = min(page.shape[1], math.ceil(cx + half_w)), min(page.shape[0], math.ceil(cy + half_h))
        # Content and coverage share one mapping: page pixel centre -> print axes.
        pad = 2
        src = Image.fromarray(np.pad(img, ((pad, pad), (pad, pad), (0, 0)), mode="edge"))
        ox, oy = l - cx, t - cy
        coeffs = (c, -s, ox * c - oy * s + pr["W"] / 2 + pad,
                  s, c, ox * s + oy * c + pr["H"] / 2 + pad)
        rot = np.asarray(src.transform((r - l, b - t), Image.AFFINE, coeffs, resample=Image.BICUBIC),
                         np.float32)
        u, v, foot = local(l, t, r, b, cx, cy, pr["angle"])
        cov = np.clip((pr["W"] / 2 - np.abs(u)) / foot + 0.5, 0, 1) * \
            np.clip((pr["H"] / 2 - np.abs(v)) / foot + 0.5, 0, 1)
        reg = page[t:b, l:r].astype(np.float32)
        reg -= depth * shadow(u, v, pr, width, shift)[..., None]
        reg += (rot - reg) * cov[..., None]
        page[t:b, l:r] = np.clip(reg + 0.5, 0, 255).astype(np.uint8)
    # The shadow outside the box, in the bands on the sides away from the lamp.
    bx = (r, r + ext) if away[0] > 0 else (l - ext, l)
    by = (b, b + ext) if away[1] > 0 else (t - ext, t)
    shade(page, (bx[0], t - ext, bx[1], b + ext), cx, cy, pr, width, depth, shift)
    shade(page, (l, by[0], r, by[1]), cx, cy, pr, width, depth, shift)
    return l, t, r, b


def edge_strips(pg, family):
    """A dark band where the glass or lid frame shows along one or two edges."""
    rng = pg.rng
    if family != "edge_strip" and not (family == "empty" and rng.random() < 0.3):
        return []
    sides = rng.choice(4, rng.integers(1, 3), replace=False)  # left, top, right, bottom
    strips = []
    for side in sides:
        wid, trans = pg.px(pg.u(1, 8)), pg.px(pg.u(0.5, 2))
        skew = pg.px(pg.u(-0.5, 0.5))
        strips.append({"side": int(side), "w": wid, "skew": skew, "trans": trans,
                       "value": pg.u(15, 90), "vary": pg.u(0, 8),
                       "extent": wid + abs(skew) + trans / 2})
    return strips


def draw_strip(page, st):
    views = [page, page.transpose(1, 0, 2), page[:, ::-1], page[::-1].transpose(1, 0, 2)]
    view = views[st["side"]]
    n, ext = view.shape[0], int(math.ceil(st["extent"])) + 1
    along = np.linspace(0, 1, n, dtype=np.float32)[:, None]
    width = st["w"] + st["skew"] * along
    e = np.arange(ext, dtype=np.float32)[None, :] + 0.5
    t = np.clip((width + st["trans"] / 2 - e) / st["trans"], 0, 1)
    a = (t * t * (3 - 2 * t))[..., None]
    value = st["value"] + st["vary"] * np.sin(along * 3 + st["w"])[..., None]
    reg = view[:, :ext].astype(np.float32)
    view[:, :ext] = np.clip(reg + (value - reg) * a + 0.5, 0, 255).astype(np.uint8)


def dust(pg, page, dots, hairs):
    rng, (h, w) = pg.rng, page.shape[:2]
    for _ in range(dots):
        r = max(0.5, pg.u(1, 4) * pg.dpi / 300 / 2)
        cx, cy, n = pg.u(0, w), pg.u(0, h), int(math.ceil(r)) + 1
        x0, y0, x1, y1 = max(0, int(cx) - n), max(0, int(cy) - n), min(w, int(cx) + n + 1), min(h, int(cy) + n + 1)
        u, v, _ = local(x0, y0, x1, y1, cx, cy, pg.u(0, 180))
        dist = np.sqrt(u * u + (v / pg.u(0.6, 1.0)) ** 2)
        a = (np.clip(r - dist + 0.5, 0, 1) * pg.u(0.7, 1.0))[..., None]
        reg = page[y0:y1, x0:x1].astype(np.float32)
        page[y0:y1, x0:x1] = (reg + (pg.u(40, 170) - reg) * a + 0.5).astype(np.uint8)
    for _ in range(hairs):
        length, theta = pg.px(pg.u(1, 4)), pg.u(0, 2 * math.pi)
        p0 = np.array([pg.u(0, w), pg.u(0, h)])
        p2 = p0 + length * np.array([math.cos(theta), math.sin(theta)])
        p1 = (p0 + p2) / 2 + pg.u(-0.3, 0.3) * length * np.array([-math.sin(theta), math.cos(theta)])
        t = np.linspace(0, 1, int(length * 3) + 2)[:, None]
        pts = ((1 - t) ** 2 * p0 + 2 * t * (1 - t) * p1 + t * t * p2).astype(int)
        thick = max(1, round(pg.dpi / 300))
        pts = np.concatenate([pts + (i, j) for i in range(thick) for j in range(thick)])
        pts = np.unique(pts[(pts[:, 0] >= 0) & (pts[:, 0] < w) & (pts[:, 1] >= 0) & (pts[:, 1] < h)], axis=0)
        reg = page[pts[:, 1], pts[:, 0]].astype(np.float32)
        page[pts[:, 1], pts[:, 0]] = (reg + (pg.u(60, 150) - reg) * pg.u(0.6, 1.0) + 0.5).astype(np.uint8)


def make_page(seed, index, dpis, family):
    """Renders page `index`; returns the RGB array, its dpi and its photos."""
    rng = np.random.default_rng([seed, index])
    pg = Page(rng, int(dpis[rng.integers(len(dpis))]))
    h, w, band = pg.h, pg.w, 512
    # Lid and lamp: linear along the long axis, gentle falloff towards long edges.
    amp = pg.u(4, 15)
    lin = amp * pg.u(0.4, 0.8)
    rows = -lin * np.linspace(0, 1, h, dtype=np.float32)[::1 if rng.random() < 0.5 else -1]
    x = np.linspace(0, 1, w, dtype=np.float32)
    falloff = [(2 * x - 1) ** 2, x * x, (1 - x) ** 2][rng.integers(3)]
    cols = -(amp - lin) * falloff
    page = np.empty((h, w, 3), np.uint8)
    for y0 in range(0, h, band):
        lid = rows[y0:y0 + band, None, None] + cols[None, :, None] + pg.lid_rgb
        page[y0:y0 + band] = np.clip(lid + 0.5, 0, 255).astype(np.uint8)
    strips = edge_strips(pg, family)
    for st in strips:
        draw_strip(page, st)
    margin = [pg.px(2)] * 4
    for st in strips:
        margin[st["side"]] += st["extent"]
    area = (math.ceil(margin[0]), math.ceil(margin[1]), int(w - margin[2]), int(h - margin[3]))
    sides = {st["side"] for st in strips}
    anchor = ("low" if 0 in sides else "high" if 2 in sides else None,
              "low" if 1 in sides else "high" if 3 in sides else None)
    if family == "edge_strip" and rng.random() < 0.4:
        anchor = (None, None)  # not every print is pushed up against the strip
    prints, pos = layout(pg, family, area, anchor)
    away = (1 if rng.random() < 0.5 else -1, 1 if rng.random() < 0.5 else -1)
    photos = []
    for pr, (x, y) in zip(prints, pos):
        sw, sh = slot(pr)
        l, t, r, b = place_print(pg, page, pr, x, y, sw, sh, away)
        photos.append({"left": l, "top": t, "right": r, "bottom": b, "angle": pr["angle"],
                       "kind": "white_border" if pr["border"] else "borderless",
                       "picture": pr["style"]})
    dust(pg, page, int(rng.integers(0 if family == "empty" else 1, 21)), int(rng.integers(0, 3)))
    if rng.random() < 0.5:  # scanner optics are never quite sharp: a Gaussian of 0.4-0.7 px
        g = math.exp(-0.5 / pg.u(0.4, 0.7) ** 2)
        k = np.array([g, 1, g]) / (1 + 2 * g)
        page = np.array(Image.fromarray(page).filter(ImageFilter.Kernel((3, 3), np.outer(k, k).ravel().tolist(), 1)))
    sigma, rho = pg.u(1.5, 4), pg.u(0.75, 0.95)
    for y0 in range(0, h, band):
        blk = page[y0:y0 + band].astype(np.float32)
        blk += rng.standard_normal(blk.shape[:2], np.float32)[..., None] * (sigma * rho)
        blk += rng.standard_normal(blk.shape, np.float32) * (sigma * math.sqrt(1 - rho * rho))
        page[y0:y0 + band] = np.clip(blk + 0.5, 0, 255).astype(np.uint8)
    return page, pg.dpi, photos, rng


def write_page(args, dpis, families, index):
    family = families[(index - 1) % len(families)]
    page, dpi, photos, rng = make_page(args.seed, index, dpis, family)
    fmt = args.format if args.format != "mixed" else ("png" if rng.random() < 0.5 else "jpeg")
    quality = int(rng.integers(75, 96)) if fmt == "jpeg" else None
    name = "page_%04d.%s" % (index, "jpg" if fmt == "jpeg" else "png")
    im = Image.fromarray(page, "RGB")
    if fmt == "jpeg":
        im.save(os.path.join(args.out, name), quality=quality, dpi=(dpi, dpi))
    else:  # fast compression: scan noise barely compresses anyway
        im.save(os.path.join(args.out, name), dpi=(dpi, dpi), compress_level=1)
    meta = {"file": name, "width": page.shape[1], "height": page.shape[0], "dpi": dpi,
            "format": fmt, "quality": quality, "family": family, "photos": photos}
    with open(os.path.join(args.out, "page_%04d.json" % index), "w") as f:
        json.dump(meta, f, indent=1)
    if args.preview:
        os.makedirs(os.path.join(args.out, "preview"), exist_ok=True)
        k = max(1, round(page.shape[0] / 1000))
        small = im.reduce(k)
        draw = ImageDraw.Draw(small)
        for p in photos:
            draw.rectangle([p["left"] / k, p["top"] / k, p["right"] / k - 1, p["bottom"] / k - 1],
                           outline=(255, 0, 0))
        small.save(os.path.join(args.out, "preview", "page_%04d.png" % index))
    return meta


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--count", type=int)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--dpi", default="300", help="one value or a comma list, chosen per page")
    ap.add_argument("--families", default=",".join(FAMILIES))
    ap.add_argument("--format", choices=["png", "jpeg", "mixed"], default="mixed")
    ap.add_argument("--single", type=int, metavar="N", help="make only page N of the set")
    ap.add_argument("--preview", action="store_true", help="also small copies with the boxes in red")
    args = ap.parse_args()
    families = args.families.split(",")
    unknown = [f for f in families if f not in FAMILIES]
    if unknown or (args.count is None and args.single is None):
        ap.error("unknown families %s" % unknown if unknown else "--count or --single is needed")
    dpis = [int(d) for d in args.dpi.split(",")]
    os.makedirs(args.out, exist_ok=True)
    for index in [args.single] if args.single else range(1, args.count + 1):
        start = time.perf_counter()
        meta = write_page(args, dpis, families, index)
        print("%s  %-12s %4d dpi  %d photos  %.2f s" % (meta["file"], meta["family"], meta["dpi"],
                                                       len(meta["photos"]), time.perf_counter() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
