#!/usr/bin/python3
"""The settings, leaderboard and achievements pages: their pictures and their page templates.

Rebuild: /usr/bin/python3 content/art/make_lobby_pages.py   (python3-numpy, python3-pil)
Writes, under content/pages/lobby/:
  settings/SettingsIcons.png/.json      switch tracks, slider parts, the two social icons; Settings.json
  leaderboard/LeaderboardIcons.png/.json the podium's three steps, the crown, rows, the refresh mark;
                                         Leaderboard.json, LeaderboardEntryRow.json and the row pool and factory
  achievements/badges_icons.png/.json    the tier badges "badges_tier1..3" and "badges_texts_<id>" (the
                                         BADGE_ICONS category); AchievementIcons (card, marks);
                                         Achievements.json, AchievementCard.json and the card pool and factory
and their catalogue entries. Sizes are canvas units at the 1280 x 720 reference.
"""
import json
import math
import os

import numpy as np

import artlib as A

PAGES = os.path.join(A.CONTENT, "pages", "lobby")


# ---------------------------------------------------------------- drawing

def box_picture(w, h, radius, top, bottom, rim=None, rim_px=2.0, gloss=0.25):
    L = A.Layer(w, h)
    x, y = L.grid()
    shape = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, radius)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(shape, 1))
    if gloss:
        L.over((1, 1, 1), A.cover(shape, 1) * np.clip((y - 2) / (h / 2), 0, 1) * gloss)
    if rim:
        L.over(A.hex_rgb(rim), A.cover(np.abs(shape + rim_px / 2) - rim_px / 2, 1))
    return L.image()


def switch(on):
    w, h = 84, 40
    L = A.Layer(w, h)
    x, y = L.grid()
    track = A.rounded_box(x, y, 0, 0, w / 2 - 2, h / 2 - 2, h / 2 - 2)
    top, bottom = ("#58D67A", "#1F8E45") if on else ("#56626E", "#323B45")
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(track, 1))
    L.over((0, 0, 0), A.cover(np.abs(track + 1) - 1, 1) * 0.35)
    kx = (w / 2 - h / 2) if on else -(w / 2 - h / 2)
    knob = np.hypot(x - kx, y) - (h / 2 - 5)
    L.over((0, 0, 0), A.cover(np.hypot(x - kx, y + 2) - (h / 2 - 4), 0.5) * 0.35)
    L.over(A.mix(A.hex_rgb("#FFFFFF"), A.hex_rgb("#D6DCE2"), t), A.cover(knob, 1))
    return L.image()


def bar(w, h, top, bottom):
    return box_picture(w, h, h / 2, top, bottom, gloss=0.2)


def handle(size=34):
    L = A.Layer(size, size)
    x, y = L.grid()
    d = np.hypot(x, y) - (size / 2 - 2)
    t = np.clip((size / 2 - y) / size, 0, 1)
    L.over((0, 0, 0), A.cover(np.hypot(x, y + 2) - (size / 2 - 1), 0.6) * 0.4)
    L.over(A.mix(A.hex_rgb("#FFE27A"), A.hex_rgb("#D9A00C"), t), A.cover(d, 1))
    L.over((1, 1, 1), A.cover(np.hypot(x + 3, y - 4) - 4, 1) * 0.6)
    return L.image()


def telegram(size=44):
    L = A.Layer(size, size)
    x, y = L.grid()
    disc = np.hypot(x, y) - (size / 2 - 1)
    L.over(A.mix(A.hex_rgb("#3BB3F0"), A.hex_rgb("#1C82C9"), np.clip((size / 2 - y) / size, 0, 1)), A.cover(disc, 1))
    plane = A.polygon_sdf(x, y, [(-12, 1), (12, 10), (6, -11), (0, -3)])
    L.over((1, 1, 1), A.cover(plane, 1))
    fold = A.polygon_sdf(x, y, [(0, -3), (12, 10), (-1, -9)])
    L.over(A.hex_rgb("#D4ECFA"), A.cover(fold, 1))
    return L.image()


def instagram(size=44):
    L = A.Layer(size, size)
    x, y = L.grid()
    sq = A.rounded_box(x, y, 0, 0, size / 2 - 1, size / 2 - 1, 12)
    t = np.clip((x + y + size) / (2 * size), 0, 1)
    L.over(A.mix(A.hex_rgb("#F9A43A"), A.hex_rgb("#B8329B"), t), A.cover(sq, 1))
    frame = A.rounded_box(x, y, 0, 0, 13, 13, 7)
    L.over((1, 1, 1), A.cover(np.abs(frame + 1.5) - 1.5, 1))
    L.over((1, 1, 1), A.cover(np.abs(np.hypot(x, y) - 6.5) - 1.6, 1))
    L.over((1, 1, 1), A.cover(np.hypot(x - 8, y - 8) - 1.8, 1))
    return L.image()


