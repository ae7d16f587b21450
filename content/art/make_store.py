#!/usr/bin/python3
"""The store pages' art and templates: the free-coins page and its rewarded-video player, the shop, the special
offer and the VIP offer, with the "OfferIcons" and "ShopIcons" atlases.

Writes content/pages/economy/{freecoins,shop,specialoffer,vipoffer}/* and their catalogue entries.
"""
import json
import os

import numpy as np

import artlib as A

PAGES = "pages/economy"


def layer(w, h):
    return A.Layer(w, h)


def card(w, h, r, top, bottom, rim=None, rim_px=2.0):
    l = layer(w, h)
    x, y = l.grid()
    t = (y + h / 2) / h
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, r)
    if rim:
        l.over(A.hex_rgb(rim), A.cover(d, 1))
        d = A.rounded_box(x, y, 0, 0, w / 2 - 1 - rim_px, h / 2 - 1 - rim_px, r)
    l.over(A.mix(A.hex_rgb(bottom), A.hex_rgb(top), t), A.cover(d, 1))
    shine = np.exp(-(((y - h * 0.32) / (h * 0.16)) ** 2)) * 0.10
    l.over((1, 1, 1), shine * A.cover(d, 1))
    return l


def coin_at(l, cx, cy, s):
    x, y = l.grid()
    d = np.hypot(x - cx, y - cy) - s / 2
    l.over(A.hex_rgb("#b7770d"), A.cover(d, 1))
    l.over(A.hex_rgb("#ffc93c"), A.cover(d + s * 0.07, 1))
    l.over(A.hex_rgb("#fff1a8"), A.cover(A.star_sdf(x - cx, y - cy, s * 0.27, s * 0.12), 1))
    shine = np.exp(-(((x - cx + s * 0.14) / (s * 0.12)) ** 2 + ((y - cy - s * 0.16) / (s * 0.08)) ** 2))
    l.over((1, 1, 1), shine * 0.5 * A.cover(d + 3, 1))


def gem_at(l, cx, cy, s):
    x, y = l.grid()
    pts = [(cx, cy + s * 0.5), (cx + s * 0.45, cy + s * 0.1), (cx, cy - s * 0.5), (cx - s * 0.45, cy + s * 0.1)]
    d = A.polygon_sdf(x, y, pts)
    l.over(A.hex_rgb("#1d6b40"), A.cover(d, 1))
    l.over(A.mix(A.hex_rgb("#2fb36b"), A.hex_rgb("#a8ffd0"), np.clip((y - cy) / s + 0.5, 0, 1)), A.cover(d + 2.5, 1))
    top = A.polygon_sdf(x, y, [(cx, cy + s * 0.5), (cx + s * 0.45, cy + s * 0.1), (cx - s * 0.45, cy + s * 0.1)])
    l.over((1, 1, 1), 0.25 * A.cover(top + 2.5, 1))


def coin_pile(size, n):
    l = layer(size, size)
    s = size * 0.34
    spots = [(0, -0.22), (-0.24, -0.18), (0.24, -0.18), (-0.12, 0.02), (0.12, 0.02), (0, 0.22), (-0.3, 0.12),
             (0.3, 0.12)][:n]
    for dx, dy in sorted(spots, key=lambda p: -p[1]):
        coin_at(l, dx * size, dy * size, s)
    return l.image()


def gem_pile(size, n):
    l = layer(size, size)
    s = size * 0.36
    spots = [(0, -0.2), (-0.22, -0.14), (0.22, -0.14), (0, 0.14), (-0.24, 0.16), (0.24, 0.16)][:n]
    for dx, dy in sorted(spots, key=lambda p: -p[1]):
        gem_at(l, dx * size, dy * size, s)
    return l.image()


def play_icon(size):
    l = layer(size, size)
    x, y = l.grid()
    d = np.hypot(x, y) - size * 0.46
    l.over(A.hex_rgb("#1b2a52"), A.cover(d, 1))
    l.over(A.mix(A.hex_rgb("#3557c5"), A.hex_rgb("#6f8cff"), np.clip(y / size + 0.5, 0, 1)), A.cover(d + 3, 1))
    tri = A.polygon_sdf(x, y, [(-size * 0.13, size * 0.2), (size * 0.22, 0), (-size * 0.13, -size * 0.2)])
    l.over((1, 1, 1), A.cover(tri, 1))
    coin_at(l, size * 0.28, -size * 0.28, size * 0.34)
    return l.image()


