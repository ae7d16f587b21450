#!/usr/bin/python3
"""The sign-in and add-mobile pages, the guest-registration popup and the rating popup with its feedback page:
their pictures and page templates.

Rebuild: /usr/bin/python3 content/art/make_signin.py   (python3-numpy, python3-pil)
Writes the atlases SignInArt (pages/lobby/signin: felt backdrop, mobile panel, player card, digit key, avatar and
icons) and RatingArt (pages/lobby/rating: stars and feedback chips), the templates Login, AddMobileToProfile,
GuestRegistrationPopup, RatingPopup and RatingFeedback beside them, and their catalogue entries. Sizes are canvas
units at the 1280 x 720 reference; the buttons and popup chrome come from ui_skin.
"""
import json
import math
import os

import numpy as np

import artlib as A

NAVY_TOP, NAVY_BOTTOM, RIM = "#33448F", "#1B2452", "#7E8FD6"


# ---------------------------------------------------------------- pictures

def backdrop(w=640, h=360):
    L = A.Layer(w, h)
    x, y = L.grid()
    r = np.sqrt((x / (w / 2)) ** 2 + (y / (h / 2)) ** 2)
    L.over(A.mix(A.hex_rgb("#1f7d49"), A.hex_rgb("#08261a"), np.clip(r * 0.75, 0, 1)), 1.0)
    L.multiply(1 + 0.05 * (A.noise((h, w), 1.5, seed=11) - 0.5))
    # Faint diamonds like the sights on a rail.
    for gx in range(-5, 6):
        for gy in range(-3, 4):
            cx, cy = gx * 64 + (32 if gy % 2 else 0), gy * 56
            d = np.abs(x - cx) + np.abs(y - cy) - 3
            L.over((1, 1, 1), A.cover(d, 1) * 0.06)
    # A few balls resting near the corners, softly shadowed.
    for (cx, cy, col, rr) in [(-250, -120, "#d8342c", 20), (-212, -138, "#f2c21b", 20), (262, 118, "#1f4fbf", 22),
                              (226, 140, "#111114", 20), (280, -132, "#f4f1e6", 18)]:
        d = np.hypot(x - cx, y - cy)
        L.over((0, 0, 0), A.cover(np.hypot(x - cx - 4, y - cy + 5) - rr - 2, 0.3) * 0.35)
        L.over(A.hex_rgb(col), A.cover(d - rr, 1))
        L.over((1, 1, 1), A.cover(np.hypot(x - cx + rr * 0.3, y - cy - rr * 0.35) - rr * 0.28, 2) * 0.55)
    L.over((0, 0, 0), np.clip((r - 0.8) * 0.9, 0, 0.45))
    return L.image()


def panel(w, h, radius=26, top=NAVY_TOP, bottom=NAVY_BOTTOM, rim=RIM, alpha=1.0):
    L = A.Layer(w, h)
    x, y = L.grid()
    shape = A.rounded_box(x, y, 0, 0, w / 2 - 3, h / 2 - 3, radius)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(shape, 1) * alpha)
    L.over(A.hex_rgb(rim), A.cover(np.abs(shape + 1.5) - 1.5, 1) * 0.9)
    return L.image()


def key(w=110, h=80, pressed=False):
    L = A.Layer(w, h)
    x, y = L.grid()
    shape = A.rounded_box(x, y, 0, 0, w / 2 - 3, h / 2 - 5, 16)
    L.over((0, 0, 0), A.cover(A.rounded_box(x, y, 0, -3, w / 2 - 3, h / 2 - 4, 16), 0.5) * 0.45)
    t = np.clip((h / 2 - y) / h, 0, 1)
    top, bottom = ("#2a3872", "#1c2654") if pressed else ("#4b5fb4", "#2c3a7c")
    L.over(A.mix(A.hex_rgb(top), A.hex_rgb(bottom), t), A.cover(shape, 1))
    L.over((1, 1, 1), A.cover(shape, 1) * np.clip((y - 6) / (h / 2), 0, 1) * 0.22)
    L.over(A.hex_rgb("#9aa9ea"), A.cover(np.abs(shape + 1) - 1, 1) * 0.7)
    return L.image()


