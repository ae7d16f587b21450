#!/usr/bin/python3
"""The scene-change screens: a fading cover and a puzzle cover whose pieces flip back while the scene loads.

Rebuild: /usr/bin/python3 content/art/make_transition.py   (python3-numpy, python3-pil)
Writes content/atlases/scene_transition.png/.json, the templates templates/ui/SceneTransitionFade.json and
templates/ui/SceneTransitionPuzzle.json, and their catalogue entries (each template's guid is its key, which is
what LoadSceneManager's `_transition` names). Sizes are canvas units at the 1280 x 720 reference resolution.
"""
import json
import math
import os
import random

import numpy as np

import artlib as A

COLS, ROWS = 8, 4
CELL_W, CELL_H = 1280 // COLS, 720 // ROWS  # 160 x 180
KNOB = 22  # a tab's radius; it stands 1.35 of that out of its cell (and a notch cuts in as far)
PIECE_W, PIECE_H = CELL_W + 2 * 30 + 8, CELL_H + 2 * 30 + 8  # the sprite: a cell with room for the tabs
PIECE_COLOURS = ["#3a4fb0", "#f0a51e"]
NAVY = ("#1f2a55", "#0b1022")


def layer(w, h):
    L = A.Layer(w, h)
    x, y = L.grid()
    return L, x, y


def backdrop():
    w, h = 256, 144
    L, x, y = layer(w, h)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(NAVY[0]), A.hex_rgb(NAVY[1]), t), 1.0)
    # Faint diagonal felt stripes and a vignette.
    stripes = 0.5 + 0.5 * np.sin((x + y) * 0.35)
    L.multiply(1 + 0.05 * (stripes - 0.5))
    r = np.sqrt((x / (w / 2)) ** 2 + (y / (h / 2)) ** 2)
    L.multiply(1 - 0.35 * np.clip(r - 0.5, 0, 1))
    return L.image()


def piece_distance(x, y, scale=1.0):
    """Signed distance of one jigsaw piece centred on the origin: tabs out at the top and right, notches in at
    the bottom and left, so a grid of them meshes."""
    hw, hh, k = CELL_W / 2 * scale, CELL_H / 2 * scale, KNOB * scale
    body = A.rounded_box(x, y, 0, 0, hw - 2 * scale, hh - 2 * scale, 10 * scale)
    def disc(cx, cy, r):
        return np.sqrt((x - cx) ** 2 + (y - cy) ** 2) - r
    # Each tab sits on a neck, so it reads as part of the piece.
    top = np.minimum(disc(0, hh + k * 0.35, k), A.rounded_box(x, y, 0, hh, k * 0.55, k * 0.4, 2 * scale))
    right = np.minimum(disc(hw + k * 0.35, 0, k), A.rounded_box(x, y, hw, 0, k * 0.4, k * 0.55, 2 * scale))
    bottom = disc(0, -hh + k * 0.35, k + 2 * scale)
    left = disc(-hw + k * 0.35, 0, k + 2 * scale)
    d = np.minimum(np.minimum(body, top), right)
    return np.maximum(np.maximum(d, -bottom), -left)


def piece():
    """White, so the Image colour tints it; lit from the top with an eight-ball mark in its top-left corner that
    shows which way up it is."""
    L, x, y = layer(PIECE_W, PIECE_H)
    d = piece_distance(x, y)
    inside = A.cover(d, 1)
    shade = 0.78 + 0.22 * np.clip((y + CELL_H / 2) / CELL_H, 0, 1)
    L.over(np.stack([shade] * 3, -1), inside)
    # A bevel: lighter just inside the edge at the top, darker at the bottom.
    rim = inside * np.clip(1 + d / 7, 0, 1)
    L.over((1, 1, 1), rim * np.clip(y / CELL_H + 0.5, 0, 1) * 0.55)
    L.over((0, 0, 0), rim * np.clip(-y / CELL_H + 0.5, 0, 1) * 0.35)
    # The eight-ball mark.
    cx, cy = -CELL_W / 2 + 34, CELL_H / 2 - 34
    ball = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
    L.over((0.08, 0.08, 0.1), A.cover(ball - 17, 1))
    L.over((1, 1, 1), A.cover(np.sqrt((x - cx + 3) ** 2 + (y - cy - 3) ** 2) - 7, 1))
    return L.image()


def rain():
    """Pieces tumbling down with motion streaks, on transparency (drawn over the backdrop)."""
    w, h = 640, 360
    L, x, y = layer(w, h)
    rnd = random.Random(7)
    for i in range(46):
        cx, cy = rnd.uniform(-w / 2, w / 2), rnd.uniform(-h / 2, h / 2)
        s = rnd.uniform(0.16, 0.3)
        a = rnd.uniform(0, 2 * math.pi)
        ca, sa = math.cos(a), math.sin(a)
        # Only the piece's own neighbourhood is evaluated.
        u = (x - cx) * ca + (y - cy) * sa
        v = -(x - cx) * sa + (y - cy) * ca
        colour = A.hex_rgb(PIECE_COLOURS[i % 2])
        streak = np.exp(-((x - cx) / (6 * s * 10)) ** 2) * np.clip((y - cy) / 60, 0, 1) * np.exp(-np.clip(y - cy, 0, None) / 45)
        L.over(colour, streak * 0.22)
        L.over(colour, A.cover(piece_distance(u, v, s), 1))
    return L.image()


