#!/usr/bin/env python3
"""Writes the race scene and the runner catalogue from the track's numbers.

The lanes, checkpoint, finish line, starting places and runners all follow from a few figures
(straight length, turn radius, lane spacing), so they are computed here rather than typed. The
JSON written is what the game reads; run this again after changing a figure:

    tools/make_race_scene.py            # writes scenes/GamePlay.json and scenes/prefabs/*.json
"""

import json
import math
from pathlib import Path

SCENES = Path(__file__).resolve().parent.parent / "scenes"
HEADER = "// Written by tools/make_race_scene.py from the track's figures; change them there.\n"

# The runner catalogue, in shop order, by kind: name, look, voice. The shops sell these names,
# and the race picks its models by them.
RUNNERS = [
    ("Dogs", "Husky", "Dog", "#8c939e", "#f2f2f2", 1.0, "Bark"),
    ("Dogs", "Beagle", "Dog", "#b5773a", "#f5efe6", 0.9, "Bark"),
    ("Dogs", "Greyhound", "Dog", "#a09a92", "#4a4642", 1.05, "Bark"),
    ("Cats", "Tabby", "Cat", "#d08a3c", "#7a4a1c", 0.8, "Meow"),
    ("Cats", "Siamese", "Cat", "#efe3cf", "#4b3a30", 0.8, "Meow"),
    ("WildCats", "WhiteTiger", "Tiger", "#f4f1ea", "#2a2a2a", 1.3, "Roar"),
    ("WildCats", "Cheetah", "Cheetah", "#d9a441", "#3a2a14", 1.15, "Chirp"),
    ("Rabbits", "Rabbit", "Rabbit", "#c9bfb3", "#f7f3ee", 0.7, "Thump"),
]
VOICES = {"Bark": (0.5, "bark"), "Meow": (0.6, "meow"), "Roar": (1.4, "roar"),
          "Chirp": (0.4, "chirp"), "Thump": (0.3, "thump")}

# Field runners are the catalogue's animals in turn, each in its lane's jacket colour, as at a
# dog track.
JACKETS = ["#d62828", "#1d4ed8", "#f5f5f5", "#111111", "#f77f00", "#2a9d8f", "#e9c46a", "#7b2cbf"]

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

# Race tuning.
GAME_LAPS = [1, 2, 3, 2, 3, 3]  # per level, for quick races and tournament stages
QUICK_RACE_TIME = 90.0
ONE_TO_ONE_TIME = 45.0
TOURNAMENT_TIMES = [60.0, 80.0, 100.0, 75.0, 95.0]
TOURNAMENT_FIELDS = [7, 7, 5, 3, 1]  # opponents per stage, as many as the stage's opponentCounter
QUICK_RACE_FIELD = 5
POSITIONS = ["1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"]
MEDALS = ["#ffd700", "#c0c0c0", "#cd7f32", "#8ecae6", "#8ecae6", "#8ecae6", "#8ecae6", "#8ecae6"]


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
# Prefabs: the two kinds of runner and the catalogue.


def component(type_name, fields=None, enabled=None):
    c = {"type": type_name}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def runner_components(player):
    clips = [
        {"name": "Walk", "length": 0.9},
        {"name": "Run", "length": 0.45},
        {"name": "Attack", "length": 1.0},
    ]
    parts = [
        component("AnimalModel", {"species": "species:Dog", "walkClip": "Walk", "runClip": "Run",
                                   "attackClip": "Attack"}),
        component("ClipPlayer", {"clips": clips, "playAutomatically": False}),
        component("SoundSource", {"clip": "sound:Bark", "volume": 0.5}),
        component("PathMover", {"speed": 7, "startOnAwake": not player, "loopMode": "loop"}),
        component("moveToPoint", {"Index": 0, "Stop": 0.5, "Rotaionspeed": 2.5,
                                   "isReached": False, "aSource": "@.:SoundSource"}),
        component("SphereCollider", {"center": [0, 0.5, 0], "radius": 0.5, "isTrigger": True}),
        component("checkTrigger", {"Counter": 0}),
    ]
    if player:
        # Enabled by its moveToPoint once the runner stands in the box.
        parts.append(component("DogController", {
            "topSpeed": 15, "addSpeed": 2, "delay": 0.05, "slowTime": 0.5, "minPitch": 0,
            "maxPitch": 2, "animations": "@.:ClipPlayer", "switchCamera": False}, enabled=False))
    return parts


