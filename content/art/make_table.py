#!/usr/bin/python3
"""The table skin, the balls and the marks drawn on the table.

Rebuild: /usr/bin/python3 content/art/make_table.py   (python3-numpy, python3-pil)
Writes content/sprites/TABLE_OFFLINE_BOT.png and table01.png .. table04.png, content/atlases/balls.*, content/atlases/ball_surfaces.*,
content/atlases/table_marks.*,
content/atlases/spin_control.* and their catalogue entries. The cushions and pockets come from the
simulation's constants (src/sim/table/PoolConstants.h), so what is drawn is where the balls bounce and drop.
"""
import math

import numpy as np
from PIL import Image

import artlib as A
from glyphs import text_distance

C = A.load_constants()
R = C["BALL_RADIUS"]
FAKE = C["fakeBallRadius"]

# Table picture: world rectangle in metres, centred on the table centre.
TABLE_PPM = 600
TABLE_HALF_W, TABLE_HALF_H = 1.50, 0.86
CUSHION_BACK_X, CUSHION_BACK_Y = 1.345, 0.712  # where the rubber meets the wooden rail
CORNER_HOLE_R, MIDDLE_HOLE_R = 0.098, 0.077

SKINS = {
    # key: felt, felt dark, wood light, wood dark
    "TABLE_OFFLINE_BOT": ("#2f8f4e", "#1d6a38", "#8a4f2a", "#4a2613"),
    # The online tables by the keys the server sends, in the lobby cards' colours, toned so that the balls of
    # the felt's own colour still stand out.
    "table01": ("#23925a", "#17663d", "#9a5a30", "#52291a"),
    "table02": ("#2a6fb0", "#1a4679", "#6e4424", "#3a2112"),
    "table03": ("#a83a48", "#6e1f2b", "#4f321f", "#22140b"),
    "table04": ("#6c4ab0", "#42297a", "#4a4a56", "#17171c"),
}


def boundary_chain():
    """The closed outline that the cushion segments trace around the table (one loop through all pockets)."""
    x1, y1, x2, y2, x3 = C["xLine1"], C["yLine1"], C["xLine2"], C["yLine2"], C["xLine3"]
    g = {k: C[k] for k in ["safeGuard1", "safeGuard2", "safeGuard3", "safeGuard4", "safeGuard5", "safeGuard6"]}
    # Top-left quarter, walking from the short cushion's upper end round to the top middle.
    q = [(-x1, y1), (g["safeGuard1"][2], g["safeGuard1"][3]), (g["safeGuard2"][2], g["safeGuard2"][3]),
         (g["safeGuard3"][2], g["safeGuard3"][3]), (-x2, y2), (-x3, y2), (g["safeGuard5"][2], g["safeGuard5"][3]),
         (g["safeGuard6"][2], g["safeGuard6"][3])]
    top_right = [(-px, py) for px, py in reversed(q)][1:]
    top = q + top_right
    bottom = [(-px, -py) for px, py in top]
    return top + bottom


