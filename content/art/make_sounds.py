#!/usr/bin/python3
"""The game's sound effects and the calm menu music loop, synthesised from scratch.

Rebuild: /usr/bin/python3 content/art/make_sounds.py   (python3-numpy; sox with libsox-fmt-base for OGG Vorbis)
Writes content/sounds/*.ogg and their catalogue entries (type "audio", each with a guid equal to its key, so that
effect rows can name the clip by asset reference). Every sound is made here: damped resonances for the ball, cushion
and pocket knocks, filtered noise for the rolling, additive and FM tones for the stingers and the music. Fixed seeds
make the output repeatable. Loops (rail roll, timer tick, versus pulse, menu music) are built on a circular buffer,
so their end runs straight into their start.
"""
import os
import shutil
import subprocess
import tempfile
import wave

import numpy as np

import artlib as A

SR = 44100
OUT = os.path.join(A.CONTENT, "sounds")


def t_axis(seconds):
    return np.arange(int(seconds * SR), dtype=np.float64) / SR


def damped(freq, decay, seconds, phase=0.0):
    t = t_axis(seconds)
    return np.sin(2 * np.pi * freq * t + phase) * np.exp(-t / decay)


def band_noise(n, lo, hi, rng, circular=True):
    """White noise band-passed in the frequency domain (circular: the result loops seamlessly)."""
    spec = np.fft.rfft(rng.standard_normal(n))
    f = np.fft.rfftfreq(n, 1 / SR)
    gain = 1 / (1 + (lo / np.maximum(f, 1)) ** 4) / (1 + (f / hi) ** 4)
    out = np.fft.irfft(spec * gain, n)
    return out / (np.abs(out).max() + 1e-9)


def place(buf, sig, at, gain=1.0, wrap=False):
    i = int(at * SR)
    if wrap:
        idx = (np.arange(len(sig)) + i) % len(buf)
        np.add.at(buf, idx, sig * gain)
    else:
        end = min(len(buf), i + len(sig))
        buf[i:end] += sig[:end - i] * gain
    return buf


def normalise(sig, peak=0.89):
    return sig * (peak / (np.abs(sig).max() + 1e-12))


def fade(sig, fade_in=0.001, fade_out=0.01):
    n_in, n_out = int(fade_in * SR), int(fade_out * SR)
    env = np.ones(len(sig))
    if n_in:
        env[:n_in] = np.linspace(0, 1, n_in)
    if n_out:
        env[-n_out:] *= np.linspace(1, 0, n_out)
    return sig * env


def write(name, sig, quality=4, loop=False):
    """Writes content/sounds/<name>.ogg from mono or stereo (n x 2) samples in -1..1."""
    os.makedirs(OUT, exist_ok=True)
    data = np.clip(sig, -1, 1)
    channels = 1 if data.ndim == 1 else data.shape[1]
    pcm = (data * 32767).astype("<i2")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(SR)
            w.writeframes(pcm.tobytes())
        # No dither: it would add noise under the quiet tails, and a loop must not change between passes.
        fresh = os.path.join(tmp, name + ".ogg")
        subprocess.run(["sox", "-D", wav, "-C", str(quality), fresh], check=True)
        target = os.path.join(OUT, name + ".ogg")
        # Each encoding gets a random stream serial number: keep the committed file when it decodes the same.
        if not os.path.exists(target) or decoded(target) != decoded(fresh):
            shutil.move(fresh, target)
    return name


def decoded(path):
    return subprocess.run(["sox", "-D", path, "-t", "raw", "-e", "signed", "-b", "16", "-"], check=True,
                          capture_output=True).stdout


# ---------------------------------------------------------------- table sounds

def ball_click(strength, seed):
    """Two resin balls meeting: a bright knock of a few damped modes, brighter and longer the harder."""
    rng = np.random.default_rng(seed)
    dur = 0.09 + 0.05 * strength
    sig = np.zeros(int(dur * SR))
    modes = [(2450, 0.9), (3650, 0.7), (5200, 0.55), (7400, 0.35), (9900, 0.2)]
    for f, a in modes:
        f *= 1 + rng.uniform(-0.02, 0.02)
        decay = (0.004 + 0.006 * strength) * (2600 / f) ** 0.5
        sig += damped(f, decay, dur, rng.uniform(0, 6.28)) * a * (0.35 + 0.65 * strength if f > 5000 else 1)
    click = band_noise(len(sig), 1500, 12000, rng, circular=False) * np.exp(-t_axis(dur) / 0.0012)
    sig += click * (0.3 + 0.3 * strength)
    return fade(normalise(sig, 0.35 + 0.55 * strength), 0.0002, 0.02)