def runner_prefab(prefab, name, player):
    obj = {"name": name}
    if player:
        obj["tag"] = "Player"
    obj["components"] = runner_components(player)
    return {"prefab": prefab, "object": obj}


def look(kind, body, accent, scale):
    return {"species": "species:" + kind, "bodyColor": body, "accentColor": accent, "scale": scale}


def catalogue():
    def models(prefab):
        groups = {}
        for group, name, kind, body, accent, scale, voice in RUNNERS:
            groups.setdefault(group, []).append(
                {"prefab": prefab, "name": name, "active": False,
                 "overrides": {"components": {"AnimalModel": look(kind, body, accent, scale),
                                              "SoundSource": {"clip": "sound:" + voice}}}})
        return [{"name": group, "children": runners} for group, runners in groups.items()]

    return {
        "prefab": "runners",
        "resources": [{"kind": "sound", "name": v, "length": n, "voice": voice}
                      for v, (n, voice) in VOICES.items()],
        "object": {"name": "Runners", "children": [
            {"name": "Players", "children": models("player_runner")},
            {"name": "Opponents", "children": models("runner")},
        ]},
    }


def model_path(side, group, name):
    return f"{side}/{group}/{name}"


# ---------------------------------------------------------------------------------------------
# The race scene.

GM = "@/GameManager:gameManager"
FINISH = "@/Track/FinishLine"


def lane_overrides(lane):
    return {
        "PathMover": {"path": f"@/Track/Lane{lane}:Path"},
        "moveToPoint": {"WayPoint": [f"@/Track/Places/Lane{lane}"]},
        "checkTrigger": {"FinishPoint": FINISH},
    }


def field_runner(lane):
    jacket = JACKETS[lane % len(JACKETS)]
    _, _, kind, body, _, scale, voice = RUNNERS[(lane * 3) % len(RUNNERS)]
    return {"prefab": "runner", "name": f"Opponent{lane}", "position": entry(lane),
            "rotation": FACING_HOME,
            "overrides": {"components": dict(
                lane_overrides(lane), AnimalModel=look(kind, body, jacket, scale),
                SoundSource={"clip": "sound:" + voice})}}


def catalogue_instance():
    children = {}
    for group, name, *_ in RUNNERS:
        children[model_path("Players", group, name)] = {
            "position": entry(0), "rotation": FACING_HOME, "components": lane_overrides(0)}
        children[model_path("Opponents", group, name)] = {
            "position": entry(1), "rotation": FACING_HOME, "components": lane_overrides(1)}
    return {"prefab": "runners", "overrides": {"children": children}}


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
        component("TrackRibbon", {"path": "@/Track/Surface:Path", "width": ribbon_width})]}
    posts = [
        {"name": "CheckpointPost", "position": [CHECKPOINT_X, 1.5, -RAIL - ribbon_width + 0.5],
         "components": [component("MeshShape", {"primitive": "cylinder", "size": [0.3, 3, 0.3],
                                                "color": "#2b6cb0"})]},
        {"name": "FinishPost", "position": [FINISH_X, 1.5, -RAIL - ribbon_width + 0.5],
         "components": [component("MeshShape", {"primitive": "cylinder", "size": [0.3, 3, 0.3],
                                                "color": "#e53e3e"})]},
    ]
    return {"name": "Track", "children": [surface] + lanes + [
        {"name": "Places", "children": places}, checkpoint, finish] + posts}


