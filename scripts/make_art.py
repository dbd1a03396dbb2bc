#!/usr/bin/python3
"""Writes every SVG below assets/art/ from the shared pieces in this file.

Usage: scripts/make_art.py [ASSETS_DIR]   (default: the assets folder beside scripts/)
Needs: Debian's python3 with python3-fonttools and fonts-noto-cjk (the title's letters).

The game rasterises SVG with SDL2_image, whose rasteriser (nanosvg) reads only plain shapes,
paths, transforms and linear/radial gradients: no filters, masks, clip paths, text, CSS or
external references. Everything here keeps to that; soft shadows are offset shapes.
"""

import math
import os
import random
import sys

INK = "#4a2a1a"          # outline colour shared by every piece
SHADOW = "#3a2416"


# [SECTION] SVG helpers ------------------------------------------------------------------------

class Doc:
    """One SVG file: gradient definitions (added once by id) and the drawing."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = {}

    def lin(self, gid, stops, x1=0, y1=0, x2=0, y2=1):
        if gid not in self.defs:
            s = "".join(f'<stop offset="{o}" stop-color="{c}"{op(a)}/>' for o, c, a in _stops(stops))
            self.defs[gid] = (f'<linearGradient id="{gid}" x1="{pc(x1)}" y1="{pc(y1)}" x2="{pc(x2)}" y2="{pc(y2)}">'
                              f'{s}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, gid, stops, cx=0.5, cy=0.5, r=0.5):
        if gid not in self.defs:
            s = "".join(f'<stop offset="{o}" stop-color="{c}"{op(a)}/>' for o, c, a in _stops(stops))
            self.defs[gid] = (f'<radialGradient id="{gid}" cx="{pc(cx)}" cy="{pc(cy)}" r="{pc(r)}">'
                              f'{s}</radialGradient>')
        return f"url(#{gid})"

    def render(self, body):
        defs = f"<defs>{''.join(self.defs.values())}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">{defs}{body}</svg>\n')


def _stops(stops):
    for s in stops:
        yield (s[0], s[1], s[2] if len(s) > 2 else None)


def pc(v):
    # nanosvg reads bounding-box gradient coordinates only as percentages: "1" would mean 1 pixel.
    return f"{v * 100:g}%"


def op(a):
    return "" if a is None else f' stop-opacity="{a}"'


def attrs(fill=None, stroke=None, sw=None, opacity=None, extra=""):
    a = f' fill="{fill or "none"}"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{sw or 4}" stroke-linejoin="round" stroke-linecap="round"'
    if opacity is not None:
        a += f' opacity="{opacity}"'
    return a + extra


def circle(cx, cy, r, fill=None, stroke=None, sw=None, opacity=None):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{attrs(fill, stroke, sw, opacity)}/>'


def ellipse(cx, cy, rx, ry, fill=None, stroke=None, sw=None, opacity=None, rot=0):
    t = f' transform="rotate({rot} {fmt(cx)} {fmt(cy)})"' if rot else ""
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}"'
            f'{attrs(fill, stroke, sw, opacity)}{t}/>')


def rect(x, y, w, h, fill=None, stroke=None, sw=None, rx=0, opacity=None):
    r = f' rx="{fmt(rx)}"' if rx else ""
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}"{r}'
            f'{attrs(fill, stroke, sw, opacity)}/>')


def path(d, fill=None, stroke=None, sw=None, opacity=None):
    return f'<path d="{d}"{attrs(fill, stroke, sw, opacity)}/>'


def poly(points, fill=None, stroke=None, sw=None, opacity=None):
    p = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    return f'<polygon points="{p}"{attrs(fill, stroke, sw, opacity)}/>'


def line(x1, y1, x2, y2, stroke, sw=4, opacity=None):
    o = f' opacity="{opacity}"' if opacity is not None else ""
    return (f'<line x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}" stroke="{stroke}" '
            f'stroke-width="{fmt(sw)}" stroke-linecap="round"{o}/>')


def group(body, tx=0, ty=0, s=1, opacity=None):
    t = []
    if tx or ty:
        t.append(f"translate({fmt(tx)} {fmt(ty)})")
    if s != 1:
        t.append(f"scale({fmt(s)})")
    ta = f' transform="{" ".join(t)}"' if t else ""
    o = f' opacity="{opacity}"' if opacity is not None else ""
    return f"<g{ta}{o}>{body}</g>"


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s != "-0" else "0"
    return str(v)


def write(root, rel, text):
    p = os.path.join(root, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        f.write(text)


# [SECTION] Characters -------------------------------------------------------------------------
# Each character is drawn in a 240x320 box, facing the viewer or walking to the right, with a
# big friendly head. head_* draws only the head (used alone in the bar icons); body_* draws the
# rest. HEAD_BOX says which square of the figure the icon shows: (left, top, side).

SKIN = "#ffd9b0"
CHEEK = "#ff9c8a"


def ground_shadow(cx=120, cy=308, rx=78):
    return ellipse(cx, cy, rx, 10, fill=SHADOW, opacity=0.22)


def smile_eyes(cx, cy, gap, size=9):
    out = ""
    for x in (cx - gap, cx + gap):
        out += path(f"M{x - size},{cy} Q{x},{cy - size * 1.2} {x + size},{cy}", stroke=INK, sw=4.5)
    return out


# Set while a companion is drawn asleep (shown in its stage before its walker has gone): its
# eyes are shut.
SLEEPING = False


def shut_eye(x, cy, r):
    return path(f"M{x - r * 1.1:.1f},{cy:.1f} Q{x:.1f},{cy + r * 1.2:.1f} {x + r * 1.1:.1f},{cy:.1f}", stroke=INK, sw=4)


def round_eyes(cx, cy, gap, r=8):
    if SLEEPING:
        return shut_eye(cx - gap, cy, r) + shut_eye(cx + gap, cy, r)
    out = ""
    for x in (cx - gap, cx + gap):
        out += circle(x, cy, r, fill=INK) + circle(x + r * 0.35, cy - r * 0.4, r * 0.35, fill="#ffffff")
    return out


def cheeks(cx, cy, gap, r=9):
    return (ellipse(cx - gap, cy, r * 1.2, r * 0.8, fill=CHEEK, opacity=0.6)
            + ellipse(cx + gap, cy, r * 1.2, r * 0.8, fill=CHEEK, opacity=0.6))


def head_ts(icon=False):
    # Tall five-lobed crown over a round, serene face.
    hat = ""
    lobes = [(72, 56, 22), (95, 46, 24), (120, 40, 26), (145, 46, 24), (168, 56, 22)]
    for x, y, r in lobes:
        hat += path(f"M{x - r},{y + 24} Q{x - r},{y - r * 0.8} {x},{y - r * 1.25} "
                    f"Q{x + r},{y - r * 0.8} {x + r},{y + 24} Z",
                    fill="#f2c14e", stroke=INK, sw=4)
        hat += circle(x, y - 2, r * 0.35, fill="#d9412f", stroke=INK, sw=2.5)
    face = (circle(66, 104, 12, fill=SKIN, stroke=INK, sw=4) + circle(174, 104, 12, fill=SKIN, stroke=INK, sw=4)
            + circle(120, 102, 55, fill=SKIN, stroke=INK, sw=4.5)
            + smile_eyes(120, 100, 22) + cheeks(120, 118, 34)
            + path("M106,126 Q120,138 134,126", stroke=INK, sw=4)
            + circle(120, 72, 4.5, fill="#d9412f"))
    band = path("M62,78 Q120,52 178,78 L178,64 Q120,38 62,64 Z", fill="#d9412f", stroke=INK, sw=4)
    return face + hat + band


def body_ts():
    robe = path("M72,160 Q120,146 168,160 L196,296 Q120,310 44,296 Z", fill="#f4a223", stroke=INK, sw=4.5)
    shade = path("M150,168 L180,292 Q160,298 140,300 Z", fill="#d9831a", opacity=0.55)
    sash = path("M78,164 L112,160 L178,282 L150,292 Z", fill="#c8372d", stroke=INK, sw=3.5)
    trim = path("M95,162 L164,287", stroke="#f7d154", sw=5)
    sleeves = (path("M70,166 Q46,210 74,236 L104,222 Z", fill="#f4a223", stroke=INK, sw=4)
               + path("M170,166 Q194,210 166,236 L136,222 Z", fill="#f4a223", stroke=INK, sw=4))
    hands = path("M110,232 Q120,186 130,232 Q120,240 110,232 Z", fill=SKIN, stroke=INK, sw=3.5)
    beads = "".join(circle(120 + 40 * math.cos(a), 200 + 18 * math.sin(a), 4.5, fill="#7b3f1d")
                    for a in [i * math.pi / 7 for i in range(1, 7)])
    feet = (ellipse(96, 304, 18, 8, fill="#6b3b22", stroke=INK, sw=3)
            + ellipse(144, 304, 18, 8, fill="#6b3b22", stroke=INK, sw=3))
    return ground_shadow() + feet + robe + shade + sash + trim + sleeves + beads + hands


def head_swk(icon=False):
    fur = "#a8642a"
    ears = ""
    for x in (58, 182):
        ears += circle(x, 108, 22, fill=fur, stroke=INK, sw=4) + circle(x, 108, 12, fill="#f6cf9c")
    head = circle(120, 104, 58, fill=fur, stroke=INK, sw=4.5)
    tuft = path("M104,50 Q112,30 120,46 Q128,28 136,50 Z", fill=fur, stroke=INK, sw=4)
    mask = path("M120,86 C104,66 72,74 74,104 C74,124 88,132 96,138 C104,156 136,156 144,138 "
                "C152,132 166,124 166,104 C168,74 136,66 120,86 Z", fill="#f6cf9c", stroke=INK, sw=3.5)
    eyes = round_eyes(120, 100, 21, 9)
    brows = (path("M88,84 L108,90", stroke=INK, sw=4) + path("M152,84 L132,90", stroke=INK, sw=4))
    nose = ellipse(120, 118, 6, 4, fill=INK)
    mouth = path("M100,130 Q120,148 140,130", fill="#c0392b", stroke=INK, sw=3.5)
    band = (path("M64,80 Q120,48 176,80", stroke=INK, sw=15) + path("M64,80 Q120,48 176,80", stroke="#f7c52b", sw=9)
            + circle(120, 64, 7, fill="#f7c52b", stroke=INK, sw=3) + circle(120, 64, 3, fill="#d9412f"))
    return ears + head + tuft + mask + eyes + brows + nose + mouth + cheeks(120, 124, 36, 7) + band


def body_swk():
    fur = "#a8642a"
    tail = path("M80,250 C30,250 20,200 40,180 C56,164 72,182 60,196", stroke=INK, sw=12) + \
        path("M80,250 C30,250 20,200 40,180 C56,164 72,182 60,196", stroke=fur, sw=7)
    legs = (rect(92, 250, 22, 48, fill=fur, stroke=INK, sw=4, rx=8)
            + rect(126, 250, 22, 48, fill=fur, stroke=INK, sw=4, rx=8))
    feet = (ellipse(100, 302, 18, 9, fill="#f6cf9c", stroke=INK, sw=3.5)
            + ellipse(142, 302, 18, 9, fill="#f6cf9c", stroke=INK, sw=3.5))
    shirt = path("M86,160 Q120,150 154,160 L160,232 L80,232 Z", fill="#d9362b", stroke=INK, sw=4)
    collar = path("M104,158 L120,182 L136,158", stroke="#f7c52b", sw=5)
    skirt = path("M76,224 L164,224 L172,266 Q120,276 68,266 Z", fill="#f4a63a", stroke=INK, sw=4)
    stripes = "".join(path(f"M{x},228 Q{x + 4},244 {x - 2},262", stroke="#6b3b22", sw=5) for x in (90, 110, 132, 152))
    belt = rect(76, 218, 88, 12, fill="#f7c52b", stroke=INK, sw=3, rx=5)
    staff = (rect(190, 40, 13, 272, fill="#c0392b", stroke=INK, sw=4, rx=6)
             + rect(187, 36, 19, 30, fill="#f7c52b", stroke=INK, sw=4, rx=6)
             + rect(187, 282, 19, 30, fill="#f7c52b", stroke=INK, sw=4, rx=6))
    arm_l = path("M88,170 Q64,200 78,226", stroke=INK, sw=16) + path("M88,170 Q64,200 78,226", stroke=fur, sw=10)
    arm_r = path("M152,170 Q176,186 192,178", stroke=INK, sw=16) + path("M152,170 Q176,186 192,178", stroke=fur, sw=10)
    hand = circle(196, 176, 11, fill="#f6cf9c", stroke=INK, sw=3.5)
    return (ground_shadow() + tail + legs + feet + shirt + collar + skirt + stripes + belt
            + arm_l + staff + arm_r + hand)


def head_zbj(icon=False):
    pink, dark = "#f7a8b8", "#ef8aa0"
    ears = (path("M70,60 L36,40 Q30,96 62,110 Z", fill=dark, stroke=INK, sw=4)
            + path("M170,60 L204,40 Q210,96 178,110 Z", fill=dark, stroke=INK, sw=4))
    head = circle(120, 100, 62, fill=pink, stroke=INK, sw=4.5)
    cap = path("M70,66 Q120,20 170,66 Q120,52 70,66 Z", fill="#3d4f7a", stroke=INK, sw=4)
    eyes = round_eyes(120, 86, 24, 7)
    snout = (ellipse(120, 118, 32, 22, fill=dark, stroke=INK, sw=4)
             + ellipse(109, 118, 6, 9, fill="#a8506a") + ellipse(131, 118, 6, 9, fill="#a8506a"))
    mouth = path("M96,146 Q120,160 144,146", stroke=INK, sw=4)
    return ears + head + cap + eyes + snout + mouth + cheeks(120, 112, 46, 9)


def body_zbj():
    pink = "#f7a8b8"
    rake = (rect(26, 56, 10, 256, fill="#8a5a2b", stroke=INK, sw=3.5, rx=4)
            + rect(2, 40, 58, 16, fill="#c4ccd6", stroke=INK, sw=3.5, rx=4)
            + "".join(rect(4 + i * 6.2, 20, 4, 22, fill="#c4ccd6", stroke=INK, sw=1.5, rx=2) for i in range(9)))
    legs = (rect(82, 270, 30, 34, fill="#3d4f7a", stroke=INK, sw=4, rx=8)
            + rect(128, 270, 30, 34, fill="#3d4f7a", stroke=INK, sw=4, rx=8))
    feet = (ellipse(96, 306, 22, 9, fill="#2a2a38", stroke=INK, sw=3)
            + ellipse(144, 306, 22, 9, fill="#2a2a38", stroke=INK, sw=3))
    robe = path("M64,166 Q120,148 176,166 Q218,230 178,282 Q120,298 62,282 Q22,230 64,166 Z",
                fill="#3d4f7a", stroke=INK, sw=4.5)
    belly = ellipse(120, 226, 44, 50, fill=pink, stroke=INK, sw=4)
    navel = path("M116,236 Q120,242 124,236", stroke=INK, sw=3)
    sash = path("M64,262 Q120,286 176,262", stroke="#f7c52b", sw=9)
    arm_l = path("M66,180 Q40,210 38,236", stroke=INK, sw=22) + path("M66,180 Q40,210 38,236", stroke="#3d4f7a", sw=16)
    hand_l = circle(34, 232, 13, fill=pink, stroke=INK, sw=3.5)
    arm_r = path("M174,180 Q204,214 190,250", stroke=INK, sw=22) + path("M174,180 Q204,214 190,250", stroke="#3d4f7a", sw=16)
    hand_r = circle(190, 252, 13, fill=pink, stroke=INK, sw=3.5)
    return (ground_shadow(rx=90) + legs + feet + robe + belly + navel + sash + arm_r + hand_r
            + rake + arm_l + hand_l)


def head_ce(icon=False):
    skin = "#d29a6a"
    ears = circle(64, 104, 13, fill=skin, stroke=INK, sw=4) + circle(176, 104, 13, fill=skin, stroke=INK, sw=4)
    head = circle(120, 100, 56, fill=skin, stroke=INK, sw=4.5)
    shine = ellipse(100, 64, 16, 8, fill="#ffffff", opacity=0.35, rot=-20)
    beard = path("M66,106 Q70,176 120,182 Q170,176 174,106 Q160,128 120,128 Q80,128 66,106 Z",
                 fill="#3a2a22", stroke=INK, sw=4)
    mouth = path("M108,136 Q120,144 132,136", stroke="#ffffff", sw=3.5)
    brows = rect(86, 80, 26, 9, fill="#3a2a22", rx=4) + rect(128, 80, 26, 9, fill="#3a2a22", rx=4)
    eyes = round_eyes(120, 98, 21, 7)
    nose = ellipse(120, 114, 9, 7, fill="#b57a4d", stroke=INK, sw=3)
    return ears + head + shine + beard + mouth + brows + eyes + nose


def body_ce():
    skin = "#d29a6a"
    staff = (rect(198, 50, 11, 262, fill="#8a5a2b", stroke=INK, sw=3.5, rx=4)
             + path("M180,22 Q203,50 226,22 Q222,54 203,62 Q184,54 180,22 Z", fill="#c4ccd6", stroke=INK, sw=3.5))
    legs = (rect(88, 264, 26, 38, fill="#394b5c", stroke=INK, sw=4, rx=8)
            + rect(126, 264, 26, 38, fill="#394b5c", stroke=INK, sw=4, rx=8))
    feet = (ellipse(100, 305, 21, 9, fill="#6b3b22", stroke=INK, sw=3)
            + ellipse(142, 305, 21, 9, fill="#6b3b22", stroke=INK, sw=3))
    robe = path("M58,168 Q120,150 182,168 L190,276 Q120,290 50,276 Z", fill="#5b8a78", stroke=INK, sw=4.5)
    shade = path("M160,172 L176,278 Q160,282 146,284 Z", fill="#3f6b5b", opacity=0.6)
    sash = rect(52, 236, 136, 16, fill="#c8372d", stroke=INK, sw=3.5, rx=6)
    beads = "".join(circle(120 + 46 * math.cos(a), 168 + 34 * math.sin(a), 8, fill="#9b4a2a", stroke=INK, sw=2.5)
                    for a in [i * math.pi / 8 for i in range(1, 8)])
    arm_l = path("M62,178 Q40,214 60,240", stroke=INK, sw=24) + path("M62,178 Q40,214 60,240", stroke="#5b8a78", sw=18)
    hand_l = circle(62, 244, 13, fill=skin, stroke=INK, sw=3.5)
    arm_r = path("M178,178 Q200,190 202,200", stroke=INK, sw=24) + path("M178,178 Q200,190 202,200", stroke="#5b8a78", sw=18)
    hand_r = circle(204, 198, 13, fill=skin, stroke=INK, sw=3.5)
    return (ground_shadow() + legs + feet + robe + shade + sash + beads + arm_l + hand_l
            + staff + arm_r + hand_r)


HORSE, HORSE_SHADE, MANE = "#fbfaf5", "#dfe4ec", "#c9d6e6"


def head_yj(icon=False):
    if icon:  # a short neck that ends inside the round backdrop
        neck = path("M128,70 Q150,60 176,84 L172,150 Q144,166 116,152 Q106,110 128,70 Z",
                    fill=HORSE, stroke=INK, sw=4.5)
        mane = path("M128,66 Q108,74 112,96 Q96,104 104,124 Q92,136 112,150 L116,148 "
                    "Q110,110 134,74 Z", fill=MANE, stroke=INK, sw=4)
    else:
        neck = path("M128,70 Q150,60 176,84 L168,180 L112,188 Q104,120 128,70 Z", fill=HORSE, stroke=INK, sw=4.5)
        mane = path("M128,66 Q108,74 112,96 Q96,104 104,124 Q90,136 100,154 Q92,170 106,184 L118,180 "
                    "Q110,120 134,74 Z", fill=MANE, stroke=INK, sw=4)
    head = path("M132,60 Q160,40 186,64 L218,128 Q226,150 204,158 Q184,162 172,144 L138,96 Q124,76 132,60 Z",
                fill=HORSE, stroke=INK, sw=4.5)
    muzzle = path("M176,134 Q196,124 216,134 Q222,152 204,158 Q184,162 176,144 Z", fill="#f2d7d0")
    ears = (path("M138,60 L134,28 L154,50 Z", fill=HORSE, stroke=INK, sw=4)
            + path("M156,50 L162,22 L174,52 Z", fill=HORSE, stroke=INK, sw=4))
    forelock = path("M140,54 Q150,66 146,80 Q160,68 158,52 Z", fill=MANE, stroke=INK, sw=3)
    eye = shut_eye(166, 86, 8) if SLEEPING else circle(166, 86, 8, fill=INK) + circle(169, 83, 3, fill="#ffffff")
    nostril = ellipse(206, 140, 4, 3, fill=INK)
    mouth = path("M190,152 Q200,156 208,152", stroke=INK, sw=3)
    bridle = path("M180,126 Q196,118 214,124 M180,126 Q166,110 152,74", stroke="#c8372d", sw=5)
    return neck + mane + head + muzzle + ears + forelock + eye + nostril + mouth + bridle + ellipse(180, 112, 9.6, 6.4, fill=CHEEK, opacity=0.6)


def body_yj():
    legs = ""
    for x, dx in ((62, 0), (88, 4), (146, 0), (172, -4)):
        legs += path(f"M{x},220 L{x + dx},296", stroke=INK, sw=24) + path(f"M{x},220 L{x + dx},296", stroke=HORSE, sw=17)
        legs += rect(x + dx - 12, 292, 24, 14, fill="#8c8f99", stroke=INK, sw=3, rx=4)
    tail = path("M40,190 Q4,214 14,268 Q34,240 46,214 Z", fill=MANE, stroke=INK, sw=4)
    body = ellipse(118, 202, 84, 46, fill=HORSE, stroke=INK, sw=4.5)
    belly = path("M60,222 Q118,256 178,222 Q118,244 60,222 Z", fill=HORSE_SHADE)
    saddle = (path("M86,164 Q118,150 150,164 L146,196 Q118,204 90,196 Z", fill="#c8372d", stroke=INK, sw=4)
              + path("M92,192 Q118,200 144,192", stroke="#f7d154", sw=5)
              + rect(114, 196, 8, 28, fill="#8a5a2b", stroke=INK, sw=2.5, rx=3)
              + rect(108, 222, 20, 8, fill="#c4ccd6", stroke=INK, sw=2.5, rx=3))
    return ground_shadow(rx=100) + tail + legs + body + belly + saddle


def head_xtq(icon=False):
    ears = (path("M70,96 Q40,100 46,150 Q56,172 76,150 Z", fill="#f1dcc4", stroke=INK, sw=4)
            + path("M170,96 Q200,100 194,150 Q184,172 164,150 Z", fill="#f1dcc4", stroke=INK, sw=4))
    head = ellipse(120, 128, 56, 50, fill="#ffffff", stroke=INK, sw=4.5)
    spot = ellipse(140, 110, 16, 13, fill="#f1dcc4")
    eyes = round_eyes(120, 120, 22, 9)
    muzzle = ellipse(120, 146, 22, 15, fill="#fff6ec")
    nose = ellipse(120, 138, 9, 6, fill=INK)
    mouth = path("M108,150 Q114,156 120,150 Q126,156 132,150", stroke=INK, sw=3)
    tongue = path("M114,153 Q120,168 126,153 Z", fill="#ff8a9a", stroke=INK, sw=2.5)
    return ears + head + spot + eyes + muzzle + tongue + nose + mouth + cheeks(120, 140, 36, 7)


def body_xtq():
    tail = path("M164,270 Q204,262 198,222 Q188,246 160,252 Z", fill="#ffffff", stroke=INK, sw=4)
    body = path("M80,176 Q120,160 160,176 Q188,250 172,294 Q120,306 68,294 Q52,250 80,176 Z",
                fill="#ffffff", stroke=INK, sw=4.5)
    chest = ellipse(120, 232, 26, 40, fill="#fff6ec")
    paws = (ellipse(100, 294, 16, 11, fill="#ffffff", stroke=INK, sw=3.5)
            + ellipse(140, 294, 16, 11, fill="#ffffff", stroke=INK, sw=3.5))
    collar = (path("M82,180 Q120,196 158,180", stroke=INK, sw=14) + path("M82,180 Q120,196 158,180", stroke="#d9362b", sw=8)
              + circle(120, 196, 10, fill="#f7c52b", stroke=INK, sw=3) + line(114, 198, 126, 198, INK, 2))
    return ground_shadow(rx=70) + tail + body + chest + paws + collar


CHARACTERS = {
    # key: (body, head, icon backdrop colour, head box in the figure: left, top, side)
    "ts": (body_ts, head_ts, "#ffe3a3", (32, 0, 176)),
    "swk": (body_swk, head_swk, "#ffd0a0", (30, 20, 180)),
    "zbj": (body_zbj, head_zbj, "#ffd6e0", (22, 10, 196)),
    "ce": (body_ce, head_ce, "#cfe8dc", (32, 28, 176)),
    "yj": (body_yj, head_yj, "#d8e8fa", (84, 8, 164)),
    "xtq": (body_xtq, head_xtq, "#fff0c8", (34, 54, 172)),
}


def figure(key):
    body, head, _, _ = CHARACTERS[key]
    return body() + head()


# The tool a walker carries, across its icon behind the head with both ends showing, so the bar
# tells whose tool a stage picture shows (Ts's crown and Yj's horse head are their icons already).
def icon_tool(key):
    # The staff crosses up to the right; the rake's teeth and the spade's blade show at the
    # lower right, where the head leaves the most room.
    tools = {"swk": (lambda: swk_staff(0, 118, 236), 45), "zbj": (lambda: zbj_rake(0, 120, 177), 135),
             "ce": (lambda: ce_spade(0, 120, 173), 135)}
    if key not in tools:
        return ""
    draw, turn = tools[key]
    return f'<g transform="translate(75 78) rotate({turn}) scale(0.8)">{draw()}</g>'


def icon(key):
    _, head, backdrop, (x0, y0, side) = CHARACTERS[key]
    s = 150 / side
    back = (circle(75, 79, 68, fill=SHADOW, opacity=0.18) + circle(75, 75, 68, fill=backdrop, stroke="#ffffff", sw=5))
    return back + icon_tool(key) + group(head(icon=True), tx=-x0 * s, ty=-y0 * s, s=s)


def write_characters(root):
    for key in CHARACTERS:
        write(root, f"art/characters/{key}.svg", Doc(240, 320).render(figure(key)))
        write(root, f"art/characters/{key}_icon.svg", Doc(150, 150).render(icon(key)))


# [SECTION] UI pieces --------------------------------------------------------------------------
# One family: rounded shapes, a darker copy offset downwards as the shadow, a light band on top.

WARM = [(0, "#ffc05a"), (1, "#f0782a")]
CREAM = "#fff4dc"
WOOD = "#b8733a"


def soft_box(doc, x, y, w, h, r, grad_id, stops, edge=INK, sw=6, drop=8):
    fill = doc.lin(grad_id, stops)
    return (rect(x, y + drop, w, h, fill=SHADOW, rx=r, opacity=0.28)
            + rect(x, y, w, h, fill=fill, stroke=edge, sw=sw, rx=r)
            + rect(x + r * 0.6, y + sw + 3, w - r * 1.2, h * 0.28, fill="#ffffff", rx=h * 0.14, opacity=0.3))


def ui_button():
    d = Doc(420, 120)
    return d.render(soft_box(d, 8, 6, 404, 100, 46, "warm", WARM))


def ui_round():
    d = Doc(110, 110)
    fill = d.lin("warm", WARM)
    body = (circle(55, 60, 48, fill=SHADOW, opacity=0.28) + circle(55, 53, 48, fill=fill, stroke=INK, sw=5)
            + ellipse(55, 28, 28, 11, fill="#ffffff", opacity=0.32))
    return d.render(body)


def glyph(body):
    return Doc(64, 64).render(body)


WHITE_INK = dict(fill="#ffffff", stroke=INK, sw=4)


def note():
    return (path("M26,46 L26,14 L50,8 L50,40", stroke=INK, sw=10) + path("M26,46 L26,14 L50,8 L50,40", stroke="#ffffff", sw=5)
            + ellipse(19, 47, 10, 8, **WHITE_INK) + ellipse(43, 41, 10, 8, **WHITE_INK))


def speaker():
    return path("M8,24 L20,24 L34,10 L34,54 L20,40 L8,40 Z", **WHITE_INK)


def slash():
    return line(10, 56, 54, 8, INK, 11) + line(10, 56, 54, 8, "#ff5a4a", 6)


def waves():
    w = ""
    for r in (10, 20):
        d = f"M{40 + r * 0.35},{32 - r * 0.8} Q{40 + r * 1.1},32 {40 + r * 0.35},{32 + r * 0.8}"
        w += path(d, stroke=INK, sw=9) + path(d, stroke="#ffffff", sw=4.5)
    return w


def hourglass():
    """Not now: the pause button while a companion waits, the answer to a tap that came early."""
    sand = "#f2a92a"
    glass = "M20,12 L44,12 Q44,26 35,32 Q44,38 44,52 L20,52 Q20,38 29,32 Q20,26 20,12 Z"
    return (path(glass, **WHITE_INK) + path("M25,18 L39,18 Q37,25 32,28 Q27,25 25,18 Z", fill=sand)
            + path("M23,50 L41,50 Q40,42 32,39 Q24,42 23,50 Z", fill=sand)
            + rect(13, 6, 38, 8, rx=4, **WHITE_INK) + rect(13, 50, 38, 8, rx=4, **WHITE_INK))


ICONS = {
    "pause": lambda: rect(14, 10, 13, 44, rx=4, **WHITE_INK) + rect(37, 10, 13, 44, rx=4, **WHITE_INK),
    "wait": hourglass,
    "play": lambda: path("M18,8 L54,32 L18,56 Z", **WHITE_INK),
    "music_on": note,
    "music_off": lambda: note() + slash(),
    "sound_on": lambda: speaker() + waves(),
    "sound_off": lambda: speaker() + path("M42,24 L56,40 M56,24 L42,40", stroke=INK, sw=9)
    + path("M42,24 L56,40 M56,24 L42,40", stroke="#ff5a4a", sw=4.5),
    "home": lambda: path("M6,32 L32,8 L58,32 L50,32 L50,56 L14,56 L14,32 Z", **WHITE_INK)
    + rect(26, 38, 12, 18, fill="#f0782a", stroke=INK, sw=3, rx=3),
}


def ui_bar():
    # As wide as the widest view: its rounded ends show only past 2560.
    d = Doc(WIDE, 200)
    wood = d.lin("wood", [(0, "#d99a5b"), (1, "#a8612c")])
    e = WIDE
    body = (rect(0, 14, e, 186, fill=SHADOW, opacity=0.25)
            + path(f"M0,30 Q0,8 24,8 L{e - 24},8 Q{e},8 {e},30 L{e},200 L0,200 Z", fill=wood, stroke=INK, sw=6)
            + rect(16, 22, e - 32, 14, fill="#ffffff", rx=7, opacity=0.22))
    for x in range(60, e, 120):
        body += circle(x, 186, 5, fill=INK, opacity=0.25)
    return d.render(body)


def ui_slot():
    d = Doc(170, 170)
    inner = d.lin("inner", [(0, "#7a4722"), (1, "#9c5e2f")])
    body = (rect(6, 10, 158, 154, fill=SHADOW, rx=34, opacity=0.3)
            + rect(6, 6, 158, 154, fill=CREAM, stroke=INK, sw=5, rx=34)
            + rect(16, 16, 138, 134, fill=inner, rx=26, opacity=0.35))
    return d.render(body)


def ui_stage():
    d = Doc(56, 56)
    gold = d.rad("gold", [(0, "#fff2a8"), (1, "#f2a92a")], cx=0.4, cy=0.35, r=0.7)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 22 if i % 2 == 0 else 10
        pts.append((28 + r * math.cos(a), 30 + r * math.sin(a)))
    body = (circle(28, 31, 25, fill=SHADOW, opacity=0.25) + circle(28, 28, 25, fill="#fff4dc", stroke=INK, sw=3.5)
            + poly(pts, fill=gold, stroke=INK, sw=2.5))
    return d.render(body)


def parchment(doc, w, h, ribbon):
    paper = doc.lin("paper", [(0, "#fff8e6"), (1, "#f6dfb0")])
    body = (rect(14, 26, w - 28, h - 36, fill=SHADOW, rx=48, opacity=0.3)
            + rect(14, 14, w - 28, h - 36, fill=paper, stroke=INK, sw=7, rx=48)
            + rect(34, 34, w - 68, h - 76, stroke="#e2a85a", sw=4, rx=34))
    for cx, cy in ((46, 46), (w - 46, 46), (46, h - 54), (w - 46, h - 54)):
        body += circle(cx, cy, 10, fill="#f0782a", stroke=INK, sw=3)
    if ribbon:
        red = doc.lin("ribbon", [(0, "#ff7a5a"), (1, "#d9412f")])
        rw = w * 0.5
        x0 = (w - rw) / 2
        body += (path(f"M{x0 - 40},{-0 + 22} L{x0},{22} L{x0},{86} L{x0 - 40},{86} L{x0 - 20},{54} Z", fill="#b8322a", stroke=INK, sw=5)
                 + path(f"M{x0 + rw + 40},22 L{x0 + rw},22 L{x0 + rw},86 L{x0 + rw + 40},86 L{x0 + rw + 20},54 Z",
                        fill="#b8322a", stroke=INK, sw=5)
                 + rect(x0, 6, rw, 90, fill=red, stroke=INK, sw=6, rx=20))
    return body


def ui_panel():
    d = Doc(960, 640)
    return d.render(parchment(d, 960, 640, ribbon=True))


def ui_dialog():
    d = Doc(1000, 560)
    return d.render(parchment(d, 1000, 560, ribbon=False))


def ui_timer():
    d = Doc(420, 90)
    dark = d.lin("dark", [(0, "#6b3b22"), (1, "#4a2a1a")])
    body = (rect(6, 12, 408, 74, fill=SHADOW, rx=37, opacity=0.3)
            + rect(6, 6, 408, 74, fill=dark, stroke="#f7c52b", sw=5, rx=37)
            + circle(50, 43, 24, fill="#fff4dc", stroke=INK, sw=3.5)
            + line(50, 43, 50, 28, INK, 4) + line(50, 43, 61, 49, INK, 4))
    return d.render(body)


def ui_find_ring():
    d = Doc(260, 320)
    glow = d.rad("glow", [(0, "#fff7b0", 0.95), (0.55, "#ffd84a", 0.6), (1, "#ffb020", 0)])
    body = ellipse(130, 160, 128, 158, fill=glow)
    for x, y, r in ((40, 50, 12), (222, 80, 9), (214, 262, 13), (34, 250, 8), (130, 14, 8)):
        body += path(f"M{x},{y - r} Q{x},{y} {x + r},{y} Q{x},{y} {x},{y + r} Q{x},{y} {x - r},{y} Q{x},{y} {x},{y - r} Z",
                     fill="#ffffff")
    return d.render(body)


def ui_hand():
    """A hand pointing down, its fingertip at the bottom middle: "tap here"."""
    d = Doc(120, 140)
    glove = "#ffffff"
    finger = path("M50,136 Q40,134 40,120 L40,62 Q40,50 52,50 Q64,50 64,62 L64,120 Q64,134 50,136 Z",
                  fill=glove, stroke=INK, sw=5)
    fist = path("M30,70 Q24,40 40,26 L84,20 Q104,22 104,44 L102,82 Q98,100 78,100 L44,100 Q30,96 30,70 Z",
                fill=glove, stroke=INK, sw=5)
    knuckles = "".join(path(f"M{x},34 Q{x + 6},46 {x},58", stroke=INK, sw=3.5) for x in (66, 82))
    cuff = rect(38, 4, 70, 22, fill="#f0782a", stroke=INK, sw=5, rx=8)
    body = (path("M56,138 Q46,136 46,122 L46,66", stroke=SHADOW, sw=10, opacity=0.2)
            + fist + knuckles + finger + cuff)
    return d.render(body)


def ui_bubble():
    """A thought bubble with a question mark: the walker is not the one this place hides."""
    d = Doc(150, 150)
    q = ("M52,52 Q52,26 76,26 Q100,26 100,50 Q100,66 84,72 Q76,76 76,88 L76,94")
    body = (ellipse(76, 66, 64, 54, fill=SHADOW, opacity=0.2)
            + ellipse(74, 60, 64, 54, fill="#ffffff", stroke=INK, sw=5)
            + circle(40, 122, 12, fill="#ffffff", stroke=INK, sw=4) + circle(22, 140, 7, fill="#ffffff", stroke=INK, sw=3.5)
            + path(q, stroke=INK, sw=18) + path(q, stroke="#f0782a", sw=11)
            + circle(76, 110, 9, fill="#f0782a", stroke=INK, sw=4))
    return d.render(body)


def ui_not_yet():
    """A bubble with an hourglass: a companion tapped before it can join says "not yet"."""
    d = Doc(150, 150)
    body = (ellipse(76, 66, 64, 54, fill=SHADOW, opacity=0.2)
            + ellipse(74, 60, 64, 54, fill="#ffffff", stroke=INK, sw=5)
            + circle(40, 122, 12, fill="#ffffff", stroke=INK, sw=4) + circle(22, 140, 7, fill="#ffffff", stroke=INK, sw=3.5)
            + group(hourglass(), tx=42, ty=28))
    return d.render(body)


def ui_zzz():
    """Three rising Zs: a companion that showed itself is asleep until its walker is gone."""
    d = Doc(100, 100)
    body = ""
    for x, y, z in ((52, 8, 34), (28, 46, 24), (10, 74, 16)):
        zig = f"M{x},{y} L{x + z},{y} L{x},{y + z} L{x + z},{y + z}"
        body += path(zig, stroke=INK, sw=z * 0.42 + 5) + path(zig, stroke="#ffffff", sw=z * 0.42)
    return d.render(body)


def ui_badge():
    d = Doc(110, 110)
    ring = d.lin("badge", [(0, "#fff2a8"), (1, "#f2a92a")])
    body = (circle(55, 59, 50, fill=SHADOW, opacity=0.3) + circle(55, 55, 50, fill=ring, stroke=INK, sw=5)
            + circle(55, 55, 40, fill="#6b3b22", opacity=0.55))
    return d.render(body)


def ui_check():
    d = Doc(48, 48)
    tick = "M10,26 L20,36 L38,12"
    body = circle(24, 24, 21, fill="#3fae5a", stroke=INK, sw=3.5) + path(tick, stroke="#ffffff", sw=6)
    return d.render(body)


def ui_star():
    """A confetti star, white so the scene can tint it."""
    d = Doc(48, 48)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 22 if i % 2 == 0 else 9
        pts.append((24 + r * math.cos(a), 25 + r * math.sin(a)))
    return d.render(poly(pts, fill="#ffffff", stroke="#ffffff", sw=2))


def cloud_puff(cx, cy, s, fill, stroke=None, sw=None):
    return "".join(circle(cx + dx * s, cy + dy * s, r * s, fill=fill, stroke=stroke, sw=sw)
                   for dx, dy, r in ((-60, 10, 42), (-20, -18, 55), (30, -8, 50), (70, 14, 38), (0, 20, 48)))


def ui_transition():
    d = Doc(WIDE, H)
    body = rect(X0, 0, WIDE, H, fill="#fff8ee")
    for i, (x, y, s) in enumerate(((-200, 300, 2.6), (-160, 860, 2.5), (2100, 260, 2.5), (2120, 820, 2.7),
                                   (120, 120, 2.2), (640, 60, 2.6), (1200, 140, 2.4), (1780, 80, 2.3),
                                   (300, 560, 2.8), (980, 520, 3.0), (1640, 600, 2.7),
                                   (100, 980, 2.4), (720, 1020, 2.6), (1360, 990, 2.5), (1900, 1000, 2.2))):
        body += cloud_puff(x, y + 14, s, "#e8d8c4") + cloud_puff(x, y, s, "#ffffff")
    return d.render(group(body, tx=PAD))


def ui_ad():
    d = Doc(WIDE, H)
    bg = d.lin("adbg", [(0, "#2a1f4a"), (1, "#5a2b6e")])
    ray = d.rad("adglow", [(0, "#ffcf6a", 0.55), (1, "#ffcf6a", 0)])
    body = rect(X0, 0, WIDE, H, fill=bg) + ellipse(960, 500, 760, 420, fill=ray)
    for i in range(16):
        a0 = i * math.pi / 8
        a1 = a0 + math.pi / 16
        body += poly([(960, 500), (960 + 1400 * math.cos(a0), 500 + 1400 * math.sin(a0)),
                      (960 + 1400 * math.cos(a1), 500 + 1400 * math.sin(a1))], fill="#ffffff", opacity=0.05)
    body += (rect(360, 200, 1200, 640, fill=SHADOW, rx=60, opacity=0.35)
             + rect(360, 186, 1200, 640, fill="#fff4dc", stroke="#f7c52b", sw=10, rx=60)
             + rect(400, 226, 1120, 560, fill="#ffe7b0", rx=40))
    for k, x in zip(("swk", "zbj", "xtq"), (520, 840, 1160)):
        body += group(figure(k), tx=x, ty=420, s=1.0)
    return d.render(group(body, tx=PAD))


TITLE_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"


def title_outline(text, face="Noto Sans CJK SC"):
    """The text as one path in font units (y up) and its advance width, from Noto Sans CJK Bold."""
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.ttLib import TTCollection
    font = next(f for f in TTCollection(TITLE_FONT).fonts if f["name"].getDebugName(1) == face)
    glyphs, cmap = font.getGlyphSet(), font.getBestCmap()
    d, x = "", 0
    for ch in text:
        name = cmap[ord(ch)]
        pen = SVGPathPen(glyphs)
        glyphs[name].draw(pen)
        if pen.getCommands():
            d += f'<path transform="translate({x} 0)" d="{pen.getCommands()}"/>'
        x += glyphs[name].width
    return d, x


def ui_title():
    d = Doc(1100, 300)
    outline, width = title_outline("partywalk")
    k = min(980 / width, 0.26)
    tx, ty = (1100 - width * k) / 2, 212
    gold = d.lin("titlegold", [(0, "#fff6c8"), (0.5, "#ffd24a"), (1, "#f59a2a")], y1=1, y2=0)  # glyphs are y-up

    def layer(dy, fill, stroke, sw):
        a = f' fill="{fill}"' + (f' stroke="{stroke}" stroke-width="{sw / k:.1f}" stroke-linejoin="round"' if stroke else "")
        return f'<g transform="translate({tx:.1f} {ty + dy:.1f}) scale({k:.4f} {-k:.4f})"{a}>{outline}</g>'

    body = (ellipse(550, 170, 540, 120, fill="#ffffff", opacity=0.25)
            + layer(10, SHADOW, SHADOW, 26) + layer(0, INK, INK, 26) + layer(0, "#f0782a", "#f0782a", 12)
            + layer(0, gold, None, 0))
    for x, y, r in ((70, 70, 16), (1030, 60, 20), (980, 250, 12), (120, 250, 10)):
        body += path(f"M{x},{y - r} Q{x},{y} {x + r},{y} Q{x},{y} {x},{y + r} Q{x},{y} {x - r},{y} Q{x},{y} {x},{y - r} Z",
                     fill="#fff6c8", stroke=INK, sw=3)
    return d.render(body)


def ui_menu_bg():
    d = Doc(WIDE, H)
    rng = random.Random(7)
    body = day_back(d, rng, [(260, 800, 420, True), (960, 1100, 360, True), (1660, 900, 460, False)],
                    [(120, 1.0), (700, 0.7), (1250, 0.7), (1820, 0.9)], pagoda(1660, 160, 0.5, tiers=3), sun_at=(1760, 130))
    body += grass(rng, 30, 900, 1070, "#6aa84a")
    # the party on the road, leaving the middle to the title and the buttons
    for key, x in (("ts", 130), ("swk", 330), ("zbj", 540), ("ce", 1380), ("yj", 1600), ("xtq", 1800)):
        body += group(figure(key), tx=x - 120 * 0.9, ty=WALK_Y + 40 - 160 * 0.9, s=0.9)
    return d.render(group(body, tx=PAD))


def write_ui(root):
    pieces = {"button": ui_button, "round": ui_round, "bar": ui_bar, "slot": ui_slot, "stage": ui_stage,
              "panel": ui_panel, "dialog": ui_dialog, "timer": ui_timer, "find_ring": ui_find_ring,
              "transition": ui_transition, "ad": ui_ad, "title": ui_title, "menu_bg": ui_menu_bg,
              "hand": ui_hand, "bubble": ui_bubble, "not_yet": ui_not_yet, "zzz": ui_zzz, "badge": ui_badge,
              "check": ui_check, "star": ui_star}
    for name, make in pieces.items():
        write(root, f"art/ui/{name}.svg", make())
    for name, make in ICONS.items():
        write(root, f"art/ui/{name}.svg", glyph(make()))

# [SECTION] Scene pieces -----------------------------------------------------------------------
# In a level the top edge carries the stage markers (left), the countdown (middle) and the
# pause button (right): the sun and the moon stay clear of them.
# Scene pictures are 1920x1080 with y down; the game's canvas has its origin at the centre and y
# up, so a canvas point (x, y) is drawn at (x + 960, 540 - y). Walkers stand on canvas y -170
# (picture y 710) and the party bar covers canvas y -540 to -340 (picture y 880 to 1080): that
# band holds only plain ground and the walk line only the path.

W, H = 1920, 1080
# Backgrounds reach PAD past both sides of the canvas, so a screen wider than 16:9 (the game
# fills it up to 2560 wide) shows more scenery instead of bars. Their pictures are WIDE x H and
# the 1920-wide composition sits in their middle; X0..X1 spans them in composition units.
PAD = 320
WIDE = W + 2 * PAD
X0, X1 = -PAD, W + PAD
WALK_Y = 710
BAR_TOP = 880


def to_picture(x, y):
    return x + 960, 540 - y


def sky(doc, theme):
    stops = {"day": [(0, "#6ec3f0"), (1, "#d8f1ff")],
             "dusk": [(0, "#5a4a8e"), (0.55, "#f08a6a"), (1, "#ffd49a")],
             "night": [(0, "#0f1a3e"), (1, "#33407a")]}[theme]
    return rect(X0, 0, WIDE, 720, fill=doc.lin("sky_" + theme, stops))


def sun(x, y, r):
    rays = "".join(line(x + (r + 14) * math.cos(a), y + (r + 14) * math.sin(a),
                        x + (r + 40) * math.cos(a), y + (r + 40) * math.sin(a), "#ffe27a", 10)
                   for a in [i * math.pi / 6 for i in range(12)])
    return rays + circle(x, y, r, fill="#ffe27a", stroke="#ffc94a", sw=6)


def moon(x, y, r):
    return (circle(x, y, r * 1.5, fill="#fff6c8", opacity=0.12) + circle(x, y, r, fill="#fff3c0")
            + circle(x - r * 0.3, y - r * 0.2, r * 0.18, fill="#f0e0a0") + circle(x + r * 0.35, y + r * 0.3, r * 0.12, fill="#f0e0a0"))


def stars(rng, n, y_max=520):
    out = ""
    for _ in range(n):
        x, y, r = rng.uniform(X0, X1), rng.uniform(10, y_max), rng.uniform(1.5, 4)
        out += circle(x, y, r, fill="#fff8d8", opacity=round(rng.uniform(0.5, 1), 2))
    return out


def cloud(x, y, s, fill="#ffffff", shade="#d9e8f2", front=False):
    if front:  # the lowest puffs only, drawn over whatever sits on the cloud
        return "".join(circle(x + dx * s, y + dy * s, r * s, fill=fill) for dx, dy, r in ((-56, 84, 30), (4, 90, 34), (60, 82, 28)))
    return cloud_puff(x, y + 10 * s, s, shade) + cloud_puff(x, y, s, fill)


def mountain(x, base, w, h, fill, snow=None):
    d = (f"M{x - w / 2:.0f},{base} Q{x - w * 0.18:.0f},{base - h * 0.7:.0f} {x - w * 0.04:.0f},{base - h:.0f} "
         f"Q{x:.0f},{base - h * 1.04:.0f} {x + w * 0.05:.0f},{base - h:.0f} Q{x + w * 0.2:.0f},{base - h * 0.7:.0f} {x + w / 2:.0f},{base} Z")
    out = path(d, fill=fill, stroke=INK, sw=3)
    if snow:
        out += path(f"M{x - w * 0.1:.0f},{base - h * 0.8:.0f} Q{x:.0f},{base - h * 1.04:.0f} {x + w * 0.1:.0f},{base - h * 0.8:.0f} "
                    f"L{x + w * 0.04:.0f},{base - h * 0.74:.0f} L{x:.0f},{base - h * 0.8:.0f} L{x - w * 0.05:.0f},{base - h * 0.74:.0f} Z",
                    fill=snow)
    return out


def hill(x, base, w, h, fill):
    return ellipse(x, base, w / 2, h, fill=fill, stroke=INK, sw=3)


def pine(x, base, s, dark="#2f7a4a", light="#4a9e5c"):
    out = rect(x - 8 * s, base - 50 * s, 16 * s, 50 * s, fill="#7b4a26", stroke=INK, sw=3)
    for i, (w, y) in enumerate(((90, 40), (74, 90), (56, 136))):
        out += poly([(x - w * s, base - y * s), (x, base - (y + 80) * s), (x + w * s, base - y * s)],
                    fill=dark if i % 2 == 0 else light, stroke=INK, sw=3)
    return out


def round_tree(x, base, s, leaf="#58a85a", trunk="#7b4a26"):
    return (rect(x - 10 * s, base - 80 * s, 20 * s, 80 * s, fill=trunk, stroke=INK, sw=3)
            + circle(x - 36 * s, base - 110 * s, 46 * s, fill=leaf, stroke=INK, sw=3)
            + circle(x + 36 * s, base - 110 * s, 46 * s, fill=leaf, stroke=INK, sw=3)
            + circle(x, base - 150 * s, 56 * s, fill=leaf, stroke=INK, sw=3)
            + circle(x - 14 * s, base - 164 * s, 18 * s, fill="#ffffff", opacity=0.18))


def roof(x, y, w, h, fill, ink=INK):
    """A curved Chinese roof whose eaves tip upwards; (x, y) is the middle of its lower edge."""
    return path(f"M{x - w / 2 - 20:.0f},{y - h * 0.2:.0f} Q{x - w / 2 + 10:.0f},{y:.0f} {x - w * 0.3:.0f},{y:.0f} "
                f"L{x + w * 0.3:.0f},{y:.0f} Q{x + w / 2 - 10:.0f},{y:.0f} {x + w / 2 + 20:.0f},{y - h * 0.2:.0f} "
                f"Q{x + w * 0.3:.0f},{y - h * 0.5:.0f} {x + w * 0.2:.0f},{y - h:.0f} L{x - w * 0.2:.0f},{y - h:.0f} "
                f"Q{x - w * 0.3:.0f},{y - h * 0.5:.0f} {x - w / 2 - 20:.0f},{y - h * 0.2:.0f} Z", fill=fill, stroke=ink, sw=4)


def temple(x, base, s, door_open=False, wall="#f6e3c0", pillar="#c8372d", tile="#3f6b8a"):
    """A small hall; its doorway is centred at (x, base - 130 s), 110 s wide and 180 s tall."""
    out = rect(x - 190 * s, base - 20 * s, 380 * s, 20 * s, fill="#b9a58a", stroke=INK, sw=3)
    out += rect(x - 160 * s, base - 220 * s, 320 * s, 200 * s, fill=wall, stroke=INK, sw=3)
    for px in (-150, -80, 70, 140):
        out += rect(x + px * s, base - 220 * s, 12 * s, 200 * s, fill=pillar, stroke=INK, sw=2)
    door = "#2a1a12" if door_open else "#b8462e"
    out += rect(x - 55 * s, base - 220 * s, 110 * s, 200 * s, fill=door, stroke=INK, sw=3)
    if not door_open:
        out += line(x, base - 220 * s, x, base - 20 * s, INK, 3) + circle(x - 12 * s, base - 120 * s, 5 * s, fill="#f7c52b") \
            + circle(x + 12 * s, base - 120 * s, 5 * s, fill="#f7c52b")
    out += roof(x, base - 215 * s, 360 * s, 70 * s, tile)
    out += rect(x - 120 * s, base - 300 * s, 240 * s, 30 * s, fill=wall, stroke=INK, sw=3)
    out += roof(x, base - 290 * s, 260 * s, 60 * s, tile)
    return out


def pagoda(x, base, s, tiers=5, wall="#f6e3c0", tile="#a8462e"):
    out = ""
    for i in range(tiers):
        w = (150 - i * 18) * s
        y = base - i * 70 * s
        out += rect(x - w / 2 + 10 * s, y - 60 * s, w - 20 * s, 60 * s, fill=wall, stroke=INK, sw=3)
        out += roof(x, y - 55 * s, w + 10 * s, 30 * s, tile)
    top = base - tiers * 70 * s
    return out + line(x, top + 10 * s, x, top - 40 * s, INK, 5) + circle(x, top - 40 * s, 7 * s, fill="#f7c52b", stroke=INK, sw=2)


def house(x, base, s, door_open=False, wall="#f7f1e6", tile="#474a5e", door_h=240):
    """A white-walled village house; its doorway is centred at (x, base - 120 s)."""
    out = rect(x - 150 * s, base - 220 * s, 300 * s, 220 * s, fill=wall, stroke=INK, sw=3)
    out += rect(x - 150 * s, base - 30 * s, 300 * s, 30 * s, fill="#c9c2b4", stroke=INK, sw=2)
    dw = 120 if door_h >= 200 else 80
    out += rect(x - dw / 2 * s, base - door_h * s, dw * s, door_h * s, fill="#2a1a12" if door_open else "#8a5a2b", stroke=INK, sw=3)
    if not door_open:
        out += line(x, base - door_h * s, x, base, INK, 3)
    for wx in (-120, 80):
        out += rect(x + wx * s, base - 190 * s, 40 * s, 40 * s, fill="#ffd27a", stroke=INK, sw=3)
    out += roof(x, base - 230 * s, 320 * s, 70 * s, tile)
    # stepped gable walls, the mark of a river town
    for side in (-1, 1):
        gx = x + side * 170 * s
        out += poly([(gx - 24 * s, base - 230 * s), (gx - 24 * s, base - 300 * s), (gx + 24 * s, base - 300 * s), (gx + 24 * s, base - 230 * s)],
                    fill=wall, stroke=INK, sw=3) + rect(gx - 30 * s, base - 310 * s, 60 * s, 14 * s, fill=tile, stroke=INK, sw=2)
    return out


def willow(x, base, s, leaf="#7fb85a", dark="#5a9444"):
    out = path(f"M{x - 14 * s},{base} Q{x - 4 * s},{base - 120 * s} {x - 24 * s},{base - 220 * s} L{x + 24 * s},{base - 220 * s} "
               f"Q{x + 10 * s},{base - 120 * s} {x + 14 * s},{base} Z", fill="#6b4424", stroke=INK, sw=3)
    out += ellipse(x, base - 260 * s, 150 * s, 80 * s, fill=dark, stroke=INK, sw=3)
    for i in range(-6, 7):
        sx = x + i * 24 * s
        d = f"M{sx:.0f},{base - 270 * s:.0f} Q{sx + 12 * s:.0f},{base - 180 * s:.0f} {sx - 4 * s:.0f},{base - (110 + abs(i) * 12) * s:.0f}"
        out += path(d, stroke=INK, sw=9 * s) + path(d, stroke=leaf, sw=5 * s)
    return out


def river(doc, top, bottom, theme):
    stops = {"dusk": [(0, "#e89a7a"), (1, "#7a6aa8")], "night": [(0, "#2a3a6a"), (1, "#1a2448")]}[theme]
    out = rect(X0, top, WIDE, bottom - top, fill=doc.lin("river_" + theme, stops))
    for i in range(18):
        y = top + 14 + (i % 3) * (bottom - top - 28) / 2
        x = (i * 157) % WIDE - PAD
        out += path(f"M{x},{y:.0f} q20,-8 40,0 q20,8 40,0", stroke="#ffffff", sw=3, opacity=0.4)
    return out


def boat(x, y, s, awning="#3d4f7a"):
    """A covered river boat; the awning's opening is centred about (x, y - 20 s)."""
    hull = path(f"M{x - 180 * s},{y + 40 * s} Q{x},{y + 110 * s} {x + 180 * s},{y + 40 * s} L{x + 150 * s},{y + 80 * s} "
                f"Q{x},{y + 130 * s} {x - 150 * s},{y + 80 * s} Z", fill="#8a5a2b", stroke=INK, sw=3)
    cover = path(f"M{x - 120 * s},{y + 60 * s} L{x - 120 * s},{y - 60 * s} Q{x},{y - 170 * s} {x + 120 * s},{y - 60 * s} "
                 f"L{x + 120 * s},{y + 60 * s} Z", fill=awning, stroke=INK, sw=3)
    ribs = "".join(line(x + dx * s, y - (120 - abs(dx) * 0.4) * s, x + dx * s, y + 60 * s, "#2a3050", 4) for dx in (-60, 0, 60))
    return cover + ribs + hull


