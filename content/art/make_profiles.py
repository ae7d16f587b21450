#!/usr/bin/python3
"""The profile, public-profile and report pages: their templates and their art (bars, stat chips, the behaviour
and pencil icons, the report toggles and flag).

Run: /usr/bin/python3 content/art/make_profiles.py
"""
import json
import os

import numpy as np
from PIL import Image

import artlib as A

PAGES = os.path.join(A.CONTENT, "pages", "lobby")


# ---------------------------------------------------------------- art

def grid(w, h, ss=4):
    ys, xs = np.mgrid[0:h * ss, 0:w * ss]
    return (xs + 0.5) / ss - w / 2, (ys + 0.5) / ss - h / 2


def to_image(rgb, alpha, w, h, ss=4):
    rgb = np.broadcast_to(np.asarray(rgb, dtype=float), alpha.shape + (3,)) if np.ndim(rgb) == 1 else rgb
    rgba = np.concatenate([rgb, alpha[..., None]], axis=-1)
    rgba = rgba.reshape(h, ss, w, ss, 4).mean(axis=(1, 3))
    return Image.fromarray((np.clip(rgba, 0, 1) * 255).astype(np.uint8), "RGBA")


def bar(w, h, dark, light, rim=0.35):
    """A rounded bar lit from above, white-ish so the template's colour tints it."""
    x, y = grid(w, h)
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, h / 2 - 1)
    alpha = np.clip(0.5 - d, 0, 1)
    t = np.clip((y + h / 2) / h, 0, 1)
    rgb = A.mix(A.hex_rgb(light), A.hex_rgb(dark), t)
    edge = np.clip(1 - np.abs(d + 1.5), 0, 1) * (y < 0)
    rgb = A.mix(rgb, (1, 1, 1), edge * rim)
    return to_image(rgb, alpha, w, h)


def chip(w, h):
    """A dark glassy card for one statistic."""
    x, y = grid(w, h)
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, 14)
    alpha = np.clip(0.5 - d, 0, 1) * 0.92
    t = np.clip((y + h / 2) / h, 0, 1)
    rgb = A.mix(A.hex_rgb("#2E4A66"), A.hex_rgb("#16263A"), t)
    border = np.clip(1.2 - np.abs(d + 1.2), 0, 1)
    rgb = A.mix(rgb, A.hex_rgb("#7FB2E0"), border * 0.55)
    return to_image(rgb, alpha, w, h)


def behavior_icon(size=64):
    """A speech bubble with a star: what the others say of how you play."""
    x, y = grid(size, size)
    body = A.rounded_box(x, y, 0, -4, 26, 19, 10)
    tail = A.polygon_sdf(x, y, [(-14, 12), (-4, 12), (-18, 26)])
    d = np.minimum(body, tail)
    alpha = np.clip(0.5 - d, 0, 1)
    t = np.clip((y + size / 2) / size, 0, 1)
    rgb = A.mix(A.hex_rgb("#7FD4FF"), A.hex_rgb("#2D86C9"), t)
    star = A.star_sdf(x, y + 4, 12, 5.2)
    s = np.clip(0.5 - star, 0, 1)
    rgb = A.mix(rgb, A.hex_rgb("#FFE27A"), s)
    return to_image(rgb, alpha, size, size)


def pencil(size=40):
    x, y = grid(size, size)
    # A pencil laid from bottom left to top right.
    c, s = np.cos(np.radians(-45)), np.sin(np.radians(-45))
    u, v = x * c - y * s, x * s + y * c
    shaft = A.rounded_box(u, v, 2, 0, 11, 4.5, 1.5)
    tip = A.polygon_sdf(u, v, [(-9, -4.5), (-9, 4.5), (-17, 0)])
    d = np.minimum(shaft, tip)
    alpha = np.clip(0.5 - d, 0, 1)
    rgb = np.where((u < -9)[..., None], A.hex_rgb("#F3D7A8"), A.hex_rgb("#FFFFFF"))
    rgb = np.where(((u < -14))[..., None], A.hex_rgb("#2A2A2A"), rgb)
    rgb = np.where(((u > 9))[..., None], A.hex_rgb("#FF8A80"), rgb)
    return to_image(rgb, alpha, size, size)


