#!/usr/bin/env python3
"""The strength of `exports.py --check`, tested by planting faults.

Each case copies exports.py and the files it checks into a temporary tree,
plants one fault (in tarnwick.bas or README-windows.txt as a hand edit, or in
the renderer or the table of exports.py, then regenerates), and expects
--check to fail with an error that names the fault. Hand edits run with the
check that the generated files are current switched off, so that the check
which should catch the fault is the one that does. The unchanged copy must
pass.

Python 3 standard library only. Exits 1 when a case does not behave.
"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
TARNWICK = HERE.parent
FILES = ["include/tarnwick.h", "include/tarnwick.bas", "resources/exports.py",
         "resources/tarnwick.def", "resources/tarnwick-x86_64.def", "resources/README-windows.txt",
         "resources/common-vb-names.txt", "include/tarnwick_arrays.bas",
         "../CMakeLists.txt"]

PY = "resources/exports.py"
BAS = "include/tarnwick.bas"
README = "resources/README-windows.txt"
HEADER = "include/tarnwick.h"
ARRAYS = "include/tarnwick_arrays.bas"
DEF64 = "resources/tarnwick-x86_64.def"

# Switch off single checks of exports.py, to show that another check
# catches the fault on its own.
NO_GENERATED = (PY, "def check_generated(errors):\n", "def check_generated(errors):\n    return\n")
NO_FIELD_TYPES = (PY, "            if ctype not in VB_FIELD_TYPES.get(vbtype, {vbtype}) or count != ccount:\n",
                  "            if False:\n")

# (what, [(file, text, replacement)], regenerate, an expected part of the errors)
CASES = [
    ("a wrong ordinal Alias, edited into the module",
     [NO_GENERATED, (BAS, 'Alias "#16"', 'Alias "#15"')], False,
     'VBtest has Alias "#15", tarnwick.def exports VBtest at ordinal 16'),
    ("an Alias by name again, from the renderer",
     [(PY, 'Alias "#{e.ordinal}"', 'Alias "{e.name}"')], True,
     "AxB has Alias 'AxB', not an ordinal"),
    ("the 64-bit .def moving an export to another ordinal",
     [NO_GENERATED, (DEF64, "    VBtest                    @16\n", "    VBtest                    @25\n")], False,
     'VBtest has Alias "#16", tarnwick-x86_64.def exports VBtest at ordinal 25'),
    ("a Declare whose comment names another export",
     [NO_GENERATED, (BAS, "As Long ' VBtest\r\n", "As Long ' VBskelGetNewGroup\r\n")], False,
     "VBtest has Alias \"#16\", tarnwick.def exports VBskelGetNewGroup at ordinal 15"),
    ("a ...Ptr form that names another export",
     [NO_GENERATED, (BAS, "As Long ' VBskelSetMeshKeyFrame\r\nPublic Declare PtrSafe Function VBPSysCreateBBPtr",
                     "As Long ' VBtest\r\nPublic Declare PtrSafe Function VBPSysCreateBBPtr")], False,
     "VBskelSetMeshKeyFramePtr has Alias \"#14\", tarnwick.def exports VBtest at ordinal 16"),
    ("a ...Ptr form that passes its array ByRef, from the renderer",
     [(PY, 'if address and mode == "ByRef" and vbtype != "Any":', "if False:")], True,
     "VBskelSetMeshKeyFramePtr(twVertices) is ByRef As Single, tarnwick.h's float * vertices "
     "needs ByVal As LongPtr"),
    ("parameters named as in tarnwick.h again",
     [(PY, "self.vb_name = vb_prefixed(vb_name or name)", "self.vb_name = vb_name or name")], True,
     "tarnwick.bas: a parameter of VBvertmixA, count, is a common name of Office, VBA or user code"),
    ("a Type member named x again",
     [(PY, '("twX As Single", "0")', '("x As Single", "0")')], True,
     "tarnwick.bas: a member of Type Vec3, x, is a common name"),
    ("a loader argument named folder",
     [(PY, "Public Function TarnwickLoad(ByVal twFolder As String)", "Public Function TarnwickLoad(ByVal folder As String)")],
     True, "tarnwick.bas: a parameter of TarnwickLoad, folder, is a common name"),
    ("a parameter without tw, not on the list",
     [NO_GENERATED, (BAS, "ByVal twLifeBase As Single", "ByVal lifeBase As Single")], False,
     "tarnwick.bas: VBPSysSpawn(lifeBase): a parameter name is tw and a capital"),
    ("a version that is not the project's",
     [(PY, "KIT_VERSION = (1, 0, 0, 0)", "KIT_VERSION = (1, 1, 0, 0)")], True,
     "KIT_VERSION (1, 1, 0, 0) is not the project's version (1, 0, 0, 0)"),
    ("VerQueryValueW's length passed by value",
     [NO_GENERATED, (BAS, "ByRef twAddress As LongPtr, ByRef twLength As Long", "ByRef twAddress As LongPtr, ByVal twLength As Long")],
     False, "VBA7: twVerQueryValueW (ByRef twData As Any, ByVal twItem As LongPtr, ByRef twAddress As LongPtr, "
     "ByVal twLength As Long): VerQueryValueW takes (ByRef Any, ByVal LongPtr, ByRef LongPtr, ByRef Long)"),
    ("a result code of the wrong value in the table",
     [(PY, '("twBufError", -5, "Z_BUF_ERROR")', '("twBufError", -7, "Z_BUF_ERROR")')], True,
     "RESULT_ENUM: twBufError = -7 (Z_BUF_ERROR) is not a code of tarnwick.h"),
    ("a result code missing from the module's Enum",
     [NO_GENERATED, (BAS, "    twNeedDict = 2 ' Z_NEED_DICT\r\n", "")], False,
     "Enum TarnwickResult holds [-6, -5, -4, -3, -2, 0], tarnwick.h gives the codes [-6, -5, -4, -3, -2, 0, 2]"),
    ("two loader codes of one value",
     [(PY, '("twLoadWebFolder", 0x20000002,', '("twLoadWebFolder", 0x20000001,')], True,
     "LOADER_CODES: two codes share a value"),
    ("a missing loader Declare, deleted from the module",
     [NO_GENERATED, (BAS, 'Private Declare Function twGetModuleHandleW Lib "kernel32" Alias "GetModuleHandleW" '
                          '(ByVal twModuleName As Long) As Long\r\n', '')], False,
     "VB6: the loader's Declare of GetModuleHandleW is missing"),
    ("a missing loader Declare, dropped from the loader's imports",
     [(PY, '    ("twGetModuleHandleW", "kernel32", "GetModuleHandleW", [("twModuleName", "address")], "address"),\n',
       '')],
     True, "VBA7: the loader's Declare of GetModuleHandleW is missing"),
    ("a loader Declare without LongPtr in VBA7",
     [NO_GENERATED, (BAS, "(ByVal twFileName As LongPtr) As LongPtr", "(ByVal twFileName As Long) As Long")],
     False, "VBA7: twLoadLibraryW (ByVal twFileName As Long): LoadLibraryW takes (ByVal LongPtr)"),
    ("a loader Declare whose result alone is a Long in VBA7",
     [NO_GENERATED, (BAS, "(ByVal twFileName As LongPtr) As LongPtr", "(ByVal twFileName As LongPtr) As Long")],
     False, "VBA7: twLoadLibraryW returns Long: LoadLibraryW returns LongPtr"),
    ("a loader Declare without PtrSafe in VBA7",
     [NO_GENERATED, (BAS, "Private Declare PtrSafe Function twLoadLibraryW", "Private Declare Function twLoadLibraryW")],
     False, "PtrSafe belongs to the VBA7 branch only: twLoadLibraryW"),
    ("a loader Declare of the wrong kernel32 function",
     [NO_GENERATED, (BAS, 'Alias "LoadLibraryW"', 'Alias "LoadLibraryA"')], False,
     'Alias "LoadLibraryA" is not a kernel32 function of the loader'),
    ("an array wrapper's call with an argument too few",
     [(ARRAYS, "VBPSysRem twPool(LBound(twPool)), twCount\r\n", "VBPSysRem twPool(LBound(twPool))\r\n")], False,
     "tarnwick_arrays.bas VBA7 line 121: VBPSysRem called with 1 arguments, VBPSysRem takes 2"),
    ("an array wrapper passing the keys for the colours",
     [(ARRAYS, "twKeyTotal - 1, twColors(LBound(twColors))", "twKeyTotal - 1, twKeys(LBound(twKeys))")], False,
     "VBPSysColor's twColors takes ByRef As Single; twKeys(LBound(twKeys)) is ColorKey"),
    ("an array wrapper calling a function of its own with an argument too many",
     [(ARRAYS, "twLive = TarnwickLiveCount(twPool)", "twLive = TarnwickLiveCount(twPool, twCount)")], False,
     "TarnwickLiveCount called with 2 arguments, TarnwickLiveCount takes 1"),
    ("an array wrapper's If without its End If",
     [(ARRAYS, "        If twPool(twAt).alive = 1 Then twLive = twLive + 1\r\n",
       "        If twPool(twAt).alive = 1 Then\r\n twLive = twLive + 1\r\n")], False,
     "tarnwick_arrays.bas line 89: Next twAt closes If of line 87"),
    ("the Declares out of ordinal order, from the renderer",
     [(PY, "lines.extend(vb_declare(e, vba7) for e in EXPORTS)", "lines.extend(vb_declare(e, vba7) for e in EXPORTS[::-1])")],
     True, "tarnwick.bas VBA7: the Declares are not in ordinal order: [24, 23,"),
    ("a loader code the README does not explain",
     [(README, "twLoadBlocked: a group policy", "a group policy")], False,
     "README-windows.txt does not explain the loader code twLoadBlocked (0x4ec)"),
    ("a Declare of its own in the array module",
     [(ARRAYS, "Option Explicit\r\n", "Option Explicit\r\nPublic Declare Function VBls Lib \"tarnwick.dll\" "
       "(ByRef twValue As Long, ByRef twCount As Long) As Long\r\n")], False,
     "tarnwick_arrays.bas: Declares and Types belong to tarnwick.bas"),
    ("an array module function of a name tarnwick.bas has",
     [(ARRAYS, "Public Function TarnwickRem(twPool() As Particle) As Long", "Public Function TarnwickLoad(twPool() As Particle) As Long")],
     False, "tarnwick_arrays.bas: TarnwickLoad is declared in tarnwick.bas too"),
    ("an array wrapper's local named count",
     [(ARRAYS, "    Dim twCount As Long, twLive As Long\r\n", "    Dim count As Long, twLive As Long\r\n")], False,
     "tarnwick_arrays.bas: a variable or constant, count, is a common name"),
    ("an example call with an argument too few",
     [(README, "        VBPSysRem pool(0), POOL_SIZE\n", "        VBPSysRem pool(0)\n")], False,
     "VBPSysRem called with 1 arguments, VBPSysRem takes 2"),
    ("an example call of a name that is not declared",
     [(README, "        VBPSysCalc pool(0), POOL_SIZE,", "        VBPSysCalk pool(0), POOL_SIZE,")], False,
     "VBPSysCalk is not declared"),
    ("an example statement call in parentheses",
     [(README, "        VBPSysRem pool(0), POOL_SIZE\n", "        VBPSysRem(pool(0), POOL_SIZE)\n")], False,
     "VBPSysRem ( ... ) as a statement with 2 arguments"),
    ("the renderer passing int32_t * ByVal",
     [(PY, '    "int32_t": "ByRef Long",\n', '    "int32_t": "ByVal Long",\n')], True,
     "VBls(twValue) is ByVal As Long, tarnwick.h's const int32_t * value needs ByRef As Long"),
    ("ByVal twCount edited to ByRef twCount",
     [NO_GENERATED, (BAS, "ByVal twCount As Long", "ByRef twCount As Long")], False,
     "VBvertmixA(twCount) is ByRef As Long, tarnwick.h's int32_t count needs ByVal As Long"),
    ("a description copied from another export, its ordinal unchanged",
     [(HEADER, "Ordinal 22, 8 bytes of arguments", "Ordinal 2, 8 bytes of arguments")], False,
     "the description of VBPSysRem says ordinal 2, 8 bytes of arguments; the table gives ordinal 22, 8 bytes"),
    ("a description that keeps the bytes of an old argument list",
     [(HEADER, "Ordinal 24, 20 bytes of arguments", "Ordinal 24, 24 bytes of arguments")], False,
     "the description of VBPSysCalc says ordinal 24, 24 bytes of arguments; the table gives ordinal 24, 20 bytes"),
    ("alive As Single in the Type, the field-type check off",
     [NO_FIELD_TYPES, (PY, '("alive As Long",', '("alive As Single",')], True,
     "Type Particle: alive is 1 x Single, tarnwick.h's alive needs 1 x Long"),
]

# What no VB compiles, in the modules and the README's code.
CASES += [
    ("a 4-digit hex literal that VB reads as a negative Integer",
     [(ARRAYS, "twRoom = twCount + twCount \\ 1000 + 13", "twRoom = twCount + twCount \\ 1000 + &HFFFF")], False,
     "&HFFFF is the Integer -1; the Long 65535 is &HFFFF&"),
    ("LongPtr outside #If VBA7",
     [(ARRAYS, "    Dim twCount As Long, twLive As Long\r\n", "    Dim twCount As LongPtr, twLive As Long\r\n")],
     False, "LongPtr outside #If VBA7"),
    ("LongLong in the VBA7 branch, which 32-bit Office also compiles",
     [NO_GENERATED, (BAS, "    Dim twHandle As LongPtr\r\n", "    Dim twHandle As LongLong\r\n")], False,
     "LongLong outside #If Win64"),
    ("a line longer than the editor takes",
     [NO_GENERATED, (BAS, "' What TarnwickLoad calls.\r\n", "' " + "x" * 1030 + "\r\n")], False,
     "1032 characters, more than the 1023 a VB line may hold"),
    ("25 line continuations in one statement",
     [(ARRAYS, "    VBPSysRem twPool(LBound(twPool)), twCount\r\n",
       "    VBPSysRem twPool(LBound(twPool)), _\r\n" + "        0 + _\r\n" * 24 + "        twCount\r\n")], False,
     "more than 24 line continuations in one statement"),
    ("a character outside ASCII in a module",
     [(ARRAYS, "it is optional.", "it is optional \u2013 or not.")], False,
     "tarnwick_arrays.bas line 4: a character outside ASCII"),
    ("an example variable not declared",
     [(README, "    Dim packed As Long\n", "")], False,
     "packed is not declared (under Option Explicit"),
    ("an example Declare of LongPtr outside #If VBA7",
     [(README, "    #If VBA7 Then\n    Private Declare PtrSafe Function GlobalAlloc", "    Private Declare PtrSafe Function GlobalAlloc")],
     False, "PtrSafe outside #If VBA7: VB6 and Office 2007 do not compile it"),
    ("a module-level variable after the procedures",
     [(ARRAYS, "    TarnwickDecompress = twData\r\nEnd Function\r\n",
       "    TarnwickDecompress = twData\r\nEnd Function\r\nPrivate twLast As Long\r\n")], False,
     "outside a procedure after the End of line"),
    ("Option Explicit after a declaration",
     [NO_GENERATED, (BAS, "Option Explicit\r\n", ""),
      (BAS, "' What TarnwickLoad calls.\r\n", "Option Explicit\r\n")], False,
     "Option Explicit after declarations"),
    ("a Type member named as a VB keyword",
     [NO_GENERATED, (BAS, "    texU As Single ' 32\r\n", "    Step As Single ' 32\r\n")], False,
     "a member of Type BillboardVertex, Step, is a common name"),
]

# The type library's IDL (exports.py, "Type library").
FILES.append("resources/tarnwick.idl")
CASES.append(("an entry edited in the type library's IDL",
              [("resources/tarnwick.idl", "[entry(24)", "[entry(23)")], False,
              "tarnwick.idl is not current"))


def copy_tree(root):
    for name in FILES:
        target = root / "tarnwick" / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(TARNWICK / name, target)
    return root / "tarnwick" / PY


def plant(root, edits):
    """Applies each edit once (its first occurrence); returns what did not
    apply, which means this test no longer fits the files."""
    missing = []
    for name, text, replacement in edits:
        path = root / "tarnwick" / name
        content = path.read_bytes().decode("ascii")
        if text not in content:
            missing.append(f"{name}: {text.strip()!r}")
            continue
        path.write_bytes(content.replace(text, replacement, 1).encode("utf-8"))
    return missing


def run(script, *args):
    done = subprocess.run([sys.executable, str(script), *args], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        base = Path(tmp) / "unchanged"
        code, out = run(copy_tree(base), "--check")
        if code != 0:
            print(f"FAILED: the unchanged copy does not pass --check:\n{out}")
            failures += 1
        else:
            print("ok: the unchanged copy passes")
        for i, (what, edits, regenerate, expected) in enumerate(CASES):
            root = Path(tmp) / f"case{i}"
            script = copy_tree(root)
            missing = plant(root, edits)
            if missing:
                print(f"FAILED: {what}: the fault could not be planted: {missing}")
                failures += 1
                continue
            if regenerate:
                code, out = run(script)
                if code != 0:
                    print(f"FAILED: {what}: regenerating refused:\n{out}")
                    failures += 1
                    continue
            code, out = run(script, "--check")
            if code == 0:
                print(f"FAILED: {what}: --check passes")
                failures += 1
            elif expected not in out:
                print(f"FAILED: {what}: --check fails, but without naming the fault "
                      f"({expected!r}):\n{out}")
                failures += 1
            else:
                print(f"ok: {what}")
    print(f"{len(CASES)} planted faults, {failures} not caught as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
