#!/usr/bin/env python3
"""Draws the flat-view pictures under assets/fish/ (seven fish, three pellets).

Qt Svg draws SVG Tiny without clip paths, so patterns that must stay inside a body (bands,
bellies, stripes) are cut to the body's outline here and written as plain polygons.
Run: tools/artwork/draw_fish.py [OUT_DIR]  (default assets/fish)
"""
import math
import os
import sys

INK = "#1b2440"
W = 10  # outline width


def cubic(p0, p1, p2, p3, n=40):
    pts = []
    for i in range(n):
        t = i / n
        a = (1 - t) ** 3
        b = 3 * (1 - t) ** 2 * t
        c = 3 * (1 - t) * t * t
        d = t ** 3
        pts.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                    a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return pts


def curve(start, *segments):
    """Closed outline from a start point and cubic segments (c1, c2, end)."""
    pts, cur = [], start
    for c1, c2, end in segments:
        pts += cubic(cur, c1, c2, end)
        cur = end
    return pts


def clip(subject, clipper):
    """Sutherland-Hodgman: subject cut to a convex, counter-clockwise-or-not clipper."""
    def area(poly):
        return sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
                   for i in range(len(poly)))
    sign = 1 if area(clipper) > 0 else -1

    def inside(p, a, b):
        return sign * ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])) >= 0

    def cross_point(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        if abs(den) < 1e-12:
            return q
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    out = subject
    for i in range(len(clipper)):
        a, b = clipper[i], clipper[(i + 1) % len(clipper)]
        src, out = out, []
        if not src:
            break
        for j in range(len(src)):
            p, q = src[j - 1], src[j]
            if inside(q, a, b):
                if not inside(p, a, b):
                    out.append(cross_point(p, q, a, b))
                out.append(q)
            elif inside(p, a, b):
                out.append(cross_point(p, q, a, b))
    return out


def d(pts, closed=True):
    s = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts)
    return s + (" Z" if closed else "")


def poly(pts, fill, stroke=INK, width=W, extra=""):
    if not pts:
        return ""
    st = f' stroke="{stroke}" stroke-width="{width}"' if stroke else ' stroke="none"'
    return f'<path d="{d(pts)}" fill="{fill}"{st} stroke-linejoin="round"{extra}/>\n'


def path(dd, fill, stroke=INK, width=W, extra=""):
    st = f' stroke="{stroke}" stroke-width="{width}"' if stroke else ' stroke="none"'
    return (f'<path d="{dd}" fill="{fill}"{st} stroke-linejoin="round" '
            f'stroke-linecap="round"{extra}/>\n')


def band(xc, half, top=0, bottom=320, bend=14, n=30):
    """A gently curved vertical strip around x = xc."""
    left = [(xc - half + bend * math.sin(math.pi * i / n), top + (bottom - top) * i / n) for i in range(n + 1)]
    right = [(xc + half + bend * math.sin(math.pi * i / n), top + (bottom - top) * i / n) for i in range(n, -1, -1)]
    return left + right


def below(y_of_x, x0=0, x1=512, bottom=330):
    pts = [(x, y_of_x(x)) for x in range(x0, x1 + 1, 8)]
    return pts + [(x1, bottom), (x0, bottom)]


def above(y_of_x, x0=0, x1=512, top=-10):
    pts = [(x, y_of_x(x)) for x in range(x0, x1 + 1, 8)]
    return pts + [(x1, top), (x0, top)]


def ellipse(cx, cy, rx, ry, n=60):
    return [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]


def eye(cx, cy, r=34, iris=INK, glow=None):
    s = ""
    if glow:
        s += f'<circle cx="{cx}" cy="{cy}" r="{r + 12}" fill="{glow}" fill-opacity="0.35"/>\n'
    s += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" stroke="{INK}" stroke-width="8"/>\n'
    s += f'<circle cx="{cx + r * 0.28:.1f}" cy="{cy + r * 0.06:.1f}" r="{r * 0.58:.1f}" fill="{iris}"/>\n'
    if iris != INK:
        s += f'<circle cx="{cx + r * 0.34:.1f}" cy="{cy + r * 0.08:.1f}" r="{r * 0.3:.1f}" fill="{INK}"/>\n'
    s += f'<circle cx="{cx + r * 0.45:.1f}" cy="{cy - r * 0.22:.1f}" r="{r * 0.22:.1f}" fill="#ffffff"/>\n'
    s += f'<circle cx="{cx + r * 0.1:.1f}" cy="{cy + r * 0.3:.1f}" r="{r * 0.1:.1f}" fill="#ffffff"/>\n'
    return s


