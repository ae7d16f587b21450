#!/usr/bin/python3
"""The inventory page's art: its cards, tabs, chips and preview stage, the two currency icons, the emote and
sentence pack icons, the emote packs' frames and the sentence packs' texts.

Writes content/pages/economy/inventory/* and their catalogue entries.
"""
import json
import math
import os

import numpy as np
from PIL import Image

import artlib as A

FOLDER = "pages/economy/inventory"
OUT = os.path.join(A.CONTENT, FOLDER)


def layer(w, h):
    return A.Layer(w, h)


def box(l, w, h, r, inset=0.0):
    x, y = l.grid()
    return A.rounded_box(x, y, 0, 0, w / 2 - inset, h / 2 - inset, r)


def card(w, h, r, top, bottom, rim=None, rim_px=2.0):
    """A rounded card with a vertical gradient and an optional rim."""
    l = layer(w, h)
    x, y = l.grid()
    t = (y + h / 2) / h
    d = box(l, w, h, r, 1)
    if rim:
        l.over(A.hex_rgb(rim), A.cover(d, 1))
        d = box(l, w, h, r, 1 + rim_px)
    l.over(A.mix(A.hex_rgb(bottom), A.hex_rgb(top), t), A.cover(d, 1))
    return l.image()


def outline(w, h, r, colour, px):
    l = layer(w, h)
    d = box(l, w, h, r, 1)
    ring = np.maximum(d, -(d + px))
    l.over(A.hex_rgb(colour), A.cover(ring, 1))
    return l.image()


def stage(w, h):
    """The preview's backdrop: a dark stage with a soft spotlight from above."""
    l = layer(w, h)
    x, y = l.grid()
    d = box(l, w, h, 22, 1)
    glow = np.exp(-((x / (w * 0.42)) ** 2 + ((y - h * 0.18) / (h * 0.55)) ** 2))
    l.over(A.mix(A.hex_rgb("#141b33"), A.hex_rgb("#3a4f8f"), glow), A.cover(d, 1))
    floor = np.exp(-((x / (w * 0.30)) ** 2 + ((y + h * 0.30) / (h * 0.06)) ** 2)) * 0.35
    l.over((1, 1, 1), floor * A.cover(d, 1))
    return l.image()


def disc(size, colour, rim):
    l = layer(size, size)
    x, y = l.grid()
    d = np.hypot(x, y) - (size / 2 - 1)
    l.over(A.hex_rgb(rim), A.cover(d, 1))
    l.over(A.hex_rgb(colour), A.cover(d + 2, 1))
    return l


def coin(size=28):
    l = disc(size, "#ffc93c", "#c98a12")
    x, y = l.grid()
    l.over(A.hex_rgb("#fff1a8"), A.cover(A.star_sdf(x, y, size * 0.27, size * 0.12), 1))
    shine = np.exp(-(((x + size * 0.14) / (size * 0.12)) ** 2 + ((y - size * 0.16) / (size * 0.08)) ** 2))
    l.over((1, 1, 1), shine * 0.55 * A.cover(np.hypot(x, y) - size / 2 + 3, 1))
    return l.image()


def cash(size=28):
    l = layer(size, size)
    x, y = l.grid()
    for k, (dx, dy, c) in enumerate([(-3, -4, "#2e8b57"), (0, 0, "#3fbf74")]):
        d = A.rounded_box(x, y, dx * size / 48, dy * size / 48, size * 0.42, size * 0.26, 3)
        l.over(A.hex_rgb("#1d6b40"), A.cover(d, 1))
        l.over(A.hex_rgb(c), A.cover(d + 1.5, 1))
    l.over(A.hex_rgb("#d8ffe6"), A.cover(np.hypot(x, y) - size * 0.12, 1))
    l.over(A.hex_rgb("#2e8b57"), A.cover(np.hypot(x, y) - size * 0.06, 1))
    return l.image()