def reeds(x, base, s, leaf="#6a9a4a", tip="#8a5a2b"):
    out = ""
    for i in range(-5, 6):
        bx = x + i * 16 * s
        top = base - (170 - abs(i) * 14) * s
        out += path(f"M{bx:.0f},{base} Q{bx + i * 4 * s:.0f},{(base + top) / 2:.0f} {bx + i * 8 * s:.0f},{top:.0f}", stroke=INK, sw=8 * s)
        out += path(f"M{bx:.0f},{base} Q{bx + i * 4 * s:.0f},{(base + top) / 2:.0f} {bx + i * 8 * s:.0f},{top:.0f}", stroke=leaf, sw=4 * s)
        if i % 2 == 0:
            out += ellipse(bx + i * 8 * s, top, 6 * s, 16 * s, fill=tip, stroke=INK, sw=2)
    return out


def bush(x, y, s, leaf="#4f9e4f", light="#6cbf5c", flower="#ff8aa8"):
    """A round bush about 300 s wide centred on (x, y)."""
    out = ""
    for dx, dy, r in ((-100, 40, 70), (100, 40, 70), (-50, -20, 85), (55, -14, 80), (0, 50, 80)):
        out += circle(x + dx * s, y + dy * s, r * s, fill=leaf, stroke=INK, sw=3.5)
    for dx, dy, r in ((-60, -50, 26), (40, -60, 22)):
        out += circle(x + dx * s, y + dy * s, r * s, fill=light, opacity=0.7)
    for dx, dy in ((-90, 10), (-20, -60), (60, -20), (110, 50), (-40, 70), (30, 60)):
        out += circle(x + dx * s, y + dy * s, 10 * s, fill=flower, stroke=INK, sw=2) + circle(x + dx * s, y + dy * s, 4 * s, fill="#fff2a0")
    return out