def icon_backspace(s=48):
    L = A.Layer(s, s)
    x, y = L.grid()
    body = A.polygon_sdf(x, y, [(-20, 0), (-8, 13), (20, 13), (20, -13), (-8, -13)])
    L.over(A.hex_rgb("#F2F5FF"), A.cover(np.abs(body + 1.5) - 1.5, 1))
    cross = np.minimum(A.seg_dist(x, y, (-1, -7, 11, 7)), A.seg_dist(x, y, (-1, 7, 11, -7))) - 2
    L.over(A.hex_rgb("#F2F5FF"), A.cover(cross, 1))
    return L.image()


def icon_pencil(s=40):
    L = A.Layer(s, s)
    x, y = L.grid()
    body = A.seg_dist(x, y, (-10, -10, 10, 10)) - 4.5
    L.over(A.hex_rgb("#ffd45a"), A.cover(body, 1))
    tip = A.polygon_sdf(x, y, [(-16, -16), (-8, -13), (-13, -8)])
    L.over(A.hex_rgb("#2a1a0e"), A.cover(tip, 1))
    L.over(A.hex_rgb("#e0605a"), A.cover(A.seg_dist(x, y, (8, 8, 11, 11)) - 4.8, 1))
    return L.image()


def avatar(s=96):
    L = A.Layer(s, s)
    x, y = L.grid()
    d = np.hypot(x, y) - s / 2 + 3
    L.over(A.mix(A.hex_rgb("#f7f4ea"), A.hex_rgb("#c9c3b0"), np.clip((s / 2 - y) / s, 0, 1)), A.cover(d, 1))
    head = np.hypot(x, y - 10) - 15
    shoulders = np.maximum(np.hypot(x, y + 30) - 28, -(y + 12))
    person = np.minimum(head, shoulders)
    L.over(A.hex_rgb("#3a4a8a"), A.cover(np.maximum(person, d), 1))
    L.over(A.hex_rgb("#ffd45a"), A.cover(np.abs(d + 1.5) - 2, 1))
    return L.image()


def icon_phone(s=64):
    L = A.Layer(s, s)
    x, y = L.grid()
    body = A.rounded_box(x, y, 0, 0, 14, 24, 5)
    L.over(A.hex_rgb("#e8eef6"), A.cover(body, 1))
    L.over(A.hex_rgb("#27335f"), A.cover(A.rounded_box(x, y, 0, 2, 10, 16, 2), 1))
    L.over(A.hex_rgb("#e8eef6"), A.cover(np.hypot(x, y + 20) - 2.2, 1))
    L.over(A.hex_rgb("#3ecf6a"), A.cover(np.hypot(x, y - 2) - 5, 1))
    return L.image()


def star(s=84, fill=True):
    L = A.Layer(s, s)
    x, y = L.grid()
    d = A.star_sdf(x, y - 2, s * 0.46, s * 0.2)
    if fill:
        L.over((0, 0, 0), A.cover(A.star_sdf(x, y + 2, s * 0.46, s * 0.2), 0.4) * 0.35)
        t = np.clip((s / 2 - y) / s, 0, 1)
        L.over(A.mix(A.hex_rgb("#ffe27a"), A.hex_rgb("#f0a010"), t), A.cover(d, 1))
        L.over((1, 1, 1), A.cover(d, 1) * np.clip((y - 4) / (s / 2), 0, 1) * 0.35)
        L.over(A.hex_rgb("#b06a00"), A.cover(np.abs(d + 1) - 1, 1) * 0.8)
    else:
        L.over(A.hex_rgb("#141b3d"), A.cover(d, 1) * 0.7)
        L.over(A.hex_rgb("#8e9bd8"), A.cover(np.abs(d + 1.5) - 1.5, 1))
    return L.image()


def chip(w=300, h=64):
    L = A.Layer(w, h)
    x, y = L.grid()
    shape = A.rounded_box(x, y, 0, 0, w / 2 - 3, h / 2 - 3, h / 2 - 3)
    L.over(A.hex_rgb("#f4f6ff"), A.cover(shape, 1))
    L.over(A.hex_rgb("#c6cdef"), A.cover(np.abs(shape + 1) - 1.2, 1))
    return L.image()


