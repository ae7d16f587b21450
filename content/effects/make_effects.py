#!/usr/bin/env python3
"""Writes the effect catalogue and the effect visuals' templates.

Rebuild:  python3 content/effects/make_effects.py        (from the repository root, or anywhere)
Check:    python3 content/effects/make_effects.py --check (non-zero when a written file differs or an entry the
          files need is missing from content/catalogue.json)

Output (relative to content/):
  data/EffectListObject.json            the effect catalogue: one row per effect id the game plays
  data/EffectBehaviorPoolSO.json        the pool of rows without a template of their own, and its factory
  data/EffectBehaviorFactorySO.json
  data/MorvixSoundEffectsListObject.json the plain sound list kept beside it
  templates/effects/fx_*.json           announcement, trail and spark visuals (particles and a floating label)
  templates/EffectManager.json          the effect manager with its shared sound source
  templates/MusicPlayer.json            the menu music player with its source on the music mixer group

The sounds themselves come from content/art/make_sounds.py (their catalogue entries carry a guid equal to their
key). Every file written here is listed with its catalogue entry in content/effects/README.md.
"""
import json
import pathlib
import sys

CONTENT = pathlib.Path(__file__).resolve().parent.parent

# The twelve cue shot effects (their trail ids are "CueShotEffect_<name>_Trail"), with the particle pictures of the
# "cue_trails" atlas and the settings content/art/README.md suggests: (sprite, start colour) per particle kind (two
# kinds share the rate), lifetime s, start size m, rate /s, spread m/s, upward drift m/s.
WHITE = "#FFFFFF"
TRAILS = {
    "SoftFire": ([("trail_flame", WHITE), ("trail_soft_dot", "#FFB347")], 0.45, 0.05, 90, 0.03, 0.12),
    "SpikyFire": ([("trail_flame_spiky", WHITE), ("trail_spark", "#FF7A1F")], 0.4, 0.05, 110, 0.06, 0.1),
    "LightningFloorPurple": ([("trail_bolt", WHITE), ("trail_soft_dot", "#C77DFF")], 0.25, 0.055, 60, 0.08, 0),
    "SmokeWhiteSoft": ([("trail_smoke_dark", WHITE)], 0.8, 0.07, 60, 0.02, 0.03),
    "StinkyCloud": ([("trail_cloud_toxic", WHITE)], 0.9, 0.08, 50, 0.025, 0.02),
    "IceFloor": ([("trail_ice", WHITE), ("trail_spark", "#BFEFFF")], 0.6, 0.045, 70, 0.02, 0),
    "Bubble": ([("trail_bubble", WHITE)], 0.9, 0.04, 40, 0.05, 0.06),
    "Heart": ([("trail_heart", WHITE)], 0.8, 0.04, 35, 0.05, 0.06),
    "Star": ([("trail_star", WHITE), ("trail_spark", "#FFD24A")], 0.7, 0.04, 45, 0.06, 0.03),
    "SmokeWhite": ([("trail_smoke_white", WHITE)], 0.8, 0.07, 60, 0.02, 0.03),
    "MusicNotes": ([("trail_note", WHITE)], 0.9, 0.045, 30, 0.05, 0.08),
    "ToonFire": ([("trail_flame_toon", WHITE)], 0.45, 0.055, 80, 0.03, 0.12),
}
# The cue ball's view is scaled by the ball's diameter, so sizes and speeds under it are in diameters.
BALL_VIEW_SCALE = 0.074
# The suggested rates make a continuous trail behind a slowly rolling ball; a shot's cue ball runs at 1-3 m/s, where
# they leave gaps of several centimetres between the pictures, so the trails emit three times as many.
TRAIL_RATE_FACTOR = 3

# Announcements shown at the effect manager's announcer anchor inside the UI: label text and confetti colour.
ANNOUNCEMENTS = {
    "Billiards_Gameover": ("برنده شدی!", [1.0, 0.84, 0.25, 1.0]),
    "Billiards_Toast_Solid": ("توپ‌های تو: توپر", [0.95, 0.75, 0.20, 1.0]),
    "Billiards_Toast_Stripe": ("توپ‌های تو: راه‌راه", [0.40, 0.75, 1.0, 1.0]),
}

