#!/usr/bin/python3
"""The lobby's pictures and templates: the lobby backdrop, one card picture per table key, the lock, the card's dark
fade, the player card, the menu buttons and the moving effect's orb; the lobby scene, the table page with its card,
and the table-unlocked popup.

Rebuild: /usr/bin/python3 content/art/make_lobby.py   (python3-numpy, python3-pil)
Writes content/pages/lobby/gametable/GameTables.png/.json (the atlas of the icon category GAME_TABLE_CARD:
"mainmenuBG", "TABLE_LOCK", "gradient-fade-dark", "table01" .. "table05"), content/pages/lobby/mainmenu/LobbyUI.png/.json
(player card, buttons, badges, orb, play and pause), the templates MainMenuScene, GameTable, GameTableItem and
TableUnlockedPopup with their pool assets, and their catalogue entries. Sizes are canvas units at 1280 x 720.
"""
import json
import math
import os

import numpy as np

import artlib as A

# Felt, rail and accent colour of each table, cheapest first.
TABLES = {
    "table01": ("#1f8a4c", "#6b3d1f", "#f2c21b"),
    "table02": ("#1f5fae", "#4a2c17", "#e8eef6"),
    "table03": ("#a8323a", "#2b1a10", "#ffd45a"),
    "table04": ("#5b2d91", "#1c1c22", "#c9a2ff"),
    "table05": ("#14161c", "#8a6a2a", "#ffcf4a"),
}
BALLS = ["#f2c21b", "#1f4fbf", "#d8342c", "#6a2a8c", "#f07a1a", "#1e7a3c", "#8a1f1f", "#111114"]


def backdrop(w=640, h=360):
    L = A.Layer(w, h)
    x, y = L.grid()
    r = np.sqrt((x / (w * 0.55)) ** 2 + ((y + 40) / (h * 0.75)) ** 2)
    L.over(A.mix(A.hex_rgb("#17445c"), A.hex_rgb("#070f1a"), np.clip(r, 0, 1)), 1.0)
    # Soft light falling from the top, as over a table in a dark hall.
    cone = np.clip(1 - np.abs(x) / (60 + (h / 2 - y) * 0.9), 0, 1) * np.clip((y + 40) / h + 0.3, 0, 1)
    L.over(A.hex_rgb("#9fd8ff"), cone * 0.10)
    # Bokeh dots.
    rng = np.random.default_rng(5)
    for _ in range(26):
        cx, cy = rng.uniform(-w / 2, w / 2), rng.uniform(-h / 2, h / 2)
        rad = rng.uniform(6, 22)
        d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
        colour = A.hex_rgb(["#ffd45a", "#6fd3ff", "#ffffff"][int(rng.integers(0, 3))])
        L.over(colour, A.cover(d - rad, 0.4) * rng.uniform(0.04, 0.10))
    # A felt band at the bottom where the cards stand.
    band = np.clip(1 - np.abs(y + 60) / 90, 0, 1) ** 2
    L.over(A.hex_rgb("#0e5a3a"), band * 0.25)
    L.multiply(1 + 0.05 * (A.noise((h, w), 1.5, seed=11) - 0.5))
    return L.image()