def bush_front(x, y, s, leaf="#4f9e4f"):
    return "".join(circle(x + dx * s, y + dy * s, r * s, fill=leaf, stroke=INK, sw=3.5)
                   for dx, dy, r in ((-90, 132, 40), (-30, 140, 44), (40, 138, 42), (100, 132, 38)))


def rock(x, y, s, fill="#a39a8e", dark="#857b70"):
    """A boulder about 320 s wide centred on (x, y)."""
    return (path(f"M{x - 160 * s},{y + 110 * s} Q{x - 180 * s},{y - 40 * s} {x - 70 * s},{y - 110 * s} Q{x + 10 * s},{y - 150 * s} "
                 f"{x + 90 * s},{y - 100 * s} Q{x + 180 * s},{y - 40 * s} {x + 160 * s},{y + 110 * s} Z", fill=fill, stroke=INK, sw=4)
            + path(f"M{x + 40 * s},{y - 100 * s} Q{x + 140 * s},{y - 30 * s} {x + 130 * s},{y + 100 * s} L{x + 150 * s},{y + 100 * s} "
                   f"Q{x + 160 * s},{y - 40 * s} {x + 60 * s},{y - 110 * s} Z", fill=dark)
            + ellipse(x - 60 * s, y - 70 * s, 30 * s, 14 * s, fill="#ffffff", opacity=0.25, rot=-25)
            + path(f"M{x - 150 * s},{y + 110 * s} Q{x - 100 * s},{y + 90 * s} {x - 60 * s},{y + 110 * s}", fill="#6a9a4a", stroke=INK, sw=3))