def toggle_box(size=44):
    x, y = grid(size, size)
    d = A.rounded_box(x, y, 0, 0, size / 2 - 2, size / 2 - 2, 8)
    ring = np.abs(d + 2) - 2
    alpha = np.clip(0.5 - ring, 0, 1)
    fill = np.clip(0.5 - d, 0, 1) * 0.35
    alpha = np.maximum(alpha, fill)
    return to_image(A.hex_rgb("#DCE8F5"), alpha, size, size)


def toggle_check(size=44):
    x, y = grid(size, size)
    a = A.seg_dist(x, y, (-11, 1, -3, 10))
    b = A.seg_dist(x, y, (-3, 10, 12, -10))
    d = np.minimum(a, b) - 3.2
    alpha = np.clip(0.5 - d, 0, 1)
    return to_image(A.hex_rgb("#7CFF9B"), alpha, size, size)


def flag(size=40):
    x, y = grid(size, size)
    pole = A.rounded_box(x, y, -12, 2, 2, 17, 1.5)
    cloth = A.polygon_sdf(x, y, [(-10, -15), (14, -11), (8, -5), (14, 1), (-10, -2)])
    d = np.minimum(pole, cloth)
    alpha = np.clip(0.5 - d, 0, 1)
    rgb = np.where((x < -9.5)[..., None], A.hex_rgb("#E8EEF6"), A.hex_rgb("#FF6B5E"))
    return to_image(rgb, alpha, size, size)


def make_art():
    profile = [("bar_track", bar(240, 24, "#0C1824", "#1E3144", rim=0.1), (0.5, 0.5)),
               ("bar_fill", bar(240, 24, "#C7D6E4", "#FFFFFF"), (0.5, 0.5)),
               ("stat_chip", chip(220, 100), (0.5, 0.5)),
               ("behavior_icon", behavior_icon(), (0.5, 0.5)),
               ("pencil", pencil(), (0.5, 0.5))]
    report = [("toggle_box", toggle_box(), (0.5, 0.5)),
              ("toggle_check", toggle_check(), (0.5, 0.5)),
              ("flag", flag(), (0.5, 0.5))]
    A.update_catalogue({
        "profile_ui": A.write_atlas("profile_ui", profile, folder="pages/lobby/profile"),
        "report_ui": A.write_atlas("report_ui", report, folder="pages/lobby/report"),
    })


# ---------------------------------------------------------------- templates

def rect(pos=(0, 0), size=(100, 40), anchor=(0.5, 0.5), pivot=(0.5, 0.5), **extra):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
         "sizeDelta": list(size), "anchoredPosition": list(pos)}
    r.update(extra)
    return r


def node(name, components, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["components"] = components
    if children:
        n["children"] = children
    return n


def text(name, pos, size, value="", font=24, align="Right", color="#E8EEF6", **extra):
    t = {"type": "Text", "text": value, "fontSize": font, "alignment": align, "color": color,
         "verticalAlignment": "Middle"}
    t.update(extra)
    return node(name, [rect(pos, size), t])


def sprite(name, atlas="profile_ui"):
    return {"atlas": atlas, "sprite": name}


def image(name, pos, size, spr=None, color=None, **extra):
    img = {"type": "Image"}
    if spr:
        img["sprite"] = spr
    if color:
        img["color"] = color
    img.update(extra)
    return node(name, [rect(pos, size), img])


def slider(name, pos, size, fill_color, maximum=1.0):
    """A bar: track, fill area and fill; the slider's fill rectangle grows with the value."""
    return node(name, [rect(pos, size), {"type": "Slider", "fillRect": "FillArea/Fill", "interactable": False,
                                         "minValue": 0, "maxValue": maximum, "value": 0}],
                [image("Track", (0, 0), size, sprite("bar_track"), raycastTarget=False),
                 node("FillArea", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                    "sizeDelta": [-4, -4]}],
                      [node("Fill", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                                      "sizeDelta": [0, 0], "pivot": [0, 0.5]},
                                     {"type": "Image", "sprite": sprite("bar_fill"), "color": fill_color,
                                      "raycastTarget": False}])])])


