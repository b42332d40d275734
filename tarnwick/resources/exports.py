#!/usr/bin/env python3
"""The export table of tarnwick: the one list of the 21 exports, their
ordinals, results and parameters (C types and names; how Visual Basic passes
each follows from its C type).

    python3 exports.py          writes include/tarnwick.bas (the Types, the
                                Enums of the result and loader codes, a
                                Declare with an ordinal Alias for every
                                export and the ...Ptr forms, and the loader
                                TarnwickLoad),
                                resources/tarnwick-x86_64.def and
                                resources/tarnwick.idl (the type library's
                                source, which widl compiles in the Windows
                                builds) from the table
    python3 exports.py --check  checks, without writing, that
                                - the generated files are current;
                                - tarnwick.def (32-bit) lists the same names at
                                  the same ordinals, and each @N equals the
                                  bytes that the 32-bit Declare pushes;
                                - each Declare's Alias is the ordinal at
                                  which both .def files export the name its
                                  comment gives;
                                - tarnwick.h declares each export with the
                                  table's result and parameter types and names,
                                  its ordinal list agrees, and each export's
                                  description gives the table's ordinal and
                                  the bytes its arguments take;
                                - the VB Types have the field types, record
                                  sizes and field offsets of tarnwick.h;
                                - tarnwick.bas as written, read against
                                  tarnwick.h alone (not the table): every
                                  ByVal/ByRef, parameter and result type, and
                                  every Type member's type;
                                - the loader's kernel32 and version.dll
                                  Declares (names, PtrSafe, parameter and
                                  result types) and its calls, and its
                                  version (KIT_VERSION) against
                                  CMakeLists.txt;
                                - no parameter, member, variable or Enum
                                  member is on common-vb-names.txt, and every
                                  Declare parameter is spelt tw...;
                                - the Enums: TarnwickResult holds the codes
                                  tarnwick.h gives, TarnwickLoadCode the
                                  table's;
                                - tarnwick_arrays.bas (hand-written): its
                                  blocks, its calls and their ByRef argument
                                  types against tarnwick.bas, its names;
                                - the VB code of README-windows.txt calls only
                                  what tarnwick.bas declares, with the declared
                                  number of arguments, assigns no variable it
                                  does not declare, and its worked example
                                  runs a whole particle frame;
                                - the two modules and each code block of the
                                  README as every VB editor takes them: line
                                  lengths and continuations, ASCII, PtrSafe
                                  and LongPtr under #If VBA7, LongLong under
                                  #If Win64, hex literals that are Longs, and
                                  a module's order (Option, declarations,
                                  procedures).
    exports_test.py beside this file plants faults in a copy and expects
    --check to name each one.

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
    its name in the VB Declare: tw and the C name with a capital (wA is
    twWA), or tw and vb_name where that is given. VBA keeps one spelling of
    every identifier across a project, so a Declare's count or value would
    re-case the user's Count and .Value; no Office or VBA name starts with
    tw. How VB passes it follows from the C type (vb_form)."""

    def __init__(self, ctype, name, vb_name=None):
        self.ctype = ctype
        self.name = name
        self.vb_name = vb_prefixed(vb_name or name)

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


def vb_prefixed(name):
    """The project-wide-safe VB spelling of a C name: twCount for count."""
    return "tw" + name[0].upper() + name[1:]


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
BY_ORDINAL = {e.ordinal: e for e in EXPORTS}

