#!/usr/bin/env python3
"""The export table of tarnwick: the one list of the 21 exports, their
ordinals, results and parameters (C types and names; how Visual Basic passes
each follows from its C type).

    python3 exports.py          writes include/tarnwick.bas and
                                resources/tarnwick-x86_64.def from the table
    python3 exports.py --check  checks, without writing, that
                                - both generated files are current;
                                - tarnwick.def (32-bit) lists the same names at
                                  the same ordinals, and each @N equals the
                                  bytes that the 32-bit Declare pushes;
                                - tarnwick.h declares each export with the
                                  table's result and parameter types and names,
                                  and its ordinal list agrees;
                                - the VB Types have the field types, record
                                  sizes and field offsets of tarnwick.h.

Python 3 standard library only.
"""

import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
TARNWICK = HERE.parent
HEADER = TARNWICK / "include" / "tarnwick.h"
BAS = TARNWICK / "include" / "tarnwick.bas"
DEF32 = HERE / "tarnwick.def"
DEF64 = HERE / "tarnwick-x86_64.def"


class Param:
    """One parameter: its C type and name as tarnwick.h declares them, and
    its name in the VB Declare where that differs. How VB passes it follows
    from the C type (vb_form)."""

    def __init__(self, ctype, name, vb_name=None):
        self.ctype = ctype
        self.name = name
        self.vb_name = vb_name or name

    @property
    def vb(self):
        return vb_form(self.ctype)


class Export:
    def __init__(self, ordinal, name, result, params):
        self.ordinal = ordinal
        self.name = name
        self.result = result  # C result type
        self.params = params

    @property
    def vb_result(self):
        """Double, Long or (an address) LongPtr; None for another C type."""
        return "LongPtr" if self.result.endswith("*") else RESULT_FORMS.get(self.result)


P = Param

EXPORTS = [
    Export(1, "AxB", "double", [
        P("double", "a"),
        P("double", "b")]),
    Export(2, "AxBpCxD", "double", [
        P("double", "a"),
        P("double", "b"),
        P("double", "c"),
        P("double", "d")]),
    Export(3, "VBvertmix", "BlendVertex *", [
        P("BlendVertex *", "out", vb_name="target"),
        P("const BlendVertex *", "a"),
        P("double", "wA"),
        P("const BlendVertex *", "b"),
        P("double", "wB")]),
    Export(4, "brefe", "double", [
        P("const double *", "p")]),
    Export(5, "VBvertmixA", "int32_t", [
        P("const BlendVertex *", "a"),
        P("double", "wA"),
        P("const BlendVertex *", "b"),
        P("double", "wB"),
        P("BlendVertex *", "out", vb_name="target"),
        P("int32_t", "count")]),
    Export(6, "VBcompress", "int32_t", [
        P("void *", "destination"),
        P("int32_t *", "destinationLength"),
        P("const void *", "source"),
        P("int32_t", "sourceLength"),
        P("int32_t", "level")]),
    Export(7, "VBdecompress", "int32_t", [
        P("void *", "destination"),
        P("int32_t *", "destinationLength"),
        P("const void *", "source"),
        P("int32_t", "sourceLength")]),
    Export(8, "VBVertexBlendA", "int32_t", [
        P("BlendVertex *", "records"),
        P("int32_t", "count"),
        P("int32_t", "unused")]),
    Export(9, "VBls", "int32_t", [
        P("const int32_t *", "value"),
        P("const int32_t *", "count")]),
    Export(10, "VBrs", "int32_t", [
        P("const int32_t *", "value"),
        P("const int32_t *", "count")]),
    Export(11, "VBhash", "int32_t", [
        P("const char *", "text"),
        P("int32_t", "tableSize")]),
    Export(12, "VBhashW", "int32_t", [
        P("const uint16_t *", "text"),
        P("int32_t", "tableSize")]),
    Export(13, "VBskelSetVertexSize", "int32_t", [
        P("int32_t", "size")]),
    Export(14, "VBskelSetMeshKeyFrame", "int32_t", [
        P("int32_t", "group"),
        P("float *", "vertices"),
        P("int32_t", "vertexCount")]),
    Export(15, "VBskelGetNewGroup", "int32_t", []),
    Export(16, "VBtest", "int32_t", [
        P("int32_t", "group"),
        P("int32_t", "keyFrame")]),
    Export(20, "VBPSysCreateBB", "int32_t", [
        P("const Particle *", "pool"),
        P("int32_t", "count"),
        P("const uint32_t *", "packedColors"),
        P("const float *", "view"),
        P("float", "size"),
        P("BillboardVertex *", "quadVertices")]),
    Export(21, "VBPSysSpawn", "int32_t", [
        P("Particle *", "pool"),
        P("int32_t", "count"),
        P("int32_t", "maxNew"),
        P("float", "lifeBase"),
        P("float", "lifeSpread"),
        P("const Vec3 *", "basePosition"),
        P("const Vec3 *", "baseVelocity"),
        P("const Vec3 *", "baseAngularVelocity"),
        P("const Vec3 *", "positionSpread"),
        P("const Vec3 *", "velocitySpread"),
        P("const Vec3 *", "angularSpread")]),
    Export(22, "VBPSysRem", "int32_t", [
        P("Particle *", "pool"),
        P("int32_t", "count")]),
    Export(23, "VBPSysColor", "int32_t", [
        P("const ColorKey *", "keys"),
        P("int32_t", "keyCount"),
        P("float *", "colors"),
        P("int32_t", "count"),
        P("const Particle *", "pool")]),
    Export(24, "VBPSysCalc", "int32_t", [
        P("Particle *", "pool"),
        P("int32_t", "count"),
        P("const Vec3 *", "acceleration"),
        P("const Vec3 *", "angularAcceleration"),
        P("float", "dt")]),
]
BY_NAME = {e.name: e for e in EXPORTS}

