#!/usr/bin/python3
"""Avatar pack 1 (16 friendly faces) and frame pack 1 (4 frames).

Rebuild: /usr/bin/python3 content/art/make_avatars.py   (python3-numpy, python3-pil)
Writes content/atlases/avatar_pack_1.* and frame_pack_1.* with their catalogue entries. Sprite names are the item
keys ("INVENTORY_AVATAR_001" .. "_016", "INVENTORY_FRAME_001" .. "_004"): the icon loader resolves a key to its pack
(16 avatars or 4 frames a pack) and takes the sprite of that name.
"""
import math

import numpy as np

import artlib as A

SIZE = 256
FRAME_SIZE = 320


class Face:
    """Drawing in unit coordinates: the avatar disc is radius 1, y up."""

    def __init__(self, bg_top, bg_bottom):
        self.L = A.Layer(SIZE, SIZE)
        t = (np.arange(SIZE, dtype=np.float32) + 0.5) / SIZE * 2 - 1
        self.x, self.y = np.meshgrid(t, -t)
        self.px = SIZE / 2
        self.disc = A.cover(np.hypot(self.x, self.y) - 0.995, self.px)
        bg = A.mix(A.hex_rgb(bg_top), A.hex_rgb(bg_bottom), np.clip((1 - self.y) / 2, 0, 1))
        self.L.over(bg, self.disc)
        # A soft lighter circle behind the face.
        self.L.over((1, 1, 1), self.disc * np.exp(-(self.x ** 2 + (self.y - 0.1) ** 2) / 0.5) * 0.12)

    def fill(self, colour, d, alpha=1.0):
        c = A.hex_rgb(colour) if isinstance(colour, str) else colour
        self.L.over(c, A.cover(d, self.px) * alpha * self.disc)

    def ellipse(self, cx, cy, rx, ry):
        return (np.hypot((self.x - cx) / rx, (self.y - cy) / ry) - 1) * min(rx, ry)

    def circle(self, cx, cy, r):
        return np.hypot(self.x - cx, self.y - cy) - r

    def poly(self, pts):
        return A.polygon_sdf(self.x, self.y, pts)

    def box(self, cx, cy, hw, hh, r):
        return A.rounded_box(self.x, self.y, cx, cy, hw, hh, r)

    def arc(self, cx, cy, r, a0, a1, width, n=20):
        d = np.full(self.x.shape, np.inf, np.float32)
        pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            d = np.minimum(d, A.seg_dist(self.x, self.y, (ax, ay, bx, by)))
        return d - width

    def line(self, ax, ay, bx, by, width):
        return A.seg_dist(self.x, self.y, (ax, ay, bx, by)) - width

    def shaded(self, colour, d, light=0.18):
        """A filled shape with a soft shade at its lower edge and a light top."""
        self.fill(colour, d)
        self.L.over((0, 0, 0), A.cover(d, self.px) * self.disc * A.smoothstep(-0.12, 0, d) *
                    np.clip(-(self.y - 0.0) * 0.8, 0, 1) * 0.25)
        self.L.over((1, 1, 1), A.cover(d, self.px) * self.disc * np.clip(self.y * 0.6, 0, 1) * light * 0.5)

    def eyes(self, dx=0.26, y=0.08, r=0.085, colour="#1d1d2b", style="dot"):
        for sx in (-1, 1):
            if style == "happy":
                self.fill(colour, self.arc(sx * dx, y - 0.03, 0.08, 20, 160, 0.03))
            elif style == "wink" and sx == 1:
                self.fill(colour, self.arc(sx * dx, y + 0.03, 0.08, 200, 340, 0.03))
            else:
                self.fill(colour, self.circle(sx * dx, y, r))
                self.fill("#ffffff", self.circle(sx * dx - r * 0.3, y + r * 0.35, r * 0.32))

    def smile(self, cx=0.0, cy=-0.12, r=0.2, colour="#1d1d2b", open_=False):
        if open_:
            d = np.maximum(self.circle(cx, cy + 0.05, r), self.y - (cy + 0.02))
            self.fill("#7a2230", d)
            self.fill("#ff7f8f", np.maximum(self.circle(cx, cy - r * 0.55, r * 0.5), d))
        else:
            self.fill(colour, self.arc(cx, cy + 0.08, r, 205, 335, 0.032))

    def cheeks(self, dx=0.42, y=-0.1, colour="#ff8fa3"):
        for sx in (-1, 1):
            self.fill(colour, self.ellipse(sx * dx, y, 0.1, 0.065), 0.5)

    def image(self):
        # A thin light ring at the edge finishes the disc.
        r = np.hypot(self.x, self.y)
        self.L.over((1, 1, 1), A.cover(np.abs(r - 0.975) - 0.012, self.px) * 0.35)
        return self.L.image()


