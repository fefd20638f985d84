#!/usr/bin/env python3
"""Writes the race track's geometry as prefabs, from the track's numbers.

The lanes, checkpoint, finish line, starting places, box, stand and camera places all follow from
a few figures (straight length, turn radius, lane spacing), so they are computed here rather than
typed. Everything a player tunes or a designer dresses (laps, time limits, speeds, the runners'
control values, their looks) is in the hand-edited scene files that place these prefabs
(scenes/GamePlay.json, scenes/prefabs/runner*.json). Run this again after changing a figure:

    tools/make_race_scene.py                 # writes the prefabs into scenes/prefabs/
    tools/make_race_scene.py --out DIR       # into DIR/prefabs/ instead (the freshness test)
"""

import argparse
import json
import math
from pathlib import Path

SCENES = Path(__file__).resolve().parent.parent / "scenes"
HEADER = "// Written by tools/make_race_scene.py from the track's figures; change them there.\n"

# Track: two straights along x joined by half circles; runners go anticlockwise seen from above,
# along +x on the home straight (z < 0). Lane 0 is the player's, on the rail.
STRAIGHT = 40.0  # length of each straight
RAIL = 10.0  # radius of lane 0 in the turns
BOX_SPACING = 1.2  # between lanes in the starting box; the runners' spheres are 1 across
RUN_SPACING = 0.5  # between lanes once the field has closed up towards the rail
LANES = 8
BOX_X = -2.0  # the box's places on the home straight
CLOSE_UP = (BOX_X + 1.0, BOX_X + 15.0)  # where the lanes close up after the box
OPEN_OUT = (-STRAIGHT / 2, BOX_X - 4.0)  # where they open out again towards the box
CHECKPOINT_X = -17.0  # a lap is counted here, 15 units before the box
FINISH_X = -13.0  # the finish line, once open, 4 units after the checkpoint
ENTRY_BACK = 6.0  # runners walk in from this far behind their places, and up to 3 more
FACING_HOME = [0, 90, 0]  # along +x, the way the home straight runs

# The lanes of each mode's field, as many opponents as the game's own table of stages races (its
# opponentCounter). Outer lanes are longer, so a field's lanes set its pace against the player's
# lane 3 (scenes/prefabs/player_runner.json; runner.json puts a one-to-one opponent in lane 4).
# A quick race is lost only in last place, so its field runs the inner lanes around the player:
# the outermost of them sets the pace to beat, the innermost the pace that wins from the front.
# Each tournament stage puts the opponents the player must pass on shorter lanes than the stage
# before: the third-slowest of seven in lane 5 (top 5 of 8 wins), of five in lane 4 (top 3 of 6),
# the second-slowest of three in lane 2 (top 2 of 4), and the one rival of the final on the rail.
PLAYER_LANE = 3
QUICK_RACE_LANES = [0, 1, 2, 4, 5]
TOURNAMENT_LANES = [[0, 1, 2, 4, 5, 6, 7], [0, 1, 2, 4, 5, 6, 7], [0, 1, 4, 5, 6], [0, 2, 4], [0]]

def smoothstep(a, b, x):
    u = min(1.0, max(0.0, (x - a) / (b - a)))
    return u * u * (3.0 - 2.0 * u)


def box_share(x):
    """1 where the lanes are spread as in the box, 0 where the field runs closed up."""
    if x <= BOX_X:
        return smoothstep(OPEN_OUT[0], OPEN_OUT[1], x)
    return 1.0 - smoothstep(CLOSE_UP[0], CLOSE_UP[1], x)


def home_z(lane, x):
    spacing = RUN_SPACING + (BOX_SPACING - RUN_SPACING) * box_share(x)
    return -(RAIL + lane * spacing)


def r(v):
    return round(v, 3) + 0.0