# The records as VB Types: (C record, [(VB member declaration, comment)]).
# Every field is 4 bytes wide, so VB lays them out without padding, exactly
# as tarnwick.h asserts. ColorKey's time is keyTime here: Time is a VB
# statement.
TYPES = [
    ("Vec3", 12, [
        ("x As Single", "0"), ("y As Single", "4"), ("z As Single", "8")]),
    ("Particle", 48, [
        ("position As Vec3", "0"),
        ("velocity As Vec3", "12: change of position per time unit"),
        ("angularVelocity As Vec3", "24: radians per time unit about x, y, z"),
        ("age As Single", "36: elapsed fraction of the life"),
        ("lifeSpan As Single", "40: length of the life in time units"),
        ("alive As Long", "44: 0 free, 1 live")]),
    ("ColorKey", 20, [
        ("color(0 To 3) As Single", "0"),
        ("keyTime As Single", "16: the age at which this colour holds"),
    ]),
    ("BillboardVertex", 40, [
        ("position As Vec3", "0"),
        ("normal As Vec3", "12"),
        ("diffuse As Long", "24: the packed colour word"),
        ("specular As Long", "28: the same word again"),
        ("texU As Single", "32"),
        ("texV As Single", "36")]),
    ("BlendVertex", 32, [
        ("field(0 To 5) As Single", "0: blended"),
        ("carried(0 To 1) As Long", "24: copied from the first input")]),
]

# How a VB Declare passes each C type: numbers by value; an address ByRef as
# what it points to (a record as its Type, a byte buffer As Any), except the
# strings: an 8-bit one ByVal As String (VB passes a zero-terminated copy),
# a 16-bit one as the address StrPtr gives, ByVal As LongPtr.
SCALAR_FORMS = {"double": "ByVal Double", "float": "ByVal Single", "int32_t": "ByVal Long"}
POINTEE_FORMS = {
    "void": "ByRef Any",
    "char": "ByVal String",
    "uint16_t": "ByVal LongPtr",
    "int32_t": "ByRef Long",
    "uint32_t": "ByRef Long",
    "float": "ByRef Single",
    "double": "ByRef Double",
}
RESULT_FORMS = {"double": "Double", "int32_t": "Long"}


def normal_ctype(text):
    """A C type with single spaces and the stars written " *"."""
    text = re.sub(r"\s+", " ", text.strip())
    text = re.sub(r"\s*\*\s*", " *", text)
    return text.strip()


def vb_form(ctype):
    """How a VB Declare passes a parameter of this C type ("ByVal Double",
    "ByRef Particle", ...); None for a type the table cannot pass."""
    ctype = normal_ctype(ctype)
    if not ctype.endswith("*"):
        return SCALAR_FORMS.get(ctype)
    pointee = ctype[:-1].strip().removeprefix("const ")
    if any(pointee == record for record, _, _ in TYPES):
        return f"ByRef {pointee}"
    return POINTEE_FORMS.get(pointee)


def c_arg_bytes(ctype):
    """Bytes that a 32-bit standard-call argument of this C type takes."""
    return 8 if ctype == "double" else 4