def draw_table(key, felt_hex, felt_dark_hex, wood_hex, wood_dark_hex):
    w, h = int(TABLE_HALF_W * 2 * TABLE_PPM), int(TABLE_HALF_H * 2 * TABLE_PPM)
    L = A.Layer(w, h, TABLE_PPM)
    x, y = L.grid()
    px = TABLE_PPM
    segs = A.cushion_segments(C)
    dseg = np.full(x.shape, np.inf, np.float32)
    for s in segs:
        dseg = np.minimum(dseg, A.seg_dist(x, y, s))
    inside = A.polygon_sdf(x, y, boundary_chain()) < 0
    in_back = (np.abs(x) < CUSHION_BACK_X) & (np.abs(y) < CUSHION_BACK_Y)
    holes = A.pockets(C)
    hole_r = [CORNER_HOLE_R] * 4 + [MIDDLE_HOLE_R] * 2
    dhole = np.full(x.shape, np.inf, np.float32)
    for (hx, hy, _), hr in zip(holes, hole_r):
        dhole = np.minimum(dhole, np.hypot(x - hx, y - hy) - hr)

    # Wooden rail: long grain along each side, mitred at the corners.
    outer = A.rounded_box(x, y, 0, 0, TABLE_HALF_W - 0.004, TABLE_HALF_H - 0.004, 0.075)
    long_side = np.abs(y) - CUSHION_BACK_Y > np.abs(x) - CUSHION_BACK_X
    grain_h = A.noise(x.shape, 2.0, seed=11, octaves=2, stretch=(40, 1))
    grain_v = A.noise(x.shape, 2.0, seed=13, octaves=2, stretch=(1, 40))
    figure = A.noise(x.shape, 60, seed=12)
    grain = np.where(long_side, grain_h, grain_v)
    streaks = 0.5 + 0.5 * np.tanh(grain * 3.0 + figure * 1.2)
    wood = A.mix(A.hex_rgb(wood_dark_hex), A.hex_rgb(wood_hex), 0.3 + 0.55 * streaks)
    # Raised rail edge: a bevel along the outer rim and a light inner lip by the cushions.
    rim = -outer
    bevel = A.smoothstep(0.0, 0.018, rim)
    wood = wood * (0.7 + 0.3 * bevel)[..., None]
    lip = np.maximum(np.abs(x) - CUSHION_BACK_X, np.abs(y) - CUSHION_BACK_Y)
    wood = wood * (1 + 0.16 * (1 - A.smoothstep(0.0, 0.02, lip)) * A.smoothstep(0.0, 0.003, lip))[..., None]
    wood = wood * (1 - 0.5 * (1 - A.smoothstep(0.0, 0.003, lip)))[..., None]
    L.over(wood, A.cover(outer, px))

    # Cushion rubber, covered with the felt, darker than the bed; shaded towards its nose.
    felt = A.hex_rgb(felt_hex)
    felt_dark = A.hex_rgb(felt_dark_hex)
    cushion_mask = in_back & ~(inside & (dseg >= FAKE))
    nose = np.where(inside, FAKE - dseg, FAKE + dseg)  # 0 at the nose, growing towards the rail
    shade = A.smoothstep(0.0, 0.05, nose)
    cushion = A.mix(A.mix(felt, felt_dark, 0.25), felt_dark, shade * 0.5)
    # A thin highlight along the top of the nose, where the light catches the rounded rubber.
    cushion = A.mix(cushion, [min(1, v * 1.35) for v in felt], np.exp(-((nose - 0.008) / 0.005) ** 2) * 0.55)
    L.over(cushion, cushion_mask.astype(np.float32))

    # The bed: felt with a fine nap and soft light from above the table centre.
    bed = inside & (dseg >= FAKE) & in_back
    nap = A.noise(x.shape, 0.8, seed=3) * 0.035 + A.noise(x.shape, 40, seed=4) * 0.03
    light = 1.08 - 0.22 * ((x / 1.4) ** 2 + (y / 0.75) ** 2)
    bed_rgb = np.asarray(felt, np.float32) * (light + nap)[..., None]
    # Shadow the cushions cast on the cloth.
    bed_rgb = bed_rgb * (1 - 0.28 * np.exp(-np.maximum(dseg - FAKE, 0) / 0.012))[..., None]
    # Markings: the head string, the head and foot spots and a faint centre spot.
    chalk = (0.93, 0.96, 0.93)
    head = np.abs(x - C["BREAK_LINE_X"]) - 0.0012
    head_line = A.cover(head, px) * 0.38 * (np.abs(y) < C["TABLE_HEIGHT"] / 2)
    spots = [(C["RACK_X_OFFSET"], 0, 0.0065, 0.75), (-C["TABLE_WIDTH"] / 4, 0, 0.0055, 0.6), (0, 0, 0.004, 0.35)]
    bed_a = np.asarray(bed, np.float32)
    L.over(bed_rgb, bed_a)
    L.over(chalk, head_line * bed_a)
    for sx, sy, sr, op in spots:
        L.over(chalk, A.cover(np.hypot(x - sx, y - sy) - sr, px) * op * bed_a)

    # Pocket liners (dark leather with a worn lighter edge) round the holes where they cut into the rail.
    on_wood = ~(bed | cushion_mask)
    ring = np.clip(dhole / 0.02, 0, 1)
    liner_rgb = A.mix((0.05, 0.04, 0.035), (0.2, 0.15, 0.11), np.exp(-((ring - 0.75) / 0.2) ** 2))
    L.over((0, 0, 0), A.cover(dhole - 0.026, px) * on_wood * 0.35)
    L.over(liner_rgb, A.cover(dhole - 0.02, px) * on_wood)
    depth = A.smoothstep(-0.06, 0.0, dhole)
    hole_rgb = A.mix((0.0, 0.0, 0.0), (0.07, 0.06, 0.055), depth)
    L.over(hole_rgb, A.cover(dhole, px))

    # Sights (diamonds) on the rail: three between pockets on every side.
    sight_rgb = (0.93, 0.9, 0.82)
    rail_y = (CUSHION_BACK_Y + TABLE_HALF_H) / 2
    rail_x = (CUSHION_BACK_X + TABLE_HALF_W) / 2
    step_x = C["TABLE_WIDTH"] / 8
    step_y = C["TABLE_HEIGHT"] / 4
    sights = [(sx * step_x, sy * rail_y) for sx in (-3, -2, -1, 1, 2, 3) for sy in (-1, 1)]
    sights += [(sx * rail_x, sy * step_y) for sx in (-1, 1) for sy in (-1, 0, 1)]
    for sx, sy in sights:
        d = np.abs(x - sx) / 0.011 + np.abs(y - sy) / 0.011 - 1
        L.over(sight_rgb, A.cover(d * 0.0075, px))
        L.over((1, 1, 1), A.cover(np.hypot(x - sx + 0.002, y - sy - 0.002) - 0.002, px) * 0.6)

    img = L.image()
    A.save_png(img, f"{A.CONTENT}/sprites/{key}.png")
    return {"type": "sprite", "file": f"sprites/{key}.png", "pivot": [0.5, 0.5], "pixelsPerUnit": TABLE_PPM}