def cushion_thump(strength, seed):
    """A ball into the rubber: a dull low knock with a short felt rustle."""
    rng = np.random.default_rng(seed)
    dur = 0.22
    t = t_axis(dur)
    freq = 150 + 60 * strength
    body = np.sin(2 * np.pi * (freq * t - 40 * t * t)) * np.exp(-t / 0.045)
    body += 0.4 * np.sin(2 * np.pi * 2.3 * freq * t) * np.exp(-t / 0.02)
    rustle = band_noise(len(t), 200, 1400, rng, circular=False) * np.exp(-t / 0.03) * 0.45
    tick = damped(2300, 0.003, dur) * 0.25 * strength
    return fade(normalise(body + rustle + tick, 0.45 + 0.45 * strength), 0.0005, 0.03)


def pocket_drop(seed=7):
    """The ball drops into the pocket: a leather thud, then knocks on the balls below, settling."""
    rng = np.random.default_rng(seed)
    dur = 0.9
    sig = np.zeros(int(dur * SR))
    t = t_axis(0.25)
    thud = np.sin(2 * np.pi * (95 * t - 30 * t * t)) * np.exp(-t / 0.07)
    thud += band_noise(len(t), 80, 700, rng, circular=False) * np.exp(-t / 0.04) * 0.5
    place(sig, thud, 0.0, 1.0)
    at, gain = 0.11, 0.55
    for i in range(4):
        knock = sum(damped(f * (1 + rng.uniform(-0.03, 0.03)), 0.012, 0.12) * a
                    for f, a in [(1350, 1.0), (2100, 0.6), (3300, 0.3)])
        place(sig, knock, at, gain)
        at += 0.09 * (0.72 ** i) + 0.02
        gain *= 0.55
    return fade(normalise(sig, 0.8), 0.0005, 0.05)


def cue_strike(seed=3):
    """The leather tip hitting the cue ball: a rounder, woody 'tock' with a short body."""
    rng = np.random.default_rng(seed)
    dur = 0.2
    t = t_axis(dur)
    sig = damped(1650, 0.008, dur) + 0.7 * damped(2650, 0.005, dur) + 0.5 * damped(420, 0.03, dur)
    sig += band_noise(len(t), 600, 6000, rng, circular=False) * np.exp(-t / 0.002) * 0.6
    return fade(normalise(sig, 0.85), 0.0002, 0.03)


def rail_roll(seconds=2.0, seed=5):
    """A ball rolling down the return rail, as a seamless loop: rumble with the rail's rhythm and small ticks."""
    rng = np.random.default_rng(seed)
    n = int(seconds * SR)
    t = np.arange(n) / SR
    rumble = band_noise(n, 60, 500, rng)
    # Whole cycles per loop, so the modulation wraps too.
    wobble = 0.75 + 0.25 * np.sin(2 * np.pi * 14 / seconds * t) * np.sin(2 * np.pi * 3 / seconds * t)
    sig = rumble * wobble * 0.8
    buf = np.zeros(n)
    for k in range(int(seconds * 9)):
        at = (k + rng.uniform(-0.3, 0.3)) / 9 % seconds
        place(buf, damped(rng.uniform(1800, 2600), 0.003, 0.03), at, rng.uniform(0.05, 0.15), wrap=True)
    return normalise(sig + buf, 0.5)


def timer_tick():
    """One second of tick-tock for the turn timer's last seconds; loops."""
    n = SR
    buf = np.zeros(n)
    tick = damped(2300, 0.006, 0.06) + 0.5 * damped(4600, 0.003, 0.06) + 0.4 * damped(1150, 0.01, 0.06)
    tock = damped(1700, 0.007, 0.06) + 0.45 * damped(3400, 0.003, 0.06) + 0.4 * damped(850, 0.012, 0.06)
    place(buf, fade(tick, 0.0002, 0.01), 0.0)
    place(buf, fade(tock, 0.0002, 0.01), 0.5, 0.85)
    return normalise(buf, 0.7)


