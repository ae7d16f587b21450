#!/usr/bin/python3
"""The tutorial's gesture hints: a pointing finger, its press ring, and the mouse with the button or wheel lit
(on the desktop the gestures are the mouse's).

Run: /usr/bin/python3 content/art/make_tutorialhints.py
"""
import numpy as np

import artlib as A

SKIN_LIGHT, SKIN_DARK = A.hex_rgb("#FFE0C2"), A.hex_rgb("#D9A07A")
OUTLINE = A.hex_rgb("#3A2A20")
LIT = A.hex_rgb("#4FC3FF")


def capsule(x, y, x1, y1, x2, y2, r):
    return A.seg_dist(x, y, (x1, y1, x2, y2)) - r


def finger(w=72, h=96):
    L = A.Layer(w * 4, h * 4, ppu=4)
    x, y = L.grid()
    # Index finger up from a closed fist; the tip is the hot spot at the top.
    index = capsule(x, y, -6, 40, -6, 4, 8)
    fist = A.rounded_box(x, y, 2, -18, 22, 22, 11)
    thumb = capsule(x, y, -22, -6, -10, 8, 7)
    shape = np.minimum(np.minimum(index, fist), thumb)
    L.over(OUTLINE, A.cover(shape - 2.5, 4))
    shade = A.smoothstep(-30, 40, x * 0.6 + y * 0.4)
    L.over(A.mix(SKIN_DARK, SKIN_LIGHT, shade), A.cover(shape, 4))
    # Knuckle folds and the nail.
    for ky in (-4, -16, -28):
        L.over(OUTLINE, A.cover(np.abs(y - ky) - 0.8, 4) * A.cover(np.abs(x - 12) - 9, 4) * 0.55)
    nail = A.rounded_box(x, y, -6, 40, 5, 6, 4)
    L.over(A.hex_rgb("#FFF3EA"), A.cover(nail, 4) * 0.9)
    return downsample(L, w, h)


def press_ring(size=64):
    L = A.Layer(size * 4, size * 4, ppu=4)
    x, y = L.grid()
    r = np.hypot(x, y)
    L.over(LIT, A.cover(np.abs(r - 24) - 3, 4) * 0.9)
    L.over(LIT, A.cover(r - 8, 4) * 0.5)
    return downsample(L, size, size)


def mouse(lit, up=False, w=64, h=96):
    L = A.Layer(w * 4, h * 4, ppu=4)
    x, y = L.grid()
    body = A.rounded_box(x, y, 0, -2, 20, 30, 18)
    L.over(OUTLINE, A.cover(body - 2.5, 4))
    L.over(A.mix(A.hex_rgb("#9AA7B1"), A.hex_rgb("#F4F7F9"), A.smoothstep(-40, 30, y)), A.cover(body, 4))
    inside = A.cover(body + 1.5, 4)
    split = A.cover(np.abs(x) - 0.9, 4) * (y > 4) * inside
    seam = A.cover(np.abs(y - 4) - 0.9, 4) * inside
    L.over(OUTLINE, np.maximum(split, seam) * 0.7)
    if lit == "button":
        left = A.rounded_box(x, y, -10, 15, 8.5, 9.5, 6)
        L.over(LIT, A.cover(left, 4) * 0.85)
    wheel = A.rounded_box(x, y, 0, 15, 3.2, 7, 3)
    L.over(LIT if lit == "wheel" else A.hex_rgb("#55626C"), A.cover(wheel, 4))
    if lit == "wheel":
        arrows = [(0, 35, 1), (0, -39, -1)]
    else:
        arrows = [(0, 35, 1)] if up else [(0, -39, -1)]
    for ax, ay, d in arrows:
        tri = A.polygon_sdf(x, y, [(ax - 7, ay), (ax + 7, ay), (ax, ay + 8 * d)])
        L.over(LIT, A.cover(tri, 4))
    return downsample(L, w, h)


def downsample(L, w, h):
    img = L.image()
    return img.resize((w, h), resample=4)  # box filter over the 4x grid


items = [("finger", finger(), (0.42, 0.92)), ("press_ring", press_ring(), (0.5, 0.5)),
         ("mouse_drag", mouse("button"), (0.5, 0.5)), ("mouse_drag_up", mouse("button", up=True), (0.5, 0.5)), ("mouse_wheel", mouse("wheel"), (0.5, 0.5))]
A.update_catalogue({"tutorial_fingers": A.write_atlas("tutorial_fingers", items, folder="pages/hud/tutorialhints")})
