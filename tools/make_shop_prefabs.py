#!/usr/bin/env python3
"""Writes the menu's shop prefabs: the runner carousel, the runner shop, the opponent shop, the
level objective panel, and `shops`, which puts them together, one runner shop per kind, with
their camera and loading screen. The catalogue below is the one place where runners are priced;
the models copy their looks from the race's runner catalogue (scenes/prefabs/runners.json), so a runner looks the
same in the shop as on the track.

    tools/make_shop_prefabs.py [--out SCENES_FOLDER]

`shops` is instanced at the root of the menu scene under its own name, "Shops": the panels refer
to each other by paths that start there. The scene places the species and fills in the
carousel's references to the menu (race-mode panel, starting box, menu animals).
"""

import argparse
import json
import re
from pathlib import Path

from make_race_scene import component, dumps

SCENES = Path(__file__).resolve().parent.parent / "scenes"
PREFABS = SCENES / "prefabs"
HEADER = "// Written by tools/make_shop_prefabs.py; change them there.\n"
ROOT = "/Shops"
CANVAS = ROOT + "/Canvas"

# ---------------------------------------------------------------------------------------------
# The catalogue. Names are the runners' object names in the race scene. The runner shops share
# their owned keys by place ("BuyItem_1" is the second runner of every shop), so each place is a
# tier with one price in every shop, and buying it unlocks the runner at that place in every
# shop. The first place is owned from the start. Prices are in won races (docs/balance.md): a
# steady player's race pays about 700.

TIER_PRICES = [0, 6000, 16000]

KINDS = [
    # panel, shown kind, runners by place
    ("DogShop", "Dogs", ["Husky", "Beagle", "Greyhound"]),
    ("CatShop", "Cats", ["Tabby", "Siamese"]),
    ("BigCatShop", "Big cats", ["Cheetah", "WhiteTiger"]),
    ("RabbitShop", "Rabbits", ["Rabbit"]),
]

# The runners' names as a player reads them; the stored and scene names stay as they are.
LABELS = {"WhiteTiger": "White tiger"}

# The opponents of one-to-one races race at the player's pace whoever they are: their prices buy
# a rival to race, in the order of their bars.
OPPONENT_PRICES = [0, 500, 1000, 1500, 2000, 3000, 4000, 6000]


def label(name):
    return LABELS.get(name, name)


def spoken_list(names):
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def unlocks(place, name):
    """What buying the runner at `place` unlocks besides: the runners at that place elsewhere.
    The first place is owned from the start and unlocks nothing."""
    if place == 0:
        return ""
    others = [label(runners[place]) for _, _, runners in KINDS
              if place < len(runners) and runners[place] != name]
    return "Also unlocks " + spoken_list(others) if others else ""


def control_values():
    """Each player runner's DogController values, by name, as the race runs it."""
    values = {}

    def walk(o):
        control = o.get("overrides", {}).get("components", {}).get("DogController")
        if control and "name" in o:
            values[o["name"]] = control
        for child in o.get("children", []):
            walk(child)

    walk(read_jsonc(PREFABS / "runners.json")["object"])
    return values


def stats(name):
    """The shop's three bars, 0 to 10, read from what the runner does in a race: Stamina from how
    long a tap's speed lasts (slowTime), Speed from its top speed, Experience from what a tap adds
    (addSpeed)."""
    c = CONTROLS[name]
    bar = lambda v: max(0, min(10, int(v + 0.5)))
    return bar(15 * c["slowTime"]), bar(c["topSpeed"] - 14), bar(2.5 * c["addSpeed"])


# ---------------------------------------------------------------------------------------------
# Looks.

WHITE = "#ffffff"
PANEL = "#1a202ccc"
DIM = "#000000aa"
GREEN = "#2f855a"
BLUE = "#2b6cb0"
ORANGE = "#dd6b20"
GREY = "#4a5568"
GOLD = "#f6c945"


def read_jsonc(path):
    text = re.sub(r"^\s*//.*$", "", path.read_text(), flags=re.M)
    return json.loads(text)