# ---------------------------------------------------------------- interface sounds

def note_hz(name):
    names = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
    octave = int(name[-1])
    return 440.0 * 2 ** ((names[name[:-1]] + 12 * (octave + 1) - 69) / 12)


def bell(freq, seconds, decay=0.6, bright=1.0):
    """A soft mallet tone: fundamental, an octave and an inharmonic partial."""
    t = t_axis(seconds)
    sig = np.sin(2 * np.pi * freq * t) * np.exp(-t / decay)
    sig += 0.35 * bright * np.sin(2 * np.pi * 2 * freq * t) * np.exp(-t / (decay * 0.5))
    sig += 0.12 * bright * np.sin(2 * np.pi * 3.93 * freq * t) * np.exp(-t / (decay * 0.18))
    attack = np.minimum(1, t / 0.004)
    return sig * attack


def brass(freq, seconds, vibrato=0.0):
    """A mellow horn-like tone (additive, rolled-off harmonics) with a slow attack and optional vibrato."""
    t = t_axis(seconds)
    phase = 2 * np.pi * freq * t + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.minimum(1, t / 0.4)
    sig = sum(np.sin(k * phase) / k ** 1.6 for k in range(1, 9))
    env = np.minimum(1, t / 0.06) * np.exp(-t / (seconds * 0.9))
    return sig * env


def ui_click():
    t = t_axis(0.06)
    f = 1400 * np.exp(-t / 0.015) + 500
    sig = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.012)
    return fade(normalise(sig, 0.6), 0.0003, 0.01)


def win_stinger():
    out = np.zeros(int(2.6 * SR))
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        place(out, bell(note_hz(n), 1.6, 0.5), 0.11 * i, 0.7)
    for n in ["C5", "E5", "G5", "C6", "E6"]:
        place(out, bell(note_hz(n), 2.1, 0.9, 0.7), 0.48, 0.35)
    t = t_axis(2.1)
    sparkle = np.zeros(len(t))
    rng = np.random.default_rng(21)
    for k in range(14):
        place(sparkle, bell(note_hz(rng.choice(["C7", "E7", "G7", "B6"])), 0.4, 0.12, 0.3), 0.5 + k * 0.07,
              0.12 * (1 - k / 14))
    place(out, sparkle, 0.0)
    return fade(normalise(out, 0.85), 0.001, 0.2)


def lose_stinger():
    out = np.zeros(int(2.6 * SR))
    for i, (n, d) in enumerate([("G4", 0.42), ("F#4", 0.42), ("F4", 0.42), ("E4", 1.3)]):
        place(out, brass(note_hz(n), d, vibrato=0.02 if i == 3 else 0.0), 0.4 * i, 0.6)
    return fade(normalise(out, 0.75), 0.002, 0.25)


def chime(notes, gap=0.09, seconds=1.2, decay=0.5):
    out = np.zeros(int((seconds + gap * len(notes)) * SR))
    for i, n in enumerate(notes):
        place(out, bell(note_hz(n), seconds, decay), gap * i, 0.6)
    return fade(normalise(out, 0.8), 0.001, 0.1)