def bar(colour_top, colour_bottom, w=480, h=26):
    L, x, y = layer(w, h)
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, h / 2 - 1)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(colour_top), A.hex_rgb(colour_bottom), t), A.cover(d, 1))
    return L.image()


def full(name, extra=None):
    c = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    if extra:
        c.update(extra)
    return c


def sprite(name):
    return {"atlas": "scene_transition", "sprite": name}


def fade_controller():
    """Covers ("screen-fade-out") and uncovers ("screen-fade-in") by the root's canvas group."""
    def clip(a, b):
        return {"length": 0.3, "tracks": [{"property": "alpha", "keys": [[0, a], [0.3, b]], "ease": "Linear"}]}
    return {"clips": {"FadeOut": clip(0, 1), "FadeIn": clip(1, 0)},
            "layers": [{"default": "Hidden",
                        "states": [{"name": "Hidden"}, {"name": "screen-fade-out", "clip": "FadeOut"},
                                   {"name": "screen-fade-in", "clip": "FadeIn"}]}]}


def progress(y):
    return {"name": "Progress",
            "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                            "sizeDelta": [480, 26], "anchoredPosition": [0, y]},
                           {"type": "Slider", "interactable": False, "transition": "None",
                            "fillRect": "Fill Area/Fill", "minValue": 0, "maxValue": 1, "value": 0}],
            "children": [
                {"name": "Background", "components": [full("Background"),
                                                      {"type": "Image", "sprite": sprite("bar_track"),
                                                       "raycastTarget": False}]},
                {"name": "Fill Area", "components": [full("Fill Area")],
                 "children": [{"name": "Fill", "components": [full("Fill"),
                                                              {"type": "Image", "sprite": sprite("bar_fill"),
                                                               "raycastTarget": False}]}]},
                {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 40],
                                                  "anchoredPosition": [0, 40]},
                                                 {"type": "Text", "text": "", "fontSize": 26,
                                                  "alignment": "Center", "color": "#FFFFFF"}]}]}


def root(name, component, children):
    return {"name": name, "layer": "UI",
            "components": [full(name),
                           {"type": "Canvas", "sortingOrder": 5000},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                           {"type": "CanvasGroup", "alpha": 0},
                           {"type": "Animator", "controller": fade_controller()},
                           component],
            "children": children}


def title(y):
    return {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [900, 70],
                                             "anchoredPosition": [0, y]},
                                            {"type": "Text", "text": "در حال بارگذاری...", "fontSize": 40,
                                             "alignment": "Center", "color": "#FFFFFF"}]}


def backdrop_object():
    return {"name": "Backdrop", "components": [full("Backdrop"), {"type": "Image", "sprite": sprite("transition_backdrop")}]}


def fade_template():
    return root("SceneTransitionFade",
                {"type": "SceneTransitionScreenFade", "screenFade": "", "_progressBar": "Progress",
                 "_minTransitionTime": 1},
                [backdrop_object(), title(40), progress(150)])


def puzzle_template():
    pieces = []
    for r in range(ROWS):
        for c in range(COLS):
            x = -640 + CELL_W / 2 + c * CELL_W
            y = 360 - CELL_H / 2 - r * CELL_H
            pieces.append({"name": "Piece_%d_%d" % (r, c),
                           "components": [{"type": "RectTransform", "sizeDelta": [PIECE_W, PIECE_H],
                                           "anchoredPosition": [x, y]},
                                          {"type": "Image", "sprite": sprite("puzzle_piece"),
                                           "color": PIECE_COLOURS[(r + c) % 2], "raycastTarget": False},
                                          {"type": "SceneTransitionPuzzlePieceItem", "depthPivot": "/Grid/Pivot"}]})
    grid = {"name": "Grid", "components": [full("Grid")],
            "children": [{"name": "Pivot", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}]}] + pieces}
    rain_object = {"name": "Rain", "active": False,
                   "components": [full("Rain"), {"type": "Image", "sprite": sprite("puzzle_rain"),
                                                 "raycastTarget": False}]}
    return root("SceneTransitionPuzzle",
                {"type": "SceneTransitionPuzzlePiecesController", "screenFade": "", "_progressBar": "Progress",
                 "_minTransitionTime": 2.5, "puzzleGrid": "Grid", "puzzleRain": "Rain",
                 "parallelRotateCount": 3, "effectDuration": 4, "rotateSpeed": 30, "startDelay": 0.1},
                [backdrop_object(), rain_object, grid, progress(40)])


def write_template(key, tree):
    path = os.path.join(A.CONTENT, "templates", "ui", key + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=2)
        f.write("\n")
    return {"type": "template", "file": "templates/ui/" + key + ".json", "guid": key}


items = [
    ("transition_backdrop", backdrop(), (0.5, 0.5)),
    ("puzzle_piece", piece(), (0.5, 0.5)),
    ("puzzle_rain", rain(), (0.5, 0.5)),
    ("bar_track", bar("#0b1022", "#27305a"), (0.5, 0.5)),
    ("bar_fill", bar("#ffd75a", "#f0a51e"), (0.5, 0.5)),
]
A.update_catalogue({
    "scene_transition": A.write_atlas("scene_transition", items),
    "SceneTransitionFade": write_template("SceneTransitionFade", fade_template()),
    "SceneTransitionPuzzle": write_template("SceneTransitionPuzzle", puzzle_template()),
})