def vb_arg_bytes(form):
    """Bytes that a 32-bit VB Declare pushes for a parameter written like
    "ByVal x As Double": only a Double by value takes 8; every other value
    and every ByRef (an address, also VB's default) takes 4."""
    m = re.fullmatch(r"(?:(ByVal|ByRef) )?\w+ As (\w+)", form)
    if not m:
        raise ValueError(f"unreadable VB parameter: {form!r}")
    return 8 if m.group(1) == "ByVal" and m.group(2) == "Double" else 4


# ----------------------------------------------------------------------------
# Generated files
# ----------------------------------------------------------------------------

BAS_INTRO = """\
Attribute VB_Name = "Tarnwick"
' tarnwick.bas -- declarations of the tarnwick library for VB6 and VBA
' (32-bit and 64-bit Office). Generated by tarnwick/resources/exports.py from
' the export table; edit the table, not this file. tarnwick.h is the manual.
'
' Put tarnwick.dll beside the program or document, or in a folder on the PATH:
' the 32-bit DLL for VB6 and 32-bit Office, the 64-bit DLL for 64-bit Office.
' Both take these same declarations.
'
' How to pass arguments (the library checks no address and no count):
' - Arrays: pass the first element by reference, e.g. VBPSysRem pool(0), n,
'   with n no larger than the array.
' - Byte buffers (VBcompress, VBdecompress): the first element of a Byte
'   array, buf(0); lengths are in bytes.
' - 8-bit strings (VBhash): ByVal ... As String; VB passes a zero-terminated
'   ANSI copy of the String.
' - 16-bit strings (VBhashW): pass StrPtr(s), the address of the String's own
'   characters.
' - Records: the Types below match tarnwick.h field for field (4-byte fields,
'   no padding).
' - VBvertmix returns the address of its output record: a LongPtr, 64 bits in
'   64-bit Office.
Option Explicit
"""


def vb_type(vbtype, vba7):
    """VB6 and VBA before VBA7 have no LongPtr: an address is a Long there."""
    return "Long" if vbtype == "LongPtr" and not vba7 else vbtype


def vb_param(p, vba7):
    mode, vbtype = p.vb.split(" ")
    return f"{mode} {p.vb_name} As {vb_type(vbtype, vba7)}"


def vb_declare(e, vba7):
    params = ", ".join(vb_param(p, vba7) for p in e.params)
    safe = "PtrSafe " if vba7 else ""
    result = vb_type(e.vb_result, vba7)
    return f'Public Declare {safe}Function {e.name} Lib "tarnwick.dll" ({params}) As {result}'


def render_bas():
    lines = BAS_INTRO.splitlines()
    for name, size, members in TYPES:
        lines.append("")
        lines.append(f"' {name}: {size} bytes (offsets in comments)")
        lines.append(f"Public Type {name}")
        for member, comment in members:
            lines.append(f"    {member} ' {comment}")
        lines.append("End Type")
    lines.append("")
    lines.append("' The exports in ordinal order.")
    lines.append("#If VBA7 Then")
    lines.extend(vb_declare(e, True) for e in EXPORTS)
    lines.append("#Else")
    lines.extend(vb_declare(e, False) for e in EXPORTS)
    lines.append("#End If")
    # VB6 and the VBA editor read modules with CRLF line ends.
    return "\r\n".join(lines) + "\r\n"


def render_def64():
    lines = [
        "; tarnwick.dll (x86-64) export table: the same names at the same fixed",
        "; ordinals as the 32-bit DLL; x86-64 has one calling convention and no",
        "; name decoration. Ordinals 17 to 19 stay empty. Generated by exports.py.",
        "LIBRARY tarnwick.dll",
        "EXPORTS",
    ]
    lines.extend(f"    {e.name:<25} @{e.ordinal}" for e in EXPORTS)
    return "\n".join(lines) + "\n"


# ----------------------------------------------------------------------------
# Checks
# ----------------------------------------------------------------------------

def check_table(errors):
    ordinals = [e.ordinal for e in EXPORTS]
    names = [e.name for e in EXPORTS]
    expected = [n for n in range(1, 25) if n not in (17, 18, 19)]
    if sorted(ordinals) != expected:
        errors.append(f"table ordinals {sorted(ordinals)} are not 1-16 and 20-24")
    if len(set(names)) != len(names):
        errors.append("table names repeat")
    for e in EXPORTS:
        if e.vb_result is None:
            errors.append(f"{e.name}: VB has no result type for {e.result}")
        for p in e.params:
            if p.vb is None:
                errors.append(f"{e.name}({p.name}): VB cannot pass {normal_ctype(p.ctype)}")


def check_generated(errors):
    for path, text in ((BAS, render_bas()), (DEF64, render_def64())):
        current = path.read_bytes() if path.exists() else b""
        if current != text.encode("ascii"):
            errors.append(f"{path.name} is not current: run python3 {Path(__file__).name}")


