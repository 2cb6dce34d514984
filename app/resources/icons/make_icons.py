#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Tickora's two icons and writes them as XPM files beside this script.

    tickora-32.xpm, tickora-16.xpm   the program icon: an alarm clock with a
                                     round face, two bells on top and its
                                     hands at ten past ten
    bell-32.xpm, bell-16.xpm         the bell shown in an alarm's message

Every picture is a stack of simple shapes in a unit square (x to the right,
y downwards, 0 to 1). Each pixel is sampled on a grid of SUPERSAMPLE x
SUPERSAMPLE points, which smooths the edges; the averaged colours are then
reduced to a small palette, because XPM files list their colours by name
and Qt reads them natively. Partly covered border pixels become opaque
when at least half covered, since XPM transparency is all or nothing.

Standard library only:  python3 make_icons.py
"""

import math
import os

SUPERSAMPLE = 8
OUTPUT_DIR = os.path.dirname(os.path.abspath(__file__))

# Warm colours shared by both icons.
OUTLINE = (74, 30, 14)
CASE_RED = (214, 64, 38)
CASE_LIGHT = (246, 128, 80)
FACE = (255, 246, 220)
FACE_SHADE = (240, 220, 178)
BELL_GOLD = (247, 180, 40)
BELL_LIGHT = (255, 226, 120)
BELL_DARK = (196, 118, 16)
HAND = (52, 30, 22)
TICK = (150, 90, 60)


def mix(a, b, t):
    """The colour a fraction t of the way from colour a to colour b."""
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# Shapes: each is a function (x, y) -> True when the point lies inside.

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def capsule(x1, y1, x2, y2, r):
    """A line from (x1, y1) to (x2, y2) with round ends, r thick on each side."""
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else ((x - x1) * dx + (y - y1) * dy) / length2
        t = max(0.0, min(1.0, t))
        px, py = x1 + t * dx, y1 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= r * r

    return inside


def dome(cx, cy, r, angle, base):
    """A disc cut by a straight edge: the part of circle (cx, cy, r) that lies
    beyond -base along the direction angle (radians, 0 = up, clockwise)."""
    ux, uy = math.sin(angle), -math.cos(angle)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        return dx * dx + dy * dy <= r * r and dx * ux + dy * uy >= -base

    return inside


def ring(cx, cy, inner, outer):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def hand(cx, cy, angle, length, r):
    """A clock hand from the centre, angle in radians clockwise from 12."""
    return capsule(cx, cy, cx + length * math.sin(angle), cy - length * math.cos(angle), r)


# The pictures: lists of (shape, colour) drawn in order, later ones on top.
# A colour may be a function of (x, y) for shading.

def alarm_clock(size):
    cx, cy = 0.5, 0.56
    case_r = 0.355
    face_r = 0.275
    small = size <= 16
    outline = 0.045 if small else 0.035
    layers = []

    # Feet, behind the case.
    foot_r = 0.035 if small else 0.05
    for side in (-1, 1):
        ends = (cx + side * 0.20, cy + 0.25, cx + side * 0.31, cy + 0.38)
        layers.append((capsule(*ends, foot_r + outline), OUTLINE))
        layers.append((capsule(*ends, foot_r), HAND))

    # The two bells, tilted outwards, with the hammer's stem between them.
    bell_r = 0.19 if small else 0.165
    for side in (-1, 1):
        angle = side * math.radians(42)
        reach = case_r + (0.0 if small else 0.02)
        bx = cx + math.sin(angle) * reach
        by = cy - math.cos(angle) * reach

        def bell_colour(x, y, bx=bx, by=by, angle=angle):
            # Lit from the upper left.
            along = (x - bx) * math.sin(angle - 0.9) - (y - by) * math.cos(angle - 0.9)
            return mix(BELL_DARK, BELL_LIGHT, 0.55 + along / 0.22)

        bell_outline = outline * (0.7 if small else 1.0)
        layers.append((dome(bx, by, bell_r + bell_outline, angle, 0.035 + bell_outline), OUTLINE))
        layers.append((dome(bx, by, bell_r, angle, 0.035), bell_colour))
    layers.append((capsule(cx, cy - case_r - 0.02, cx, cy - case_r - 0.10, 0.03 + outline), OUTLINE))
    layers.append((capsule(cx, cy - case_r - 0.02, cx, cy - case_r - 0.10, 0.03), BELL_DARK))
    layers.append((circle(cx, cy - case_r - 0.115, 0.045 + outline), OUTLINE))
    layers.append((circle(cx, cy - case_r - 0.115, 0.045), BELL_GOLD))

    # The case: a red disc behind the face, lighter towards the upper left.
    def case_colour(x, y):
        along = ((cx - x) + (cy - y)) / (2 * case_r)
        return mix(CASE_RED, CASE_LIGHT, 0.15 + along * 1.4)

    layers.append((circle(cx, cy, case_r + outline), OUTLINE))
    layers.append((circle(cx, cy, case_r), case_colour))

    # The face, a touch darker at the lower right, with a thin inner line.
    def face_colour(x, y):
        along = ((x - cx) + (y - cy)) / (2 * face_r)
        return mix(FACE, FACE_SHADE, along * 1.2)

    if not small:
        layers.append((circle(cx, cy, face_r + 0.02), OUTLINE))
    layers.append((circle(cx, cy, face_r), face_colour))

    # Hour marks at 12, 3, 6 and 9 (too small to draw at 16 pixels).
    if not small:
        for hour in range(0, 12, 3):
            a = math.radians(hour * 30)
            mx, my = cx + 0.215 * math.sin(a), cy - 0.215 * math.cos(a)
            layers.append((circle(mx, my, 0.028), TICK))

    # Ten past ten: the hour hand just past 10, the minute hand on 2.
    hour_angle = math.radians((10 + 10 / 60) * 30)
    minute_angle = math.radians(10 * 6)
    layers.append((hand(cx, cy, hour_angle, 0.13 if small else 0.15, 0.035), HAND))
    layers.append((hand(cx, cy, minute_angle, 0.25 if small else 0.23, 0.03 if small else 0.026), HAND))
    layers.append((circle(cx, cy, 0.04), HAND if small else CASE_RED))
    return layers


def alarm_bell(size):
    small = size <= 16
    outline = 0.055 if small else 0.04
    cx = 0.5
    crown_y, crown_r = 0.31, 0.15   # the round top of the bell
    lip = 0.72                      # the line of its lip

    def half_width(y):
        """The bell's profile below the crown: straight at first, then a
        flare towards the lip."""
        t = max(0.0, min(1.0, (y - crown_y) / (lip - crown_y)))
        return crown_r + 0.02 * t + 0.16 * t ** 2.6

    def body(grow):
        return lambda x, y: crown_y <= y <= lip and abs(x - cx) <= half_width(y) + grow

    def metal(x, y):
        # Bright on the left, a warm shadow on the right, like polished brass.
        across = (x - cx) / half_width(y)
        if across < -0.35:
            return mix(BELL_GOLD, BELL_LIGHT, (-0.35 - across) * 2.2)
        return mix(BELL_GOLD, BELL_DARK, (across + 0.35) / 1.1)

    layers = []
    # The hanging loop on the crown.
    loop_y = crown_y - crown_r - 0.035
    if small:
        layers.append((circle(cx, loop_y, 0.06 + outline), OUTLINE))
        layers.append((circle(cx, loop_y, 0.06), BELL_DARK))
    else:
        layers.append((ring(cx, loop_y - 0.01, 0.05 - outline * 0.6, 0.085 + outline), OUTLINE))
        layers.append((ring(cx, loop_y - 0.01, 0.05, 0.085), BELL_DARK))
    # The clapper below the lip.
    layers.append((circle(cx, lip + 0.095, 0.075 + outline), OUTLINE))
    layers.append((circle(cx, lip + 0.095, 0.075), BELL_DARK))
    # The body: crown and flare, outline first.
    layers.append((body(outline), OUTLINE))
    layers.append((circle(cx, crown_y, crown_r + outline), OUTLINE))
    layers.append((body(0.0), metal))
    layers.append((circle(cx, crown_y, crown_r), metal))
    # The lip: a rounded band across the bottom.
    lip_half = half_width(lip) - 0.02
    layers.append((capsule(cx - lip_half, lip, cx + lip_half, lip, 0.045 + outline), OUTLINE))
    layers.append((capsule(cx - lip_half, lip, cx + lip_half, lip, 0.045), BELL_DARK))
    # A short shine on the left of the body.
    if not small:
        layers.append((capsule(cx - 0.08, crown_y - 0.06, cx - 0.13, lip - 0.12, 0.022), BELL_LIGHT))
    return layers


def render(layers, size):
    """Supersamples the layers into rows of (r, g, b, coverage)."""
    n = SUPERSAMPLE
    pixels = []
    for row in range(size):
        line = []
        for col in range(size):
            total = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(n):
                for sx in range(n):
                    x = (col + (sx + 0.5) / n) / size
                    y = (row + (sy + 0.5) / n) / size
                    colour = None
                    for shape, paint in reversed(layers):
                        if shape(x, y):
                            colour = paint(x, y) if callable(paint) else paint
                            break
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered:
                line.append(tuple(total[i] / covered for i in range(3)) + (covered / (n * n),))
            else:
                line.append((0.0, 0.0, 0.0, 0.0))
        pixels.append(line)
    return pixels


def median_cut(colours, count):
    """Reduces a list of colours to at most count representative colours."""
    boxes = [list(colours)]
    while len(boxes) < count:
        best, best_range, best_channel = None, 0, 0
        for index, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for channel in range(3):
                values = [c[channel] for c in box]
                spread = max(values) - min(values)
                if spread > best_range:
                    best, best_range, best_channel = index, spread, channel
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda c: c[best_channel])
        middle = len(box) // 2
        boxes += [box[:middle], box[middle:]]
    return [tuple(round(sum(c[i] for c in box) / len(box)) for i in range(3)) for box in boxes if box]


# Characters for the colours: printable, and neither quote nor backslash.
PIXEL_CHARS = ".#+@$%&*=-;:>,<1234567890qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM"


def to_xpm(name, pixels, max_colours):
    size = len(pixels)
    opaque = [p[:3] for line in pixels for p in line if p[3] >= 0.5]
    palette = median_cut(opaque, max_colours)
    assert len(palette) <= len(PIXEL_CHARS)

    def nearest(colour):
        return min(range(len(palette)),
                   key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))

    rows = []
    used = set()
    for line in pixels:
        text = ""
        for p in line:
            if p[3] < 0.5:
                text += " "
            else:
                index = nearest(p[:3])
                used.add(index)
                text += PIXEL_CHARS[index]
        rows.append(text)

    lines = ["/* XPM */", f"static const char* const {name}[] = {{",
             f'"{size} {size} {len(used) + 1} 1",', '"  c None",']
    for index in sorted(used):
        r, g, b = palette[index]
        lines.append(f'"{PIXEL_CHARS[index]} c #{r:02X}{g:02X}{b:02X}",')
    lines += [f'"{row}",' for row in rows[:-1]] + [f'"{rows[-1]}"', "};", ""]
    return "\n".join(lines)


def main():
    for base, picture in (("tickora", alarm_clock), ("bell", alarm_bell)):
        for size, colours in ((32, 48), (16, 24)):
            name = f"{base}_{size}"
            xpm = to_xpm(name, render(picture(size), size), colours)
            path = os.path.join(OUTPUT_DIR, f"{base}-{size}.xpm")
            with open(path, "w", encoding="ascii") as out:
                out.write(xpm)
            print("wrote", path)


if __name__ == "__main__":
    main()
