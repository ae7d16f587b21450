#!/usr/bin/python3
"""Preview compositions of the generated art, to look at them as a player would (not shipped to the game).

Rebuild: /usr/bin/python3 content/art/make_previews.py [out folder]   (after the other generators)
Default output: content/art/previews/*.png. Sprites are placed in the table's metres, origin at the table centre,
the way the match view places them.
"""
import json
import math
import os
import sys

from PIL import Image

import artlib as A

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(A.ART, "previews")
C = A.load_constants()


def load_catalogue():
    with open(os.path.join(A.CONTENT, "catalogue.json"), encoding="utf-8") as f:
        return json.load(f)["entries"]


CAT = load_catalogue()
_atlases = {}


def sprite(key, name=None):
    """(picture, pivot from the bottom-left, pixels per unit) of a sprite entry or an atlas sprite."""
    e = CAT[key]
    ppu = e.get("pixelsPerUnit", 100)
    if name is None:
        return Image.open(os.path.join(A.CONTENT, e["file"])).convert("RGBA"), tuple(e.get("pivot", (0.5, 0.5))), ppu
    if key not in _atlases:
        img = Image.open(os.path.join(A.CONTENT, e["file"])).convert("RGBA")
        regions = json.load(open(os.path.join(A.CONTENT, e["regions"]), encoding="utf-8"))["sprites"]
        _atlases[key] = (img, regions)
    img, regions = _atlases[key]
    r = regions[name]
    return img.crop((r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"])), tuple(r.get("pivot", (0.5, 0.5))), ppu


class View:
    """A screen of w x h pixels looking at the table: `scale` pixels per metre, world origin at `centre`."""

    def __init__(self, w, h, scale, background=(24, 28, 34)):
        self.img = Image.new("RGBA", (w, h), background + (255,))
        self.scale = scale
        self.cx, self.cy = w / 2, h / 2

    def to_px(self, wx, wy):
        return self.cx + wx * self.scale, self.cy - wy * self.scale

    def draw(self, spr, wx, wy, world_scale=1.0, angle_deg=0.0, alpha=1.0, tint=None):
        """Places a sprite with its pivot at (wx, wy), scaled by world_scale and turned counter-clockwise."""
        pic, pivot, ppu = spr
        f = self.scale / ppu * world_scale
        w, h = max(1, round(pic.width * f)), max(1, round(pic.height * f))
        pic = pic.resize((w, h), Image.LANCZOS)
        if tint is not None:
            r, g, b, a = pic.split()
            r = r.point(lambda v: int(v * tint[0]))
            g = g.point(lambda v: int(v * tint[1]))
            b = b.point(lambda v: int(v * tint[2]))
            pic = Image.merge("RGBA", (r, g, b, a))
        if alpha < 1:
            pic.putalpha(pic.getchannel("A").point(lambda v: int(v * alpha)))
        # Pivot in picture pixels (from the top-left).
        pvx, pvy = pivot[0] * w, (1 - pivot[1]) * h
        if angle_deg:
            big = max(w, h) * 2 + 4
            canvas = Image.new("RGBA", (big, big), (0, 0, 0, 0))
            canvas.paste(pic, (int(big / 2 - pvx), int(big / 2 - pvy)))
            pic = canvas.rotate(angle_deg, resample=Image.BICUBIC)
            pvx, pvy = big / 2, big / 2
        sx, sy = self.to_px(wx, wy)
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(pic, (int(round(sx - pvx)), int(round(sy - pvy))))
        self.img = Image.alpha_composite(self.img, layer)

    def save(self, name):
        os.makedirs(OUT, exist_ok=True)
        self.img.convert("RGB").save(os.path.join(OUT, name), optimize=True)


def ball(view, n, x, y, angle=0.0, sink=0.0):
    d = C["BALL_DIAMETER"]
    s = d * (1 - 0.35 * sink)
    view.draw(sprite("balls", "ball_shadow"), x, y, s, alpha=1 - sink)
    view.draw(sprite("balls", f"ball_{n}"), x, y, s, angle, tint=(1 - 0.6 * sink,) * 3)
    view.draw(sprite("balls", "ball_shading"), x, y, s)


def table(view, key="TABLE_OFFLINE_BOT"):
    view.draw(sprite(key), 0, 0)


def racked():
    v = View(1280, 720, 350)
    table(v)
    for n, (x, y) in A.rack(C).items():
        ball(v, n, x, y, angle=(n * 37) % 360)
    v.save("table_racked.png")


def aiming():
    """A cut shot: cue, ghost ball, aim and trajectory lines, the power bar and the spin control."""
    v = View(1280, 720, 350)
    table(v)
    cue = (-0.55, -0.2)
    obj = (0.45, 0.12)
    pocket = A.pockets(C)[1]
    # Ghost ball: the object ball pushed back from the pocket by one diameter.
    dx, dy = obj[0] - pocket[0], obj[1] - pocket[1]
    L = math.hypot(dx, dy)
    ghost = (obj[0] + dx / L * C["BALL_DIAMETER"], obj[1] + dy / L * C["BALL_DIAMETER"])
    for n, (x, y) in [(3, (0.9, -0.35)), (12, (-0.2, 0.42)), (8, (0.1, -0.1)), (14, (1.05, 0.5))]:
        ball(v, n, x, y, angle=n * 23)
    ball(v, 5, *obj)
    ball(v, 0, *cue)
    from PIL import ImageDraw
    d = ImageDraw.Draw(v.img)
    d.line([v.to_px(*cue), v.to_px(*ghost)], fill=(255, 255, 255, 230), width=2)
    d.line([v.to_px(*obj), v.to_px(obj[0] - dx / L * 0.17, obj[1] - dy / L * 0.17)], fill=(255, 255, 255, 230), width=2)
    v.draw(sprite("table_marks", "highlight_0"), *ghost)
    aim = math.degrees(math.atan2(ghost[1] - cue[1], ghost[0] - cue[0]))
    if "cue_pack" in CAT:
        # The cue's up axis is the aim; the sprite sits 0.49 + 0.31 x power behind the ball.
        p = 0.4
        back = 0.49 + 0.31 * p
        a = math.radians(aim)
        v.draw(sprite("cue_pack", "INVENTORY_CUE_001"), cue[0] - math.cos(a) * back, cue[1] - math.sin(a) * back,
               angle_deg=aim - 90)
    v.draw(sprite("table_marks", "power_bar_frame"), -1.67, 0.06 + 0.4)
    v.draw(sprite("table_marks", "power_bar_glow"), -1.67, 0.06, alpha=0.6)
    v.draw(sprite("table_marks", "power_bar_slider"), -1.67, 0.06 + 0.4 - 0.8 * 0.4)
    v.draw(sprite("spin_control", "spin_ball"), 1.66, -0.8, 0.1)
    v.draw(sprite("spin_control", "spin_dot"), 1.66 + 0.3 * 0.1, -0.8 + 0.45 * 0.1, 0.1)
    v.save("table_aiming.png")


def marks():
    """Pocket call markers, ball in hand, the rail with pocketed balls."""
    v = View(1280, 720, 350)
    table(v)
    for i, (x, y, _) in enumerate(A.pockets(C)):
        amber = (1, 0.65, 0)
        green = (0.3, 1, 0.4)
        v.draw(sprite("table_marks", "pocket_target" if i == 1 else "pocket_marker"), x, y,
               tint=green if i == 1 else amber, alpha=1 if i == 1 else 0.8)
    ball(v, 0, -0.7, 0.1)
    v.draw(sprite("table_marks", "ball_in_hand_circle"), -0.7, 0.1)
    v.draw(sprite("table_marks", "ball_in_hand_hand"), -0.7, 0.1)
    ball(v, 8, 0.6, -0.2)
    v.draw(sprite("table_marks", "guide_ring"), 0.6, -0.2)
    v.draw(sprite("table_marks", "highlight_1"), 0.2, 0.3)
    v.draw(sprite("table_marks", "highlight_2"), 0.4, 0.3)
    v.draw(sprite("table_marks", "highlight_3"), 0.6, 0.3)
    rail_y = -0.86 - 0.07
    v.draw(sprite("table_marks", "ball_rail"), 0, rail_y)
    inner = 16 * C["BALL_DIAMETER"] + 0.01
    for i, n in enumerate([3, 11, 6, 1, 15]):
        ball(v, n, inner / 2 - C["BALL_RADIUS"] - 0.005 - i * C["BALL_DIAMETER"], rail_y, angle=i * 50)
    v.save("table_marks.png")


def all_balls():
    v = View(16 * 90 + 20, 200, 1100)
    for n in range(16):
        x = (n * 90 + 55 - v.cx) / v.scale
        ball(v, n, x, 0.03, angle=0)
        ball(v, n, x, -0.05, angle=n * 40 + 30)
    v.save("balls.png")


def ui_popup():
    """A yes-no popup over the dimmed table, and avatar buttons with frames, VIP badge and coins."""
    v = View(1280, 720, 350)
    table(v)
    for n, (x, y) in A.rack(C).items():
        ball(v, n, x, y, angle=(n * 37) % 360)
    ui = lambda name: sprite("ui_skin", name)
    # UI sprites are in canvas units: one unit a pixel, so draw them at 1 / scale metres per unit.
    px = 1 / v.scale * 100
    v.draw(ui("dim"), 0, 0, 1280 / 8 * px)
    v.draw(ui("panel_shadow_medium"), 0, 0, px)
    v.draw(ui("panel_medium"), 0, 0, px)
    v.draw(ui("title_bar_medium"), 0, (380 / 2 - 36) / v.scale, px)
    v.draw(ui("button_close"), (600 / 2 - 20) / v.scale, (380 / 2 - 20) / v.scale, px)
    v.draw(ui("input_field"), 0, 40 / v.scale, px)
    v.draw(ui("button_primary"), 150 / v.scale, -110 / v.scale, px)
    v.draw(ui("button_secondary"), -150 / v.scale, -110 / v.scale, px)
    v.draw(ui("spinner"), 0, -20 / v.scale, 0.5 * px)
    for i in range(4):
        x = (-560 + i * 130) / v.scale
        v.draw(sprite("avatar_pack_1", f"INVENTORY_AVATAR_{i * 4 + 1:03d}"), x, 290 / v.scale, 0.4 * px)
        v.draw(sprite("frame_pack_1", f"INVENTORY_FRAME_{i + 1:03d}"), x, 290 / v.scale, 0.4 * px)
    v.draw(ui("vip_badge"), (-560 + 3 * 130) / v.scale, 235 / v.scale, 0.5 * px)
    v.draw(ui("coin"), 480 / v.scale, 300 / v.scale, 0.5 * px)
    v.draw(ui("coin_small"), 540 / v.scale, 300 / v.scale, px)
    v.save("ui_popup.png")


def trails():
    """Each of the 12 cue shot trails behind a cue ball crossing the cloth (particles left where they were emitted,
    fading over their lifetime), three rows of four."""
    import random
    sys.path.insert(0, A.ART)
    from make_cues import TRAILS
    v = View(1280, 720, 350)
    table(v)
    names = list(TRAILS)
    for i, name in enumerate(names):
        parts, life, size, rate, spread, rise = TRAILS[name]
        row, col = divmod(i, 4)
        y0 = 0.42 - row * 0.42
        x_end = -0.75 + col * 0.62 + 0.3
        speed = 0.55
        rnd = random.Random(i)
        t_end = 0.7
        emitted = []
        t = 0.0
        while t < t_end:
            for j, (spr, tint) in enumerate(parts):
                if j and rnd.random() > 0.5:
                    continue
                px = x_end - speed * (t_end - t)
                emitted.append((t, px, y0, spr, tint, rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(0, 360)))
            t += 1 / rate
        for (te, px, py, spr, tint, rx, ry, rot) in emitted:
            age = t_end - te
            if age >= life:
                continue
            k = age / life
            x = px + rx * spread * age
            y = py + ry * spread * age + rise * age
            alpha = (1 - k) ** 1.3
            tint_rgb = A.hex_rgb(tint)
            turn = rot if "flame" not in spr and "note" not in spr and "heart" not in spr else 0
            v.draw(sprite("cue_trails", spr), x, y, (size / 0.05) * (1.0 + 0.8 * k), turn, alpha, tint_rgb)
        ball(v, 0, x_end, y0)
    v.save("cue_trails.png")


if __name__ == "__main__":
    trails()
    ui_popup()
    racked()
    aiming()
    marks()
    all_balls()