def runner_looks():
    """Each runner's AnimalModel fields, by name, as the race draws it."""
    looks = {}

    def walk(o):
        model = o.get("overrides", {}).get("components", {}).get("AnimalModel")
        if model and "name" in o:
            looks.setdefault(o["name"], model)
        for child in o.get("children", []):
            walk(child)

    walk(read_jsonc(PREFABS / "runners.json")["object"])
    return looks


LOOKS = runner_looks()
CONTROLS = control_values()


def model(name, object_name=None):
    """A runner on a turntable, idling, inactive until its panel shows it."""
    return {"name": object_name or name, "active": False, "position": [0, 0.11, 0], "rotation": [0, 200, 0],
            "components": [
                component("AnimalModel", LOOKS[name] if name else None),
                component("ClipPlayer", {"clips": [{"name": "Idle", "length": 2.4}],
                                         "defaultClip": "Idle", "playAutomatically": True}),
                component("Turntable", {"degreesPerSecond": 35})]}


def rect(anchor, size, offset=(0, 0), pivot=None):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor), "offset": list(offset),
         "size": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return f


FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}


def upright(o, layout):
    """`o` placed by `layout` on a portrait screen."""
    if layout:
        o["components"].append(component("UiPortrait", layout))
    return o


def text(name, content, layout, size=36, color=WHITE, align="middleCenter", portrait=None):
    return upright({"name": name, "components": [component("UiText", dict(
        layout, text=content, fontSize=size, color=color, alignment=align))]}, portrait)