def shine(body_pts, cx, cy, rx, ry):
    return poly(clip(ellipse(cx, cy, rx, ry), body_pts), "#ffffff", None, extra=' fill-opacity="0.28"')


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}</svg>\n')


# Reef fish -----------------------------------------------------------------------------------

def reef_body(x0=95, x1=462, top=58, bottom=268, cy=165):
    mid = (x0 + x1) / 2
    return curve((x0, cy),
                 ((x0, cy - 70), (mid - 90, top), (mid + 10, top)),
                 ((mid + 110, top + 2), (x1, cy - 60), (x1, cy)),
                 ((x1, cy + 60), (mid + 110, bottom), (mid + 10, bottom)),
                 ((mid - 90, bottom), (x0, cy + 70), (x0, cy)))


def clownfish():
    body = reef_body()
    s = ""
    s += path("M118 165 C 80 110, 48 88, 26 96 C 44 140, 44 190, 26 234 C 48 242, 80 220, 118 165 Z", "#ff8a1a")
    s += path("M34 104 C 46 140, 46 190, 34 226", "none", INK, 9)
    s += path("M175 78 C 195 22, 290 14, 330 66 Z", "#ff8a1a")
    s += path("M190 60 C 220 32, 280 30, 312 52", "none", INK, 8)
    s += path("M205 252 C 215 296, 270 300, 290 258 Z", "#ff8a1a")
    s += poly(body, "#ff6d00")
    for xc, half in ((122, 16), (238, 26), (350, 22)):
        s += poly(clip(band(xc, half, bend=16), body), "#ffffff", INK, 7)
    s += shine(body, 290, 105, 120, 28)
    s += poly(body, "none")
    s += path("M292 190 C 300 228, 270 250, 240 246 C 250 226, 262 206, 292 190 Z", "#ff8a1a", INK, 8)
    s += eye(398, 142)
    s += '<ellipse cx="404" cy="196" rx="16" ry="9" fill="#ff7fa8" fill-opacity="0.75"/>\n'
    s += path("M420 198 Q 437 212 452 192", "none", INK, 8)
    return svg(512, 320, s)


def blue_tang():
    body = reef_body(100, 462, 48, 276)
    s = ""
    s += path("M122 165 C 90 120, 60 92, 36 86 C 50 130, 50 200, 36 244 C 60 238, 90 210, 122 165 Z", "#ffe010")
    s += path("M150 82 C 200 20, 320 14, 392 74 Z", "#0d47c2")
    s += path("M170 250 C 230 306, 330 306, 380 250 Z", "#0d47c2")
    s += poly(body, "#1a6dff")
    s += poly(clip(below(lambda x: 212 - 0.0003 * (x - 300) ** 2), body), "#46b8ff", None)
    palette = curve((392, 118), ((330, 70), (220, 80), (150, 120)), ((128, 134), (120, 160), (150, 170)),
                    ((200, 140), (260, 170), (215, 214)), ((285, 200), (330, 150), (392, 118)))
    s += poly(clip(palette, body), "#0a1a5c", None)
    s += shine(body, 300, 92, 110, 24)
    s += poly(body, "none")
    s += path("M300 196 C 306 234, 276 254, 246 250 C 256 230, 270 208, 300 196 Z", "#ffe010", INK, 8)
    s += eye(396, 140)
    s += '<ellipse cx="402" cy="196" rx="15" ry="8" fill="#ff7fa8" fill-opacity="0.7"/>\n'
    s += path("M424 200 Q 438 210 450 194", "none", INK, 8)
    return svg(512, 320, s)


