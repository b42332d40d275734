#!/usr/bin/env python3
"""Checks that every test of a build tree whose command runs Wine requires
the fixture wine_server (and the window tests' runner wine_display too), so
that no test creates the Wine prefix or sees its server start or end.

    check-wine-fixture.py <ctest> <build dir>

Reads the tests from `ctest --show-only=json-v1`, run on a copy of the
tree's test files: ctest rewrites the log of the tree it is pointed at,
which the running suite is writing."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

WINE_PROGRAMS = {"wine", "wine64", "wineboot", "wineserver", "run-under-wine.sh"}
DISPLAY_RUNNER = "run-under-wine-on-xvfb.sh"


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def as_list(value):
    return value if isinstance(value, list) else [value]


def missing_fixtures(test):
    """The fixtures the test's command needs and the test does not require."""
    props = properties(test)
    if "FIXTURES_SETUP" in props or "FIXTURES_CLEANUP" in props:
        return []  # the fixture's own setup and cleanup
    words = {os.path.basename(word) for word in test.get("command", [])}
    needed = []
    if words & WINE_PROGRAMS or DISPLAY_RUNNER in words:
        needed.append("wine_server")
    if DISPLAY_RUNNER in words:
        needed.append("wine_display")
    required = as_list(props.get("FIXTURES_REQUIRED", []))
    return [f for f in needed if f not in required]


def main():
    ctest, build_dir = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as copy:
        for directory, subdirectories, files in os.walk(build_dir):
            subdirectories[:] = [d for d in subdirectories if not d.startswith("wineprefix")]
            if "CTestTestfile.cmake" in files:
                target = os.path.join(copy, os.path.relpath(directory, build_dir))
                os.makedirs(target, exist_ok=True)
                shutil.copy(os.path.join(directory, "CTestTestfile.cmake"), target)
        listing = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", copy],
                                 check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    problems = []
    for test in tests:
        missing = missing_fixtures(test)
        if missing:
            problems.append(f"{test['name']} runs Wine but does not require {', '.join(missing)}: "
                            + " ".join(test.get("command", [])))
    setups = {f for t in tests for f in as_list(properties(t).get("FIXTURES_SETUP", []))}
    cleanups = {f for t in tests for f in as_list(properties(t).get("FIXTURES_CLEANUP", []))}
    for fixture in sorted({f for t in tests for f in as_list(properties(t).get("FIXTURES_REQUIRED", []))
                           if f.startswith("wine_")}):
        if fixture not in setups or fixture not in cleanups:
            problems.append(f"the fixture {fixture} lacks a setup or a cleanup test")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("Every test that runs Wine requires its fixture.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
