#!/usr/bin/env python3
"""Removes the on-screen touch controls (UI elements and the scripts that run them) from level scenes.
Used by the picture tools on a copy of the data, for frames that show the level itself.
Usage: strip_touch_controls.py SCENE.json...
"""
import json
import sys

CONTROLS = {"Joystick", "FireController", "Buttons", "TouchManager"}

for path in sys.argv[1:]:
    with open(path) as f:
        scene = json.load(f)
    scene["objects"] = [o for o in scene["objects"]
                        if "ui" not in o and not CONTROLS & {s["type"] for s in o.get("scripts", [])}]
    with open(path, "w") as f:
        json.dump(scene, f)