# Every effect id the game plays: (id, sound key or None, loop, volume, visual template or None).
SOUND_ROWS = [
    ("Billiards_BallCollide", "sfx_ball_click_medium", False, 1.0, None),
    ("Billiards_BallEdgeCollide", "sfx_cushion_thump_hard", False, 1.0, None),
    ("Billiards_BallStickCollide", "sfx_cue_strike", False, 1.0, None),
    ("Billiards_BallInHole", "sfx_pocket_drop", False, 1.0, None),
    ("Billiards_BallRollingBasket", "sfx_ball_rail_roll_loop", True, 1.0, None),
    ("Billiards_GameBegin", "sfx_game_begin", False, 0.8, None),
    ("Billiards_TurnChange", "sfx_turn_change", False, 0.7, None),
    ("Billiards_Gameover", "sfx_win_stinger", False, 0.9, "fx_Billiards_Gameover"),
    ("Billiards_Toast_Solid", "sfx_notice", False, 0.8, "fx_Billiards_Toast_Solid"),
    ("Billiards_Toast_Stripe", "sfx_notice", False, 0.8, "fx_Billiards_Toast_Stripe"),
    ("MatchMaking_Start_Tier1", "sfx_matchmaking_start_1", False, 0.9, None),
    ("MatchMaking_Start_Tier2", "sfx_matchmaking_start_2", False, 0.9, None),
    ("MatchMaking_Start_Tier3", "sfx_matchmaking_start_3", False, 0.9, None),
    ("MatchMaking_VersusPage", "sfx_versus_loop", True, 0.7, None),
    ("MatchMaking_FoundMatch", "sfx_match_found", False, 0.9, None),
    ("Games_TimerTick", "sfx_timer_tick_loop", True, 0.8, None),
    ("Count_Money", "sfx_coins", False, 0.9, None),
    ("MatchResult_Win", "sfx_win_stinger", False, 0.9, None),
    ("MatchResult_Lose", "sfx_lose_stinger", False, 0.9, None),
    ("Emote_Received", "sfx_emote_pop", False, 0.9, None),
]
GAMEPLAY = {"Billiards_BallCollide", "Billiards_BallEdgeCollide", "Billiards_BallStickCollide",
            "Billiards_BallInHole", "Billiards_BallRollingBasket", "Games_TimerTick"}
NOTIFICATION = {"Emote_Received", "Billiards_Toast_Solid", "Billiards_Toast_Stripe"}

SOUND_DESCRIPTIONS = {
    "sfx_ball_click_soft": "ball on ball, soft", "sfx_ball_click_medium": "ball on ball",
    "sfx_ball_click_hard": "ball on ball, hard", "sfx_cushion_thump_soft": "ball into a cushion, soft",
    "sfx_cushion_thump_hard": "ball into a cushion", "sfx_pocket_drop": "ball into a pocket",
    "sfx_cue_strike": "the cue tip on the cue ball", "sfx_ball_rail_roll_loop": "a ball rolling down the rail",
    "sfx_timer_tick_loop": "turn timer in its red time", "sfx_ui_click": "button click",
    "sfx_win_stinger": "match won", "sfx_lose_stinger": "match lost", "sfx_game_begin": "match begins",
    "sfx_turn_change": "turn changes", "sfx_notice": "groups decided", "sfx_matchmaking_start_1": "matchmaking, tier 1",
    "sfx_matchmaking_start_2": "matchmaking, tier 2", "sfx_matchmaking_start_3": "matchmaking, tier 3",
    "sfx_versus_loop": "versus page", "sfx_match_found": "opponent found", "sfx_coins": "coins counted",
    "sfx_emote_pop": "an emote arrives", "music_menu_loop": "menu music",
}


def sound_type(effect_id):
    if effect_id in GAMEPLAY:
        return "Gameplay"
    if effect_id in NOTIFICATION:
        return "Notification"
    return "Pages"