def dog_box():
    # The box turns so that its x axis runs across the lanes: the gates swing about it.
    inner, outer = home_z(0, BOX_X), home_z(LANES - 1, BOX_X)
    width = inner - outer + BOX_SPACING
    middle = (inner + outer) / 2

    def gate(name, back):
        return {"name": name, "position": [0, 1.4, -0.9 if back else 0.9], "children": [
            {"name": "Bars", "position": [0, -0.7, 0], "components": [
                component("MeshShape", {"size": [r(width), 1.4, 0.1], "color": "#c0c4c8"})]}]}

    # Across the box, lane i sits at local x = -(its z - the middle).
    walls = [{"name": f"Wall{i}", "position": [r(-(home_z(i - 0.5, BOX_X) - middle)), 0.8, 0],
              "components": [component("MeshShape", {"size": [0.08, 1.6, 1.8],
                                                     "color": "#e8e2d0"})]}
             for i in range(LANES + 1)]
    roof = {"name": "Roof", "position": [0, 1.7, 0], "components": [
        component("MeshShape", {"size": [r(width), 0.15, 2.0], "color": "#9b2226"})]}
    return {"name": "DogBox", "position": [BOX_X, 0, r(middle)], "rotation": [0, 90, 0],
            "children": [gate("GrillBack", True), gate("GrillFront", False), roof] + walls}


# The intro camera's flight: high over the back straight, round the far turn and down to the box,
# in the 30 seconds before the countdown.
INTRO_SECONDS = 30.0


def intro_flight(eye, box):
    positions = [[-40, 30, 40], [0, 22, 45], [40, 16, 22], [36, 10, -24], [16, 6, -26], eye]
    centre = [0, 0, 0]
    targets = [centre, centre, [20, 0, 0], [10, 0, -RAIL], box, box]
    return [
        component("ClipPlayer", {"clips": [{"name": "IntroFlight", "length": INTRO_SECONDS,
                                            "wrap": "once"}],
                                 "defaultClip": "IntroFlight"}),
        component("FlightPath", {"clip": "IntroFlight", "positions": positions,
                                 "targets": targets}),
    ]


def cameras():
    box = [BOX_X, 0.6, r(home_z(3.5, BOX_X))]
    intro_eye = [BOX_X + 9, 4.5, -RAIL - 14]
    start_eye = [BOX_X + 7, 2.2, -RAIL + 3]
    stand_eye = [0, 26, -RAIL - 34]

    def cam(name, position, rotation=None, follow=None, active=False, flight=None):
        parts = [component("Camera", {"fieldOfView": 60})]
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
        cam("Follow", [BOX_X - 6, 2.5, -RAIL],
            follow={"distance": 6, "height": 2.5, "smoothing": 0.25}),
        cam("Start", start_eye, look_angles(start_eye, box)),
        cam("HighFollow", [BOX_X - 14, 9, -RAIL],
            follow={"distance": 14, "height": 9, "smoothing": 0.5}),
        cam("Stand", stand_eye, look_angles(stand_eye, [0, 0, 0])),
    ]}


def rect(anchor, offset, size, pivot=None):
    f = {"anchorMin": anchor, "anchorMax": anchor, "offset": offset, "size": size}
    if pivot:
        f["pivot"] = pivot
    return f


FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}


def text(name, content, layout, size=40, tag=None, active=True, color="#ffffff"):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["components"] = [component("UiText", dict(layout, text=content, fontSize=size, color=color,
                                                alignment="middleCenter"))]
    return o


def button(name, label, handler, layout, colour="#2f855a"):
    return {"name": name, "components": [
        component("UiImage", dict(layout, color=colour)),
        component("UiButton", dict(layout, onClick=[{"target": GM, "handler": handler}]))],
        "children": [text("Label", label, FULL, 36)]}


def panel(name, title, children, colour="#1a202ccc"):
    return {"name": name, "active": False,
            "components": [component("UiImage", dict(FULL, color=colour))],
            "children": [text("Title", title, rect([0.5, 0.8], [0, 0], [900, 120]), 72)] + children}


def row_button(name, label, handler, column, columns, y=0.25):
    x = (column + 0.5) / columns
    return button(name, label, handler, rect([x, y], [0, 0], [320, 110]))


