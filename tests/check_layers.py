#!/usr/bin/env python3
"""Lists every include that runs from a lower layer of the game to a higher one, and every
SDL header included by game code outside platform/; fails when there is any.

Usage: check_layers.py [SOURCE_ROOT]   (default: the folder above this script)
       check_layers.py --calls SOURCE_ROOT OBJECT...

With --calls it reads the compiled objects of the game's libraries instead (nm) and lists
every function or variable a folder uses that only a higher floor defines: a declaration
copied into a lower header links just as well as an include, and runs up the floors all the
same. A unity object is placed by the sources it includes.

The floors, lowest first. A file may include its own folder and the floors below it; the
folders of one floor never include each other. Folders of C++ sources that are not game
code are listed in NOT_GAME; any other folder with sources must be placed on a floor.

A folder inside a floor's folder (enemies/stage3/, a stage's home) is on that floor. Its files
may include and use their own folder and the floor's top folder (the enemy kit), never a
sibling folder: what two stages share belongs in the top folder.
"""
import os
import re
import subprocess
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
# nm -A: "object:address kind name", the address blank for an undefined symbol.
NM_LINE = re.compile(r"^(.*?):\s*([0-9a-f]*)\s+(\S)\s+(\S+)$")


def floor_of():
    return {folder: n for n, floor in enumerate(FLOORS) for folder in floor}


def sources(root, folder):
    for base, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name)


def home_of(rel):
    """The folder a source path belongs to: its top folder, or top/sub for a file in a folder
    inside it (enemies/stage3/stage3_craft.cpp -> enemies/stage3)."""
    parts = rel.replace(os.sep, "/").split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def sibling_homes(a, b):
    """True when a and b are two different folders inside one top folder."""
    return "/" in a and "/" in b and a != b and a.split("/")[0] == b.split("/")[0]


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
                    if top == folder and sibling_homes(home_of(rel), home_of(header)):
                        checked += 1
                        problems.append(f"{rel}:{number}: includes {header}: {home_of(header)}/ "
                                        f"and {home_of(rel)}/ are separate homes inside {folder}/ "
                                        f"(what they share goes to {folder}/)")
                        continue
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


def object_folder(obj, root):
    """The home (home_of) of the sources behind a compiled object."""
    sources_of = []
    if "/Unity/" in obj:
        with open(obj[:-len(".o")], encoding="utf-8") as f:
            for line in f:
                m = INCLUDE.match(line)
                if m:
                    sources_of.append(m.group(2))
    else:
        m = re.search(r"\.dir/(.+)\.o$", obj)
        sources_of.append(os.path.join(root, m.group(1)) if m else obj)
    folders = {home_of(os.path.relpath(p, root)) for p in sources_of}
    if len(folders) != 1:
        raise SystemExit(f"{obj}: sources in {sorted(folders)}, expected one folder")
    return folders.pop()


def symbols(objects, defined):
    """Each object's defined (or undefined) symbols, from one nm over them all."""
    args = ["nm", "-A", "--defined-only"] if defined else ["nm", "-A", "-u"]
    out = subprocess.run(args + objects, check=True, capture_output=True, text=True).stdout
    names = {obj: set() for obj in objects}
    for line in out.splitlines():
        m = NM_LINE.match(line)
        if not m or m.group(1) not in names:
            continue
        obj, kind, name = m.group(1), m.group(3), m.group(4)
        # Defined: upper-case kinds (and unique, weak) are visible outside their object.
        if defined and not kind.isupper() and kind not in "uvw":
            continue
        # A class's type information and virtual table live with its first virtual function
        # (sanitizer checks refer to them): they follow its header, not a call.
        if not name.startswith(("_ZTI", "_ZTS", "_ZTV")):
            names[obj].add(name)
    return names


def check_calls(root, objects):
    floors = floor_of()
    home = {o: object_folder(o, root) for o in objects}
    folder_of = {o: home[o].split("/")[0] for o in objects}
    objects = [o for o in objects if folder_of[o] in floors]
    defined, undefined = symbols(objects, True), symbols(objects, False)
    where = {}
    homes = {}
    for obj in objects:
        for name in defined[obj]:
            where.setdefault(name, set()).add(folder_of[obj])
            homes.setdefault(name, set()).add(home[obj])
    problems = []
    checked = 0
    for obj in objects:
        folder = folder_of[obj]
        for name in sorted(undefined[obj]):
            owners = where.get(name)
            if not owners:
                continue
            if folder in owners:
                # Within a floor: a stage's home uses its own folder and the top folder only.
                if home[obj] not in homes[name] and all(sibling_homes(home[obj], h) for h in homes[name]):
                    checked += 1
                    shown = subprocess.run(["c++filt", name], capture_output=True, text=True).stdout.strip()
                    problems.append(f"{home[obj]}/ ({os.path.basename(obj)}) uses {shown or name}, "
                                    f"defined only in {', '.join(sorted(h + '/' for h in homes[name]))}: "
                                    f"separate homes inside {folder}/")
                continue
            checked += 1
            if all(floors[o] >= floors[folder] for o in owners):
                shown = subprocess.run(["c++filt", name], capture_output=True, text=True).stdout.strip()
                problems.append(f"{folder}/ ({os.path.basename(obj)}) uses {shown or name}, defined "
                                f"only in {', '.join(sorted(o + '/' for o in owners))}: not below "
                                f"floor {floors[folder]}")
    return problems, checked


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--calls":
        problems, checked = check_calls(os.path.abspath(sys.argv[2]), sys.argv[3:])
        for p in problems:
            print(p)
        print(f"{checked} uses across folders checked, {len(problems)} problems")
        # Nothing checked means no object was read: a failure too.
        return 1 if problems or not checked else 0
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
