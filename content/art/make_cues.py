#!/usr/bin/python3
"""The cue pack (20 cues, sprite names = cue item keys), their shop icons and the particle pictures of the 12 cue
shot trails.

Rebuild: /usr/bin/python3 content/art/make_cues.py   (python3-numpy, python3-pil)
Writes content/atlases/cue_pack.*, cues_pack_icon.* and cue_trails.* with their catalogue entries.
A cue is drawn upright, tip at the top, 1.2 m long; its pivot lies 0.45 m below the tip, so with the cue sprite at
local y = -0.49 (no power) the tip rests 0.04 m behind the cue ball's centre, just off the ball.
"""
import math

import numpy as np

import artlib as A
from glyphs import text_distance

CUE_PPM = 600
CUE_LEN = 1.2
TIP_TO_PIVOT = 0.45
CUE_W = 0.034  # picture width in metres (the butt is 0.03 across)

# Along the cue, metres from the tip.
TIP, FERRULE, SHAFT, JOINT, FOREARM, WRAP, SLEEVE = 0.009, 0.025, 0.56, 0.018, 0.26, 0.21, 0.108


def radius_at(s):
    """Half width of the cue at distance s from the tip: a slim shaft growing to the butt."""
    shaft_end = TIP + FERRULE + SHAFT
    return np.where(s < shaft_end, 0.0064 + (0.0105 - 0.0064) * np.clip(s / shaft_end, 0, 1) ** 1.6,
                    0.0105 + (0.0150 - 0.0105) * np.clip((s - shaft_end) / (CUE_LEN - shaft_end), 0, 1))


# (forearm, inlay, wrap, sleeve, accent, pattern)
CUES = {
    1: ("#5a3620", "#f2e6c8", "#1b1b1b", "#3b2416", "#c9a15a", "points"),
    2: ("#1f3b73", "#e8eef8", "#0f1b33", "#16294f", "#c0c8d8", "points"),
    3: ("#7a1010", "#f3d37a", "#1a0d0d", "#4d0a0a", "#f3d37a", "diamonds"),
    4: ("#20563a", "#f1efe2", "#0f2218", "#173d29", "#d8c07a", "rings"),
    5: ("#2b2b2b", "#d9d9d9", "#111111", "#1d1d1d", "#9fa6ad", "points"),
    6: ("#8c5a2b", "#2a1a0e", "#3a2412", "#5e3a1a", "#e3c48a", "rings"),
    7: ("#4a2b6b", "#e7d6ff", "#1e1230", "#321d4a", "#c9b3f0", "diamonds"),
    8: ("#b3741f", "#1e1208", "#20150b", "#7a4c12", "#f6d38f", "points"),
    9: ("#3a1206", "#ff9a2e", "#1a0a05", "#2a0d05", "#ffcf5a", "flames"),        # SoftFire
    10: ("#1a1a1a", "#ff3b1f", "#0d0d0d", "#2a0a05", "#ff7a1f", "spikes"),       # SpikyFire
    11: ("#2a1246", "#c77dff", "#140a24", "#1f0d38", "#f0d0ff", "zigzag"),       # LightningFloorPurple
    12: ("#151515", "#8a8a8a", "#0a0a0a", "#222222", "#cfcfcf", "rings"),        # SmokeWhiteSoft
    13: ("#24361a", "#9be15d", "#101a0a", "#1a2a12", "#d6ff8a", "dots"),         # StinkyCloud
    14: ("#cfe9f7", "#3aa3d9", "#7fb8d6", "#a9d6ee", "#ffffff", "diamonds"),     # IceFloor
    15: ("#0f5f73", "#9af0ff", "#083845", "#0b4a5a", "#e0fbff", "dots"),         # Bubble
    16: ("#8c1f4a", "#ffd1e3", "#3d0d20", "#6b1638", "#ff7fb0", "hearts"),       # Heart
    17: ("#141d4a", "#ffd24a", "#0b102b", "#10173d", "#ffe9a0", "stars"),        # Star
    18: ("#e8e8ea", "#9aa0a8", "#b8bcc2", "#d0d3d8", "#ffffff", "rings"),        # SmokeWhite
    19: ("#101010", "#e3c04a", "#050505", "#1c1c1c", "#f5e3a0", "notes"),        # MusicNotes
    20: ("#ff9f1a", "#d9261c", "#7a1f0a", "#e0701a", "#ffe14a", "flames"),       # ToonFire
}