def button(name, pos, size, label, skin="button_primary_small", font=24, calls=None, extra=None):
    comps = [rect(pos, size), {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": skin}},
             {"type": "Button", "targetGraphic": ""}]
    if calls:
        comps[2]["onClick"] = calls
    if extra:
        comps += extra
    return node(name, comps, [text("Label", (0, 2), (size[0] - 16, size[1]), label, font, "Center", "#FFFFFF")])


def close_button(x, y):
    return node("Close", [rect((x, y), (60, 60)), {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_close"}},
                          {"type": "Button", "targetGraphic": "", "onClick": [{"target": "/", "method": "OnEscape"}]}])


def stat_chip(name, pos, caption, value_name="Value", size=(220, 100)):
    return node(name, [rect(pos, size), {"type": "Image", "sprite": sprite("stat_chip"), "raycastTarget": False}],
                [text("Caption", (0, 24), (size[0] - 20, 30), caption, 20, "Center", "#9FC3E6"),
                 text(value_name, (0, -14), (size[0] - 20, 44), "-", 32, "Center", "#FFFFFF")])


def name_field(pos, size):
    return node("Name", [rect(pos, size), {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "input_field"}},
                         {"type": "InputField", "textComponent": "Text", "readOnly": True, "interactable": False}],
                [node("Text", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                "sizeDelta": [-36, 0]},
                               {"type": "Text", "text": "", "fontSize": 28, "alignment": "Right",
                                "verticalAlignment": "Middle", "color": "#FFFFFF"}])])


def page(name, component, panel_size, title, children):
    w, h = panel_size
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
        "children": [{
            "name": "Panel", "template": "PanelMedium",
            "components": [{"type": "RectTransform", "sizeDelta": [w, h]}],
            "parts": {"Shadow": {"components": [{"type": "RectTransform", "sizeDelta": [w + 96, h + 96]}]},
                      "TitleBar/Title": {"components": [{"type": "Text", "text": title}]}},
            "children": children,
        }],
    }