# ---------------------------------------------------------------- balls

BALL_PX = 64
BALL_COLOURS = {1: "#f2c100", 2: "#1747b8", 3: "#d7261e", 4: "#5b2a8c", 5: "#ef6c12", 6: "#138a45", 7: "#8a2320",
                8: "#141414"}


def unit_grid(size, extent=1.0):
    """Pixel centres of a square picture mapped to [-extent, extent] (y up)."""
    t = (np.arange(size, dtype=np.float32) + 0.5) / size * 2 - 1
    x, y = np.meshgrid(t * extent, -t * extent)
    return x, y


def draw_ball(n):
    size = BALL_PX
    L = A.Layer(size, size)
    x, y = unit_grid(size)
    px = size / 2  # pixels per unit radius
    r = np.hypot(x, y)
    disc = A.cover(r - 1 + 0.5 / px, px)
    ivory = A.hex_rgb("#f4f1e6")
    colour = A.hex_rgb(BALL_COLOURS[n if n <= 8 else n - 8]) if n else ivory
    if n == 0:
        L.over(ivory, disc)
        # Two small dots, so that a spinning cue ball shows its spin.
        for dx, dy in ((0.55, 0.0), (-0.55, 0.0)):
            L.over(A.hex_rgb("#c0392b"), A.cover(np.hypot(x - dx, y - dy) - 0.09, px) * disc)
    elif n <= 8:
        L.over(colour, disc)
    else:
        L.over(ivory, disc)
        L.over(colour, A.cover(np.abs(y) - 0.56, px) * disc)
    if n:
        label = str(n)
        L.over(ivory if n != 8 else (1, 1, 1), A.cover(r - 0.5, px) * disc)
        height = 0.5 if len(label) == 1 else 0.42
        d = text_distance(x, y, label, 0.0, 0.0, height)
        L.over((0.08, 0.08, 0.08), A.cover(d - 0.055, px) * disc)
    return L.image()


SURFACE_W, SURFACE_H = 256, 128


def surface_directions():
    """Unit directions on the ball for every pixel of an equirectangular map: longitude runs across from -180 to
    180 degrees with 0 (the centre column) facing the camera (-z), latitude from +90 (top row) to -90."""
    lon = ((np.arange(SURFACE_W, dtype=np.float32) + 0.5) / SURFACE_W - 0.5) * 2 * np.pi
    lat = (0.5 - (np.arange(SURFACE_H, dtype=np.float32) + 0.5) / SURFACE_H) * np.pi
    lon, lat = np.meshgrid(lon, lat)
    return np.sin(lon) * np.cos(lat), np.sin(lat), -np.cos(lon) * np.cos(lat)