def draw_cue(n):
    forearm, inlay, wrap, sleeve, accent, pattern = (A.hex_rgb(c) if c.startswith("#") else c for c in CUES[n])
    w, h = int(round(CUE_W * CUE_PPM)), int(round(CUE_LEN * CUE_PPM))
    L = A.Layer(w, h, CUE_PPM)
    x, y = L.grid()
    s = CUE_LEN / 2 - y  # distance from the tip
    px = CUE_PPM
    rad = radius_at(s)
    body = np.maximum(np.abs(x) - rad, np.maximum(-s, s - CUE_LEN))
    u = x / np.maximum(rad, 1e-4)  # -1..1 across the cue
    maple = A.mix(A.hex_rgb("#e9cf9f"), A.hex_rgb("#d9b57a"), 0.5 + 0.5 * A.noise(x.shape, 3, seed=n, stretch=(1, 25)))
    colour = np.zeros(x.shape + (3,), np.float32) + maple
    edges = np.cumsum([TIP, FERRULE, SHAFT, JOINT, FOREARM, WRAP, SLEEVE])

    def part(lo, hi):
        return ((s >= lo) & (s < hi))[..., None]

    colour = np.where(part(0, edges[0]), A.hex_rgb("#3f6fb5"), colour)  # chalked tip
    colour = np.where(part(edges[0], edges[1]), A.hex_rgb("#f4f2ea"), colour)  # ferrule
    colour = np.where(part(edges[2], edges[3]), A.hex_rgb("#c8ccd2"), colour)  # joint
    fore = part(edges[3], edges[4])
    colour = np.where(fore, forearm, colour)
    # Inlays on the forearm.
    f0, f1 = edges[3], edges[4]
    fs = (s - f0) / (f1 - f0)  # 0 at the joint, 1 at the wrap
    mask = np.zeros(x.shape, np.float32)
    if pattern in ("points", "spikes"):
        # Long points rising from the wrap towards the joint, on the visible face and half hidden at the sides.
        for c0, width in ((0.0, 0.55), (-1.0, 0.55), (1.0, 0.55)):
            reach = 0.25 if pattern == "points" else 0.55
            d = np.abs(u - c0) / width - (fs - reach) / (1 - reach)
            mask = np.maximum(mask, A.cover(d * 0.01, px) * (fs > reach))
    elif pattern == "diamonds":
        for k in range(4):
            cs = 0.15 + 0.23 * k
            d = np.abs(u) / 0.7 + np.abs(fs - cs) / 0.07 - 1
            mask = np.maximum(mask, A.cover(d * 0.004, px))
    elif pattern == "rings":
        for cs in (0.1, 0.16, 0.55, 0.9):
            mask = np.maximum(mask, A.cover((np.abs(fs - cs) - 0.012) * 0.05, px))
    elif pattern == "flames":
        wave = 0.35 + 0.22 * np.sin(u * 3.5 + fs * 18) + 0.12 * np.sin(u * 7 - fs * 9)
        mask = A.cover((wave - (1 - fs)) * 0.02, px)
    elif pattern == "zigzag":
        zz = np.abs(((fs * 9) % 2) - 1) * 1.6 - 0.8
        mask = A.cover((np.abs(u - zz) - 0.28) * 0.005, px)
    elif pattern == "dots":
        for k in range(6):
            cs = 0.1 + 0.15 * k
            mask = np.maximum(mask, A.cover((np.hypot(u * 0.5, (fs - cs) / 0.12 * 0.5) - 0.22) * 0.02, px))
    elif pattern in ("hearts", "stars", "notes"):
        for k in range(5):
            cs = 0.12 + 0.19 * k
            yy = (fs - cs) * (f1 - f0)  # metres along
            xx = x
            if pattern == "hearts":
                d = heart_sdf(xx / 0.008, -yy / 0.008) * 0.008
            elif pattern == "stars":
                d = A.star_sdf(xx, -yy, 0.008, 0.0035)
            else:
                d = note_sdf(xx / 0.009, -yy / 0.009) * 0.009
            mask = np.maximum(mask, A.cover(d, px))
    colour = np.where(fore, A.mix(colour, inlay, mask), colour)
    # Wrap: dark with a fine diagonal weave.
    wr = part(edges[4], edges[5])
    weave = 0.5 + 0.5 * np.sign(np.sin((s + x) * 900) * np.sin((s - x) * 900))
    colour = np.where(wr, A.mix(wrap, [min(1, c * 1.8 + 0.05) for c in wrap], weave * 0.25), colour)
    # Butt sleeve with two accent rings, and the black bumper.
    sl = part(edges[5], CUE_LEN - 0.012)
    colour = np.where(sl, sleeve, colour)
    for ring in (edges[4] + 0.004, edges[5] + 0.004, edges[5] + 0.02, CUE_LEN - 0.02):
        colour = np.where(((np.abs(s - ring) < 0.0025))[..., None], accent, colour)
    colour = np.where((s >= CUE_LEN - 0.012)[..., None], A.hex_rgb("#121212"), colour)
    # Round shading across the cue: a light stripe a little left of the middle, darker edges.
    shade = 0.62 + 0.38 * np.sqrt(np.clip(1 - u * u, 0, 1)) + 0.22 * np.exp(-((u + 0.3) / 0.22) ** 2)
    colour = np.clip(colour * shade[..., None], 0, 1)
    L.over(colour, A.cover(body, px))
    return L.image()