def write(folder, name, tree):
    path = os.path.join(PAGES, folder, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return {"type": "template", "file": "pages/lobby/" + folder + "/" + name + ".json"}


def profile_page():
    P = "Panel/"
    view = {"type": "ProfileView", "closeButton": P + "Close", "addMobileButton": P + "AddMobile",
            "signoutButton": P + "Signout", "playerNameInput": P + "Name", "playerIdText": P + "Id",
            "editNameButton": P + "EditName", "editNamePriceLabel": P + "EditName/Price", "vipBadge": P + "Vip",
            "userStatusText": P + "Status", "winRateValue": P + "WinRate/Value",
            "gamesPlayedValue": P + "Games/Value", "winstreakValue": P + "Streak/Value",
            "levelText": P + "Level/Value", "xpText": P + "XpText", "xpSlider": P + "Xp",
            "collectionInfoText": P + "Collection", "collectionSlider": P + "CollectionBar",
            "behaviorText": P + "Behavior", "behaviorIcon": P + "BehaviorIcon"}
    children = [
        close_button(-478, 304),
        name_field((230, 214), (400, 64)),
        node("EditName", [rect((-60, 214), (170, 60)),
                          {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_secondary_small"}},
                          {"type": "Button", "targetGraphic": ""}],
             [image("Pencil", (54, 2), (34, 34), sprite("pencil"), raycastTarget=False),
              text("Price", (-18, 2), (110, 44), "رایگان", 22, "Center", "#FFFFFF")]),
        image("Vip", (-250, 214), (120, 60), {"atlas": "ui_skin", "sprite": "vip_badge"}),
        text("Id", (230, 160), (400, 34), "User ID : ", 20, "Right", "#B8C7D9"),
        text("Status", (230, 126), (400, 30), "", 20, "Right", "#B8C7D9"),
        stat_chip("Level", (-390, 140), "سطح", size=(200, 100)),
        stat_chip("WinRate", (345, 30), "درصد برد"),
        stat_chip("Games", (105, 30), "بازی ها"),
        stat_chip("Streak", (-135, 30), "بهترین برد پیاپی"),
        text("XpCaption", (420, -62), (120, 34), "تجربه", 22, "Right", "#9FC3E6"),
        slider("Xp", (40, -62), (600, 24), "#FFC94A"),
        text("XpText", (-390, -62), (200, 34), "0", 22, "Center", "#FFFFFF"),
        text("Collection", (0, -118), (940, 40), "", 22, "Right", "#E8EEF6"),
        slider("CollectionBar", (0, -156), (940, 22), "#62D68B", 100),
        image("BehaviorIcon", (440, -222), (56, 56), sprite("behavior_icon"), raycastTarget=False),
        text("Behavior", (-30, -222), (860, 80), "", 24, "Right", "#FFFFFF", wordWrap=True),
        button("AddMobile", (0, -294), (260, 64), "افزودن موبایل", "button_primary_small",
               extra=[{"type": "ButtonShowUI", "UIToShow": "AddMobileToProfile", "UIShowType": "STACK"}]),
        button("Signout", (0, -294), (260, 64), "خروج از حساب", "button_secondary_small",
               extra=[{"type": "SignoutButton"}]),
    ]
    return page("Profile", {"type": "ProfileDialog", "view": ""}, (1040, 680), "پروفایل",
                children), view


def public_profile_page():
    P = "Panel/"
    view = {"type": "PublicProfileView", "closeButton": P + "Close", "reportButton": P + "Report",
            "playerNameText": P + "Name", "playerIdText": P + "Id", "levelText": P + "Level/Value",
            "vipBadge": P + "Vip", "avatarImage": P + "Look/Avatar", "frameImage": P + "Look/Frame",
            "cueImage": P + "CueHolder/Cue", "winRateValue": P + "WinRate/Value",
            "gamesPlayedValue": P + "Games/Value", "winsValue": P + "Wins/Value", "streaksValue": P + "Streak/Value",
            "skillAimingSlider": P + "SkillAiming", "skillPowerSlider": P + "SkillPower",
            "skillSpinSlider": P + "SkillSpin", "skillPatternPlaySlider": P + "SkillPatternPlay",
            "skillSafetyPlaySlider": P + "SkillSafetyPlay", "behaviorText": P + "Behavior",
            "behaviorIcon": P + "BehaviorIcon", "collectionInfoText": P + "Collection",
            "collectionSlider": P + "CollectionBar"}
    skills = [("SkillAiming", "هدف\u200cگیری"), ("SkillPower", "قدرت"), ("SkillSpin", "چرخش"),
              ("SkillPatternPlay", "بازی\u200cسازی"), ("SkillSafetyPlay", "بازی امن")]
    children = [
        close_button(-478, 304),
        # The look at 0.6: a 320 frame around a 256 avatar.
        node("Look", [rect((380, 170), (320, 320), scale=[0.6, 0.6, 1])],
             [image("Avatar", (0, 0), (256, 256), color="#FFFFFF"),
              image("Frame", (0, 0), (320, 320), color="#FFFFFF00", raycastTarget=False)]),
        image("Vip", (380, 42), (120, 56), {"atlas": "ui_skin", "sprite": "vip_badge"}),
        stat_chip("Level", (380, -44), "سطح", size=(200, 90)),
        # The cue lies under the level, its 720-pixel sprite at about a third.
        node("CueHolder", [rect((365, -128), (20, 720), rotation=[0, 0, 90], scale=[0.34, 0.34, 1])],
             [image("Cue", (0, 0), (20, 720), color="#FFFFFF00", raycastTarget=False)]),
        name_field((-60, 228), (440, 64)),
        text("Id", (-60, 176), (440, 32), "User ID : ", 20, "Right", "#B8C7D9"),
        stat_chip("WinRate", (105, 92), "درصد برد", size=(170, 96)),
        stat_chip("Games", (-75, 92), "بازی ها", size=(170, 96)),
        stat_chip("Wins", (-255, 92), "بردها", size=(170, 96)),
        stat_chip("Streak", (-435, 92), "بهترین برد پیاپی", size=(170, 96)),
    ]
    for i, (name, caption) in enumerate(skills):
        y = 10 - i * 38
        children.append(text(name + "Caption", (110, y), (160, 32), caption, 22, "Right", "#9FC3E6"))
        children.append(slider(name, (-200, y), (440, 22), "#5EC8FF"))
    children += [
        image("BehaviorIcon", (440, -214), (52, 52), sprite("behavior_icon"), raycastTarget=False),
        text("Behavior", (-30, -214), (860, 44), "", 24, "Right", "#FFFFFF", wordWrap=True),
        text("Collection", (0, -258), (940, 36), "", 22, "Right", "#E8EEF6"),
        slider("CollectionBar", (0, -288), (940, 20), "#62D68B", 100),
        node("Report", [rect((-410, 228), (170, 56)),
                        {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_secondary_small"}},
                        {"type": "Button", "targetGraphic": ""}],
             [image("Flag", (52, 0), (32, 32), sprite("flag", "report_ui"), raycastTarget=False),
              text("Label", (-16, 2), (110, 44), "گزارش", 22, "Center", "#FFFFFF")]),
    ]
    return page("PublicProfile", {"type": "PublicProfileDialog", "view": ""}, (1040, 680), "پروفایل بازیکن",
                children), view


def report_page():
    P = "Panel/"
    view = {"type": "ReportUserView", "titleText": P + "TitleBar/Title", "reportNameToggle": P + "ReasonName",
            "reportPlayToggle": P + "ReasonPlay", "reportVoiceChatToggle": P + "ReasonVoice",
            "submitButton": P + "Submit", "closeButton": P + "Close"}
    reasons = [("ReasonName", "نام نامناسب"), ("ReasonPlay", "رفتار نامناسب در بازی"),
               ("ReasonVoice", "چت صوتی نامناسب")]
    children = [
        node("Close", [rect((-258, 194), (56, 56)),
                       {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "button_close"}},
                       {"type": "Button", "targetGraphic": ""}]),
        text("Prompt", (0, 130), (520, 40), "دلیل گزارش را انتخاب کنید:", 24, "Right", "#E8EEF6"),
    ]
    for i, (name, caption) in enumerate(reasons):
        y = 70 - i * 62
        children.append(node(name, [rect((0, y), (520, 54)), {"type": "Image", "color": "#FFFFFF10"},
                                    {"type": "Toggle", "targetGraphic": "", "graphic": "Box/Check"}],
                             [node("Box", [rect((-18, 0), (44, 44), anchor=(1, 0.5)),
                                           {"type": "Image", "sprite": sprite("toggle_box", "report_ui"),
                                            "raycastTarget": False}],
                                   [image("Check", (0, 0), (44, 44), sprite("toggle_check", "report_ui"),
                                          raycastTarget=False)]),
                              text("Label", (-30, 0), (440, 44), caption, 24, "Right", "#FFFFFF")]))
    children.append(button("Submit", (0, -168), (240, 72), "ارسال گزارش", "button_primary", 26))
    return page("ReportUser", {"type": "ReportUserDialog", "view": ""}, (600, 460), "گزارش کاربر",
                children), view


def with_view(built):
    """The view sits on the page's root beside the page component, which names it as ""."""
    tree, view = built
    tree["components"].append(view)
    return tree


def main():
    make_art()
    A.update_catalogue({
        "Profile": write("profile", "Profile", with_view(profile_page())),
        "PublicProfile": write("publicprofile", "PublicProfile", with_view(public_profile_page())),
        "ReportUser": write("report", "ReportUser", with_view(report_page())),
    })


main()
