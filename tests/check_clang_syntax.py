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
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def configure(source, work):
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


def parse_commands(work):
    with open(os.path.join(work, "compile_commands.json")) as f:
        database = json.load(f)
    seen = set()
    units = []
    for entry in database:
        # A source compiled for two targets parses the same way once.
        if entry["file"] in seen:
            continue
        seen.add(entry["file"])
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        kept = dropped(args, with_value=("-o", "-MF", "-MT", "-MQ"), alone=("-c", "-MD", "-MMD"))
        # Errors only: the gcc build's warnings are the ones the code is held to.
        units.append((entry["directory"], entry["file"], kept + ["-fsyntax-only", "-w"]))
    return units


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
    print(f"{len(units)} units parsed by clang, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
