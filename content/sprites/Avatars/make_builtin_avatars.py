#!/usr/bin/python3
"""The built-in avatar pictures "Avatars/0" .. "Avatars/15": the sixteen avatars of avatar_pack_1, one picture each,
128 x 128, for the places that show an avatar by its number without the packs (URL images' short values, their
placeholders). Rebuild after the pack changes:

    /usr/bin/python3 content/sprites/Avatars/make_builtin_avatars.py

Needs python3-pil. Writes content/sprites/Avatars/<n>.png and prints the catalogue entries.
"""
import json
import os

from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
atlas = Image.open(os.path.join(content, "atlases", "avatar_pack_1.png")).convert("RGBA")
regions = json.load(open(os.path.join(content, "atlases", "avatar_pack_1.json")))["sprites"]

for n in range(16):
    r = regions["INVENTORY_AVATAR_%03d" % (n + 1)]
    picture = atlas.crop((r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"])).resize((128, 128), Image.LANCZOS)
    picture.save(os.path.join(here, "%d.png" % n), optimize=True)
    print('    "Avatars/%d": {"type": "sprite", "file": "sprites/Avatars/%d.png"},' % (n, n))