def goldfish():
    body = reef_body(150, 450, 62, 262)
    s = ""
    s += path("M165 160 C 120 90, 70 40, 18 52 C 50 80, 40 110, 62 128 C 40 140, 40 150, 70 160 "
              "C 40 172, 40 186, 62 196 C 40 214, 50 246, 18 272 C 70 284, 120 234, 165 170 Z", "#ffb030")
    s += path("M60 70 C 90 100, 110 130, 130 150 M 60 258 C 90 226, 110 196, 130 178", "none", "#ff8a0a", 6)
    s += path("M220 76 C 230 20, 300 8, 360 60 C 330 52, 300 62, 300 74 Z", "#ffb030")
    s += poly(body, "#ff8a0a")
    s += poly(clip(below(lambda x: 205 + 0.0004 * (x - 300) ** 2), body), "#ffeab8", None)
    for cx, cy, rx, ry in ((250, 88, 34, 18), (318, 80, 22, 14), (205, 118, 16, 12)):
        s += poly(clip(ellipse(cx, cy, rx, ry), body), "#f2283c", None, extra=' fill-opacity="0.85"')
    s += shine(body, 320, 104, 90, 22)
    s += poly(body, "none")
    s += path("M300 200 C 300 240, 270 262, 236 258 C 250 236, 266 212, 300 200 Z", "#ffb030", INK, 8)
    s += path("M250 262 C 246 292, 266 306, 290 296 C 288 282, 286 270, 282 262", "#ffb030", INK, 8)
    s += eye(392, 138, 36)
    s += '<ellipse cx="396" cy="194" rx="15" ry="8" fill="#ff7fa8" fill-opacity="0.75"/>\n'
    s += '<ellipse cx="440" cy="186" rx="9" ry="11" fill="#7a1b24" stroke="#1b2440" stroke-width="6"/>\n'
    return svg(512, 320, s)


def anglerfish():
    body = reef_body(105, 468, 60, 282, 172)
    s = ""
    s += path("M126 172 C 96 136, 70 118, 44 118 C 56 150, 56 196, 44 228 C 70 228, 96 210, 126 172 Z", "#c829ad")
    s += path("M200 82 C 210 50, 250 44, 280 62 Z", "#c829ad")
    s += path("M330 64 C 338 36, 380 20, 428 32", "none", "#3b1260", 12)
    s += path("M330 64 C 338 36, 380 20, 428 32", "none", "#8f3dbd", 6)
    s += '<circle cx="442" cy="40" r="32" fill="#ffeb59" fill-opacity="0.35"/>\n'
    s += '<circle cx="442" cy="40" r="19" fill="#ffeb59" stroke="#1b2440" stroke-width="8"/>\n'
    s += '<circle cx="436" cy="33" r="6" fill="#ffffff"/>\n'
    s += poly(body, "#5c1f94")
    s += poly(clip(below(lambda x: 222 + 0.0005 * (x - 280) ** 2), body), "#8f3dbd", None)
    for cx, cy in ((220, 120), (260, 96), (180, 160), (300, 130)):
        s += poly(clip(ellipse(cx, cy, 9, 9), body), "#1ff5eb", None, extra=' fill-opacity="0.9"')
    mouth = curve((350, 214), ((380, 190), (430, 180), (468, 186)), ((466, 230), (420, 262), (350, 214)))
    s += poly(clip(mouth, body), "#7a1030", INK, 8)
    for x in range(372, 460, 18):
        s += path(f"M{x} {196 - (x - 372) * 0.08:.0f} L {x + 6} {214 - (x - 372) * 0.05:.0f} L {x + 12} {194 - (x - 372) * 0.08:.0f} Z",
                  "#ffffff", INK, 4)
    s += shine(body, 280, 100, 110, 24)
    s += poly(body, "none")
    s += path("M270 206 C 276 246, 246 266, 214 262 C 226 240, 240 216, 270 206 Z", "#c829ad", INK, 8)
    s += eye(380, 138, 32, "#13c9c0")
    return svg(512, 320, s)


# Sharks --------------------------------------------------------------------------------------

def shark_body(top=92, bottom=222):
    return curve((82, 172),
                 ((150, 124), (262, top - 22), (380, top)),
                 ((440, top + 12), (494, 140), (496, 166)),
                 ((492, 192), (444, bottom - 8), (380, bottom)),
                 ((262, bottom + 10), (150, 208), (82, 172)))


