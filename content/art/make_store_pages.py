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
        c["sprite"] = sprite(atlas, name) if name else atlas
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


# ---------------------------------------------------------------- shop

SHOP_SECTIONS = [("Deals", "پیشنهادهای ویژه", "پیشنهادها"), ("VIP", "اشتراک VIP", "VIP"),
                 ("Cash", "بسته‌های الماس", "الماس"), ("Coins", "بسته‌های سکه", "سکه")]


def shop():
    ui = "ShopIcons"
    out = {}
    cell = node("ShopItem", [rect(size=(240, 250)), image(ui, "shop_card"), {"type": "Button", "targetGraphic": ""},
                             {"type": "ShopItemCell", "selectedHighlight": "Selected", "iconImage": "Icon",
                              "titleText": "Title", "priceText": "Price/Label", "coinsAmountText": "Amounts/Coins",
                              "cashAmountText": "Amounts/Cash", "bestValueBadge": "BestValue",
                              "limitedBadge": "Limited", "discountText": "Discount"}],
                [node("Icon", [rect(size=(110, 110), pos=(0, 48)), image(raycast=False, preserveAspect=True)]),
                 label("Title", "", 24, rect(size=(220, 36), pos=(0, -22)), raycastTarget=False),
                 node("Amounts", [rect(size=(220, 28), pos=(0, -52))],
                      [node("Coins", [rect(size=(100, 28), pos=(50, 0)),
                                      text("", 20, "#FFE08A", "Right", raycastTarget=False, direction="RightToLeft")],
                            [node("Icon", [rect((1, 0.5), size=(24, 24), pos=(16, 0)), image("COIN", None, raycast=False)])]),
                       node("Cash", [rect(size=(100, 28), pos=(-60, 0)),
                                     text("", 20, "#9CF5C2", "Right", raycastTarget=False, direction="RightToLeft")],
                            [node("Icon", [rect((1, 0.5), size=(24, 24), pos=(16, 0)), image("CASH", None, raycast=False)])])]),
                 node("Price", [rect(size=(190, 54), pos=(0, -94)), image(ui, "price_button", raycast=False)],
                      [label("Label", "", 22, fill(), raycastTarget=False)]),
                 node("BestValue", [rect(size=(150, 34), pos=(0, 112)), image(ui, "best_value", raycast=False)],
                      [label("Label", "بهترین ارزش", 18, fill(), raycastTarget=False)], active=False),
                 node("Limited", [rect(size=(120, 30), pos=(-60, 112)), image(ui, "best_value", raycast=False)],
                      [label("Label", "مدت محدود", 16, fill(), raycastTarget=False)], active=False),
                 label("Discount", "", 20, rect(size=(80, 30), pos=(80, 90)), "#FF8A8A", raycastTarget=False),
                 node("Selected", [rect((0, 0), (1, 1)), image(ui, "card_selected", raycast=False)], active=False)])
    out.update(write(PAGES + "/shop", "ShopItem", cell))
    with open(os.path.join(A.CONTENT, PAGES, "shop", "ShopItemFactorySO.json"), "w") as f:
        f.write('{"class": "ShopItemFactorySO", "loopItem": "ShopItem"}\n')
    out["ShopItemFactorySO"] = {"type": "asset", "file": PAGES + "/shop/ShopItemFactorySO.json"}
    for key, _, _ in SHOP_SECTIONS:
        name = "ShopItemPoolSO" + key
        with open(os.path.join(A.CONTENT, PAGES, "shop", name + ".json"), "w") as f:
            f.write('{"class": "ShopItemPoolSO", "factory": "ShopItemFactorySO"}\n')
        out[name] = {"type": "asset", "file": PAGES + "/shop/" + name + ".json"}
    tabs = []
    content = []
    for i, (key, title, tab) in enumerate(SHOP_SECTIONS):
        tabs.append(node(key, [rect(size=(200, 54), pos=(390 - 260 * i, 0)), image("inventory_ui", "tab"),
                               {"type": "Button", "targetGraphic": ""}, {"type": "Tab", "tabId": key, "indicatorTarget": "Mark"}],
                         [label("Label", tab, 24, fill(), raycastTarget=False),
                          node("Mark", [rect((0.5, 0), size=(160, 6), pos=(0, -6))])]))
        content.append(node(key + "Title", [rect(size=(0, 50)), {"type": "LayoutElement", "preferredHeight": 50}],
                            [node("Bar", [rect((1, 0.5), size=(400, 44), pos=(-210, 0)), image(ui, "section_title", raycast=False)],
                                  [label("Label", title, 26, fill(), align="Right", raycastTarget=False)])]))
        content.append(node(key + "Cards", [rect(size=(0, 0)),
                                            {"type": "GridLayoutGroup", "cellSize": [240, 250], "spacing": [20, 20],
                                             "constraint": "FixedColumnCount", "constraintCount": 4,
                                             "childAlignment": "UpperRight", "padding": {"top": 12, "bottom": 18}}]))
    tabs.append(node("Indicator", [rect(size=(160, 6), pos=(390, -33)), image(color="#FFD54A", raycast=False)]))
    scroller = {"type": "ShopItemScroller", "content": "Viewport/Content", "scrollRect": "",
                "tabBar": "/Panel/Tabs", "anchorTabs": ["/Panel/Tabs/" + k for k, _, _ in SHOP_SECTIONS],
                "anchorRects": ["Viewport/Content/" + k + "Title" for k, _, _ in SHOP_SECTIONS],
                "dealsContainer": "Viewport/Content/DealsCards", "vipContainer": "Viewport/Content/VIPCards",
                "cashContainer": "Viewport/Content/CashCards", "coinsContainer": "Viewport/Content/CoinsCards",
                "scrollTopPadding": 6}
    grid = node("List", [rect(size=(1100, 500), pos=(0, -96)),
                         {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
                          "horizontal": False, "vertical": True, "movementType": "Clamped"}, scroller],
                [node("Viewport", [fill(), image(color=[1, 1, 1, 0.0]), {"type": "RectMask2D"}],
                      [node("Content", [rect((0, 1), (1, 1), pivot=(0.5, 1)),
                                        {"type": "VerticalLayoutGroup", "spacing": 6, "childControlWidth": True,
                                         "childControlHeight": True, "childForceExpandHeight": False,
                                         "padding": {"left": 20, "right": 20, "top": 6, "bottom": 20}},
                                        {"type": "ContentSizeFitter", "verticalFit": True}], content)])])
    tree = page("Shop", [{"type": "ShopDialog", "closeMode": "ReleaseInstance", "itemPoolSODeals": "ShopItemPoolSODeals",
                          "itemPoolSOVIP": "ShopItemPoolSOVIP", "itemPoolSOCoins": "ShopItemPoolSOCoins",
                          "itemPoolSOCash": "ShopItemPoolSOCash", "itemScroller": "Panel/List", "tabBar": "Panel/Tabs"}],
                [panel("فروشگاه", (1180, 680), [
                    button("Close", rect((0, 1), (0, 1), (56, 56), (40, -36)), "ui_skin", "button_close", [],
                           extra=[{"type": "ButtonCloseUI", "button": ""}]),
                    node("Tabs", [rect(size=(1100, 54), pos=(0, 240)),
                                  {"type": "UITabBar", "tabs": [k for k, _, _ in SHOP_SECTIONS], "indicator": "Indicator"}],
                         tabs), grid])])
    out.update(write(PAGES + "/shop", "Shop", tree))
    return out