def heart_sdf(x, y):
    """Approximate heart of about unit size (pointing down), negative inside."""
    d1 = np.hypot(x - 0.45, y - 0.25) - 0.5
    d2 = np.hypot(x + 0.45, y - 0.25) - 0.5
    tri = A.polygon_sdf(x, y, [(-0.92, 0.1), (0.92, 0.1), (0, -0.95)])
    return np.minimum(np.minimum(d1, d2), tri)


def note_sdf(x, y):
    """An eighth note of about unit size: head, stem and flag."""
    head = np.hypot((x + 0.25) / 1.3, y + 0.55) - 0.3
    stem = np.maximum(np.abs(x - 0.1) - 0.07, np.abs(y - 0.1) - 0.7)
    flag = np.maximum(np.abs(x - 0.1 - (0.8 - y) * 0.4 - 0.12) - 0.08, np.abs(y - 0.55) - 0.25)
    return np.minimum(np.minimum(head, stem), flag)


# ---------------------------------------------------------------- trail particles (pictures 64 x 64 unless said)

P = 64


def pgrid(size=P):
    L = A.Layer(size, size)
    t = (np.arange(size, dtype=np.float32) + 0.5) / size * 2 - 1
    x, y = np.meshgrid(t, -t)
    return L, x, y, size / 2


def soft_dot():
    L, x, y, px = pgrid()
    r = np.hypot(x, y)
    L.over((1, 1, 1), np.exp(-(r / 0.45) ** 2) * (r < 1))
    return L.image()


def spark():
    L, x, y, px = pgrid()
    r = np.hypot(x, y)
    rays = np.exp(-(np.abs(x) / 0.05)) * np.exp(-np.abs(y) / 0.6) + np.exp(-(np.abs(y) / 0.05)) * np.exp(-np.abs(x) / 0.6)
    L.over((1, 1, 1), np.clip(rays + np.exp(-(r / 0.18) ** 2), 0, 1))
    return L.image()


def flame(spiky=False, toon=False):
    """A flame licking upwards: white-yellow core, orange body, red edge."""
    L, x, y, px = pgrid()
    n = A.noise(x.shape, 3, seed=40 + spiky + 2 * toon)
    width = 0.55 * np.clip((0.85 - y) / 1.4, 0, 1) ** 0.8 * np.clip((y + 0.95) / 0.5, 0, 1) ** 0.5
    if spiky:
        width *= 0.8 + 0.35 * np.abs(np.sin(y * 9 + x * 2))
    edge = np.abs(x + 0.08 * np.sin(y * 5)) - width - (0 if toon else 0.06 * n)
    body = A.cover(edge * 0.08, px)
    heat = np.clip(1 - np.abs(x) / np.maximum(width, 1e-3), 0, 1) * np.clip((0.6 - y) / 1.2, 0, 1)
    if toon:
        L.over(A.hex_rgb("#7a1f0a"), A.cover((edge - 0.09) * 0.08, px))
        L.over(A.hex_rgb("#ff6a00"), body)
        L.over(A.hex_rgb("#ffd21f"), A.cover((edge + width * 0.45) * 0.08, px))
    else:
        colour = A.mix(A.mix(A.hex_rgb("#ff4a14"), A.hex_rgb("#ffa52e"), np.clip(heat * 2.2, 0, 1)),
                       A.hex_rgb("#fff7c8"), np.clip(heat * 2.2 - 1.1, 0, 1))
        L.over(A.hex_rgb("#ff6a1f"), np.exp(-np.maximum(edge, 0) / 0.12) * 0.35 * (y < 0.8))
        L.over(colour, body * (0.8 + 0.2 * heat))
    return L.image()


