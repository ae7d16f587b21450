#!/usr/bin/python3
"""The popup and page skin: panels, title bars, buttons, dimming, a loading spinner, coin and VIP icons.

Rebuild: /usr/bin/python3 content/art/make_ui.py   (python3-numpy, python3-pil)
Writes content/atlases/ui_skin.png/.json and its catalogue entry. Sizes are canvas units (1 pixel = 1 unit at the
reference resolution); the engine's Image stretches a sprite over its rectangle, so each panel and title bar comes
in the sizes the popups use, and buttons keep their corners when stretched a little.
"""
import math

import numpy as np

import artlib as A
from glyphs import text_distance

PANEL = ("#2c3b6e", "#1a2244")
PANEL_EDGE = "#6f86d6"
TITLE = ("#5a74e0", "#3a4fb0")
GOLD = ("#ffd75a", "#f0a51e")
PRIMARY = ("#5fe07a", "#22a447", "#157a31")
SECONDARY = ("#7d8fc0", "#4d5b8c", "#353f66")


def canvas(w, h):
    L = A.Layer(w, h)
    x, y = L.grid()  # pixel units, origin at the centre, y up
    return L, x, y


def vertical(top, bottom, y, h):
    t = np.clip((h / 2 - y) / h, 0, 1)
    return A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t)


def panel(w, h, radius=28):
    L, x, y = canvas(w, h)
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, radius)
    L.over(vertical(PANEL[0], PANEL[1], y, h), A.cover(d, 1))
    # Soft inner glow at the top and a thin light edge.
    L.over((1, 1, 1), A.cover(d, 1) * np.exp(-np.maximum(h / 2 - y, 0) / (h * 0.18)) * 0.08)
    L.over(A.hex_rgb(PANEL_EDGE), A.cover(np.abs(d + 1.5) - 1.2, 1) * 0.85)
    L.over((0, 0, 0), A.cover(np.abs(d + 4) - 1, 1) * 0.25)
    return L.image()


def panel_shadow(w, h, radius=28, spread=24):
    L, x, y = canvas(w + 2 * spread, h + 2 * spread)
    d = A.rounded_box(x, y + 6, 0, 0, w / 2, h / 2, radius)
    L.over((0, 0, 0), (1 - A.smoothstep(-spread * 0.3, spread, d)) * 0.55)
    return L.image()


def title_bar(w, h=72, radius=28):
    """The band across a panel's top; its top corners match the panel's radius."""
    L, x, y = canvas(w, h)
    # Rounded at the top; the box runs on below the picture, so the bottom edge is straight.
    top = A.rounded_box(x, y + radius / 2, 0, 0, w / 2 - 1, h / 2 - 1 + radius / 2, radius)
    d = top
    L.over(vertical(TITLE[0], TITLE[1], y, h), A.cover(d, 1))
    L.over((1, 1, 1), A.cover(d, 1) * A.smoothstep(h * 0.1, h * 0.5, y) * 0.12)
    gold = np.abs(y + h / 2 - 2.5) - 2
    L.over(A.mix(A.hex_rgb(GOLD[0]), A.hex_rgb(GOLD[1]), 0.5), A.cover(np.maximum(gold, top), 1))
    return L.image()


def button(w, h, colours, pressed=False, outline=False):
    """A rounded button with a darker lip under it; pressed, the face sits on the lip."""
    L, x, y = canvas(w, h)
    lip = 6
    r = min(h / 2 - 2, 26)
    body_y = -lip / 2 if pressed else lip / 2
    base = A.rounded_box(x, y, 0, -lip / 2, w / 2 - 2, h / 2 - 2 - lip / 2, r)
    face = A.rounded_box(x, y, 0, body_y, w / 2 - 2, h / 2 - 2 - lip / 2, r)
    L.over((0, 0, 0), A.cover(base - 1.5, 1) * 0.35)
    L.over(A.hex_rgb(colours[2]), A.cover(base, 1))
    L.over(vertical(colours[0], colours[1], y - body_y, h - lip), A.cover(face, 1))
    # Gloss on the upper half and a light rim.
    gloss = A.rounded_box(x, y, 0, body_y + (h - lip) * 0.2, w / 2 - 10, (h - lip) * 0.22, r * 0.7)
    L.over((1, 1, 1), A.cover(gloss, 1) * 0.16)
    L.over((1, 1, 1), A.cover(np.abs(face + 1.5) - 1, 1) * 0.28)
    if outline:
        L.over(A.hex_rgb("#c6d1f5"), A.cover(np.abs(face + 1) - 1.2, 1) * 0.55)
    return L.image()


def close_button(size=72):
    L, x, y = canvas(size, size)
    r = np.hypot(x, y)
    L.over((0, 0, 0), A.cover(np.hypot(x, y + 3) - size / 2 + 3, 1) * 0.35)
    L.over(vertical("#ff6b6b", "#c62f3a", y, size), A.cover(r - size / 2 + 5, 1))
    L.over((1, 1, 1), A.cover(np.abs(r - size / 2 + 6.5) - 1.2, 1) * 0.4)
    d = text_distance(x, y, "X", 0, 0, size * 0.36)
    L.over((1, 1, 1), A.cover(d - size * 0.05, 1))
    return L.image()


