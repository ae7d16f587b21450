#!/usr/bin/python3
"""The splash page's three pictures: a felt-green backdrop with a racked triangle of balls and a cue, the loading
bar's fill and its groove.

Rebuild: /usr/bin/python3 content/art/make_splash.py   (python3-numpy, python3-pil)
Writes content/pages/app/splash/SplashIcons.png/.json (sprites "splash", "splash_loadingbar",
"splash_loadingbarBG"), the page template Splash.json beside them, and the catalogue entries "SplashIcons" (the
address of the SPLASH_ICONS category) and "Splash". Sizes are canvas units at the 1280 x 720 reference.
"""
import json
import math
import os

import numpy as np

import artlib as A

W, H = 640, 360
BALL_COLOURS = ["#f2c21b", "#1f4fbf", "#d8342c", "#6a2a8c", "#f07a1a", "#1e7a3c", "#8a1f1f", "#111114",
                "#f2c21b", "#1f4fbf", "#d8342c", "#6a2a8c", "#f07a1a", "#1e7a3c", "#8a1f1f"]


def backdrop():
    L = A.Layer(W, H)
    x, y = L.grid()
    r = np.sqrt((x / (W / 2)) ** 2 + (y / (H / 2)) ** 2)
    felt = A.mix(A.hex_rgb("#1d7a46"), A.hex_rgb("#0a2e1c"), np.clip(r * 0.8, 0, 1))
    L.over(felt, 1.0)
    L.multiply(1 + 0.04 * (A.noise((H, W), 2.0, seed=7) - 0.5))
    # A racked triangle, apex to the left, in the upper half.
    R = 15
    apex_x, apex_y = -40, 20
    k = 0
    for col in range(5):
        for row in range(col + 1):
            cx = apex_x + col * R * math.sqrt(3)
            cy = apex_y + (row - col / 2) * 2 * R
            d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
            L.over((0, 0, 0), A.cover(d - R - 3, 3) * 0.35)  # shadow
            L.over(A.hex_rgb(BALL_COLOURS[k % len(BALL_COLOURS)]), A.cover(d - R, 1))
            spot = np.sqrt((x - cx + 4) ** 2 + (y - cy - 5) ** 2)
            L.over((1, 1, 1), A.cover(spot - 4, 2) * 0.8)
            k += 1
    # The cue ball and a cue aimed at the apex.
    cbx, cby = -160, 20
    d = np.sqrt((x - cbx) ** 2 + (y - cby) ** 2)
    L.over((0, 0, 0), A.cover(d - R - 3, 3) * 0.35)
    L.over(A.hex_rgb("#f4f1e6"), A.cover(d - R, 1))
    cue = A.rounded_box(x, y, -330, 20, 140, 4, 4)
    L.over(A.hex_rgb("#c08a4a"), A.cover(cue, 1))
    L.over(A.hex_rgb("#2a1a0e"), A.cover(A.rounded_box(x, y, -430, 20, 40, 5, 4), 1))
    # A soft band behind the loading bar at the bottom.
    band = np.clip(1 - np.abs(y + 110) / 70, 0, 1)
    L.over((0, 0, 0), band * 0.35)
    return L.image()


def bar(top, bottom, w=480, h=28, radius=14):
    L = A.Layer(w, h)
    x, y = L.grid()
    shape = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, radius)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(shape, 1))
    L.over((1, 1, 1), A.cover(shape, 1) * np.clip((y - 2) / (h / 2), 0, 1) * 0.35)
    return L.image()


def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def text(value, size, colour="#F2F5EE", align="Center", **extra):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": colour,
         "verticalAlignment": "Middle", "raycastTarget": False}
    t.update(extra)
    return t


def sprite(name):
    return {"atlas": "SplashIcons", "sprite": name}


def node(name, components, children=None):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    return n