def levelup(size=28):
    # A blue badge with a gold arrow pointing up: the inbox's level-up reward.
    l = disc(size, "#4f8cff", "#1f4fb3")
    x, y = l.grid()
    head = np.maximum(np.abs(x) * 0.9 + (y - size * 0.2), -(y + size * 0.02))
    shaft = A.rounded_box(x, y, 0, -size * 0.12, size * 0.09, size * 0.17, 1)
    l.over(A.hex_rgb("#ffd54a"), A.cover(np.minimum(head, shaft), 1))
    return l.image()


FACES = [  # face colour, mouth kind
    ("#ffd54a", "laugh"), ("#ffb74d", "wow"), ("#ff7961", "angry"), ("#81d4fa", "cool"),
]


def face(size, colour, kind, phase=0.0):
    """A round emote face; `phase` (0..1) animates it: a bounce and its own gesture."""
    l = layer(size, size)
    x, y = l.grid()
    bounce = math.sin(phase * 2 * math.pi) * size * 0.04
    y = y - bounce
    r = size * 0.42
    d = np.hypot(x, y) - r
    l.over(A.hex_rgb("#5d3a00") if kind != "cool" else A.hex_rgb("#01579b"), A.cover(d, 1))
    l.over(A.hex_rgb(colour), A.cover(d + 3, 1))
    shine = np.exp(-(((x + r * 0.35) / (r * 0.35)) ** 2 + ((y - r * 0.45) / (r * 0.2)) ** 2))
    l.over((1, 1, 1), shine * 0.5 * A.cover(d + 3, 1))
    ink = A.hex_rgb("#3b2400")
    ex, ey = r * 0.36, r * 0.22
    if kind == "cool":
        for s in (-1, 1):
            l.over((0.05, 0.05, 0.1), A.cover(A.rounded_box(x, y, s * ex, ey, r * 0.3, r * 0.14, r * 0.08), 1))
        l.over((0.05, 0.05, 0.1), A.cover(A.rounded_box(x, y, 0, ey + r * 0.06, r * 0.5, r * 0.03, 1), 1))
    elif kind == "laugh":
        for s in (-1, 1):
            arc = np.abs(np.hypot(x - s * ex, y - ey + r * 0.08) - r * 0.14) - r * 0.035
            l.over(ink, A.cover(np.maximum(arc, -(y - ey + r * 0.02)), 1))
    else:
        for s in (-1, 1):
            eye = np.hypot((x - s * ex) / 0.8, y - ey) - r * (0.13 if kind == "wow" else 0.1)
            l.over(ink, A.cover(eye, 1))
            if kind == "angry":
                brow = A.seg_dist(x, y, (s * ex * 0.4, ey + r * 0.2, s * ex * 1.4, ey + r * 0.34)) - r * 0.05
                l.over(ink, A.cover(brow, 1))
    open_ = 0.5 + 0.5 * math.sin(phase * 2 * math.pi)
    if kind == "laugh":
        mouth = np.maximum(np.hypot(x, y + r * 0.12) - r * (0.5 + 0.06 * open_), y + r * 0.12)
        l.over(A.hex_rgb("#7a1f1f"), A.cover(mouth, 1))
        tongue = np.maximum(np.hypot(x, y + r * 0.55) - r * 0.22, mouth)
        l.over(A.hex_rgb("#ff8a80"), A.cover(tongue, 1))
    elif kind == "wow":
        l.over(A.hex_rgb("#7a1f1f"), A.cover(np.hypot(x / 0.8, y + r * 0.38) - r * (0.14 + 0.08 * open_), 1))
    elif kind == "angry":
        frown = np.abs(np.hypot(x, y + r * 0.8) - r * 0.4) - r * 0.05
        l.over(ink, A.cover(np.maximum(frown, -(y + r * 0.58)), 1))
    else:
        smile = np.abs(np.hypot(x, y + r * 0.05) - r * 0.45) - r * 0.05
        l.over(ink, A.cover(np.maximum(smile, y + r * 0.3), 1))
    return l.image()


BUBBLES = ["#4fc3f7", "#aed581", "#ffb74d", "#ce93d8"]