def bas_declares(text):
    """{branch: {name: (result, [param text])}} for the two branches."""
    branches = {"VBA7": {}, "VB6": {}}
    branch = None
    for line in text.splitlines():
        if line.startswith("#If VBA7"):
            branch = "VBA7"
        elif line.startswith("#Else"):
            branch = "VB6"
        elif line.startswith("#End If"):
            branch = None
        m = re.fullmatch(r'Public Declare (PtrSafe )?Function (\w+) Lib "tarnwick\.dll" '
                         r'\((.*)\) As (\w+)', line)
        if m:
            if branch is None:
                raise ValueError(f"Declare outside #If VBA7: {line}")
            if bool(m.group(1)) != (branch == "VBA7"):
                raise ValueError(f"PtrSafe belongs to the VBA7 branch only: {line}")
            params = [s.strip() for s in m.group(3).split(",")] if m.group(3) else []
            branches[branch][m.group(2)] = (m.group(4), params)
    return branches


def check_bas_against_def(errors):
    """Reads the written module and the 32-bit .def independently of the
    table's renderer: each Declare's pushes equal the .def's @N."""
    def32 = {}
    for line in DEF32.read_text().splitlines():
        m = re.fullmatch(r"\s*(\w+)@(\d+)\s+@(\d+)\s*", line)
        if m:
            def32[m.group(1)] = (int(m.group(2)), int(m.group(3)))
    if set(def32) != set(BY_NAME):
        errors.append(f"tarnwick.def names differ: {sorted(set(def32) ^ set(BY_NAME))}")
    for name, e in BY_NAME.items():
        if name not in def32:
            continue
        stack, ordinal = def32[name]
        if ordinal != e.ordinal:
            errors.append(f"tarnwick.def: {name} at @{ordinal}, the table says @{e.ordinal}")
        c_bytes = sum(c_arg_bytes(normal_ctype(p.ctype)) for p in e.params)
        if c_bytes != stack:
            errors.append(f"tarnwick.def: {name}@{stack}, its C arguments take {c_bytes}")

    try:
        branches = bas_declares(BAS.read_text(encoding="ascii") if BAS.exists() else "")
    except ValueError as err:
        errors.append(f"tarnwick.bas: {err}")
        return
    for branch, declares in branches.items():
        if set(declares) != set(BY_NAME):
            errors.append(f"tarnwick.bas {branch}: names differ: {sorted(set(declares) ^ set(BY_NAME))}")
        for name, (result, params) in declares.items():
            if name not in def32:
                continue
            try:
                pushed = sum(vb_arg_bytes(p) for p in params)
            except ValueError as err:
                errors.append(f"tarnwick.bas {branch}: {name}: {err}")
                continue
            if pushed != def32[name][0]:
                errors.append(f"tarnwick.bas {branch}: {name} pushes {pushed} bytes, "
                              f"tarnwick.def says @{def32[name][0]}")
            want = vb_type(BY_NAME[name].vb_result, branch == "VBA7")
            if result != want:
                errors.append(f"tarnwick.bas {branch}: {name} returns {result}, not {want}")


def header_prototypes(text):
    """{name: (result type, [(param type, param name)])} of every TW_CALL
    declaration in tarnwick.h."""
    found = {}
    pattern = re.compile(r"^([A-Za-z_][\w \t]*?\*?)\s*TW_CALL\s+(\w+)\s*\(([^)]*)\)\s*TW_NOEXCEPT\s*;",
                         re.M)
    for m in pattern.finditer(text):
        params = []
        body = re.sub(r"\s+", " ", m.group(3)).strip()
        if body != "void":
            for item in body.split(","):
                pm = re.fullmatch(r"(.*?)(\w+)", item.strip())
                params.append((normal_ctype(pm.group(1)), pm.group(2)))
        found[m.group(2)] = (normal_ctype(m.group(1)), params)
    return found


def check_header(errors):
    text = HEADER.read_text()
    found = header_prototypes(text)
    if set(found) != set(BY_NAME):
        errors.append(f"tarnwick.h names differ: {sorted(set(found) ^ set(BY_NAME))}")
    for name, (result, params) in found.items():
        if name not in BY_NAME:
            continue
        e = BY_NAME[name]
        if result != normal_ctype(e.result):
            errors.append(f"tarnwick.h: {name} returns {result}, the table says {e.result}")
        want = [(normal_ctype(p.ctype), p.name) for p in e.params]
        if params != want:
            errors.append(f"tarnwick.h: {name}{params}, the table says {want}")
    # The ordinal list in the header's opening comment.
    m = re.search(r"Ordinals \(tarnwick\.dll[^)]*\):(.*?)\.\s*\n\s*\n", text, re.S)
    listed = dict((n, int(o)) for o, n in re.findall(r"(\d+)\s+(\w+)", m.group(1))) if m else {}
    listed.pop("empty", None)
    if listed != {e.name: e.ordinal for e in EXPORTS}:
        errors.append("tarnwick.h: the ordinal list in the opening comment differs from the table")


