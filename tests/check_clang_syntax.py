#!/usr/bin/env python3
"""Every translation unit of the game, its tools, the tests and the fuzz targets, parsed by
clang: the suite itself builds with gcc, so a construct only gcc or its library accepts
would otherwise reach the clang build (and fuzz/run.sh) unseen.

Usage: check_clang_syntax.py SOURCE_DIR WORK_DIR [JOBS]

Configures SOURCE_DIR with clang into WORK_DIR (the fuzz targets on, no sanitizers: their
flags change no parse) and runs `clang++ -fsyntax-only` on every unit of its compile
database, JOBS at a time. A parse costs a fraction of a compile, and no object is written.
The standard headers most units include, and GoogleTest's (a second of parsing in each test
unit), are parsed once into a precompiled header for each set of flags; a unit that fails
with it is parsed again without, so that only the code's own errors fail the check.

The database is made afresh by each run's configure (one left in WORK_DIR by an earlier run is
removed first), and must hold every source of the tree but the benchmarks', which this
configure leaves out: a database that is missing, empty or short of a source fails the
check, naming what it lacks, rather than passing with those sources unparsed.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def configure(source, work):
    # Only this configure's database is read: one that an earlier run left (another tree, or
    # a configure that exported one then) would be parsed in its place.
    database = os.path.join(work, "compile_commands.json")
    if os.path.lexists(database):
        os.remove(database)
    cmd = ["cmake", "-S", source, "-B", work, "-G", "Ninja",
           "-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++",
           "-DCMAKE_BUILD_TYPE=Debug", "-DTALIVERNE_FUZZ=ON", "-DTALIVERNE_SANITIZE=OFF",
           "-DTALIVERNE_BENCH=OFF"]
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.stdout.write(done.stdout + done.stderr)
        sys.exit("clang could not configure the build")


def dropped(args, with_value=(), alone=(), prefixes=()):
    """`args` without the options named: those in `with_value` with the value that follows,
    those in `alone`, and any starting with one of `prefixes`."""
    kept = []
    skip = False
    for a in args:
        if skip:
            skip = False
        elif a in with_value:
            skip = True
        elif a not in alone and not a.startswith(prefixes):
            kept.append(a)
    return kept


def read_database(work):
    path = os.path.join(work, "compile_commands.json")
    try:
        with open(path) as f:
            database = json.load(f)
    except FileNotFoundError:
        sys.exit(f"the configure wrote no compile database ({path}): "
                 "CMAKE_EXPORT_COMPILE_COMMANDS is off, or the build has no unit")
    except (OSError, ValueError) as e:
        sys.exit(f"the compile database {path} cannot be read: {e}")
    if not isinstance(database, list):
        sys.exit(f"the compile database {path} is not a list of units")
    return database


def parse_commands(work):
    seen = set()
    units = []
    for entry in read_database(work):
        try:
            directory, name = entry["directory"], entry["file"]
            args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        except (KeyError, TypeError, ValueError):
            sys.exit(f"the compile database holds an entry without a directory, file and command: {entry}")
        # A source compiled for two targets parses the same way once.
        if name in seen:
            continue
        seen.add(name)
        kept = dropped(args, with_value=("-o", "-MF", "-MT", "-MQ"), alone=("-c", "-MD", "-MMD"))
        # Errors only: the gcc build's warnings are the ones the code is held to.
        units.append((directory, name, kept + ["-fsyntax-only", "-w"]))
    return units


def is_inside(path, folder):
    path, folder = os.path.realpath(path), os.path.realpath(folder)
    return os.path.commonpath([path, folder]) == folder


INCLUDED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources_of(units, work):
    """The sources the units hold: a unit of the tree is its own source; a unit the build
    wrote (a unity batch of a folder's files) holds the files it includes."""
    held = set()
    for directory, name, _ in units:
        name = os.path.join(directory, name)
        if not is_inside(name, work):
            held.add(os.path.realpath(name))
            continue
        with open(name, errors="replace") as f:
            for included in INCLUDED.findall(f.read()):
                held.add(os.path.realpath(os.path.join(os.path.dirname(name), included)))
    return held


# Top folders of the tree whose sources this configure leaves out (-DTALIVERNE_BENCH=OFF).
LEFT_OUT = {"bench"}


def tree_sources(source):
    """Every .cpp of the tree but those of LEFT_OUT, hidden folders and build folders (a
    folder holding a CMakeCache.txt): the game's, the tools', the tests' and the fuzz
    targets'."""
    found = set()
    for directory, folders, files in os.walk(source):
        if "CMakeCache.txt" in files:
            folders[:] = []
            continue
        top = directory == source
        folders[:] = [d for d in folders if not d.startswith(".") and not (top and d in LEFT_OUT)]
        found.update(os.path.realpath(os.path.join(directory, f)) for f in files if f.endswith(".cpp"))
    return found


def check_coverage(source, work, units):
    """Stops the check where the database is empty or leaves out a source of the tree; else
    the number of the tree's sources its units hold."""
    if not units:
        sys.exit("the compile database holds no unit: nothing would be parsed")
    expected = tree_sources(source)
    missing = sorted(expected - sources_of(units, work))
    if missing:
        for name in missing:
            print("in no unit of the compile database:", os.path.relpath(name, source))
        sys.exit(f"{len(missing)} sources of the tree are in no unit of the compile database")
    return len(expected)


def is_test_unit(name):
    return os.sep + "tests" + os.sep in name


# The standard headers most units include, and GoogleTest's in the tests: parsed once into a
# precompiled header for each set of flags, rather than once a unit.
COMMON_HEADERS = ["algorithm", "array", "cmath", "cstddef", "cstdint", "cstdio", "cstdlib",
                  "cstring", "functional", "map", "memory", "optional", "string",
                  "string_view", "vector"]


def pch_flags(name, cmd):
    """The flags a precompiled header must share with the unit: all but its macros (a unit
    may add its own), include folders, file and output mode."""
    return dropped(cmd, with_value=("-I", "-isystem", "-iquote"),
                   alone=(name, "-fsyntax-only", "-w"), prefixes=("-D", "-I", "-isystem", "-iquote"))


def build_pchs(units, work):
    """A precompiled header for each kind of unit (test or not) and set of flags, keyed as
    pch_key gives; one that cannot be made is left out."""
    made = {}
    for directory, name, cmd in units:
        key = pch_key(name, cmd)
        if key in made:
            continue
        headers = COMMON_HEADERS + (["gtest/gtest.h"] if is_test_unit(name) else [])
        header = os.path.join(work, f"common_{len(made)}.h")
        with open(header, "w") as f:
            f.writelines(f"#include <{h}>\n" for h in headers)
        pch = header + ".pch"
        done = subprocess.run(list(key[1]) + ["-w", "-x", "c++-header", header, "-o", pch],
                              cwd=directory, capture_output=True, text=True)
        made[key] = pch if done.returncode == 0 else None
    return made


def pch_key(name, cmd):
    return (is_test_unit(name), tuple(pch_flags(name, cmd)))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    source, work = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    if shutil.which("clang++") is None:
        sys.exit("clang++ is not installed (Debian: apt-get install clang)")
    configure(source, work)
    units = parse_commands(work)
    sources = check_coverage(source, work, units)
    pchs = build_pchs(units, work)

    def parse(unit):
        directory, name, cmd = unit
        pch = pchs.get(pch_key(name, cmd))
        if pch is not None:
            done = subprocess.run(cmd[:1] + ["-include-pch", pch] + cmd[1:], cwd=directory,
                                  capture_output=True, text=True)
            if done.returncode == 0:
                return name, 0, ""
        done = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
        return name, done.returncode, done.stderr

    failed = []
    with ThreadPoolExecutor(max(1, jobs)) as pool:
        for name, code, err in pool.map(parse, units):
            if code != 0:
                failed.append(name)
                sys.stdout.write(err)
    for name in failed:
        print("clang cannot parse", os.path.relpath(name, source) if name.startswith(source) else name)
    print(f"{len(units)} units parsed by clang (every one of the tree's {sources} sources), "
          f"{len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
