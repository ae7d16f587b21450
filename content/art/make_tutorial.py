#!/usr/bin/python3
"""The tutorial completion popup's medal bar segments and the lock of a pro shot not yet played.

Run: /usr/bin/python3 content/art/make_tutorial.py
"""
import numpy as np
from PIL import Image

import artlib as A

SEG_W, SEG_H = 58, 22
MEDALS = {"medal_bronze": ("#8C4A1C", "#E09A5C"), "medal_silver": ("#7D8A96", "#EEF3F7"),
          "medal_gold": ("#B07A00", "#FFE27A"), "medal_skipped": ("#3E4A52", "#8A99A3")}


def grid(w, h, ss=4):
    ys, xs = np.mgrid[0:h * ss, 0:w * ss]
    return (xs + 0.5) / ss - w / 2, (ys + 0.5) / ss - h / 2


def to_image(rgb, alpha, w, h, ss=4):
    rgba = np.concatenate([rgb, alpha[..., None]], axis=-1)
    rgba = rgba.reshape(h, ss, w, ss, 4).mean(axis=(1, 3))
    return Image.fromarray((np.clip(rgba, 0, 1) * 255).astype(np.uint8), "RGBA")


def segment(dark, light):
    x, y = grid(SEG_W, SEG_H)
    d = A.rounded_box(x, y, 0, 0, SEG_W / 2 - 1, SEG_H / 2 - 1, 6)
    alpha = np.clip(0.5 - d, 0, 1)
    # Lit from above, with a thin bright rim along the top edge.
    t = np.clip((y + SEG_H / 2) / SEG_H, 0, 1)
    rgb = A.mix(A.hex_rgb(light), A.hex_rgb(dark), t)
    rim = np.clip(1 - np.abs(d + 2.0), 0, 1) * (y < 0)
    rgb = A.mix(rgb, (1, 1, 1), rim * 0.5)
    return to_image(rgb, alpha, SEG_W, SEG_H)


def lock(size=26):
    x, y = grid(size, size)
    body = A.rounded_box(x, y, 0, 4, 9, 7, 2.5)
    ring = np.abs(np.hypot(x, y + 3) - 6) - 1.8
    ring = np.where(y < -1, ring, 99)
    d = np.minimum(body, ring)
    keyhole = np.hypot(x, y - 3) - 2.0
    alpha = np.clip(0.5 - d, 0, 1) * np.clip(keyhole + 0.5, 0, 1)
    t = np.clip((y + size / 2) / size, 0, 1)
    rgb = A.mix(A.hex_rgb("#E3E9ED"), A.hex_rgb("#8FA0AB"), t)
    return to_image(rgb, alpha, size, size)


items = [(name, segment(*colours), (0.5, 0.5)) for name, colours in MEDALS.items()]
items.append(("lock", lock(), (0.5, 0.5)))
A.update_catalogue({"tutorial_medals": A.write_atlas("tutorial_medals", items, folder="pages/hud/tutorialcompletion")})