def chest(w, h):
    l = layer(w, h)
    x, y = l.grid()
    glow = np.exp(-((x / (w * 0.2)) ** 2 + ((y - h * 0.05) / (h * 0.2)) ** 2))
    l.over(A.hex_rgb("#ffe27a"), glow * 0.35)
    body = A.rounded_box(x, y, 0, -h * 0.16, w * 0.36, h * 0.22, 10)
    lid = A.rounded_box(x, y, 0, h * 0.12, w * 0.36, h * 0.11, 14)
    l.over(A.hex_rgb("#5a2e12"), A.cover(body, 1))
    l.over(A.mix(A.hex_rgb("#7b3f17"), A.hex_rgb("#b8642a"), np.clip((y + h * 0.3) / (h * 0.4), 0, 1)),
           A.cover(body + 3, 1))
    for cx in (-w * 0.02 - w * 0.2, -w * 0.02 + w * 0.22):
        coin_at(l, cx, h * 0.26, w * 0.16)
    for k in range(5):
        coin_at(l, (-0.2 + 0.1 * k) * w, h * 0.2 + (k % 2) * h * 0.04, w * 0.15)
    gem_at(l, w * 0.02, h * 0.3, w * 0.14)
    l.over(A.hex_rgb("#5a2e12"), A.cover(lid, 1))
    l.over(A.mix(A.hex_rgb("#8c4a1c"), A.hex_rgb("#cf7a34"), np.clip((y - h * 0.01) / (h * 0.22), 0, 1)),
           A.cover(lid + 3, 1))
    for bx in (-w * 0.24, w * 0.24):
        band = A.rounded_box(x, y, bx, -h * 0.05, w * 0.035, h * 0.3, 3)
        l.over(A.hex_rgb("#f2c14e"), A.cover(band, 1))
    lock = A.rounded_box(x, y, 0, -h * 0.02, w * 0.06, h * 0.07, 5)
    l.over(A.hex_rgb("#f2c14e"), A.cover(lock, 1))
    l.over(A.hex_rgb("#5a2e12"), A.cover(np.hypot(x, y + h * 0.02) - w * 0.018, 1))
    return l.image()


def outline_card(w, h, r, colour, px):
    l = layer(w, h)
    x, y = l.grid()
    d = A.rounded_box(x, y, 0, 0, w / 2 - 1, h / 2 - 1, r)
    l.over(A.hex_rgb(colour), A.cover(np.maximum(d, -(d + px)), 1))
    return l.image()


def ribbon(w, h, top, bottom):
    l = card(w, h, h / 2 - 2, top, bottom, rim="#ffffff40", rim_px=2)
    return l.image()


def vip_crown(w, h, colour="#ffd54a"):
    l = layer(w, h)
    x, y = l.grid()
    pts = [(-w * 0.42, -h * 0.3), (-w * 0.42, h * 0.22), (-w * 0.2, 0), (0, h * 0.38), (w * 0.2, 0),
           (w * 0.42, h * 0.22), (w * 0.42, -h * 0.3)]
    d = A.polygon_sdf(x, y, pts)
    l.over(A.hex_rgb("#8a5a00"), A.cover(d, 1))
    l.over(A.mix(A.hex_rgb("#e0a100"), A.hex_rgb(colour), np.clip(y / h + 0.5, 0, 1)), A.cover(d + 3, 1))
    for cx, cy in ((-w * 0.42, h * 0.26), (0, h * 0.42), (w * 0.42, h * 0.26)):
        l.over(A.hex_rgb("#fff3c4"), A.cover(np.hypot(x - cx, y - cy) - w * 0.05, 1))
    gem = A.polygon_sdf(x, y, [(0, h * 0.02), (w * 0.08, -h * 0.12), (0, -h * 0.24), (-w * 0.08, -h * 0.12)])
    l.over(A.hex_rgb("#e53958"), A.cover(gem, 1))
    return l.image()


