#!/usr/bin/python3
"""The versus page's and the result page's art and templates: backgrounds, the VS emblem, the player rings, the
result banners' glow and the confetti piece.

Writes content/pages/lobby/matchmaking/* and content/pages/lobby/matchresult/* and their catalogue entries.
"""
import json
import os

import numpy as np

import artlib as A

MM = "pages/lobby/matchmaking"
MR = "pages/lobby/matchresult"


def backdrop(w, h, top, bottom, glow, split=False):
    """A full-screen gradient with a soft centre glow; the versus page adds a diagonal split of two blues."""
    l = A.Layer(w, h)
    x, y = l.grid()
    t = (y + h / 2) / h
    l.over(A.mix(A.hex_rgb(bottom), A.hex_rgb(top), t), 1)
    if split:
        side = A.cover(-(x * 0.94 + y * 0.34), 6)
        l.over(A.hex_rgb("#3a1530"), side * 0.55)
        edge = np.exp(-((x * 0.94 + y * 0.34) / 5.0) ** 2)
        l.over(A.hex_rgb("#ffd56a"), edge * 0.55)
    g = np.exp(-((x / (w * 0.28)) ** 2 + (y / (h * 0.36)) ** 2))
    l.over(A.hex_rgb(glow), g * 0.45)
    return l.image()


def ring(size, colour, inner):
    """The avatar's ring: a coloured band with a darker inner disc behind the picture."""
    l = A.Layer(size, size)
    x, y = l.grid()
    r = np.hypot(x, y)
    l.over(A.hex_rgb(colour), A.cover(r - (size / 2 - 1), 1))
    l.over(A.hex_rgb(inner), A.cover(r - (size / 2 - 9), 1))
    return l.image()


def emblem(size):
    """The VS emblem: a gold star burst on a red disc."""
    l = A.Layer(size, size)
    x, y = l.grid()
    l.over(A.hex_rgb("#ffcf4a"), A.cover(A.star_sdf(x, y, size * 0.49, size * 0.36, points=12), 1))
    d = np.hypot(x, y)
    l.over(A.hex_rgb("#b3122e"), A.cover(d - size * 0.34, 1))
    l.over(A.hex_rgb("#e8304d"), A.cover(d - size * 0.30, 1) * np.clip(0.6 + y / size, 0, 1))
    return l.image()


def banner(w, h, colour):
    """A ribbon behind the result title."""
    l = A.Layer(w, h)
    x, y = l.grid()
    body = A.rounded_box(x, y, 0, 0, w / 2 - 24, h / 2 - 4, 14)
    l.over(A.hex_rgb(colour), A.cover(body, 1))
    shine = np.clip(y / h + 0.5, 0, 1) * 0.35
    l.over((1, 1, 1), shine * A.cover(body + 4, 1))
    for sx in (-1, 1):
        tail = A.polygon_sdf(x, y, [(sx * (w / 2 - 30), h / 2 - 10), (sx * (w / 2), h / 2 - 10),
                                    (sx * (w / 2 - 14), 0), (sx * (w / 2), -h / 2 + 10),
                                    (sx * (w / 2 - 30), -h / 2 + 10)])
        l.over(A.mix(A.hex_rgb(colour), (0, 0, 0), 0.35), A.cover(tail, 1))
    return l.image()


def unknown(size):
    """The opponent's place before there is one: a grey silhouette on a dark disc."""
    l = A.Layer(size, size)
    x, y = l.grid()
    l.over(A.hex_rgb("#2a3358"), A.cover(np.hypot(x, y) - (size / 2 - 1), 1))
    l.over(A.hex_rgb("#6f7aa3"), A.cover(np.hypot(x, y - size * 0.12) - size * 0.18, 1))
    body = A.rounded_box(x, y, 0, -size * 0.30, size * 0.28, size * 0.16, size * 0.14)
    l.over(A.hex_rgb("#6f7aa3"), A.cover(np.maximum(body, np.hypot(x, y) - (size / 2 - 1)), 1))
    return l.image()


def piece(size):
    l = A.Layer(size, size)
    x, y = l.grid()
    l.over((1, 1, 1), A.cover(A.rounded_box(x, y, 0, 0, size / 2 - 1, size / 4, 2), 1))
    return l.image()