def smiley():
    f = Face("#6fc8ff", "#2f7fd8")
    f.shaded("#ffd23f", f.circle(0, -0.02, 0.66))
    f.eyes(style="dot")
    f.smile(open_=True, r=0.26, cy=-0.18)
    f.cheeks()
    return f.image()


def cat():
    f = Face("#4fd1c5", "#1f8f86")
    for sx in (-1, 1):
        f.shaded("#ff9f43", f.poly([(sx * 0.62, 0.1), (sx * 0.52, 0.78), (sx * 0.12, 0.42)]))
        f.fill("#ffc9a6", f.poly([(sx * 0.52, 0.22), (sx * 0.47, 0.62), (sx * 0.25, 0.42)]))
    f.shaded("#ff9f43", f.ellipse(0, -0.08, 0.62, 0.52))
    f.eyes(dx=0.24, y=0.0, r=0.08, colour="#2b3a1a")
    f.fill("#ff6b81", f.poly([(-0.06, -0.12), (0.06, -0.12), (0, -0.2)]))
    f.fill("#5a3a20", f.arc(-0.07, -0.22, 0.07, 200, 360, 0.02))
    f.fill("#5a3a20", f.arc(0.07, -0.22, 0.07, 180, 340, 0.02))
    for sx in (-1, 1):
        for dy in (-0.14, -0.22):
            f.fill("#5a3a20", f.line(sx * 0.2, dy, sx * 0.55, dy + (dy + 0.18) * 0.6, 0.012))
    return f.image()


def bear():
    f = Face("#8ee4af", "#3fae74")
    for sx in (-1, 1):
        f.shaded("#a0673d", f.circle(sx * 0.45, 0.5, 0.2))
        f.fill("#e0b48a", f.circle(sx * 0.45, 0.5, 0.1))
    f.shaded("#a0673d", f.circle(0, -0.05, 0.6))
    f.fill("#e9c49c", f.ellipse(0, -0.25, 0.28, 0.2))
    f.fill("#3b2414", f.ellipse(0, -0.17, 0.09, 0.06))
    f.fill("#3b2414", f.arc(0, -0.24, 0.1, 220, 320, 0.022))
    f.eyes(dx=0.22, y=0.08, r=0.07)
    return f.image()


def bunny():
    f = Face("#b39ddb", "#6a4fb3")
    for sx in (-1, 1):
        f.shaded("#f5f0f7", f.ellipse(sx * 0.25, 0.6, 0.13, 0.38))
        f.fill("#ffb3c6", f.ellipse(sx * 0.25, 0.58, 0.06, 0.27))
    f.shaded("#f5f0f7", f.ellipse(0, -0.15, 0.55, 0.5))
    f.eyes(dx=0.22, y=-0.05, r=0.075)
    f.fill("#ff8fab", f.ellipse(0, -0.22, 0.06, 0.04))
    f.fill("#8a6f8f", f.arc(-0.05, -0.3, 0.05, 200, 360, 0.018))
    f.fill("#8a6f8f", f.arc(0.05, -0.3, 0.05, 180, 340, 0.018))
    f.cheeks(dx=0.35, y=-0.25)
    return f.image()


def robot():
    f = Face("#ffb86b", "#e0702a")
    f.fill("#8a96a8", f.line(0, 0.55, 0, 0.78, 0.025))
    f.fill("#ff5252", f.circle(0, 0.8, 0.07))
    f.shaded("#cfd8e3", f.box(0, -0.05, 0.55, 0.52, 0.14))
    for sx in (-1, 1):
        f.fill("#8a96a8", f.box(sx * 0.6, -0.05, 0.08, 0.18, 0.04))
        f.fill("#263238", f.box(sx * 0.24, 0.1, 0.13, 0.11, 0.04))
        f.fill("#4dd0e1", f.box(sx * 0.24, 0.1, 0.08, 0.06, 0.03))
    f.fill("#263238", f.box(0, -0.3, 0.3, 0.08, 0.04))
    for gx in (-0.15, 0, 0.15):
        f.fill("#cfd8e3", f.box(gx, -0.3, 0.02, 0.06, 0.01))
    return f.image()


