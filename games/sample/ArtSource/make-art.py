#!/usr/bin/env python3
# Draws every picture of the sample (scenes, title, interface, the character's parts) into
# games/sample/Assets. Needs python3 and ImageMagick's convert; the same run always writes the
# same bytes. The build does not run this: the pictures it makes are committed.
import os
import shutil
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artkit  # noqa: E402
import scenes  # noqa: E402
import ui  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets")

if __name__ == "__main__":
    what = sys.argv[1:] or ["scenes", "ui", "character"]
    try:
        if "scenes" in what:
            scenes.all_scenes(os.path.join(ASSETS, "Art"))
        if "ui" in what:
            ui.make_ui(os.path.join(ASSETS, "Art", "UI"))
            ui.make_effects(os.path.join(ASSETS, "Art", "Effects"))
        if "character" in what and os.path.exists(os.path.join(os.path.dirname(__file__), "character.py")):
            import character  # noqa: E402
            character.make(os.path.join(ASSETS, "Characters", "Mira"))
    finally:
        shutil.rmtree(artkit.TMP, ignore_errors=True)