def dot(s=36):
    L = A.Layer(s, s)
    x, y = L.grid()
    d = np.hypot(x, y) - s / 2 + 2
    L.over((1, 1, 1), A.cover(d, 1))
    L.over(A.hex_rgb("#b9c1e4"), A.cover(np.abs(d + 1.5) - 1.5, 1))
    return L.image()


def check(s=40):
    L = A.Layer(s, s)
    x, y = L.grid()
    L.over(A.hex_rgb("#2fae55"), A.cover(np.hypot(x, y) - s / 2 + 2, 1))
    tick = np.minimum(A.seg_dist(x, y, (-9, 0, -3, -7)), A.seg_dist(x, y, (-3, -7, 10, 8))) - 2.6
    L.over((1, 1, 1), A.cover(tick, 1))
    return L.image()


# ---------------------------------------------------------------- template helpers

def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    anchor_max = anchor_max or anchor_min
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


FULL = dict(anchor_min=(0, 0), anchor_max=(1, 1))


def text(value, size, colour="#F2F5EE", align="Center", **extra):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": colour,
         "verticalAlignment": "Middle", "raycastTarget": False}
    t.update(extra)
    return t


def image(sprite, atlas="SignInArt", **extra):
    i = {"type": "Image", "sprite": {"atlas": atlas, "sprite": sprite}}
    i.update(extra)
    return i


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def button(name, caption, size, pos, sprite="button_primary", atlas="ui_skin", font=30, on_click=None,
           active=True, children=None):
    b = {"type": "Button", "targetGraphic": ""}
    if on_click:
        b["onClick"] = [{"target": "/", "method": on_click}]
    kids = [node("Label", [rect(**FULL), text(caption, font, "#FFFFFF")])] if caption is not None else []
    return node(name, [rect(size=size, pos=pos), image(sprite, atlas), b], kids + (children or []), active)


def page_root(name, components, children, order=1):
    return {"name": name, "active": False, "layer": "UI",
            "components": [rect(**FULL), {"type": "Canvas", "sortingOrder": order},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                           {"type": "CanvasGroup"}] + components,
            "children": children}


def popup_root(name, components, children):
    c = [{"type": "Animator", "controller": "PopupAnimator"}, {"type": "AnimatorClass"}] + components
    return page_root(name, c, children)


def medium_panel(title, children, size=(600, 380)):
    parts = {"TitleBar/Title": {"components": [{"type": "Text", "text": title}]}}
    if size != (600, 380):
        parts["Shadow"] = {"components": [{"type": "RectTransform", "sizeDelta": [size[0] + 96, size[1] + 96]}]}
    return {"name": "Panel", "template": "PanelMedium",
            "components": [{"type": "RectTransform", "sizeDelta": list(size)}], "parts": parts, "children": children}


# ---------------------------------------------------------------- sign-in and add-mobile

def player_card(y):
    avatar_node = node("Avatar", [rect(size=(92, 92), pos=(200, 0)), image("avatar", raycastTarget=False)])
    name = node("Name", [rect(size=(300, 64), pos=(-10, 0)), image("input_field", "ui_skin"),
                         {"type": "InputField", "textComponent": "Text", "placeholder": "Placeholder",
                          "characterLimit": 24, "caretColor": "#FFFFFF"}], [
        node("Placeholder", [rect(**FULL, size=(-36, 0)), text("نام شما", 26, "#7F8AA8", "Right")]),
        node("Text", [rect(**FULL, size=(-36, 0)), text("", 26, "#FFFFFF", "Right", richText=False)]),
    ])
    edit = node("Edit", [rect(size=(64, 64), pos=(-206, 0)), image("key"), {"type": "Button", "targetGraphic": ""}], [
        node("Icon", [rect(size=(40, 40)), image("icon_pencil", raycastTarget=False)])])
    return node("Card", [rect(size=(520, 120), pos=(0, y)), image("card", raycastTarget=False)],
                [avatar_node, name, edit])