def taihu_rock(x, y, s, fill="#8f9cae"):
    """A garden rock full of holes, about 260 s wide centred on (x, y)."""
    out = path(f"M{x - 110 * s},{y + 150 * s} Q{x - 150 * s},{y + 40 * s} {x - 90 * s},{y - 30 * s} Q{x - 140 * s},{y - 110 * s} "
               f"{x - 50 * s},{y - 150 * s} Q{x + 10 * s},{y - 190 * s} {x + 60 * s},{y - 130 * s} Q{x + 150 * s},{y - 90 * s} "
               f"{x + 100 * s},{y - 10 * s} Q{x + 160 * s},{y + 60 * s} {x + 110 * s},{y + 150 * s} Z", fill=fill, stroke=INK, sw=4)
    for dx, dy, rx, ry in ((-40, -90, 22, 16), (40, -40, 18, 24), (-50, 40, 26, 18), (50, 90, 16, 12)):
        out += ellipse(x + dx * s, y + dy * s, rx * s, ry * s, fill="#4a5468", stroke=INK, sw=2.5)
    return out


def peony(x, y, s, leaf="#3f7a4a", petal="#ff7aa8"):
    """A flowering peony bush about 300 s wide centred on (x, y)."""
    out = bush(x, y, s, leaf=leaf, light="#5a9e62", flower=petal)
    for dx, dy in ((-80, -30), (30, -70), (90, 20), (-20, 40)):
        cx, cy = x + dx * s, y + dy * s
        out += "".join(circle(cx + 14 * s * math.cos(a), cy + 14 * s * math.sin(a), 14 * s, fill=petal, stroke=INK, sw=2)
                       for a in [i * math.pi / 3 for i in range(6)])
        out += circle(cx, cy, 10 * s, fill="#ffd24a", stroke=INK, sw=2)
    return out