def oval(radius, home_straight_z, start_x):
    """Points round the track from start_x on the home straight, anticlockwise, one lap.

    The turns and the back straight keep `radius`; on the home straight z comes from
    home_straight_z(x), so lanes can spread out for the box and close up after it."""
    half = STRAIGHT / 2
    points = []
    x = start_x
    while x < half:
        points.append([x, 0, home_straight_z(x)])
        x += 1.0
    for step in range(13):  # far turn
        a = math.radians(-90 + 15 * step)
        points.append([half + radius * math.cos(a), 0, radius * math.sin(a)])
    x = half - 4.0
    while x > -half:
        points.append([x, 0, radius])
        x -= 4.0
    for step in range(13):  # home turn
        a = math.radians(90 + 15 * step)
        points.append([-half + radius * math.cos(a), 0, radius * math.sin(a)])
    x = -half + 1.0
    while x < start_x:
        points.append([x, 0, home_straight_z(x)])
        x += 1.0
    return [[r(c) for c in p] for p in points]


def lane_points(lane):
    """A closed lane starting at the lane's place in the box."""
    return oval(RAIL + lane * RUN_SPACING, lambda x: home_z(lane, x), BOX_X)


def surface_points():
    """The middle of the track band, for the ribbon that shows it."""
    radius = RAIL + (LANES - 1) * BOX_SPACING / 2
    return oval(radius, lambda x: -radius, -STRAIGHT / 2)


def place(lane):
    return [BOX_X, 0, r(home_z(lane, BOX_X))]


def entry(lane):
    return [BOX_X - ENTRY_BACK - lane % 4, 0, r(home_z(lane, BOX_X))]


def across_lanes(x, depth):
    """A box volume across every lane at x on the home straight."""
    inner = -RAIL + 1.5
    outer = -(RAIL + (LANES - 1) * BOX_SPACING) - 1.5
    return {"center": [x, 1.5, r((inner + outer) / 2)], "size": [depth, 3, r(inner - outer)]}


def look_angles(eye, target):
    """Euler angles that turn a camera at eye to look at target (+Z forward)."""
    dx, dy, dz = (t - e for t, e in zip(target, eye))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [r(pitch), r(yaw), 0]


# ---------------------------------------------------------------------------------------------
# Writing JSON that people can read: short lists and objects stay on one line.