def swoosh(seconds, lo, hi, seed):
    """Rising filtered air for matchmaking starts."""
    rng = np.random.default_rng(seed)
    n = int(seconds * SR)
    t = np.arange(n) / SR
    noise = rng.standard_normal(n)
    # Frame-wise band that rises: filter overlapping blocks in the frequency domain.
    out = np.zeros(n)
    block = 2048
    win = np.hanning(block)
    for start in range(0, n - block, block // 2):
        centre = lo * (hi / lo) ** (start / n)
        spec = np.fft.rfft(noise[start:start + block] * win)
        f = np.fft.rfftfreq(block, 1 / SR)
        spec *= np.exp(-((np.log2(np.maximum(f, 1) / centre)) ** 2) / 0.3)
        out[start:start + block] += np.fft.irfft(spec, block)
    env = np.sin(np.pi * np.clip(t / seconds, 0, 1)) ** 1.5
    return fade(normalise(out * env, 0.6), 0.01, 0.05)


def versus_loop(seconds=2.4):
    """A low pulsing heartbeat with a soft pad, for the versus page; loops."""
    n = int(seconds * SR)
    buf = np.zeros(n)
    beat = damped(60, 0.09, 0.35) + 0.5 * damped(120, 0.05, 0.35)
    for k in range(4):
        place(buf, beat, k * seconds / 4, 0.9 if k % 2 == 0 else 0.6, wrap=True)
    t = np.arange(n) / SR
    pad = sum(np.sin(2 * np.pi * note_hz(nn) * t) for nn in ["A2", "E3", "A3"]) / 3
    pad *= 0.18 * (0.8 + 0.2 * np.sin(2 * np.pi * t / seconds))
    return normalise(buf + pad, 0.7)


def coins():
    rng = np.random.default_rng(9)
    out = np.zeros(int(1.0 * SR))
    for k in range(9):
        f = rng.uniform(3800, 5600)
        tone = damped(f, 0.05, 0.3) + 0.6 * damped(f * 1.48, 0.03, 0.3) + 0.3 * damped(f * 2.3, 0.02, 0.3)
        place(out, tone, 0.03 + k * 0.075 + rng.uniform(-0.01, 0.01), rng.uniform(0.5, 1.0))
    return fade(normalise(out, 0.7), 0.0005, 0.1)


def emote_pop():
    t = t_axis(0.18)
    f = 420 + 900 * (1 - np.exp(-t / 0.03))
    sig = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.05)
    return fade(normalise(sig, 0.6), 0.0005, 0.02)


# ---------------------------------------------------------------- menu music

BPM = 96
BEAT = 60 / BPM
BARS = 16
LOOP = BARS * 4 * BEAT  # 40 s


def epiano(freq, seconds):
    t = t_axis(seconds)
    index = 1.2 * np.exp(-t / 0.5) + 0.15
    sig = np.sin(2 * np.pi * freq * t + index * np.sin(2 * np.pi * freq * t))
    return sig * np.exp(-t / 1.6) * np.minimum(1, t / 0.005)


def pad(freq, seconds):
    t = t_axis(seconds)
    sig = np.zeros(len(t))
    for detune in (-0.004, 0.004):
        ph = 2 * np.pi * freq * (1 + detune) * t
        sig += sum(np.sin(k * ph + k) / k ** 2 for k in range(1, 6))
    env = np.minimum(1, t / 0.8) * np.minimum(1, (seconds - t) / 0.8)
    return sig * env * 0.5


def kalimba(freq, seconds=1.6):
    t = t_axis(seconds)
    sig = np.sin(2 * np.pi * freq * t) * np.exp(-t / 0.55)
    sig += 0.25 * np.sin(2 * np.pi * 5.4 * freq * t) * np.exp(-t / 0.05)
    return sig * np.minimum(1, t / 0.002)


def bass(freq, seconds):
    t = t_axis(seconds)
    sig = np.sin(2 * np.pi * freq * t) + 0.25 * np.sin(4 * np.pi * freq * t)
    return sig * np.exp(-t / 0.9) * np.minimum(1, t / 0.01) * np.minimum(1, (seconds - t) / 0.05)


def reverb_ir(seconds, seed):
    rng = np.random.default_rng(seed)
    t = t_axis(seconds)
    ir = rng.standard_normal(len(t)) * np.exp(-t / (seconds / 5))
    ir[:int(0.012 * SR)] = 0
    return ir / np.sqrt(np.sum(ir ** 2))


def convolve_circular(sig, ir):
    """Convolution wrapped round the loop, so the reverb tail of the end sounds over the start."""
    n = len(sig)
    k = np.zeros(n)
    k[:len(ir)] = ir
    return np.fft.irfft(np.fft.rfft(sig) * np.fft.rfft(k), n)


