#!/usr/bin/env python3
"""Runs the planted program (planted_exit.cpp) the ways ctest and a contributor run test
programs, and fails unless the exit check does its part: the program whose test ends the
process with status 0 fails naming that test, whole and in the shard that holds the test,
while a run without it, the other shards and the list of tests end with status 0.

Usage: check_planted_exit.py PROGRAM
"""
import os
import subprocess
import sys

PLANTED = "planted_exit.second_ends_the_process"
NAMED = "[  FAILED  ] " + PLANTED + ": the process ended there"
SHARDS = 2

failures = []


def run(args, env=None):
    done = subprocess.run([PROGRAM] + args, capture_output=True, text=True,
                          env=dict(os.environ, **(env or {})))
    return done.returncode, done.stdout + done.stderr


def expect(what, args, fails, env=None):
    status, out = run(args, env)
    if fails and (status == 0 or NAMED not in out):
        failures.append(f"{what}: status {status}, expected a failure naming {PLANTED}:\n{out}")
    elif not fails and status != 0:
        failures.append(f"{what}: status {status}, expected 0:\n{out}")


PROGRAM = sys.argv[1]
expect("the whole program", ["--gtest_brief=1"], fails=True)
expect("without the planted test", ["--gtest_brief=1", "--gtest_filter=-" + PLANTED],
       fails=False)
expect("the list of tests", ["--gtest_list_tests"], fails=False)
# gtest deals the tests out in their listed order, the nth to shard n modulo the count.
_, listed = run(["--gtest_list_tests"])
names = [line.strip() for line in listed.splitlines() if line.startswith("  ")]
planted_shard = names.index(PLANTED.split(".")[1]) % SHARDS
for index in range(SHARDS):
    env = {"GTEST_TOTAL_SHARDS": str(SHARDS), "GTEST_SHARD_INDEX": str(index)}
    expect(f"shard {index} of {SHARDS}", ["--gtest_brief=1"], fails=index == planted_shard,
           env=env)

if failures:
    sys.exit("\n".join(failures))
print("the planted early end fails its program; the runs without it pass")