# The records as VB Types: (C record, [(VB member declaration, comment)]).
# Every field is 4 bytes wide, so VB lays them out without padding, exactly
# as tarnwick.h asserts. ColorKey's time is keyTime here: Time is a VB
# statement. A field whose name a VB project likely holds already (x,
# color, position: common-vb-names.txt) is tw and its name with a capital.
TYPES = [
    ("Vec3", 12, [
        ("twX As Single", "0"), ("twY As Single", "4"), ("twZ As Single", "8")]),
    ("Particle", 48, [
        ("twPosition As Vec3", "0"),
        ("velocity As Vec3", "12: change of position per time unit"),
        ("angularVelocity As Vec3", "24: radians per time unit about x, y, z"),
        ("twAge As Single", "36: elapsed fraction of the life"),
        ("lifeSpan As Single", "40: length of the life in time units"),
        ("alive As Long", "44: 0 free, 1 live")]),
    ("ColorKey", 20, [
        ("twColor(0 To 3) As Single", "0"),
        ("keyTime As Single", "16: the age at which this colour holds"),
    ]),
    ("BillboardVertex", 40, [
        ("twPosition As Vec3", "0"),
        ("twNormal As Vec3", "12"),
        ("diffuse As Long", "24: the packed colour word"),
        ("specular As Long", "28: the same word again"),
        ("texU As Single", "32"),
        ("texV As Single", "36")]),
    ("BlendVertex", 32, [
        ("twField(0 To 5) As Single", "0: blended"),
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


def c_args_bytes(e):
    """Bytes that the 32-bit standard-call arguments of export e take."""
    return sum(c_arg_bytes(normal_ctype(p.ctype)) for p in e.params)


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
' the export table; edit the table, not this file. tarnwick.h is the manual;
' the kit's README.txt explains each point below in full.
'
' Load the DLL first: call TarnwickLoad (at the end of this module) with the
' folder of the unpacked kit, or of tarnwick.dll itself, before any other call:
'     Excel:  If Not TarnwickLoad(ThisWorkbook.Path) Then MsgBox "tarnwick.dll: " & TarnwickLoadError()
'     Word:   TarnwickLoad ThisDocument.Path
'     Access: TarnwickLoad CurrentProject.Path
'     VB6:    TarnwickLoad App.Path
' It takes windows\\ (VB6, 32-bit Office) or windows64\\ (64-bit Office) from
' the kit itself, and returns False when another tarnwick.dll is loaded in
' the program already (TarnwickLoadedFrom names it). Errors of a first call
' (README.txt, "When the first call fails"): 48 the DLL of the other
' bitness; 53 tarnwick.dll not found (call TarnwickLoad first); 453 a
' Declare's Alias changed; 49 (32-bit only) a Declare's arguments changed.
' The #If branch that does not apply to this VB shows in red: leave it, the
' other Office or VB6 needs it.
'
' Every Declare names its export by ordinal (Alias "#20"), which the editor
' cannot change and the library keeps forever; the comment after it names
' the export. Parameter names start with tw (twCount, not count): VBA keeps
' one spelling of a name across a project, and this module's names would
' otherwise re-case the Count and .Value of your own code. Replace an older
' tarnwick.bas by removing it first (File > Remove), then importing this one.
' Import the file (File > Import File), which makes it a standard module of
' its own: pasted into ThisWorkbook, a sheet's, a form's or a class module,
' its Public Declares and Types do not compile.
'
' How to pass arguments (the library checks no address and no count):
' - Arrays: pass the first element by reference, e.g. VBPSysRem pool(0), n,
'   with n no larger than the array; pool(LBound(pool)) under Option Base 1.
'   tarnwick_arrays.bas takes whole arrays and counts them for you.
' - VBskelSetMeshKeyFrame keeps the address of its array for VBtest: keep the
'   array module-level, never ReDim or Erase it while registered, and after
'   a VBA reset (End, the Reset button, an edit that resets) register it
'   again. VBskelSetMeshKeyFramePtr takes the address of memory of your own
'   instead (GlobalAlloc), which a reset does not free. The vertex size is
'   one setting for the whole program: set it right before every VBtest.
' - ...Ptr Declares (VBskelSetMeshKeyFramePtr, VBPSysCreateBBPtr,
'   VBvertmixAPtr, VBVertexBlendAPtr): the same exports, every array passed
'   as an address (ByVal LongPtr): VarPtr(a(0)), GlobalAlloc's, a locked
'   vertex buffer's.
' - Byte buffers (VBcompress, VBdecompress): buf(0); lengths are in bytes.
'   twDestinationLength must be a Long variable: it holds the room in the
'   destination on entry and the length produced after a 0 result (an
'   expression there loses it). Set it again before every call; the room
'   VBcompress needs at most is n + n \\ 1000 + 13 for n bytes. Results:
'   TarnwickResult below.
' - Output arrays: VBPSysColor writes 4 Singles per record, VBPSysCreateBB
'   6 BillboardVertex per live record; VBPSysColor's twKeyCount counts the
'   segments, one less than the keys (3 keys: twKeyCount 2).
' - VBhash: ByVal ... As String, which VB converts to the system code page;
'   VBhashW: StrPtr(s), the String's own characters, the same on every
'   machine. An unset String or vbNullString hashes as "".
' - VBvertmix returns an address: keep it in a LongPtr, or call it as a
'   statement (a Long overflows in 64-bit Office).
' - VBPSysCreateBB's twView: a (0 To 3, 0 To 3) array indexed m(col, row),
'   passed as m(0, 0), or 16 Singles in row order.
' - Records: the Types below match tarnwick.h field for field (4-byte fields,
'   no padding); a field whose name your project likely holds already is
'   spelt with tw (twX, twPosition, twColor).
Option Explicit
"""

# Results of VBcompress and VBdecompress as a VB Enum: (Enum, [(member,
# value, zlib name)]); exports.py --check finds each value and name in
# tarnwick.h's descriptions.
RESULT_ENUM = ("TarnwickResult", [
    ("twOK", 0, "Z_OK"),
    ("twNeedDict", 2, "Z_NEED_DICT"),
    ("twStreamError", -2, "Z_STREAM_ERROR"),
    ("twDataError", -3, "Z_DATA_ERROR"),
    ("twMemError", -4, "Z_MEM_ERROR"),
    ("twBufError", -5, "Z_BUF_ERROR"),
    ("twVersionError", -6, "Z_VERSION_ERROR"),
])

# What TarnwickLoadError returns after TarnwickLoad: (Enum, [(member, value,
# meaning)]). The Windows codes are LoadLibraryW's; the loader's own carry
# bit 29, which Windows leaves to applications, so no Windows code is one.
LOADER_CODES = ("TarnwickLoadCode", [
    ("twLoadDone", 0, "loaded; or TarnwickLoad not called yet"),
    ("twLoadFileNotFound", 2, "no such file"),
    ("twLoadPathNotFound", 3, "no such folder"),
    ("twLoadAccessDenied", 5, "the file may not be read (permissions, or an antivirus holds it)"),
    ("twLoadNotFound", 126, "tarnwick.dll is not in the folder, nor in its windows\\ or windows64\\"),
    ("twLoadOtherBitness", 193, "the DLL of the other bitness, or not a DLL at all"),
    ("twLoadBlocked", 1260, "a group policy (AppLocker, Software Restriction) blocks the file"),
    ("twLoadOtherDll", 0x20000001, "another tarnwick.dll is loaded in the program already: TarnwickLoadedFrom names it"),
    ("twLoadWebFolder", 0x20000002, "the folder is a web address with no local sync folder for it"),
    ("twLoadNoFolder", 0x20000003, "no folder: the document is not saved yet"),
    ("twLoadOlderDll", 0x20000004, "the DLL is older than this module (its file version), or has no version"),
])

# The file version this module is made for: TarnwickLoad refuses a DLL whose
# version resource gives an older one. --check compares it with the
# project's version in CMakeLists.txt.
KIT_VERSION = (1, 0, 0, 0)

# The exports again under other VB names, with every address of an array or
# record passed ByVal As LongPtr: for memory the host holds itself (a
# GlobalAlloc block, a locked vertex buffer, VarPtr of an array). (ordinal,
# VB name).
ADDRESS_VARIANTS = [
    (5, "VBvertmixAPtr"),
    (8, "VBVertexBlendAPtr"),
    (14, "VBskelSetMeshKeyFramePtr"),
    (20, "VBPSysCreateBBPtr"),
]

# The loader's imports: (name in this module, DLL, export, [(parameter,
# kind)], result kind or None for a Sub). Kinds: "address" (ByVal LongPtr in
# VBA7, Long in VB6), "Long" (ByVal), "Any" (ByRef As Any), "*address" and
# "*Long" (ByRef). Private, under their own names, so they clash with no
# Declare of the host's.
LOADER_IMPORTS = [
    ("twGetModuleHandleW", "kernel32", "GetModuleHandleW", [("twModuleName", "address")], "address"),
    ("twLoadLibraryW", "kernel32", "LoadLibraryW", [("twFileName", "address")], "address"),
    ("twGetModuleFileNameW", "kernel32", "GetModuleFileNameW",
     [("twModule", "address"), ("twBuffer", "address"), ("twRoom", "Long")], "Long"),
    ("twGetFileAttributesW", "kernel32", "GetFileAttributesW", [("twFileName", "address")], "Long"),
    ("twGetFullPathNameW", "kernel32", "GetFullPathNameW",
     [("twFileName", "address"), ("twRoom", "Long"), ("twBuffer", "address"), ("twFilePart", "address")],
     "Long"),
    ("twGetEnvironmentVariableW", "kernel32", "GetEnvironmentVariableW",
     [("twVariable", "address"), ("twBuffer", "address"), ("twRoom", "Long")], "Long"),
    ("twCopyMemory", "kernel32", "RtlMoveMemory",
     [("twDestination", "Any"), ("twSource", "address"), ("twBytes", "address")], None),
    ("twGetFileVersionInfoSizeW", "version", "GetFileVersionInfoSizeW",
     [("twFileName", "address"), ("twUnused", "address")], "Long"),
    ("twGetFileVersionInfoW", "version", "GetFileVersionInfoW",
     [("twFileName", "address"), ("twUnused", "Long"), ("twRoom", "Long"), ("twData", "Any")], "Long"),
    ("twVerQueryValueW", "version", "VerQueryValueW",
     [("twData", "Any"), ("twItem", "address"), ("twAddress", "*address"), ("twLength", "*Long")], "Long"),
]

LOADER = r"""
' What TarnwickLoad last found (TarnwickLoadError); a reset clears it.
Private twLoadCode As Long
' The file version this module was made for, high and low halves.
Private Const twVersionHigh As Long = {high}
Private Const twVersionLow As Long = {low}

' TarnwickLoad loads tarnwick.dll by its full path, after which every Declare
' above finds it, whatever the current folder and the PATH. twFolder: the
' unpacked kit (its windows\ or windows64\ is taken, to match this VB), or
' the folder of tarnwick.dll itself; a OneDrive web address is taken as the
' same folder in the local OneDrive folder. Returns True when tarnwick.dll
' is loaded from that file (compared as full paths, in any case); when it
' already is (also after a VBA reset) it does nothing more, so it may be
' called before every use. Returns False when it cannot load it, and when
' another tarnwick.dll is loaded in the program already, whose Declares
' would all bind to that one: TarnwickLoadedFrom names it. On False,
' TarnwickLoadError says why (TarnwickLoadCode above; README.txt, "Loading").
Public Function TarnwickLoad(ByVal twFolder As String) As Boolean
#If Win64 Then
    Const twKind As String = "windows64"
#Else
    Const twKind As String = "windows"
#End If
#If VBA7 Then
    Dim twHandle As LongPtr
#Else
    Dim twHandle As Long
#End If
    Dim twFile As String, twName As String
    twLoadCode = twLoadDone
    twFile = twDllFile(twFolder, twKind)
    If Len(twFile) = 0 Then Exit Function
    twName = "tarnwick.dll"
    twHandle = twGetModuleHandleW(StrPtr(twName))
    If twHandle = 0 Then
        twHandle = twLoadLibraryW(StrPtr(twFile))
        If twHandle = 0 Then
            twLoadCode = Err.LastDllError
            Exit Function
        End If
    End If
    If StrComp(TarnwickLoadedFrom(), twFile, vbTextCompare) <> 0 Then
        twLoadCode = twLoadOtherDll
        Exit Function
    End If
    If Not twRecentEnough(twFile) Then
        twLoadCode = twLoadOlderDll
        Exit Function
    End If
    TarnwickLoad = True
End Function

' TarnwickLoadedFrom: the full path of the tarnwick.dll loaded in this
' program (by TarnwickLoad or by anyone else), "" when there is none.
Public Function TarnwickLoadedFrom() As String
#If VBA7 Then
    Dim twHandle As LongPtr
#Else
    Dim twHandle As Long
#End If
    Dim twName As String, twBuffer As String, twLength As Long
    twName = "tarnwick.dll"
    twHandle = twGetModuleHandleW(StrPtr(twName))
    If twHandle = 0 Then Exit Function
    twBuffer = Space$(32768)
    twLength = twGetModuleFileNameW(twHandle, StrPtr(twBuffer), 32768)
    If twLength > 0 And twLength < 32768 Then TarnwickLoadedFrom = Left$(twBuffer, twLength)
End Function

' TarnwickLoadError: why the last TarnwickLoad returned False, a
' TarnwickLoadCode; twLoadDone after True.
Public Function TarnwickLoadError() As Long
    TarnwickLoadError = twLoadCode
End Function

' The file TarnwickLoad means to load, as a full path: the kit's DLL of this
' VB's kind where that file is there, else the folder's own tarnwick.dll.
' "" (twLoadCode set) when twFolder names no folder on this machine.
Private Function twDllFile(ByVal twFolder As String, ByVal twKind As String) As String
    Dim twPath As String, twBuffer As String, twLength As Long
    twFolder = Replace(twLocalFolder(twFolder), "/", "\")
    If Len(twFolder) = 0 Then Exit Function
    If Right$(twFolder, 1) = "\" Then twFolder = Left$(twFolder, Len(twFolder) - 1)
    twPath = twFolder & "\" & twKind & "\tarnwick.dll"
    If twGetFileAttributesW(StrPtr(twPath)) = -1 Then twPath = twFolder & "\tarnwick.dll"
    twBuffer = Space$(32768)
    twLength = twGetFullPathNameW(StrPtr(twPath), 32768, StrPtr(twBuffer), 0)
    If twLength > 0 And twLength < 32768 Then
        twDllFile = Left$(twBuffer, twLength)
    Else
        twDllFile = twPath
    End If
End Function

' twFolder as a folder on this machine. A document synchronised by OneDrive
' reports a web address as its Path: https://d.docs.live.net/<id>/... for a
' personal OneDrive, https://<name>-my.sharepoint.com/personal/<user>/
' Documents/... for OneDrive for work or school. Those become the same
' folder under the local OneDrive folder that the environment names
' (OneDriveConsumer or OneDriveCommercial, else OneDrive). Any other web
' address, or no such variable, gives "" and twLoadWebFolder; no folder at
' all (an unsaved document) gives "" and twLoadNoFolder.
Private Function twLocalFolder(ByVal twFolder As String) As String
    Dim twRest As String, twHost As String, twRoot As String, twAt As Long
    If Len(twFolder) = 0 Then
        twLoadCode = twLoadNoFolder
        Exit Function
    End If
    If StrComp(Left$(twFolder, 8), "https://", vbTextCompare) <> 0 Then
        twLocalFolder = twFolder
        Exit Function
    End If
    twRest = Mid$(twFolder, 9) & "/"
    twAt = InStr(twRest, "/")
    twHost = LCase$(Left$(twRest, twAt - 1))
    twRest = Mid$(twRest, twAt + 1)
    If twHost = "d.docs.live.net" Then
        twRest = twAfterFolders(twRest, 1)
        twRoot = twEnvironment("OneDriveConsumer")
        If Len(twRoot) = 0 Then twRoot = twEnvironment("OneDrive")
    ElseIf Right$(twHost, 18) = "-my.sharepoint.com" Then
        twRest = twAfterFolders(twRest, 3)
        twRoot = twEnvironment("OneDriveCommercial")
        If Len(twRoot) = 0 Then twRoot = twEnvironment("OneDrive")
    End If
    If Len(twRoot) = 0 Then
        twLoadCode = twLoadWebFolder
        Exit Function
    End If
    twLocalFolder = twRoot & "\" & Replace(twRest, "%20", " ")
End Function

' twPath after its first twCount folders ("a/b/c/", 1: "b/c/").
Private Function twAfterFolders(ByVal twPath As String, ByVal twCount As Long) As String
    Dim twAt As Long
    Do While twCount > 0
        twAt = InStr(twPath, "/")
        If twAt = 0 Then
            twPath = ""
        Else
            twPath = Mid$(twPath, twAt + 1)
        End If
        twCount = twCount - 1
    Loop
    twAfterFolders = twPath
End Function

' The file version of twFile (its version resource) is at least the one this
' module was made for; False for an older DLL or one without a version.
Private Function twRecentEnough(ByVal twFile As String) As Boolean
#If VBA7 Then
    Dim twAddress As LongPtr
#Else
    Dim twAddress As Long
#End If
    Dim twData() As Byte, twFixed(0 To 3) As Long
    Dim twRoom As Long, twLength As Long, twItem As String
    twRoom = twGetFileVersionInfoSizeW(StrPtr(twFile), 0)
    If twRoom <= 0 Then Exit Function
    ReDim twData(0 To twRoom - 1)
    If twGetFileVersionInfoW(StrPtr(twFile), 0, twRoom, twData(0)) = 0 Then Exit Function
    twItem = "\"
    If twVerQueryValueW(twData(0), StrPtr(twItem), twAddress, twLength) = 0 Then Exit Function
    If twLength < 16 Then Exit Function
    ' VS_FIXEDFILEINFO: its signature, its own version, then the file
    ' version's high and low halves (major * 65536 + minor, and so on).
    twCopyMemory twFixed(0), twAddress, 16
    If twFixed(0) <> &HFEEF04BD Then Exit Function
    If twFixed(2) = twVersionHigh Then
        twRecentEnough = (twFixed(3) >= twVersionLow)
    Else
        twRecentEnough = (twFixed(2) > twVersionHigh)
    End If
End Function

' An environment variable as Windows holds it (Environ$ loses the characters
' outside the code page); "" when it is not set.
Private Function twEnvironment(ByVal twVariable As String) As String
    Dim twBuffer As String, twLength As Long
    twBuffer = Space$(32768)
    twLength = twGetEnvironmentVariableW(StrPtr(twVariable), StrPtr(twBuffer), 32768)
    If twLength > 0 And twLength < 32768 Then twEnvironment = Left$(twBuffer, twLength)
End Function
"""


def vb_type(vbtype, vba7):
    """VB6 and VBA before VBA7 have no LongPtr: an address is a Long there."""
    return "Long" if vbtype == "LongPtr" and not vba7 else vbtype


def param_form(p, address=False):
    """(mode, VB type) of a parameter; with address (a ...Ptr form), a record
    or number passed by reference becomes its address, ByVal As LongPtr."""
    mode, vbtype = p.vb.split(" ")
    if address and mode == "ByRef" and vbtype != "Any":
        mode, vbtype = "ByVal", "LongPtr"
    return mode, vbtype


def vb_param(p, vba7, address=False):
    """The parameter as the Declare writes it."""
    mode, vbtype = param_form(p, address)
    return f"{mode} {p.vb_name} As {vb_type(vbtype, vba7)}"


def vb_declare(e, vba7, name=None):
    """Declared under the export's own name (or a variant's, whose array
    arguments are addresses), with the ordinal as the Alias: an ordinal
    cannot be re-cased or dropped by the editor, and the library keeps its
    ordinals forever. The comment names the export."""
    params = ", ".join(vb_param(p, vba7, address=name is not None) for p in e.params)
    safe = "PtrSafe " if vba7 else ""
    result = vb_type(e.vb_result, vba7)
    return (f'Public Declare {safe}Function {name or e.name} Lib "tarnwick.dll" Alias "#{e.ordinal}" '
            f'({params}) As {result} \' {e.name}')


def loader_form(kind, vba7):
    """(mode, VB type) of a kind of the loader's imports (LOADER_IMPORTS)."""
    mode = "ByRef" if kind.startswith("*") or kind == "Any" else "ByVal"
    vbtype = kind.lstrip("*")
    return mode, vb_type("LongPtr", vba7) if vbtype == "address" else vbtype


def loader_param(param, kind, vba7):
    mode, vbtype = loader_form(kind, vba7)
    return f"{mode} {param} As {vbtype}"


def loader_declare(name, lib, alias, params, result, vba7):
    safe = "PtrSafe " if vba7 else ""
    text = ", ".join(loader_param(param, kind, vba7) for param, kind in params)
    if result is None:
        return f'Private Declare {safe}Sub {name} Lib "{lib}" Alias "{alias}" ({text})'
    result = vb_type("LongPtr", vba7) if result == "address" else result
    return f'Private Declare {safe}Function {name} Lib "{lib}" Alias "{alias}" ({text}) As {result}'


def vb_enum(table, comment):
    name, members = table
    lines = ["", f"' {comment}", f"Public Enum {name}"]
    for member, value, note in members:
        text = f"&H{value:X}" if value >= 0x10000 else str(value)
        lines.append(f"    {member} = {text} ' {note}")
    lines.append("End Enum")
    return lines


def render_bas():
    lines = BAS_INTRO.splitlines()
    for name, size, members in TYPES:
        lines.append("")
        lines.append(f"' {name}: {size} bytes (offsets in comments)")
        lines.append(f"Public Type {name}")
        for member, comment in members:
            lines.append(f"    {member} ' {comment}")
        lines.append("End Type")
    lines.extend(vb_enum(RESULT_ENUM, "Results of VBcompress and VBdecompress (zlib's codes, tarnwick.h)."))
    lines.extend(vb_enum(LOADER_CODES, "What TarnwickLoadError says after TarnwickLoad."))
    lines.append("")
    lines.append("' The exports in ordinal order; then the ...Ptr forms, whose arrays are addresses.")
    for vba7 in (True, False):
        lines.append("#If VBA7 Then" if vba7 else "#Else")
        lines.extend(vb_declare(e, vba7) for e in EXPORTS)
        lines.extend(vb_declare(BY_ORDINAL[o], vba7, name) for o, name in ADDRESS_VARIANTS)
    lines.append("#End If")
    lines.append("")
    lines.append("' What TarnwickLoad calls.")
    lines.append("#If VBA7 Then")
    lines.extend(loader_declare(*imp, True) for imp in LOADER_IMPORTS)
    lines.append("#Else")
    lines.extend(loader_declare(*imp, False) for imp in LOADER_IMPORTS)
    lines.append("#End If")
    high, low = KIT_VERSION[0] << 16 | KIT_VERSION[1], KIT_VERSION[2] << 16 | KIT_VERSION[3]
    lines.extend(LOADER.replace("{high}", f"&H{high:X}&").replace("{low}", f"&H{low:X}&").splitlines())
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
# Reading VB text (tarnwick.bas and the code of README-windows.txt)
# ----------------------------------------------------------------------------

def vb_code(line):
    """A physical line without its comment (' or Rem outside strings)."""
    if re.match(r"\s*Rem(\s|$)", line):
        return ""
    quoted = False
    for i, c in enumerate(line):
        if c == '"':
            quoted = not quoted  # "" inside a string toggles twice
        elif c == "'" and not quoted:
            return line[:i]
    return line


def vb_logical_lines(lines):
    """[(first line number, text)] with continuations ( _) joined and
    comments cut; lines is [(number, text)]."""
    out, pending, first = [], "", None
    for number, raw in lines:
        code = vb_code(raw).rstrip()
        if first is None:
            first = number
        if code == "_" or code.endswith(" _"):
            pending += code[:-1] + " "
            continue
        out.append((first, (pending + code).strip()))
        pending, first = "", None
    if pending:
        out.append((first, pending.strip()))
    return out


def vb_directive(line):
    """("if", "elseif", "else" or "endif", its condition) of a #If line;
    None for any other line."""
    d = re.match(r"#\s*(If|ElseIf|Else|End\s*If)\b\s*(.*?)\s*(?:Then)?$", line, re.I)
    return (d.group(1).lower().replace(" ", ""), d.group(2)) if d else None


def masked(text):
    """text with the characters inside string literals replaced by x, so
    that commas, colons and parentheses in strings are not read as code."""
    out, quoted = [], False
    for c in text:
        if c == '"':
            quoted = not quoted
            out.append(c)
        else:
            out.append("x" if quoted else c)
    return "".join(out)


def split_top(text, sep=","):
    """Pieces of text at the separators outside parentheses (text masked)."""
    pieces, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif c == sep and depth == 0:
            pieces.append(text[start:i])
            start = i + 1
    pieces.append(text[start:])
    return pieces


def vb_statements(logical):
    """The statements of a logical line: split at colons outside strings
    (not :=) and at a single-line If's Then and Else."""
    text = masked(logical)
    out, start = [], 0
    for i, c in enumerate(text):
        if c == ":" and text[i + 1:i + 2] != "=":
            out.append((start, i))
            start = i + 1
    out.append((start, len(text)))
    pieces = []
    for a, b in out:
        m = re.match(r"\s*(?:ElseIf|If)\s.*?\sThen\s+(\S.*)$", text[a:b], re.I)
        if m and not re.match(r"\s*#", text[a:b]):
            head = a + m.start(1)
            pieces.append(logical[a:head])
            rest = text[head:b]
            e = re.search(r"\sElse\s", rest)
            if e:
                pieces.append(logical[head:head + e.start()])
                pieces.append(logical[head + e.end():b])
            else:
                pieces.append(logical[head:b])
        else:
            pieces.append(logical[a:b])
    return [p.strip() for p in pieces if p.strip()]


DECLARE_RE = re.compile(
    r'(?:(Public|Private)\s+)?Declare\s+(PtrSafe\s+)?(Function|Sub)\s+(\w+)\s+Lib\s+"([^"]*)"'
    r'(?:\s+Alias\s+"([^"]*)")?\s*\((.*)\)(?:\s+As\s+(\w+))?$')
PARAM_RE = re.compile(r"(Optional\s+)?(?:(ByVal|ByRef)\s+)?(\w+)(\(\))?\s+As\s+(\w+)(?:\s*=.*)?")
PROC_RE = re.compile(r"(?:(?:Public|Private|Friend)\s+)?(?:Static\s+)?(Function|Sub)\s+(\w+)\s*\((.*?)\)"
                     r"(?:\s+As\s+\w+(?:\(\))?)?$")


class Declare:
    def __init__(self, number, branch, m):
        self.number = number
        self.branch = branch  # "VBA7", "VB6", or None outside #If VBA7
        self.visibility = m.group(1) or "Public"
        self.ptrsafe = bool(m.group(2))
        self.kind = m.group(3)
        self.name = m.group(4)
        self.lib = m.group(5)
        self.alias = m.group(6)
        self.param_text = [s.strip() for s in m.group(7).split(",")] if m.group(7).strip() else []
        self.result = m.group(8)
        self.text = m.group(0)

    def params(self):
        """[(mode or None, name, VB type)]; raises ValueError on a parameter
        it cannot read."""
        out = []
        for text in self.param_text:
            m = PARAM_RE.fullmatch(text)
            if not m:
                raise ValueError(f"unreadable parameter {text!r}")
            out.append((m.group(2), m.group(3), m.group(5)))
        return out


class VbModule:
    """What the checks need of a VB module or of VB code in a text: its
    Declares, Types and procedures, and each statement with the #If VBA7
    branch it belongs to."""

    def __init__(self, lines):
        self.declares = []
        self.types = {}        # name -> [(member, count, VB type)]
        self.type_order = []
        self.procedures = {}   # name -> (min args, max args)
        self.statements = []   # (line number, branch, statement)
        self.problems = []
        stack = []             # [condition, in the #Else part]
        self.enums = {}        # name -> [(member, value)]
        in_type = in_enum = None
        for number, line in vb_logical_lines(lines):
            if not line:
                continue
            d = vb_directive(line)
            if d:
                word, condition = d
                if word == "if":
                    stack.append([condition, False])
                elif not stack:
                    written = re.match(r"#\s*(?:End\s*If|\w+)", line).group(0)
                    self.problems.append(f"line {number}: {written} without #If")
                elif word in ("else", "elseif"):
                    stack[-1][1] = True
                else:
                    stack.pop()
                continue
            branch = None
            for cond, in_else in reversed(stack):
                if cond == "VBA7":
                    branch = "VB6" if in_else else "VBA7"
                    break
            if in_type is not None:
                if re.fullmatch(r"End\s+Type", line, re.I):
                    in_type = None
                    continue
                m = re.fullmatch(r"(\w+)(?:\((?:0\s+To\s+)?(\d+)\))?\s+As\s+(\w+)", line)
                if not m:
                    self.problems.append(f"line {number}: unreadable member of Type {in_type}: {line}")
                    continue
                count = int(m.group(2)) + 1 if m.group(2) is not None else 1
                self.types[in_type].append((m.group(1), count, m.group(3)))
                continue
            if in_enum is not None:
                if re.fullmatch(r"End\s+Enum", line, re.I):
                    in_enum = None
                    continue
                m = re.fullmatch(r"(\w+)\s*=\s*(-?\d+|&H[0-9A-F]+)", line)
                if not m:
                    self.problems.append(f"line {number}: unreadable member of Enum {in_enum}: {line}")
                    continue
                text = m.group(2)
                self.enums[in_enum].append((m.group(1), int(text[2:], 16) if text.startswith("&H") else int(text)))
                continue
            m = re.fullmatch(r"(?:(?:Public|Private)\s+)?Enum\s+(\w+)", line)
            if m:
                in_enum = m.group(1)
                self.enums[in_enum] = []
                continue
            m = re.fullmatch(r"(?:(?:Public|Private)\s+)?Type\s+(\w+)", line)
            if m:
                in_type = m.group(1)
                self.types[in_type] = []
                self.type_order.append(in_type)
                continue
            m = DECLARE_RE.fullmatch(line)
            if m:
                self.declares.append(Declare(number, branch, m))
                continue
            m = PROC_RE.fullmatch(line)
            if m:
                params = [p.strip() for p in split_top(masked(m.group(3)))] if m.group(3).strip() else []
                optional = sum(1 for p in params if re.match(r"Optional\s", p))
                self.procedures[m.group(2)] = (len(params) - optional, len(params))
            for statement in vb_statements(line):
                self.statements.append((number, branch, statement))
        if stack:
            self.problems.append("#If without #End If")

    def tarnwick_declares(self, branch):
        return [d for d in self.declares if d.lib == "tarnwick.dll" and d.branch == branch]


def read_bas_module(errors):
    if not BAS.exists():
        errors.append("tarnwick.bas is missing")
        return None
    text = BAS.read_bytes().decode("ascii", errors="replace")
    raw = text.splitlines()
    module = VbModule(enumerate(raw, 1))
    for problem in module.problems:
        errors.append(f"tarnwick.bas: {problem}")
    # A Declare of the library names its export in the comment after it.
    for d in module.declares:
        m = re.search(r"'\s*(\w+)\s*$", raw[d.number - 1])
        d.export = m.group(1) if m else None
    return module


# Names that look like a declared procedure of the library or the loader but
# are VB's own: the VBA library and the conditional constants.
VB_OWN = re.compile(r"VBA\d*|VB\d+|VBE")
LOOKS_DECLARED = re.compile(r"VB[A-Za-z]\w*|AxB\w*|brefe|Tarnwick\w*|tw[A-Z]\w*W")


def check_calls(where, statements, callables, errors):
    """Every call in the statements of a declared procedure (callables:
    {lower-case name: (name, min args, max args)}) passes its number of
    arguments, and every name that looks like one of the library's or the
    loader's is declared. Statement calls (Name a, b), Call Name(a, b) and
    calls in expressions (x = Name(a, b)) are read; a statement call with its
    arguments in parentheses is refused as VB refuses it."""
    for number, statement in statements:
        text = masked(statement)
        if re.match(r"(?:(?:Public|Private|Friend)\s+)?(?:Static\s+)?(?:Function|Sub|Declare|Dim|Const)\b",
                    text, re.I):
            continue
        for m in re.finditer(r"(?<![\w.])([A-Za-z]\w*)", text):
            name = m.group(1)
            known = callables.get(name.lower())
            if known is None:
                if LOOKS_DECLARED.fullmatch(name) and not VB_OWN.fullmatch(name):
                    errors.append(f"{where} line {number}: {name} is not declared")
                continue
            decl_name, low, high = known
            before = text[:m.start()].rstrip()
            rest = text[m.end():]
            at_start = before == "" or re.search(r"(?:^|\s)Call$", before, re.I)
            with_call = bool(re.search(r"(?:^|\s)Call$", before, re.I))
            if before == "" and re.match(r"\s*=", rest):
                continue  # a function assigning its result
            stripped = rest.lstrip()
            if stripped.startswith("("):
                depth, end = 0, None
                for i, c in enumerate(stripped):
                    depth += c == "("
                    depth -= c == ")"
                    if depth == 0:
                        end = i
                        break
                if end is None:
                    errors.append(f"{where} line {number}: unbalanced parentheses after {name}")
                    continue
                inner = stripped[1:end]
                args = split_top(inner) if inner.strip() else []
                if at_start and not with_call and len(args) > 1 and not stripped[end + 1:].strip():
                    errors.append(f"{where} line {number}: {name} ( ... ) as a statement with "
                                  f"{len(args)} arguments: VB needs Call or no parentheses")
            elif at_start:
                args = split_top(stripped) if stripped.strip() else []
            else:
                args = []
            if any(not a.strip() for a in args):
                errors.append(f"{where} line {number}: {name} with an empty argument")
            if not low <= len(args) <= high:
                want = str(low) if low == high else f"{low} to {high}"
                errors.append(f"{where} line {number}: {name} called with {len(args)} arguments, "
                              f"{decl_name} takes {want}")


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


def read_def32():
    """{name: (bytes of arguments, ordinal)} of tarnwick.def."""
    found = {}
    for line in DEF32.read_text().splitlines():
        m = re.fullmatch(r"\s*(\w+)@(\d+)\s+@(\d+)\s*", line)
        if m:
            found[m.group(1)] = (int(m.group(2)), int(m.group(3)))
    return found


def read_def64():
    """{name: ordinal} of tarnwick-x86_64.def."""
    found = {}
    text = DEF64.read_text() if DEF64.exists() else ""
    for line in text.splitlines():
        m = re.fullmatch(r"\s*(\w+)\s+@(\d+)\s*", line)
        if m:
            found[m.group(1)] = int(m.group(2))
    return found


def check_bas_structure(module, errors):
    """Every Declare of the library lies in #If VBA7 Then (with PtrSafe) or in
    its #Else (without); the two branches declare the same names."""
    for d in module.declares:
        if d.lib not in ("tarnwick.dll", "kernel32", "version"):
            errors.append(f"tarnwick.bas line {d.number}: {d.name} from {d.lib!r}")
        if d.branch is None:
            errors.append(f"tarnwick.bas line {d.number}: Declare of {d.name} outside #If VBA7")
        elif d.ptrsafe != (d.branch == "VBA7"):
            errors.append(f"tarnwick.bas line {d.number}: PtrSafe belongs to the VBA7 branch only: {d.name}")


def check_bas_against_def(module, errors):
    """Reads the written module and the 32-bit .def independently of the
    table's renderer: each Declare's pushes equal the .def's @N."""
    def32 = read_def32()
    if set(def32) != set(BY_NAME):
        errors.append(f"tarnwick.def names differ: {sorted(set(def32) ^ set(BY_NAME))}")
    for name, e in BY_NAME.items():
        if name not in def32:
            continue
        stack, ordinal = def32[name]
        if ordinal != e.ordinal:
            errors.append(f"tarnwick.def: {name} at @{ordinal}, the table says @{e.ordinal}")
        c_bytes = c_args_bytes(e)
        if c_bytes != stack:
            errors.append(f"tarnwick.def: {name}@{stack}, its C arguments take {c_bytes}")

    names = set(BY_NAME) | {name for _, name in ADDRESS_VARIANTS}
    for branch in ("VBA7", "VB6"):
        declares = {d.name: d for d in module.tarnwick_declares(branch)}
        if set(declares) != names:
            errors.append(f"tarnwick.bas {branch}: names differ: {sorted(set(declares) ^ names)}")
        for name, d in declares.items():
            export = d.export
            if export not in def32 or export not in BY_NAME:
                continue
            try:
                pushed = sum(vb_arg_bytes(p) for p in d.param_text)
            except ValueError as err:
                errors.append(f"tarnwick.bas {branch}: {name}: {err}")
                continue
            if pushed != def32[export][0]:
                errors.append(f"tarnwick.bas {branch}: {name} pushes {pushed} bytes, "
                              f"tarnwick.def says {export}@{def32[export][0]}")
            want = vb_type(BY_NAME[export].vb_result, branch == "VBA7")
            if d.result != want:
                errors.append(f"tarnwick.bas {branch}: {name} returns {d.result}, not {want}")


def check_aliases(module, errors):
    """Every Declare of the library carries an ordinal as its Alias, and the
    comment after it names the export: both .def files must export that
    name at that ordinal. The Declares of the exports stand in ordinal
    order under the export's own name; a ...Ptr form is the export's name
    and Ptr, for the exports that have one."""
    def32 = read_def32()
    def64 = read_def64()
    variants = {name: BY_ORDINAL[o].name for o, name in ADDRESS_VARIANTS if o in BY_ORDINAL}
    for branch in ("VBA7", "VB6"):
        order = []
        for d in module.tarnwick_declares(branch):
            m = re.fullmatch(r"#(\d+)", d.alias or "")
            if not m:
                errors.append(f"tarnwick.bas {branch}: {d.name} has Alias {d.alias and repr(d.alias)}, "
                              f"not an ordinal (\"#<n>\")")
                continue
            ordinal = int(m.group(1))
            export = d.export
            if export not in def32:
                errors.append(f"tarnwick.bas {branch}: {d.name}: its comment names no export of "
                              f"tarnwick.def ({export!r})")
                continue
            if def32[export][1] != ordinal:
                errors.append(f"tarnwick.bas {branch}: {d.name} has Alias \"#{ordinal}\", "
                              f"tarnwick.def exports {export} at ordinal {def32[export][1]}")
            elif def64.get(export) != ordinal:
                errors.append(f"tarnwick.bas {branch}: {d.name} has Alias \"#{ordinal}\", "
                              f"tarnwick-x86_64.def exports {export} at ordinal {def64.get(export)}")
            if d.name in variants:
                if variants[d.name] != export:
                    errors.append(f"tarnwick.bas {branch}: {d.name} is a form of {variants[d.name]}, "
                                  f"its comment names {export}")
            elif d.name != export:
                errors.append(f"tarnwick.bas {branch}: {d.name} is declared under another name "
                              f"than its export {export}")
            else:
                order.append(ordinal)
        if order != sorted(order):
            errors.append(f"tarnwick.bas {branch}: the Declares are not in ordinal order: {order}")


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


def header_ordinal_notes(text):
    """{name: (ordinal, bytes of arguments)} as the description after each
    TW_CALL declaration of tarnwick.h states them ("Ordinal 6, 20 bytes of
    arguments", "Ordinal 15, no arguments"); None for a description that
    states neither."""
    pattern = re.compile(r"^[A-Za-z_][\w \t]*?\*?\s*TW_CALL\s+(\w+)\s*\(", re.M)
    matches = list(pattern.finditer(text))
    notes = {}
    for m, after in zip(matches, matches[1:] + [None]):
        description = text[m.end():after.start() if after else len(text)]
        n = re.search(r"Ordinal\s+(\d+),\s+(?:(\d+)\s+bytes\s+of\s+arguments|no\s+arguments)", description)
        notes[m.group(1)] = (int(n.group(1)), int(n.group(2) or 0)) if n else None
    return notes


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
    notes = header_ordinal_notes(text)
    for e in EXPORTS:
        want = (e.ordinal, c_args_bytes(e))
        stated = notes.get(e.name)
        if stated is None:
            errors.append(f"tarnwick.h: the description of {e.name} does not say "
                          f"\"Ordinal {want[0]}, {want[1]} bytes of arguments\"")
        elif stated != want:
            errors.append(f"tarnwick.h: the description of {e.name} says ordinal {stated[0]}, "
                          f"{stated[1]} bytes of arguments; the table gives ordinal {want[0]}, {want[1]} bytes")


VB_FIELD_NAMES = {"keyTime": "time"}  # VB member name -> tarnwick.h field name


def c_field_name(member):
    """The field of tarnwick.h that a Type member stands for: keyTime is
    time, twPosition position."""
    if member in VB_FIELD_NAMES:
        return VB_FIELD_NAMES[member]
    if re.fullmatch(r"tw[A-Z]\w*", member):
        return member[2].lower() + member[3:]
    return member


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
        field = c_field_name(m.group(1))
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

# How tarnwick.h's C types reach VB, worked out from the header alone (the
# table's forms are not consulted, so a fault in them shows here): a number
# by value; an address ByRef as what it points to (a record as its Type,
# untyped bytes As Any); the two strings: char text ByVal As String (VB
# passes a zero-terminated copy), 16-bit text as StrPtr's address ByVal.
C_NUMBERS = {"int32_t": "Long", "uint32_t": "Long", "float": "Single", "double": "Double"}


def header_vb_param(ctype, records, vba7):
    """(ByVal or ByRef, VB type) for a parameter of this C type; None when VB
    has no way to pass it."""
    ctype = normal_ctype(ctype)
    depth = ctype.count("*")
    base = ctype.replace("*", "").replace("const", "").strip()
    if depth == 0:
        return ("ByVal", C_NUMBERS[base]) if base in C_NUMBERS else None
    if depth > 1:
        return None
    if base == "char":
        return ("ByVal", "String")
    if base == "uint16_t":
        return ("ByVal", "LongPtr" if vba7 else "Long")
    if base == "void":
        return ("ByRef", "Any")
    if base in records:
        return ("ByRef", base)
    return ("ByRef", C_NUMBERS[base]) if base in C_NUMBERS else None


def header_vb_result(ctype, vba7):
    ctype = normal_ctype(ctype)
    if ctype.endswith("*"):
        return "LongPtr" if vba7 else "Long"
    return C_NUMBERS.get(ctype)


# Field names of tarnwick.h that VB cannot use as member names: any other
# name there is accepted.
VB_RESERVED = {"time", "date", "type", "len", "string", "name", "print", "error"}


def check_bas_against_header(module, errors):
    """tarnwick.bas as written against tarnwick.h alone: each Declare passes
    every parameter ByVal or ByRef as the C prototype says, as the VB type of
    its C type, and returns that type; each Type has its struct's fields in
    order, with their VB types and array lengths."""
    text = HEADER.read_text()
    prototypes = header_prototypes(text)
    records = header_records(text)
    for branch in ("VBA7", "VB6"):
        vba7 = branch == "VBA7"
        variants = {name for _, name in ADDRESS_VARIANTS}
        for d in module.tarnwick_declares(branch):
            name = d.export
            if name not in prototypes:
                errors.append(f"tarnwick.bas {branch}: {name} is not declared in tarnwick.h")
                continue
            result, cparams = prototypes[name]
            try:
                params = d.params()
            except ValueError as err:
                errors.append(f"tarnwick.bas {branch}: {name}: {err}")
                continue
            if len(params) != len(cparams):
                errors.append(f"tarnwick.bas {branch}: {name} has {len(params)} parameters, "
                              f"tarnwick.h {len(cparams)}")
                continue
            for (mode, vbname, vbtype), (ctype, cname) in zip(params, cparams):
                want = header_vb_param(ctype, records, vba7)
                if d.name in variants and want and want[0] == "ByRef" and want[1] != "Any":
                    want = ("ByVal", "LongPtr" if vba7 else "Long")  # the address of the array
                have = (mode or "ByRef (by default)", vbtype)
                if want is None:
                    errors.append(f"tarnwick.bas {branch}: {name}({cname}): VB cannot pass {ctype}")
                elif have != want:
                    errors.append(f"tarnwick.bas {branch}: {d.name}({vbname}) is {have[0]} As {have[1]}, "
                                  f"tarnwick.h's {ctype} {cname} needs {want[0]} As {want[1]}")
            want_result = header_vb_result(result, vba7)
            if d.result != want_result:
                errors.append(f"tarnwick.bas {branch}: {name} returns {d.result}, "
                              f"tarnwick.h's {result} needs {want_result}")

    if set(module.types) != set(records):
        errors.append(f"tarnwick.bas Types and tarnwick.h structs differ: "
                      f"{sorted(set(module.types) ^ set(records))}")
    for name, members in module.types.items():
        fields = list(records.get(name, {}).items())
        if len(members) != len(fields):
            errors.append(f"Type {name} has {len(members)} members, tarnwick.h's struct {len(fields)} fields")
            continue
        for (member, count, vbtype), (field, (ctype, ccount)) in zip(members, fields):
            want = ctype if ctype in records else C_NUMBERS.get(ctype)
            if vbtype != want or count != ccount:
                errors.append(f"Type {name}: {member} is {count} x {vbtype}, "
                              f"tarnwick.h's {field} needs {ccount} x {want}")
            if c_field_name(member) != field and field.lower() not in VB_RESERVED:
                errors.append(f"Type {name}: member {member} where tarnwick.h has {field}")


# The loader's imports as Windows exports them: {export: (DLL, parameters,
# result)}; a parameter or result "address" (a handle, a pointer: LongPtr
# under VBA7, Long in VB6), "Long" (a DWORD), "Any" (a buffer by
# reference), "*address" and "*Long" (written through a pointer), None for
# no result (a Sub).
KERNEL32_IMPORTS = {
    "GetModuleHandleW": ("kernel32", ["address"], "address"),
    "LoadLibraryW": ("kernel32", ["address"], "address"),
    "GetModuleFileNameW": ("kernel32", ["address", "address", "Long"], "Long"),
    "GetFileAttributesW": ("kernel32", ["address"], "Long"),
    "GetFullPathNameW": ("kernel32", ["address", "Long", "address", "address"], "Long"),
    "GetEnvironmentVariableW": ("kernel32", ["address", "address", "Long"], "Long"),
    "RtlMoveMemory": ("kernel32", ["Any", "address", "address"], None),
    "GetFileVersionInfoSizeW": ("version", ["address", "address"], "Long"),
    "GetFileVersionInfoW": ("version", ["address", "Long", "Long", "Any"], "Long"),
    "VerQueryValueW": ("version", ["Any", "address", "*address", "*Long"], "Long"),
}


def check_loader(module, errors):
    """TarnwickLoad is there, takes one ByVal String and returns a Boolean;
    each branch declares the kernel32 functions it calls under their exact
    names as Alias, with PtrSafe and LongPtr in VBA7 and Long in VB6; and
    every call in the module's code passes the declared number of
    arguments."""
    if "TarnwickLoad" not in module.procedures:
        errors.append("tarnwick.bas: no TarnwickLoad")
    elif not any(re.fullmatch(r"Public\s+Function\s+TarnwickLoad\s*\(\s*ByVal\s+\w+\s+As\s+String\s*\)"
                              r"\s+As\s+Boolean", s) for _, _, s in module.statements):
        errors.append("tarnwick.bas: TarnwickLoad is not Public Function (ByVal ... As String) As Boolean")
    for branch in ("VBA7", "VB6"):
        vba7 = branch == "VBA7"
        address = "LongPtr" if vba7 else "Long"
        imports = [d for d in module.declares if d.lib in ("kernel32", "version") and d.branch == branch]
        aliases = {d.alias for d in imports}
        for missing in sorted(set(KERNEL32_IMPORTS) - aliases):
            errors.append(f"tarnwick.bas {branch}: the loader's Declare of {missing} is missing")
        for d in imports:
            if d.alias not in KERNEL32_IMPORTS or KERNEL32_IMPORTS[d.alias][0] != d.lib:
                errors.append(f"tarnwick.bas {branch}: {d.name}: Alias \"{d.alias}\" is not a "
                              f"{d.lib} function of the loader")
                continue
            try:
                params = d.params()
            except ValueError as err:
                errors.append(f"tarnwick.bas {branch}: {d.name}: {err}")
                continue
            _, kinds, result = KERNEL32_IMPORTS[d.alias]
            want = [loader_form(kind, vba7) for kind in kinds]
            result = address if result == "address" else result
            if [(mode, vbtype) for mode, _, vbtype in params] != want:
                errors.append(f"tarnwick.bas {branch}: {d.name} ({', '.join(d.param_text)}): "
                              f"{d.alias} takes ({', '.join(f'{m} {t}' for m, t in want)})")
            if d.result != result:
                errors.append(f"tarnwick.bas {branch}: {d.name} returns {d.result}: "
                              f"{d.alias} returns {result}")
            if d.visibility != "Private" or d.kind != ("Sub" if result is None else "Function"):
                errors.append(f"tarnwick.bas {branch}: {d.name} is not a Private Declare "
                              f"{'Sub' if result is None else 'Function'}")
        callables = {name.lower(): (name, low, high) for name, (low, high) in module.procedures.items()}
        for d in module.declares:
            if d.branch == branch:
                n = len(d.param_text)
                callables[d.name.lower()] = (d.name, n, n)
        statements = [(n, s) for n, b, s in module.statements if b in (None, branch)]
        check_calls(f"tarnwick.bas {branch}", statements, callables, errors)


COMMON_NAMES = HERE / "common-vb-names.txt"


def common_names():
    """{lower-case name} of common-vb-names.txt."""
    names = set()
    for line in COMMON_NAMES.read_text().splitlines():
        names.update(w.lower() for w in line.split("#")[0].split())
    return names


def proc_params(text):
    """(name, {parameter as written: its VB type}) of a masked Function or
    Sub line; None for another statement."""
    m = PROC_RE.fullmatch(text)
    if not m:
        return None
    params = {}
    for param in split_top(m.group(3)) if m.group(3).strip() else []:
        pm = PARAM_RE.fullmatch(param.strip())
        if pm:
            params[pm.group(3)] = pm.group(5)
    return m.group(2), params


def declared_names(module):
    """[(what, name)] of every name a module declares besides its
    procedures: Declare and procedure parameters, Type and Enum members,
    variables and constants."""
    found = []
    for d in module.declares:
        try:
            found.extend((f"a parameter of {d.name}", name) for _, name, _ in d.params())
        except ValueError:
            pass
    for name, members in module.types.items():
        found.extend((f"a member of Type {name}", member) for member, _, _ in members)
    for name, members in module.enums.items():
        found.extend((f"a member of Enum {name}", member) for member, _ in members)
    for _, _, statement in module.statements:
        text = masked(statement)
        proc = proc_params(text)
        if proc:
            found.extend((f"a parameter of {proc[0]}", param) for param in proc[1])
            continue
        m = re.match(r"(?:(Dim|Static|ReDim)|(?:Public|Private|Global)(?:\s+Const)?|Const)\s+(?!Declare\b|Type\b|Enum\b|Function\b|Sub\b)(.*)$", text)
        if m:
            for item in split_top(m.group(2)):
                im = re.match(r"\s*(?:Preserve\s+)?(\w+)", item)
                if im:
                    found.append(("a variable or constant", im.group(1)))
    return found


def check_names(module, where, errors):
    """No name the module declares is on the list of names a VB project
    likely holds already (the Office object models', VBA's, users' own),
    and every parameter of a Declare is spelt tw and a capital."""
    common = common_names()
    for what, name in declared_names(module):
        if name.lower() in common:
            errors.append(f"{where}: {what}, {name}, is a common name of Office, VBA or user code "
                          f"(common-vb-names.txt)")
    for d in module.declares:
        try:
            params = d.params()
        except ValueError:
            continue
        for _, name, _ in params:
            if not re.fullmatch(r"tw[A-Z]\w*", name):
                errors.append(f"{where}: {d.name}({name}): a parameter name is tw and a capital")


def check_kit_version(errors):
    """KIT_VERSION is the project's version (CMakeLists.txt), and the
    loader's constants in tarnwick.bas carry it."""
    cmake = (TARNWICK.parent / "CMakeLists.txt")
    if not cmake.exists():
        return
    m = re.search(r"project\(\s*tarnwick\s+VERSION\s+([\d.]+)", cmake.read_text())
    want = tuple(int(x) for x in (m.group(1).split(".") + ["0"] * 4)[:4]) if m else None
    if want != KIT_VERSION:
        errors.append(f"KIT_VERSION {KIT_VERSION} is not the project's version {want}")
    bas = BAS.read_bytes().decode("ascii", errors="replace")
    found = dict(re.findall(r"Private Const (twVersion(?:High|Low)) As Long = &H([0-9A-F]+)&", bas))
    if (int(found.get("twVersionHigh", "-1"), 16), int(found.get("twVersionLow", "-1"), 16)) != \
            (KIT_VERSION[0] << 16 | KIT_VERSION[1], KIT_VERSION[2] << 16 | KIT_VERSION[3]):
        errors.append(f"tarnwick.bas: twVersionHigh and twVersionLow are not {KIT_VERSION}")


def check_enums(module, errors):
    """TarnwickResult of tarnwick.bas holds exactly the result codes that
    tarnwick.h's descriptions give (value and zlib name: "-5 (Z_BUF_ERROR)"),
    and the table's names them as the header does; TarnwickLoadCode is the
    table's, with distinct values."""
    pairs = {(int(v), n) for v, n in re.findall(r"(-?\d+) \((Z_\w+)\)", HEADER.read_text())}
    enum_name, members = RESULT_ENUM
    written = dict(module.enums.get(enum_name, []))
    if enum_name not in module.enums:
        errors.append(f"tarnwick.bas: no Enum {enum_name}")
    if set(written.values()) != {v for v, _ in pairs}:
        errors.append(f"tarnwick.bas: Enum {enum_name} holds {sorted(set(written.values()))}, "
                      f"tarnwick.h gives the codes {sorted({v for v, _ in pairs})}")
    for member, value, zname in members:
        if (value, zname) not in pairs:
            errors.append(f"RESULT_ENUM: {member} = {value} ({zname}) is not a code of tarnwick.h")
    name, codes = LOADER_CODES
    if module.enums.get(name) != [(m, v) for m, v, _ in codes]:
        errors.append(f"tarnwick.bas: Enum {name} is not the loader's codes {[(m, v) for m, v, _ in codes]}")
    if len({v for _, v, _ in codes}) != len(codes):
        errors.append(f"LOADER_CODES: two codes share a value")


ARRAYS_BAS = TARNWICK / "include" / "tarnwick_arrays.bas"


def calls_in(text, names):
    """[(name, [argument texts])] of the calls in a masked statement of the
    names given ({lower-case name}): statement calls and calls in
    expressions."""
    found = []
    for m in re.finditer(r"(?<![\w.])([A-Za-z]\w*)", text):
        if m.group(1).lower() not in names:
            continue
        before = text[:m.start()].rstrip()
        rest = text[m.end():].lstrip()
        if rest.startswith("("):
            depth = 0
            for i, c in enumerate(rest):
                depth += c == "("
                depth -= c == ")"
                if depth == 0:
                    break
            args = split_top(rest[1:i]) if rest[1:i].strip() else []
        elif before == "" or re.search(r"(?:^|\s)Call$", before):
            args = split_top(rest) if rest.strip() else []
        else:
            args = []
        found.append((m.group(1), [a.strip() for a in args]))
    return found


def check_blocks(text, where, errors):
    """The blocks of VB code nest: Function/Sub, block If (ElseIf, Else),
    For/Next, Do/Loop, each closed by its own end and none left open."""
    stack = []
    opens = [(r"(?:(?:Public|Private|Friend)\s+)?(?:Static\s+)?(Function|Sub)\s+\w+\s*\(.*", None),
             (r"If\s.*\sThen", "If"), (r"For\s.*", "For"), (r"Do(\s.*)?", "Do")]
    closes = [(r"End\s+(Function|Sub)", None), (r"End\s+If", "If"), (r"Next(\s+\w+)?", "For"),
              (r"Loop(\s.*)?", "Do")]
    for number, line in vb_logical_lines(enumerate(text.splitlines(), 1)):
        code = masked(line).strip()
        if not code or code.startswith("#"):
            continue
        if re.fullmatch(r"(?:ElseIf\s.*\sThen|Else)", code):
            if not stack or stack[-1][0] != "If":
                errors.append(f"{where} line {number}: {code.split()[0]} outside a block If")
            continue
        for pattern, kind in opens:
            m = re.fullmatch(pattern, code)
            if m:
                stack.append((kind or m.group(1), number))
                break
        else:
            for pattern, kind in closes:
                m = re.fullmatch(pattern, code)
                if m:
                    want = kind or m.group(1)
                    if not stack or stack[-1][0] != want:
                        errors.append(f"{where} line {number}: {code} closes "
                                      f"{stack[-1][0] + ' of line ' + str(stack[-1][1]) if stack else 'nothing'}")
                    else:
                        stack.pop()
                    break
    for kind, number in stack:
        errors.append(f"{where} line {number}: {kind} without its end")


def check_arrays_module(module, errors):
    """tarnwick_arrays.bas: it reads as VB; every call of a Declare of
    tarnwick.bas or of its own functions passes the declared number of
    arguments; an argument passed ByRef As a Type (or Single, Long, Byte) is
    a variable or an element of an array declared with that type; it names
    nothing tarnwick.bas declares, and none of the common names."""
    where = "tarnwick_arrays.bas"
    if not ARRAYS_BAS.exists():
        errors.append(f"{where} is missing")
        return
    text = ARRAYS_BAS.read_bytes().decode("ascii", errors="replace")
    arrays = VbModule(enumerate(text.splitlines(), 1))
    for problem in arrays.problems:
        errors.append(f"{where}: {problem}")
    check_blocks(text, where, errors)
    if arrays.declares or arrays.types:
        errors.append(f"{where}: Declares and Types belong to tarnwick.bas")
    callables = {name.lower(): (name, low, high) for name, (low, high) in arrays.procedures.items()}
    for name in arrays.procedures:
        if name.lower() in {d.name.lower() for d in module.declares} | {n.lower() for n in module.procedures}:
            errors.append(f"{where}: {name} is declared in tarnwick.bas too")
    for branch in ("VBA7", "VB6"):
        declares = {d.name.lower(): d for d in module.tarnwick_declares(branch)}
        scope = dict(callables)
        for d in declares.values():
            scope[d.name.lower()] = (d.name, len(d.param_text), len(d.param_text))
        statements = [(n, st) for n, b, st in arrays.statements if b in (None, branch)]
        check_calls(f"{where} {branch}", statements, scope, errors)
        variables = {}
        for number, statement in statements:
            text = masked(statement)
            proc = proc_params(text)
            if proc:
                variables = {param.lower(): vbtype for param, vbtype in proc[1].items()}
                continue
            m = re.match(r"(?:Dim|Static)\s+(.*)$", text)
            if m:
                for item in split_top(m.group(1)):
                    im = re.fullmatch(r"\s*(\w+)(?:\(.*\))?\s+As\s+(\w+)\s*", item)
                    if im:
                        variables[im.group(1).lower()] = im.group(2)
                continue
            for name, args in calls_in(text, set(declares)):
                d = declares[name.lower()]
                for arg, (mode, pname, vbtype) in zip(args, d.params()):
                    if mode != "ByRef" or vbtype == "Any":
                        continue
                    am = re.fullmatch(r"(\w+)(\(.*\))?", arg)
                    have = variables.get(am.group(1).lower()) if am else None
                    if have != vbtype:
                        errors.append(f"{where} {branch} line {number}: {d.name}'s {pname} takes ByRef As "
                                      f"{vbtype}; {arg} is {have or 'no variable of a declared type'}")
    check_names(arrays, where, errors)


# What the VB6 editor and the VBA editors (VBA6 in Office 2007, VBA7 in
# 32-bit and 64-bit Office) refuse in any module, whatever it declares.
VB_LINE_LIMIT = 1023          # characters of a physical line
VB_CONTINUATION_LIMIT = 24    # line continuations in one logical line


def check_vb_text(where, lines, errors, skip=None):
    """VB text that every VB compiles: Option lines before the
    declarations, and no declaration or statement outside a procedure after
    the first procedure's end; no physical line longer than the editor
    takes, no more continuations in a line than it takes; only ASCII (VBA
    reads a module in the machine's code page); PtrSafe, LongPtr and
    CLngPtr only under #If VBA7 (or Win64), LongLong and CLngLng only under
    #If Win64; and no 4-digit hex literal of &H8000 or more without its &
    (&H8000 is the Integer -32768, not the Long 32768). lines is
    [(number, text)]; skip(statement) leaves a statement out of the #If
    rules (a Declare the README quotes from tarnwick.bas)."""
    run = 0
    for number, raw in lines:
        if len(raw) > VB_LINE_LIMIT:
            errors.append(f"{where} line {number}: {len(raw)} characters, more than the "
                          f"{VB_LINE_LIMIT} a VB line may hold")
        if any(ord(c) > 127 for c in raw):
            errors.append(f"{where} line {number}: a character outside ASCII, which VBA reads "
                          f"in the machine's code page")
        code = vb_code(raw).rstrip()
        if code == "_" or code.endswith(" _"):
            run += 1
            if run == VB_CONTINUATION_LIMIT + 1:
                errors.append(f"{where} line {number}: more than {VB_CONTINUATION_LIMIT} line "
                              f"continuations in one statement")
        else:
            run = 0
    stack = []  # [condition, in its #Else part]
    in_proc, ended, declared = False, None, False
    for number, line in vb_logical_lines(lines):
        if not line:
            continue
        # A module's order: Option lines first, then its declarations, then
        # only procedures (and comments) once the first procedure has ended.
        if not line.startswith("#"):
            if re.match(r"(?:(?:Public|Private|Friend)\s+)?(?:Static\s+)?(?:Function|Sub|Property)\s+\w", line):
                in_proc = True
            elif in_proc:
                in_proc = not re.fullmatch(r"End\s+(?:Function|Sub|Property)", line)
                if not in_proc:
                    ended = number
            elif re.match(r"Option\s", line):
                if declared:
                    errors.append(f"{where} line {number}: {line} after declarations")
            elif not re.match(r"Attribute\s", line):
                declared = True
                if ended is not None:
                    errors.append(f"{where} line {number}: outside a procedure after the End of line "
                                  f"{ended} (\"Only comments may appear after End Sub, End Function, "
                                  f"or End Property\")")
        d = vb_directive(line)
        if d:
            word, condition = d
            if word == "if":
                stack.append([condition, False])
            elif stack and word in ("else", "elseif"):
                stack[-1] = [condition if word == "elseif" else stack[-1][0], word == "else"]
            elif stack:
                stack.pop()
            continue
        text = masked(line)
        for m in re.finditer(r"&H([0-9A-Fa-f]+)(&?)", text):
            if len(m.group(1)) <= 4 and int(m.group(1), 16) >= 0x8000 and not m.group(2):
                value = int(m.group(1), 16) - 0x10000
                errors.append(f"{where} line {number}: &H{m.group(1)} is the Integer {value}; "
                              f"the Long {int(m.group(1), 16)} is &H{m.group(1)}&")
        if skip is not None and skip(line):
            continue
        active = {cond.strip() for cond, in_else in stack if not in_else}
        win64 = "Win64" in active
        vba7 = win64 or "VBA7" in active
        for word in re.findall(r"\b(PtrSafe|LongPtr|CLngPtr|LongLong|CLngLng)\b", text):
            if word in ("LongLong", "CLngLng") and not win64:
                errors.append(f"{where} line {number}: {word} outside #If Win64: 32-bit VBA "
                              f"and VB6 have no LongLong")
            elif word not in ("LongLong", "CLngLng") and not vba7:
                errors.append(f"{where} line {number}: {word} outside #If VBA7: VB6 and "
                              f"Office 2007 do not compile it")


# Names a README example may assign without declaring them: the properties
# of the VB6 form its code lies in.
HOST_NAMES = {"caption"}


def check_explicit(where, statements, known, errors):
    """Option Explicit for the README's examples: every variable that a
    statement assigns (x = ..., x(i) = ..., x.m = ..., For x = ...) is
    declared by the section's code (Dim, Private, Public, Static, Const, a
    parameter, a procedure whose result it is) or by the modules (known:
    {lower-case name}). "Variable not defined" is the compile error a user
    meets on pasting one that is not."""
    declared = set(known) | HOST_NAMES
    for _, _, statement in statements:
        text = masked(statement)
        proc = proc_params(text)
        if proc:
            declared.add(proc[0].lower())
            declared.update(param.lower() for param in proc[1])
            continue
        m = DECLARE_RE.fullmatch(text)
        if m:
            declared.add(m.group(4).lower())
            continue
        m = re.match(r"(?:Dim|Static|ReDim|(?:Public|Private|Global)(?:\s+Const)?|Const)\s+"
                     r"(?!Declare\b|Type\b|Enum\b|Function\b|Sub\b)(.*)$", text)
        if m and not text.startswith("ReDim"):
            for item in split_top(m.group(1)):
                im = re.match(r"\s*(\w+)", item)
                if im:
                    declared.add(im.group(1).lower())
    for number, _, statement in statements:
        text = masked(statement)
        m = (re.match(r"For\s+(\w+)\s*=", text) or
             re.match(r"(?:(?:Set|Let)\s+)?(\w+)(?:\([^=]*\))?(?:\.\w+(?:\([^=]*\))?)*\s*=", text))
        if m and m.group(1).lower() not in declared and \
                m.group(1).lower() not in {"if", "elseif", "do", "loop", "while", "case", "select"}:
            errors.append(f"{where} line {number}: {m.group(1)} is not declared (under Option Explicit, "
                          f"\"Variable not defined\")")


README = HERE / "README-windows.txt"
EXAMPLE_TITLE = "A worked example: one frame of particles"
EXAMPLE_CALLS = ["TarnwickLoad", "VBPSysSpawn", "VBPSysCalc", "VBPSysRem", "VBPSysColor", "VBPSysCreateBB"]


def readme_code(text):
    """The code blocks of the README: runs of lines indented by four spaces
    or more, each run starting after an empty line (an indented line that
    continues prose is not code). {section title: [(line number, text)]}; a
    section starts at a title underlined with dashes."""
    lines = text.splitlines()
    sections, title = {}, ""
    after_empty, in_block = True, False
    for i, line in enumerate(lines):
        if line.strip() and i + 1 < len(lines) and re.fullmatch(r"-{3,}", lines[i + 1]):
            title = line.strip()
            after_empty, in_block = False, False
            continue
        if not line.strip():
            after_empty = True
            continue
        if line.startswith("    ") and (after_empty or in_block):
            sections.setdefault(title, []).append((i + 1, line[4:]))
            in_block = True
        else:
            in_block = False
        after_empty = False
    return sections


def check_readme(module, errors):
    """The VB code in README-windows.txt calls only what tarnwick.bas
    declares (or the code defines itself), each with its declared number of
    arguments; any Declare it shows is one of tarnwick.bas as written; its
    worked example exists and runs a whole frame."""
    if not README.exists():
        errors.append("README-windows.txt is missing")
        return
    sections = readme_code(README.read_text(encoding="ascii", errors="replace"))
    bas_lines = {re.sub(r"\s+", " ", d_line) for d_line in
                 (line for _, line in vb_logical_lines(enumerate(BAS.read_text(errors="replace").splitlines(), 1)))}
    if EXAMPLE_TITLE not in sections:
        errors.append(f"README-windows.txt: no code under \"{EXAMPLE_TITLE}\"")
    text = README.read_text(encoding="ascii", errors="replace")
    raw = text.splitlines()
    for member, value, _ in LOADER_CODES[1]:
        if not re.search(rf"\b{member}\b", text):
            errors.append(f"README-windows.txt does not explain the loader code {member} ({value:#x})")
    for title, lines in sections.items():
        code = VbModule(lines)
        callables = {}
        for d in module.declares:
            if d.visibility == "Public":
                callables[d.name.lower()] = (d.name, len(d.param_text), len(d.param_text))
        for name, (low, high) in module.procedures.items():
            callables[name.lower()] = (name, low, high)
        if ARRAYS_BAS.exists():
            arrays = VbModule(enumerate(ARRAYS_BAS.read_bytes().decode("ascii", errors="replace").splitlines(), 1))
            for name, (low, high) in arrays.procedures.items():
                callables[name.lower()] = (name, low, high)
        for name, (low, high) in code.procedures.items():
            callables[name.lower()] = (name, low, high)
        for d in code.declares:
            if d.lib != "tarnwick.dll":
                # One of the system's, the example's own.
                callables[d.name.lower()] = (d.name, len(d.param_text), len(d.param_text))
                continue
            normal = re.sub(r"\s+", " ", d.text)
            if normal not in bas_lines:
                errors.append(f"README-windows.txt line {d.number}: this Declare of {d.name} "
                              f"is not the one of tarnwick.bas")
        where = f"README-windows.txt ({title})"
        check_calls(where, [(n, s) for n, _, s in code.statements], callables, errors)
        # Each block of code by itself: one section may show two modules.
        blocks = []
        for number, line in lines:
            if blocks and all(not raw[i - 1].strip() for i in range(blocks[-1][-1][0] + 1, number)):
                blocks[-1].append((number, line))
            else:
                blocks.append([(number, line)])
        for block in blocks:
            check_vb_text(where, block, errors,
                          skip=lambda line: re.sub(r"\s+", " ", line) in bas_lines)
        known = set(callables) | {m.lower() for members in module.enums.values() for m, _ in members}
        check_explicit(where, code.statements, known, errors)
        if title == EXAMPLE_TITLE:
            called = " ".join(masked(s) for _, _, s in code.statements)
            for name in EXAMPLE_CALLS:
                if not re.search(rf"(?<![\w.]){name}\b", called):
                    errors.append(f"README-windows.txt: the worked example does not call {name}")
            for _, _, s in code.statements:
                for vbtype in re.findall(r"\bAs\s+(?:New\s+)?(\w+)", masked(s)):
                    if vbtype not in VB_TYPES and vbtype not in module.types:
                        errors.append(f"README-windows.txt: the worked example uses the Type "
                                      f"{vbtype}, which tarnwick.bas does not declare")


VB_TYPES = {"Boolean", "Byte", "Integer", "Long", "LongLong", "LongPtr", "Single", "Double",
            "Currency", "Date", "String", "Variant", "Object", "Any"}


# ----------------------------------------------------------------------------
# Type library
# ----------------------------------------------------------------------------
# tarnwick.idl: the type library that VB6 and VBA reference in place of the
# Declares (Project > References or Tools > References > Browse). widl -t
# builds tarnwick.tlb from it, and with -D_WIN64 tarnwick64.tlb. The library
# takes the same names as tarnwick.bas (the VB parameter and member names of
# the table) and passes every argument as the .bas's Declare passes it, so
# that code written for the one compiles against the other with the same
# meaning. Every function is bound by ordinal: this widl writes a named
# entry as "#", and the ordinals never change.

IDL = HERE / "tarnwick.idl"

# The result codes come as RESULT_ENUM, the .bas's Enum.

# Fixed forever: a VB project keeps its reference by the library's GUID and
# version, and a record's GUID lets VB hold it in a Variant.
TLB_LIBRARY = ("TarnwickLib", "58c9a78b-df69-4951-86fc-6d179a340f01")
TLB_MODULE = ("TarnwickDll", "2bcc9fed-fcd3-4545-9580-03c836ed3a03")
TLB_GUIDS = {
    "Vec3": "ba634554-289f-4f76-9126-d51f0c5bfb1c",
    "Particle": "a412cea2-5fa0-42eb-a858-ee282c5eece7",
    "ColorKey": "1bc4ee8a-467b-4850-b30e-2d5d734ca50b",
    "BillboardVertex": "2ddde4d4-4689-4da6-8455-daa3874f21d4",
    "BlendVertex": "4342e923-bda3-4984-8622-63183693dbb0",
    RESULT_ENUM[0]: "9de29ad6-13a3-4c52-93e6-dd6d94ee8e4c",
}

# The IDL of each VB form of a Declare parameter. An address that VB passes
# ByVal (the 16-bit text's StrPtr) and VBvertmix's result are LONG_PTR, as
# wide as an address: LongPtr in VBA7, Long in VB6 (a macro, so that the
# library holds the plain types and no alias).
IDL_NUMBERS = {"Double": "double", "Single": "float", "Long": "long", "LongPtr": "LONG_PTR"}
IDL_MEMBERS = {"Single": "float", "Long": "long"}


def idl_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def idl_param(p, address=False):
    """With address (a ...Ptr form), an argument VB passes by reference is
    passed as its address instead, ByVal As LongPtr, as the .bas does."""
    mode, vbtype = param_form(p, address)
    ctype = normal_ctype(p.ctype)
    if mode == "ByVal" and vbtype == "String":
        return f"[in] LPSTR {p.vb_name}"
    if mode == "ByVal":
        return f"[in] {IDL_NUMBERS[vbtype]} {p.vb_name}"
    pointee = "void" if vbtype == "Any" else IDL_NUMBERS.get(vbtype, vbtype)
    direction = "[in]" if ctype.startswith("const ") else "[in, out]"
    return f"{direction} {pointee} *{p.vb_name}"


def idl_member(declaration):
    m = re.fullmatch(r"(\w+)(?:\(0 To (\d+)\))? As (\w+)", declaration)
    name, last, vbtype = m.groups()
    size = f"[{int(last) + 1}]" if last is not None else ""
    return f"{IDL_MEMBERS.get(vbtype, vbtype)} {name}{size};"


def header_summaries(text):
    """{export: one line from the description after its declaration in
    tarnwick.h}: the first sentence up to its first colon or semicolon;
    above 120 characters without its parentheses, then without its last
    clauses after a comma. It keeps the header's names (count, not the VB
    name), as the manual does."""
    pattern = re.compile(r"^[A-Za-z_][\w \t]*?\*?\s*TW_CALL\s+(\w+)\s*\([^)]*\)\s*TW_NOEXCEPT\s*;\s*/\*(.*?)\*/",
                         re.M | re.S)
    found = {}
    for m in pattern.finditer(text):
        body = re.sub(r"\s+", " ", m.group(2)).strip()
        line = re.match(r"(.*?)(?<![.\s])\.(?:\s+[A-Za-z]|$)", body).group(1)
        line = re.split(r": |; ", line)[0]
        if len(line) > 120:
            line = re.sub(r" \([^()]*\)", "", line)
        while len(line) > 120 and ", " in line:
            line = line.rsplit(", ", 1)[0]
        found[m.group(1)] = line + "."
    return found


def render_idl():
    summaries = header_summaries(HEADER.read_text())
    library, library_guid = TLB_LIBRARY
    module, module_guid = TLB_MODULE
    enum_name, codes = RESULT_ENUM
    lines = [
        "/* tarnwick.idl -- the type library of tarnwick.dll for VB6 and VBA: its",
        "   records, result codes and exports, each bound by ordinal. Generated by",
        "   tarnwick/resources/exports.py from the export table; edit the table, not",
        "   this file. widl -t builds tarnwick.tlb, with -D_WIN64 tarnwick64.tlb. */",
        "",
        "/* 8-bit text, which VB passes as a String converted to the system code",
        "   page (VT_LPSTR). Declared outside the library: it holds no alias. */",
        "typedef [string] char *LPSTR;",
        "",
        f"[uuid({library_guid}), version(1.0),",
        ' helpstring("tarnwick 1.0: VB accelerated math functions (tarnwick.dll)")]',
        f"library {library}",
        "{",
        "#ifdef _WIN64",
        "#define LONG_PTR __int64",
        "#else",
        "#define LONG_PTR long",
        "#endif",
    ]
    for name, size, members in TYPES:
        lines.append("")
        lines.append(f"    typedef [uuid({TLB_GUIDS[name]}), helpstring(\"{name}: {size} bytes\")]")
        lines.append(f"    struct {name} {{")
        lines.extend(f"        {idl_member(member)}" for member, _ in members)
        lines.append(f"    }} {name};")
    listed = ", ".join(f"{member} {zname}" for member, _, zname in codes)
    lines.append("")
    lines.append(f"    typedef [uuid({TLB_GUIDS[enum_name]}),")
    lines.append(f"             helpstring({idl_text('Results of VBcompress and VBdecompress: ' + listed)})]")
    lines.append(f"    enum {enum_name} {{")
    lines.extend(f"        {member} = {value}," for member, value, _ in codes)
    lines[-1] = lines[-1].rstrip(",")
    lines.append(f"    }} {enum_name};")
    lines.append("")
    lines.append(f"    [dllname(\"tarnwick.dll\"), uuid({module_guid}),")
    lines.append("     helpstring(\"The exports of tarnwick.dll; call TarnwickLoad of tarnwick.bas first\")]")
    lines.append(f"    module {module}")
    lines.append("    {")
    forms = [(e, e.name, summaries[e.name]) for e in EXPORTS]
    # The ...Ptr forms of the .bas, at the same ordinals.
    for ordinal, name in ADDRESS_VARIANTS:
        e = BY_ORDINAL[ordinal]
        forms.append((e, name, f"{name} is {e.name} with its records and arrays passed as "
                               "addresses (VarPtr, memory of your own), ByVal As LongPtr."))
    for e, name, help_line in forms:
        result = IDL_NUMBERS[e.vb_result]
        params = ", ".join(idl_param(p, address=name != e.name) for p in e.params) or "void"
        lines.append(f"        [entry({e.ordinal}), helpstring({idl_text(help_line)})]")
        lines.append(f"        {result} __stdcall {name}({params});")
    lines.append("    };")
    lines.append("};")
    return "\n".join(lines) + "\n"


def check_type_library(errors):
    current = IDL.read_bytes() if IDL.exists() else b""
    if current != render_idl().encode("ascii"):
        errors.append(f"{IDL.name} is not current: run python3 {Path(__file__).name}")


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__)
        return 2
    errors = []
    check_table(errors)  # the rest needs a table that renders
    if check and not errors:
        check_generated(errors)
        module = read_bas_module(errors)
        if module is not None:
            check_bas_structure(module, errors)
            check_bas_against_def(module, errors)
            check_aliases(module, errors)
            check_bas_against_header(module, errors)
            check_loader(module, errors)
            check_names(module, "tarnwick.bas", errors)
            check_enums(module, errors)
            check_kit_version(errors)
            check_arrays_module(module, errors)
            check_readme(module, errors)
            for path in (BAS, ARRAYS_BAS):
                if path.exists():
                    raw = path.read_bytes().decode("latin-1").splitlines()
                    check_vb_text(path.name, list(enumerate(raw, 1)), errors)
        check_header(errors)
        check_types(errors)
        check_type_library(errors)
    for err in errors:
        print("error:", err)
    if errors:
        return 1
    if check:
        print(f"export table: {len(EXPORTS)} exports agree with tarnwick.bas (Aliases, loader), "
              "tarnwick.def, tarnwick-x86_64.def and tarnwick.h; the Types match its records; "
              "the VB code of README-windows.txt calls what tarnwick.bas declares")
        return 0
    BAS.write_bytes(render_bas().encode("ascii"))
    DEF64.write_bytes(render_def64().encode("ascii"))
    print(f"wrote {BAS} and {DEF64}")
    IDL.write_bytes(render_idl().encode("ascii"))
    print(f"wrote {IDL}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