def lantern(x, y, s, lit=True):
    glow = circle(x, y, 70 * s, fill="#ffb84a", opacity=0.18) if lit else ""
    return (glow + line(x, y - 80 * s, x, y - 40 * s, INK, 3)
            + ellipse(x, y, 42 * s, 36 * s, fill="#e0402e", stroke=INK, sw=3)
            + path(f"M{x},{y - 36 * s} Q{x - 22 * s},{y} {x},{y + 36 * s} M{x},{y - 36 * s} Q{x + 22 * s},{y} {x},{y + 36 * s}",
                   stroke="#a8281e", sw=2.5)
            + rect(x - 18 * s, y - 44 * s, 36 * s, 10 * s, fill="#f7c52b", stroke=INK, sw=2)
            + rect(x - 18 * s, y + 34 * s, 36 * s, 10 * s, fill="#f7c52b", stroke=INK, sw=2)
            + line(x, y + 44 * s, x, y + 70 * s, "#f7c52b", 4))


def palace_wall(top, base, fill="#b8423a", tile="#3a3f5a"):
    out = rect(X0, top, WIDE, base - top, fill=fill, stroke=INK, sw=3)
    out += rect(X0 - 10, top - 26, WIDE + 20, 30, fill=tile, stroke=INK, sw=3)
    for x in range(-336, X1, 48):
        out += path(f"M{x},{top - 26} q24,-14 48,0", fill=tile, stroke=INK, sw=2)
    return out


