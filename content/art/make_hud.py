#!/usr/bin/python3
"""The match HUD's art: the ball rack's tray and empty slots, the stake plate, the leave, emote and sentence
buttons, the pickers' panel and pack tiles, the speech bubbles, the objectives panel's bars and marks, and the
waiting cover's panel.

Writes content/pages/hud/match/match_hud.png/.json and its catalogue entry.
"""
import json
import math
import os

import numpy as np

import artlib as A
import make_inventory as INV

FOLDER = "pages/hud/match"


def box(l, w, h, r, inset=0.0):
    x, y = l.grid()
    return A.rounded_box(x, y, 0, 0, w / 2 - inset, h / 2 - inset, r)


def panel(w, h, r, top, bottom, rim, rim_px=2.0, alpha=1.0):
    """A rounded panel with a vertical gradient, a rim and a soft top highlight."""
    l = A.Layer(w, h)
    x, y = l.grid()
    t = (y + h / 2) / h
    d = box(l, w, h, r, 1)
    l.over(A.hex_rgb(rim), A.cover(d, 1) * alpha)
    inner = box(l, w, h, r, 1 + rim_px)
    l.over(A.mix(A.hex_rgb(bottom), A.hex_rgb(top), t), A.cover(inner, 1) * alpha)
    gloss = np.clip((y - h * 0.1) / (h * 0.4), 0, 1) * 0.10
    l.over((1, 1, 1), gloss * A.cover(inner, 1) * alpha)
    return l


def round_button(size, top, bottom, rim):
    l = A.Layer(size, size)
    x, y = l.grid()
    r = size / 2 - 1
    d = np.hypot(x, y) - r
    l.over((0, 0, 0), A.cover(np.hypot(x, y + 2) - r, 2) * 0.35)
    l.over(A.hex_rgb(rim), A.cover(d, 1))
    t = (y + r) / (2 * r)
    l.over(A.mix(A.hex_rgb(bottom), A.hex_rgb(top), t), A.cover(d + 3, 1))
    shine = np.exp(-(((x) / (r * 0.6)) ** 2 + ((y - r * 0.55) / (r * 0.25)) ** 2))
    l.over((1, 1, 1), shine * 0.35 * A.cover(d + 3, 1))
    return l


def leave_button(size=64):
    l = round_button(size, "#ef5350", "#b71c1c", "#5d0f0f")
    x, y = l.grid()
    s = size / 64
    # A door frame and an arrow out of it.
    frame = np.maximum(A.rounded_box(x, y, -5 * s, 0, 11 * s, 15 * s, 2 * s), -A.rounded_box(x, y, -5 * s, 0, 8 * s, 12 * s, 1))
    l.over((1, 1, 1), A.cover(frame, 1))
    shaft = A.rounded_box(x, y, 6 * s, 0, 9 * s, 2.2 * s, 1)
    head = A.polygon_sdf(x, y, [(12 * s, 8 * s), (21 * s, 0), (12 * s, -8 * s)])
    l.over((1, 1, 1), A.cover(np.minimum(shaft, head), 1))
    return l.image()


def emote_button(size=72):
    l = round_button(size, "#ffe082", "#ffb300", "#8a5a00")
    x, y = l.grid()
    r = size * 0.26
    ink = A.hex_rgb("#5d3a00")
    for sx in (-1, 1):
        l.over(ink, A.cover(np.hypot(x - sx * r * 0.45, y - r * 0.3) - r * 0.14, 1))
    smile = np.abs(np.hypot(x, y + r * 0.05) - r * 0.62) - r * 0.09
    l.over(ink, A.cover(np.maximum(smile, y + r * 0.25), 1))
    return l.image()


def sentence_button(size=72):
    l = round_button(size, "#81d4fa", "#0288d1", "#01416b")
    x, y = l.grid()
    s = size / 72
    body = A.rounded_box(x, y, 0, 3 * s, 20 * s, 13 * s, 7 * s)
    tail = A.polygon_sdf(x, y, [(-10 * s, -8 * s), (0, -8 * s), (-12 * s, -18 * s)])
    l.over((1, 1, 1), A.cover(np.minimum(body, tail), 1))
    for k in (-1, 0, 1):
        l.over(A.hex_rgb("#0277bd"), A.cover(np.hypot(x - k * 9 * s, y - 3 * s) - 2.8 * s, 1))
    return l.image()


def rack_slot(size=38):
    l = A.Layer(size, size)
    x, y = l.grid()
    r = size / 2 - 2
    d = np.hypot(x, y) - r
    l.over(A.hex_rgb("#0b1420"), A.cover(d, 1) * 0.9)
    inner = np.clip(-(y) / r, 0, 1) * 0.25
    l.over((1, 1, 1), inner * A.cover(d + 2, 1) * 0.4)
    ring = np.abs(d + 1) - 0.8
    l.over(A.hex_rgb("#3b5168"), A.cover(ring, 1))
    return l.image()