# ---------------------------------------------------------------- special offer

def stepper(name, icon, y):
    return node(name, [rect(size=(420, 64), pos=(-170, y))],
                [node("Icon", [rect(size=(48, 48), pos=(150, 0)), image(icon, None, raycast=False, preserveAspect=True)]),
                 button("Plus", rect(size=(60, 56), pos=(70, 0)), "ui_skin", "button_primary_small",
                        [label("Label", "+", 34, fill(), raycastTarget=False)]),
                 label("Amount", "", 32, rect(size=(170, 56), pos=(-40, 0)), "#FFFFFF", direction="RightToLeft",
                       raycastTarget=False),
                 button("Minus", rect(size=(60, 56), pos=(-150, 0)), "ui_skin", "button_primary_small",
                        [label("Label", "−", 34, fill(), raycastTarget=False)])])


def special_offer():
    ui = "OfferIcons"
    particle = lambda name, spr, pos: node(name, [rect(size=(10, 10), pos=pos),
                                                {"type": "ParticleSystem", "duration": 2.0, "loop": True,
                                                 "startLifetime": 1.6, "startSpeed": 90, "startSize": 22,
                                                 "rateOverTime": 10, "gravity": -30, "coneAngle": 70,
                                                 "sprite": spr, "endAlphaFactor": 0.0}])
    economic = node("Economic", [fill()], [
        node("Chest", [rect(size=(300, 240), pos=(200, 10)), image(ui, "offer-chest", raycast=False, preserveAspect=True)]),
        particle("CoinParticles", "COIN", (200, 40)),
        particle("CashParticles", "CASH", (160, 40)),
        stepper("CoinControls", "COIN", 50),
        stepper("CashControls", "CASH", -30)])
    cue_preview = node("CuePreview", [rect(size=(360, 260), pos=(240, 10)),
                                      {"type": "InventoryPreviewCueView", "previewImage": "Cue"}],
                       [node("Cue", [{"type": "RectTransform", "sizeDelta": [20, 720], "rotation": [0, 0, 65],
                                      "scale": 0.5}, image(raycast=False)])])
    item = node("Item", [fill()], [
        cue_preview,
        node("CueDetails", [rect(size=(420, 50), pos=(-200, 70))],
             [label("Name", "", 34, fill(), "#FFE08A", align="Right", raycastTarget=False)]),
        node("EffectDetails", [rect(size=(420, 44), pos=(-200, 20))],
             [label("Effect", "", 26, fill(), align="Right", raycastTarget=False)]),
        node("BonusInfo", [rect(size=(420, 40), pos=(-200, -30))],
             [label("Text", "", 24, fill(), "#9CF5C2", align="Right", raycastTarget=False)]),
        node("BonusIcons", [rect(size=(420, 72), pos=(-200, -90)),
                            {"type": "HorizontalLayoutGroup", "spacing": 10, "childAlignment": "MiddleRight",
                             "childForceExpandWidth": False, "childForceExpandHeight": False}]),
        node("BonusIconTemplate", [rect(size=(64, 64)), image(color="#FFFFFF00", raycast=False, preserveAspect=True)],
             active=False)])
    view = {"type": "SpecialOfferView", "closeButton": "Panel/Close", "titleText": "Panel/Title",
            "cashAmountText": "Panel/Economic/CashControls/Amount", "coinAmountText": "Panel/Economic/CoinControls/Amount",
            "offerImage": "Panel/Economic/Chest", "priceText": "Panel/Purchase/Label", "purchaseButton": "Panel/Purchase",
            "offerBGImage": "Panel", "offerPurchaseButtonImage": "Panel/Purchase", "offerLogoImage": "Panel/Logo",
            "coinParticles": "Panel/Economic/CoinParticles", "cashParticles": "Panel/Economic/CashParticles",
            "standaloneValueText": "Panel/Standalone", "discountText": "Panel/Discount/Label", "timerText": "Panel/Timer",
            "itemCueDetails": "Panel/Item/CueDetails", "itemEffectDetails": "Panel/Item/EffectDetails",
            "cueNameText": "Panel/Item/CueDetails/Name", "cueEffectCountText": "Panel/Item/EffectDetails/Effect",
            "cashQuantityControls": "Panel/Economic/CashControls", "coinQuantityControls": "Panel/Economic/CoinControls",
            "cashMinusButton": "Panel/Economic/CashControls/Minus", "cashPlusButton": "Panel/Economic/CashControls/Plus",
            "coinMinusButton": "Panel/Economic/CoinControls/Minus", "coinPlusButton": "Panel/Economic/CoinControls/Plus",
            "economicViewContainer": "Panel/Economic", "itemViewContainer": "Panel/Item",
            "cuePreview": "Panel/Item/CuePreview", "bonusItemsRoot": "Panel/Item/BonusIcons",
            "bonusItemIconTemplate": "Panel/Item/BonusIconTemplate", "bonusInfoText": "Panel/Item/BonusInfo/Text",
            "bonusInfoTextRoot": "Panel/Item/BonusInfo"}
    panel_node = node("Panel", [rect(size=(940, 560)), image(ui, "offer-bg")], [
        node("Logo", [rect(size=(120, 100), pos=(380, 250)), image(ui, "SHOP_BUNDLE_001", raycast=False, preserveAspect=True)]),
        label("Title", "", 40, rect(size=(640, 60), pos=(0, 225)), "#FFE08A"),
        label("Timer", "", 24, rect(size=(640, 40), pos=(0, 180)), "#FFFFFF", direction="RightToLeft"),
        button("Close", rect((0, 1), (0, 1), (56, 56), (36, -36)), "ui_skin", "button_close", []),
        node("Discount", [rect(size=(120, 120), pos=(-360, 140)), image("ShopIcons", "best_value", raycast=False)],
             [label("Label", "", 26, fill(), raycastTarget=False)]),
        economic, item,
        label("Standalone", "", 20, rect(size=(260, 70), pos=(-320, -222)), "#D8C8FF", raycastTarget=False),
        button("Purchase", rect(size=(300, 96), pos=(0, -225)), ui, "offer-purchase-button",
               [label("Label", "", 26, fill(), "#4A2A00", raycastTarget=False)])])
    tree = page("SpecialOffer", [{"type": "SpecialOfferDialog", "closeMode": "ReleaseInstance", "view": ""}, view],
                [panel_node])
    out = write(PAGES + "/specialoffer", "SpecialOffer", tree)
    # The lobby's button, for the lobby to place.
    lobby_button = {"name": "SpecialOfferButton",
                    "components": [rect(size=(300, 120)), image(ui, "offer-bg"), {"type": "Button", "targetGraphic": ""},
                                   {"type": "SpecialOfferButton", "text": "Label", "_discountCtaObject": "Badge",
                                    "_discountCtaText": "Badge/Label", "_timerText": "Timer",
                                    "_cooldownStateObject": "Cooldown", "_availableStateObject": "Available",
                                    "_dimTarget": ""}],
                    "children": [node("Available", [rect(size=(96, 80), pos=(95, 0)),
                                                    image(ui, "offer-chest", raycast=False, preserveAspect=True)]),
                                 node("Cooldown", [rect(size=(80, 66), pos=(95, 0)),
                                                   image(ui, "SHOP_BUNDLE_001", raycast=False, preserveAspect=True)],
                                      active=False),
                                 label("Label", "", 18, rect(size=(190, 100), pos=(-45, 4)), raycastTarget=False),
                                 node("Badge", [rect(size=(84, 84), pos=(-150, 40)), image("ShopIcons", "best_value", raycast=False)],
                                      [label("Label", "", 18, fill(), raycastTarget=False)]),
                                 label("Timer", "", 16, rect(size=(280, 26), pos=(0, -74)), "#FFE08A", raycastTarget=False)]}
    out.update(write(PAGES + "/specialoffer", "SpecialOfferButton", lobby_button))
    return out


