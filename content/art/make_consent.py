#!/usr/bin/env python3
"""The consent page's template: the panel chrome, title, intro, the two sections, the two link buttons (hidden
while their addresses are empty) and the accept and exit buttons.

Writes content/pages/app/consent/UserConsent.json. No pictures of its own: the chrome is the shared ui_skin.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(HERE, "..", "pages", "app", "consent", "UserConsent.json")


def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def text(size, colour="#E8EEF6", align="Right", **extra):
    t = {"type": "Text", "text": "", "fontSize": size, "alignment": align, "color": colour,
         "verticalAlignment": "Top", "raycastTarget": False, "wordWrap": True}
    t.update(extra)
    return t


def node(name, components, children=None, active=None):
    n = {"name": name, "components": components}
    if active is not None:
        n["active"] = active
    if children:
        n["children"] = children
    return n


def button(name, sprite, label, size, pos, method=None):
    b = {"type": "Button", "colors": {"pressedColor": [0.82, 0.82, 0.82, 1]}}
    if method:
        b["onClick"] = [{"target": "/", "method": method}]
    return node(name, [rect((0.5, 0), (0.5, 0), size, pos, (0.5, 0)),
                       {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": sprite}}, b], [
        node("Label", [rect((0, 0), (1, 1), (0, 0), (0, 3)),
                       text(26, "#FFFFFF", "Center", text=label, verticalAlignment="Middle")])])


def column(name, top, height, size, colour="#E8EEF6"):
    # Rows down the panel from its top edge, 40 px in from each side.
    return node(name, [rect((0, 1), (1, 1), (-80, height), (0, -top), (0.5, 1)), text(size, colour)])


def template():
    panel = {"name": "Panel", "template": "PanelMedium",
             "components": [{"type": "RectTransform", "sizeDelta": [1160, 690]}],
             "parts": {"Shadow": {"components": [{"type": "RectTransform", "sizeDelta": [1256, 786]}]}},
             "children": [
                 column("Intro", 84, 32, 20, "#FFD45A"),
                 column("Section1Title", 122, 30, 22, "#9FE0B4"),
                 column("Section1Body", 154, 250, 19),
                 column("Section2Title", 412, 30, 22, "#9FE0B4"),
                 column("Section2Body", 444, 120, 19),
                 button("PrivacyPolicy", "button_secondary_small", "حریم خصوصی", (220, 52), (-360, 24),
                        "OnPrivacyPolicyClicked"),
                 button("TermsOfUse", "button_secondary_small", "قوانین و شرایط استفاده", (260, 52), (360, 24),
                        "OnTermsOfUseClicked"),
                 button("Accept", "button_primary", "میپذیرم", (240, 68), (130, 20)),
                 button("Exit", "button_secondary", "خروج", (200, 68), (-130, 20)),
             ]}
    return {
        "name": "UserConsent", "active": False, "layer": "UI",
        "components": [
            rect((0, 0), (1, 1)),
            {"type": "Canvas", "sortingOrder": 5},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
             "matchWidthOrHeight": 0.5},
            {"type": "CanvasGroup"},
            {"type": "ConsentDialog", "enableEscape": False},
            {"type": "ConsentView", "titleText": "Panel/TitleBar/Title", "introText": "Panel/Intro",
             "section1TitleText": "Panel/Section1Title", "section1BodyText": "Panel/Section1Body",
             "section2TitleText": "Panel/Section2Title", "section2BodyText": "Panel/Section2Body",
             "privacyPolicyButton": "Panel/PrivacyPolicy", "privacyPolicyLabelText": "Panel/PrivacyPolicy/Label",
             "termsOfUseButton": "Panel/TermsOfUse", "termsOfUseLabelText": "Panel/TermsOfUse/Label",
             "acceptButton": "Panel/Accept", "exitButton": "Panel/Exit"},
        ],
        "children": [panel],
    }


def main():
    os.makedirs(os.path.dirname(PAGE), exist_ok=True)
    with open(PAGE, "w", encoding="utf-8") as f:
        json.dump(template(), f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