def bolt():
    L, x, y, px = pgrid()
    pts = [(-0.1, 0.95), (0.35, 0.95), (0.08, 0.2), (0.4, 0.2), (-0.25, -0.95), (-0.02, -0.05), (-0.35, -0.05)]
    d = A.polygon_sdf(x, y, pts)
    L.over(A.hex_rgb("#8e3bd9"), np.exp(-np.maximum(d, 0) / 0.12) * 0.6)
    L.over(A.hex_rgb("#d9a6ff"), A.cover(d, px))
    L.over((1, 1, 1), A.cover(d + 0.07, px))
    return L.image()


def puff(colour, seed, dark=False):
    """A soft round cloud of smoke."""
    L, x, y, px = pgrid()
    n = A.noise(x.shape, 5, seed=seed, octaves=2)
    r = np.hypot(x, y) + 0.18 * n
    a = np.clip(1 - A.smoothstep(0.35, 0.95, r), 0, 1) * (0.75 if dark else 0.85)
    shade = 0.8 + 0.2 * np.clip(y + 0.5, 0, 1)
    L.over(np.asarray(A.hex_rgb(colour), np.float32) * shade[..., None], a)
    return L.image()


def ice_shard():
    L, x, y, px = pgrid()
    d = np.full(x.shape, np.inf, np.float32)
    for a in range(6):
        ang = math.radians(a * 60)
        d = np.minimum(d, A.seg_dist(x, y, (0, 0, 0.85 * math.cos(ang), 0.85 * math.sin(ang))) - 0.06)
        for t in (0.45, 0.65):
            bx, by = t * math.cos(ang), t * math.sin(ang)
            for side in (-1, 1):
                b2 = ang + side * math.radians(45)
                d = np.minimum(d, A.seg_dist(x, y, (bx, by, bx + 0.22 * math.cos(b2), by + 0.22 * math.sin(b2)))
                               - 0.045)
    L.over(A.hex_rgb("#7fd6ff"), np.exp(-np.maximum(d, 0) / 0.1) * 0.5)
    L.over(A.hex_rgb("#e6f8ff"), A.cover(d, px))
    return L.image()


def bubble():
    L, x, y, px = pgrid()
    r = np.hypot(x, y)
    L.over(A.hex_rgb("#9af0ff"), A.cover(r - 0.85, px) * 0.15)
    L.over(A.hex_rgb("#c9f7ff"), A.cover(np.abs(r - 0.82) - 0.06, px) * 0.85)
    L.over((1, 1, 1), A.cover(np.hypot(x + 0.35, y - 0.38) - 0.16, px) * 0.9)
    L.over((1, 1, 1), A.cover(np.hypot(x - 0.38, y + 0.4) - 0.07, px) * 0.5)
    return L.image()


def heart():
    L, x, y, px = pgrid()
    d = heart_sdf(x / 0.9, y / 0.9 - 0.05) * 0.9
    L.over(A.hex_rgb("#b0103f"), A.cover(d, px))
    L.over(A.mix(A.hex_rgb("#ff4f87"), A.hex_rgb("#ff9fc0"), np.clip(y + 0.3, 0, 1)), A.cover(d + 0.07, px))
    L.over((1, 1, 1), A.cover(np.hypot(x + 0.38, y - 0.35) - 0.12, px) * 0.8)
    return L.image()


def star():
    L, x, y, px = pgrid()
    d = A.star_sdf(x, y, 0.95, 0.42)
    L.over(A.hex_rgb("#ffb300"), np.exp(-np.maximum(d, 0) / 0.1) * 0.5)
    L.over(A.hex_rgb("#e09000"), A.cover(d, px))
    L.over(A.mix(A.hex_rgb("#ffd24a"), A.hex_rgb("#fff3b0"), np.clip(y + 0.4, 0, 1)), A.cover(d + 0.07, px))
    return L.image()


def note():
    L, x, y, px = pgrid()
    d = note_sdf(x / 0.95, y / 0.95) * 0.95
    L.over((0, 0, 0), A.cover(d - 0.06, px) * 0.5)
    L.over(A.hex_rgb("#ffe27a"), A.cover(d, px))
    return L.image()