# ---------------------------------------------------------------- VIP offer

def vip_grid(name, title, y):
    ui = "vipoffer_ui"
    icon = node("IconTemplate", [rect(size=(92, 112)), {"type": "VIPOfferItemIcon", "iconImage": "Cell/Icon", "nameText": "Name"}],
                [node("Cell", [rect(size=(92, 92), pos=(0, 10)), image(ui, "grid_cell", raycast=False)],
                      [node("Icon", [rect(size=(72, 72)), image(color="#FFFFFF00", raycast=False, preserveAspect=True)])]),
                 label("Name", "", 14, rect(size=(100, 20), pos=(0, -46)), "#FFE8B0", raycastTarget=False)],
                active=False)
    return node(name, [rect(size=(860, 150), pos=(0, y)),
                       {"type": "VIPOfferItemGrid", "root": "Row", "iconTemplate": "IconTemplate"}],
                [label("Title", title, 22, rect((1, 1), size=(300, 30), pos=(-150, -12)), "#FFD54A", align="Right",
                       raycastTarget=False),
                 node("Row", [rect(size=(860, 116), pos=(0, -18)),
                              {"type": "GridLayoutGroup", "cellSize": [92, 112], "spacing": [12, 8],
                               "constraint": "FixedRowCount", "constraintCount": 1, "childAlignment": "UpperRight"}]),
                 icon])