def image(name, layout, color, children=None, active=True, portrait=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [component("UiImage", dict(layout, color=color))]
    if children:
        o["children"] = children
    return upright(o, portrait)


def button(name, label, target, handler, layout, colour=GREEN, arg=None, active=True, size=34,
           portrait=None):
    binding = {"target": target, "handler": handler}
    if arg is not None:
        binding["arg"] = arg
    o = image(name, layout, colour, [text("Label", label, FULL, size)], active, portrait)
    o["components"].insert(1, component("UiButton", dict(layout, onClick=[binding])))
    return o


def labelled(name, label, anchor, size=40, label_size=30, portrait=None, portrait_width=150,
             height=50):
    """A label and its value side by side, meeting at `anchor` (at `portrait` on a portrait
    screen, each `portrait_width` wide)."""
    def beside(at, width, side):
        return rect(at, (width, height), (12 * side, 0), ((1 - side) // 2, 0.5)) if at else None
    return [text(name + "Label", label, beside(anchor, 220, -1), label_size, "#cbd5e0",
                 "middleRight", beside(portrait, portrait_width, -1)),
            text(name, "", beside(anchor, 220, 1), size, GOLD, "middleLeft",
                 beside(portrait, portrait_width, 1))]


# The height of the top row: below the top banner's strip, which stays free on every panel. On a
# portrait screen the title takes a row of its own below it.
TOP_ROW = 0.88
UPRIGHT_TOP = 0.93
UPRIGHT_TITLE = 0.87


def cash():
    return [image("CashPlate", rect((0.86, TOP_ROW), (320, 66)), PANEL,
                  portrait=rect((0.76, UPRIGHT_TOP), (320, 66)))] + labelled(
        "Cash", "Cash", (0.85, TOP_ROW), portrait=(0.74, UPRIGHT_TOP))


def back(me, handler):
    return button("Back", "Back", me, handler, rect((0.08, TOP_ROW), (160, 64)), GREY,
                  portrait=rect((0.13, UPRIGHT_TOP), (160, 64)))


def title(what):
    return text("Title", what, rect((0.5, TOP_ROW), (600, 70)), 52,
                portrait=rect((0.5, UPRIGHT_TITLE), (680, 70)))


def stand(children, x=0.0):
    """The turntable the shown models stand on, seen by the shop camera. On a portrait screen it
    stands in the middle of the camera's view and further back, above the panels."""
    disc = {"name": "Turntable", "position": [0, 0.06, 0], "components": [
        component("MeshShape", {"primitive": "cylinder", "size": [1.9, 0.1, 1.9],
                                "color": "#4a5568"})]}
    return {"name": "Models", "position": [x, 0, 0],
            "components": [component("PortraitPlace",
                                     {"portraitPosition": [CAROUSEL_SHIFT, 0, UPRIGHT_DEPTH]})],
            "children": [disc] + children}


def dialog(name, message, buttons):
    """A question over a dimmed screen."""
    box = image("Box", rect((0.5, 0.5), (620, 300)), "#2d3748f2",
                [text("Message", message, rect((0.5, 0.72), (560, 90)), 44)] + buttons)
    return image(name, FULL, DIM, [box], active=False)


# ---------------------------------------------------------------------------------------------
# The panels.


def stat_row(name, y):
    return [text(name + "Label", name, rect((0.5, y), (340, 40), (0, 22)), 28, "#cbd5e0",
                 "middleLeft"),
            {"name": name, "components": [component("UiSlider", dict(
                rect((0.5, y), (340, 26), (0, -12)), value=0, minValue=0, maxValue=10))]}]


def catalogue_fields(items, slots, unlocked):
    """The shop fields that hold its catalogue: `items` as (name, price), `slots` the model
    objects' names, `unlocked` what each purchase unlocks besides."""
    return {
        "ModelSwipe": ["@./Models/" + slot for slot in slots],
        "StaminaValues": [float(stats(n)[0]) for n, _ in items],
        "SpeedValues": [float(stats(n)[1]) for n, _ in items],
        "ExperienceValues": [float(stats(n)[2]) for n, _ in items],
        "ItemPrices": [p for _, p in items],
        "ItemNames": [n for n, *_ in items],
        "ItemLabels": [label(n) for n, *_ in items],
        "ItemUnlocks": unlocked,
    }


def shop_panel(prefab, panel, kind, models, owner, what, extra_fields, extra_children):
    """One shop: its models, the card of the shown item, the buttons in their four looks, the
    purchase dialog and the not-enough-cash message. `owner` is the shop component's type."""
    me = "@.:" + owner
    card = image("Card", rect((0.2, 0.505), (420, 470)), PANEL, portrait=rect((0.5, 0.27), (420, 470)),
                 children=[
        text("Kind", kind, rect((0.5, 0.92), (380, 44)), 28, "#cbd5e0"),
        text("Name", "", rect((0.5, 0.8), (380, 70)), 56),
        text("PriceLabel", "Price", rect((0.3, 0.66), (160, 50)), 30, "#cbd5e0"),
        text("Price", "", rect((0.66, 0.66), (200, 50)), 40, GOLD),
        text("Unlocks", "", rect((0.5, 0.58), (410, 36)), 19, "#cbd5e0"),
    ] + stat_row("Stamina", 0.44) + stat_row("Speed", 0.29) + stat_row("Experience", 0.14))
    buy_row, upright_buy_row = rect((0.2, 0.12), (300, 84)), rect((0.3, 0.05), (300, 84))
    # On a portrait screen the card and buttons stand below the model, the arrows between.
    children = [
        stand(models),
        title(what),
    ] + cash() + [
        button("Video", "Watch a video: +1000", me, "WatchVideo", rect((0.86, 0.78), (340, 64)),
               GREY, size=26, portrait=rect((0.5, 0.81), (340, 64))),
        back(me, "BackToAnimalSelction"),
        card,
        button("Previous", "<", me, "BtnController", rect((0.45, 0.55), (90, 90)), GREY, "Previous",
               size=56, portrait=rect((0.12, 0.5), (90, 90))),
        button("Next", ">", me, "BtnController", rect((0.93, 0.55), (90, 90)), GREY, "Next",
               size=56, portrait=rect((0.88, 0.5), (90, 90))),
        # The first item is owned whenever a shop opens, so the panel starts in the owned look.
        button("Buy", "Buy", me, "BtnController", buy_row, GREEN, "Buy", active=False,
               portrait=upright_buy_row),
        button("Equip", "Equip", me, "BtnController", buy_row, BLUE, "Equipe",
               portrait=upright_buy_row),
        image("Equipped", buy_row, "#38a169", [text("Label", "Equipped", FULL)], active=False,
              portrait=upright_buy_row),
        button("Play", "Play", me, "PlayGame" if owner == "StoreManager" else "GoToGamePlay",
               rect((0.87, 0.12), (260, 96)), ORANGE, active=False, size=44,
               portrait=rect((0.78, 0.05), (260, 96))),
    ] + extra_children + [
        dialog("ConfirmBuy", "",
               [button("Yes", "Yes", me, "YNButton", rect((0.3, 0.25), (220, 80)), GREEN, "Yes"),
                button("No", "No", me, "YNButton", rect((0.7, 0.25), (220, 80)), GREY, "No")]),
        dialog("NotEnoughCash", "Not enough cash",
               [button("OK", "OK", me, "OKButton", rect((0.5, 0.25), (220, 80)), GREY)]),
    ]
    fields = {
        "Stamina": "@./Card/Stamina:UiSlider", "Speed": "@./Card/Speed:UiSlider",
        "Experience": "@./Card/Experience:UiSlider",
        "PriceText": "@./Card/Price:UiText", "NameText": "@./Card/Name:UiText",
        "totalCashText": "@./Cash:UiText", "UnlocksText": "@./Card/Unlocks:UiText",
        "ConfirmText": "@./ConfirmBuy/Box/Message:UiText", "VideoText": "@./Video/Label:UiText",
        "buy_button": "@./Buy", "select_button": "@./Equip", "selected_button": "@./Equipped",
        "next_button": "@./Next", "prev_button": "@./Previous", "Play": "@./Play:UiButton",
        "ConfirmBuy": "@./ConfirmBuy", "NECMessage": "@./NotEnoughCash", "thisStore": "@.",
    }
    fields.update(extra_fields)
    fields["arrayIndex"] = 0
    return {"prefab": prefab, "object": {"name": panel, "active": False,
                                         "components": [component(owner, fields)],
                                         "children": children}}


def lock():
    """A padlock over an opponent not yet owned."""
    steel = "#a0aec0"
    shackle = image("Shackle", rect((0.5, 0.78), (110, 110)), "#00000000", [
        image("Left", rect((0.1, 0.4), (22, 100)), steel),
        image("Right", rect((0.9, 0.4), (22, 100)), steel),
        image("Top", rect((0.5, 0.9), (110, 22)), steel)])
    body = image("Body", rect((0.5, 0.36), (170, 130)), GOLD,
                 [image("Keyhole", rect((0.5, 0.55), (26, 46)), "#2d3748")])
    return image("Lock", rect((0.66, 0.5), (200, 260)), "#00000000",
                 [shackle, body, text("Label", "Locked", rect((0.5, -0.05), (220, 50)), 34)],
                 active=False, portrait=rect((0.5, 0.66), (200, 260)))


# The shop camera looks past the runners so they stand beside the shop's card; the carousel
# moves its runners back into the middle of the picture.
CAROUSEL_SHIFT = -1.1
# How far back the turntable stands on a portrait screen, where the panels take the lower half.
UPRIGHT_DEPTH = 2.0

SLOTS = ["Item%d" % i for i in range(max(len(runners) for *_, runners in KINDS))]


def runner_shop():
    """The runner shop of no kind in particular: each kind's instance fills in its catalogue and
    the looks of as many model slots as it sells."""
    models = [model(None, slot) for slot in SLOTS]
    return shop_panel("runner_shop", "RunnerShop", "", models, "StoreManager", "Runner shop",
                      {"OpponentStore": canvas_ref("OpponentShop")}, [])


def runner_shop_instance(panel, kind, runners):
    slots = SLOTS[:len(runners)]
    items = list(zip(runners, TIER_PRICES))
    unlocked = [unlocks(place, name) for place, name in enumerate(runners)]
    return {"prefab": "runner_shop", "name": panel, "overrides": {
        "components": {"StoreManager": catalogue_fields(items, slots, unlocked) | {
            "Loading": canvas_ref("LoadingScreen"), "AnimalSelctionPanel": canvas_ref("Carousel"),
            "animalLoading": overlay_ref("Carousel"),
            "opponentLoading": overlay_ref("OpponentShop")}},
        "children": {"Card/Kind": {"components": {"UiText": {"text": kind}}}} | {
            "Models/" + slot: {"components": {"AnimalModel": LOOKS[name]}}
            for slot, name in zip(slots, runners)}}}


def opponents():
    """Every runner as a rival, the weakest bars first and the free Tabby before its equals
    (the rival a one-to-one race has when none is equipped), priced up the list."""
    names = sorted((n for *_, runners in KINDS for n in runners),
                   key=lambda n: (sum(stats(n)), n != "Tabby"))
    return list(zip(names, OPPONENT_PRICES))


def opponent_shop():
    items = opponents()
    names = [n for n, _ in items]
    fields = catalogue_fields(items, names, [""] * len(items)) | {"LockImage": "@./Lock"}
    return shop_panel("opponent_shop", "OpponentShop", "One-To-One", [model(n) for n in names],
                      "OpponentStore", "Opponent shop", fields, [lock()])


def overlay_ref(panel):
    """The loading overlay shown as `panel` opens."""
    return canvas_ref("Overlays/" + panel)


def overlays():
    panels = [panel for panel, _, _ in KINDS] + ["OpponentShop", "Carousel"]
    return {"name": "Overlays", "children": [{"prefab": "loading_overlay", "name": p}
                                             for p in panels]}


def canvas_ref(panel):
    """A panel of the shops, seen from another prefab."""
    return "@" + CANVAS + "/" + panel


def carousel():
    me = "@.:AnimalSelection"
    fields = {
        "AnimalSelectionPanel": "@.",
        "Next": "@./Next", "Previous": "@./Previous",
        "AnimalModels": ["@./Models/" + k for _, k, _ in KINDS],
        "AnimalStore": [canvas_ref(panel) for panel, _, _ in KINDS],
        "animalBreedLoading": [overlay_ref(panel) for panel, _, _ in KINDS],
        "AnimalName": [k for _, k, _ in KINDS],
        "cashText": "@./Cash:UiText", "nameText": "@./NamePlate/Name:UiText", "index": 0,
    }
    models = [model(runners[0], kind) for _, kind, runners in KINDS]
    return {"prefab": "runner_carousel", "object": {
        "name": "Carousel", "active": False,
        "components": [component("AnimalSelection", fields)],
        "children": [
            stand(models, CAROUSEL_SHIFT),
            title("Choose a runner"),
        ] + cash() + [
            # On a portrait screen the arrows flank the name, below the turntable.
            image("NamePlate", rect((0.5, 0.3), (420, 80)), PANEL,
                  [text("Name", "", FULL, 52)], portrait=rect((0.5, 0.47), (420, 80))),
            button("Previous", "<", me, "PreviuosAnimal", rect((0.28, 0.55), (90, 90)), GREY,
                   size=56, portrait=rect((0.1, 0.47), (90, 90))),
            button("Next", ">", me, "NextAnimal", rect((0.72, 0.55), (90, 90)), GREY, size=56,
                   portrait=rect((0.9, 0.47), (90, 90))),
            back(me, "BackFromAnimalSelection"),
            button("Choose", "Shop", me, "NextFromAnimalSelection", rect((0.87, 0.3), (240, 90)),
                   ORANGE, size=44, portrait=rect((0.5, 0.38), (240, 90))),
            {"prefab": "level_objective", "name": "Objective"},
        ]}}


def level_objective():
    me = "@.:SetLevelObjetive"
    # On a portrait screen the panel is taller: its counts stacked and the levels in two rows.
    levels = [button("Level%d" % (n + 1), str(n + 1), me, "BtnLevelSelection",
                     rect((0.08 + 0.0764 * n, 0.3), (62, 50)), BLUE, arg=n, size=28,
                     portrait=rect((0.1 + 0.16 * (n % 6), 0.3 if n < 6 else 0.12), (62, 50)))
              for n in range(12)]
    fields = {"ObjTagTxt": "@./Sentence:UiText", "headShotTxt": "@./HeadShots:UiText",
              "LevelCashTxt": "@./LevelCash:UiText", "totalKillText": "@./Kills:UiText"}
    counts = []
    for i, (name, label) in enumerate([("HeadShots", "Head shots"), ("LevelCash", "Level cash"),
                                       ("Kills", "Kills")]):
        counts += labelled(name, label, (0.22 + 0.3 * i, 0.58), 30, 26, (0.5, 0.74 - 0.12 * i),
                           220, 40)
    return {"prefab": "level_objective", "object": {
        "name": "Objective",
        "components": [component("UiImage", dict(rect((0.5, 0.0), (980, 170), pivot=(0.5, 0)),
                                                  color=PANEL)),
                       component("SetLevelObjetive", fields),
                       component("UiPortrait", rect((0.5, 0.0), (700, 400), pivot=(0.5, 0)))],
        "children": [text("Sentence", "", rect((0.5, 0.84), (900, 44)), 32,
                          portrait=rect((0.5, 0.9), (660, 44)))] + counts + levels}}


def loading_screen():
    """What the shops show while the race loads; its loader knows only the race. It stays
    2.5 s, so the banner and interstitial the shop asks for 1 s after leaving show on it."""
    screen = image("LoadingScreen", FULL, "#101623",
                   [text("Label", "Loading...", rect((0.5, 0.5), (600, 100)), 64)], active=False)
    screen["components"].append(
        component("LoadingScreenLoader", {"scenes": ["GamePlay"], "loadingScreen": "@.",
                                           "minimumShowTime": 2.5}))
    return screen


def shops():
    panels = [runner_shop_instance(panel, kind, items) for panel, kind, items in KINDS]
    panels.append({"prefab": "opponent_shop", "name": "OpponentShop", "overrides": {
        "components": {"OpponentStore": {"Loading": canvas_ref("LoadingScreen"),
                                         "AnimalSelctionPanel": canvas_ref("Carousel"),
                                         "animalLoading": overlay_ref("Carousel")}}}})
    return {"prefab": "shops", "object": {"name": "Shops", "children": [
        # The deck the shop models stand on; the menu shows it on the way to the shops.
        {"name": "Stage", "active": False, "children": [
            {"name": "Deck", "position": [-0.6, 0.0, 0.6], "components": [
                component("MeshShape", {"primitive": "plane", "size": [7, 0, 5],
                                        "color": "#8a6d45"})]}]},
        {"name": "ShopCamera", "active": False, "position": [-1.1, 1.6, -4.2],
         "rotation": [17, 0, 0], "components": [component("Camera", {"fieldOfView": 45})]},
        {"name": "Canvas",
         "components": [component("Canvas", {"referenceResolution": [1280, 720]})],
         "children": [{"prefab": "runner_carousel", "name": "Carousel",
                       "overrides": {"components": {"AnimalSelection": {
                           "AnimalCamera": "@" + ROOT + "/ShopCamera"}}}}] + panels +
                     [overlays(), loading_screen()]}]}}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=SCENES,
                        help="the scenes folder to write prefabs/ into (default: the game's)")
    out = parser.parse_args().out / "prefabs"
    out.mkdir(parents=True, exist_ok=True)
    prefabs = {"runner_shop": runner_shop, "opponent_shop": opponent_shop,
               "runner_carousel": carousel, "level_objective": level_objective, "shops": shops}
    for name, build in prefabs.items():
        (out / (name + ".json")).write_text(HEADER + dumps(build()) + "\n")


if __name__ == "__main__":
    main()