def trail_template(name, spec):
    kinds, lifetime, size, rate, spread, drift = spec
    children = []
    for i, (sprite, color) in enumerate(kinds):
        children.append({
            "name": f"Particles{i + 1}",
            "components": [
                {"type": "Transform"},
                {"type": "ParticleSystem", "duration": 1, "loop": True, "playOnAwake": True,
                 "startLifetime": lifetime, "startSpeed": round(spread / BALL_VIEW_SCALE, 4),
                 "startSize": round(size / BALL_VIEW_SCALE, 4), "startColor": color,
                 "rateOverTime": round(TRAIL_RATE_FACTOR * rate / len(kinds), 2),
                 "gravity": round(-2 * drift / BALL_VIEW_SCALE, 4), "coneAngle": 360, "maxParticles": 200,
                 "sprite": {"atlas": "cue_trails", "sprite": sprite},
                 "seed": 1 + 2 * sorted(TRAILS).index(name) + i,
                 # Left behind on the table as the ball moves, fading out and growing to 1.8 times their size.
                 "simulationSpace": "World", "endSizeFactor": 1.8, "endAlphaFactor": 0},
                {"type": "ParticleRenderer", "sortingOrder": 5},
            ],
        })
    return {
        "name": f"fx_CueShotEffect_{name}_Trail",
        "components": [
            {"type": "Transform"},
            # No particle system of its own: the trail stays until its match ends.
            {"type": "EffectBehavior", "isLoop": True},
        ],
        "children": children,
    }


def announcement_template(effect_id, text, color):
    return {
        "name": f"fx_{effect_id}",
        "components": [
            {"type": "RectTransform", "sizeDelta": [600, 72]},
            # Two rings of confetti bursting behind the banner.
            {"type": "ParticleSystem", "duration": 3, "loop": False, "playOnAwake": True, "startLifetime": 1.3,
             "startSpeed": 230, "startSize": 11, "startColor": color, "rateOverTime": 0,
             "bursts": [{"time": 0, "count": 36}, {"time": 0.35, "count": 24}], "gravity": 260, "coneAngle": 360,
             "maxParticles": 120, "seed": 7},
            {"type": "EffectBehavior", "particleSystem": "", "announcer": "Label"},
        ],
        "children": [{
            "name": "Label",
            "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "CanvasGroup"},
                {"type": "Image", "sprite": {"atlas": "ui_skin", "sprite": "title_bar_medium"}, "raycastTarget": False},
                {"type": "EffectUIAnnouncer", "fadeDuration": 0.5, "visibleDuration": 2, "movePerSecond": [0, 24]},
            ],
            "children": [{
                "name": "Text",
                "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, 0]},
                    {"type": "Text", "text": text, "fontSize": 44, "alignment": "Center",
                     "verticalAlignment": "Middle", "color": "#FFFFFF", "direction": "RightToLeft",
                     "raycastTarget": False},
                ],
            }],
        }],
    }


def spark_template():
    return {
        "name": "fx_Spark",
        "components": [
            {"type": "Transform"},
            {"type": "ParticleSystem", "duration": 0.6, "loop": False, "playOnAwake": True, "startLifetime": 0.4,
             "startSpeed": 0.4, "startSize": 0.01, "startColor": [1, 1, 0.85, 0.9], "rateOverTime": 0,
             "bursts": [{"time": 0, "count": 16}], "coneAngle": 360, "maxParticles": 32, "seed": 3},
            {"type": "EffectBehavior", "particleSystem": ""},
        ],
    }


def pocket_call_burst_template():
    """The burst on a called pocket's marker: green sparks flying out and a soft flash, in the table's space."""
    def burst(name, lifetime, speed, size, color, end_size, count, sprite, seed):
        return {"name": name, "components": [
            {"type": "Transform"},
            {"type": "ParticleSystem", "duration": 0.8, "loop": False, "playOnAwake": True, "startLifetime": lifetime,
             "startSpeed": speed, "startSize": size, "startColor": color, "rateOverTime": 0,
             "bursts": [{"time": 0, "count": count}], "coneAngle": 360, "maxParticles": count,
             "sprite": {"atlas": "cue_trails", "sprite": sprite}, "seed": seed,
             "simulationSpace": "World", "endSizeFactor": end_size, "endAlphaFactor": 0},
            # Above the pocket circles and the balls, under the aim lines (match/table/TableSorting.h).
            {"type": "ParticleRenderer", "sortingOrder": 9},
        ]}
    return {
        "name": "fx_PocketCallBurst",
        "components": [{"type": "Transform"}],
        "children": [
            burst("Sparks", 0.55, 0.45, 0.035, [0.55, 1, 0.6, 1], 0.4, 22, "trail_spark", 41),
            burst("Flash", 0.35, 0, 0.16, [0.7, 1, 0.75, 0.8], 2.2, 1, "trail_soft_dot", 43),
        ],
    }