def art():
    entries = {}
    # The free-coins page's slots.
    fc = [("daily_icon", coin_pile(120, 6), (0.5, 0.5)), ("video_icon", play_icon(120), (0.5, 0.5)),
          ("slot_card", card(260, 300, 26, "#35508f", "#1b2750", rim="#7fa0ff").image(), (0.5, 0.5)),
          ("slot_card_daily", card(260, 300, 26, "#a8701a", "#5e3a08", rim="#ffd36b").image(), (0.5, 0.5)),
          ("button_claim", card(200, 60, 28, "#5ed47a", "#24914a", rim="#c6ffd5").image(), (0.5, 0.5)),
          ("player_bg", card(720, 420, 30, "#101a36", "#05070f", rim="#3a4f8f").image(), (0.5, 0.5)),
          ("progress_bar", card(520, 22, 10, "#ffd54a", "#f29a00").image(), (0.5, 0.5)),
          ("progress_track", card(520, 22, 10, "#2a3560", "#1a2140").image(), (0.5, 0.5))]
    entries["freecoins_ui"] = A.write_atlas("freecoins_ui", fc, folder=PAGES + "/freecoins")
    # The offer pages' icons, by the keys the pages load.
    offer = [("offer-chest", chest(300, 240), (0.5, 0.5)),
             ("offer-bg", card(760, 460, 34, "#5b2a86", "#1e0f3a", rim="#d8a6ff").image(), (0.5, 0.5)),
             ("offer-purchase-button", card(260, 84, 40, "#ffcf4a", "#f08a00", rim="#fff0b0").image(), (0.5, 0.5)),
             ("SHOP_BUNDLE_001", coin_pile(150, 3), (0.5, 0.5)),
             ("SHOP_BUNDLE_002", coin_pile(150, 6), (0.5, 0.5)),
             ("SHOP_BUNDLE_003", chest(150, 120), (0.5, 0.5))]
    entries["OfferIcons"] = A.write_atlas("OfferIcons", offer, folder=PAGES + "/specialoffer")
    shop = [("coin_pack_1", coin_pile(120, 2), (0.5, 0.5)), ("coin_pack_2", coin_pile(120, 4), (0.5, 0.5)),
            ("coin_pack_3", coin_pile(120, 6), (0.5, 0.5)), ("coin_pack_4", coin_pile(120, 8), (0.5, 0.5)),
            ("cash_pack_1", gem_pile(120, 2), (0.5, 0.5)), ("cash_pack_2", gem_pile(120, 4), (0.5, 0.5)),
            ("cash_pack_3", gem_pile(120, 6), (0.5, 0.5)),
            ("coin_pack_5", coin_pile(120, 8), (0.5, 0.5)), ("coin_pack_6", chest(120, 96), (0.5, 0.5)),
            ("cash_pack_4", gem_pile(120, 6), (0.5, 0.5)), ("cash_pack_5", gem_pile(120, 6), (0.5, 0.5)),
            ("cash_pack_6", gem_pile(120, 6), (0.5, 0.5)),
            ("vip_30", vip_crown(120, 100), (0.5, 0.5)), ("bundle_1", chest(140, 112), (0.5, 0.5)),
            ("bundle_2", chest(150, 120), (0.5, 0.5)),
            ("card_selected", outline_card(240, 250, 22, "#ffd54a", 4), (0.5, 0.5)),
            ("shop_card", card(240, 250, 22, "#2f3f78", "#172046", rim="#6f86d8").image(), (0.5, 0.5)),
            ("best_value", ribbon(150, 34, "#ff6d6d", "#c62e3d"), (0.5, 0.5)),
            ("price_button", card(190, 54, 26, "#5ed47a", "#24914a", rim="#c6ffd5").image(), (0.5, 0.5)),
            ("section_title", card(400, 44, 20, "#4b3a8f", "#2b1f5a").image(), (0.5, 0.5))]
    entries["ShopIcons"] = A.write_atlas("ShopIcons", shop, folder=PAGES + "/shop")
    vip = [("vip_crown", vip_crown(180, 150), (0.5, 0.5)),
           ("vip_bg", card(900, 560, 34, "#3b2a0c", "#120c02", rim="#ffd54a").image(), (0.5, 0.5)),
           ("vip_button", card(260, 84, 40, "#ffe07a", "#e0a100", rim="#fff6c8").image(), (0.5, 0.5)),
           ("grid_cell", card(92, 92, 16, "#4a3a1a", "#24190a", rim="#b08a3a").image(), (0.5, 0.5)),
           ("banner", card(420, 90, 24, "#6a4a0c", "#2e1f04", rim="#ffd54a").image(), (0.5, 0.5))]
    entries["vipoffer_ui"] = A.write_atlas("vipoffer_ui", vip, folder=PAGES + "/vipoffer")
    return entries


if __name__ == "__main__":
    A.update_catalogue(art())
    import make_store_pages
    A.update_catalogue(make_store_pages.write_all())