def table_card(key, w=300, h=210):
    felt, rail, accent = TABLES[key]
    L = A.Layer(w, h)
    x, y = L.grid()
    # Card backdrop: the accent's dark shade.
    L.over(A.mix(A.hex_rgb(felt), A.hex_rgb("#05080c"), np.clip(0.55 + (h / 2 - y) / h * 0.4, 0, 1)), 1.0)
    rays = 0.5 + 0.5 * np.cos(np.arctan2(y - 120, x) * 14)
    L.over(A.hex_rgb(accent), rays * 0.05)
    # The table seen from above, tilted a little by drawing it wider at the front.
    tw, th = 118, 62
    outer = A.rounded_box(x, y * 1.0, 0, -6, tw + 14, th + 14, 16)
    L.over((0, 0, 0), A.cover(A.rounded_box(x, y, 4, -14, tw + 16, th + 14, 18), 0.15) * 0.45)
    wood = A.mix(A.hex_rgb(rail), A.hex_rgb("#000000"), np.clip((-y) / 140 + 0.2, 0, 0.6))
    L.over(wood, A.cover(outer, 1))
    L.over((1, 1, 1), A.cover(outer, 1) * np.clip((y + 6 - th) / 14, 0, 1) * 0.18)
    cloth = A.rounded_box(x, y, 0, -6, tw, th, 8)
    lit = np.clip(1 - np.sqrt((x / tw) ** 2 + ((y + 6) / th) ** 2) * 0.6, 0.4, 1)
    L.over(np.asarray(A.hex_rgb(felt)) * lit[..., None], A.cover(cloth, 1))
    L.multiply(1 + 0.08 * (A.noise((h, w), 1.0, seed=3) - 0.5), A.cover(cloth, 1))
    for px, py in [(-tw, th), (0, th + 2), (tw, th), (-tw, -th), (0, -th - 2), (tw, -th)]:
        d = np.sqrt((x - px) ** 2 + (y + 6 - py) ** 2)
        L.over((0.02, 0.02, 0.02), A.cover(d - 8, 1))
    # A rack and the cue ball.
    k = 0
    R = 6.5
    for col in range(4):
        for row in range(col + 1):
            cx = 40 + col * R * math.sqrt(3)
            cy = -6 + (row - col / 2) * 2 * R
            d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
            L.over((0, 0, 0), A.cover(d - R - 1.5, 1) * 0.35)
            L.over(A.hex_rgb(BALLS[k % len(BALLS)]), A.cover(d - R, 1))
            L.over((1, 1, 1), A.cover(np.sqrt((x - cx + 2) ** 2 + (y - cy - 2.5) ** 2) - 1.8, 1) * 0.8)
            k += 1
    d = np.sqrt((x + 60) ** 2 + (y + 6) ** 2)
    L.over((0, 0, 0), A.cover(d - R - 1.5, 1) * 0.35)
    L.over(A.hex_rgb("#f4f1e6"), A.cover(d - R, 1))
    # The accent's star row: one star more for each dearer table.
    stars = int(key[-2:])
    for i in range(stars):
        sx = (i - (stars - 1) / 2) * 26
        L.over(A.hex_rgb(accent), A.cover(A.star_sdf(x - sx, y - 84, 10, 4.5), 1) * 0.95)
    return L.image()


def fade_dark(w=300, h=140):
    L = A.Layer(w, h)
    x, y = L.grid()
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over((0.02, 0.03, 0.05), t ** 1.4 * 0.92)
    return L.image()


def padlock(s=128):
    L = A.Layer(s, s)
    x, y = L.grid()
    arch = np.abs(np.sqrt(x ** 2 + (y - 14) ** 2) - 26) - 7
    legs = np.abs(np.abs(x) - 26) - 7
    shackle = np.where(y >= 14, arch, np.where(y > -6, legs, 99.0))
    L.over((0, 0, 0), A.cover(A.rounded_box(x, y, 3, -25, 44, 36, 10), 0.2) * 0.5)
    L.over(A.hex_rgb("#c9ced6"), A.cover(shackle, 1))
    body = A.rounded_box(x, y, 0, -22, 42, 34, 10)
    t = np.clip((y + 56) / 70, 0, 1)
    L.over(A.mix(A.hex_rgb("#b27a12"), A.hex_rgb("#ffd45a"), t), A.cover(body, 1))
    L.over((1, 1, 1), A.cover(body, 1) * np.clip((y + 2) / 12, 0, 1) * 0.25)
    hole = np.minimum(np.sqrt(x ** 2 + (y + 16) ** 2) - 8, A.rounded_box(x, y, 0, -30, 3.5, 12, 2))
    L.over(A.hex_rgb("#3a2606"), A.cover(hole, 1))
    return L.image()