def draw_ball_surface(n):
    """The whole surface of ball n as an equirectangular map, for drawing the ball turned any way as it rolls.

    Seen from the camera unturned it is the ball_<n> picture: the same colours, stripe band |y| < 0.56 and number
    disc of radius 0.5 with the same digits. A second disc and number sit on the far side, as on a real ball; the
    cue ball carries its two dots on both sides."""
    nx, ny, nz = surface_directions()
    px = SURFACE_W / (2 * np.pi)  # map pixels per unit of the projected disc near the front
    L = A.Layer(SURFACE_W, SURFACE_H)
    ivory = A.hex_rgb("#f4f1e6")
    colour = A.hex_rgb(BALL_COLOURS[n if n <= 8 else n - 8]) if n else ivory
    L.over(ivory if n == 0 or n > 8 else colour, 1.0)
    if n > 8:
        L.over(colour, A.cover(np.abs(ny) - 0.56, px))
    for side in (-1, 1):
        facing = nz * side > 0  # the hemisphere around the disc's centre (-z front, +z back)
        # Coordinates on the disc as seen from its side: the back one mirrored so it reads the right way.
        u, v = (nx, ny) if side < 0 else (-nx, ny)
        if n == 0:
            for dx in (0.55, -0.55):
                L.over(A.hex_rgb("#c0392b"), A.cover(np.hypot(u - dx, v) - 0.09, px) * facing)
            continue
        r = np.hypot(u, v)
        L.over(ivory if n != 8 else (1, 1, 1), A.cover(r - 0.5, px) * facing)
        label = str(n)
        height = 0.5 if len(label) == 1 else 0.42
        d = text_distance(u, v, label, 0.0, 0.0, height)
        L.over((0.08, 0.08, 0.08), A.cover(d - 0.055, px) * facing * (r < 0.52))
    L.a[:] = 1
    return L.image()


def draw_ball_shading():
    """Light and shade of a ball lit from the top left: drawn over the ball, never turned with it."""
    size = BALL_PX
    x, y = unit_grid(size)
    px = size / 2
    r2 = x * x + y * y
    inside = r2 < 1
    nz = np.sqrt(np.clip(1 - r2, 0, 1))
    light = np.array([-0.42, 0.52, 0.74], np.float32)
    light /= np.linalg.norm(light)
    diffuse = np.clip(x * light[0] + y * light[1] + nz * light[2], 0, 1)
    dark = np.clip(1 - (0.42 + 0.62 * diffuse), 0, 1) * 0.85
    dark = np.maximum(dark, A.smoothstep(0.86, 1.0, np.sqrt(r2)) * 0.35)
    # Specular: reflection of the light about the normal, towards the viewer.
    rz = 2 * (x * light[0] + y * light[1] + nz * light[2]) * nz - light[2]
    spec = np.clip(rz, 0, 1) ** 40 * 0.95
    soft = np.exp(-(((x + 0.34) / 0.32) ** 2 + ((y - 0.42) / 0.24) ** 2)) * 0.22
    spec = np.clip(spec + soft, 0, 1)
    # A faint bounce of light from the cloth at the lower right rim.
    bounce = np.exp(-(((x - 0.55) / 0.35) ** 2 + ((y + 0.62) / 0.25) ** 2)) * 0.12 * A.smoothstep(0.6, 0.95,
                                                                                                np.sqrt(r2))
    spec = np.clip(spec + bounce, 0, 1)
    a = 1 - (1 - dark) * (1 - spec)
    grey = np.where(a > 1e-4, spec / np.maximum(a, 1e-4), 0)
    edge = A.cover(np.sqrt(r2) - 1 + 0.5 / px, px)
    L = A.Layer(size, size)
    L.rgb = np.dstack([grey, grey, grey]).astype(np.float32)
    L.a = (a * edge * inside).astype(np.float32)
    return L.image()


def draw_ball_shadow():
    """Soft shadow on the cloth, 1.5 ball diameters wide; its pivot puts it a little below right of the ball."""
    size = int(BALL_PX * 1.5)
    x, y = unit_grid(size, 1.5)
    d = np.hypot(x / 1.08, y / 0.98)
    a = (1 - A.smoothstep(0.55, 1.25, d)) * 0.55
    L = A.Layer(size, size)
    L.over((0, 0, 0), a)
    return L.image()


# ---------------------------------------------------------------- marks on the table, in metres

MARK_PPM = 800


def mark_grid(w_m, h_m):
    w, h = int(round(w_m * MARK_PPM)), int(round(h_m * MARK_PPM))
    L = A.Layer(w, h, MARK_PPM)
    x, y = L.grid()
    return L, x, y, MARK_PPM