def shark(body_col, belly_col, fin_col, stripes=None, iris=INK, glow=None, mega=False):
    body = shark_body(84 if mega else 92, 232 if mega else 222)
    s = ""
    s += path("M108 160 C 86 120, 58 76, 20 36 C 44 96, 56 140, 64 172 C 56 204, 46 236, 34 268 "
              "C 66 240, 90 210, 110 186 Z", fin_col)
    s += path("M44 84 C 58 120, 64 150, 66 172", "none", INK, 5)
    s += path("M232 98 C 248 54, 270 24, 300 8 C 296 44, 304 76, 330 94 Z" if not mega else
              "M222 94 C 238 48, 262 18, 300 6 C 294 42, 304 74, 334 90 Z", fin_col)
    s += poly(body, body_col)
    s += poly(clip(below(lambda x: 184 + 10 * math.sin((x - 100) / 38.0) * (1 if mega else 0.4)
                          - 0.00018 * (x - 300) ** 2), body), belly_col, None)
    if stripes:
        for i, xc in enumerate(range(140, 360, 34)):
            strip = band(xc, 7, 40, 150 - (i % 2) * 14, bend=-12)
            s += poly(clip(strip, body), stripes, None)
    s += shine(body, 300, 112, 120, 18)
    s += poly(body, "none")
    for k in range(3):
        x = 340 + k * 14
        s += path(f"M{x} 152 Q {x - 8} 170 {x} 188", "none", INK if not mega else "#dc2e38", 6)
    s += path("M286 206 C 270 240, 236 270, 206 282 C 250 282, 300 254, 326 214 Z", fin_col)
    p0, p1, p2 = (392, 194), (436, 232 if mega else 222), (486, 182)

    def grin(t):
        return ((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
    teeth = 6 if mega else 5
    size = 15 if mega else 12
    for i in range(teeth):
        x, y = grin(0.14 + 0.72 * (i + 0.5) / teeth)
        s += path(f"M{x - size / 2:.1f} {y - 1:.1f} L {x:.1f} {y + size:.1f} L {x + size / 2:.1f} {y - 1:.1f} Z",
                  "#ffffff", INK, 4)
    s += path(f"M{p0[0]} {p0[1]} Q {p1[0]} {p1[1]} {p2[0]} {p2[1]}", "none", INK, 8)
    s += eye(418, 136, 33 if not mega else 34, iris, glow)
    if mega:
        s += path("M392 104 L 452 116", "none", INK, 10)
    s += '<ellipse cx="482" cy="150" rx="5" ry="3" fill="#1b2440"/>\n'
    return svg(512, 320, s)


def tiger_shark():
    return shark("#3a7585", "#f2f7fb", "#2f5f70", stripes="#10203a", iris="#e0bc3d")


def great_white():
    return shark("#4a6585", "#f7faff", "#3e5570")


def megalodon():
    return shark("#383857", "#e6edf5", "#52293d", iris="#fa5214", glow="#ff4010", mega=True)


# Pellets -------------------------------------------------------------------------------------

def mini_eyes(cx, cy, gap=14, r=7):
    s = ""
    for dx in (-gap / 2, gap / 2):
        s += f'<circle cx="{cx + dx}" cy="{cy}" r="{r}" fill="#ffffff" stroke="{INK}" stroke-width="3"/>\n'
        s += f'<circle cx="{cx + dx + 1.5}" cy="{cy + 1}" r="{r * 0.55:.1f}" fill="{INK}"/>\n'
        s += f'<circle cx="{cx + dx + 3}" cy="{cy - 2}" r="1.8" fill="#ffffff"/>\n'
    return s


def food_plankton():
    s = ""
    for a in range(0, 360, 30):
        r = math.radians(a)
        x0, y0 = 64 + 36 * math.cos(r), 66 + 34 * math.sin(r)
        x1, y1 = 64 + 50 * math.cos(r + 0.15), 66 + 48 * math.sin(r + 0.15)
        s += path(f"M{x0:.1f} {y0:.1f} L {x1:.1f} {y1:.1f}", "none", "#1b2440", 5)
    s += path("M64 28 C 96 28, 104 52, 102 68 C 100 92, 84 104, 64 104 C 42 104, 26 92, 26 68 "
              "C 26 46, 36 28, 64 28 Z", "#5ee8b0", INK, 7)
    s += '<ellipse cx="52" cy="46" rx="16" ry="7" fill="#ffffff" fill-opacity="0.45"/>\n'
    s += '<circle cx="46" cy="86" r="5" fill="#2bb585"/>\n<circle cx="84" cy="88" r="4" fill="#2bb585"/>\n'
    s += mini_eyes(64, 64, 22, 9)
    s += path("M56 80 Q 64 87 72 80", "none", INK, 4)
    return svg(128, 128, s)


def food_shrimp():
    cx, cy, r = 62, 58, 28
    a0, a1 = -30.0, 170.0  # head to tail, clockwise on screen (y down)

    def width(a):
        return 18 - 11 * (a - a0) / (a1 - a0)

    def at(a, rr):
        return (cx + rr * math.cos(math.radians(a)), cy + rr * math.sin(math.radians(a)))
    steps = [a0 + (a1 - a0) * i / 40 for i in range(41)]
    body = [at(a, r + width(a)) for a in steps] + [at(a, r - width(a)) for a in reversed(steps)]
    s = ""
    tail = at(a1, r)
    s += path(f"M{tail[0]:.1f} {tail[1]:.1f} C {tail[0] - 6:.1f} {tail[1] - 22:.1f}, {tail[0] + 10:.1f} "
              f"{tail[1] - 26:.1f}, {tail[0] + 14:.1f} {tail[1] - 18:.1f} Z", "#ff9a7a", INK, 5)
    s += path(f"M{tail[0]:.1f} {tail[1]:.1f} C {tail[0] - 20:.1f} {tail[1] - 10:.1f}, {tail[0] - 22:.1f} "
              f"{tail[1] + 6:.1f}, {tail[0] - 14:.1f} {tail[1] + 10:.1f} Z", "#ff9a7a", INK, 5)
    for a in (25, 60, 95, 128):  # legs under the curl
        p0, p1 = at(a, r - width(a) + 2), at(a + 8, r - width(a) - 10)
        s += path(f"M{p0[0]:.1f} {p0[1]:.1f} L {p1[0]:.1f} {p1[1]:.1f}", "none", INK, 4)
    s += poly(body, "#ff6b48", INK, 5)
    for a in (5, 40, 75, 108, 140):  # shell segments
        p0, p1 = at(a, r + width(a) - 2), at(a, r - width(a) + 2)
        s += path(f"M{p0[0]:.1f} {p0[1]:.1f} L {p1[0]:.1f} {p1[1]:.1f}", "none", "#c9452d", 3)
    s += poly([at(a, r + width(a) * 0.55) for a in steps[:30]] + [at(a, r + width(a) * 0.25) for a in reversed(steps[:30])],
              "#ffffff", None, extra=' fill-opacity="0.35"')
    hx, hy = at(a0, r)
    s += path(f"M{hx + 6:.1f} {hy - 12:.1f} C {hx + 16:.1f} {hy - 30:.1f}, {hx + 30:.1f} {hy - 38:.1f}, 124 {hy - 38:.1f} "
              f"M{hx + 12:.1f} {hy - 6:.1f} C {hx + 24:.1f} {hy - 18:.1f}, {hx + 34:.1f} {hy - 22:.1f}, 126 {hy - 16:.1f}",
              "none", INK, 4)
    s += f'<circle cx="{hx + 2:.1f}" cy="{hy - 2:.1f}" r="8" fill="#ffffff" stroke="{INK}" stroke-width="3"/>\n'
    s += f'<circle cx="{hx + 4:.1f}" cy="{hy - 1:.1f}" r="4.5" fill="{INK}"/>\n'
    s += f'<circle cx="{hx + 5.5:.1f}" cy="{hy - 3.5:.1f}" r="1.8" fill="#ffffff"/>\n'
    s += f'<ellipse cx="{hx + 4:.1f}" cy="{hy + 11:.1f}" rx="5" ry="3" fill="#ff9ec0"/>\n'
    return svg(128, 128, s)


def food_algae():
    s = ""
    s += path("M64 120 C 58 96, 72 80, 62 58 C 54 40, 66 24, 62 10", "none", INK, 14)
    s += path("M64 120 C 58 96, 72 80, 62 58 C 54 40, 66 24, 62 10", "none", "#38c24a", 7)
    for dd in ("M62 96 C 40 90, 24 72, 22 52 C 40 56, 56 70, 62 92 Z",
               "M64 76 C 86 70, 102 52, 104 32 C 86 36, 70 50, 64 72 Z",
               "M60 50 C 44 44, 36 30, 38 14 C 52 20, 60 32, 60 48 Z",
               "M66 110 C 86 108, 100 96, 106 82 C 88 82, 74 92, 66 106 Z"):
        s += path(dd, "#5fdc5a", INK, 5)
    s += path("M30 56 C 40 62, 50 72, 58 88 M98 36 C 88 44, 78 54, 68 70", "none", "#2e9c3c", 3)
    s += f'<circle cx="92" cy="108" r="6" fill="#bff4ff" stroke="{INK}" stroke-width="3"/>\n'
    s += f'<circle cx="100" cy="94" r="4" fill="#bff4ff" stroke="{INK}" stroke-width="3"/>\n'
    s += f'<circle cx="26" cy="104" r="5" fill="#bff4ff" stroke="{INK}" stroke-width="3"/>\n'
    return svg(128, 128, s)


PICTURES = {
    "clownfish": clownfish, "blue_tang": blue_tang, "goldfish": goldfish, "tiger_shark": tiger_shark,
    "great_white": great_white, "anglerfish": anglerfish, "megalodon": megalodon,
    "food_plankton": food_plankton, "food_shrimp": food_shrimp, "food_algae": food_algae,
}

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "fish")
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(draw())
