"""Shared helpers of the art generators: table constants, drawing on float layers, atlases, the catalogue.

Needs /usr/bin/python3 with python3-numpy and python3-pil (Debian packages, installed by scripts/setup).
Every generator in this folder imports it; run them from anywhere (paths are relative to this file).
"""
import json
import math
import os
import re
from decimal import Decimal

import numpy as np
from PIL import Image

ART = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(ART)
ROOT = os.path.dirname(CONTENT)
CONSTANTS_HEADER = os.path.join(ROOT, "src", "sim", "table", "PoolConstants.h")


# ---------------------------------------------------------------- table constants

def _from_decimal4(text):
    """The simulation's reading of a decimal literal: cut to four places, then to a raw Q32.32 value."""
    d = Decimal(text)
    cut = int(d * 10000) if d >= 0 else -int(-d * 10000)
    raw = (cut << 32) // 10000 if cut >= 0 else -((-cut << 32) // 10000)
    return raw / 2.0**32


def load_constants():
    """Scalars and jaw segments of the table, read from the simulation's own header so the art lines up."""
    src = open(CONSTANTS_HEADER, encoding="utf-8").read()
    c = {}
    for name, text in re.findall(r'F64\s+(\w+)\s*=\s*detail::D\("([-0-9.]+)"\)', src):
        c[name] = _from_decimal4(text)
    for name, a, b, cc, d in re.findall(
            r'F64Vec4\s+(\w+)\{detail::D\("([-0-9.]+)"\),\s*detail::D\("([-0-9.]+)"\),\s*'
            r'detail::D\("([-0-9.]+)"\),\s*detail::D\("([-0-9.]+)"\)\}', src):
        c[name] = tuple(_from_decimal4(v) for v in (a, b, cc, d))
    needed = ["TABLE_WIDTH", "TABLE_HEIGHT", "BALL_DIAMETER", "BALL_SPACING", "POCKET_RADIUS", "BREAK_LINE_X",
              "fakeBallRadius", "xLine1", "yLine1", "xLine2", "yLine2", "xLine3", "safeGuard1", "safeGuardx",
              "safeGuard2", "safeGuard3", "safeGuard4", "safeGuard5", "safeGuard6"]
    missing = [n for n in needed if n not in c]
    if missing:
        raise SystemExit("PoolConstants.h lacks " + ", ".join(missing))
    c["BALL_RADIUS"] = c["BALL_DIAMETER"] / 2
    c["RACK_X_OFFSET"] = c["TABLE_WIDTH"] / 4
    return c


def cushion_segments(c):
    """The 34 cushion segments in the simulation's order (x1, y1, x2, y2)."""
    x1, y1, x2, y2, x3 = c["xLine1"], c["yLine1"], c["xLine2"], c["yLine2"], c["xLine3"]
    segs = [(-x2, -y2, -x3, -y2), (x3, -y2, x2, -y2), (x1, y1, x1, -y1), (-x1, -y1, -x1, y1),
            (-x2, y2, -x3, y2), (x3, y2, x2, y2)]
    for name in ["safeGuard1", "safeGuardx", "safeGuard2", "safeGuard3", "safeGuard4", "safeGuard5", "safeGuard6"]:
        a, b, cc, d = c[name]
        segs += [(a, b, cc, d), (-a, -b, -cc, -d), (-a, b, -cc, d), (a, -b, cc, -d)]
    return segs


def pockets(c):
    """(x, y, capture radius) of the six pockets in index order."""
    hy = c["TABLE_HEIGHT"] / 2 + c["POCKET_RADIUS"] / 2
    hx = c["TABLE_WIDTH"] / 2 + c["POCKET_RADIUS"] / 2
    r = c["POCKET_RADIUS"]
    return [(-hx, hy, r), (hx, hy, r), (-hx, -hy, r), (hx, -hy, r), (0, hy + 0.025, r * 0.75),
            (0, -hy - 0.025, r * 0.75)]


