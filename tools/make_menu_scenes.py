#!/usr/bin/env python3
"""Writes the generated menu scenes: "entrance" (the main menu over a field of asteroids) and
"shipselect" (the hangar, five ships on a carousel). Run it again after changing a ship template:
the hangar's ships carry the templates' looks and flight settings.
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(__file__), "..")
SCENES = os.path.join(ROOT, "Assets", "Scenes")
TEMPLATES = os.path.join(ROOT, "Assets", "Templates")

# The asteroid models of the levels.
ROCKS = ("asteroid_rock", "asteroid_sand", "asteroid_tough")

MUSIC = {"name": "_backgroundmusic",
         "comment": "The menu music: the first copy is kept across scene loads, a level removes it.",
         "audio": [{"clip": "menu_theme", "loop": True, "playOnStart": True, "volume": 0.55}],
         "scripts": [{"type": "MyKestroSingleton"}]}


def backdrop():
    return {"name": "backdrop", "position": [0, 0, 400], "mesh": {"mesh": "quad", "texture": "space_backdrop"},
            "scripts": [{"type": "scaleObject", "distance": 404, "goDepth": 8}]}


def asteroid_field(rng, count):
    """Rocks scattered around the camera's drift along +z, none within reach of its path."""
    rocks = []
    while len(rocks) < count:
        x, y, z = rng.uniform(-120, 120), rng.uniform(-30, 30), rng.uniform(-60, 260)
        if math.hypot(x, y - 2) < 9:
            continue
        size = rng.uniform(2.5, 9.0)
        rocks.append({"name": "rock%d" % len(rocks), "position": [round(x, 1), round(y, 1), round(z, 1)],
                      "rotation": [round(rng.uniform(0, 360)) for _ in range(3)],
                      "scale": [round(size * rng.uniform(0.85, 1.15), 2) for _ in range(3)],
                      "mesh": {"mesh": rng.choice(ROCKS)}})
    return rocks


def entrance():
    camera = {"name": "camera", "position": [0, 2, -30],
              "camera": {"main": True, "fov": 60, "near": 0.3, "far": 1000},
              "rigidbody": {"mass": 1, "drag": 0.004, "angularDrag": 0, "useGravity": False,
                            "freezePosition": [False, True, False], "freezeRotation": [True, False, True]},
              "scripts": [{"type": "entranceCameraMover", "forwardSpeed": 40, "rotateSpeed": 4}],
              "children": [backdrop(),
                           {"name": "title", "position": [0, 4.9, 12],
                            "text3d": {"text": "STAR PROSPECTOR", "size": 1.35, "color": [1, 0.84, 0.36, 1]}}]}
    return {"scene": "entrance", "objects": [
        camera, MUSIC,
        {"name": "firstUse", "scripts": [{"type": "entranceFirstUseControl"}]},
        {"name": "menu", "scripts": [{"type": "entranceButtons", "btnStyle": "style:menu_main",
                                      "gearStyle": "style:menu_gear", "backGround": "texture:menu_vignette"}]},
        {"name": "demo", "scripts": [{"type": "DemoMode", "captionStyle": "style:menu_gold"}]},
        {"name": "asteroidField", "children": asteroid_field(random.Random(11), 90)}]}


def hangar_ship(k, radius):
    """Ship k on the carousel, facing its middle, with its template's look and flight settings."""
    with open(os.path.join(TEMPLATES, "ship%d.json" % k)) as f:
        template = json.load(f)
    flight = template["scripts"][0]
    angle = 72.0 * (k - 1)
    a = math.radians(angle)
    return {"name": "ship%d" % k, "tag": "ship%d" % k,
            "position": [round(radius * math.sin(a), 3), 0, round(radius * math.cos(a), 3)],
            "rotation": [0, (angle + 180) % 360, 0],
            "mesh": template["mesh"],
            "rigidbody": {"mass": 1, "useGravity": False, "freezePosition": [True, True, True],
                          "freezeRotation": [True, True, True]},
            "comment": "Stands still: no keys, a frozen body; the hangar reads its flight settings.",
            "scripts": [{"type": "Ship", **{key: flight[key] for key in
                                            ("thrustTurnPower", "thrustPower", "gunPower", "drag")}}],
            "children": [{"name": "pedestal", "position": [0, -1.1, 0], "scale": [4.2, 0.12, 4.2],
                          "mesh": {"mesh": "cylinder", "color": [0.22, 0.26, 0.34, 1]}},
                         {"name": "ring", "position": [0, -1.2, 0], "scale": [4.8, 0.06, 4.8],
                          "mesh": {"mesh": "cylinder", "color": [0.3, 0.75, 1.0, 1]}}]}


def shipselect():
    radius = 12
    return {"scene": "shipselect", "objects": [
        {"name": "camera", "position": [0, 3.5, radius + 8],
         "camera": {"main": True, "fov": 60, "near": 0.3, "far": 1000},
         "scripts": [{"type": "FallowShip", "distance": 8, "height": 3.5, "heightDamping": 2,
                      "rotationDamping": 3}],
         "children": [backdrop()]},
        MUSIC,
        *[hangar_ship(k, radius) for k in range(1, 6)],
        {"name": "shipLabel", "position": [0, 0, 0],
         "comment": "The browsed ship's price or selected state, over the middle of the carousel.",
         "text3d": {"text": "", "size": 1.6, "color": [1, 0.86, 0.4, 1]}},
        {"name": "hangar", "scripts": [{
            "type": "guiScripts", "totalGoldStyle": "style:menu_gold", "TextStyle": "style:hangar_stat_left",
            "TextStyle2": "style:hangar_stat_right", "ScoreStyle": "style:menu_score",
            "btnStyle": "style:menu_button", "selectedStyle": "style:hangar_selected",
            "rightButtonStyle": "style:arrow_right", "leftButtonStyle": "style:arrow_left",
            "kestroAdStyle": "style:menu_ad", "kestroAdTexture": "style:menu_ad", "text3D": "@shipLabel",
            "backGround": "texture:hangar_overlay", "whiteBox": "texture:menu_button",
            "unlockBack": "texture:unlock_back", "kestroAdBack": "texture:unlock_back", "camera": "@camera",
            "goldSound": "sound:gold_pickup"}]}]}


def write(scene):
    with open(os.path.join(SCENES, scene["scene"] + ".json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write(entrance())
    write(shipselect())