def bubble(size, colour):
    """A sentence pack's icon: a speech bubble with three dots."""
    l = layer(size, size)
    x, y = l.grid()
    body = A.rounded_box(x, y, 0, size * 0.06, size * 0.42, size * 0.30, size * 0.14)
    tail = A.polygon_sdf(x, y, [(size * 0.10, -size * 0.20), (size * 0.30, -size * 0.20), (size * 0.28, -size * 0.42)])
    d = np.minimum(body, tail)
    l.over(A.hex_rgb("#263238"), A.cover(d, 1))
    l.over(A.hex_rgb(colour), A.cover(d + 3, 1))
    for k in (-1, 0, 1):
        l.over((1, 1, 1), A.cover(np.hypot(x - k * size * 0.2, y - size * 0.06) - size * 0.07, 1))
    return l.image()


SENTENCES = {
    "INVENTORY_SENTENCE_001": ["آفرین!", "ضربه‌ی قشنگی بود", "دمت گرم", "عالی بازی کردی"],
    "INVENTORY_SENTENCE_002": ["سلام!", "موفق باشی", "بازی خوبی بود", "دوباره بازی کنیم؟"],
    "INVENTORY_SENTENCE_003": ["اوه!", "شانس آوردی", "نزدیک بود", "صبر کن ببین"],
    "INVENTORY_SENTENCE_004": ["ممنون", "ببخشید", "خداحافظ", "تا بعد!"],
}


def main():
    entries = {}
    ui = [
        ("cell_card", card(150, 176, 18, "#ffffff", "#dfe4ee", rim="#9aa7c7")),
        ("cell_highlight", outline(158, 184, 22, "#ffd54a", 5)),
        ("tab", card(150, 54, 16, "#5b6fb8", "#3b4a86", rim="#2a3566")),
        ("tab_indicator", outline(158, 62, 20, "#ffd54a", 4)),
        ("chip", card(128, 40, 20, "#5a6796", "#46527c", rim="#323b5c")),
        ("chip_selected", card(128, 40, 20, "#ffe082", "#ffb300", rim="#c77c00")),
        ("stage", stage(420, 300)),
        ("state_dot", A.Layer(1, 1).image().resize((1, 1))),
    ]
    dot = layer(20, 20)
    x, y = dot.grid()
    dot.over((1, 1, 1), A.cover(np.hypot(x, y) - 8, 1))
    ui[-1] = ("state_dot", dot.image())
    entries["inventory_ui"] = A.write_atlas("inventory_ui", [(n, i, (0.5, 0.5)) for n, i in ui], folder=FOLDER)
    for key, img in (("COIN", coin()), ("CASH", cash())):
        A.save_png(img, os.path.join(OUT, key + ".png"))
        entries[key] = {"type": "sprite", "file": FOLDER + "/" + key + ".png", "pivot": [0.5, 0.5]}
    icons = [(f"INVENTORY_EMOTE_{n:03d}", face(128, *FACES[n - 1]), (0.5, 0.5)) for n in range(1, 5)]
    entries["emote_icon_pack"] = A.write_atlas("emote_icon_pack", icons, folder=FOLDER)
    bubbles = [(f"INVENTORY_SENTENCE_{n:03d}", bubble(128, BUBBLES[n - 1]), (0.5, 0.5)) for n in range(1, 5)]
    entries["sentences_icon_pack"] = A.write_atlas("sentences_icon_pack", bubbles, folder=FOLDER)
    # Each emote pack: four emotes of four frames, "{pack}_{emote}_{frame}"; pack n starts at face n.
    for n in (1, 2):
        pack = f"INVENTORY_EMOTE_{n:03d}"
        frames = []
        for e in range(4):
            colour, kind = FACES[(n - 1 + e) % 4]
            frames += [(f"{pack}_{e}_{f}", face(112, colour, kind, f / 4), (0.5, 0.5)) for f in range(4)]
        entries[pack] = A.write_atlas(pack, frames, folder=FOLDER, max_width=4 * 116 + 4)
    for key, lines in SENTENCES.items():
        with open(os.path.join(OUT, key + ".json"), "w", encoding="utf-8") as f:
            json.dump(lines, f, ensure_ascii=False)
            f.write("\n")
        entries[key] = {"type": "text", "file": FOLDER + "/" + key + ".json"}
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
