#!/usr/bin/python3
"""Runs every art and sound generator, then the previews.

Rebuild everything: /usr/bin/python3 content/art/make_all.py
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATORS = ["make_table.py", "make_ui.py", "make_avatars.py", "make_cues.py", "make_sounds.py", "make_transition.py",
              "make_inventory.py", "make_splash.py", "make_tutorial.py", "make_signin.py", "make_lobby.py",
              "make_lobby_pages.py", "make_profiles.py", "make_lobby_match.py", "make_consent.py", "make_store.py",
              "make_hud.py", "make_missions.py", "make_voice.py", "make_tutorialhints.py", "make_skyrewards.py",
              "make_previews.py"]

for g in GENERATORS:
    path = os.path.join(HERE, g)
    if not os.path.exists(path):
        continue
    print("==", g, flush=True)
    subprocess.run([sys.executable, path], check=True)