def mobile_panel():
    keys = []
    xs = [-354, -230, -106]
    ys = [150, 56, -38, -132]
    order = [[1, 2, 3], [4, 5, 6], [7, 8, 9], ["C", 0, "B"]]
    for r, row in enumerate(order):
        for c, k in enumerate(row):
            pos = (xs[c], ys[r])
            if k == "C":
                keys.append(button("Clear", "پاک", (110, 80), pos, "key", "SignInArt", 26))
            elif k == "B":
                keys.append(button("Backspace", None, (110, 80), pos, "key", "SignInArt", children=[
                    node("Icon", [rect(size=(48, 48)), image("icon_backspace", raycastTarget=False)])]))
            else:
                keys.append(button("Digit%d" % k, str(k), (110, 80), pos, "key", "SignInArt", 36))
    right = 230
    field = lambda name, y, size: node(name + "Box", [rect(size=(400, 64), pos=(right, y)),
                                                      image("input_field", "ui_skin", raycastTarget=False)], [
        node(name, [rect(**FULL, size=(-24, 0)), text("", size, "#FFFFFF", direction="LeftToRight", richText=False)])])
    children = [
        node("Backdrop", [rect(**FULL), image("mobile_panel", raycastTarget=True)]),
        node("Info", [rect(size=(420, 110), pos=(right, 190)),
                      text("", 22, "#E8EEF6", "Right", wordWrap=True, lineSpacing=1.1)]),
        field("Phone", 104, 34),
        field("Code", 30, 40),
        node("Error", [rect(size=(420, 40), pos=(right, -30)), text("", 21, "#FF9A8A", "Right", wordWrap=True)]),
        node("Timer", [rect(size=(420, 34), pos=(right, -66)), text("", 21, "#FFD45A", "Right")]),
        button("RequestOtp", "دریافت کد", (300, 80), (right, -136)),
        button("VerifyOtp", "تأیید کد", (300, 80), (right, -136), active=False),
        button("Resend", "ارسال دوباره", (180, 60), (right + 104, -222), "button_secondary_small", font=22,
               active=False),
        button("ChangeNumber", "تغییر شماره", (180, 60), (right - 104, -222), "button_secondary_small", font=22,
               active=False),
        button("Close", None, (64, 64), (-444, 244), "button_close"),
    ] + keys
    pad = {"type": "NumpadInputResolver", "digitButtons": ["Digit%d" % d for d in range(10)],
           "backspaceButton": "Backspace", "clearButton": "Clear", "maxLength": 11}
    return node("Mobile", [rect(size=(960, 560)), pad], children, active=False), pad


def loading_overlay():
    return node("Loading", [rect(**FULL), image("dim", "ui_skin", color="#000000A0", raycastTarget=True)], [
        node("Spinner", [rect(size=(96, 96), pos=(0, 20)), image("spinner", "ui_skin", raycastTarget=False),
                         {"type": "Rotator"}]),
        node("Label", [rect(size=(500, 40), pos=(0, -60)), text("لطفاً صبر کنید…", 26)]),
    ], active=False)


def mobile_page(name, dialog, view, title, subtitle, buttons, full_screen):
    mobile, pad = mobile_panel()
    view_fields = {"type": view, "mobileNumpadResolver": "Mobile", "mainButtonsPanel": "Main",
                   "playerProfile": "Main/Card", "playerName": "Main/Card/Name", "editAvatarButton": "Main/Card/Edit",
                   "loading": "Loading", "requestOtpButton": "Mobile/RequestOtp", "verifyOtpButton": "Mobile/VerifyOtp",
                   "mobileCloseButton": "Mobile/Close", "infoText": "Mobile/Info", "errorText": "Mobile/Error",
                   "phoneDisplayText": "Mobile/PhoneBox/Phone", "otpDisplayText": "Mobile/CodeBox/Code",
                   "timerText": "Mobile/Timer", "resendCodeButton": "Mobile/Resend",
                   "changePhoneNumberButton": "Mobile/ChangeNumber"}
    card_y, y = (150, 10) if full_screen else (76, -64)
    main_children = [player_card(card_y)]
    for field, caption, sprite in buttons:
        main_children.append(button(field, caption, (380, 86), (0, y), sprite))
        view_fields[field[0].lower() + field[1:] + "Button"] = "Main/" + field
        y -= 104
    children = []
    if full_screen:
        children.append(node("Background", [rect(**FULL), image("backdrop", raycastTarget=False)]))
        children.append(node("Title", [rect((0.5, 1), size=(900, 90), pos=(0, -62)), text(title, 60, "#FFFFFF")]))
        children.append(node("Subtitle", [rect((0.5, 1), size=(900, 40), pos=(0, -120)),
                                          text(subtitle, 24, "#CFE8D8")]))
    else:
        main_children = [node("Backdrop", [rect(size=(640, 580), pos=(0, -10)), image("mobile_panel")]),
                         node("Title", [rect(size=(560, 60), pos=(0, 230)), text(title, 36, "#FFFFFF")]),
                         node("Subtitle", [rect(size=(560, 64), pos=(0, 178)),
                                           text(subtitle, 21, "#CFD8F6", wordWrap=True)]),
                         button("Dismiss", None, (64, 64), (-290, 250), "button_close", on_click="OnEscape")
                         ] + main_children
    main = node("Main", [rect(**FULL)], main_children)
    children += [main, mobile, loading_overlay()]
    dialog_fields = {"type": dialog, "view": ""}
    comps = [dialog_fields, view_fields]
    root = page_root(name, comps, children) if full_screen else popup_root(name, comps, children)
    return root