def moon_gate(x, y, r):
    """A round opening in the garden wall centred at (x, y)."""
    return (circle(x, y, r + 22, fill="#e9d6b0", stroke=INK, sw=4)
            + circle(x, y, r, fill="#1c2446", stroke=INK, sw=4)
            + ellipse(x, y + r * 0.75, r * 0.8, r * 0.2, fill="#2c3a5e"))


def pavilion(x, base, s, tile="#2e4a6a", pillar="#b8423a"):
    out = rect(x - 170 * s, base - 24 * s, 340 * s, 24 * s, fill="#c9c2b4", stroke=INK, sw=3)
    for px in (-140, -50, 40, 130):
        out += rect(x + px * s, base - 220 * s, 14 * s, 200 * s, fill=pillar, stroke=INK, sw=2)
    out += path(f"M{x - 150 * s},{base - 90 * s} L{x + 150 * s},{base - 90 * s}", stroke=pillar, sw=8 * s)
    out += roof(x, base - 215 * s, 360 * s, 110 * s, tile)
    return out + line(x, base - 325 * s, x, base - 360 * s, INK, 5) + circle(x, base - 362 * s, 8 * s, fill="#f7c52b", stroke=INK, sw=2)


def tower(x, base, s, window_open=False, wall="#e9d6b0", tile="#2e4a6a", pillar="#b8423a"):
    """A two-storey palace tower; its upper window is centred at (x, base - 300 s), 150 s wide, 180 s tall."""
    out = rect(x - 160 * s, base - 200 * s, 320 * s, 200 * s, fill=wall, stroke=INK, sw=3)
    out += rect(x - 50 * s, base - 160 * s, 100 * s, 160 * s, fill="#8a3a2a", stroke=INK, sw=3)
    out += roof(x, base - 195 * s, 360 * s, 50 * s, tile)
    out += rect(x - 130 * s, base - 420 * s, 260 * s, 230 * s, fill=wall, stroke=INK, sw=3)
    for px in (-130, 118):
        out += rect(x + px * s, base - 420 * s, 12 * s, 230 * s, fill=pillar, stroke=INK, sw=2)
    out += rect(x - 75 * s, base - 390 * s, 150 * s, 180 * s, fill="#1c2446" if window_open else "#ffd27a", stroke=INK, sw=3, rx=10 * s)
    if not window_open:
        for k in range(1, 4):
            out += line(x - 75 * s + k * 37.5 * s, base - 390 * s, x - 75 * s + k * 37.5 * s, base - 210 * s, "#8a3a2a", 4)
        out += line(x - 75 * s, base - 300 * s, x + 75 * s, base - 300 * s, "#8a3a2a", 4)
    out += roof(x, base - 415 * s, 320 * s, 90 * s, tile)
    return out


def ground(doc, theme, horizon):
    """Ground from the horizon down, the path along the walk line and a plain band under the bar."""
    g = {"day": ("#9ed36a", "#7cb84e", "#e8d2a0", "#cdb07a"),
         "dusk": ("#b7b86a", "#8e9a52", "#e0b98a", "#c09468"),
         "night": ("#3e5e4e", "#2e4a3e", "#8a8aa0", "#6e6e88")}[theme]
    fill = doc.lin("ground_" + theme, [(0, g[0]), (1, g[1])])
    out = rect(X0, horizon, WIDE, H - horizon, fill=fill)
    road = doc.lin("road_" + theme, [(0, g[2]), (1, g[3])])
    top, bottom = WALK_Y - 80, WALK_Y + 150
    out += path(f"M{X0},{top} Q960,{top - 24} {X1},{top} L{X1},{bottom} Q960,{bottom + 14} {X0},{bottom} Z", fill=road, stroke=INK, sw=3)
    if theme == "night":
        for x in range(-360, X1, 120):  # garden paving
            out += line(x + 40, top + 6, x + 20, bottom - 4, "#5e5e78", 3, opacity=0.6)
    else:
        for x in range(-380, X1, 220):
            out += ellipse(x, top + 40 + (x % 3) * 30, 16, 7, fill=g[3], opacity=0.8)
    return out


def grass(rng, n, y0, y1, fill):
    out = ""
    for _ in range(n):
        x, y = rng.uniform(X0 + 20, X1 - 20), rng.uniform(y0, y1)
        out += path(f"M{x - 10:.0f},{y:.0f} l4,-16 l6,12 l6,-18 l4,22 Z", fill=fill)
    return out


def flowers(rng, n, y0, y1, colours=("#ff8aa8", "#fff2a0", "#ffffff", "#c8a0ff")):
    out = ""
    for _ in range(n):
        x, y, c = rng.uniform(X0 + 20, X1 - 20), rng.uniform(y0, y1), rng.choice(colours)
        out += "".join(circle(x + 5 * math.cos(a), y + 5 * math.sin(a), 4, fill=c) for a in [k * math.pi * 0.4 for k in range(5)])
        out += circle(x, y, 2.5, fill="#f2a92a")
    return out


def birds(rng, n, avoid, colour=INK):
    out, placed = "", 0
    while placed < n:
        x, y = rng.uniform(300, 1600), rng.uniform(160, 420)
        if math.hypot(x - avoid[0], y - avoid[1]) < 260:
            continue
        r = rng.uniform(9, 15)
        out += path(f"M{x - r:.0f},{y:.0f} Q{x - r / 2:.0f},{y - r * 0.7:.0f} {x:.0f},{y:.0f} "
                    f"Q{x + r / 2:.0f},{y - r * 0.7:.0f} {x + r:.0f},{y:.0f}", stroke=colour, sw=3)
        placed += 1
    return out


def stone_lantern(x, base, s=1.0):
    return (rect(x - 30 * s, base - 16 * s, 60 * s, 16 * s, fill="#b9b2a6", stroke=INK, sw=3)
            + rect(x - 10 * s, base - 70 * s, 20 * s, 56 * s, fill="#c9c2b4", stroke=INK, sw=3)
            + rect(x - 26 * s, base - 110 * s, 52 * s, 42 * s, fill="#c9c2b4", stroke=INK, sw=3)
            + rect(x - 12 * s, base - 100 * s, 24 * s, 22 * s, fill="#ffd27a", stroke=INK, sw=2)
            + poly([(x - 40 * s, base - 108 * s), (x, base - 140 * s), (x + 40 * s, base - 108 * s)], fill="#a39a8e", stroke=INK, sw=3))


