#!/usr/bin/python3
"""The rewards inbox's preview art: the stage behind every preview, the sunburst behind a reward, a pile of coins,
a stack of banknotes, a speech bubble for sentence packs, and the level-up atlas (the list row's small badge and the preview's large one).

Writes content/pages/economy/skyrewards/*.png|json and their catalogue entries; the preview templates beside them
are written by hand.
"""
import math
import os

import numpy as np
from PIL import Image

import artlib as A
import make_inventory as inv

FOLDER = "pages/economy/skyrewards"


def stage(w, h):
    """A night-blue stage with a gold rim and a spotlight falling on its right half, where the pictures stand."""
    l = A.Layer(w, h)
    x, y = l.grid()
    outer = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, 24)
    l.over(A.hex_rgb("#c99a2e"), A.cover(outer, 1))
    inner = outer + 3
    glow = np.exp(-(((x - w * 0.22) / (w * 0.32)) ** 2 + ((y - h * 0.05) / (h * 0.75)) ** 2))
    l.over(A.mix(A.hex_rgb("#111733"), A.hex_rgb("#34478a"), glow), A.cover(inner, 1))
    floor = np.exp(-(((x - w * 0.22) / (w * 0.20)) ** 2 + ((y + h * 0.36) / (h * 0.07)) ** 2)) * 0.3
    l.over((1, 1, 1), floor * A.cover(inner, 1))
    sheen = np.clip((y - h * 0.1) / (h * 0.4), 0, 1) * 0.08
    l.over((1, 1, 1), sheen * A.cover(inner, 1))
    return l.image()


def rays(size, n=14):
    """A soft golden sunburst, strongest at the centre and gone at the edge."""
    l = A.Layer(size, size)
    x, y = l.grid()
    r = np.hypot(x, y) / (size / 2)
    a = np.arctan2(y, x)
    beam = 0.5 + 0.5 * np.cos(a * n)
    beam = A.smoothstep(0.35, 0.9, beam)
    fade = np.clip(1 - r, 0, 1) ** 1.4
    l.over(A.hex_rgb("#ffe27a"), np.clip(beam * fade * 0.75 + np.exp(-(r / 0.3) ** 2) * 0.6, 0, 1))
    return l.image()


def paste_all(size, pieces):
    """Composes pictures (image, centre x, centre y from the bottom-left) onto one transparent canvas."""
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    for img, cx, cy in pieces:
        out.alpha_composite(img, (int(cx - img.size[0] / 2), int(size[1] - cy - img.size[1] / 2)))
    return out


def coin_pile():
    """Coins heaped in three rows, the front ones largest."""
    c = inv.coin(74)
    # Drawn from the top of the heap down, so the front coins lie over the ones behind.
    pieces = [(c, 120, 128), (c, 95, 90), (c, 145, 92), (c, 70, 52), (c, 170, 54), (c, 120, 48)]
    return paste_all((240, 180), pieces)


def banknote(w, h, tilt):
    l = A.Layer(w, h)
    x, y = l.grid()
    c, s = math.cos(tilt), math.sin(tilt)
    u, v = x * c + y * s, -x * s + y * c
    bw, bh = w * 0.40, h * 0.24
    d = A.rounded_box(u, v, 0, 0, bw, bh, 6)
    l.over(A.hex_rgb("#1d6b40"), A.cover(d, 1))
    l.over(A.hex_rgb("#3fbf74"), A.cover(d + 3, 1))
    l.over(A.hex_rgb("#2e8b57"), A.cover(np.maximum(d + 9, -(d + 12)), 1))
    seal = np.hypot(u, v) - bh * 0.55
    l.over(A.hex_rgb("#d8ffe6"), A.cover(seal, 1))
    l.over(A.hex_rgb("#2e8b57"), A.cover(seal + bh * 0.22, 1))
    for sx in (-1, 1):
        l.over(A.hex_rgb("#d8ffe6"), A.cover(np.hypot(u - sx * bw * 0.72, v) - bh * 0.16, 1))
    return l.image()


def cash_stack():
    """Banknotes fanned over each other."""
    pieces = [(banknote(200, 130, t), 120, 70 + k * 16) for k, t in enumerate((-0.18, -0.05, 0.08, 0.2))]
    return paste_all((240, 180), pieces)


def level_badge(size):
    """The level-up reward: a gold-rimmed blue shield disc with a big up arrow and two sparkles."""
    l = A.Layer(size, size)
    x, y = l.grid()
    r = size * 0.36
    d = np.hypot(x, y) - r
    l.over(A.hex_rgb("#8a5a00"), A.cover(d, 1))
    l.over(A.mix(A.hex_rgb("#e0a21a"), A.hex_rgb("#ffe27a"), np.clip((y + r) / (2 * r), 0, 1)), A.cover(d + 4, 1))
    l.over(A.mix(A.hex_rgb("#173f9c"), A.hex_rgb("#5c9bff"), np.clip((y + r) / (2 * r), 0, 1)),
           A.cover(d + r * 0.16, 1))
    head = np.maximum(np.abs(x) * 0.95 + (y - r * 0.5), -(y - r * 0.02))
    shaft = A.rounded_box(x, y, 0, -r * 0.22, r * 0.17, r * 0.3, 3)
    arrow = np.minimum(head, shaft)
    l.over(A.hex_rgb("#8a5a00"), A.cover(arrow - 3, 1))
    l.over(A.mix(A.hex_rgb("#ffb300"), A.hex_rgb("#fff1a8"), np.clip((y + r * 0.5) / r, 0, 1)), A.cover(arrow, 1))
    shine = np.exp(-(((x + r * 0.4) / (r * 0.28)) ** 2 + ((y - r * 0.5) / (r * 0.14)) ** 2))
    l.over((1, 1, 1), shine * 0.45 * A.cover(d + r * 0.16, 1))
    for sx, sy, s in ((0.98, 0.78, 0.2), (-1.0, -0.7, 0.14), (-0.86, 0.92, 0.1)):
        l.over(A.hex_rgb("#fff1a8"), A.cover(A.star_sdf(x - sx * r, y - sy * r, r * s, r * s * 0.28, 4), 1))
    return l.image()


def main():
    entries = {}
    pictures = [("preview_stage", stage(660, 230)), ("preview_rays", rays(260)), ("coin_pile", coin_pile()),
                ("cash_stack", cash_stack()), ("sentence_bubble", inv.bubble(150, inv.BUBBLES[0]))]
    entries["skyrewards_previews"] = A.write_atlas("skyrewards_previews", [(n, i, (0.5, 0.5)) for n, i in pictures],
                                                   folder=FOLDER)
    # The row loads "levelup_icon" by its own name, the level preview "badges_levelup" from the same atlas.
    levels = [("levelup_icon", inv.levelup(56), (0.5, 0.5)), ("badges_levelup", level_badge(176), (0.5, 0.5))]
    entries["levelup_icon"] = A.write_atlas("levelup_icon", levels, folder=FOLDER)
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