def vip_offer():
    ui = "vipoffer_ui"
    view = {"type": "VIPOfferView", "closeButton": "Panel/Close", "titleText": "Panel/Title",
            "descriptionText": "Panel/Description", "priceText": "Panel/Purchase/Label",
            "purchaseButton": "Panel/Purchase", "vipBGImage": "Panel", "vipPurchaseButtonImage": "Panel/Purchase",
            "vipLogoImage": "Panel/Crown", "standaloneValueText": "Panel/Standalone",
            "discountText": "Panel/Discount/Label", "discountObject": "Panel/Discount", "vipDaysText": "Panel/Days",
            "equippablesGrid": "Panel/Equippables", "chatEmotesGrid": "Panel/ChatEmotes"}
    panel_node = node("Panel", [rect(size=(1000, 620)), image(ui, "vip_bg")], [
        node("Crown", [rect(size=(150, 125), pos=(0, 262)), image(ui, "vip_crown", raycast=False)]),
        label("Title", "", 38, rect(size=(700, 54), pos=(0, 190)), "#FFD54A"),
        label("Description", "", 22, rect(size=(760, 36), pos=(0, 148)), "#FFF3D6"),
        label("Days", "", 26, rect(size=(700, 40), pos=(0, 108)), "#FFFFFF"),
        button("Close", rect((0, 1), (0, 1), (56, 56), (36, -36)), "ui_skin", "button_close", []),
        node("Discount", [rect(size=(120, 120), pos=(-390, 190)), image("ShopIcons", "best_value", raycast=False)],
             [label("Label", "", 26, fill(), raycastTarget=False)]),
        vip_grid("Equippables", "آیتم‌های ویژه VIP", 10),
        vip_grid("ChatEmotes", "همه شکلک‌ها و جمله‌ها", -150),
        label("Standalone", "", 20, rect(size=(300, 60), pos=(-330, -262)), "#E8D9B0", raycastTarget=False),
        button("Purchase", rect(size=(300, 90), pos=(0, -262)), ui, "vip_button",
               [label("Label", "", 26, fill(), "#4A2A00", raycastTarget=False)])])
    tree = page("VIPOffer", [{"type": "VIPOfferDialog", "closeMode": "ReleaseInstance", "view": ""}, view],
                [panel_node])
    out = write(PAGES + "/vipoffer", "VIPOffer", tree)
    banner = {"name": "VIPProposalBanner", "components": [rect(size=(420, 90)), image(ui, "banner"),
                                                           {"type": "VIPProposalBannerPanel", "proposalText": "Text",
                                                            "showVipPanelButton": "Show", "bannerImage": ""}],
              "children": [node("Crown", [rect(size=(64, 54), pos=(170, 0)), image(ui, "vip_crown", raycast=False)]),
                           label("Text", "با VIP همه چیز را باز کن!", 22, rect(size=(240, 60), pos=(20, 0)),
                                 "#FFE08A", align="Right"),
                           button("Show", rect(size=(110, 54), pos=(-145, 0)), ui, "vip_button",
                                  [label("Label", "VIP", 24, fill(), "#4A2A00", raycastTarget=False)])]}
    out.update(write(PAGES + "/vipoffer", "VIPProposalBanner", banner))
    return out


def write_all():
    entries = {}
    entries.update(free_coins())
    entries.update(shop())
    entries.update(special_offer())
    entries.update(vip_offer())
    return entries