def podium_step(w, h, top, bottom, rim):
    L = A.Layer(w, h)
    x, y = L.grid()
    body = A.rounded_box(x, y, 0, -6, w / 2 - 2, h / 2 - 8, 8)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(body, 1))
    cap = A.rounded_box(x, y, 0, h / 2 - 10, w / 2 - 1, 8, 6)
    L.over(A.hex_rgb(rim), A.cover(cap, 1))
    L.over((1, 1, 1), A.cover(cap, 1) * np.clip((y - (h / 2 - 12)) / 8, 0, 1) * 0.5)
    L.multiply(1 + 0.05 * (A.noise((h, w), 3.0, seed=w + h) - 0.5), A.cover(body, 1))
    return L.image()


def disc(size, top, bottom):
    L = A.Layer(size, size)
    x, y = L.grid()
    d = np.hypot(x, y) - (size / 2 - 2)
    t = np.clip((size / 2 - y) / size, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(d, 1) * 0.85)
    L.over((1, 1, 1), A.cover(np.abs(d + 1.5) - 1, 1) * 0.35)
    return L.image()


def crown(w=56, h=40):
    L = A.Layer(w, h)
    x, y = L.grid()
    pts = [(-24, -14), (-26, 12), (-12, 0), (0, 17), (12, 0), (26, 12), (24, -14)]
    d = A.polygon_sdf(x, y, pts)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb("#FFE890"), A.hex_rgb("#C98A00"), t), A.cover(d, 1))
    L.over(A.hex_rgb("#8A5A00"), A.cover(np.abs(d + 1) - 1, 1) * 0.6)
    for cx, cy in [(-26, 13), (0, 18), (26, 13)]:
        L.over(A.hex_rgb("#FFF4C4"), A.cover(np.hypot(x - cx, y - cy) - 3.5, 1))
    L.over(A.hex_rgb("#D8342C"), A.cover(np.hypot(x, y + 5) - 4, 1))
    return L.image()


def refresh(size=40):
    L = A.Layer(size, size)
    x, y = L.grid()
    r = np.hypot(x, y)
    ang = np.arctan2(y, x)
    ring = np.abs(r - 12) - 2.6
    ring = np.where((ang > 0.35) | (ang < -0.1) , ring, 99)
    L.over((1, 1, 1), A.cover(ring, 1))
    tip = A.polygon_sdf(x, y, [(6, 2), (18, 2), (12, -8)])
    L.over((1, 1, 1), A.cover(tip, 1))
    return L.image()


def shield(size, top, bottom, rim):
    L = A.Layer(size, size)
    x, y = L.grid()
    s = size / 2 - 2
    pts = [(math.cos(math.radians(90 + 60 * k)) * s, math.sin(math.radians(90 + 60 * k)) * s) for k in range(6)]
    d = A.polygon_sdf(x, y, pts)
    t = np.clip((size / 2 - y) / size, 0, 1)
    L.over((0, 0, 0), A.cover(A.polygon_sdf(x, y + 2, pts) - 1, 0.6) * 0.4)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(d, 1))
    L.over(A.hex_rgb(rim), A.cover(np.abs(d + 2.5) - 1.5, 1))
    L.over((1, 1, 1), A.cover(d, 1) * np.clip(y / s, 0, 1) * 0.3)
    return L.image()


def trophy(size=40):
    L = A.Layer(size, size)
    x, y = L.grid()
    cup = np.maximum(A.rounded_box(x, y, 0, 6, 10, 9, 3), -(y + 2 - 20))
    cup = np.minimum(cup, np.hypot(x, y - 3) - 10)
    cup = np.where(y > -8, cup, 99)
    handles = np.abs(np.hypot(np.abs(x) - 11, y - 6) - 5) - 1.6
    handles = np.where(np.abs(x) > 11, handles, 99)
    stem = A.rounded_box(x, y, 0, -10, 2.5, 4, 1)
    base = A.rounded_box(x, y, 0, -15, 8, 2.5, 1.5)
    d = np.minimum.reduce([cup, handles, stem, base])
    L.over(A.hex_rgb("#2A1E08"), A.cover(d - 1.2, 1) * 0.55)
    L.over(A.hex_rgb("#FFF6D8"), A.cover(d, 1))
    return L.image()


def flame(size=40):
    L = A.Layer(size, size)
    x, y = L.grid()
    d = np.hypot(x / 0.8, np.maximum(y + 4, 0) * 0.55 + np.minimum(y + 4, 0)) - 11
    inner = np.hypot(x / 0.8, np.maximum(y + 8, 0) * 0.7 + np.minimum(y + 8, 0)) - 6
    L.over(A.hex_rgb("#2A1E08"), A.cover(d - 1.2, 1) * 0.55)
    L.over(A.hex_rgb("#FFF6D8"), A.cover(d, 1))
    L.over(A.hex_rgb("#FFB23A"), A.cover(inner, 1))
    return L.image()