def panel(w, h):
    l = A.Layer(w, h)
    x, y = l.grid()
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, 18)
    l.over(A.hex_rgb("#0b1228"), A.cover(d, 1) * 0.78)
    rim = np.maximum(d, -(d + 2))
    l.over(A.hex_rgb("#5a6ea8"), A.cover(rim, 1) * 0.8)
    return l.image()


# ---------------------------------------------------------------- templates

def rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, stretch=None):
    r = {"type": "RectTransform"}
    if stretch:
        r.update({"anchorMin": stretch[0], "anchorMax": stretch[1], "sizeDelta": list(size)})
    else:
        r.update({"anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size)})
    if pivot:
        r["pivot"] = list(pivot)
    r["anchoredPosition"] = list(pos)
    return r


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def text(value, size, colour="#FFFFFF", align="Center", **extra):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "verticalAlignment": "Middle",
         "color": colour, "raycastTarget": False}
    t.update(extra)
    return t


def image(atlas, sprite, colour=None, raycast=False):
    i = {"type": "Image", "sprite": {"atlas": atlas, "sprite": sprite}, "raycastTarget": raycast}
    if colour:
        i["color"] = colour
    return i


def button(name, pos, label, sprite="button_primary", size=(240, 64), onclick=None, active=True):
    b = {"type": "Button", "targetGraphic": ""}
    if onclick:
        b["onClick"] = [{"target": "/", "method": onclick}]
    return node(name, [rect(size=size, pos=pos), image("ui_skin", sprite, raycast=True), b],
                [node("Label", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)), text(label, 26)])], active)


def avatar(name, pos, is_me, atlas):
    """A player badge: ring, picture, frame, name, level and VIP badge."""
    return node(name, [rect(size=(180, 180), pos=pos), image(atlas, "avatar_ring", raycast=True),
                       {"type": "Button", "targetGraphic": ""},
                       {"type": "UserAvatarButton", "button": "", "mAvatar": "Avatar", "mFrame": "Frame",
                        "mVipBadge": "Vip", "mLevelText": "Level/Text", "mLevelContainer": "Level",
                        "mNameText": "Name", "IsMe": is_me}],
                [node("Avatar", [rect(size=(150, 150)), image(atlas, "avatar_unknown")]),
                 node("Frame", [rect(size=(176, 176)), {"type": "Image", "raycastTarget": False,
                                                        "color": "#FFFFFF00"}]),
                 node("Level", [rect(size=(56, 34), pos=(0, -84)), image("ui_skin", "title_bar_small")],
                      [node("Text", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)), text("", 20)])]),
                 node("Vip", [rect(size=(54, 54), pos=(66, 66)), image("ui_skin", "vip_badge")], active=False),
                 node("Name", [rect(size=(300, 44), pos=(0, -128)), text("", 28)])])


def page_root(name, component, children):
    return {
        "name": name, "active": False, "layer": "UI",
        "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Canvas", "sortingOrder": 1},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
             "matchWidthOrHeight": 0.5},
            {"type": "CanvasGroup"},
            {"type": "Animator", "controller": "PopupAnimator"},
            {"type": "AnimatorClass"},
            component,
        ],
        "children": children,
    }


TIPS = [
    "قبل از ضربه، مسیر توپ سفید را با خط راهنما بسنجید.",
    "با اسپین پایین، توپ سفید بعد از برخورد به عقب برمی‌گردد.",
    "توپ ۸ را فقط بعد از گل کردن همه توپ‌های گروه خود بزنید.",
    "گاهی یک ضربه دفاعی از یک ضربه پرخطر بهتر است.",
]