def input_field(w=480, h=72):
    L, x, y = canvas(w, h)
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, 16)
    L.over(A.hex_rgb("#10162e"), A.cover(d, 1))
    L.over((0, 0, 0), A.cover(d, 1) * np.exp(-np.maximum(h / 2 - y, 0) / 6) * 0.5)
    L.over(A.hex_rgb("#6f86d6"), A.cover(np.abs(d + 1) - 1.2, 1) * 0.8)
    return L.image()


def dim():
    L = A.Layer(8, 8)
    L.over((0, 0, 0), 0.62)
    return L.image()


def spinner(size=128, dots=12):
    """Twelve dots round a circle, fading; turn it to spin (white, tintable)."""
    L, x, y = canvas(size, size)
    for i in range(dots):
        a = math.pi / 2 - i * 2 * math.pi / dots
        cx, cy = math.cos(a) * size * 0.36, math.sin(a) * size * 0.36
        rad = size * (0.085 - 0.035 * i / dots)
        L.over((1, 1, 1), A.cover(np.hypot(x - cx, y - cy) - rad, 1) * (1 - 0.85 * i / dots))
    return L.image()


def coin(size):
    s = size / 128
    L, x, y = canvas(size, size)
    r = np.hypot(x, y)
    L.over((0, 0, 0), A.cover(np.hypot(x, y + 3 * s) - 60 * s, 1) * 0.35)
    L.over(A.hex_rgb("#b86b0a"), A.cover(r - 60 * s, 1))
    rim = vertical("#ffe690", "#e09118", y, size)
    L.over(rim, A.cover(r - 56 * s, 1))
    L.over(vertical("#f5b52e", "#ffd868", y, size), A.cover(r - 44 * s, 1))
    L.over(A.hex_rgb("#c77d0e"), A.cover(np.abs(r - 44 * s) - 1.6 * s, 1))
    # A five-pointed star embossed in the middle.
    L.over(A.hex_rgb("#b9740c"), A.cover(A.star_sdf(x, y + 2 * s, 30 * s, 12.5 * s), 1) * 0.6)
    L.over(vertical("#fff3b8", "#ffc93c", y, size), A.cover(A.star_sdf(x, y, 30 * s, 12.5 * s), 1))
    L.over((1, 1, 1), A.cover(r - 56 * s, 1) * np.exp(-(((x + 22 * s) / (16 * s)) ** 2 + ((y - 26 * s) / (9 * s)) ** 2))
           * 0.55)
    return L.image()


def vip_badge(w=160, h=80):
    L, x, y = canvas(w, h)
    d = A.rounded_box(x, y, 0, 0, w / 2 - 4, h / 2 - 6, 18)
    L.over((0, 0, 0), A.cover(A.rounded_box(x, y + 3, 0, 0, w / 2 - 4, h / 2 - 6, 18), 1) * 0.4)
    L.over(A.hex_rgb("#8a4b00"), A.cover(d, 1))
    L.over(vertical(GOLD[0], GOLD[1], y, h), A.cover(d + 4, 1))
    L.over((1, 1, 1), A.cover(d + 4, 1) * A.smoothstep(0, h * 0.3, y) * 0.25)
    t = text_distance(x, y, "VIP", 0, -1, h * 0.5)
    L.over(A.hex_rgb("#7a3a00"), A.cover(t - h * 0.075, 1) * 0.6)
    L.over(A.hex_rgb("#5a2a00"), A.cover(t - h * 0.052, 1))
    # A small crown point on each side.
    for sx in (-1, 1):
        L.over(A.hex_rgb("#fff1b0"), A.cover(A.star_sdf(x - sx * (w / 2 - 20), y, 8, 3.5, 4), 1) * 0.9)
    return L.image()


SIZES = {"small": (480, 280), "medium": (600, 380), "large": (760, 520)}


def main():
    items = []
    for name, (w, h) in SIZES.items():
        items.append((f"panel_{name}", panel(w, h), (0.5, 0.5)))
        items.append((f"panel_shadow_{name}", panel_shadow(w, h), (0.5, 0.5)))
        items.append((f"title_bar_{name}", title_bar(w), (0.5, 0.5)))
    items += [
        ("button_primary", button(280, 88, PRIMARY), (0.5, 0.5)),
        ("button_primary_pressed", button(280, 88, PRIMARY, pressed=True), (0.5, 0.5)),
        ("button_secondary", button(280, 88, SECONDARY, outline=True), (0.5, 0.5)),
        ("button_secondary_pressed", button(280, 88, SECONDARY, pressed=True, outline=True), (0.5, 0.5)),
        ("button_primary_small", button(180, 64, PRIMARY), (0.5, 0.5)),
        ("button_secondary_small", button(180, 64, SECONDARY, outline=True), (0.5, 0.5)),
        ("button_close", close_button(), (0.5, 0.5)),
        ("input_field", input_field(), (0.5, 0.5)),
        ("dim", dim(), (0.5, 0.5)),
        ("spinner", spinner(), (0.5, 0.5)),
        ("coin", coin(128), (0.5, 0.5)),
        ("coin_small", coin(48), (0.5, 0.5)),
        ("vip_badge", vip_badge(), (0.5, 0.5)),
    ]
    A.update_catalogue({"ui_skin": A.write_atlas("ui_skin", items, max_width=2048)})


if __name__ == "__main__":
    main()