def check(size=40, colour="#3ED46A"):
    L = A.Layer(size, size)
    x, y = L.grid()
    disc = np.hypot(x, y) - (size / 2 - 2)
    L.over(A.hex_rgb(colour), A.cover(disc, 1))
    tick = np.minimum(A.seg_dist(x, y, (-9, 0, -3, -7)), A.seg_dist(x, y, (-3, -7, 10, 8))) - 2.6
    L.over((1, 1, 1), A.cover(tick, 1))
    return L.image()


def stamp(w=120, h=44):
    L = A.Layer(w, h)
    x, y = L.grid()
    d = A.rounded_box(x, y, 0, 0, w / 2 - 2, h / 2 - 2, 10)
    L.over(A.hex_rgb("#1F8E45"), A.cover(d, 1) * 0.25)
    L.over(A.hex_rgb("#58D67A"), A.cover(np.abs(d + 2) - 2, 1))
    return L.image()


# ---------------------------------------------------------------- templates

def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def fill():
    return rect((0, 0), (1, 1))


def text(value, size, colour="#F2F5EE", align="Center", **extra):
    # Right to left throughout, so that numbers the digit helper reordered read in natural order.
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": colour,
         "verticalAlignment": "Middle", "raycastTarget": False, "direction": "RightToLeft"}
    t.update(extra)
    return t


def image(atlas, name, **extra):
    i = {"type": "Image", "sprite": {"atlas": atlas, "sprite": name}, "raycastTarget": False}
    i.update(extra)
    return i


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def button(name, r, sprite, label, size=26, label_name="Label"):
    return node(name, [r, {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": sprite}},
                       {"type": "Button", "targetGraphic": "", "colors": {"pressedColor": [0.82, 0.82, 0.82, 1]}}],
                [node(label_name, [fill(), text(label, size)])])


def close_button(pos=(12, -8)):
    """The close mark at the title bar's left end, clear of the right-aligned title."""
    return node("Close", [rect((0, 1), (0, 1), (56, 56), pos, (0, 1)), {"type": "Image", "sprite": {
        "atlas": "ui_skin", "sprite": "button_close"}}, {"type": "Button", "targetGraphic": ""}])


def page_root(name, page_components, children, sorting=1):
    return {
        "name": name, "active": False, "layer": "UI",
        "components": [
            fill(),
            {"type": "Canvas", "sortingOrder": sorting},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
             "matchWidthOrHeight": 0.5},
            {"type": "CanvasGroup"},
            {"type": "Animator", "controller": "PopupAnimator"},
            {"type": "AnimatorClass"},
        ] + page_components,
        "children": children,
    }


def panel(size, title, children):
    w, h = size
    return {"name": "Panel", "template": "PanelMedium",
            "components": [{"type": "RectTransform", "sizeDelta": [w, h]}],
            "parts": {"Shadow": {"components": [{"type": "RectTransform", "sizeDelta": [w + 96, h + 96]}]},
                      "TitleBar/Title": {"components": [{"type": "Text", "text": title}]}},
            "children": children}