def draw_highlight(colour, cross, alpha):
    """Ghost ball: where the cue ball will be at contact. White or red ring with a translucent ball inside."""
    L, x, y, px = mark_grid(0.096, 0.096)
    r = np.hypot(x, y)
    L.over(colour, A.cover(r - R, px) * 0.16 * alpha)
    L.over((0, 0, 0), A.cover(np.abs(r - R - 0.0035) - 0.0034, px) * 0.35 * alpha)
    L.over(colour, A.cover(np.abs(r - R) - 0.0022, px) * alpha)
    if cross:
        d = np.minimum(np.abs(x - y), np.abs(x + y)) / math.sqrt(2) - 0.0032
        L.over(colour, A.cover(d, px) * (r < R * 0.62) * alpha)
    else:
        L.over(colour, A.cover(r - 0.0045, px) * 0.9 * alpha)
    return L.image()


def draw_pocket_marker(filled):
    """White (the game tints it) ring round a pocket; the called pocket's version is filled with a check mark."""
    L, x, y, px = mark_grid(0.24, 0.24)
    r = np.hypot(x, y)
    L.over((1, 1, 1), np.exp(-((r - 0.098) / 0.012) ** 2) * 0.45)
    L.over((1, 1, 1), A.cover(np.abs(r - 0.098) - 0.0045, px))
    if filled:
        L.over((1, 1, 1), A.cover(r - 0.085, px) * 0.22)
        tick = np.minimum(A.seg_dist(x, y, (-0.038, 0.002, -0.01, -0.028)), A.seg_dist(x, y, (-0.01, -0.028, 0.042, 0.03)))
        L.over((0, 0, 0), A.cover(tick - 0.0115, px) * 0.35)
        L.over((1, 1, 1), A.cover(tick - 0.008, px))
    return L.image()


def draw_in_hand_circle():
    """Dashed ring round the cue ball while it is dragged."""
    L, x, y, px = mark_grid(0.16, 0.16)
    r = np.hypot(x, y)
    ang = np.arctan2(y, x)
    dashes = (np.sin(ang * 12) > -0.2).astype(np.float32)
    L.over((1, 1, 1), A.cover(np.abs(r - 0.066) - 0.0035, px) * dashes)
    L.over((1, 1, 1), np.exp(-((r - 0.066) / 0.01) ** 2) * 0.25)
    return L.image()


def draw_hand():
    """An open hand seen from above, the ball-in-hand sign: palm, four fingers and a thumb."""
    L, x, y, px = mark_grid(0.12, 0.12)
    s = 0.0011  # units of the drawing below, metres each
    u, v = x / s, y / s

    def capsule(ax, ay, bx, by, rad):
        return A.seg_dist(u, v, (ax, ay, bx, by)) - rad

    palm = A.rounded_box(u, v, 2, -14, 17, 17, 10)
    fingers = [capsule(-11, 2, -13, 24, 4.6), capsule(-3, 4, -3, 33, 4.8), capsule(5.5, 4, 6.5, 31, 4.8),
               capsule(13, 2, 15, 24, 4.3), capsule(-15, -15, -31, 2, 5.2)]
    d = palm
    for f in fingers:
        d = np.minimum(d, f)
    d = d * s
    L.over((0, 0, 0), A.cover(d - 0.0035, px) * 0.5)
    L.over((1, 1, 1), A.cover(d, px))
    # Creases between the fingers, light grey.
    for f in fingers:
        L.over((0.72, 0.74, 0.78), A.cover(np.abs(f * s) - 0.0006, px) * (palm * s > -0.004) * (d < 0.0005) * 0.6)
    return L.image()


def draw_guide_ring():
    L, x, y, px = mark_grid(0.12, 0.12)
    r = np.hypot(x, y)
    L.over((1, 1, 1), A.cover(np.abs(r - 0.05) - 0.003, px))
    L.over((1, 1, 1), np.exp(-((r - 0.05) / 0.008) ** 2) * 0.4)
    return L.image()


RAIL_SLOTS = 16