def panel(w, h, top, bottom, edge, radius=22, edge_alpha=0.9):
    L = A.Layer(w, h)
    x, y = L.grid()
    box = A.rounded_box(x, y, 0, 0, w / 2 - 2, h / 2 - 2, radius)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(box, 1))
    ring = np.abs(box + 1.5) - 1.5
    L.over(A.hex_rgb(edge), A.cover(ring, 1) * edge_alpha)
    L.over((1, 1, 1), A.cover(box, 1) * np.clip((y - h / 2 + 18) / 18, 0, 1) * 0.10)
    return L.image()


def disc(s, top, bottom, edge):
    L = A.Layer(s, s)
    x, y = L.grid()
    d = np.sqrt(x ** 2 + y ** 2) - (s / 2 - 3)
    t = np.clip((s / 2 - y) / s, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(d, 1))
    L.over(A.hex_rgb(edge), A.cover(np.abs(d + 2) - 2, 1))
    return L.image()


def orb(s=96):
    L = A.Layer(s, s)
    x, y = L.grid()
    r = np.sqrt(x ** 2 + y ** 2) / (s / 2)
    L.over(A.hex_rgb("#fff3c4"), np.clip(1 - r, 0, 1) ** 2.2)
    L.over(A.hex_rgb("#ffffff"), np.clip(1 - r * 3.2, 0, 1))
    return L.image()


def play_pause(kind, s=64):
    L = A.Layer(s, s)
    x, y = L.grid()
    if kind == "play":
        shape = A.polygon_sdf(x, y, [(-10, 16), (18, 0), (-10, -16)])
    else:
        shape = np.minimum(A.rounded_box(x, y, -9, 0, 5, 16, 2), A.rounded_box(x, y, 9, 0, 5, 16, 2))
    L.over((1, 1, 1), A.cover(shape, 1))
    return L.image()


def red_dot(s=28):
    L = A.Layer(s, s)
    x, y = L.grid()
    d = np.sqrt(x ** 2 + y ** 2)
    L.over(A.hex_rgb("#ff3b30"), A.cover(d - s / 2 + 2, 1))
    L.over((1, 1, 1), A.cover(np.abs(d - s / 2 + 3) - 1.2, 1) * 0.9)
    return L.image()


def bar(top, bottom, w=240, h=18, radius=9):
    L = A.Layer(w, h)
    x, y = L.grid()
    shape = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, radius)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(shape, 1))
    return L.image()


# ---- templates ---------------------------------------------------------------------------------------------------

def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    anchor_max = anchor_min if anchor_max is None else anchor_max
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


FILL = ((0, 0), (1, 1))


def text(value, size, colour="#F2F5EE", align="Center", **extra):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": colour,
         "verticalAlignment": "Middle", "raycastTarget": False}
    t.update(extra)
    return t


def image(sprite=None, colour=None, raycast=False, **extra):
    i = {"type": "Image", "raycastTarget": raycast}
    if sprite is not None:
        i["sprite"] = sprite
    if colour is not None:
        i["color"] = colour
    i.update(extra)
    return i


def ui(name):
    return {"atlas": "LobbyUI", "sprite": name}


def cards(name):
    return {"atlas": "GameTables", "sprite": name}


def node(name, components, children=None, active=None):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if active is not None:
        n["active"] = active
    return n


def button_colours():
    return {"pressedColor": [0.8, 0.8, 0.8, 1], "disabledColor": [0.75, 0.75, 0.75, 1]}


def menu_button(name, label, kind, pos, extra_components=None, children=None, sprite="menu_button", calls=None,
                size=(150, 64), anchor=(0.5, 0)):
    button = {"type": "Button", "targetGraphic": "", "colors": button_colours()}
    if calls:
        button["onClick"] = calls
    comps = [rect(anchor, None, size, pos), image(ui(sprite), raycast=True), button]
    if kind:
        comps.append(kind)
    comps += extra_components or []
    kids = [node("Label", [rect(*FILL, (-16, 0), (0, 2)), text(label, 24)])] + (children or [])
    return node(name, comps, kids)


