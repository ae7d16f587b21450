#!/usr/bin/python3
"""The missions page: its pictures and its page templates.

Rebuild: /usr/bin/python3 content/art/make_missions.py   (python3-numpy, python3-pil)
Writes, under content/pages/economy/missions/:
  MissionIcons.png/.json   the card, the section band, the clock, the bar's fill (white: the card tints it),
                           the passed mark and the claimed stamp
  Missions.json, MissionCard.json, MissionCardFactorySO.json, MissionCardPoolSO.json
and their catalogue entries. The tier badges are the achievements page's "badges_tier1..3". Sizes are canvas
units at the 1280 x 720 reference.
"""
import os

import numpy as np

import artlib as A
import make_lobby_pages as P
from make_lobby_pages import fill, image, node, rect, text

FOLDER = "pages/economy/missions"
ATLAS = "MissionIcons"
CARD_W, CARD_H = 520, 124


def clock(size=34):
    L = A.Layer(size, size)
    x, y = L.grid()
    r = size / 2 - 2
    face = np.hypot(x, y) - r
    L.over(A.hex_rgb("#FFE27A"), A.cover(face, 1))
    L.over(A.hex_rgb("#1C2438"), A.cover(np.hypot(x, y) - (r - 3.5), 1))
    hands = np.minimum(A.seg_dist(x, y, (0, 0, 0, r - 7)), A.seg_dist(x, y, (0, 0, r - 9, 0))) - 1.6
    L.over(A.hex_rgb("#FFE27A"), A.cover(hands, 1))
    return L.image()


def band(w, h):
    """A section's header: a dark strip with a gold rule under it."""
    L = A.Layer(w, h)
    x, y = L.grid()
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, 12)
    t = np.clip((h / 2 - y) / h, 0, 1)
    L.over(A.mix(A.hex_rgb("#3B2A66"), A.hex_rgb("#241A44"), t), A.cover(d, 1))
    L.over(A.hex_rgb("#FFD45A"), A.cover(np.abs(y + h / 2 - 3) - 1.2, 1) * A.cover(d, 1) * 0.8)
    return L.image()


def write_template(key, value, entries, kind="template"):
    P.write_json(os.path.join(A.CONTENT, FOLDER, key + ".json"), value)
    entries[key] = {"type": kind, "file": FOLDER + "/" + key + ".json"}


def card_template():
    def currency_line(name, icon, amount, colour, y):
        return node(name, [rect((0, 0.5), (0, 0.5), (150, 30), (0, y), (0, 0.5))], [
            node(icon, [rect((0, 0.5), (0, 0.5), (28, 28), (4, 0), (0, 0.5)),
                        {"type": "Image", "raycastTarget": False}], active=False),
            node(amount, [rect((0, 0), (1, 1), (-40, 0), (20, 0)), text("", 22, colour, align="Left")])])

    view = {"type": "MissionCardView", "missionNameText": "Name", "progressText": "Progress/Label",
            "progressSlider": "Progress/Bar", "progressFillImage": "Progress/Bar/Fill Area/Fill",
            "rewardXpText": "Reward/XpLine/Xp", "rewardCoinsText": "Reward/CoinLine/Coins",
            "rewardCashText": "Reward/CashLine/Cash", "rewardCurrencyIcon": "Reward/CoinLine/Icon",
            "rewardCashIcon": "Reward/CashLine/Icon", "completedBadge": "Completed", "claimedBadge": "Claimed",
            "tierBadge": "Reward/Tier", "tierBadgeImage": "Reward/Tier", "claimButton": "Claim",
            "claimButtonText": "Claim/Label", "claimCurrencyEffectAnchor": "Claim/EffectAnchor",
            "claimXPEffectAnchor": "Reward/XpAnchor"}
    return {
        "name": "MissionCard", "layer": "UI",
        "components": [rect((0.5, 1), (0.5, 1), (CARD_W, CARD_H), (0, 0), (0.5, 1)),
                       {"type": "LayoutElement", "preferredHeight": CARD_H, "preferredWidth": CARD_W},
                       image(ATLAS, "card_bg"), view],
        "children": [
            node("Name", [rect((1, 1), (1, 1), (290, 56), (-52, -8), (1, 1)),
                          text("", 24, align="Right", wordWrap=True)]),
            node("Completed", [rect((1, 1), (1, 1), (28, 28), (-16, -22), (1, 1)), image(ATLAS, "check")],
                 active=False),
            node("Progress", [rect((1, 0), (1, 0), (330, 44), (-18, 8), (1, 0))], [
                node("Label", [rect((0, 1), (1, 1), (0, 22), (0, 0), (0.5, 1)),
                               text("", 18, "#C9C2E8", align="Right")]),
                node("Bar", [rect((1, 0), (1, 0), (300, 14), (0, 2), (1, 0)),
                             {"type": "Slider", "interactable": False, "transition": "None",
                              "direction": "RightToLeft", "fillRect": "Fill Area/Fill", "minValue": 0,
                              "maxValue": 1, "value": 0}], [
                    node("Background", [fill(), image("SettingsIcons", "slider_track")]),
                    node("Fill Area", [fill()], [node("Fill", [rect((0, 0), (0, 1)),
                                                              image(ATLAS, "progress_fill")])])]),
            ]),
            node("Reward", [rect((0, 0.5), (0, 0.5), (150, 110), (150, 0), (0, 0.5))], [
                node("XpLine", [rect((0, 1), (0, 1), (150, 44), (0, -2), (0, 1))], [
                    node("Xp", [fill(), text("", 18, "#E8EEF6", align="Left")])]),
                node("Tier", [rect((0, 1), (0, 1), (44, 44), (4, -2), (0, 1)),
                              {"type": "Image", "preserveAspect": True, "raycastTarget": False,
                               "sprite": {"atlas": "badges_icons", "sprite": "badges_tier1"}}], active=False),
                node("XpAnchor", [rect((0, 1), (0, 1), (10, 10), (40, -22))]),
                currency_line("CoinLine", "Icon", "Coins", "#FFD45A", -4),
                currency_line("CashLine", "Icon", "Cash", "#7CF0A0", -36),
            ]),
            node("Claimed", [rect((0, 0.5), (0, 0.5), (140, 66), (6, 0), (0, 0.5)), image(ATLAS, "claimed_stamp")],
                 active=False),
            P.claim_button(rect((0, 0.5), (0, 0.5), (124, 50), (14, 0), (0, 0.5)), "دریافت", 22),
        ],
    }


