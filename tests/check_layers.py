#!/usr/bin/env python3
"""Lists every include that runs from a lower layer of the game to a higher one, and every
SDL header included by game code outside platform/; fails when there is any.

Usage: check_layers.py [SOURCE_ROOT]   (default: the folder above this script)

The floors, lowest first. A file may include its own folder and the floors below it; the
folders of one floor never include each other. Folders of C++ sources that are not game
code are listed in NOT_GAME; any other folder with sources must be placed on a floor.
"""
import os
import re
import sys

FLOORS = [
    ("archive", "platform"),  # know nothing of the game
    ("core",),                # the object model, the loop, tables, saves
    ("play_state",),          # the play's shared state and rules every object reads
    ("objects",),             # player, shots, items, effects, HUD
    ("enemies",),             # enemy kinds, built on the objects
    ("play",),                # the play scene and the stage scripts that drive a play
    ("ranking",),             # rank lists, score server, replay files
    ("menus",),               # the menu screens (the ranking window among them)
    ("program",),             # the executable's entry
]
NOT_GAME = {"tests", "bench", "fuzz", "tools", "docs"}
SDL_ALLOWED = {"platform"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def floor_of():
    return {folder: n for n, floor in enumerate(FLOORS) for folder in floor}


def sources(root, folder):
    for base, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name)


def unplaced_folders(root, floors):
    found = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name.startswith(".") or name in floors or name in NOT_GAME:
            continue
        if not os.path.isdir(path) or os.path.exists(os.path.join(path, "CMakeCache.txt")):
            continue
        if any(f.endswith(SOURCE_SUFFIXES) for f in os.listdir(path)):
            found.append(name)
    return found


def check(root):
    floors = floor_of()
    problems = []
    checked = 0
    for folder in floors:
        for path in sources(root, folder):
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(2)
                    if os.path.basename(header).startswith("SDL") and folder not in SDL_ALLOWED:
                        problems.append(f"{rel}:{number}: SDL header <{header}> outside "
                                        f"{', '.join(sorted(SDL_ALLOWED))}/")
                        continue
                    top = header.split("/", 1)[0] if "/" in header else None
                    if top not in floors or top == folder:
                        continue
                    checked += 1
                    if floors[top] > floors[folder]:
                        problems.append(f"{rel}:{number}: includes {header}: {top}/ (floor "
                                        f"{floors[top]}) is above {folder}/ (floor {floors[folder]})")
                    elif floors[top] == floors[folder]:
                        problems.append(f"{rel}:{number}: includes {header}: {top}/ and "
                                        f"{folder}/ share floor {floors[top]}")
    for name in unplaced_folders(root, floors):
        problems.append(f"{name}/: holds sources but is on no floor (add it to FLOORS or NOT_GAME)")
    return problems, checked


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, ".."))
    problems, checked = check(root)
    for p in problems:
        print(p)
    order = " < ".join("+".join(f) for f in FLOORS)
    print(f"layers: {order}")
    print(f"{checked} includes across folders checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