def panda():
    f = Face("#a5d66f", "#5c9e2e")
    for sx in (-1, 1):
        f.shaded("#222222", f.circle(sx * 0.47, 0.47, 0.18))
    f.shaded("#fafafa", f.circle(0, -0.05, 0.6))
    for sx in (-1, 1):
        f.fill("#222222", f.ellipse(sx * 0.24, 0.02, 0.14, 0.17))
        f.fill("#ffffff", f.circle(sx * 0.22, 0.05, 0.05))
        f.fill("#111111", f.circle(sx * 0.22, 0.04, 0.03))
    f.fill("#222222", f.ellipse(0, -0.2, 0.08, 0.055))
    f.fill("#222222", f.arc(0, -0.26, 0.1, 220, 320, 0.02))
    f.cheeks(dx=0.4, y=-0.22)
    return f.image()


def fox():
    f = Face("#5c6bc0", "#283593")
    for sx in (-1, 1):
        f.shaded("#ff7a2f", f.poly([(sx * 0.6, 0.15), (sx * 0.55, 0.8), (sx * 0.15, 0.4)]))
        f.fill("#3b2414", f.poly([(sx * 0.56, 0.6), (sx * 0.55, 0.8), (sx * 0.4, 0.66)]))
    f.shaded("#ff7a2f", f.poly([(-0.62, 0.3), (0.62, 0.3), (0.35, -0.3), (0, -0.55), (-0.35, -0.3)]) - 0.04)
    f.fill("#fff3e6", f.poly([(-0.5, 0.05), (0, -0.08), (0.5, 0.05), (0.3, -0.32), (0, -0.52), (-0.3, -0.32)]) - 0.03)
    f.eyes(dx=0.22, y=0.12, r=0.065)
    f.fill("#2b1a10", f.ellipse(0, -0.42, 0.07, 0.05))
    return f.image()


def owl():
    f = Face("#ffe082", "#f4b400")
    f.shaded("#8d6e63", f.ellipse(0, -0.1, 0.6, 0.62))
    for sx in (-1, 1):
        f.shaded("#8d6e63", f.poly([(sx * 0.55, 0.2), (sx * 0.5, 0.65), (sx * 0.25, 0.4)]))
    f.fill("#d7ccc8", f.ellipse(0, -0.35, 0.35, 0.3))
    for sx in (-1, 1):
        f.fill("#fff8e1", f.circle(sx * 0.22, 0.1, 0.2))
        f.fill("#ff8f00", f.circle(sx * 0.22, 0.1, 0.12))
        f.fill("#1d1d2b", f.circle(sx * 0.22, 0.1, 0.07))
        f.fill("#ffffff", f.circle(sx * 0.22 - 0.03, 0.13, 0.025))
    f.fill("#ffb300", f.poly([(-0.07, -0.05), (0.07, -0.05), (0, -0.18)]))
    for gx, gy in ((-0.12, -0.35), (0.12, -0.35), (0, -0.45)):
        f.fill("#a1887f", f.arc(gx, gy, 0.06, 200, 340, 0.015))
    return f.image()


def alien():
    f = Face("#7e57c2", "#3b1f7a")
    for sx in (-1, 1):
        f.fill("#76d672", f.line(sx * 0.15, 0.45, sx * 0.3, 0.78, 0.025))
        f.fill("#ffeb3b", f.circle(sx * 0.3, 0.8, 0.07))
    f.shaded("#76d672", f.ellipse(0, -0.05, 0.52, 0.6))
    for sx in (-1, 1):
        d = f.ellipse(sx * 0.22, 0.05, 0.15, 0.2)
        f.fill("#1b1b2f", d)
        f.fill("#ffffff", f.circle(sx * 0.22 - 0.05, 0.13, 0.04))
    f.smile(cy=-0.28, r=0.13)
    return f.image()


def penguin():
    f = Face("#b3e5fc", "#4fc3f7")
    f.shaded("#263238", f.ellipse(0, -0.05, 0.6, 0.62))
    f.fill("#fafafa", f.ellipse(-0.17, -0.05, 0.24, 0.34))
    f.fill("#fafafa", f.ellipse(0.17, -0.05, 0.24, 0.34))
    f.fill("#fafafa", f.ellipse(0, -0.3, 0.36, 0.3))
    f.eyes(dx=0.17, y=0.05, r=0.06)
    f.fill("#ffa000", f.poly([(-0.1, -0.1), (0.1, -0.1), (0, -0.24)]))
    f.cheeks(dx=0.33, y=-0.15)
    return f.image()


