#!/usr/bin/python3
"""The voice art: the match HUD's voice strip (microphone and speaker buttons, bar), its toast and the speaking
glow, and the troubleshooter page's status dot and header emblem.

Run: /usr/bin/python3 content/art/make_voice.py
"""
import numpy as np
from PIL import Image

import artlib as A

SS = 4


def grid(w, h):
    ys, xs = np.mgrid[0:h * SS, 0:w * SS]
    return (xs + 0.5) / SS - w / 2, (ys + 0.5) / SS - h / 2


def to_image(rgb, alpha, w, h):
    rgb = np.broadcast_to(np.asarray(rgb, np.float32), alpha.shape + (3,))
    rgba = np.concatenate([rgb, alpha[..., None]], axis=-1)
    rgba = rgba.reshape(h, SS, w, SS, 4).mean(axis=(1, 3))
    return Image.fromarray((np.clip(rgba, 0, 1) * 255).astype(np.uint8), "RGBA")


def fill(d):
    return np.clip(0.5 - d, 0, 1)


def disc_button(x, y, r, top, bottom):
    """A round button face lit from above, with a soft rim."""
    d = np.hypot(x, y) - r
    t = np.clip((y + r) / (2 * r), 0, 1)
    rgb = A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t)
    rim = np.clip(1 - np.abs(d + 1.5), 0, 1)
    rgb = A.mix(rgb, (1, 1, 1), rim * 0.35)
    return rgb, fill(d)


def microphone(size, on):
    x, y = grid(size, size)
    s = size / 64
    rgb, alpha = disc_button(x, y, size / 2 - 1, "#3FB37F" if on else "#5A6670", "#1E7A52" if on else "#333C44")
    capsule = A.rounded_box(x, y, 0, -6 * s, 7 * s, 12 * s, 7 * s)
    cradle = np.abs(np.hypot(x, y + 2 * s) - 13 * s) - 1.8 * s
    cradle = np.where(y > -2 * s, cradle, 99)
    stem = A.rounded_box(x, y, 0, 15 * s, 1.8 * s, 4 * s, 1 * s)
    base = A.rounded_box(x, y, 0, 19 * s, 8 * s, 1.8 * s, 1.5 * s)
    glyph = np.minimum.reduce([capsule, cradle, stem, base])
    if not on:
        slash = A.seg_dist(x, y, (-16 * s, -18 * s, 16 * s, 18 * s)) - 2.4 * s
        glyph = np.maximum(glyph, -(slash - 2.2 * s))
        glyph = np.minimum(glyph, slash)
    g = fill(glyph)
    rgb = A.mix(rgb, (1, 1, 1), g)
    return to_image(rgb, alpha, size, size)


def speaker(size, on):
    x, y = grid(size, size)
    s = size / 64
    rgb, alpha = disc_button(x, y, size / 2 - 1, "#3F8FD6" if on else "#5A6670", "#1D5C99" if on else "#333C44")
    box = A.rounded_box(x, y, -11 * s, 0, 4 * s, 6 * s, 1.5 * s)
    cone = A.polygon_sdf(x, y, [(-8 * s, -6 * s), (3 * s, -15 * s), (3 * s, 15 * s), (-8 * s, 6 * s)])
    glyph = np.minimum(box, cone)
    if on:
        for r in (9 * s, 16 * s):
            wave = np.abs(np.hypot(x - 3 * s, y) - r) - 1.8 * s
            wave = np.where((x > 5 * s) & (np.abs(y) < 0.75 * (x - 3 * s) + 2 * s), wave, 99)
            glyph = np.minimum(glyph, wave)
    else:
        for a, b in (((8 * s, -7 * s), (20 * s, 7 * s)), ((8 * s, 7 * s), (20 * s, -7 * s))):
            glyph = np.minimum(glyph, A.seg_dist(x, y, (*a, *b)) - 2.0 * s)
    rgb = A.mix(rgb, (1, 1, 1), fill(glyph))
    return to_image(rgb, alpha, size, size)


def pill(w, h, colour, opacity, border=None):
    x, y = grid(w, h)
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, h / 2 - 1)
    t = np.clip((y + h / 2) / h, 0, 1)
    base = A.hex_rgb(colour)
    rgb = A.mix(np.minimum(np.asarray(base) * 1.25, 1), base, t)
    alpha = fill(d) * opacity
    if border:
        ring = np.clip(1 - np.abs(d + 1.2), 0, 1)
        rgb = A.mix(rgb, A.hex_rgb(border), ring)
        alpha = np.maximum(alpha, ring * fill(d))
    return to_image(rgb, alpha, w, h)


def bar_fill(w, h):
    x, y = grid(w, h)
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, h / 2 - 1)
    t = np.clip((x + w / 2) / w, 0, 1)[..., None]
    rgb = A.mix(A.hex_rgb("#2ECC71"), A.hex_rgb("#F1C40F"), t[..., 0])
    return to_image(rgb, fill(d), w, h)