def stake_plate(w=200, h=46):
    l = panel(w, h, 22, "#3d2b12", "#20160a", "#c99a2e", rim_px=2.5)
    x, y = l.grid()
    # A coin at the plate's left end.
    cx = -w / 2 + h / 2
    d = np.hypot(x - cx, y) - (h / 2 - 6)
    l.over(A.hex_rgb("#c98a12"), A.cover(d, 1))
    l.over(A.hex_rgb("#ffc93c"), A.cover(d + 2, 1))
    l.over(A.hex_rgb("#fff1a8"), A.cover(A.star_sdf(x - cx, y, h * 0.2, h * 0.09), 1))
    return l.image()


def bubble(w, h, tail_left):
    """A speech bubble with its tail up towards the speaker's icon."""
    l = A.Layer(w, h)
    x, y = l.grid()
    body = A.rounded_box(x, y, 0, -6, w / 2 - 3, h / 2 - 10, 18)
    tx = (-w / 2 + 48) if tail_left else (w / 2 - 48)
    s = 1 if tail_left else -1
    tail = A.polygon_sdf(x, y, [(tx - s * 10, h / 2 - 20), (tx + s * 12, h / 2 - 20), (tx - s * 4, h / 2 - 1)])
    d = np.minimum(body, tail)
    l.over((0, 0, 0), A.cover(d + 0 - 0, 3) * 0.25)
    l.over(A.hex_rgb("#90a4ae"), A.cover(d, 1))
    t = (y + h / 2) / h
    l.over(A.mix(A.hex_rgb("#eceff1"), A.hex_rgb("#ffffff"), t), A.cover(d + 2, 1))
    return l.image()


def mark(size, colour, kind):
    l = A.Layer(size, size)
    x, y = l.grid()
    r = size / 2 - 1
    d = np.hypot(x, y) - r
    l.over(A.hex_rgb(colour), A.cover(d, 1))
    w = size * 0.09
    if kind == "check":
        s = np.minimum(A.seg_dist(x, y, (-r * 0.45, 0, -r * 0.1, -r * 0.38)), A.seg_dist(x, y, (-r * 0.1, -r * 0.38, r * 0.5, r * 0.4)))
    else:
        s = np.minimum(A.seg_dist(x, y, (-r * 0.4, -r * 0.4, r * 0.4, r * 0.4)), A.seg_dist(x, y, (-r * 0.4, r * 0.4, r * 0.4, -r * 0.4)))
    l.over((1, 1, 1), A.cover(s - w, 1))
    return l.image()


def bar(w, h, colour, rim=None):
    l = A.Layer(w, h)
    d = box(l, w, h, h / 2, 0.5)
    if rim:
        l.over(A.hex_rgb(rim), A.cover(d, 1))
        d = box(l, w, h, h / 2 - 1, 1.5)
    l.over(A.hex_rgb(colour), A.cover(d, 1))
    return l.image()


def main():
    items = [
        ("leave_button", leave_button()),
        ("emote_button", emote_button()),
        ("sentence_button", sentence_button()),
        ("rack_slot", rack_slot()),
        ("rack_tray", panel(300, 48, 24, "#1d2a3a", "#121b27", "#2f4257").image()),
        ("stake_plate", stake_plate()),
        ("picker_panel", panel(460, 250, 22, "#22304a", "#141d2e", "#4a6591", alpha=0.96).image()),
        ("pack_tile", panel(92, 92, 18, "#3a4f7a", "#27375a", "#7d97c9").image()),
        ("amount_badge", panel(44, 26, 13, "#ffca28", "#f57f17", "#7a4a00").image()),
        ("bubble_left", bubble(380, 110, True)),
        ("bubble_right", bubble(380, 110, False)),
        ("objectives_panel", panel(300, 96, 16, "#1f2b40", "#141c2b", "#3d5478", alpha=0.94).image()),
        ("bar_back", bar(200, 12, "#0c131d", rim="#2b3b52")),
        ("bar_fill", bar(200, 12, "#ffffff")),
        ("mark_check", mark(26, "#43a047", "check")),
        ("mark_cross", mark(26, "#e53935", "cross")),
        ("toast_panel", panel(760, 84, 24, "#263238", "#11181d", "#ffd54a", rim_px=2.0, alpha=0.92).image()),
        ("cover_panel", panel(520, 160, 26, "#263238", "#11181d", "#4a6591").image()),
    ]
    entries = {"match_hud": A.write_atlas("match_hud", [(n, i, (0.5, 0.5)) for n, i in items], folder=FOLDER,
                                          max_width=1024)}
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