def rack(c):
    """Ball id -> (x, y) of the racked balls (without the 0.0003 m jitter) and the cue ball's start."""
    order = [11, 7, 10, 6, 8, 1, 4, 3, 13, 5, 14, 2, 15, 9, 12]
    pos = {0: (-c["TABLE_WIDTH"] / 4, 0.0)}
    i = 0
    for a in range(5):
        for b in range(a + 1):
            x = c["RACK_X_OFFSET"] + a * c["BALL_SPACING"] * 0.866
            y = (b - a / 2) * c["BALL_SPACING"]
            pos[order[i]] = (x, y)
            i += 1
    return pos


# ---------------------------------------------------------------- drawing on float layers

class Layer:
    """A straight-alpha RGBA float picture with a mapping from world units to pixels (y up in the world)."""

    def __init__(self, w, h, ppu=1.0, origin=(0.0, 0.0)):
        self.w, self.h, self.ppu = w, h, ppu
        self.origin = origin  # world point at the picture's centre
        self.rgb = np.zeros((h, w, 3), np.float32)
        self.a = np.zeros((h, w), np.float32)

    def grid(self):
        """World coordinates of every pixel centre (x right, y up)."""
        xs = (np.arange(self.w, dtype=np.float32) + 0.5 - self.w / 2) / self.ppu + self.origin[0]
        ys = (self.h / 2 - (np.arange(self.h, dtype=np.float32) + 0.5)) / self.ppu + self.origin[1]
        return np.meshgrid(xs, ys)

    def over(self, rgb, alpha):
        """Composites colour `rgb` (a triple or an HxWx3 array) with coverage `alpha` (scalar or HxW) on top."""
        alpha = np.clip(np.broadcast_to(np.asarray(alpha, np.float32), (self.h, self.w)), 0, 1)
        rgb = np.broadcast_to(np.asarray(rgb, np.float32), (self.h, self.w, 3))
        out_a = alpha + self.a * (1 - alpha)
        safe = np.where(out_a > 1e-6, out_a, 1)
        self.rgb = (rgb * alpha[..., None] + self.rgb * (self.a * (1 - alpha))[..., None]) / safe[..., None]
        self.a = out_a

    def multiply(self, factor, mask=1.0):
        """Darkens or lightens the colour where `mask` is set (factor 1 leaves it)."""
        f = 1 + (np.asarray(factor, np.float32) - 1) * np.asarray(mask, np.float32)
        if np.ndim(f) == 2:
            f = f[..., None]
        self.rgb = np.clip(self.rgb * f, 0, 1)

    def image(self):
        rgba = np.dstack([np.clip(self.rgb, 0, 1), np.clip(self.a, 0, 1)])
        return Image.fromarray((rgba * 255 + 0.5).astype(np.uint8), "RGBA")


def cover(dist, px):
    """Anti-aliased coverage of the region where a signed distance (negative inside) is below zero."""
    return np.clip(0.5 - dist * px, 0, 1)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def seg_dist(x, y, seg):
    """Distance from every point to a segment (x1, y1, x2, y2)."""
    x1, y1, x2, y2 = seg
    dx, dy = x2 - x1, y2 - y1
    ll = dx * dx + dy * dy
    t = np.clip(((x - x1) * dx + (y - y1) * dy) / ll, 0, 1) if ll > 0 else 0
    return np.hypot(x - (x1 + t * dx), y - (y1 + t * dy))


def rounded_box(x, y, cx, cy, hw, hh, r):
    """Signed distance to a rectangle with rounded corners (half sizes hw, hh, corner radius r)."""
    qx = np.abs(x - cx) - (hw - r)
    qy = np.abs(y - cy) - (hh - r)
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return outside + np.minimum(np.maximum(qx, qy), 0) - r


def polygon_sdf(x, y, pts):
    """Signed distance to a closed polygon (negative inside), even-odd inside test."""
    d = np.full(x.shape, np.inf, np.float32)
    inside = np.zeros(x.shape, bool)
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = np.minimum(d, seg_dist(x, y, (ax, ay, bx, by)))
        cond = ((ay > y) != (by > y)) & (x < (bx - ax) * (y - ay) / (by - ay + 1e-12) + ax)
        inside ^= cond
    return np.where(inside, -d, d)