def template():
    centre = ((0.5, 0), (0.5, 0))
    loading = node("Loading", [rect((0, 0), (1, 1)), {"type": "CanvasGroup"}], [
        node("Status", [rect(*centre, (900, 40), (0, 150)), text("", 26, direction="LeftToRight")]),
        node("Bar", [rect(*centre, (480, 28), (0, 100)),
                     {"type": "Slider", "interactable": False, "transition": "None", "fillRect": "Fill Area/Fill",
                      "minValue": 0, "maxValue": 1, "value": 0}], [
            node("Background", [rect((0, 0), (1, 1)), {"type": "Image", "sprite": sprite("splash_loadingbarBG"),
                                                       "raycastTarget": False}]),
            node("Fill Area", [rect((0, 0), (1, 1), (-4, -4))], [
                node("Fill", [rect((0, 0), (0, 1)), {"type": "Image", "sprite": sprite("splash_loadingbar"),
                                                    "raycastTarget": False}])]),
        ]),
        node("Percent", [rect(*centre, (480, 36), (0, 58)), text("", 24, "#FFD45A")]),
    ])
    error = node("Error", [rect((0, 0), (1, 1)), {"type": "CanvasGroup", "alpha": 0, "interactable": False,
                                                  "blocksRaycasts": False}], [
        node("Panel", [rect((0.5, 0.5), (0.5, 0.5), (760, 330), (0, -40)),
                       {"type": "Image", "color": "#0B1A12E6", "raycastTarget": True}], [
            node("Message", [rect((0, 0), (1, 1), (-60, -130), (0, 40)),
                             text("", 24, align="Right", wordWrap=True, lineSpacing=1.15)]),
            node("Retry", [rect((0.5, 0), (0.5, 0), (260, 72), (0, 28), (0.5, 0)),
                           {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_primary"}},
                           {"type": "Button"}], [
                node("Label", [rect((0, 0), (1, 1)), text("تلاش دوباره", 28)])]),
        ]),
    ])
    return {
        "name": "Splash", "active": False, "layer": "UI",
        "components": [
            rect((0, 0), (1, 1)),
            {"type": "Canvas", "sortingOrder": 0},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
             "matchWidthOrHeight": 0.5},
            {"type": "CanvasGroup"},
            {"type": "SplashDialog", "enableEscape": False, "view": ""},
            {"type": "SplashView", "loadingProgressBar": "Loading/Bar", "versionText": "Version",
             "loadingGroup": "Loading", "errorGroup": "Error", "statusText": "Loading/Status",
             "errorText": "Error/Panel/Message", "progressText": "Loading/Percent",
             "retryButton": "Error/Panel/Retry", "offlineButton": "Offline", "bgImage": "Background", "loadingBarImage": "Loading/Bar/Fill Area/Fill",
             "loadingBGImage": "Loading/Bar/Background"},
        ],
        "children": [
            node("Background", [rect((0, 0), (1, 1)), {"type": "Image", "sprite": sprite("splash"),
                                                       "raycastTarget": False}]),
            node("Title", [rect((0.5, 1), (0.5, 1), (900, 90), (0, -80)), text("بیلیارد", 72, "#FFFFFF")]),
            node("Version", [rect((1, 0), (1, 0), (300, 36), (-24, 16), (1, 0)),
                             text("", 20, "#C8D8CC", align="Right")]),
            node("Offline", [rect((0, 0), (0, 0), (240, 64), (24, 16), (0, 0)),
                             {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_secondary"}},
                             {"type": "Button"}], [
                node("Label", [rect((0, 0), (1, 1)), text("بازی آفلاین", 24)])]),
            loading,
            error,
        ],
    }


def main():
    items = [("splash", backdrop(), (0.5, 0.5)),
             ("splash_loadingbar", bar("#ffd45a", "#e08a10"), (0.5, 0.5)),
             ("splash_loadingbarBG", bar("#0c1a12", "#1d2f25"), (0.5, 0.5))]
    entry = A.write_atlas("SplashIcons", items, folder="pages/app/splash")
    page = os.path.join(A.CONTENT, "pages", "app", "splash", "Splash.json")
    with open(page, "w", encoding="utf-8") as f:
        json.dump(template(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    A.update_catalogue({"SplashIcons": entry,
                        "Splash": {"type": "template", "file": "pages/app/splash/Splash.json"}})


if __name__ == "__main__":
    main()