def bridge(x, top, bottom, w=360, stone="#d8cbb4"):
    """An arched stone bridge across the river band, centred on x."""
    deck = top - 40
    return (path(f"M{x - w / 2},{bottom} L{x - w / 2 + 30},{deck + 10} Q{x},{deck - 60} {x + w / 2 - 30},{deck + 10} L{x + w / 2},{bottom} "
                 f"L{x + 70},{bottom} Q{x},{deck + 20} {x - 70},{bottom} Z", fill=stone, stroke=INK, sw=4)
            + path(f"M{x - w / 2 + 30},{deck + 10} Q{x},{deck - 60} {x + w / 2 - 30},{deck + 10}", stroke="#b8a88a", sw=8)
            + "".join(rect(x + dx - 5, deck - 30 + abs(dx) * 0.16, 10, 26, fill=stone, stroke=INK, sw=2) for dx in (-120, -60, 0, 60, 120)))


def lantern_string(x0, x1, y, sag, n):
    out = path(f"M{x0},{y} Q{(x0 + x1) / 2},{y + sag * 2} {x1},{y}", stroke=INK, sw=2.5)
    for k in range(1, n + 1):
        t = k / (n + 1)
        lx = x0 + (x1 - x0) * t
        ly = y + sag * 2 * 2 * t * (1 - t) * 1.0 + 16
        out += ellipse(lx, ly, 11, 14, fill="#e0402e", stroke=INK, sw=2) + rect(lx - 6, ly - 17, 12, 5, fill="#f7c52b")
    return out


def fireflies(rng, n, y0, y1):
    out = ""
    for _ in range(n):
        x, y = rng.uniform(X0 + 40, X1 - 40), rng.uniform(y0, y1)
        out += circle(x, y, 9, fill="#fff27a", opacity=0.25) + circle(x, y, 3.5, fill="#fff9c0")
    return out


def companion(key, x, y, size=0.82, asleep=False):
    """The companion about 200x260, centred on the picture point (x, y)."""
    global SLEEPING
    SLEEPING = asleep
    try:
        return group(figure(key), tx=x - 120 * size, ty=y - 160 * size, s=size)
    finally:
        SLEEPING = False


def sparkles(x, y):
    out = ""
    for dx, dy, r in ((-130, -120, 16), (120, -140, 12), (140, 60, 14), (-140, 80, 10)):
        cx, cy = x + dx, y + dy
        out += path(f"M{cx},{cy - r} Q{cx},{cy} {cx + r},{cy} Q{cx},{cy} {cx},{cy + r} Q{cx},{cy} {cx - r},{cy} Q{cx},{cy} {cx},{cy - r} Z",
                    fill="#fff6c8", stroke=INK, sw=2)
    return out


# [SECTION] Clues ------------------------------------------------------------------------------
# The closed picture of a stage names who can find its companion: the finder's own thing lies at
# the edge of the hiding place (the monk's crown, the monkey's staff, the pig's rake, the sand
# monk's spade, the horse's shoe), the same thing the finder wears or carries in its bar icon, so
# a careful player sends the right walker the first time. Stage N is found by the walker with
# character code N: Ts, Swk, Zbj, Ce, Yj.

def rotated(body, deg, x, y):
    return f'<g transform="rotate({deg} {fmt(x)} {fmt(y)})">{body}</g>'


def stroke2(d, colour, sw):
    return path(d, stroke=INK, sw=sw + 6) + path(d, stroke=colour, sw=sw)


def ts_crown(cx, cy, s=1.0):
    """Ts's five-lobed crown with its red band, centred on (cx, cy): the hat of his figure."""
    return group(_crown(), tx=cx - 120 * s, ty=cy - 62 * s, s=s)


def _crown():
    hat = ""
    for x, y, r in [(72, 56, 22), (95, 46, 24), (120, 40, 26), (145, 46, 24), (168, 56, 22)]:
        hat += path(f"M{x - r},{y + 24} Q{x - r},{y - r * 0.8} {x},{y - r * 1.25} "
                    f"Q{x + r},{y - r * 0.8} {x + r},{y + 24} Z", fill="#f2c14e", stroke=INK, sw=4)
        hat += circle(x, y - 2, r * 0.35, fill="#d9412f", stroke=INK, sw=2.5)
    band = path("M62,78 Q120,52 178,78 L178,64 Q120,38 62,64 Z", fill="#d9412f", stroke=INK, sw=4)
    return hat + band


def swk_staff(x, y, length):
    """Swk's red staff with its golden ends, standing on (x, y)."""
    return (rect(x - 8, y - length, 16, length, fill="#c0392b", stroke=INK, sw=4, rx=6)
            + rect(x - 11, y - length - 4, 22, 30, fill="#f7c52b", stroke=INK, sw=4, rx=6)
            + rect(x - 11, y - 26, 22, 30, fill="#f7c52b", stroke=INK, sw=4, rx=6))


def zbj_rake(x, y, length):
    """Zbj's rake with its nine teeth, its handle standing on (x, y)."""
    top = y - length
    return (rect(x - 6, top + 20, 12, length - 20, fill="#8a5a2b", stroke=INK, sw=4, rx=4)
            + rect(x - 40, top, 80, 22, fill="#c4ccd6", stroke=INK, sw=4, rx=5)
            + "".join(rect(x - 37 + i * 9, top - 30, 6, 32, fill="#c4ccd6", stroke=INK, sw=2, rx=2) for i in range(9)))


def ce_spade(x, y, length):
    """Ce's crescent spade, its handle standing on (x, y)."""
    top = y - length
    blade = path(f"M{x - 34},{top - 34} Q{x},{top + 4} {x + 34},{top - 34} Q{x + 30},{top + 14} {x},{top + 24} "
                 f"Q{x - 30},{top + 14} {x - 34},{top - 34} Z", fill="#c4ccd6", stroke=INK, sw=4)
    return rect(x - 6, top + 10, 12, length - 10, fill="#8a5a2b", stroke=INK, sw=4, rx=4) + blade


def yj_shoe(x, y, s=1.0):
    u = (f"M{x - 30 * s},{y - 34 * s} L{x - 30 * s},{y} Q{x - 30 * s},{y + 32 * s} {x},{y + 32 * s} "
         f"Q{x + 30 * s},{y + 32 * s} {x + 30 * s},{y} L{x + 30 * s},{y - 34 * s}")
    return stroke2(u, "#8c8f99", 14 * s) + "".join(
        circle(x + dx * s, y + dy * s, 3.5 * s, fill=INK) for dx, dy in ((-30, -12), (30, -12), (-21, 18), (21, 18)))


def glint(x, y, r):
    """A soft light behind a clue, so that it catches the eye among the scenery."""
    return circle(x, y, r, fill="#fff6c8", opacity=0.35) + circle(x, y, r * 0.7, fill="#fff6c8", opacity=0.35)


# The finder's sign, drawn at (x, y): a leaning tool stands there, the crown and the shoe lie there.
def sign_ts(x, y):
    return glint(x, y - 20, 100) + rotated(ts_crown(x, y - 20, 1.0), -10, x, y - 20)


def sign_swk(x, y):
    return glint(x, y - 90, 100) + rotated(swk_staff(x, y, 190), -22, x, y)


def sign_zbj(x, y):
    return glint(x, y - 90, 100) + rotated(zbj_rake(x, y, 180), 20, x, y)


def sign_ce(x, y):
    return glint(x, y - 90, 100) + rotated(ce_spade(x, y, 180), -18, x, y)


def sign_yj(x, y):
    return glint(x, y, 80) + rotated(yj_shoe(x, y, 1.2), 14, x, y)


FINDER_SIGNS = [sign_ts, sign_swk, sign_zbj, sign_ce, sign_yj]  # by stage, 1 to 5
# Where the sign stands from the companion's spot, by level and stage: at the foot or the edge
# of the hiding place, clear of the countdown, the badges and the walk line.
SIGN_AT = {
    1: [(150, 60), (150, 60), (230, 150), (0, -150), (150, 40)],
    2: [(-120, 60), (-230, 150), (-190, -10), (0, -150), (-150, 40)],
    3: [(170, 120), (190, 120), (170, 30), (-150, 60), (170, 60)],
}


def clue(level, n, sx, sy):
    dx, dy = SIGN_AT[level][n - 1]
    return FINDER_SIGNS[n - 1](sx + dx, sy + dy)


# [SECTION] Scene compositions -----------------------------------------------------------------
# Stage N of every level hides companion N. Each stage function returns the layers of its
# picture: "back" (behind the hiding place), "hide" and "hide_open" (the hiding place, closed
# and with the companion showing), "front" (drawn over the companion only) and "fore" (over all).

COMPANIONS = ["swk", "zbj", "ce", "yj", "xtq"]
SPOTS = {  # canvas centre of the companion, by level and stage
    1: [(-560, 220), (420, 60), (-240, 120), (640, 260), (-720, 0)],
    2: [(380, 240), (-520, 80), (700, 40), (-150, 280), (180, -20)],
    3: [(-300, 40), (620, 200), (-680, 260), (260, 120), (-60, 300)],
}
THEMES = {1: "day", 2: "dusk", 3: "night"}


def day_back(doc, rng, peaks, trees, extra="", sx=None, sun_at=None):
    # The sun keeps to the gaps between the level's stage markers, countdown and pause button
    # along the top edge, on the side away from the hiding place.
    sun_at = sun_at or (max((560, 1380), key=lambda x: abs(x - sx)), 200)
    out = sky(doc, "day") + sun(sun_at[0], sun_at[1], 60)
    for x, y, sc_ in ((rng.uniform(100, 500), 160, 1.0), (rng.uniform(800, 1200), 110, 0.8), (rng.uniform(1300, 1800), 200, 0.9)):
        out += cloud(x, y, sc_)
    out += birds(rng, 3, (sx or 0, 300))
    for x, w, h, far in peaks + [(-160, 620, 320, False), (2080, 640, 360, False)]:
        out += mountain(x, 610, w, h, "#a8c8e8" if far else "#7fb07a", snow="#ffffff" if far else None)
    out += extra
    out += ground(doc, "day", 600)
    for x, sc_ in trees + [(-200, 0.9), (-70, 0.7), (2000, 0.8), (2150, 1.0)]:
        out += pine(x, 626, sc_)
    out += stone_lantern(rng.choice((110, 1820)), 632, 0.9)
    return (out + grass(rng, 26, 612, 628, "#6aa84a") + flowers(rng, 16, 606, 626)
            + grass(rng, 20, 866, 878, "#6aa84a"))


def level1(doc, n, rng, sx, sy):
    if n == 1:  # a monkey in a tree by the mountain path
        back = day_back(doc, rng, [(300, 900, 380, True), (1100, 700, 300, True), (1560, 800, 420, False)],
                        [(1320, 0.8), (1780, 1.0), (900, 0.7)], pagoda(1560, 330, 0.55), sx=sx)
        hide = round_tree(sx, 600, 2.1)
        return dict(back=back, hide=hide, front=circle(sx - 70, sy + 120, 60, fill="#58a85a", stroke=INK, sw=3))
    if n == 2:  # a boulder at the foot of the temple steps
        trail = "M780,612 C900,540 560,500 660,420 S520,340 520,292"
        steps = path(trail, stroke=INK, sw=40) + path(trail, stroke="#e8d8b4", sw=32)
        back = day_back(doc, rng, [(500, 1000, 340, False), (1300, 900, 330, True), (1800, 600, 280, True)],
                        [(300, 0.9), (1040, 0.7), (1720, 0.9)], temple(500, 284, 0.7) + steps, sun_at=(1120, 250))
        return dict(back=back, hide=rock(sx, sy, 0.9))
    if n == 3:  # the temple doorway
        back = day_back(doc, rng, [(250, 700, 300, True), (960, 1000, 440, True), (1700, 800, 360, False)],
                        [(240, 1.0), (1300, 0.9), (1560, 0.7)], sx=sx)
        base = sy + 120 * 1.6
        return dict(back=back, hide=temple(sx, base, 1.6), hide_open=temple(sx, base, 1.6, door_open=True))
    if n == 4:  # a cloud over the snow peaks
        back = day_back(doc, rng, [(700, 800, 360, True), (1500, 900, 480, True), (200, 700, 300, False)],
                        [(420, 0.8), (640, 1.0), (1180, 0.8)], pagoda(980, 600, 0.6), sx=sx)
        return dict(back=back, hide=cloud(sx, sy, 1.5), front=cloud(sx, sy, 1.5, front=True))
    # a flowering bush beside the path
    back = day_back(doc, rng, [(600, 800, 300, True), (1300, 1000, 400, False), (1800, 500, 260, True)],
                    [(1500, 0.9), (1700, 0.7)], temple(1250, 450, 0.7), sx=sx)
    return dict(back=back, hide=bush(sx, sy, 0.95), front=bush_front(sx, sy, 0.95))