def settings_template():
    atlas = "SettingsIcons"

    def switch_row(name, label, y):
        return node(name, [rect((0.5, 1), (0.5, 1), (560, 52), (0, y))], [
            node("Label", [rect((1, 0.5), (1, 0.5), (360, 48), (0, 0), (1, 0.5)), text(label, 28, align="Right")]),
            node("Toggle", [rect((0, 0.5), (0, 0.5), (84, 40), (0, 0), (0, 0.5)),
                            image(atlas, "switch_off", raycastTarget=True),
                            {"type": "Toggle", "targetGraphic": "", "graphic": "On", "transition": "None"}],
                 [node("On", [fill(), image(atlas, "switch_on")])]),
        ])

    def slider_row(name, label, y):
        return node(name, [rect((0.5, 1), (0.5, 1), (560, 46), (0, y))], [
            node("Label", [rect((1, 0.5), (1, 0.5), (200, 44), (0, 0), (1, 0.5)),
                           text(label, 22, "#C9D4E0", align="Right")]),
            node("Slider", [rect((0, 0.5), (0, 0.5), (330, 34), (0, 0), (0, 0.5)),
                            {"type": "Slider", "fillRect": "Fill Area/Fill", "handleRect": "Handle Area/Handle",
                             "transition": "None", "minValue": 0, "maxValue": 1, "value": 1}], [
                node("Background", [rect((0, 0.5), (1, 0.5), (0, 14)), image(atlas, "slider_track",
                                                                             raycastTarget=True)]),
                node("Fill Area", [rect((0, 0.5), (1, 0.5), (0, 14))], [
                    node("Fill", [rect((0, 0), (0, 1)), image(atlas, "slider_fill")])]),
                node("Handle Area", [rect((0, 0), (1, 1), (-34, 0))], [
                    node("Handle", [rect((0, 0.5), (0, 0.5), (34, 34)), image(atlas, "slider_handle")])]),
            ]),
        ])

    def link(name, r, icon, label):
        return node(name, [r, {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_secondary"}},
                           {"type": "Button", "targetGraphic": "", "colors": {"pressedColor": [0.82, 0.82, 0.82, 1]}}],
                    [node("Icon", [rect((1, 0.5), (1, 0.5), (40, 40), (-14, 0), (1, 0.5)), image(atlas, icon)]),
                     node("Label", [rect((0, 0), (1, 1), (-70, 0), (-26, 0)), text(label, 24)])])

    view = {"type": "SettingsView", "closeButton": "Panel/Close", "musicToggle": "Panel/Music/Toggle",
            "soundToggle": "Panel/Sound/Toggle", "musicSlider": "Panel/MusicVolume/Slider",
            "soundSlider": "Panel/SoundVolume/Slider", "accountButton": "Panel/FreeCoins",
            "supportButton": "Panel/Support", "telegramButton": "Panel/Telegram",
            "instagramButton": "Panel/Instagram", "notificationToggle": "Panel/Notifications/Toggle",
            "voiceChatToggle": "Panel/VoiceChat/Toggle"}
    close = close_button()
    close["components"][2]["onClick"] = [{"target": "/", "method": "OnEscape"}]
    children = [
        close,
        switch_row("Music", "موسیقی", -100),
        slider_row("MusicVolume", "صدای موسیقی", -150),
        switch_row("Sound", "صدای بازی", -206),
        slider_row("SoundVolume", "صدای افکت‌ها", -256),
        switch_row("Notifications", "اعلان‌ها", -312),
        switch_row("VoiceChat", "چت صوتی", -368),
        link("Telegram", rect((0.5, 0), (0.5, 0), (270, 64), (142, 116)), "icon_telegram", "تلگرام"),
        link("Instagram", rect((0.5, 0), (0.5, 0), (270, 64), (-142, 116)), "icon_instagram", "اینستاگرام"),
        button("FreeCoins", rect((0.5, 0), (0.5, 0), (270, 64), (142, 40)), "button_primary", "سکه رایگان"),
        button("Support", rect((0.5, 0), (0.5, 0), (270, 64), (-142, 40)), "button_secondary", "پشتیبانی"),
    ]
    return page_root("Settings", [{"type": "SettingsDialog", "view": ""}, view],
                     [panel((680, 620), "تنظیمات", children)])


def entry_parts(atlas, avatar_size, name_size, y_name=0):
    """The avatar with its frame, and the name, level and XP labels a row and a podium slot share."""
    return [
        node("Avatar", [rect((0.5, 0.5), None, (avatar_size, avatar_size)), {"type": "Image", "preserveAspect": True,
                                                                             "raycastTarget": False}], active=False),
        node("Frame", [rect((0.5, 0.5), None, (avatar_size + 16, avatar_size + 16)),
                       {"type": "Image", "preserveAspect": True, "raycastTarget": False}], active=False),
    ]


def row_template():
    atlas = "LeaderboardIcons"
    return {
        "name": "LeaderboardEntryRow", "layer": "UI",
        "components": [rect((0.5, 1), (0.5, 1), (1000, 76), (0, 0), (0.5, 1)),
                       {"type": "LayoutElement", "preferredHeight": 76, "preferredWidth": 1000},
                       image(atlas, "row_bg"),
                       {"type": "LeaderboardEntryRow", "rankText": "Rank", "avatarImage": "Portrait/Avatar",
                        "frameImage": "Portrait/Frame", "nameText": "Name", "levelText": "Level/Value",
                        "xpText": "Xp/Value", "isVIPObject": "Vip", "highlightBackground": "Highlight"}],
        "children": [
            node("Highlight", [fill(), image(atlas, "row_highlight")], active=False),
            node("Rank", [rect((1, 0.5), (1, 0.5), (80, 60), (-16, 0), (1, 0.5)), text("", 34, "#FFD45A")]),
            node("Portrait", [rect((1, 0.5), (1, 0.5), (64, 64), (-110, 0), (1, 0.5))],
                 entry_parts(atlas, 56, 0)),
            node("Name", [rect((1, 0.5), (1, 0.5), (420, 60), (-190, 0), (1, 0.5)),
                          text("", 14, align="Right", richText=True)]),
            node("Vip", [rect((1, 0.5), (1, 0.5), (60, 30), (-620, 0), (1, 0.5)),
                         image("ui_skin", "vip_badge", preserveAspect=True)], active=False),
            node("Level", [rect((0, 0.5), (0, 0.5), (150, 60), (200, 0), (0, 0.5))], [
                node("Caption", [rect((0, 1), (1, 1), (0, 24), (0, 0), (0.5, 1)), text("سطح", 18, "#9FB0C2")]),
                node("Value", [rect((0, 0), (1, 0), (0, 36), (0, 0), (0.5, 0)), text("", 26)])]),
            node("Xp", [rect((0, 0.5), (0, 0.5), (170, 60), (20, 0), (0, 0.5))], [
                node("Caption", [rect((0, 1), (1, 1), (0, 24), (0, 0), (0.5, 1)), text("امتیاز", 18, "#9FB0C2")]),
                node("Value", [rect((0, 0), (1, 0), (0, 36), (0, 0), (0.5, 0)), text("", 26, "#8FE3FF")])]),
        ],
    }


def podium_slot(name, place, x, step_h):
    atlas = "LeaderboardIcons"

    def stat(node_name, caption, dx, colour):
        return node(node_name, [rect((0.5, 0), (0.5, 0), (96, 48), (dx, step_h + 40))], [
            node("Caption", [rect((0, 1), (1, 1), (0, 20), (0, 0), (0.5, 1)), text(caption, 16, "#9FB0C2")]),
            node("Value", [rect((0, 0), (1, 0), (0, 28), (0, 0), (0.5, 0)), text("", 22, colour)])])

    children = [
        node("Step", [rect((0.5, 0), (0.5, 0), (190, step_h), (0, 0), (0.5, 0)), image(atlas, "podium_%d" % place)]),
        node("RankDisc", [rect((0.5, 0), (0.5, 0), (54, 54), (0, step_h / 2 - 4)), image(atlas, "rank_disc")]),
        node("Rank", [rect((0.5, 0), (0.5, 0), (54, 54), (0, step_h / 2 - 4)), text("", 34)]),
        node("Portrait", [rect((0.5, 0), (0.5, 0), (84, 84), (0, step_h + 50))], entry_parts(atlas, 76, 0)),
        stat("Level", "سطح", 84, "#FFFFFF"),
        stat("Xp", "امتیاز", -84, "#8FE3FF"),
        node("Name", [rect((0.5, 0), (0.5, 0), (230, 34), (0, step_h + 110)), text("", 12, richText=True)]),
        node("Vip", [rect((0.5, 0), (0.5, 0), (54, 26), (40, step_h + 84)),
                     image("ui_skin", "vip_badge", preserveAspect=True)], active=False),
    ]
    if place == 1:
        children.append(node("Crown", [rect((0.5, 0), (0.5, 0), (56, 40), (0, step_h + 144)), image(atlas, "crown")]))
    return node(name, [rect((0.5, 0), (0.5, 0), (200, 290), (x, 0), (0.5, 0)),
                       {"type": "LeaderboardPodiumSlot", "rankText": "Rank", "avatarImage": "Portrait/Avatar",
                        "frameImage": "Portrait/Frame", "nameText": "Name", "levelText": "Level/Value",
                        "xpText": "Xp/Value", "isVIPObject": "Vip"}], children, active=False)


def leaderboard_template():
    atlas = "LeaderboardIcons"
    list_w, list_h = 1020, 262
    view = {"type": "LeaderboardView", "closeButton": "Panel/Close", "refreshButton": "Panel/Refresh",
            "loadingPanel": "Panel/Loading", "errorPanel": "Panel/Error", "errorText": "Panel/Error/Message",
            "emptyPanel": "Panel/Empty", "firstPlaceSlot": "Panel/Content/Podium/First",
            "secondPlaceSlot": "Panel/Content/Podium/Second", "thirdPlaceSlot": "Panel/Content/Podium/Third",
            "listContentContainer": "Panel/Content/List/Viewport/Rows", "entryRowPool": "LeaderboardEntryRowPoolSO",
            "meSection": "Panel/Content/Me", "meRow": "Panel/Content/Me/Row",
            "stickyBottomBoundary": "Panel/Content/List/BottomBoundary",
            "stickyTopBoundary": "Panel/Content/List/TopBoundary", "scrollRect": "Panel/Content/List"}
    me_row = row_template()
    me_row["name"] = "Row"
    me_row["components"] = [fill()] + me_row["components"][2:]
    # The own section: a row that lies over the list (drawn after it), shown once a board arrives.
    me = node("Me", [rect((0.5, 0), (0.5, 0), (1000, 76), (0, 18), (0.5, 0))], [me_row], active=False)
    content = node("Content", [fill()], [
        node("Podium", [rect((0.5, 1), (0.5, 1), (760, 290), (0, -76), (0.5, 1))], [
            podium_slot("Second", 2, 250, 95),
            podium_slot("First", 1, 0, 130),
            podium_slot("Third", 3, -250, 70),
        ]),
        node("List", [rect((0.5, 0), (0.5, 0), (list_w, list_h), (0, 14), (0.5, 0)),
                      {"type": "ScrollRect", "content": "Viewport/Rows", "viewport": "Viewport", "horizontal": False,
                       "vertical": True, "movementType": "Clamped"}], [
            node("Viewport", [fill(), {"type": "RectMask2D"}, {"type": "Image", "color": "#00000040"}], [
                node("Rows", [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                              {"type": "VerticalLayoutGroup", "spacing": 6, "childControlHeight": False,
                               "childControlWidth": False, "childForceExpandHeight": False,
                               "childForceExpandWidth": False, "childAlignment": "UpperCenter",
                               "padding": {"left": 0, "right": 0, "top": 4, "bottom": 4}},
                              {"type": "ContentSizeFitter", "verticalFit": True}])]),
            node("TopBoundary", [rect((0, 1), (1, 1), (0, 76), (0, 0), (0.5, 1))]),
            node("BottomBoundary", [rect((0, 0), (1, 0), (0, 76), (0, 0), (0.5, 0))]),
        ]),
        me,
    ])
    # The state panels cover the podium and the list under the title bar.
    cover = [rect((0, 0), (1, 1), (-24, -80), (0, -32)), {"type": "Image", "color": "#1F2B4A"}]
    loading = node("Loading", cover, [
        node("Spinner", [rect((0.5, 0.5), None, (72, 72), (0, 20)), image("ui_skin", "spinner")]),
        node("Label", [rect((0.5, 0.5), None, (600, 40), (0, -50)), text("در حال دریافت رتبه‌بندی...", 26)])])
    empty = node("Empty", cover, [
        node("Label", [rect((0.5, 0.5), None, (800, 60)), text("هنوز کسی در رتبه‌بندی نیست.", 28, "#C9D4E0")])],
        active=False)
    error = node("Error", cover, [
        node("Message", [rect((0.5, 0.5), None, (900, 120), (0, 10)), text("", 28, "#FF9C8A", wordWrap=True)])],
        active=False)
    refresh_btn = node("Refresh", [rect((0, 1), (0, 1), (56, 56), (76, -8), (0, 1)),
                                   {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_secondary_small"}},
                                   {"type": "Button", "targetGraphic": ""}],
                       [node("Icon", [rect((0.5, 0.5), None, (40, 40)), image(atlas, "refresh")])])
    children = [close_button(), refresh_btn, content, loading, empty, error]
    return page_root("Leaderboard", [{"type": "LeaderboardDialog", "view": ""}, view],
                     [panel((1100, 660), "جدول برترین‌ها", children)])


def card_template():
    atlas = "AchievementIcons"

    def badge(name, x):
        return node(name, [rect((0, 0.5), (0, 0.5), (56, 56), (x, 10)),
                           {"type": "AchievementBadge", "tierImage": "", "iconImage": "Icon"},
                           {"type": "Image", "preserveAspect": True, "raycastTarget": False}],
                    [node("Icon", [rect((0.5, 0.5), None, (34, 34)), {"type": "Image", "preserveAspect": True,
                                                                      "raycastTarget": False}], active=False)])

    return {
        "name": "AchievementCard", "layer": "UI",
        "components": [rect((0.5, 1), (0.5, 1), (900, 132), (0, 0), (0.5, 1)),
                       {"type": "LayoutElement", "preferredHeight": 132, "preferredWidth": 900},
                       image(atlas, "card_bg"),
                       {"type": "AchievementCardView", "achievementNameText": "Title",
                        "achievementDescriptionText": "Description", "progressText": "Progress/Label",
                        "progressSlider": "Progress/Bar", "rewardCoinsText": "Reward/Coins",
                        "rewardCashText": "Reward/Cash", "rewardCurrencyIcon": "Reward/Icon",
                        "completedBadge": "Completed", "claimedBadge": "Claimed", "tier1Badge": "Tiers/Tier1",
                        "tier2Badge": "Tiers/Tier2", "tier3Badge": "Tiers/Tier3", "claimButton": "Claim",
                        "claimButtonText": "Claim/Label", "claimCurrencyEffectAnchor": "Claim/EffectAnchor"}],
        "children": [
            node("Title", [rect((1, 1), (1, 1), (440, 40), (-24, -12), (1, 1)), text("", 28, align="Right")]),
            node("Description", [rect((1, 1), (1, 1), (440, 30), (-24, -52), (1, 1)),
                                 text("", 20, "#AFC0D2", align="Right")]),
            node("Progress", [rect((1, 0), (1, 0), (440, 36), (-24, 10), (1, 0))], [
                node("Bar", [rect((0, 0.5), (0, 0.5), (250, 16), (0, 0), (0, 0.5)),
                             {"type": "Slider", "interactable": False, "transition": "None", "direction": "RightToLeft",
                              "fillRect": "Fill Area/Fill", "minValue": 0, "maxValue": 1, "value": 0}], [
                    node("Background", [fill(), image("SettingsIcons", "slider_track")]),
                    node("Fill Area", [fill()], [node("Fill", [rect((0, 0), (0, 1)), image(atlas, "progress_fill")])])]),
                node("Label", [rect((1, 0.5), (1, 0.5), (180, 32), (0, 0), (1, 0.5)),
                               text("", 20, "#E8EEF6", align="Right")]),
            ]),
            node("Tiers", [rect((0, 0.5), (0, 0.5), (210, 80), (200, 0), (0, 0.5))], [
                badge("Tier1", 38), badge("Tier2", 104), badge("Tier3", 170)]),
            node("Reward", [rect((0, 0.5), (0, 0.5), (160, 36), (200, -38), (0, 0.5))], [
                node("Icon", [rect((0, 0.5), (0, 0.5), (28, 28), (6, 0), (0, 0.5)),
                              {"type": "Image", "raycastTarget": False}], active=False),
                node("Coins", [rect((0, 0), (1, 1), (-40, 0), (20, 0)), text("", 22, "#FFD45A")]),
                node("Cash", [rect((0, 0), (1, 1), (-40, 0), (20, 0)), text("", 22, "#7CF0A0")])]),
            node("Completed", [rect((1, 1), (1, 1), (34, 34), (-480, -14), (1, 1)), image(atlas, "check")],
                 active=False),
            node("Claimed", [rect((0, 0.5), (0, 0.5), (150, 56), (22, 0), (0, 0.5)), image(atlas, "claimed_stamp")],
                 active=False),
            claim_button(rect((0, 0.5), (0, 0.5), (150, 56), (22, 0), (0, 0.5)), "", 24),
        ],
    }


def claim_button(r, label, size):
    """A card's claim button with the anchor its burst starts from."""
    return node("Claim", [r, {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_primary_small"}},
                          {"type": "Button", "targetGraphic": "",
                           "colors": {"pressedColor": [0.82, 0.82, 0.82, 1],
                                      "disabledColor": [0.45, 0.45, 0.45, 0.6]}}], [
        node("Label", [fill(), text(label, size)]),
        node("EffectAnchor", [rect((0.5, 0.5), None, (10, 10))])])


def card_list(r):
    """A vertical scroll list whose "Viewport/Cards" holds the cards, one under the other."""
    return node("List", [r, {"type": "ScrollRect", "content": "Viewport/Cards", "viewport": "Viewport",
                             "horizontal": False, "vertical": True, "movementType": "Clamped"}], [
        node("Viewport", [fill(), {"type": "RectMask2D"}], [
            node("Cards", [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                           {"type": "VerticalLayoutGroup", "spacing": 10, "childControlHeight": False,
                            "childControlWidth": False, "childForceExpandHeight": False,
                            "childForceExpandWidth": False, "childAlignment": "UpperCenter",
                            "padding": {"left": 0, "right": 0, "top": 6, "bottom": 6}},
                           {"type": "ContentSizeFitter", "verticalFit": True}])])])


def burst(name, sprite):
    return node(name, [rect((0.5, 0.5), None, (10, 10)),
                       {"type": "ParticleSystem", "duration": 1.2, "loop": False, "playOnAwake": False,
                        "startLifetime": 0.9, "startSpeed": 420, "startSize": 30, "rateOverTime": 0,
                        "bursts": [{"time": 0, "count": 18}], "gravity": -900, "coneAngle": 360,
                        "maxParticles": 24, "sprite": sprite, "seed": 5}], active=False)


def achievements_template():
    view = {"type": "AchievementsView", "closeButton": "Panel/Close", "achievementsContent": "Panel/List/Viewport/Cards",
            "achievementsSummaryText": "Panel/TitleBar/Title", "coinParticle": "Panel/CoinBurst",
            "cashParticle": "Panel/CashBurst", "achievementCardPool": "AchievementCardPoolSO"}
    lst = card_list(rect((0.5, 0), (0.5, 0), (940, 540), (0, 18), (0.5, 0)))
    children = [close_button(), lst, burst("CoinBurst", "COIN"), burst("CashBurst", "CASH")]
    return page_root("Achievements", [{"type": "AchievementsDialog", "view": ""}, view],
                     [panel((1000, 660), "دستاوردها", children)])


# ---------------------------------------------------------------- output

def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    entries = {}
    folder = "pages/lobby/settings"
    entries["SettingsIcons"] = A.write_atlas("SettingsIcons", [
        ("switch_on", switch(True), (0.5, 0.5)), ("switch_off", switch(False), (0.5, 0.5)),
        ("slider_track", bar(330, 14, "#1A2230", "#2E3A4C"), (0.5, 0.5)),
        ("slider_fill", bar(330, 14, "#FFE27A", "#E0A010"), (0.5, 0.5)),
        ("slider_handle", handle(), (0.5, 0.5)),
        ("icon_telegram", telegram(), (0.5, 0.5)), ("icon_instagram", instagram(), (0.5, 0.5))], folder=folder)
    write_json(os.path.join(A.CONTENT, folder, "Settings.json"), settings_template())
    entries["Settings"] = {"type": "template", "file": folder + "/Settings.json"}

    folder = "pages/lobby/leaderboard"
    entries["LeaderboardIcons"] = A.write_atlas("LeaderboardIcons", [
        ("podium_1", podium_step(190, 130, "#FFE27A", "#B07A00", "#FFF1B0"), (0.5, 0.5)),
        ("podium_2", podium_step(190, 95, "#EEF3F7", "#7D8A96", "#FFFFFF"), (0.5, 0.5)),
        ("podium_3", podium_step(190, 70, "#E09A5C", "#8C4A1C", "#F5C08E"), (0.5, 0.5)),
        ("rank_disc", disc(54, "#1B2230", "#0A0E16"), (0.5, 0.5)),
        ("crown", crown(), (0.5, 0.5)), ("refresh", refresh(), (0.5, 0.5)),
        ("row_bg", box_picture(1000, 76, 14, "#2A3550", "#1C2438", rim="#3A4A6A", gloss=0.08), (0.5, 0.5)),
        ("row_highlight", box_picture(1000, 76, 14, "#FFFFFF", "#FFFFFF", rim="#FFFFFF", gloss=0), (0.5, 0.5))],
        folder=folder)
    write_json(os.path.join(A.CONTENT, folder, "Leaderboard.json"), leaderboard_template())
    write_json(os.path.join(A.CONTENT, folder, "LeaderboardEntryRow.json"), row_template())
    write_json(os.path.join(A.CONTENT, folder, "LeaderboardEntryRowFactorySO.json"),
               {"class": "LeaderboardEntryRowFactorySO", "loopItem": "LeaderboardEntryRow"})
    write_json(os.path.join(A.CONTENT, folder, "LeaderboardEntryRowPoolSO.json"),
               {"class": "LeaderboardEntryRowPoolSO", "factory": "LeaderboardEntryRowFactorySO"})
    for key in ["Leaderboard", "LeaderboardEntryRow"]:
        entries[key] = {"type": "template", "file": folder + "/" + key + ".json"}
    for key in ["LeaderboardEntryRowFactorySO", "LeaderboardEntryRowPoolSO"]:
        entries[key] = {"type": "asset", "file": folder + "/" + key + ".json"}

    folder = "pages/lobby/achievements"
    entries["badges_icons"] = A.write_atlas("badges_icons", [
        ("badges_tier1", shield(64, "#E09A5C", "#8C4A1C", "#F5C08E"), (0.5, 0.5)),
        ("badges_tier2", shield(64, "#EEF3F7", "#7D8A96", "#FFFFFF"), (0.5, 0.5)),
        ("badges_tier3", shield(64, "#FFE27A", "#B07A00", "#FFF1B0"), (0.5, 0.5)),
        ("badges_texts_ach_wins", trophy(), (0.5, 0.5)),
        ("badges_texts_ach_streak", flame(), (0.5, 0.5))], folder=folder)
    entries["AchievementIcons"] = A.write_atlas("AchievementIcons", [
        ("card_bg", box_picture(900, 132, 18, "#2A3550", "#1C2438", rim="#3A4A6A", gloss=0.08), (0.5, 0.5)),
        ("progress_fill", bar(250, 16, "#7CF0A0", "#1F8E45"), (0.5, 0.5)),
        ("check", check(), (0.5, 0.5)), ("claimed_stamp", stamp(150, 56), (0.5, 0.5))], folder=folder)
    write_json(os.path.join(A.CONTENT, folder, "Achievements.json"), achievements_template())
    write_json(os.path.join(A.CONTENT, folder, "AchievementCard.json"), card_template())
    write_json(os.path.join(A.CONTENT, folder, "AchievementCardFactorySO.json"),
               {"class": "AchievementCardFactorySO", "loopItem": "AchievementCard"})
    write_json(os.path.join(A.CONTENT, folder, "AchievementCardPoolSO.json"),
               {"class": "AchievementCardPoolSO", "factory": "AchievementCardFactorySO"})
    for key in ["Achievements", "AchievementCard"]:
        entries[key] = {"type": "template", "file": folder + "/" + key + ".json"}
    for key in ["AchievementCardFactorySO", "AchievementCardPoolSO"]:
        entries[key] = {"type": "asset", "file": folder + "/" + key + ".json"}
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