def canvas():
    top = lambda x, w: rect([x, 1], [0, -50], [w, 80])  # noqa: E731
    game_ui = {"name": "GameUI", "components": [component("UiElement", FULL)], "children": [
        text("Laps", "0 / 1", top(0.12, 300)),
        text("Mode", "", rect([0.12, 1], [0, -120], [400, 60]), 30),
        text("Timer", "00:00:00", top(0.5, 360), 56),
        text("Score", "0", rect([0.5, 1], [0, -120], [300, 60]), 32),
        {"name": "Position", "components": [
            component("UiImage", dict(rect([0.88, 1], [0, -80], [140, 140]), color="#ffffff",
                                       sprite="sprite:NoPosition"))]},
        button("PauseButton", "II", "Pause", rect([0, 1], [80, -170], [110, 110]), "#2d3748"),
        button("CameraButton", "CAM", "CameraSwitch", rect([0, 0], [90, 90], [140, 110]),
               "#2d3748"),
    ]}
    results = panel("MissionCompletePanel", "Race won!", [
        text("LevelScoreLabel", "Level score", rect([0.35, 0.62], [0, 0], [500, 70])),
        text("LevelScore", "0", rect([0.65, 0.62], [0, 0], [300, 70]), tag="LevelScore"),
        text("TimeScoreLabel", "Time score", rect([0.35, 0.52], [0, 0], [500, 70])),
        text("TimeScore", "0.0", rect([0.65, 0.52], [0, 0], [300, 70]), tag="TimeScore"),
        text("TotalScoreLabel", "Total", rect([0.35, 0.42], [0, 0], [500, 70])),
        text("TotalScore", "0", rect([0.65, 0.42], [0, 0], [300, 70]), tag="TotalScore"),
        row_button("Next", "Next", "Next", 0, 3),
        row_button("Retry", "Retry", "Retry", 1, 3),
        row_button("MainMenu", "Menu", "MainMenu", 2, 3),
    ])
    countdown = {"name": "Countdown", "children": [
        text("Digits", "", rect([0.5, 0.6], [0, 0], [400, 300]), 200),
        text("Three", "3", rect([0.5, 0.6], [0, 0], [400, 300]), 200, active=False),
        text("Two", "2", rect([0.5, 0.6], [0, 0], [400, 300]), 200, active=False),
        text("One", "1", rect([0.5, 0.6], [0, 0], [400, 300]), 200, active=False),
        text("Go", "GO!", rect([0.5, 0.6], [0, 0], [600, 300]), 200, active=False,
             color="#ffd700"),
    ]}
    hint = {"name": "Hint", "active": False, "components": [
        component("UiImage", dict(rect([0.5, 0], [0, 220], [1200, 120]), color="#00000088"))],
        "children": [text("Text", "Tap the right half of the screen to run faster!", FULL, 40)]}
    return {"name": "Canvas", "components": [
        component("Canvas", {"referenceResolution": [1920, 1080]}),
        component("UIController", {"ClickSound": "@/Sounds/Click:SoundSource", "Manager": GM})],
        "children": [
            game_ui, countdown, hint,
            dict(button("SkipButton", "Skip", "SkipAnimation", rect([0, 0], [130, 90], [220, 110]),
                        "#4a5568"), active=False),
            panel("PausePanel", "Paused", [
                row_button("Resume", "Resume", "Resume", 0, 3),
                row_button("Retry", "Retry", "Retry", 1, 3),
                row_button("MainMenu", "Menu", "MainMenu", 2, 3)]),
            panel("TimeOverPanel", "Race lost", [
                row_button("Retry", "Retry", "Retry", 0, 2),
                row_button("MainMenu", "Menu", "MainMenu", 1, 2)], "#3b0d0dcc"),
            results,
            panel("RaceCompleted", "All six races won!", [
                row_button("MainMenu", "Menu", "MainMenu", 0, 1)]),
            panel("TournamentWin", "Tournament champion!", [
                row_button("MainMenu", "Menu", "MainMenu", 0, 1)]),
        ]}


def loading():
    return {"name": "Loading", "active": False, "components": [
        component("Canvas", {"referenceResolution": [1920, 1080]}),
        component("LoadingScreenLoader", {"scenes": ["GamePlay", "MainMenu", "loading"]})],
        "children": [
            {"name": "Backdrop", "components": [component("UiImage", dict(FULL, color="#101820"))]},
            text("Text", "Loading...", rect([0.5, 0.5], [0, 0], [800, 120]), 64)]}