def draw_ball_rail():
    """The return rail under the table where pocketed balls roll and queue: a glass tube on a dark tray.
    Length: 16 balls plus end caps; the path runs along its centre line."""
    inner = RAIL_SLOTS * 2 * R + 0.01
    L, x, y, px = mark_grid(inner + 0.06, 0.11)
    tray = A.rounded_box(x, y, 0, 0, inner / 2 + 0.028, 0.052, 0.03)
    L.over((0, 0, 0), A.cover(tray - 0.002, px) * 0.35)
    L.over(A.hex_rgb("#2b2f36"), A.cover(tray, px))
    groove = A.rounded_box(x, y, 0, 0, inner / 2, R + 0.004, R + 0.004)
    depth = A.smoothstep(-0.02, 0, groove)
    L.over(A.mix((0.05, 0.055, 0.06), (0.16, 0.17, 0.19), depth), A.cover(groove, px))
    # Glass: a light band at the top and a faint one at the bottom.
    glass = A.cover(groove, px)
    L.over((1, 1, 1), glass * np.exp(-((y - 0.024) / 0.006) ** 2) * 0.22)
    L.over((1, 1, 1), glass * np.exp(-((y + 0.03) / 0.004) ** 2) * 0.1)
    # Metal caps at both ends.
    for sx in (-1, 1):
        cap = A.rounded_box(x, y, sx * (inner / 2 + 0.012), 0, 0.012, 0.05, 0.008)
        L.over(A.mix((0.55, 0.57, 0.6), (0.85, 0.86, 0.88), A.smoothstep(-0.05, 0.05, y)), A.cover(cap, px))
    return L.image()


def draw_power_frame():
    """Vertical power bar: a track with a colour scale from weak (top) to strong (bottom).
    The slider starts at the frame's pivot and travels 0.8 down."""
    travel, margin, width = 0.8, 0.11, 0.16
    L, x, y, px = mark_grid(width, travel + 2 * margin)
    # y = 0 is the picture's centre; the pivot is the slider's zero point, `margin` under the top.
    top = (travel + 2 * margin) / 2 - margin
    frame = A.rounded_box(x, y, 0, 0, width / 2 - 0.004, (travel + 2 * margin) / 2 - 0.004, 0.06)
    L.over((0, 0, 0), A.cover(frame - 0.004, px) * 0.4)
    L.over(A.mix((0.09, 0.1, 0.12), (0.2, 0.22, 0.26), A.smoothstep(-0.05, 0.05, x)), A.cover(frame, px))
    L.over((1, 1, 1), A.cover(np.abs(frame + 0.004) - 0.0018, px) * 0.25)
    track = A.rounded_box(x, y, 0, top - travel / 2, 0.03, travel / 2 + 0.03, 0.03)
    t = np.clip((top - y) / travel, 0, 1)
    scale = np.where(t[..., None] < 0.5, A.mix(A.hex_rgb("#3ddc84"), A.hex_rgb("#ffd23f"), t * 2),
                     A.mix(A.hex_rgb("#ffd23f"), A.hex_rgb("#ff4b3e"), t * 2 - 1))
    L.over((0.03, 0.03, 0.04), A.cover(track + 0.006, px))
    L.over(scale, A.cover(track + 0.012, px) * 0.9)
    L.over((1, 1, 1), A.cover(track + 0.012, px) * np.exp(-((x + 0.008) / 0.006) ** 2) * 0.35)
    # Ticks every tenth of the travel.
    for i in range(11):
        ty = top - travel * i / 10
        d = np.maximum(np.abs(y - ty) - 0.002, np.abs(np.abs(x) - 0.058) - (0.012 if i % 5 == 0 else 0.006))
        L.over((0.85, 0.88, 0.92), A.cover(d, px) * 0.8)
    pivot_y = ((travel + 2 * margin) / 2 + top) / (travel + 2 * margin)
    return L.image(), (0.5, pivot_y)


def draw_power_slider():
    """The slider that moves down the track as the power grows: a cue butt end cap with grip rings."""
    L, x, y, px = mark_grid(0.13, 0.075)
    body = A.rounded_box(x, y, 0, 0, 0.058, 0.026, 0.022)
    L.over((0, 0, 0), A.cover(body - 0.005, px) * 0.45)
    L.over(A.mix((0.95, 0.96, 0.98), (0.62, 0.65, 0.7), A.smoothstep(-0.03, 0.03, -y)), A.cover(body, px))
    for gx in (-0.03, -0.015, 0, 0.015, 0.03):
        L.over((0.35, 0.38, 0.45), A.cover(np.abs(x - gx) - 0.0018, px) * A.cover(body + 0.008, px))
    return L.image()