def lobby_scene():
    flag_controller = {
        "parameters": [{"name": "claimbale_available", "type": "bool", "default": False}],
        "clips": {"Pulse": {"loop": True, "length": 1.2, "tracks": [
            {"property": "scale", "keys": [[0, 1, 1, 1], [0.6, 1.06, 1.06, 1], [1.2, 1, 1, 1]], "ease": "InOutSine"}]}},
        "layers": [{"default": "Idle", "states": [{"name": "Idle"}, {"name": "Pulse", "clip": "Pulse"}],
                    "transitions": [
                        {"from": "Idle", "to": "Pulse", "conditions": [{"parameter": "claimbale_available", "is": True}]},
                        {"from": "Pulse", "to": "Idle", "conditions": [{"parameter": "claimbale_available", "is": False}]}]}],
    }
    free_controller = json.loads(json.dumps(flag_controller).replace("claimbale_available", "freecoins_available"))
    show_hide = {
        "clips": {"Show": {"length": 0.25, "tracks": [{"property": "alpha", "path": "LobbyCanvas",
                                                        "keys": [[0, 0], [0.25, 1]]}]},
                  "Hide": {"length": 0.2, "tracks": [{"property": "alpha", "path": "LobbyCanvas",
                                                       "keys": [[0, 1], [0.2, 0]]}]}},
        "layers": [{"default": "Idle", "states": [{"name": "Idle"}, {"name": "Show", "clip": "Show"},
                                                  {"name": "Hide", "clip": "Hide"}]}],
    }
    dot = node("ClaimDot", [rect((1, 1), None, (28, 28), (-10, -8)), image(ui("red_dot"))], active=False)
    card = node("PlayerCard", [
        rect((1, 1), None, (440, 150), (-24, -20), (1, 1)), image(ui("player_card")),
        {"type": "PlayerProfileGadget", "avatar": "Avatar", "playerName": "Name", "playerId": "Id",
         "level": "LevelBadge/Level", "xp": "Xp/Text", "xpProgress": "Xp"},
    ], [
        node("Avatar", [rect((1, 0.5), None, (256, 256), (-78, 0)) | {"scale": [0.44, 0.44, 1]},
                        {"type": "UserAvatarButton", "mAvatar": "Picture", "mFrame": "Frame", "IsMe": True}], [
            node("Picture", [rect(*FILL), image(colour="#FFFFFF")]),
            node("Frame", [rect((0.5, 0.5), None, (320, 320)), image(colour="#FFFFFF00")]),
        ]),
        node("LevelBadge", [rect((1, 0), None, (44, 44), (-36, 14)), image(ui("level_badge"))], [
            node("Level", [rect(*FILL, (0, 0), (0, 1)), text("", 22, "#1A1200")])]),
        node("Name", [rect((1, 1), None, (270, 44), (-150, -16), (1, 1)),
                      {"type": "InputField", "readOnly": True, "interactable": False, "textComponent": "Text"}], [
            node("Text", [rect(*FILL), text("", 30, "#FFFFFF", "Right")])]),
        node("Id", [rect((1, 1), None, (270, 30), (-150, -62), (1, 1)), text("", 20, "#9FB4C8", "Right",
                                                                            direction="LeftToRight")]),
        node("Xp", [rect((1, 0), None, (170, 18), (-150, 26), (1, 0)),
                    {"type": "Slider", "interactable": False, "transition": "None", "fillRect": "Fill Area/Fill",
                     "minValue": 0, "maxValue": 1, "value": 0}], [
            node("Background", [rect(*FILL), image(ui("xp_bar_bg"))]),
            node("Fill Area", [rect(*FILL, (-4, -4))], [node("Fill", [rect((0, 0), (0, 1)), image(ui("xp_bar_fill"))])]),
            node("Text", [rect((0, 0.5), None, (100, 26), (-8, 0), (1, 0.5)), text("", 18, "#FFD45A", "Right",
                                                                                 direction="LeftToRight")]),
        ]),
    ])
    calls = lambda m: [{"target": "/", "method": m}]
    top = [
        menu_button("Settings", "تنظیمات", None, (90, -52), calls=calls("OnOpenPageClick"), sprite="menu_button_dark",
                    anchor=(0, 1)),
        menu_button("Shop", "فروشگاه", {"type": "ButtonShowUI", "UIToShow": "Shop", "UIShowType": "STACK"}, (255, -52),
                    sprite="menu_button_gold", anchor=(0, 1)),
        node("Coins", [rect((0, 1), None, (190, 56), (440, -52)), image(ui("menu_button_dark")),
                       {"type": "LobbyCoinBalance", "currency": "COIN", "amountText": "Amount"}], [
            node("Coin", [rect((0, 0.5), None, (40, 40), (28, 0)), image({"atlas": "ui_skin", "sprite": "coin_small"})]),
            node("Amount", [rect(*FILL, (-64, 0), (22, 2)), text("", 26, "#FFD45A", direction="LeftToRight")]),
        ]),
    ]
    bottom = [
        menu_button("Leaderboard", "رتبه‌بندی", {"type": "ShowLeaderboardUIButton"}, (-390, 56)),
        menu_button("Achievements", "دستاوردها", {"type": "ShowAchievementsUIButton", "claimIndicator": "ClaimDot",
                                                 "callToActionAnimator": ""},
                    (-230, 56), [{"type": "Animator", "controller": flag_controller}], [dot]),
        menu_button("Missions", "مأموریت‌ها", {"type": "ShowMissionsUIButton", "claimIndicator": "ClaimDot",
                                               "callToActionAnimator": ""},
                    (-70, 56), [{"type": "Animator", "controller": flag_controller}], [dot]),
        menu_button("FreeCoins", "سکه رایگان", {"type": "ShowFreeCoinsUIButton", "callToActionAnimator": ""},
                    (90, 56), [{"type": "Animator", "controller": free_controller}], sprite="menu_button_gold"),
        menu_button("Inventory", "کمد", {"type": "ButtonShowUI", "UIToShow": "Inventory", "UIShowType": "STACK"},
                    (250, 56)),
        menu_button("Offline", "بازی آفلاین", None, (410, 56), calls=calls("OnPlayOfflineClick"), sprite="menu_button_dark"),
    ]
    effect = node("EffectToggle", [
        rect((0, 0), None, (64, 64), (56, 56)), image(ui("round_button"), raycast=True),
        {"type": "Button", "targetGraphic": "", "colors": button_colours()},
        {"type": "PatrolMovePlayPauseButton", "_stateImage": "Icon", "_playSprite": ui("icon_play"),
         "_pauseSprite": ui("icon_pause")},
    ], [node("Icon", [rect((0.5, 0.5), None, (36, 36)), image(ui("icon_play"))])])
    orb_node = node("VFXSpawnPoint", [
        rect((0, 0), None, (72, 72), (160, 250)), image(ui("orb")), {"type": "VFXSpawnPointMainMenu"},
        {"type": "PatrolMove", "_loop": True, "_playOnEnable": True, "_ease": "InOutSine", "_waypoints": [
            {"position": [160, 250, 0], "duration": 2.5}, {"position": [1120, 250, 0], "duration": 5},
            {"position": [640, 470, 0], "duration": 3}, {"position": [160, 250, 0], "duration": 3}]},
    ])
    canvas = lambda order: [rect(*FILL), {"type": "Canvas", "sortingOrder": order},
                            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                             "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}]
    return {
        "name": "MainMenu",
        "components": [
            {"type": "MainMenuController", "_mainMenuBG": "BackgroundCanvas/Background",
             "_profileGadget": "LobbyCanvas/PlayerCard", "_bgFadeDuration": 0.5},
            {"type": "NavigateToGame"},
            {"type": "Animator", "controller": show_hide},
        ],
        "children": [
            node("BackgroundCanvas", canvas(-10), [
                node("Background", [rect(*FILL), image(colour="#FFFFFF00")]),
            ]),
            node("LobbyCanvas", canvas(0) + [{"type": "CanvasGroup"}], [
                node("Effects", [rect(*FILL)], [orb_node]),
                node("Title", [rect((0.5, 1), None, (600, 70), (0, -50)), text("بیلیارد", 52, "#FFD45A")]),
                card, *top, *bottom, effect,
            ]),
        ],
    }


def table_item():
    return {
        "name": "GameTableItem", "layer": "UI",
        "components": [
            rect(size=(300, 400)), image(ui("card_frame"), raycast=True),
            {"type": "Button", "targetGraphic": "", "colors": button_colours()},
            {"type": "ScrollSnapItem", "fadeSO": "GameTableItemFade"},
            {"type": "GameTableItem", "iconImage": "Picture", "lockImage": "LockOverlay/Lock", "gradientImage": "Gradient",
             "titleText": "Title", "prizeText": "Prize/Value", "lockOverlay": "LockOverlay",
             "lockLabel": "LockOverlay/Label", "text": "Fee/Value"},
        ],
        "children": [
            node("Picture", [rect((0.5, 1), None, (276, 193), (0, -12), (0.5, 1)), image(colour="#FFFFFF")]),
            node("Gradient", [rect((0.5, 1), None, (276, 90), (0, -115), (0.5, 1)), image(colour="#FFFFFF")]),
            node("Title", [rect((0.5, 1), None, (270, 44), (0, -176)), text("", 30, "#FFFFFF")]),
            node("Prize", [rect((0.5, 0), None, (260, 40), (0, 122))], [
                node("Caption", [rect((1, 0.5), None, (110, 40), (-55, 0)), text("جایزه", 22, "#9FB4C8", "Right")]),
                node("Value", [rect((0, 0.5), None, (140, 40), (40, 0), (0, 0.5)), text("", 28, "#FFD45A", "Left", direction="RightToLeft")]),
                node("Coin", [rect((0, 0.5), None, (30, 30), (18, 0)), image({"atlas": "ui_skin", "sprite": "coin_small"})]),
            ]),
            node("Fee", [rect((0.5, 0), None, (240, 72), (0, 28), (0.5, 0)), image({"atlas": "ui_skin", "sprite": "button_primary"})], [
                node("Coin", [rect((0, 0.5), None, (34, 34), (38, 3)), image({"atlas": "ui_skin", "sprite": "coin_small"})]),
                node("Value", [rect(*FILL, (-70, 0), (14, 3)), text("", 32, "#FFFFFF", direction="RightToLeft")]),
            ]),
            node("LockOverlay", [rect(*FILL), image(ui("card_frame"), colour="#05080CB8")], [
                node("Lock", [rect((0.5, 0.5), None, (100, 100), (0, 96)), image(colour="#FFFFFF")]),
                node("Label", [rect((0.5, 0.5), None, (270, 50), (0, -36)), text("", 28, "#FFD45A")]),
            ], active=False),
        ],
    }


def page_root(name, page_component, children, order=1, animator="PopupAnimator", extra=()):
    comps = [rect(*FILL), {"type": "Canvas", "sortingOrder": order},
             {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
              "matchWidthOrHeight": 0.5},
             {"type": "CanvasGroup"}, {"type": "Animator", "controller": animator}, {"type": "AnimatorClass"},
             page_component, *extra]
    return {"name": name, "active": False, "layer": "UI", "components": comps, "children": children}


def game_table_page():
    carousel = node("Carousel", [
        rect((0.5, 0.5), None, (1280, 430), (0, -40)),
        {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport", "horizontal": True,
         "vertical": False, "movementType": "Unrestricted"},
        {"type": "CanvasGroup"},
        {"type": "ScrollSnap", "calculator": "GameTableScrollCalculator", "scrollingItemPool": "GameTableItemPoolSO",
         "_centerObject": "Center", "alienOffset": 0, "startingIndex": 0},
        image(colour="#00000000", raycast=True),
    ], [
        node("Viewport", [rect(*FILL), {"type": "RectMask2D"}], [
            node("Content", [rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)),
                             {"type": "HorizontalLayoutGroup", "spacing": 36, "childForceExpandWidth": False,
                              "childForceExpandHeight": False, "childAlignment": "MiddleLeft"}]),
        ]),
        node("Center", [rect((0.5, 0.5), None, (4, 4))]),
    ])
    heading = node("Heading", [rect((0.5, 1), None, (600, 50), (0, -140)), text("انتخاب میز", 34, "#FFFFFF")])
    return page_root("GameTable", {"type": "GameTablesDialog", "cardsScroller": "Panel/Carousel", "enableEscape": False,
                                   "_overlayBackground": False, "closeMode": "HideOnly"},
                     [node("Panel", [rect(*FILL)], [heading, carousel])])


