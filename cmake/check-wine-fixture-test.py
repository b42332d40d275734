#!/usr/bin/env python3
"""check-wine-fixture.py on small build trees of CTest files: a tree whose
Wine tests all require their fixtures passes, and each tree with one fault
fails, naming the test or fixture at fault. The programs the tests name are
stand-ins in the tree (CTest lists no command for a program it cannot find).

Usage: check-wine-fixture-test.py <ctest> <work dir>"""
import os
import shutil
import subprocess
import sys

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-wine-fixture.py")
RUNNER = "@tools@/run-under-wine.sh"
DISPLAY_RUNNER = "@tools@/run-under-wine-on-xvfb.sh"
STAND_INS = ["run-under-wine.sh", "run-under-wine-on-xvfb.sh", "wine64"]

# The fixtures' own tests, as tw_wine_fixture adds them.
SERVER = """add_test(wine_server_start sh /src/cmake/wine-server.sh start /b/wineprefix)
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_server)
add_test(wine_server_stop sh /src/cmake/wine-server.sh stop /b/wineprefix)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server)
"""
DISPLAY = """add_test(wine_display_start sh /src/cmake/wine-server.sh start /b/wineprefix-display --display)
set_tests_properties(wine_display_start PROPERTIES FIXTURES_SETUP wine_display)
add_test(wine_display_stop sh /src/cmake/wine-server.sh stop /b/wineprefix-display)
set_tests_properties(wine_display_stop PROPERTIES FIXTURES_CLEANUP wine_display)
"""
GOOD = SERVER + DISPLAY + f"""add_test(dll_test {RUNNER} /b/bin/dll_test.exe)
set_tests_properties(dll_test PROPERTIES FIXTURES_REQUIRED wine_server)
add_test(window_test sh {DISPLAY_RUNNER} /b/bin/window_test.exe)
set_tests_properties(window_test PROPERTIES FIXTURES_REQUIRED "wine_server;wine_display")
add_test(host_tool python3 /src/tools/check.py)
"""

CASES = [
    # (what, {directory: CTest file}, part of the tool's message; None: must pass)
    ("every Wine test with its fixtures", {".": GOOD}, None),
    ("a test through run-under-wine.sh without the fixture",
     {".": GOOD + f"add_test(bare_test {RUNNER} /b/bin/bare_test.exe)\n"},
     "bare_test runs Wine but does not require wine_server"),
    ("a test that runs wine64 itself without the fixture",
     {".": GOOD + "add_test(direct_test @tools@/wine64 /b/bin/direct_test.exe)\n"},
     "direct_test runs Wine but does not require wine_server"),
    ("a window test without the display fixture",
     {".": GOOD + f"add_test(dark_test sh {DISPLAY_RUNNER} /b/bin/dark_test.exe)\n"
                  "set_tests_properties(dark_test PROPERTIES FIXTURES_REQUIRED wine_server)\n"},
     "dark_test runs Wine but does not require wine_display"),
    ("a Wine test without the fixture in a subdirectory's file",
     {".": GOOD + "subdirs(sub)\n", "sub": f"add_test(deep_test {RUNNER} /b/bin/deep_test.exe)\n"},
     "deep_test runs Wine but does not require wine_server"),
    ("a fixture without its cleanup test",
     {".": GOOD.replace("FIXTURES_CLEANUP wine_server", "LABELS stop")},
     "the fixture wine_server lacks a setup or a cleanup test"),
]


def main():
    ctest, work = sys.argv[1], sys.argv[2]
    failures = 0
    for i, (what, files, message) in enumerate(CASES):
        tree = os.path.join(work, f"case{i}")
        shutil.rmtree(tree, ignore_errors=True)
        tools = os.path.join(tree, "tools")
        os.makedirs(tools)
        for name in STAND_INS:
            with open(os.path.join(tools, name), "w") as f:
                f.write("#!/bin/sh\nexit 1\n")
            os.chmod(os.path.join(tools, name), 0o755)
        for directory, text in files.items():
            os.makedirs(os.path.join(tree, directory), exist_ok=True)
            with open(os.path.join(tree, directory, "CTestTestfile.cmake"), "w") as f:
                f.write(text.replace("@tools@", tools))
        run = subprocess.run([sys.executable, TOOL, ctest, tree], capture_output=True, text=True)
        if message is None and run.returncode != 0:
            print(f"FAILED: {what}: the tool failed:\n{run.stdout}{run.stderr}")
            failures += 1
        elif message is not None and (run.returncode != 1 or message not in run.stdout):
            print(f"FAILED: {what}: want exit 1 and \"{message}\", got {run.returncode}:\n{run.stdout}{run.stderr}")
            failures += 1
    if failures:
        return 1
    print(f"check-wine-fixture-test: {len(CASES)} trees as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