def draw_power_glow():
    """The bar's glow (the shadow renderer): bright at no power, faded out by the game as the power grows."""
    L, x, y, px = mark_grid(0.26, 1.12)
    d = A.rounded_box(x, y, 0, 0, 0.09, 0.52, 0.08)
    L.over((1, 1, 1), (1 - A.smoothstep(-0.01, 0.04, d)) * 0.35 * (d > -0.03))
    return L.image()


# ---------------------------------------------------------------- spin control (unit radius = 1 world unit)

SPIN_PX = 256


WHEEL_W, WHEEL_H, WHEEL_RIB = 0.12, 0.84, 0.028


def draw_fine_wheel():
    """The fine-aim wheel's face: a ribbed roller seen from the front, lit from above. It repeats seamlessly
    from top to bottom (a whole number of ribs), so the game scrolls it by the texture offset as it turns."""
    L, x, y, px = mark_grid(WHEEL_W, WHEEL_H)
    # Round across: darker towards the sides.
    across = np.clip(np.abs(x) / (WHEEL_W / 2), 0, 1)
    body = A.mix((0.62, 0.65, 0.7), (0.16, 0.17, 0.2), across[..., None] ** 1.6)
    L.over(body, 1.0)
    # Ribs: a groove every WHEEL_RIB, its lower lip catching the light.
    phase = np.mod(y / WHEEL_RIB, 1.0)
    groove = np.exp(-((phase - 0.5) / 0.12) ** 2)
    lip = np.exp(-((phase - 0.68) / 0.07) ** 2)
    L.multiply(1 - 0.55 * groove)
    L.over((1, 1, 1), lip * 0.35 * (1 - across))
    L.a[:] = 1
    return L.image()


def draw_fine_wheel_frame():
    """The bezel round the wheel, drawn over it: a dark frame with the wheel's top and bottom fading into it as
    the roller turns away, and small arrows for the two ways it turns."""
    margin = 0.035
    L, x, y, px = mark_grid(WHEEL_W + 2 * margin, WHEEL_H + 2 * margin)
    outer = A.rounded_box(x, y, 0, 0, WHEEL_W / 2 + margin - 0.003, WHEEL_H / 2 + margin - 0.003, 0.04)
    inner = A.rounded_box(x, y, 0, 0, WHEEL_W / 2 - 0.002, WHEEL_H / 2 - 0.002, 0.02)
    L.over((0, 0, 0), A.cover(outer - 0.004, px) * 0.35)
    ring = np.maximum(outer, -inner)
    L.over(A.mix((0.1, 0.11, 0.13), (0.22, 0.24, 0.28), A.smoothstep(-0.5, 0.5, y)), A.cover(ring, px))
    L.over((1, 1, 1), A.cover(np.abs(outer + 0.004) - 0.0016, px) * 0.22)
    # The roller turns away at its ends: shade them.
    ends = A.smoothstep(WHEEL_H / 2 - 0.16, WHEEL_H / 2, np.abs(y)) * A.cover(inner, px)
    L.over((0, 0, 0), ends * 0.75)
    for sign in (1, -1):
        tip = sign * (WHEEL_H / 2 + margin * 0.45)
        tri = A.polygon_sdf(x, y, [(-0.012, tip - sign * 0.008), (0.012, tip - sign * 0.008), (0.0, tip + sign * 0.008)])
        L.over((0.85, 0.88, 0.92), A.cover(tri, px) * 0.9)
    return L.image()


def draw_spin_ball():
    """The enlarged cue ball of the spin control, radius 1 unit, with cross hairs and rings."""
    L = A.Layer(SPIN_PX, SPIN_PX)
    x, y = unit_grid(SPIN_PX)
    px = SPIN_PX / 2
    r = np.hypot(x, y)
    L.over((0, 0, 0), (1 - A.smoothstep(0.9, 1.0, r)) * 0.0)
    nz = np.sqrt(np.clip(1 - r * r, 0, 1))
    light = np.array([-0.35, 0.45, 0.82])
    light /= np.linalg.norm(light)
    diffuse = np.clip(x * light[0] + y * light[1] + nz * light[2], 0, 1)
    face = np.asarray(A.hex_rgb("#f6f3ea"), np.float32) * (0.62 + 0.38 * diffuse)[..., None]
    disc = A.cover(r - 0.985, px)
    L.over(face, disc)
    L.over((0.55, 0.58, 0.64), A.cover(np.abs(r - 0.985) - 0.012, px))
    for rr in (0.33, 0.66):
        L.over((0.55, 0.6, 0.68), A.cover(np.abs(r - rr) - 0.006, px) * 0.6)
    cross = np.minimum(np.abs(x), np.abs(y)) - 0.006
    L.over((0.55, 0.6, 0.68), A.cover(cross, px) * (r < 0.96) * 0.6)
    spec = np.exp(-(((x + 0.4) / 0.22) ** 2 + ((y - 0.48) / 0.16) ** 2)) * 0.5
    L.over((1, 1, 1), spec * disc)
    return L.image()