def unlocked_popup():
    panel_children = [
        node("Shadow", [rect(size=(856, 616)), image({"atlas": "ui_skin", "sprite": "panel_shadow_large"})]),
        node("Body", [rect(*FILL), image({"atlas": "ui_skin", "sprite": "panel_large"}, raycast=True)]),
        node("TitleBar", [rect((0, 1), (1, 1), (0, 72), (0, 0), (0.5, 1)),
                          image({"atlas": "ui_skin", "sprite": "title_bar_large"})], [
            node("Title", [rect(*FILL, (-56, 0), (0, 3)), text("", 32, "#FFFFFF")])]),
        node("Picture", [rect((0, 1), None, (240, 168), (150, -180)), image(colour="#FFFFFF")]),
        node("Text1", [rect((1, 1), None, (440, 48), (-250, -110)), text("", 26, "#FFD45A", "Right", wordWrap=True)]),
        node("Text2", [rect((1, 1), None, (440, 150), (-250, -210)),
                       text("", 22, "#E8EEF6", "Right", wordWrap=True, lineSpacing=1.15)]),
        node("Text3", [rect((0.5, 1), None, (680, 70), (0, -330)),
                       text("", 22, "#BFD8E8", "Right", wordWrap=True, lineSpacing=1.15)]),
        node("Cta", [rect((0.5, 0), None, (300, 84), (0, 28), (0.5, 0)),
                     image({"atlas": "ui_skin", "sprite": "button_primary"}, raycast=True),
                     {"type": "Button", "targetGraphic": "", "colors": button_colours()}], [
            node("Label", [rect(*FILL, (0, 0), (0, 3)), text("", 30, "#FFFFFF")])]),
        node("Close", [rect((1, 1), None, (64, 64), (-10, -4), (1, 1)),
                       image({"atlas": "ui_skin", "sprite": "button_close"}, raycast=True),
                       {"type": "Button", "targetGraphic": "", "onClick": [{"target": "/", "method": "OnEscape"}]}]),
    ]
    view = {"type": "TableUnlockedPopupView", "tableImage": "Panel/Picture", "titleText": "Panel/TitleBar/Title",
            "text1": "Panel/Text1", "text2": "Panel/Text2", "text3": "Panel/Text3", "ctaButton": "Panel/Cta",
            "ctaButtonText": "Panel/Cta/Label"}
    return page_root("TableUnlockedPopup", {"type": "TableUnlockedPopupDialog", "view": ""},
                     [node("Panel", [rect(size=(760, 520))], panel_children)], extra=[view])