def matchmaking_template():
    art = "matchmaking_art"
    coins = lambda name, x: node(name, [rect(size=(40, 40), pos=(x, 0)),
                                        {"type": "ParticleSystem", "duration": 3, "loop": False,
                                         "playOnAwake": False, "startLifetime": 0.9, "startSpeed": 260,
                                         "startSize": 26, "rateOverTime": 18, "gravity": 320, "coneAngle": 70,
                                         "maxParticles": 60, "seed": 3,
                                         "sprite": {"atlas": "ui_skin", "sprite": "coin_small"}}])
    root = page_root("MatchMaking", {}, [
        node("Background", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)), image(art, "versus_bg")]),
        avatar("Local", (330, 70), True, art),
        avatar("Opponent", (-330, 70), False, art),
        node("Vs", [rect(size=(150, 150), pos=(0, 80)), image(art, "vs_emblem")],
             [node("Label", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)),
                             text("VS", 52, "#FFFFFF", direction="LeftToRight")])]),
        node("BetPrize", [rect(size=(320, 72), pos=(0, -120)), image("ui_skin", "title_bar_medium")],
             [node("Coin", [rect(size=(44, 44), pos=(110, 0)), image("ui_skin", "coin")]),
              node("Amount", [rect(size=(200, 60), pos=(-20, 0)), text("0", 36, "#FFD54F", direction="RightToLeft")]),
              coins("PlayerCoins", 330), coins("OpponentCoins", -330)], active=False),
        node("FreePrize", [rect(size=(320, 72), pos=(0, -120)), image("ui_skin", "title_bar_medium")],
             [node("Label", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)), text("بازی رایگان", 32, "#B9F6CA")])],
             active=False),
        # The title and the tip stand while the search runs; the pot takes their place once paired.
        node("Searching", [rect(stretch=([0, 0], [1, 1]), size=(0, 0))], [
            node("Title", [rect(size=(600, 56), pos=(0, 300)), text("در جستجوی حریف", 36, "#FFE7A3")]),
            node("Tips", [rect(size=(760, 96), pos=(0, -200)), image(art, "tips_panel")],
                 [node("Text", [rect(stretch=([0, 0], [1, 1]), size=(-40, 0)), text("", 24, "#E8EEF6")])])]),
        button("Cancel", (0, -300), "انصراف", "button_secondary"),
        button("Close", (0, -300), "بستن", "button_secondary", onclick="CloseClicked", active=False),
    ])
    root["components"][-1] = {"type": "MatchMaking", "enableEscape": True, "view": "", "localAvatarButton": "Local",
                              "opponentAvatarButton": "Opponent"}
    root["components"].append({
        "type": "MatchMakingView", "totalBet": "BetPrize/Amount", "cancelButton": "Cancel", "closeButton": "Close",
        "freeModePrize": "FreePrize", "betModePrize": "BetPrize", "usernameText": "Local/Name",
        "opponentNameText": "Opponent/Name", "playerCoins": "BetPrize/PlayerCoins",
        "opponentCoins": "BetPrize/OpponentCoins", "tipsContainer": "Searching", "tipsText": "Searching/Tips/Text",
        "gameTips": TIPS})
    return root