def menu_music():
    n = int(round(LOOP * SR))
    rng = np.random.default_rng(2024)
    # D major: Dmaj7, Bm7, Gmaj7, A7sus4 -> A, four times; the last pass lifts to Em7.
    chords = [["D3", "F#3", "A3", "C#4"], ["B2", "D3", "F#3", "A3"], ["G2", "B2", "D3", "F#3"],
              ["A2", "D3", "E3", "G3"]]
    roots = ["D2", "B1", "G1", "A1"]
    scale = ["D5", "E5", "F#5", "A5", "B5", "D6", "A4", "B4"]
    keys = np.zeros(n)
    pads = np.zeros(n)
    low = np.zeros(n)
    lead = np.zeros(n)
    shaker = np.zeros(n)
    bar = 4 * BEAT
    for b in range(BARS):
        chord = chords[b % 4] if not (b == 14) else ["E3", "G3", "B3", "D4"]
        root = roots[b % 4] if b != 14 else "E2"
        start = b * bar
        for note in chord:
            place(pads, pad(note_hz(note), bar + 0.6), start, 0.16, wrap=True)
        # Electric piano: the chord on 1 and a lighter echo on the "and" of 2.
        for note in chord:
            place(keys, epiano(note_hz(note) * 2, 2.2), start, 0.11, wrap=True)
            place(keys, epiano(note_hz(note) * 2, 1.6), start + 1.5 * BEAT, 0.06, wrap=True)
        place(low, bass(note_hz(root), 2 * BEAT), start, 0.5, wrap=True)
        place(low, bass(note_hz(root) * (1.5 if b % 2 else 1), 1.5 * BEAT), start + 2.5 * BEAT, 0.35, wrap=True)
        # Melody from the second pass on: a few notes a bar on eighth positions, chord tones preferred.
        if b >= 4:
            slots = sorted(rng.choice(8, size=rng.integers(2, 5), replace=False))
            for s in slots:
                tone = scale[rng.integers(0, len(scale))]
                place(lead, kalimba(note_hz(tone)), start + s * BEAT / 2, 0.22, wrap=True)
        for s in range(8):
            hit = band_noise(int(0.05 * SR), 5000, 14000, rng, circular=False) * np.exp(-t_axis(0.05) / 0.012)
            place(shaker, hit, start + s * BEAT / 2, 0.05 if s % 2 else 0.03, wrap=True)
    dry = pads + keys + low + lead + shaker
    left = dry + 0.35 * convolve_circular(keys + lead + pads, reverb_ir(2.2, 1))
    right = dry + 0.35 * convolve_circular(keys + lead + pads, reverb_ir(2.2, 2))
    stereo = np.stack([left, right], axis=1)
    return normalise(stereo, 0.8)


def main():
    sounds = {
        "sfx_ball_click_soft": ball_click(0.25, 1),
        "sfx_ball_click_medium": ball_click(0.6, 2),
        "sfx_ball_click_hard": ball_click(1.0, 3),
        "sfx_cushion_thump_soft": cushion_thump(0.3, 4),
        "sfx_cushion_thump_hard": cushion_thump(1.0, 5),
        "sfx_pocket_drop": pocket_drop(),
        "sfx_cue_strike": cue_strike(),
        "sfx_ball_rail_roll_loop": rail_roll(),
        "sfx_timer_tick_loop": timer_tick(),
        "sfx_ui_click": ui_click(),
        "sfx_win_stinger": win_stinger(),
        "sfx_lose_stinger": lose_stinger(),
        "sfx_game_begin": chime(["G4", "C5", "E5"], 0.12),
        "sfx_turn_change": chime(["E5", "A5"], 0.1, 0.9, 0.35),
        "sfx_notice": chime(["A5", "E6"], 0.07, 0.8, 0.3),
        "sfx_matchmaking_start_1": swoosh(0.9, 300, 2400, 31),
        "sfx_matchmaking_start_2": swoosh(1.0, 400, 3600, 32),
        "sfx_matchmaking_start_3": swoosh(1.1, 500, 5200, 33),
        "sfx_versus_loop": versus_loop(),
        "sfx_match_found": chime(["C5", "G5", "C6", "E6"], 0.07, 1.3, 0.6),
        "sfx_coins": coins(),
        "sfx_emote_pop": emote_pop(),
    }
    entries = {}
    for name, sig in sounds.items():
        write(name, sig)
        entries[name] = {"type": "audio", "file": f"sounds/{name}.ogg", "guid": name}
    write("music_menu_loop", menu_music(), quality=3)
    entries["music_menu_loop"] = {"type": "audio", "file": "sounds/music_menu_loop.ogg", "guid": "music_menu_loop"}
    A.update_catalogue(entries)


if __name__ == "__main__":
    main()