# The look of each trail: effect name -> particles [(sprite, tint)], lifetime (s), size (m), rate (per s),
# spread speed (m/s), rise (m/s, the direction the particles drift on the table, + is away from the camera's bottom).
TRAILS = {
    "SoftFire": ([("trail_flame", "#ffffff"), ("trail_soft_dot", "#ffb347")], 0.45, 0.05, 90, 0.03, 0.12),
    "SpikyFire": ([("trail_flame_spiky", "#ffffff"), ("trail_spark", "#ff7a1f")], 0.4, 0.05, 110, 0.06, 0.1),
    "LightningFloorPurple": ([("trail_bolt", "#ffffff"), ("trail_soft_dot", "#c77dff")], 0.25, 0.055, 60, 0.08, 0),
    "SmokeWhiteSoft": ([("trail_smoke_dark", "#ffffff")], 0.8, 0.07, 60, 0.02, 0.03),
    "StinkyCloud": ([("trail_cloud_toxic", "#ffffff")], 0.9, 0.08, 50, 0.025, 0.02),
    "IceFloor": ([("trail_ice", "#ffffff"), ("trail_spark", "#bfefff")], 0.6, 0.045, 70, 0.02, 0),
    "Bubble": ([("trail_bubble", "#ffffff")], 0.9, 0.04, 40, 0.05, 0.06),
    "Heart": ([("trail_heart", "#ffffff")], 0.8, 0.04, 35, 0.05, 0.06),
    "Star": ([("trail_star", "#ffffff"), ("trail_spark", "#ffd24a")], 0.7, 0.04, 45, 0.06, 0.03),
    "SmokeWhite": ([("trail_smoke_white", "#ffffff")], 0.8, 0.07, 60, 0.02, 0.03),
    "MusicNotes": ([("trail_note", "#ffffff")], 0.9, 0.045, 30, 0.05, 0.08),
    "ToonFire": ([("trail_flame_toon", "#ffffff")], 0.45, 0.055, 80, 0.03, 0.12),
}


ICON = 256


def cue_icon(cue):
    """Shop and inventory icon of a cue: the whole cue across the diagonal, tip to the top right, drawn twice as
    thick as to scale so its pattern reads, with a soft shadow."""
    from PIL import Image, ImageFilter
    length = int(ICON * 1.28)
    pic = cue.resize((int(cue.width * length / cue.height * 2.2), length), Image.LANCZOS)
    big = Image.new("RGBA", (length + 40, length + 40), (0, 0, 0, 0))
    big.paste(pic, ((big.width - pic.width) // 2, (big.height - pic.height) // 2))
    turned = big.rotate(-45, resample=Image.BICUBIC)
    shadow = Image.new("RGBA", turned.size, (0, 0, 0, 0))
    shadow.putalpha(turned.getchannel("A").point(lambda v: v * 0.45).filter(ImageFilter.GaussianBlur(4)))
    icon = Image.new("RGBA", (ICON, ICON), (0, 0, 0, 0))
    off = ((ICON - turned.width) // 2, (ICON - turned.height) // 2)
    icon.alpha_composite(shadow, (off[0] + 3, off[1] + 5))
    icon.alpha_composite(turned, off)
    return icon


def main():
    entries = {}
    cues = [(f"INVENTORY_CUE_{n:03d}", draw_cue(n), (0.5, (CUE_LEN - TIP_TO_PIVOT) / CUE_LEN)) for n in CUES]
    entries["cue_pack"] = dict(A.write_atlas("cue_pack", cues, max_width=2048), pixelsPerUnit=CUE_PPM)
    icons = [(name, cue_icon(pic), (0.5, 0.5)) for name, pic, _ in cues]
    entries["cues_pack_icon"] = A.write_atlas("cues_pack_icon", icons, max_width=5 * (ICON + 2) + 2)
    parts = [
        ("trail_soft_dot", soft_dot()), ("trail_spark", spark()), ("trail_flame", flame()),
        ("trail_flame_spiky", flame(spiky=True)), ("trail_flame_toon", flame(toon=True)), ("trail_bolt", bolt()),
        ("trail_smoke_dark", puff("#2e2e33", 51, dark=True)), ("trail_smoke_white", puff("#f4f4f6", 52)),
        ("trail_cloud_toxic", puff("#8fd14f", 53)), ("trail_ice", ice_shard()), ("trail_bubble", bubble()),
        ("trail_heart", heart()), ("trail_star", star()), ("trail_note", note()),
    ]
    # 64 pixels a picture = 0.05 m: about two thirds of a ball across at scale 1.
    entries["cue_trails"] = dict(A.write_atlas("cue_trails", [(n, i, (0.5, 0.5)) for n, i in parts]),
                                 pixelsPerUnit=1280)
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
