"""Our own stroke glyphs (digits and a few capitals) for ball numbers, badges and icons.

Each glyph is a list of polylines in a box 0.6 wide and 1 high (y up); they are drawn as round-capped strokes.
"""
import math

import numpy as np

from artlib import seg_dist


def _arc(cx, cy, rx, ry, a0, a1, n=24):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


GLYPHS = {
    "0": [_arc(0.3, 0.5, 0.25, 0.44, 0, 360, 40)],
    "1": [[(0.1, 0.78), (0.34, 0.96), (0.34, 0.04)]],
    "2": [_arc(0.3, 0.7, 0.25, 0.25, 165, -40) + [(0.05, 0.04), (0.56, 0.04)]],
    "3": [_arc(0.29, 0.74, 0.22, 0.21, 150, -90), _arc(0.29, 0.28, 0.26, 0.25, 90, -150)],
    "4": [[(0.44, 0.04), (0.44, 0.96), (0.04, 0.32), (0.58, 0.32)]],
    "5": [[(0.52, 0.96), (0.12, 0.96), (0.08, 0.56)] + _arc(0.3, 0.33, 0.27, 0.29, 128, -150)],
    "6": [[(0.48, 0.95)] + _arc(0.55, 0.4, 0.5, 0.55, 112, 180, 12)[1:], _arc(0.31, 0.29, 0.26, 0.26, 0, 360, 36)],
    "7": [[(0.04, 0.96), (0.57, 0.96), (0.2, 0.04)]],
    "8": [_arc(0.3, 0.75, 0.2, 0.2, 0, 360, 32), _arc(0.3, 0.28, 0.26, 0.25, 0, 360, 36)],
    "9": [_arc(0.29, 0.71, 0.26, 0.26, 0, 360, 36), [(0.55, 0.71)] + _arc(0.05, 0.6, 0.5, 0.55, 0, -68, 12)[1:]],
    "V": [[(0.02, 0.96), (0.3, 0.04), (0.58, 0.96)]],
    "I": [[(0.3, 0.96), (0.3, 0.04)]],
    "P": [[(0.08, 0.04), (0.08, 0.96), (0.32, 0.96)] + _arc(0.32, 0.73, 0.23, 0.23, 90, -90)[1:] + [(0.08, 0.5)]],
    "X": [[(0.04, 0.96), (0.56, 0.04)], [(0.56, 0.96), (0.04, 0.04)]],
    "+": [[(0.3, 0.2), (0.3, 0.8)], [(0.0, 0.5), (0.6, 0.5)]],
}
ADVANCE = 0.72


def text_distance(x, y, text, cx, cy, height):
    """Distance from every point to the centre lines of `text` laid out centred at (cx, cy) with glyph height."""
    width = (len(text) - 1) * ADVANCE + 0.6
    d = np.full(np.shape(x), np.inf, np.float32)
    for i, ch in enumerate(text):
        ox = cx + (i * ADVANCE - width / 2) * height
        oy = cy - 0.5 * height
        for line in GLYPHS[ch]:
            for (ax, ay), (bx, by) in zip(line, line[1:]):
                d = np.minimum(d, seg_dist(x, y, (ox + ax * height, oy + ay * height, ox + bx * height,
                                                  oy + by * height)))
    return d