SOUNDS = [  # object, clip, length, loops, the synthesiser's voice
    ("GameSound", "RaceMusic", 64.0, True, "tuneDrive"),
    ("Siren", "Siren", 2.0, False, "siren"),
    ("Score", "ScoreTick", 0.05, False, "tick"),
    ("Click", "Click", 0.1, False, "click"),
    ("GrillOpen", "GrillOpen", 1.2, False, "gate"),
    ("GrillClose", "GrillClose", 1.0, False, "gate"),
    ("MissionCompleted", "MissionCompleted", 3.0, False, "fanfare"),
    ("MissionFailed", "MissionFailed", 2.5, False, "letdown"),
]


def sounds():
    return {"name": "Sounds", "children": [
        {"name": o, "components": [component("SoundSource", dict(
            {"clip": "sound:" + clip}, **({"loop": True, "volume": 0.6} if loops else {})))]}
        for o, clip, _, loops, _ in SOUNDS]}


def sound_ref(obj):
    return f"@/Sounds/{obj}:SoundSource"


def game_manager():
    ui = "@/Canvas/GameUI"
    results = "@/Canvas/MissionCompletePanel"
    fields = {
        "PausePanel": "@/Canvas/PausePanel",
        "Loading": "@/Loading",
        "MissionCompletePanel": results,
        "TimeOverPanel": "@/Canvas/TimeOverPanel",
        "GameUI": ui,
        "playerAnimals": ["@/Runners/" + model_path("Players", g, n) for g, n, *_ in RUNNERS],
        "playerNames": [n for _, n, *_ in RUNNERS],
        "opponentAnimals": ["@/Runners/" + model_path("Opponents", g, n) for g, n, *_ in RUNNERS],
        "QuickRace": "@/QuickRace",
        "Tournament": "@/Tournament",
        "TournamentLevels": [f"@/Tournament/Level{i + 1}" for i in range(5)],
        "oneOnone": "@/OneOnOne",
        "hintPanel": "@/Canvas/Hint",
        "animatedCamera": "@/Cameras/Intro",
        "DogBox": "@/DogBox",
        "RaceCompleted": "@/Canvas/RaceCompleted",
        "TournamentWin": "@/Canvas/TournamentWin",
        "GrillBack": "@/DogBox/GrillBack",
        "GrillFront": "@/DogBox/GrillFront",
        "SkipButton": "@/Canvas/SkipButton",
        # 0 trails the player, 1 is the start view; the camera button steps through all four.
        "CamViews": ["@/Cameras/Follow", "@/Cameras/Start", "@/Cameras/HighFollow",
                     "@/Cameras/Stand"],
        "ParticleEffects": ["@/Effects/ConfettiLeft", "@/Effects/ConfettiRight"],
        "totalLaps": 0, "TargetLaps": 1, "gameLaps": GAME_LAPS, "gameScore": 0, "Cash": 0,
        "opponentCounter": 5, "TimeScore": 0, "PositionCounter": 0, "minPosition": 3,
        "CamIndex": 0,
        "quickRaceGameTime": QUICK_RACE_TIME, "OneToOneRaceTime": ONE_TO_ONE_TIME,
        "TournamentRaceTime": TOURNAMENT_TIMES, "totaltime": QUICK_RACE_TIME,
        "gameTime": QUICK_RACE_TIME, "minutes": 0, "seconds": 0, "miliseconds": 0,
        "gameScorer": f"{ui}/Score:UiText",
        "LapCounter": f"{ui}/Laps:UiText",
        "Timer": f"{ui}/Timer:UiText",
        "TimeScoreText": f"{results}/TimeScore:UiText",
        "TimeCounter": [f"@/Canvas/Countdown/{n}:UiText" for n in ("Three", "Two", "One", "Go")],
        "startCounter": "@/Canvas/Countdown/Digits:UiText",
        "RaceMode": f"{ui}/Mode:UiText",
        "LevelScore": f"{results}/LevelScore:UiText",
        "Position": f"{ui}/Position:UiImage",
        "PlayerPosition": [f"sprite:{p}" for p in POSITIONS],
        "GameSound": sound_ref("GameSound"),
        "sirenSound": sound_ref("Siren"),
        "ScoreSound": sound_ref("Score"),
        "ClickSound": sound_ref("Click"),
        "GrillOpenSound": sound_ref("GrillOpen"),
        "GrillCloseSound": sound_ref("GrillClose"),
        "MissionCompletedSound": sound_ref("MissionCompleted"),
        "MissionFailedSound": sound_ref("MissionFailed"),
    }
    return {"name": "GameManager", "components": [component("gameManager", fields)]}