def write_json(path, value):
    with open(os.path.join(A.CONTENT, path), "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    items = [("mainmenuBG", backdrop(), (0.5, 0.5)), ("TABLE_LOCK", padlock(), (0.5, 0.5)),
             ("gradient-fade-dark", fade_dark(), (0.5, 0.5))]
    items += [(k, table_card(k), (0.5, 0.5)) for k in TABLES]
    tables = A.write_atlas("GameTables", items, folder="pages/lobby/gametable")
    ui_items = [
        ("player_card", panel(440, 150, "#16324a", "#0b1826", "#d9a93a"), (0.5, 0.5)),
        ("card_frame", panel(300, 400, "#18324a", "#0a1420", "#d9a93a", radius=24), (0.5, 0.5)),
        ("menu_button", panel(150, 64, "#2a86c8", "#13507e", "#8fd0ff", radius=20), (0.5, 0.5)),
        ("menu_button_gold", panel(150, 64, "#f2b63a", "#b9700f", "#ffe6a0", radius=20), (0.5, 0.5)),
        ("menu_button_dark", panel(150, 64, "#2b3a4a", "#17212c", "#7f95aa", radius=20), (0.5, 0.5)),
        ("round_button", disc(64, "#2b3a4a", "#17212c", "#7f95aa"), (0.5, 0.5)),
        ("level_badge", disc(44, "#ffe07a", "#d99a1a", "#fff4c8"), (0.5, 0.5)),
        ("xp_bar_bg", bar("#0b1520", "#1b2a38"), (0.5, 0.5)),
        ("xp_bar_fill", bar("#ffe07a", "#e0960f"), (0.5, 0.5)),
        ("red_dot", red_dot(), (0.5, 0.5)),
        ("orb", orb(), (0.5, 0.5)),
        ("icon_play", play_pause("play"), (0.5, 0.5)),
        ("icon_pause", play_pause("pause"), (0.5, 0.5)),
    ]
    lobby_ui = A.write_atlas("LobbyUI", ui_items, folder="pages/lobby/mainmenu")
    write_json("pages/lobby/mainmenu/MainMenuScene.json", lobby_scene())
    write_json("pages/lobby/gametable/GameTable.json", game_table_page())
    write_json("pages/lobby/gametable/GameTableItem.json", table_item())
    write_json("pages/lobby/gametable/GameTableItemFactorySO.json", {"class": "ScrollSnapItemFactorySO",
                                                                     "loopItem": "GameTableItem"})
    write_json("pages/lobby/gametable/GameTableItemPoolSO.json", {"class": "ScrollSnapItemPoolSO",
                                                                  "_factory": "GameTableItemFactorySO"})
    write_json("pages/lobby/gametable/GameTableScrollCalculator.json", {"class": "HorizontalScrollSnapCalculator"})
    write_json("pages/lobby/gametable/GameTableItemScale.json", {"class": "TransformFadeScaleSO",
                                                                 "_activeItemScale": [1, 1, 1],
                                                                 "_fadeOutScale": [0.82, 0.82, 1]})
    write_json("pages/lobby/gametable/GameTableItemFade.json", {"class": "TransformFadeSO",
                                                                "fadeSOs": ["GameTableItemScale"]})
    write_json("pages/lobby/tableunlocked/TableUnlockedPopup.json", unlocked_popup())
    g = "pages/lobby/gametable/"
    A.update_catalogue({
        "GameTables": tables, "LobbyUI": lobby_ui,
        "MainMenuScene": {"type": "template", "file": "pages/lobby/mainmenu/MainMenuScene.json"},
        "GameTable": {"type": "template", "file": g + "GameTable.json"},
        "GameTableItem": {"type": "template", "file": g + "GameTableItem.json"},
        "GameTableItemFactorySO": {"type": "asset", "file": g + "GameTableItemFactorySO.json"},
        "GameTableItemPoolSO": {"type": "asset", "file": g + "GameTableItemPoolSO.json"},
        "GameTableScrollCalculator": {"type": "asset", "file": g + "GameTableScrollCalculator.json"},
        "GameTableItemScale": {"type": "asset", "file": g + "GameTableItemScale.json"},
        "GameTableItemFade": {"type": "asset", "file": g + "GameTableItemFade.json"},
        "TableUnlockedPopup": {"type": "template", "file": "pages/lobby/tableunlocked/TableUnlockedPopup.json"},
    })


if __name__ == "__main__":
    main()