def login_template():
    return mobile_page("Login", "LoginDialog", "LoginView", "بیلیارد", "برای ورود به بازی یکی از راه‌ها را انتخاب کنید",
                       [("MobileLogin", "ورود با شماره موبایل", "button_primary"),
                        ("GuestLogin", "ورود مهمان", "button_secondary"),
                        ("Offline", "بازی آفلاین", "button_secondary")], True)


def add_mobile_template():
    return mobile_page("AddMobileToProfile", "AddMobileToProfileDialog", "AddMobileToProfileView",
                       "افزودن شماره موبایل", "با ثبت شماره، حساب و سکه‌های شما در هر دستگاهی با شما می‌ماند",
                       [("MobileLogin", "ثبت شماره موبایل", "button_primary"),
                        ("Offline", "بازی آفلاین", "button_secondary")], False)


# ---------------------------------------------------------------- prompts

def guest_registration_template():
    panel_children = [
        node("Icon", [rect((0.5, 1), size=(64, 64), pos=(0, -124)), image("icon_phone", raycastTarget=False)]),
        node("Message", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                          "offsetMin": [40, 118], "offsetMax": [-40, -150]},
                         text("حساب مهمان فقط روی همین دستگاه است. با ثبت شماره موبایل، سکه و پیشرفت خود را نگه دارید.",
                              25, "#E8EEF6", wordWrap=True, lineSpacing=1.15)]),
        button("Yes", "ثبت شماره", (240, 76), (140, -136), on_click="YesButtonClicked"),
        button("No", "بعداً", (240, 76), (-140, -136), "button_secondary", on_click="NoButtonClicked"),
    ]
    return popup_root("GuestRegistrationPopup", [
        {"type": "GuestRegistrationPopup", "titleText": "Panel/TitleBar/Title", "messageText": "Panel/Message",
         "yesButton": "Panel/Yes", "noButton": "Panel/No"}], [medium_panel("ثبت شماره موبایل", panel_children)])


def rating_template():
    stars = []
    for i in range(5):
        stars.append(node("Star%d" % (i + 1), [rect(size=(84, 84), pos=(-200 + i * 100, 0)),
                                               image("star_empty", "RatingArt"),
                                               {"type": "Button", "targetGraphic": "", "transition": "None"}], [
            node("Fill", [rect(size=(84, 84)), image("star_full", "RatingArt", raycastTarget=False)], active=False)]))
    panel_children = [
        node("Message", [rect(size=(520, 60), pos=(0, 84)),
                         text("از بازی راضی هستید؟ با امتیاز دادن به ما کمک کنید.", 25, "#E8EEF6", wordWrap=True)]),
    ] + stars + [
        button("Submit", "ثبت امتیاز", (240, 76), (140, -136)),
        button("Decline", "بعداً", (240, 76), (-140, -136), "button_secondary"),
    ]
    return popup_root("RatingPopup", [
        {"type": "RatingPopup", "titleText": "Panel/TitleBar/Title", "messageText": "Panel/Message",
         "starButtons": ["Panel/Star%d" % (i + 1) for i in range(5)],
         "starFills": ["Panel/Star%d/Fill" % (i + 1) for i in range(5)],
         "submitButton": "Panel/Submit", "declineButton": "Panel/Decline"}],
        [medium_panel("امتیاز شما به بازی", panel_children)])