def frog():
    f = Face("#f8bbd0", "#ec407a")
    f.shaded("#66bb6a", f.ellipse(0, -0.15, 0.65, 0.5))
    for sx in (-1, 1):
        f.shaded("#66bb6a", f.circle(sx * 0.3, 0.3, 0.2))
        f.fill("#ffffff", f.circle(sx * 0.3, 0.32, 0.13))
        f.fill("#1d1d2b", f.circle(sx * 0.3, 0.3, 0.07))
    f.fill("#1b5e20", f.arc(0, -0.05, 0.38, 210, 330, 0.03))
    f.cheeks(dx=0.45, y=-0.2)
    return f.image()


def lion():
    f = Face("#ef5350", "#b71c1c")
    ang = np.arctan2(f.y, f.x)
    mane = np.hypot(f.x, f.y + 0.05) - (0.72 + 0.06 * np.cos(ang * 12))
    f.shaded("#e65100", mane)
    f.shaded("#ffca28", f.circle(0, -0.05, 0.5))
    for sx in (-1, 1):
        f.fill("#ffca28", f.circle(sx * 0.38, 0.38, 0.12))
        f.fill("#ffb300", f.circle(sx * 0.38, 0.38, 0.06))
    f.eyes(dx=0.2, y=0.05, r=0.06)
    f.fill("#6d4c41", f.poly([(-0.08, -0.12), (0.08, -0.12), (0, -0.2)]))
    f.fill("#6d4c41", f.arc(-0.07, -0.24, 0.07, 200, 360, 0.02))
    f.fill("#6d4c41", f.arc(0.07, -0.24, 0.07, 180, 340, 0.02))
    return f.image()


def capped():
    f = Face("#64b5f6", "#1565c0")
    f.shaded("#f1c27d", f.circle(0, -0.1, 0.55))
    for sx in (-1, 1):
        f.shaded("#f1c27d", f.circle(sx * 0.55, -0.1, 0.1))
    cap = np.maximum(f.circle(0, 0.05, 0.58), -(f.y - 0.2))
    f.shaded("#ff5252", cap)
    f.shaded("#d32f2f", f.box(0.25, 0.2, 0.45, 0.06, 0.05))
    f.fill("#ffffff", f.circle(0, 0.62, 0.05))
    f.eyes(dx=0.2, y=-0.05, r=0.06)
    f.smile(cy=-0.27, r=0.17)
    f.cheeks(dx=0.35, y=-0.25)
    return f.image()


def buns():
    f = Face("#ffab91", "#f4511e")
    for sx in (-1, 1):
        f.shaded("#5d4037", f.circle(sx * 0.45, 0.45, 0.2))
    f.shaded("#5d4037", f.circle(0, 0.0, 0.6))
    f.shaded("#ffdbac", f.ellipse(0, -0.12, 0.47, 0.45))
    f.fill("#5d4037", np.maximum(f.circle(0, 0.05, 0.5), -(f.y - 0.22)))
    f.eyes(dx=0.19, y=-0.05, r=0.065, style="happy")
    f.smile(cy=-0.27, r=0.15)
    f.cheeks(dx=0.3, y=-0.22)
    return f.image()


def monster():
    f = Face("#d4e157", "#9e9d24")
    for sx in (-1, 1):
        f.fill("#f5f5f5", f.poly([(sx * 0.2, 0.45), (sx * 0.42, 0.45), (sx * 0.35, 0.78)]))
    f.shaded("#ab47bc", f.box(0, -0.08, 0.58, 0.58, 0.42))
    f.fill("#ffffff", f.circle(0, 0.1, 0.25))
    f.fill("#26c6da", f.circle(0, 0.08, 0.13))
    f.fill("#1d1d2b", f.circle(0, 0.08, 0.07))
    f.fill("#ffffff", f.circle(-0.04, 0.13, 0.03))
    mouth = np.maximum(f.ellipse(0, -0.3, 0.28, 0.14), f.y + 0.3)
    f.fill("#4a148c", mouth)
    for sx in (-0.12, 0.12):
        f.fill("#ffffff", f.poly([(sx - 0.05, -0.3), (sx + 0.05, -0.3), (sx, -0.38)]))
    return f.image()


def eight_ball():
    f = Face("#ffd54f", "#ff8f00")
    f.shaded("#1c1c1c", f.circle(0, 0, 0.66), light=0.5)
    f.fill("#ffffff", f.circle(0, 0.22, 0.25))
    from glyphs import text_distance
    f.fill("#1c1c1c", text_distance(f.x, f.y, "8", 0, 0.22, 0.3) - 0.035)
    f.eyes(dx=0.22, y=-0.18, r=0.06, colour="#ffffff")
    f.fill("#ffffff", f.arc(0, -0.27, 0.15, 210, 330, 0.025))
    f.fill((1, 1, 1), f.ellipse(-0.3, 0.4, 0.15, 0.08), 0.25)
    return f.image()