def row(effect_id, sound, loop, volume, template, color=None):
    r = {"effectId": effect_id}
    if sound:
        r["audioClip"] = sound
        r["hasAudio"] = True
        r["sfxSettings"] = {"volume": volume, "pitch": 1, "loop": loop, "soundType": sound_type(effect_id)}
    if template:
        r["particleTemplate"] = template
        r["hasParticles"] = True
        # The manager sets the particles' colour from the row, so the row carries the visual's own colour.
        r["vfxSettings"] = {"scale": 1, "playOnAwake": True, "startColor": color or [1, 1, 1, 1]}
    r["playDelay"] = 0
    return r


def outputs():
    files = {}
    rows = [row(*r, color=ANNOUNCEMENTS.get(r[0], (None, None))[1]) for r in SOUND_ROWS]
    for name in TRAILS:
        key = f"fx_CueShotEffect_{name}_Trail"
        files[f"templates/effects/{key}.json"] = trail_template(name, TRAILS[name])
        rows.append(row(f"CueShotEffect_{name}_Trail", None, False, 1, key))
    for effect_id, (text, color) in ANNOUNCEMENTS.items():
        files[f"templates/effects/fx_{effect_id}.json"] = announcement_template(effect_id, text, color)
    files["templates/effects/fx_Spark.json"] = spark_template()
    files["templates/effects/fx_PocketCallBurst.json"] = pocket_call_burst_template()
    # The pocket call's look: the defaults of the code, with the burst above.
    files["data/PocketSelectionVisualSettings.json"] = {"class": "PocketSelectionVisualSettings",
                                                        "particleTemplate": "fx_PocketCallBurst"}
    files["data/EffectListObject.json"] = {"class": "EffectListObject", "pool": "EffectBehaviorPoolSO",
                                           "effects": rows}
    files["data/EffectBehaviorPoolSO.json"] = {"class": "EffectBehaviorPoolSO", "factory": "EffectBehaviorFactorySO"}
    files["data/EffectBehaviorFactorySO.json"] = {"class": "EffectBehaviorFactorySO", "template": "fx_Spark"}
    files["data/MorvixSoundEffectsListObject.json"] = {
        "class": "MorvixSoundEffectsListObject",
        "soundEffects": [
            {"id": key, "name": key, "description": desc, "audioClipReference": key,
             "isLoop": key.endswith("_loop"), "delay": 0, "volume": 1, "pitch": 1}
            for key, desc in SOUND_DESCRIPTIONS.items()
        ],
    }
    files["templates/EffectManager.json"] = {
        "name": "EffectManager",
        "components": [
            {"type": "Transform"},
            {"type": "AudioSource", "output": "Effects"},
            {"type": "EffectManager", "effectList": "EffectListObject", "sfxAudioSource": ""},
        ],
    }
    files["templates/MusicPlayer.json"] = {
        "name": "[MusicPlayer]",
        "components": [
            {"type": "Transform"},
            {"type": "AudioSource", "output": "Music", "loop": True},
            {"type": "MusicPlayer", "audioMixer": "Main", "musicVolumeParam": "MusicVolume", "fadeDuration": 1.5,
             "menuMusicClip": "music_menu_loop"},
        ],
    }
    return files


def catalogue_entries(files):
    entries = {}
    for path in files:
        key = pathlib.PurePosixPath(path).stem
        if path.startswith("data/"):
            entries[key] = {"type": "asset", "file": path}
        elif path.startswith("templates/effects/"):
            entries[key] = {"type": "template", "file": path, "guid": key}
        else:
            entries[key] = {"type": "template", "file": path}
    return entries


def text_of(value):
    return json.dumps(value, ensure_ascii=False, indent=2) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    files = outputs()
    failed = False
    for path, value in files.items():
        target = CONTENT / path
        text = text_of(value)
        if check:
            if not target.exists() or target.read_text(encoding="utf-8") != text:
                print(f"make_effects: {path} differs from what the generator writes", file=sys.stderr)
                failed = True
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")
    catalogue = json.loads((CONTENT / "catalogue.json").read_text(encoding="utf-8"))["entries"]
    for key, entry in catalogue_entries(files).items():
        if catalogue.get(key) != entry:
            print(f"make_effects: catalogue.json needs \"{key}\": {json.dumps(entry)}", file=sys.stderr)
            failed = True
    for effect_id, sound, *_ in SOUND_ROWS:
        if sound not in catalogue or catalogue[sound].get("guid") != sound:
            print(f"make_effects: {effect_id} names the sound {sound}, which has no catalogue entry", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