FEEDBACK = [("gameplay", "روند بازی"), ("performance", "کندی یا قطعی"), ("matchmaking", "پیدا کردن حریف"),
            ("ads", "تبلیغات"), ("prices", "قیمت‌ها"), ("other", "موارد دیگر")]


def feedback_template():
    chips, categories = [], []
    for i, (cid, label) in enumerate(FEEDBACK):
        x = 160 if i % 2 == 0 else -160
        y = 86 - (i // 2) * 80
        name = "Chip_" + cid
        # The dot is the button's graphic: it takes the selection tint while the chip stays light.
        chips.append(node(name, [rect(size=(300, 64), pos=(x, y)), image("chip", "RatingArt"),
                                 {"type": "Button", "targetGraphic": "Dot"}], [
            node("Dot", [rect((1, 0.5), size=(36, 36), pos=(-32, 0)), image("dot", "RatingArt", raycastTarget=False)]),
            node("Label", [rect(**FULL, size=(-120, 0), pos=(-44, 0)), text(label, 24, "#1E2A5C", "Right")]),
            node("Selected", [rect((0, 0.5), size=(40, 40), pos=(34, 0)), image("check", "RatingArt",
                                                                                raycastTarget=False)],
                 active=False)]))
        categories.append({"id": cid, "label": label, "button": "Panel/" + name,
                           "selectedVisual": "Panel/" + name + "/Selected"})
    panel_children = [
        node("Message", [rect(size=(620, 44), pos=(0, 150)),
                         text("چه چیزی باعث شد امتیاز کمتری بدهید؟", 24, "#E8EEF6")]),
    ] + chips + [
        button("Submit", "ارسال", (240, 76), (0, -180)),
        button("Close", None, (64, 64), (-330, 234), "button_close"),
    ]
    return popup_root("RatingFeedback", [
        {"type": "RatingFeedbackDialog", "categories": categories, "submitButton": "Panel/Submit",
         "closeButton": "Panel/Close"}], [medium_panel("نظر شما", panel_children, size=(720, 520))])


# ---------------------------------------------------------------- output

def write(folder, name, tree):
    path = os.path.join(A.CONTENT, "pages", "lobby", folder, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return {"type": "template", "file": "pages/lobby/%s/%s.json" % (folder, name)}


def main():
    for folder in ("signin", "addmobile", "guestregistration", "rating"):
        os.makedirs(os.path.join(A.CONTENT, "pages", "lobby", folder), exist_ok=True)
    signin = A.write_atlas("SignInArt", [
        ("backdrop", backdrop(), (0.5, 0.5)), ("mobile_panel", panel(480, 280, 18), (0.5, 0.5)),
        ("card", panel(260, 60, 16, "#0f2c1e", "#0a1f15", "#3f8a5e", 0.75), (0.5, 0.5)),
        ("key", key(), (0.5, 0.5)), ("icon_backspace", icon_backspace(), (0.5, 0.5)),
        ("icon_pencil", icon_pencil(), (0.5, 0.5)), ("avatar", avatar(), (0.5, 0.5)),
        ("icon_phone", icon_phone(), (0.5, 0.5))], folder="pages/lobby/signin")
    rating = A.write_atlas("RatingArt", [
        ("star_full", star(fill=True), (0.5, 0.5)), ("star_empty", star(fill=False), (0.5, 0.5)),
        ("chip", chip(), (0.5, 0.5)), ("dot", dot(), (0.5, 0.5)),
        ("check", check(), (0.5, 0.5))], folder="pages/lobby/rating")
    A.update_catalogue({
        "SignInArt": signin, "RatingArt": rating,
        "Login": write("signin", "Login", login_template()),
        "AddMobileToProfile": write("addmobile", "AddMobileToProfile", add_mobile_template()),
        "GuestRegistrationPopup": write("guestregistration", "GuestRegistrationPopup", guest_registration_template()),
        "RatingPopup": write("rating", "RatingPopup", rating_template()),
        "RatingFeedback": write("rating", "RatingFeedback", feedback_template()),
    })


if __name__ == "__main__":
    main()
