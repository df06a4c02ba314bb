#!/usr/bin/env python3
"""The clang check against the database its configure leaves, each case on a small tree of
its own configured with clang: a configure that exports no database (one an earlier run left
must not be read in its place), an empty database and one short of a source of the tree all
fail with a message, and a tree whose every source is in a unit, a unity batch among them,
passes.

Usage: check_clang_syntax_test.py
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_clang_syntax.py")

# Every tree has a source of the game, one of the tests, and one of the benchmarks, which
# the check's configure leaves out.
SOURCES = ["core/kept.cpp", "tests/kept/kept_test.cpp", "bench/left_out.cpp"]
BUILT = "core/kept.cpp tests/kept/kept_test.cpp"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class ClangCheckDatabase(unittest.TestCase):
    def check(self, cmake_lines, left_database=False):
        """Runs the check on a fresh tree built by `cmake_lines`; with `left_database`, the
        work folder holds the database a complete earlier run would have left."""
        with tempfile.TemporaryDirectory() as top:
            tree, work = os.path.join(top, "tree"), os.path.join(top, "work")
            for n, rel in enumerate(SOURCES):
                write(os.path.join(tree, rel), f"int source_{n}() {{ return {n}; }}\n")
            write(os.path.join(tree, "CMakeLists.txt"),
                  "cmake_minimum_required(VERSION 3.16)\nproject(tree CXX)\n" + cmake_lines)
            if left_database:
                units = [os.path.join(tree, rel) for rel in BUILT.split()]
                write(os.path.join(work, "compile_commands.json"), json.dumps(
                    [{"directory": work, "file": u, "command": f"clang++ -c {u} -o unit.o"} for u in units]))
            done = subprocess.run([sys.executable, SCRIPT, tree, work, "1"], capture_output=True,
                                  text=True)
        self.assertNotIn("Traceback", done.stderr)
        return done

    def test_a_configure_exporting_no_database_fails_though_an_earlier_one_was_left(self):
        done = self.check(f"add_library(tree STATIC {BUILT})\n", left_database=True)
        self.assertNotEqual(done.returncode, 0, done.stdout)
        self.assertIn("the configure wrote no compile database", done.stderr)

    def test_an_empty_database_fails(self):
        done = self.check('file(WRITE "${CMAKE_BINARY_DIR}/compile_commands.json" "[]")\n')
        self.assertNotEqual(done.returncode, 0, done.stdout)
        self.assertIn("the compile database holds no unit", done.stderr)

    def test_a_database_short_of_a_source_fails_naming_it(self):
        done = self.check("set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\nadd_library(tree STATIC core/kept.cpp)\n")
        self.assertNotEqual(done.returncode, 0, done.stdout)
        self.assertEqual(done.stdout.splitlines(),
                         ["in no unit of the compile database: tests/kept/kept_test.cpp"])
        self.assertIn("1 sources of the tree are in no unit", done.stderr)

    def test_every_source_in_a_unit_passes(self):
        done = self.check("set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
                          f"add_library(tree STATIC {BUILT})\n"
                          "set_target_properties(tree PROPERTIES UNITY_BUILD ON)\n")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("1 units parsed by clang (every one of the tree's 2 sources), 0 failed",
                      done.stdout)


if __name__ == "__main__":
    unittest.main()