def mode_objects():
    quick = {"name": "QuickRace", "active": False,
             "children": [field_runner(lane) for lane in range(1, QUICK_RACE_FIELD + 1)]}
    levels = [{"name": f"Level{i + 1}", "active": False,
               "children": [field_runner(lane) for lane in range(1, count + 1)]}
              for i, count in enumerate(TOURNAMENT_FIELDS)]
    return [quick, {"name": "Tournament", "active": False, "children": levels},
            {"name": "OneOnOne"}]


def environment():
    def shape(name, primitive, position, size, colour, rotation=None):
        o = {"name": name, "position": position}
        if rotation:
            o["rotation"] = rotation
        o["components"] = [component("MeshShape", {"primitive": primitive, "size": size,
                                                   "color": colour})]
        return o

    stand_z = -RAIL - (LANES - 1) * BOX_SPACING - 9
    return {"name": "Environment", "children": [
        {"name": "Lighting", "components": [
            component("SceneLighting", {"skybox": "sky:RaceDay", "ambientIntensity": 0.9})]},
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [component("Light", {"color": "#fff4e0", "intensity": 1.1})]},
        shape("Ground", "plane", [0, -0.02, 0], [140, 0, 90], "#5a8f3e"),
        shape("Infield", "plane", [0, -0.01, 0], [STRAIGHT, 0, 2 * RAIL - 4], "#6fa84f"),
        shape("Stand", "box", [0, 2, stand_z], [50, 4, 6], "#8d99ae"),
        shape("StandRoof", "box", [0, 5.5, stand_z - 1], [52, 0.3, 8], "#2b2d42"),
    ]}


def effects():
    def confetti(name, x):
        return {"name": name, "active": False, "position": [x, 4, -RAIL - 4], "children": [
            {"name": f"Bit{i}", "position": [r(math.cos(i) * 1.5), r(i * 0.4), r(math.sin(i))],
             "components": [component("MeshShape", {"primitive": "sphere", "size": [0.3] * 3,
                                                    "color": JACKETS[i]})]} for i in range(6)]}

    return {"name": "Effects", "children": [confetti("ConfettiLeft", FINISH_X - 3),
                                            confetti("ConfettiRight", FINISH_X + 3)]}


def game_play():
    resources = [{"kind": "sound", "name": clip, "length": length, "voice": voice}
                 for _, clip, length, _, voice in SOUNDS]
    resources += [{"kind": "sprite", "name": p, "size": [128, 128], "color": c, "icon": "badge",
                   "place": i + 1} for i, (p, c) in enumerate(zip(POSITIONS, MEDALS))]
    # Clear until the first runner is over the line.
    resources.append({"kind": "sprite", "name": "NoPosition", "size": [128, 128],
                      "color": "#00000000"})
    resources.append({"kind": "sky", "name": "RaceDay", "top": "#3d7cc9", "horizon": "#cfe3f1",
                      "bottom": "#5a8f3e"})
    return {"scene": "GamePlay", "resources": resources, "objects": [
        game_manager(), {"prefab": "species"}, environment(), track(), dog_box(), cameras(), sounds(),
        catalogue_instance()] + mode_objects() + [effects(), canvas(), loading()]}


def main():
    write(SCENES / "prefabs" / "runner.json", runner_prefab("runner", "Runner", player=False))
    write(SCENES / "prefabs" / "player_runner.json",
          runner_prefab("player_runner", "PlayerRunner", player=True))
    write(SCENES / "prefabs" / "runners.json", catalogue())
    write(SCENES / "GamePlay.json", game_play())


if __name__ == "__main__":
    main()