AVATARS = [smiley, cat, bear, bunny, robot, panda, fox, owl, alien, penguin, frog, lion, capped, buns, monster,
           eight_ball]


# ---------------------------------------------------------------- frames

def frame(kind):
    """A ring round a 256-unit avatar; transparent inside radius 124 so the avatar shows."""
    L = A.Layer(FRAME_SIZE, FRAME_SIZE)
    x, y = L.grid()
    r = np.hypot(x, y)
    ang = np.arctan2(y, x)
    inner, outer = 124.0, 148.0
    metal = {1: ("#f0b27a", "#8e4f1f"), 2: ("#f4f6f8", "#8a96a3"), 3: ("#fff0a0", "#c88a00"),
             4: ("#d7c4ff", "#6a3fd1")}[kind]
    band = np.maximum(inner - r, r - outer)
    shade = A.mix(A.hex_rgb(metal[0]), A.hex_rgb(metal[1]), np.clip(0.5 - y / FRAME_SIZE * 1.6, 0, 1))
    L.over((0, 0, 0), A.cover(np.maximum(inner - 2 - r, r - outer - 4), 1) * 0.35)
    L.over(shade, A.cover(band, 1))
    L.over((1, 1, 1), A.cover(np.abs(r - (outer - 3)) - 1.2, 1) * 0.5)
    L.over((0, 0, 0), A.cover(np.abs(r - (inner + 2)) - 1.2, 1) * 0.35)
    if kind >= 2:
        # Beads round the band.
        n = 24
        k = np.round(ang / (2 * np.pi / n)) * (2 * np.pi / n)
        bx, by = np.cos(k) * (inner + outer) / 2, np.sin(k) * (inner + outer) / 2
        bead = np.hypot(x - bx, y - by) - 4.5
        L.over(A.hex_rgb(metal[1]), A.cover(bead, 1) * 0.7)
        L.over((1, 1, 1), A.cover(np.hypot(x - bx + 1.5, y - by - 1.5) - 1.8, 1) * 0.6)
    if kind >= 3:
        # Four gems at the compass points.
        for a in ((90, 0, 180, 270) if kind == 3 else (0, 180, 270)):
            gx, gy = math.cos(math.radians(a)) * (outer - 6), math.sin(math.radians(a)) * (outer - 6)
            gem = (np.abs(x - gx) + np.abs(y - gy)) / 1.3 - 14
            L.over(A.hex_rgb(metal[1]), A.cover(gem, 1))
            colour = "#e53935" if kind == 3 else "#40c4ff"
            L.over(A.hex_rgb(colour), A.cover(gem + 3, 1))
            L.over((1, 1, 1), A.cover(np.hypot(x - gx + 3, y - gy - 3) - 3, 1) * 0.7)
    if kind == 4:
        # A crown on top.
        cy = outer - 14
        pts = [(-34, cy - 6), (-38, cy + 16), (-18, cy + 4), (0, cy + 22), (18, cy + 4), (38, cy + 16),
               (34, cy - 6)]
        crown = A.polygon_sdf(x, y, pts)
        L.over((0, 0, 0), A.cover(crown - 2, 1) * 0.4)
        L.over(A.mix(A.hex_rgb("#fff0a0"), A.hex_rgb("#e0a000"), np.clip((cy + 20 - y) / 34, 0, 1)),
               A.cover(crown, 1))
        for px_, py_ in ((-38, cy + 16), (0, cy + 22), (38, cy + 16)):
            L.over(A.hex_rgb("#40c4ff"), A.cover(np.hypot(x - px_, y - py_) - 5, 1))
    return L.image()


def main():
    entries = {}
    avatars = [(f"INVENTORY_AVATAR_{i + 1:03d}", draw(), (0.5, 0.5)) for i, draw in enumerate(AVATARS)]
    entries["avatar_pack_1"] = A.write_atlas("avatar_pack_1", avatars, max_width=4 * (SIZE + 2) + 2)
    frames = [(f"INVENTORY_FRAME_{k:03d}", frame(k), (0.5, 0.5)) for k in range(1, 5)]
    entries["frame_pack_1"] = A.write_atlas("frame_pack_1", frames, max_width=2 * (FRAME_SIZE + 2) + 2)
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