def dusk_back(doc, rng, houses, willows, extra="", river_top=560, bridge_x=None):
    sun_x = 930  # setting in the valley between the two hills
    out = sky(doc, "dusk") + circle(sun_x, 470, 130, fill="#ffcf7a", opacity=0.25) + circle(sun_x, 470, 80, fill="#ffcf7a")
    for x, y, sc_ in ((rng.uniform(100, 600), 150, 0.9), (rng.uniform(1200, 1800), 120, 0.8)):
        out += cloud(x, y, sc_, fill="#ffc8b8", shade="#d89aa8")
    out += (mountain(-250, 540, 800, 180, "#7a5a8e") + mountain(2180, 540, 800, 200, "#8a6a9a")
            + mountain(400, 540, 1000, 200, "#8a6a9a") + mountain(1500, 540, 1100, 240, "#7a5a8e"))
    out += rect(X0, 520, WIDE, 60, fill="#8e9a52")
    for x, sc_ in houses:
        out += house(x, 540, sc_, door_h=130)
    for (a, sa), (b, sb) in zip(houses, houses[1:]):
        if b - a < 520:  # festival lanterns strung between neighbours
            out += lantern_string(a + 150 * sa, b - 150 * sb, 540 - 190 * min(sa, sb), 14, 3)
    out += extra
    out += ground(doc, "dusk", 640) + river(doc, river_top, 640, "dusk")
    for k in range(4):  # the low sun mirrored in the water
        out += rect(sun_x - 60 + k * 18, river_top + 10 + k * 16, 120 - k * 36, 6, fill="#ffcf7a", rx=3, opacity=0.6)
    if bridge_x is not None:
        out += bridge(bridge_x, river_top, 640)
    for x, sc_ in willows + [(-170, 0.7), (2090, 0.75)]:
        out += willow(x, 660, sc_)
    out += birds(rng, 2, (0, 0), colour="#5a3a4a")
    return out + grass(rng, 20, 866, 878, "#7a8a44")


def level2(doc, n, rng, sx, sy):
    if n == 1:  # in the willow's crown
        back = dusk_back(doc, rng, [(300, 0.6), (700, 0.7), (1750, 0.6)], [(160, 0.7)], bridge_x=1000)
        base = sy + 260 * 0.95
        fronds = "".join(path(f"M{sx + dx},{sy + 50} Q{sx + dx + 14},{sy + 120} {sx + dx - 4},{sy + 170}", stroke="#7fb85a", sw=7)
                         for dx in (-90, -60, 60, 90))
        return dict(back=back, hide=willow(sx, base, 0.95), front=fronds)
    if n == 2:  # the doorway of a riverside house
        back = dusk_back(doc, rng, [(1000, 0.6), (1400, 0.7), (1800, 0.6)], [(1650, 0.6)], extra=lantern(1200, 420, 0.8))
        base = sy + 120 * 1.5
        return dict(back=back, hide=house(sx, base, 1.5), hide_open=house(sx, base, 1.5, door_open=True),
                    fore=lantern(sx - 300, sy - 140, 0.9) + lantern(sx + 300, sy - 140, 0.9))
    if n == 3:  # under a boat's awning
        back = dusk_back(doc, rng, [(200, 0.7), (620, 0.6), (1050, 0.7)], [(300, 0.7)])
        y = sy + 40 * 1.1
        hull = boat(sx, y, 1.1)
        return dict(back=back + boat(900, 600, 0.5, awning="#8a5a2b"), hide=hull,
                    front=path(f"M{sx - 200},{y + 44} Q{sx},{y + 121} {sx + 200},{y + 44} L{sx + 165},{y + 88} "
                               f"Q{sx},{y + 143} {sx - 165},{y + 88} Z", fill="#8a5a2b", stroke=INK, sw=3))
    if n == 4:  # a rosy evening cloud
        back = dusk_back(doc, rng, [(250, 0.6), (1300, 0.7), (1700, 0.6)], [(1500, 0.8), (80, 0.6)], bridge_x=600)
        return dict(back=back, hide=cloud(sx, sy, 1.5, fill="#ffc8b8", shade="#d89aa8"),
                    front=cloud(sx, sy, 1.5, fill="#ffc8b8", front=True))
    # in the reeds on the bank
    back = dusk_back(doc, rng, [(400, 0.7), (800, 0.6), (1600, 0.7)], [(1800, 0.7)], extra=pagoda(1250, 540, 0.5, tile="#474a5e"))
    base = sy + 100
    return dict(back=back, hide=reeds(sx, base, 1.4), front=reeds(sx - 60, base + 30, 0.45) + reeds(sx + 70, base + 30, 0.4))


def night_back(doc, rng, wall_top, extra="", moon_at=(1380, 190), moon_r=70, behind=()):
    out = sky(doc, "night") + stars(rng, 70) + moon(moon_at[0], moon_at[1], moon_r)
    for x, sc_ in tuple(behind) + ((-160, 1.1), (2080, 1.2)):  # tree crowns over the wall
        out += round_tree(x, wall_top + 120, sc_, leaf="#2e6a4a")
    out += palace_wall(wall_top, 600)
    for x in range(-240, X1, 480):
        out += rect(x - 60, wall_top + 50, 120, 90, fill="#8a2e28", stroke=INK, sw=3, rx=8) + \
            "".join(line(x - 60 + k * 30, wall_top + 50, x - 60 + k * 30, wall_top + 140, INK, 2) for k in range(1, 4))
    out += extra
    out += ground(doc, "night", 590)
    for x in (140, 1780):
        out += lantern(x, 560, 0.9)
    return out + fireflies(rng, 14, wall_top + 40, 600) + grass(rng, 16, 866, 878, "#2a4438")


def level3(doc, n, rng, sx, sy):
    if n == 1:  # behind a garden rock
        back = night_back(doc, rng, 360, behind=((300, 1.3), (1750, 1.1)), extra=pavilion(1400, 600, 1.0) + round_tree(1000, 600, 1.0, leaf="#2e6a4a"))
        return dict(back=back, hide=taihu_rock(sx, sy, 0.9), front=ellipse(sx, sy + 130, 150, 26, fill="#3e5e4e", stroke=INK, sw=3))
    if n == 2:  # in the moon gate
        back = night_back(doc, rng, 140, moon_at=(1360, 64), moon_r=40, extra=round_tree(600, 600, 1.2, leaf="#2e6a4a"))
        return dict(back=back, hide=moon_gate(sx, sy + 20, 150))
    if n == 3:  # a cloud across the moon
        back = night_back(doc, rng, 380, moon_at=(sx + 120, sy - 80), extra=tower(1300, 600, 0.9) + peony(700, 500, 0.7))
        return dict(back=back, hide=cloud(sx, sy, 1.5, fill="#c8d0ee", shade="#8e98c8"),
                    front=cloud(sx, sy, 1.5, fill="#c8d0ee", front=True))
    if n == 4:  # in the peonies
        back = night_back(doc, rng, 340, behind=((1000, 1.2),), extra=pavilion(520, 600, 1.1) + taihu_rock(1700, 460, 0.7))
        return dict(back=back, hide=peony(sx, sy, 1.0), front=bush_front(sx, sy, 1.0, leaf="#3f7a4a"))
    # at the tower window
    base = sy + 300 * 1.07
    back = night_back(doc, rng, 380, moon_at=(1380, 170), behind=((1250, 1.0), (600, 1.2)), extra=taihu_rock(300, 470, 0.8) + peony(1600, 500, 0.8))
    sill = rect(sx - 100, sy + 80, 200, 26, fill="#8a3a2a", stroke=INK, sw=3, rx=6)
    return dict(back=back, hide=tower(sx, base, 1.07), hide_open=tower(sx, base, 1.07, window_open=True), front=sill)


LEVELS = {1: level1, 2: level2, 3: level3}


def scene(level, n, revealed):
    doc = Doc(WIDE, H)
    sx, sy = to_picture(*SPOTS[level][n - 1])
    layers = LEVELS[level](doc, n, random.Random(level * 10 + n), sx, sy)
    body = layers["back"]
    if revealed:
        # Asleep until its walker has gone; the find target then draws it awake over this.
        body += layers.get("hide_open", layers["hide"]) + companion(COMPANIONS[n - 1], sx, sy, asleep=True)
        body += layers.get("front", "") + sparkles(sx, sy)
    else:
        body += layers["hide"] + clue(level, n, sx, sy)
    body += layers.get("fore", "")
    return doc.render(group(body, tx=PAD))


def write_scenes(root):
    for level in LEVELS:
        for n in range(1, 6):
            write(root, f"art/level{level}/scene{n}.svg", scene(level, n, False))
            write(root, f"art/level{level}/scene{n}_revealed.svg", scene(level, n, True))


# [SECTION] Launcher icon ----------------------------------------------------------------------
# The app's icon on a phone's home screen and the web page's: Swk, the first companion a player
# finds, peeking out of the bush he hid in. A full-bleed square
# whose edge is one flat colour (the gradient's last stop), so `partywalk icon --pad` can shrink
# it into a platform's safe zone and fill the margin seamlessly; everything that matters lies in
# the middle circle of 0.85 of the half side, inside Android's and the web's mask safe zones.

ICON = 512
ICON_EDGE = "#f0782a"


def launcher_icon():
    d = Doc(ICON, ICON)
    sky = d.rad("sky", [(0, "#fff6d0"), (0.5, "#ffc05a"), (1, ICON_EDGE)])
    glow = d.rad("glow", [(0, "#fff7b0", 0.95), (0.6, "#ffe37a", 0.55), (1, "#ffd84a", 0)])
    body = rect(0, 0, ICON, ICON, fill=sky) + circle(256, 230, 190, fill=glow)
    _, head, _, (x0, y0, side) = CHARACTERS["swk"]
    s = 290 / side
    body += group(head(icon=True), tx=256 - (x0 + side / 2) * s, ty=236 - (y0 + side / 2) * s, s=s)
    body += bush(256, 362, 0.72)
    for x, y, r in ((92, 150, 22), (414, 132, 17), (424, 290, 14), (84, 300, 12)):
        body += path(f"M{x},{y - r} Q{x},{y} {x + r},{y} Q{x},{y} {x},{y + r} Q{x},{y} {x - r},{y} "
                     f"Q{x},{y} {x},{y - r} Z", fill="#ffffff", stroke=INK, sw=3)
    return d.render(body)


def write_launcher_icon(path_):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8") as f:
        f.write(launcher_icon())


# [SECTION] Main -------------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    write_characters(root)
    write_ui(root)
    write_scenes(root)
    # Not a game asset: the platforms' launcher icon (scripts/make_icons.sh renders its PNGs).
    write_launcher_icon(os.path.join(here, "..", "platform", "icon", "launcher.svg"))


if __name__ == "__main__":
    main()