def draw_spin_dot():
    """Where the cue tip meets the ball: a red dot 0.3 units across (so it stays inside the unit disc)."""
    size = 40
    L = A.Layer(size, size)
    x, y = unit_grid(size, 0.16)
    px = size / 2 / 0.16
    r = np.hypot(x, y)
    L.over((0, 0, 0), A.cover(r - 0.15, px) * 0.35)
    L.over(A.hex_rgb("#e53935"), A.cover(r - 0.13, px))
    L.over((1, 1, 1), A.cover(np.hypot(x + 0.04, y - 0.04) - 0.035, px) * 0.7)
    return L.image()


def main():
    entries = {}
    for key, colours in SKINS.items():
        entries[key] = draw_table(key, *colours)

    items = [(f"ball_{n}", draw_ball(n), (0.5, 0.5)) for n in range(16)]
    items.append(("ball_shading", draw_ball_shading(), (0.5, 0.5)))
    # The shadow's centre sits 0.12 ball diameters right of and 0.16 below the ball's centre.
    items.append(("ball_shadow", draw_ball_shadow(), (0.5 - 0.12 / 1.5, 0.5 + 0.16 / 1.5)))
    entries["balls"] = dict(A.write_atlas("balls", items, max_width=1200), pixelsPerUnit=BALL_PX)
    surfaces = [(f"ball_surface_{n}", draw_ball_surface(n), (0.5, 0.5)) for n in range(16)]
    entries["ball_surfaces"] = dict(A.write_atlas("ball_surfaces", surfaces, max_width=1100), pixelsPerUnit=BALL_PX)

    frame, frame_pivot = draw_power_frame()
    marks = [
        ("highlight_0", draw_highlight((1, 1, 1), False, 1.0), (0.5, 0.5)),
        ("highlight_1", draw_highlight(A.hex_rgb("#ff4d4d"), True, 1.0), (0.5, 0.5)),
        ("highlight_2", draw_highlight((0.85, 0.9, 1.0), False, 0.55), (0.5, 0.5)),
        ("highlight_3", draw_highlight(A.hex_rgb("#ff8080"), True, 0.55), (0.5, 0.5)),
        ("pocket_marker", draw_pocket_marker(False), (0.5, 0.5)),
        ("pocket_target", draw_pocket_marker(True), (0.5, 0.5)),
        ("ball_in_hand_circle", draw_in_hand_circle(), (0.5, 0.5)),
        # The hand sits beside the ball, its palm's centre up and right of the ball's centre.
        ("ball_in_hand_hand", draw_hand(), (0.5 - 0.06 / 0.12, 0.5 - 0.06 / 0.12)),
        ("guide_ring", draw_guide_ring(), (0.5, 0.5)),
        ("ball_rail", draw_ball_rail(), (0.5, 0.5)),
        ("power_bar_frame", frame, frame_pivot),
        ("power_bar_slider", draw_power_slider(), (0.5, 0.5)),
        ("power_bar_glow", draw_power_glow(), (0.5, 0.5)),
        ("fine_wheel", draw_fine_wheel(), (0.5, 0.5)),
        ("fine_wheel_frame", draw_fine_wheel_frame(), (0.5, 0.5)),
    ]
    entries["table_marks"] = dict(A.write_atlas("table_marks", marks, max_width=1400), pixelsPerUnit=MARK_PPM)

    spin = [("spin_ball", draw_spin_ball(), (0.5, 0.5)), ("spin_dot", draw_spin_dot(), (0.5, 0.5))]
    entries["spin_control"] = dict(A.write_atlas("spin_control", spin), pixelsPerUnit=SPIN_PX / 2)
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