def glow(size):
    """A soft ring round an avatar, bright at the rim and fading outwards and inwards."""
    x, y = grid(size, size)
    r = np.hypot(x, y)
    rim = size * 0.40
    outer = np.exp(-((r - rim) / (size * 0.07)) ** 2)
    inner = np.clip(1 - np.abs(r - rim) / 2.2, 0, 1)
    alpha = np.clip(outer * 0.85 + inner * 0.6, 0, 1) * (r < size / 2)
    rgb = A.mix(A.hex_rgb("#7CF2B0"), (1, 1, 1), inner * 0.6)
    return to_image(rgb, alpha, size, size)


def dot(size):
    """The status dot of a checklist row: white, tinted by the row's colour."""
    x, y = grid(size, size)
    d = np.hypot(x, y) - (size / 2 - 1)
    t = np.clip((y + size / 2) / size, 0, 1)
    rgb = A.mix((1, 1, 1), (0.82, 0.84, 0.86), t)
    return to_image(rgb, fill(d), size, size)


def emblem(size):
    """The page's header: a microphone inside a wrench-like ring of checks."""
    x, y = grid(size, size)
    s = size / 96
    ring = np.abs(np.hypot(x, y) - 40 * s) - 4 * s
    ang = np.arctan2(y, x)
    ticks = np.where(np.cos(ang * 8) > 0.6, np.abs(np.hypot(x, y) - 40 * s) - 7 * s, 99)
    d_face = np.hypot(x, y) - 34 * s
    t = np.clip((y + size / 2) / size, 0, 1)
    rgb = A.mix(A.hex_rgb("#3FB37F"), A.hex_rgb("#1A5E74"), t)
    alpha = np.maximum(fill(np.minimum(ring, ticks)), fill(d_face) * 0.9)
    rgb = A.mix(rgb, A.hex_rgb("#D9F7E8"), fill(np.minimum(ring, ticks)))
    capsule = A.rounded_box(x, y, 0, -8 * s, 9 * s, 15 * s, 9 * s)
    cradle = np.where(y > -4 * s, np.abs(np.hypot(x, y + 2 * s) - 17 * s) - 2.5 * s, 99)
    stem = A.rounded_box(x, y, 0, 19 * s, 2.5 * s, 5 * s, 1 * s)
    base = A.rounded_box(x, y, 0, 24 * s, 10 * s, 2.5 * s, 2 * s)
    rgb = A.mix(rgb, (1, 1, 1), fill(np.minimum.reduce([capsule, cradle, stem, base])))
    return to_image(rgb, alpha, size, size)


def diagnose(size):
    """The strip's way to the troubleshooter: a round button with a tick in a ring of checks."""
    x, y = grid(size, size)
    s = size / 64
    rgb, alpha = disc_button(x, y, size / 2 - 1, "#4E7A8C", "#24414E")
    ring = np.abs(np.hypot(x, y) - 19 * s) - 2.4 * s
    ang = np.arctan2(y, x)
    ticks = np.where(np.cos(ang * 6) > 0.7, np.abs(np.hypot(x, y) - 19 * s) - 5 * s, 99)
    tick = np.minimum(A.seg_dist(x, y, (-9 * s, 1 * s, -3 * s, 8 * s)), A.seg_dist(x, y, (-3 * s, 8 * s, 10 * s, -7 * s)))
    glyph = np.minimum.reduce([ring, ticks, tick - 2.6 * s])
    rgb = A.mix(rgb, (1, 1, 1), fill(glyph))
    return to_image(rgb, alpha, size, size)


hud = [("mic_on", microphone(64, True), (0.5, 0.5)), ("mic_off", microphone(64, False), (0.5, 0.5)),
       ("speaker_on", speaker(64, True), (0.5, 0.5)), ("speaker_muted", speaker(64, False), (0.5, 0.5)),
       ("strip", pill(300, 80, "#16222C", 0.82, border="#3B5566"), (0.5, 0.5)),
       ("toast", pill(420, 56, "#0E1820", 0.88, border="#4FC38A"), (0.5, 0.5)),
       ("bar_back", pill(120, 14, "#0B1218", 0.9), (0.5, 0.5)), ("bar_fill", bar_fill(120, 14), (0.5, 0.5)),
       ("glow", glow(160), (0.5, 0.5)), ("diagnose", diagnose(64), (0.5, 0.5))]
page = [("dot", dot(32), (0.5, 0.5)), ("emblem", emblem(96), (0.5, 0.5)),
        ("row_back", pill(600, 46, "#1B2A35", 0.9), (0.5, 0.5))]
A.update_catalogue({"voice_hud": A.write_atlas("voice_hud", hud, folder="pages/voice/hud"),
                    "voice_troubleshooter": A.write_atlas("voice_troubleshooter", page,
                                                          folder="pages/voice/troubleshooter")})