def dumps(value, indent=0, lead=0, width=100):
    """`lead` is how far the line already runs before the value (a key, say)."""
    flat = json.dumps(value, separators=(", ", ": "))
    if indent + lead + len(flat) <= width or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        if all(is_flat_list_item(v) for v in value):
            return wrap_items([json.dumps(v, separators=(", ", ": ")) for v in value], indent, width)
        items = [pad + dumps(v, indent + 2, 0, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2, len(k) + 4, width)
             for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def is_flat_list_item(v):
    """Numbers, strings and short number lists (points) wrap several to a line."""
    if isinstance(v, list):
        return all(not isinstance(c, (list, dict)) for c in v)
    return not isinstance(v, dict)


def wrap_items(texts, indent, width):
    lines, line = [], ""
    for t in texts:
        if line and indent + 2 + len(line) + len(t) + 2 > width:
            lines.append(line)
            line = ""
        line += (", " if line else "") + t
    lines.append(line)
    pad = " " * (indent + 2)
    return "[\n" + ",\n".join(pad + l for l in lines) + "\n" + " " * indent + "]"


def write(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(HEADER + dumps(doc) + "\n")


# ---------------------------------------------------------------------------------------------
# The prefabs.

FINISH = "@/Track/FinishLine"


def component(type_name, fields=None):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def lane_overrides(lane):
    return {
        "PathMover": {"path": f"@/Track/Lane{lane}:Path"},
        "moveToPoint": {"WayPoint": [f"@/Track/Places/Lane{lane}"]},
        "checkTrigger": {"FinishPoint": FINISH},
    }


def field_runner(number, lane):
    """The field's opponent `number` (from 1), wired to `lane`; its looks are the scene's to give."""
    return {"prefab": "runner", "name": f"Opponent{number}", "position": entry(lane),
            "rotation": FACING_HOME, "overrides": {"components": lane_overrides(lane)}}


def track():
    lanes = [{"name": f"Lane{i}", "components": [
        component("Path", {"points": lane_points(i), "closed": True})]} for i in range(LANES)]
    places = [{"name": f"Lane{i}", "position": place(i)} for i in range(LANES)]
    checkpoint = {"name": "Checkpoint", "tag": "CheckTrigger", "components": [
        component("BoxCollider", dict(across_lanes(CHECKPOINT_X, 1.0), isTrigger=True))]}
    finish = {"name": "FinishLine", "active": False, "components": [
        component("BoxCollider", dict(across_lanes(FINISH_X, 1.0), isTrigger=True)),
        component("FinishTrigger", {"positionCounter": 0, "Counter": 0, "playerReached": False})]}
    ribbon_width = (LANES - 1) * BOX_SPACING + 3.0
    surface = {"name": "Surface", "components": [
        component("Path", {"points": surface_points(), "closed": True}),
        component("TrackRibbon", {"path": "@/Track/Surface:Path", "width": ribbon_width}),
        track_markings(ribbon_width)]}
    posts = [
        {"name": "CheckpointPost", "position": [CHECKPOINT_X, 1.5, -RAIL - ribbon_width + 0.5],
         "components": [component("MeshShape", {"primitive": "cylinder", "size": [0.3, 3, 0.3],
                                                "color": "#2b6cb0"})]},
    ]
    # Runners at a gallop kick up dust behind them.
    dust = component("RunnerDust", {"fromSpeed": 3, "puffs": 8, "life": 0.7, "size": 0.55})
    return {"name": "Track", "components": [dust], "children": [surface] + lanes + [
        {"name": "Places", "children": places}, checkpoint, finish] + posts + [finish_arch()]}


def track_markings(ribbon_width):
    """Dashed lines between the lanes as the box spreads them, and the chequered finish line."""
    middle = RAIL + (LANES - 1) * BOX_SPACING / 2
    # The path's left is the outside of the track.
    dividers = [r(RAIL + (lane - 0.5) * BOX_SPACING - middle) for lane in range(1, LANES)]
    return component("TrackMarkings", {
        "path": "@/Track/Surface:Path", "lines": dividers, "lineWidth": 0.08, "dashLength": 3,
        "gapLength": 3, "color": "#ece6da", "finishPoint": [FINISH_X, 0, r(-middle)], "bandWidth": ribbon_width - 0.6,
        "finishDepth": 1.0})


ARCH_HALF = (LANES - 1) * BOX_SPACING / 2 + 1.5 + 0.4  # from the band's middle to a post
ARCH_TOP = 4.4


def finish_arch():
    """An arch over the finish line, its banner read from both ways, flags on its posts."""
    middle = -(RAIL + (LANES - 1) * BOX_SPACING / 2)
    rows = []
    for z in (-ARCH_HALF, ARCH_HALF):
        rows.append(row("box", [0, ARCH_TOP / 2, z], [0.45, ARCH_TOP, 0.45], "#f5f5f5"))
        for band in range(3):  # red bands up each post
            rows.append(row("box", [0, 0.8 + band * 1.3, z], [0.47, 0.35, 0.47], "#e53e3e"))
        rows.append(row("cylinder", [0, ARCH_TOP + 0.85, z], [0.06, 1.3, 0.06], "#e0e0e0"))
    rows.append(row("box", [0, ARCH_TOP, 0], [0.5, 0.5, 2 * ARCH_HALF + 0.45], "#f5f5f5"))
    rows.append(row("box", [0, ARCH_TOP - 0.1, 0], [0.6, 1.1, 8.0], "#c53030"))
    # The banner's word on both faces, read from either way along the track.
    for face in (-1, 1):
        rows += banner_letters("FINISH", face * 0.31, ARCH_TOP - 0.1, face)

    flags = component("WavingFlags", {
        "poles": [[0.03, ARCH_TOP + 1.5, z] for z in (-ARCH_HALF, ARCH_HALF)],
        "size": [0.9, 0.5], "colors": ["#ffd166", "#118ab2"], "wind": 1.2})
    return {"name": "FinishArch", "position": [FINISH_X, 0, r(middle)],
            "components": [component("ShapeSet", {"shapes": rows}), flags]}


# Letters five cells tall, a row of cells each, for words built of blocks.
LETTERS = {
    "F": ["###", "#..", "##.", "#..", "#.."],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "S": ["###", "#..", "###", "..#", "###"],
    "H": ["#.#", "#.#", "###", "#.#", "#.#"],
}
CELL = 0.16


def banner_letters(word, x, y, face):
    """White blocks spelling `word` on a banner's face at x (facing +x when `face` is 1), the
    word's middle at height y and z 0; a run of cells in a row is one block."""
    width = sum(len(LETTERS[c][0]) for c in word) + len(word) - 1
    rows, column = [], 0
    # Seen from +x the word runs along +z, from -x along -z.
    for letter in word:
        cells = LETTERS[letter]
        for line, text in enumerate(cells):
            start = 0
            while start < len(text):
                if text[start] != "#":
                    start += 1
                    continue
                end = start
                while end < len(text) and text[end] == "#":
                    end += 1
                middle = (column + (start + end) / 2 - width / 2) * CELL * face
                rows.append(row("box", [x, y + (2 - line) * CELL, middle],
                                [0.02, CELL, (end - start) * CELL], "#ffffff"))
                start = end
        column += len(cells[0]) + 1
    return rows


def dog_box():
    # The box turns so that its x axis runs across the lanes: the gates swing about it. Each gate's
    # grille is rows of a ShapeSet on the gate's own object, so it swings with it; the walls and
    # the roof are rows on the box.
    inner, outer = home_z(0, BOX_X), home_z(LANES - 1, BOX_X)
    width = inner - outer + BOX_SPACING
    middle = (inner + outer) / 2

    def gate(name, back):
        # A grille the runners show through: rails along the top and bottom, a bar every 0.3.
        rails = [row("box", [0, y, 0], [width, 0.08, 0.08], "#c0c4c8") for y in [-0.05, -1.3]]
        count = int(width / 0.3)
        bars = [row("cylinder", [-width / 2 + (i + 0.5) * width / count, -0.68, 0],
                    [0.04, 1.25, 0.04], "#d9dde1") for i in range(count)]
        return {"name": name, "position": [0, 1.4, -0.9 if back else 0.9],
                "components": [component("ShapeSet", {"shapes": rails + bars})]}

    # Across the box, lane i sits at local x = -(its z - the middle).
    walls = [row("box", [-(home_z(i - 0.5, BOX_X) - middle), 0.8, 0], [0.08, 1.6, 1.8], "#e8e2d0")
             for i in range(LANES + 1)]
    roof = row("box", [0, 1.7, 0], [width, 0.15, 2.0], "#9b2226")
    return {"name": "DogBox", "position": [BOX_X, 0, r(middle)], "rotation": [0, 90, 0],
            "components": [component("ShapeSet", {"shapes": [roof] + walls})],
            "children": [gate("GrillBack", True), gate("GrillFront", False)]}


# The intro camera's flight: high over the back straight, round the far turn and down to the box,
# in the 30 seconds before the countdown.
INTRO_SECONDS = 30.0


def intro_flight(eye, box):
    # Down over the far turn and along the front of the stand, below its roof's front edge, never
    # under or through it.
    positions = [[-40, 30, 40], [0, 22, 45], [40, 16, 22], [36, 10, -RAIL - 8], [18, 6, -RAIL - 10],
                 eye]
    centre = [0, 0, 0]
    targets = [centre, centre, [20, 0, 0], [10, 0, -RAIL], box, box]
    return [
        component("ClipPlayer", {"clips": [{"name": "IntroFlight", "length": INTRO_SECONDS,
                                            "wrap": "once"}],
                                 "defaultClip": "IntroFlight"}),
        component("FlightPath", {"clip": "IntroFlight", "positions": positions,
                                 "targets": targets}),
    ]


# Every camera the CAM button cycles through keeps the player's runner in the picture.
# Over the box's roof at the start, coming down once the runner is clear of it.
CHASE = {"distance": 2.9, "height": 1.25, "side": 0.55, "aimHeight": 1.05, "smoothing": 0.12,
         "shake": 0.025, "shakeFrom": 7.5, "shakeFull": 10,
         "startDistance": 5.5, "startHeight": 2.8, "settleFrom": 7, "settleTo": 16}
CHASE_WIDENING = {"widenPerSpeed": 1.2, "widenMost": 12}


def cameras():
    box = [BOX_X, 0.6, r(home_z(3.5, BOX_X))]
    intro_eye = [BOX_X + 9, 4.5, -RAIL - 12]
    start_eye = [BOX_X + 7, 2.2, -RAIL + 3]
    # From the front edge of the grandstand's roof, over the crowd, so the roof is behind.
    stand_eye = [0, 11, STAND_Z + 2.5]

    def cam(name, position, rotation=None, follow=None, active=False, flight=None, lens=None):
        parts = [component("Camera", {"fieldOfView": 60, **(lens or {})})]
        if follow:
            parts.append(component("FollowCamera", follow))
        if flight:
            parts += flight
        o = {"name": name, "active": active, "position": position}
        if rotation:
            o["rotation"] = rotation
        o["components"] = parts
        return o

    return {"name": "Cameras", "children": [
        cam("Intro", intro_eye, look_angles(intro_eye, box), active=True, flight=intro_flight(intro_eye, box)),
        # Low, close and a little to the outside, its view widening with speed.
        cam("Follow", [BOX_X - 5.5, 2.8, -RAIL - 0.55], follow=CHASE, lens=CHASE_WIDENING),
        # In front of the box on the infield side, turning to follow the runner out of it.
        cam("Start", start_eye, look_angles(start_eye, box), follow={"aimHeight": 0.5, "stayInPlace": True}),
        cam("HighFollow", [BOX_X - 12, 10, -RAIL],
            follow={"distance": 12, "height": 10, "smoothing": 0.3}),
        # From the stand, turning to follow the runner round the course.
        cam("Stand", stand_eye, look_angles(stand_eye, [0, 0, 0]),
            follow={"aimHeight": 0.5, "stayInPlace": True}),
    ]}


def grounds():
    # The ground reaches far enough to fade into the haze before its edge. The scenery round the
    # track keeps still, so each part is one object with a ShapeSet: a row a solid.
    return {"name": "Grounds", "children": [
        shape_set("Ground", [
            row("plane", [0, -0.02, 0], [1600, 0, 1600], "#5a8f3e"),
            row("plane", [0, -0.01, 0], [STRAIGHT, 0, 2 * RAIL - 4], "#6fa84f")]),
        grandstand(), rails(), trees(), hills(),
    ]}


STAND_Z = -RAIL - (LANES - 1) * BOX_SPACING - 9  # the grandstand's middle, beyond the home straight
CROWD = ["#e63946", "#f1faee", "#a8dadc", "#457b9d", "#ffb703", "#fb8500", "#8ecae6", "#2a9d8f",
         "#e76f51", "#264653", "#f4a261", "#9b5de5"]


def row(primitive, position, size, colour, turn=None):
    """One solid of a ShapeSet; the turn, Euler angles in degrees, only where it has one."""
    written = [primitive, [r(c) for c in position], [r(c) for c in size], colour]
    return written + [[r(c) for c in turn]] if turn else written


def shape_set(name, rows):
    return {"name": name, "components": [component("ShapeSet", {"shapes": rows})]}


def grandstand():
    """Three tiers of seats with a crowd on them, a roof on posts, and flags along its top.

    The crowd cheers harder as the player's runner nears the finish arch."""
    rows = []
    for tier in range(3):
        z = STAND_Z + 2 - tier * 2
        rows.append(row("box", [0, 0.5 + tier * 0.9, z], [50, 1 + tier * 1.8, 2], "#8d99ae"))
    rows.append(row("box", [0, 7.2, STAND_Z - 1], [52, 0.3, 8], "#2b2d42"))
    poles = [-25, -12.5, 0, 12.5, 25]
    for x in poles:
        rows.append(row("cylinder", [x, 3.6, STAND_Z + 2.8], [0.3, 7.2, 0.3], "#2b2d42"))
        rows.append(row("cylinder", [x, 8.6, STAND_Z - 4], [0.08, 2.6, 0.08], "#e0e0e0"))
    crowd = component("Crowd", {
        "rows": 3, "seats": 40, "first": [-24, 1.05, STAND_Z + 2.2], "seatStep": [1.2, 0, 0],
        "rowStep": [0, 1.8, -2], "rowShift": 0.4, "height": 0.9, "colors": CROWD,
        "cheerFocus": "@/Track/FinishArch", "cheerReach": 12, "calm": 0.2})
    flags = component("WavingFlags", {
        "poles": [[x + 0.04, 9.8, STAND_Z - 4] for x in poles], "size": [1.0, 0.6],
        "colors": [CROWD[i * 2] for i in range(len(poles))], "wind": 0.8})
    stand = shape_set("Grandstand", rows)
    stand["components"] += [crowd, flags]
    return stand


def rails():
    """White posts and rails along both edges of the track."""
    width = (LANES - 1) * BOX_SPACING + 3.0
    radius = RAIL + (LANES - 1) * BOX_SPACING / 2
    rows = []
    for side, offset in (("Inner", -width / 2 - 0.1), ("Outer", width / 2 + 0.1)):
        points = oval(radius + offset, lambda x: -(radius + offset), -STRAIGHT / 2)
        # A post every 3 units or so, at points of the curve, so the rails follow the turns.
        posts = [points[0]]
        for p in points[1:]:
            if math.hypot(p[0] - posts[-1][0], p[2] - posts[-1][2]) >= 3.0:
                posts.append(p)
        for i, a in enumerate(posts):
            b = posts[(i + 1) % len(posts)]
            if side == "Outer" and a[2] < 0 and abs(a[0] - BOX_X) < 3:
                continue  # the box stands across the outer rail
            mid = [(a[0] + b[0]) / 2, 0.9, (a[2] + b[2]) / 2]
            length = math.hypot(b[0] - a[0], b[2] - a[2])
            yaw = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
            rows.append(row("cylinder", [a[0], 0.5, a[2]], [0.1, 1.0, 0.1], "#f5f5f5"))
            rows.append(row("box", mid, [0.08, 0.1, length], "#ffffff", [0, yaw, 0]))
    return shape_set("Rails", rows)


def trees():
    """A ring of trees round the course, each its own height, none on the track or the stand."""
    rows = []
    for i in range(36):
        angle = 2 * math.pi * i / 36
        x, z = 62 * math.cos(angle), 44 * math.sin(angle)
        height = 4 + 2.5 * ((i * 37) % 7) / 6
        crown = 3 + ((i * 13) % 5) * 0.4
        rows.append(row("cylinder", [x, height / 2, z], [0.5, height, 0.5], "#6b4a2a"))
        rows.append(row("sphere", [x, height + crown * 0.3, z], [crown, crown * 1.2, crown],
                        ["#2f7a30", "#3f8f3a", "#2a6b35"][i % 3]))
    return shape_set("Trees", rows)


def hills():
    """Low green hills on the horizon, half sunk in the ground."""
    return shape_set("Hills", [
        row("sphere", [260 * math.cos(a), -20, 220 * math.sin(a)],
            [180 + 40 * (i % 3), 70 + 15 * (i % 2), 120], "#4f8a45")
        for i, a in enumerate(math.radians(d) for d in range(0, 360, 40))])


def quick_race():
    return {"name": "QuickRace", "active": False,
            "children": [field_runner(n, lane) for n, lane in enumerate(QUICK_RACE_LANES, 1)]}


def tournament():
    levels = [{"name": f"Level{i + 1}", "active": False,
               "children": [field_runner(n, lane) for n, lane in enumerate(lanes, 1)]}
              for i, lanes in enumerate(TOURNAMENT_LANES)]
    return {"name": "Tournament", "active": False, "children": levels}


PREFABS = {"track": track, "dog_box": dog_box, "grounds": grounds, "cameras": cameras,
           "quick_race": quick_race, "tournament": tournament}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=SCENES,
                        help="the scenes folder to write prefabs/ into (default: the game's)")
    out = parser.parse_args().out
    for name, build in PREFABS.items():
        write(out / "prefabs" / f"{name}.json", {"prefab": name, "object": build()})


if __name__ == "__main__":
    main()