def star_sdf(x, y, outer, inner, points=5):
    """Signed distance to a star polygon with its first point up (outer and inner radii)."""
    pts = []
    for i in range(points * 2):
        ang = math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        pts.append((math.cos(ang) * r, math.sin(ang) * r))
    return polygon_sdf(x, y, pts)


def noise(shape, sigma_px, seed, octaves=1, stretch=(1.0, 1.0)):
    """Smooth value noise in about -1..1 by blurring white noise (Gaussian in the frequency domain).
    `stretch` (x, y) lengthens the blobs along an axis (wood grain)."""
    rng = np.random.default_rng(seed)
    h, w = shape
    total = np.zeros(shape, np.float32)
    amp, s = 1.0, sigma_px
    norm = 0
    for _ in range(octaves):
        white = rng.standard_normal(shape).astype(np.float32)
        fy = np.fft.fftfreq(h)[:, None]
        fx = np.fft.fftfreq(w)[None, :]
        g = np.exp(-2 * (np.pi * s) ** 2 * ((fx * stretch[0]) ** 2 + (fy * stretch[1]) ** 2))
        n = np.real(np.fft.ifft2(np.fft.fft2(white) * g)).astype(np.float32)
        n /= n.std() + 1e-9
        total += amp * n
        norm += amp
        amp *= 0.5
        s /= 2
    return np.clip(total / norm / 2.5, -1, 1)


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def mix(a, b, t):
    a = np.asarray(a, np.float32)
    b = np.asarray(b, np.float32)
    t = np.asarray(t, np.float32)
    if np.ndim(t) == 2:
        t = t[..., None]
    return a + (b - a) * t


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


# ---------------------------------------------------------------- atlases and the catalogue

def pack_atlas(items, pad=2, max_width=2048):
    """Shelf-packs named pictures. items: list of (name, PIL image, pivot). Returns (atlas image, regions)."""
    placed = []
    items = sorted(items, key=lambda it: -it[1].size[1])
    x = y = shelf = 0
    width = 0
    for name, img, pivot in items:
        w, h = img.size
        if x + w + pad > max_width and x > 0:
            x, y, shelf = 0, y + shelf + pad, 0
        placed.append((name, img, pivot, x + pad, y + pad))
        x += w + pad
        shelf = max(shelf, h)
        width = max(width, x + pad)
    height = y + shelf + 2 * pad
    atlas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    regions = {}
    for name, img, pivot, px, py in placed:
        atlas.paste(img, (px, py))
        regions[name] = {"x": px, "y": py, "w": img.size[0], "h": img.size[1],
                         "pivot": [round(pivot[0], 4), round(pivot[1], 4)]}
    return atlas, regions


def write_atlas(key, items, folder="atlases", pad=2, max_width=2048):
    """Writes content/<folder>/<key>.png and .json; returns the catalogue entry."""
    atlas, regions = pack_atlas(items, pad, max_width)
    png = os.path.join(CONTENT, folder, key + ".png")
    save_png(atlas, png)
    with open(os.path.join(CONTENT, folder, key + ".json"), "w", encoding="utf-8") as f:
        f.write('{"sprites": {\n')
        names = list(regions)
        for i, n in enumerate(names):
            f.write("  " + json.dumps(n) + ": " + json.dumps(regions[n]) + ("," if i + 1 < len(names) else "") + "\n")
        f.write("}}\n")
    return {"type": "atlas", "file": folder + "/" + key + ".png", "regions": folder + "/" + key + ".json"}


def update_catalogue(entries):
    """Adds or replaces entries in content/catalogue.json, keeping every other entry and the one-line layout."""
    path = os.path.join(CONTENT, "catalogue.json")
    with open(path, encoding="utf-8") as f:
        cat = json.load(f)
    current = cat.get("entries", {})
    for k, v in entries.items():
        current[k] = v
    lines = ["    " + json.dumps(k, ensure_ascii=False) + ": " + json.dumps(v, ensure_ascii=False)
             for k, v in current.items()]
    with open(path, "w", encoding="utf-8") as f:
        f.write('{\n  "entries": {\n' + ",\n".join(lines) + "\n  }\n}\n")