def section(name, x, title):
    """One group's column: its band with the summary and the countdown, and its scrolling cards."""
    return node(name, [rect((0.5, 0), (0.5, 0), (540, 580), (x, 16), (0.5, 0))], [
        node("Band", [rect((0.5, 1), (0.5, 1), (540, 56), (0, 0), (0.5, 1)), image(ATLAS, "band")], [
            node("Summary", [rect((1, 0.5), (1, 0.5), (300, 48), (-16, 0), (1, 0.5)),
                             text(title, 22, "#FFF1B0", align="Right")]),
            node("Clock", [rect((0, 0.5), (0, 0.5), (30, 30), (12, 0), (0, 0.5)), image(ATLAS, "clock")]),
            node("Countdown", [rect((0, 0.5), (0, 0.5), (180, 48), (48, 0), (0, 0.5)),
                               text("--:--:--", 19, "#E8EEF6", align="Left")]),
        ]),
        P.card_list(rect((0.5, 0), (0.5, 0), (540, 516), (0, 0), (0.5, 0))),
    ])


def missions_template():
    view = {"type": "MissionsView", "closeButton": "Panel/Close",
            "dailyContent": "Panel/Daily/List/Viewport/Cards", "dailyCountdownText": "Panel/Daily/Band/Countdown",
            "dailySummaryText": "Panel/Daily/Band/Summary", "weeklyContent": "Panel/Weekly/List/Viewport/Cards",
            "weeklyCountdownText": "Panel/Weekly/Band/Countdown", "weeklySummaryText": "Panel/Weekly/Band/Summary",
            "coinParticle": "Panel/CoinBurst", "cashParticle": "Panel/CashBurst", "xpPopupText": "Panel/XpPopup/Text",
            "missionCardPool": "MissionCardPoolSO"}
    xp_popup = node("XpPopup", [rect((0.5, 0.5), None, (140, 70)), image(ATLAS, "xp_bubble")], [
        node("Text", [fill(), text("", 24, "#FFFFFF")])], active=False)
    children = [P.close_button(), section("Daily", 280, "ماموریت های روزانه"),
                section("Weekly", -280, "ماموریت های هفتگی"),
                P.burst("CoinBurst", "COIN"), P.burst("CashBurst", "CASH"), xp_popup]
    return P.page_root("Missions", [{"type": "MissionsDialog", "view": ""}, view],
                       [P.panel((1160, 680), "ماموریت ها", children)])


def main():
    entries = {}
    entries[ATLAS] = A.write_atlas(ATLAS, [
        ("card_bg", P.box_picture(CARD_W, CARD_H, 18, "#33285A", "#1E1838", rim="#4D3F82", gloss=0.08), (0.5, 0.5)),
        ("band", band(540, 56), (0.5, 0.5)),
        ("clock", clock(), (0.5, 0.5)),
        ("progress_fill", P.bar(300, 14, "#FFFFFF", "#B8B8B8"), (0.5, 0.5)),
        ("xp_bubble", P.box_picture(140, 70, 20, "#4D3F82", "#2A2150", rim="#8C7CD8", gloss=0.15), (0.5, 0.5)),
        ("check", P.check(28), (0.5, 0.5)),
        ("claimed_stamp", P.stamp(140, 66), (0.5, 0.5))], folder=FOLDER)
    write_template("Missions", missions_template(), entries)
    write_template("MissionCard", card_template(), entries)
    write_template("MissionCardFactorySO", {"class": "MissionCardFactorySO", "loopItem": "MissionCard"}, entries,
                   "asset")
    write_template("MissionCardPoolSO", {"class": "MissionCardPoolSO", "factory": "MissionCardFactorySO"}, entries,
                   "asset")
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