def matchresult_template():
    art = "matchresult_art"
    confetti = node("Confetti", [rect(size=(40, 40), pos=(0, 360)),
                                 {"type": "ParticleSystem", "duration": 3, "loop": True, "playOnAwake": False,
                                  "startLifetime": 2.4, "startSpeed": 180, "startSize": 16, "rateOverTime": 40,
                                  "gravity": 160, "coneAngle": 160, "maxParticles": 160, "seed": 11,
                                  "startColor": "#FFD54F", "sprite": {"atlas": art, "sprite": "confetti"}}])
    coins = node("Coins", [rect(size=(40, 40), pos=(0, 0)),
                           {"type": "ParticleSystem", "duration": 2, "loop": False, "playOnAwake": False,
                            "startLifetime": 0.8, "startSpeed": 240, "startSize": 24, "rateOverTime": 75,
                            "gravity": 300, "coneAngle": 90, "maxParticles": 120, "seed": 5,
                            "sprite": {"atlas": "ui_skin", "sprite": "coin_small"}}])
    row = node("RowTemplate", [rect(size=(520, 40)), {"type": "MatchResultXpRowView", "rowText": "Text"}],
               [node("Text", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)),
                              text("", 24, "#FFFFFF", "Right", richText=True)])], active=False)
    rows_layout = {"type": "VerticalLayoutGroup", "spacing": 4, "childAlignment": "UpperCenter",
                   "childForceExpandWidth": False, "childForceExpandHeight": False}
    root = page_root("MatchResult", {}, [
        node("Background", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)), image(art, "result_bg")]),
        node("WinTitle", [rect(size=(520, 110), pos=(0, 290)), image(art, "banner_win")],
             [node("Text", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)), text("برد", 56, "#FFFFFF")])],
             active=False),
        node("LostTitle", [rect(size=(520, 110), pos=(0, 290)), image(art, "banner_lost")],
             [node("Text", [rect(stretch=([0, 0], [1, 1]), size=(0, 0)), text("باخت", 56, "#FFFFFF")])],
             active=False),
        avatar("Me", (420, 100), True, art),
        avatar("Opponent", (-420, 100), False, art),
        node("Prize", [rect(size=(300, 68), pos=(0, 190)), image("ui_skin", "title_bar_medium")],
             [node("Coin", [rect(size=(44, 44), pos=(105, 0)), image("ui_skin", "coin")]),
              node("Amount", [rect(size=(190, 60), pos=(-20, 0)), text("0", 34, "#FFD54F", direction="RightToLeft")]), coins],
             active=False),
        node("Xp", [rect(size=(560, 250), pos=(0, 20)), image(art, "rows_panel")],
             [node("Rows", [rect(stretch=([0, 0], [1, 1]), size=(-20, -20)), rows_layout]), row]),
        node("Tasks", [rect(size=(560, 140), pos=(0, -190)), image(art, "rows_panel")],
             [node("Title", [rect(size=(520, 34), pos=(0, 52)), text("ماموریت‌ها", 24, "#FFB74D")]),
              node("Rows", [rect(size=(540, 90), pos=(0, -16)), rows_layout])], active=False),
        button("ClaimMissions", (-160, -310), "ماموریت‌ها", "button_secondary", active=False),
        button("Continue", (160, -310), "ادامه", onclick="Close"),
        button("Skip", (560, -310), "رد کردن", "button_secondary_small", size=(120, 48), onclick="SkipXpAnimation"),
        confetti,
        node("RevealSound", [rect(size=(1, 1)), {"type": "AudioSource"}]),
    ])
    root["components"][-1] = {"type": "MatchResultDialog", "enableEscape": True, "view": ""}
    root["components"].append({
        "type": "MatchResultView", "prizeAmountText": "Prize/Amount", "prizeContainer": "Prize",
        "youWinTitle": "WinTitle", "youLostTitle": "LostTitle", "backgroundImage": "Background",
        "myNameText": "Me/Name", "myAvatarImage": "Me/Avatar", "myVipBadge": "Me/Vip", "myAvatarButton": "Me",
        "opponentNameText": "Opponent/Name", "opponentAvatarImage": "Opponent/Avatar",
        "opponentVipBadge": "Opponent/Vip", "opponentAvatarButton": "Opponent", "coinParticle": "Prize/Coins",
        "confetti": "Confetti", "xpBreakdownContainer": "Xp", "xpRowsContainer": "Xp/Rows",
        "xpRowPrefab": "Xp/RowTemplate", "xpAnimator": "", "taskRewardsContainer": "Tasks",
        "taskRowsContainer": "Tasks/Rows", "claimMissionsButton": "ClaimMissions"})
    root["components"].append({"type": "MatchResultXpAnimator", "totalRevealAudioSource": "RevealSound"})
    return root


def write_template(folder, name, tree):
    with open(os.path.join(A.CONTENT, folder, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return {"type": "template", "file": folder + "/" + name + ".json"}


def main():
    entries = {}
    mm = [("versus_bg", backdrop(640, 360, "#1b2a5c", "#0a1030", "#4f6bd8", split=True), (0.5, 0.5)),
          ("vs_emblem", emblem(150), (0.5, 0.5)), ("avatar_ring", ring(180, "#ffcf4a", "#1a2347"), (0.5, 0.5)),
          ("tips_panel", panel(380, 48), (0.5, 0.5)), ("avatar_unknown", unknown(150), (0.5, 0.5))]
    entries["matchmaking_art"] = A.write_atlas("matchmaking_art", mm, folder=MM)
    mr = [("result_bg", backdrop(640, 360, "#23306a", "#0b0f26", "#7a5cff"), (0.5, 0.5)),
          ("banner_win", banner(520, 110, "#2e9e4f"), (0.5, 0.5)),
          ("banner_lost", banner(520, 110, "#b3263a"), (0.5, 0.5)),
          ("avatar_ring", ring(180, "#8fb4ff", "#1a2347"), (0.5, 0.5)), ("confetti", piece(16), (0.5, 0.5)),
          ("rows_panel", panel(280, 125), (0.5, 0.5)),
          ("avatar_unknown", unknown(150), (0.5, 0.5))]
    entries["matchresult_art"] = A.write_atlas("matchresult_art", mr, folder=MR)
    entries["MatchMaking"] = write_template(MM, "MatchMaking", matchmaking_template())
    entries["MatchResult"] = write_template(MR, "MatchResult", matchresult_template())
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