VB_FIELD_NAMES = {"keyTime": "time"}  # VB member name -> tarnwick.h field name
VB_FIELD_TYPES = {"Single": {"float"}, "Long": {"int32_t", "uint32_t"}}


def vb_type_layout(name, types):
    """(size, [(C field name, offset)], {C field name: (VB type, count)}) of
    a VB Type, 4-byte fields laid out back to back."""
    offset, fields, kinds = 0, [], {}
    for member, _ in types[name][1]:
        m = re.fullmatch(r"(\w+)(?:\(0 To (\d+)\))? As (\w+)", member)
        count = int(m.group(2)) + 1 if m.group(2) else 1
        vbtype = m.group(3)
        width = 4 if vbtype in VB_FIELD_TYPES else vb_type_layout(vbtype, types)[0]
        field = VB_FIELD_NAMES.get(m.group(1), m.group(1))
        fields.append((field, offset))
        kinds[field] = (vbtype, count)
        offset += count * width
    return offset, fields, kinds


def header_records(text):
    """{record: {field: (C type, count)}} of the typedef structs of tarnwick.h."""
    records = {}
    for name, body, _ in re.findall(r"typedef struct (\w+) \{(.*?)\} (\w+);", text, re.S):
        fields = {}
        body = re.sub(r"/\*.*?\*/", " ", body, flags=re.S)
        for decl in body.split(";"):
            words = decl.split(None, 1)
            if len(words) < 2:
                continue
            for item in words[1].split(","):
                m = re.fullmatch(r"\s*(\w+)\s*(?:\[(\d+)\])?\s*", item)
                fields[m.group(1)] = (words[0], int(m.group(2) or 1))
        records[name] = fields
    return records


def check_types(errors):
    """The VB Types have the sizes and field offsets that tarnwick.h
    asserts, and the sizes and offsets written in their comments."""
    text = HEADER.read_text()
    sizes = {n: int(v) for n, v in re.findall(r"sizeof\((\w+)\) == (\d+)", text)}
    offsets = {(n, f): int(v) for n, f, v in re.findall(r"offsetof\((\w+), (\w+)\) == (\d+)", text)}
    records = header_records(text)
    types = {name: (size, members) for name, size, members in TYPES}
    differ = (set(types) ^ set(sizes)) | (set(types) ^ set(records))
    if differ:
        errors.append(f"records differ between tarnwick.h and the Types: {sorted(differ)}")
    for name, (stated, members) in types.items():
        size, fields, kinds = vb_type_layout(name, types)
        for field, (vbtype, count) in kinds.items():
            ctype, ccount = records.get(name, {}).get(field, (None, 0))
            if ctype not in VB_FIELD_TYPES.get(vbtype, {vbtype}) or count != ccount:
                errors.append(f"Type {name}: {field} is {count} x {vbtype}, tarnwick.h has {ccount} x {ctype}")
        if size != sizes.get(name) or size != stated:
            errors.append(f"Type {name}: {size} bytes, tarnwick.h says {sizes.get(name)}, the comment {stated}")
        asserted = {f: v for (n, f), v in offsets.items() if n == name}
        if dict(fields) != asserted:
            errors.append(f"Type {name}: fields at {dict(fields)}, tarnwick.h asserts {asserted}")
        for (field, offset), (_, comment) in zip(fields, members):
            if int(comment.split(":")[0]) != offset:
                errors.append(f"Type {name}: the comment of {field} says offset {comment}, not {offset}")


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__)
        return 2
    errors = []
    check_table(errors)  # the rest needs a table that renders
    if check and not errors:
        check_generated(errors)
        check_bas_against_def(errors)
        check_header(errors)
        check_types(errors)
    for err in errors:
        print("error:", err)
    if errors:
        return 1
    if check:
        print(f"export table: {len(EXPORTS)} exports agree with tarnwick.bas, "
              "tarnwick.def, tarnwick-x86_64.def and tarnwick.h; the Types match its records")
        return 0
    BAS.write_bytes(render_bas().encode("ascii"))
    DEF64.write_bytes(render_def64().encode("ascii"))
    print(f"wrote {BAS} and {DEF64}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
