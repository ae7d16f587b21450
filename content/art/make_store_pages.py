"""The store pages' templates (run by make_store.py after the art): FreeCoins, RewardedVideoPlayer, Shop,
SpecialOffer, VIPOffer and their cells."""
import json
import os

import artlib as A

PAGES = "pages/economy"


def rect(amin=(0.5, 0.5), amax=None, size=(0, 0), pos=(0, 0), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "sizeDelta": list(size),
         "anchoredPosition": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def fill():
    return rect((0, 0), (1, 1))


def node(name, comps, children=None, active=True):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def sprite(atlas, name):
    return {"atlas": atlas, "sprite": name}


def image(atlas=None, name=None, color=None, raycast=None, **kw):
    c = {"type": "Image"}
    if atlas:
        c["sprite"] = sprite(atlas, name)
    if color:
        c["color"] = color
    if raycast is not None:
        c["raycastTarget"] = raycast
    c.update(kw)
    return c


def text(t="", size=26, color="#FFFFFF", align="Center", valign="Middle", **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "verticalAlignment": valign,
         "richText": True}
    c.update(kw)
    return c


def label(name, t, size, r, color="#FFFFFF", align="Center", **kw):
    return node(name, [r, text(t, size, color, align, **kw)])


def button(name, r, atlas, spr, children, onclick=None, group=False, extra=None):
    comps = [r, image(atlas, spr), {"type": "Button", "targetGraphic": ""}]
    if onclick:
        comps[-1]["onClick"] = [{"target": "/", "method": onclick}]
    if group:
        comps.append({"type": "CanvasGroup"})
    comps += extra or []
    return node(name, comps, children)


def page(name, page_comp, children, sorting=1):
    return {"name": name, "active": False, "layer": "UI",
            "components": [rect((0, 0), (1, 1)), {"type": "Canvas", "sortingOrder": sorting},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                           {"type": "CanvasGroup"}, {"type": "Animator", "controller": "PopupAnimator"},
                           {"type": "AnimatorClass"}] + page_comp,
            "children": children}


def panel(title, size, children, title_path=True):
    return {"name": "Panel", "template": "PanelMedium",
            "components": [{"type": "RectTransform", "sizeDelta": list(size)}],
            "parts": {"TitleBar/Title": {"components": [{"type": "Text", "text": title}]}},
            "children": children}


def close_button(onclick=None):
    return button("Close", rect((0, 1), (0, 1), (56, 56), (40, -36)), "ui_skin", "button_close", [], onclick)


def write(folder, key, tree):
    path = os.path.join(A.CONTENT, folder, key + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return {key: {"type": "template", "file": folder + "/" + key + ".json"}}


# ---------------------------------------------------------------- free coins

def free_coins():
    ui = "freecoins_ui"
    slots = []
    view = {"type": "FreeCoinsView", "closeButton": "Panel/Close", "titleText": "Panel/TitleBar/Title",
            "coinParticle": "Panel/CoinParticle"}
    # Right to left: the daily slot first, then the three videos.
    for i, (key, x) in enumerate([("Daily", 345), ("Video1", 115), ("Video2", -115), ("Video3", -345)]):
        daily = i == 0
        slots.append(button(key, rect(size=(210, 270), pos=(x, -20)), ui, "slot_card_daily" if daily else "slot_card",
                            [node("Icon", [rect(size=(96, 96), pos=(0, 62)), image(ui, "daily_icon" if daily else "video_icon", raycast=False)]),
                             label("Label", "", 24, rect(size=(200, 70), pos=(0, -18))),
                             node("Pill", [rect(size=(170, 52), pos=(0, -96)), image(ui, "button_claim", raycast=False)],
                                  [label("Timer", "", 22, fill())])],
                            group=True))
        prefix = "daily" if daily else "video"
        suffix = "" if daily else str(i)
        view[prefix + "Button" + suffix] = "Panel/" + key
        view[prefix + "ButtonText" + suffix] = "Panel/" + key + "/Label"
        view[prefix + "TimerText" + suffix] = "Panel/" + key + "/Pill/Timer"
    particle = node("CoinParticle", [rect(size=(10, 10), pos=(0, -20)),
                                     {"type": "ParticleSystem", "duration": 1.0, "loop": False, "playOnAwake": False,
                                      "startLifetime": 1.1, "startSpeed": 420, "startSize": 30, "rateOverTime": 100,
                                      "gravity": 700, "coneAngle": 120, "sprite": sprite("ui_skin", "coin"),
                                      "endAlphaFactor": 0.0}])
    tree = page("FreeCoins", [{"type": "FreeCoinsDialog", "closeMode": "ReleaseInstance"}, view],
                [panel("سکه رایگان", (1000, 440), [close_button()] + slots + [particle])])
    out = write(PAGES + "/freecoins", "FreeCoins", tree)
    player = {"name": "RewardedVideoPlayer", "layer": "UI",
              "components": [rect((0, 0), (1, 1)), {"type": "Canvas", "sortingOrder": 900},
                             {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                              "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                             {"type": "RewardedVideoView", "countdownText": "Screen/Countdown",
                              "progressFill": "Screen/Track/Fill", "closeButton": "Screen/Close",
                              "closeLabel": "Screen/Close/Label"}],
              "children": [node("Dim", [fill(), image(color="#000000D0")]),
                           node("Screen", [rect(size=(720, 420)), image(ui, "player_bg")],
                                [node("Icon", [rect(size=(140, 140), pos=(0, 70)), image(ui, "video_icon", raycast=False)]),
                                 label("Title", "ویدیوی جایزه‌دار", 30, rect(size=(600, 50), pos=(0, 170))),
                                 label("Countdown", "", 28, rect(size=(600, 50), pos=(0, -40))),
                                 node("Track", [rect(size=(520, 22), pos=(0, -95)), image(ui, "progress_track", raycast=False)],
                                      [node("Fill", [fill(), image(ui, "progress_bar", raycast=False, imageType="Filled",
                                                                 fillMethod="Horizontal", fillAmount=0.0)])]),
                                 button("Close", rect(size=(200, 60), pos=(0, -160)), "ui_skin", "button_secondary",
                                        [label("Label", "رد کردن", 26, fill())], "OnCloseClicked")])]}
    out.update(write(PAGES + "/freecoins", "RewardedVideoPlayer", player))
    return out


def write_all():
    entries = {}
    entries.update(free_coins())
    return entries
