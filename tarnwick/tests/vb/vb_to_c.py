#!/usr/bin/env python3
"""Translates VB modules (the subset that tarnwick.bas and tarnwick_arrays.bas
are written in) into one C file, so that tests run the modules' own code.

    python3 vb_to_c.py --target win32|win64|linux [--vb6] -o out.c a.bas [b.bas ...]

#If Win64 and #If VBA7 are decided here: Win64 on win64, VBA7 unless --vb6.
The C runs on vb_runtime.h beside this file. Each VB procedure becomes
static p_<name in lower case>(...); a ByRef parameter (VB's default) becomes
a pointer, so a C test passes &variable. Module-level variables are v_<name>,
and vb_init() allocates the fixed arrays (call it first, and again to model
a reset: it also clears every module-level variable).

The subset: Option/Attribute lines, #If/#Else/#End If, Type, Enum, Declare,
Const, Dim/Private/Public variables (arrays of one dimension; LBound and UBound
of a later dimension raise error 9 unless the host's array has it), Function and
Sub with ByVal/ByRef/Optional parameters and array parameters, If blocks and
one-line Ifs, Do While/Loop, For/Next, Exit, assignment, calls (statement,
Call and in expressions), On Error GoTo, labels, Err.Raise, ReDim
[Preserve], Erase, and the operators and the few VBA functions the modules
use. Anything else stops the translation with the line it cannot read.

Python 3 standard library only.
"""

import argparse
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "resources"))
import exports  # noqa: E402  (the VB reader of exports.py: comments, continuations, statements)

C_TYPES = {"Long": "int32_t", "Integer": "int16_t", "Boolean": "int16_t", "Byte": "uint8_t",
           "Single": "float", "Double": "double", "String": "vbstr", "LongPtr": "intptr_t"}
INTEGERS = ["Byte", "Boolean", "Integer", "Long", "LongPtr"]


class Fail(Exception):
    pass


def tokens(text):
    out, i = [], 0
    pattern = re.compile(r'\s+|"(?:[^"]|"")*"|&H[0-9A-Fa-f]+&?|\d+\.\d*(?:[eE][-+]?\d+)?[!#]?|\d+[!#&%]?'
                         r'|[A-Za-z_]\w*\$?|<>|<=|>=|:=|[-+*/\\^&=<>(),.:]')
    while i < len(text):
        m = pattern.match(text, i)
        if not m:
            raise Fail(f"cannot read {text[i:]!r}")
        if not m.group(0).isspace():
            out.append(m.group(0))
        i = m.end()
    return out


class Var:
    def __init__(self, cname, vbtype, array=None, byref=False, const=False):
        self.cname = cname
        self.vbtype = vbtype   # element type for arrays
        self.array = array     # None, "dynamic", or (lo, hi) of a fixed array
        self.byref = byref
        self.const = const

    @property
    def ref(self):
        return f"(*{self.cname})" if self.byref else self.cname


class Proc:
    def __init__(self, name, kind, params, result, result_array):
        self.name = name
        self.kind = kind
        self.params = params   # [(name, vbtype, mode, array, optional default)]
        self.result = result
        self.result_array = result_array
        self.body = []


class Translator:
    def __init__(self, target, vba7):
        self.target = target
        self.consts = {"win64": target == "win64", "vba7": vba7, "win32": True}
        self.types = {}        # lower name -> (name, [(member, vbtype, count)])
        self.globals = {}      # lower name -> Var
        self.enums = {}        # lower name -> value
        self.declares = {}     # lower name -> (name, lib, alias, export, params, result)
        self.procs = {}        # lower name -> Proc
        self.inits = []
        self.scope = {}

    # ---- reading modules ------------------------------------------------
    def read(self, text):
        raw = text.splitlines()
        stack = []
        lines = []
        for number, line in exports.vb_logical_lines(enumerate(raw, 1)):
            if not line:
                continue
            d = exports.vb_directive(line)
            if d:
                word, condition = d
                if word == "if":
                    value = self.condition(condition)
                    stack.append([value, value])
                elif word == "elseif":
                    value = not stack[-1][1] and self.condition(condition)
                    stack[-1] = [value, stack[-1][1] or value]
                elif word == "else":
                    stack[-1] = [not stack[-1][1], True]
                else:
                    stack.pop()
                continue
            if all(active for active, _ in stack):
                lines.append((number, line, raw[number - 1]))
        i = 0
        while i < len(lines):
            i = self.module_line(lines, i)

    def condition(self, text):
        words = text.split()
        value = None
        if len(words) == 1:
            value = self.consts.get(words[0].lower())
        elif len(words) == 2 and words[0].lower() == "not":
            value = not self.consts.get(words[1].lower())
        if value is None:
            raise Fail(f"#If {text}: only Win64, VBA7 and Not")
        return value

    def module_line(self, lines, i):
        number, line, raw = lines[i]
        if re.match(r"(Attribute|Option)\s", line):
            return i + 1
        m = re.fullmatch(r"(?:(?:Public|Private)\s+)?Type\s+(\w+)", line)
        if m:
            members = []
            i += 1
            while not re.fullmatch(r"End\s+Type", lines[i][1]):
                mm = re.fullmatch(r"(\w+)(?:\((?:(-?\d+)\s+To\s+)?(\d+)\))?\s+As\s+(\w+)", lines[i][1])
                lo = int(mm.group(2) or 0)
                count = int(mm.group(3)) - lo + 1 if mm.group(3) else 0
                members.append((mm.group(1), mm.group(4), count, lo))
                i += 1
            self.types[m.group(1).lower()] = (m.group(1), members)
            return i + 1
        m = re.fullmatch(r"(?:(?:Public|Private)\s+)?Enum\s+(\w+)", line)
        if m:
            i += 1
            while not re.fullmatch(r"End\s+Enum", lines[i][1]):
                mm = re.fullmatch(r"(\w+)\s*=\s*(.+)", lines[i][1])
                self.enums[mm.group(1).lower()] = self.number(mm.group(2))
                i += 1
            return i + 1
        m = exports.DECLARE_RE.fullmatch(line)
        if m:
            d = exports.Declare(number, None, m)
            cm = re.search(r"'\s*(\w+)\s*$", raw)
            params = []
            for text in d.param_text:
                pm = exports.PARAM_RE.fullmatch(text)
                params.append((pm.group(3), pm.group(5), pm.group(2) or "ByRef"))
            self.declares[d.name.lower()] = (d.name, d.lib, d.alias or d.name,
                                             cm.group(1) if cm else d.alias or d.name, params, d.result)
            return i + 1
        m = re.fullmatch(r"(?:(Public|Private|Friend)\s+)?(Function|Sub)\s+(\w+)\s*\((.*?)\)"
                         r"(?:\s+As\s+(\w+)(\(\))?)?", line)
        if m:
            proc = Proc(m.group(3), m.group(2), self.params(m.group(4)), m.group(5), bool(m.group(6)))
            i += 1
            while not re.fullmatch(r"End\s+(Function|Sub)", lines[i][1]):
                proc.body.append(lines[i][:2])
                i += 1
            self.procs[proc.name.lower()] = proc
            return i + 1
        m = re.fullmatch(r"(?:Public|Private|Global|Dim)\s+(Const\s+)?(.*)", line)
        if m:
            self.variables(m.group(2), bool(m.group(1)), self.globals, "v_", self.inits)
            return i + 1
        raise Fail(f"line {number}: cannot translate {line!r}")

    def number(self, text):
        text = text.strip()
        if text.startswith("&H"):
            value = int(text[2:].rstrip("&"), 16)
            width = 32 if text.endswith("&") or value > 0xFFFF else 16
            return value - (1 << width) if value >= 1 << (width - 1) else value
        if text.startswith("-"):
            return -self.number(text[1:])
        return int(text)

    def params(self, text):
        out = []
        for item in exports.split_top(exports.masked(text)) if text.strip() else []:
            m = re.fullmatch(r"\s*(Optional\s+)?(?:(ByVal|ByRef)\s+)?(\w+)(\(\))?\s+As\s+(\w+)(?:\s*=\s*(.+))?\s*",
                             item)
            if not m:
                raise Fail(f"cannot read the parameter {item!r}")
            out.append((m.group(3), m.group(5), m.group(2) or "ByRef", bool(m.group(4)), m.group(6)))
        return out

    def variables(self, text, const, scope, prefix, out):
        for item in exports.split_top(text):
            m = re.fullmatch(r"\s*(\w+)(?:\((?:\s*(-?\d+|\w+)\s+To\s+)?(.*?)\))?\s+As\s+(\w+)(?:\s*=\s*(.+))?\s*",
                             item)
            if not m:
                raise Fail(f"cannot read the declaration {item!r}")
            name, vbtype = m.group(1), m.group(4)
            array = None
            if m.group(3) is not None:
                array = "dynamic" if not m.group(3).strip() else (
                    self.const_value(m.group(2) or "0"), self.const_value(m.group(3)))
            var = Var(prefix + name.lower(), vbtype, array, const=const)
            scope[name.lower()] = var
            if const:
                out.append(f"{var.cname} = {self.convert(self.expr(m.group(5)), vbtype)};")
            elif array not in (None, "dynamic"):
                out.append(f"vb_redim(&{var.cname}, {array[0]}, {array[1]}, sizeof({self.ctype(vbtype)}), 0);")

    def const_value(self, text):
        code, _ = self.expr(text)
        return code

    def ctype(self, vbtype):
        if vbtype in C_TYPES:
            return C_TYPES[vbtype]
        if vbtype.lower() in self.types:
            return f"t_{vbtype.lower()}"
        raise Fail(f"no C type for {vbtype}")

    def decl(self, var):
        if var.array:
            return f"vbarray {var.cname}"
        return f"{self.ctype(var.vbtype)} {var.cname}"

    # ---- expressions ----------------------------------------------------
    def expr(self, text):
        self.toks = tokens(text)
        self.at = 0
        result = self.binary(0)
        if self.at != len(self.toks):
            raise Fail(f"cannot read {text!r} from {self.toks[self.at]!r}")
        return result

    LEVELS = [["Or"], ["And"], ["Not"], ["=", "<>", "<", ">", "<=", ">="], ["&"], ["+", "-"], ["Mod"],
              ["\\"], ["*", "/"], ["-u"], ["^"]]

    def peek(self):
        return self.toks[self.at] if self.at < len(self.toks) else None

    def take(self, want=None):
        tok = self.peek()
        if want is not None and (tok is None or tok.lower() != want.lower()):
            raise Fail(f"expected {want}, found {tok}")
        self.at += 1
        return tok

    def binary(self, level):
        if level == len(self.LEVELS):
            return self.primary()
        ops = self.LEVELS[level]
        if ops == ["Not"]:
            if (self.peek() or "").lower() == "not":
                self.take()
                code, t = self.binary(level)
                return f"(~({code}))", t if t in INTEGERS else "Long"
            return self.binary(level + 1)
        if ops == ["-u"]:
            if self.peek() == "-":
                self.take()
                code, t = self.binary(level)
                return self.arith("-", ("0", "Integer"), (code, t))
            return self.binary(level + 1)
        left = self.binary(level + 1)
        while self.peek() is not None and any(self.peek().lower() == op.lower() for op in ops):
            op = self.take()
            right = self.binary(level + 1)
            left = self.combine(op, left, right)
        return left

    def combine(self, op, left, right):
        (a, ta), (b, tb) = left, right
        if op == "&":
            return f"vb_cat({self.as_string(left)}, {self.as_string(right)})", "String"
        if op in ("=", "<>", "<", ">", "<=", ">="):
            if ta == "String" or tb == "String":
                if op not in ("=", "<>"):
                    raise Fail("only = and <> on strings")
                test = f"vb_str_equal({a}, {b})"
                return (f"(int16_t)-({test})" if op == "=" else f"(int16_t)-!({test})"), "Boolean"
            cop = {"=": "==", "<>": "!="}.get(op, op)
            return f"(int16_t)-(({a}) {cop} ({b}))", "Boolean"
        if op.lower() in ("and", "or"):
            t = self.wider(ta, tb)
            return f"(({a}) {'&' if op.lower() == 'and' else '|'} ({b}))", t
        return self.arith(op, left, right)

    def wider(self, ta, tb):
        order = INTEGERS + ["Single", "Double"]
        if ta not in order or tb not in order:
            raise Fail(f"no arithmetic of {ta} and {tb}")
        t = max(ta, tb, key=order.index)
        return "Integer" if t in ("Byte", "Boolean") else t

    def arith(self, op, left, right):
        (a, ta), (b, tb) = left, right
        t = self.wider(ta, tb)
        if op == "/" or op == "^":
            t = "Double" if t != "Single" or op == "^" else "Single"
            if op == "^":
                raise Fail("no ^ in this subset")
            return f"((double)({a}) / (double)({b}))", "Double"
        if op == "\\":
            t = "Long" if t in ("Single", "Double") else t
            return self.fit(f"vb_idiv({a}, {b})", t), t
        if op.lower() == "mod":
            return self.fit(f"vb_mod({a}, {b})", t), t
        if t in ("Single", "Double"):
            return f"((double)({a}) {op} (double)({b}))", t
        return self.fit(f"((int64_t)({a}) {op} (int64_t)({b}))", t), t

    def fit(self, code, t):
        return {"Long": f"vb_long({code})", "Integer": f"vb_int({code})"}.get(t, f"(intptr_t)({code})")

    def as_string(self, value):
        code, t = value
        if t != "String":
            raise Fail(f"& of a {t}: only strings here")
        return code

    def convert(self, value, vbtype):
        code, t = value
        if vbtype == "String" or t == "String":
            if vbtype != t:
                raise Fail(f"no conversion of {t} to {vbtype}")
            return code
        if vbtype in ("Long", "Integer") and t in ("Single", "Double"):
            return self.fit(f"vb_clng({code})", vbtype)
        if vbtype == "Long" and t == "LongPtr":
            return f"vb_long({code})"
        if vbtype.lower() in self.types or t.lower() in self.types:
            return code
        return f"({self.ctype(vbtype)})({code})"

    def args(self):
        out = []
        if self.peek() == "(":
            self.take("(")
            while self.peek() != ")":
                start = self.at
                depth = 0
                while not (depth == 0 and self.peek() in (",", ")")):
                    depth += {"(": 1, ")": -1}.get(self.peek(), 0)
                    self.at += 1
                out.append(self.toks[start:self.at])
                if self.peek() == ",":
                    self.take(",")
            self.take(")")
        return out

    def sub_expr(self, toks):
        saved = self.toks, self.at
        self.toks, self.at = toks, 0
        try:
            value = self.binary(0)
            if self.at != len(self.toks):
                raise Fail(f"cannot read {' '.join(toks)}")
        finally:
            self.toks, self.at = saved
        return value

    def primary(self):
        tok = self.take()
        if tok is None:
            raise Fail("an expression ends early")
        if tok == "(":
            value = self.binary(0)
            self.take(")")
            return f"({value[0]})", value[1]
        if tok.startswith('"'):
            body = tok[1:-1].replace('""', '"')
            return self.string_literal(body), "String"
        if re.fullmatch(r"&H.*|\d.*", tok):
            if re.fullmatch(r"\d+\.\d*(?:[eE][-+]?\d+)?[!#]?|\d+[!#]", tok):
                return tok.rstrip("!#") + ("f" if tok.endswith("!") else ""), ("Single" if tok.endswith("!") else "Double")
            value = self.number(tok.rstrip("%"))
            long = tok.endswith("&") or not -32768 <= value <= 32767
            return (f"(int32_t){value}" if long else f"(int16_t){value}"), ("Long" if long else "Integer")
        low = tok.lower()
        if low == "true":
            return "(int16_t)-1", "Boolean"
        if low == "false":
            return "(int16_t)0", "Boolean"
        if low == "vbtextcompare":
            return "(int32_t)1", "Long"
        if low == "vbobjecterror":
            return "(int32_t)-2147221504", "Long"
        if low == "vbnullstring":
            return "(vbstr)0", "String"
        if low == "err":
            self.take(".")
            member = self.take().lower()
            if member == "lastdllerror":
                return "vb_last_dll_error", "Long"
            if member == "number":
                return "vb_err_number", "Long"
            raise Fail(f"Err.{member}")
        return self.name_expr(tok)

    def string_literal(self, body):
        escaped = "".join(c if c.isalnum() or c in " -_./:%#,;()" else f"\\x{ord(c):04x}\" u\"" for c in body)
        return f'vb_lit(u"{escaped}")'

    BUILTINS = {
        "len": ("vb_len({0})", "Long"), "left$": ("vb_left({0}, {1})", "String"),
        "right$": ("vb_right({0}, {1})", "String"), "mid$": ("vb_mid({0}, {1}, {2})", "String"),
        "lcase$": ("vb_lcase({0})", "String"), "space$": ("vb_space({0})", "String"),
        "instr": ("vb_instr({0}, {1})", "Long"), "replace": ("vb_replace({0}, {1}, {2})", "String"),
        "strptr": ("vb_strptr({0})", "LongPtr"), "strcomp": ("vb_strcomp_text({0}, {1})", "Long"),
        "lbound": ("vb_lbound(&{0})", "Long"), "ubound": ("vb_ubound(&{0})", "Long"),
        "clng": ("vb_clng({0})", "Long"),
    }

    def lookup(self, name):
        low = name.lower()
        return self.scope.get(low) or self.globals.get(low)

    def name_expr(self, tok):
        low = tok.lower()
        if low in self.BUILTINS:
            template, t = self.BUILTINS[low]
            raw = self.args()
            if low in ("lbound", "ubound"):
                var = self.lookup("".join(raw[0]))
                if len(raw) == 2:
                    dim = self.convert(self.sub_expr(raw[1]), "Long")
                    return f"vb_bound_dim(&{var.ref}, {dim}, {int(low == 'ubound')})", t
                return template.format(var.ref), t
            values = [self.sub_expr(a) for a in raw]
            if low == "mid$" and len(values) == 2:
                values.append(("-1", "Long"))
            if low == "strcomp" and (len(values) != 3 or values[2][0] != "(int32_t)1"):
                raise Fail("StrComp only with vbTextCompare")
            return template.format(*[v[0] for v in values]), t
        if low in self.enums:
            return f"(int32_t){self.enums[low]}", "Long"
        var = self.lookup(tok)
        if var is not None:
            return self.access(var)
        if low in self.declares or low in self.procs:
            return self.call(tok, self.args())
        if self.current is not None and low == self.current.name.lower():
            return "vb_result", self.current.result
        raise Fail(f"{tok} is not declared")

    def access(self, var):
        code, t = var.ref, var.vbtype
        if var.array:
            if self.peek() != "(":
                return code, ("array", t)
            raw = self.args()
            index = self.sub_expr(raw[0])[0]
            code = f"(*({self.ctype(t)} *)vb_elem(&{code}, {index}))"
        while self.peek() == ".":
            self.take(".")
            member = self.take()
            typename, members = self.types[t.lower()]
            found = [m for m in members if m[0].lower() == member.lower()]
            if not found:
                raise Fail(f"{typename} has no member {member}")
            _, mtype, count, lo = found[0]
            code = f"{code}.m_{member.lower()}"
            t = mtype
            if count:
                raw = self.args()
                index = self.sub_expr(raw[0])[0]
                code = f"{code}[vb_fixed_index({index}, {lo}, {lo + count - 1})]"
        return code, t

    def lvalue_arg(self, toks):
        """(C address expression, VB type) of an argument passed ByRef:
        a variable, an element or a member; anything else as a copy."""
        saved = self.toks, self.at
        self.toks, self.at = toks, 0
        try:
            if len(toks) >= 1 and re.fullmatch(r"[A-Za-z_]\w*", toks[0]) and self.lookup(toks[0]):
                self.at = 1
                code, t = self.access(self.lookup(toks[0]))
                if self.at == len(toks):
                    return f"&{code}", t
        finally:
            self.toks, self.at = saved
        code, t = self.sub_expr(toks)
        return f"&({self.ctype(t)}){{{code}}}", t

    def call(self, name, raw):
        low = name.lower()
        if low in self.declares:
            dname, lib, alias, export, params, result = self.declares[low]
            if len(raw) != len(params):
                raise Fail(f"{name} takes {len(params)} arguments")
            out = []
            for toks, (pname, ptype, mode) in zip(raw, params):
                if toks and toks[0].lower() == "byval":
                    out.append(f"(intptr_t)({self.sub_expr(toks[1:])[0]})")
                elif mode == "ByVal":
                    out.append(self.convert(self.sub_expr(toks), ptype))
                else:
                    out.append(self.lvalue_arg(toks)[0])
            return f"d_{low}({', '.join(out)})", result or "Long"
        proc = self.procs[low]
        if len(raw) > len(proc.params) or len(raw) < sum(1 for p in proc.params if p[4] is None):
            raise Fail(f"{name} called with {len(raw)} arguments")
        out = []
        for i, (pname, ptype, mode, array, default) in enumerate(proc.params):
            toks = raw[i] if i < len(raw) else tokens(default)
            if array:
                var = self.lookup(toks[0])
                out.append(f"&{var.ref}")
            elif mode == "ByVal":
                out.append(self.convert(self.sub_expr(toks), ptype))
            else:
                out.append(self.lvalue_arg(toks)[0])
        rtype = ("array", proc.result) if proc.result_array else proc.result
        return f"p_{low}({', '.join(out)})", rtype

    # ---- statements -----------------------------------------------------
    def statement(self, text, out, indent):
        pad = "    " * indent
        toks = tokens(text)
        first = toks[0].lower()
        if first == "exit":
            what = toks[1].lower()
            out.append(pad + ("goto vb_exit;" if what in ("function", "sub") else "break;"))
            return
        if first == "on":
            label = toks[3] if len(toks) > 3 else None
            if [t.lower() for t in toks[:3]] != ["on", "error", "goto"]:
                raise Fail("only On Error GoTo")
            if label == "0":
                out.append(pad + "if (vb_handler == 1) { vb_handler = 0; vb_handlers--; }")
            else:
                self.handler = label
                out.append(pad + "if (vb_handler != 1) { vb_handler = 1; vb_handlers++; }")
            return
        if first == "err" and toks[2].lower() == "raise":
            self.toks, self.at = toks, 3
            number = self.sub_expr(self.args_plain(toks[3:])[0])[0]
            out.append(pad + f"vb_raise({number});")
            out.append(pad + "if (vb_pending) goto " + ("vb_on_error;" if self.handler else "vb_exit;"))
            return
        if first == "redim":
            rest = toks[1:]
            preserve = rest[0].lower() == "preserve"
            text = " ".join(rest[1:] if preserve else rest)
            m = re.fullmatch(r"(\w+) \( (.+?) (?:To (.+) )?\)", text)
            var = self.lookup(m.group(1))
            lo, hi = (m.group(2), m.group(3)) if m.group(3) else ("0", m.group(2))
            lo_c = self.convert(self.expr(lo), "Long")
            hi_c = self.convert(self.expr(hi), "Long")
            out.append(pad + f"vb_redim(&{var.ref}, {lo_c}, {hi_c}, sizeof({self.ctype(var.vbtype)}), {int(preserve)});")
            self.check(out, pad)
            return
        if first == "erase":
            out.append(pad + f"vb_erase(&{self.lookup(toks[1]).ref});")
            return
        if first == "call":
            self.toks, self.at = toks, 1
            code, _ = self.name_expr(self.take())
            out.append(pad + f"(void){code};")
            self.check(out, pad)
            return
        # An assignment: a target, then = at the top level.
        depth = 0
        for i, tok in enumerate(toks):
            depth += {"(": 1, ")": -1}.get(tok, 0)
            if tok == "=" and depth == 0:
                self.assign(toks[:i], toks[i + 1:], out, pad)
                return
        # A statement call: Name a, b
        low = toks[0].lower()
        if low in self.declares or low in self.procs:
            raw = self.args_plain(toks[1:])
            code, _ = self.call(toks[0], raw)
            out.append(pad + f"(void){code};")
            self.check(out, pad)
            return
        raise Fail(f"cannot translate the statement {text!r}")

    def args_plain(self, toks):
        """Arguments of a statement call, written without parentheses."""
        out, start, depth = [], 0, 0
        for i, tok in enumerate(toks):
            depth += {"(": 1, ")": -1}.get(tok, 0)
            if tok == "," and depth == 0:
                out.append(toks[start:i])
                start = i + 1
        if toks:
            out.append(toks[start:])
        return out

    def assign(self, target, value, out, pad):
        name = target[0].lower()
        if self.current is not None and name == self.current.name.lower() and len(target) == 1:
            rtype = self.current.result
            code, t = self.sub_expr(value)
            out.append(pad + f"vb_result = {code if self.current.result_array else self.convert((code, t), rtype)};")
            self.check(out, pad)
            return
        var = self.lookup(target[0])
        if var is None:
            raise Fail(f"{target[0]} is not declared")
        self.toks, self.at = target, 1
        code, t = self.access(var)
        if self.at != len(target):
            raise Fail(f"cannot assign to {' '.join(target)}")
        vcode, vt = self.sub_expr(value)
        if isinstance(t, tuple):
            out.append(pad + f"{code} = {vcode};")
        else:
            out.append(pad + f"{code} = {self.convert((vcode, vt), t)};")
        self.check(out, pad)

    def check(self, out, pad):
        out.append(pad + "if (vb_pending) goto " + ("vb_on_error;" if self.handler else "vb_exit;"))

    def cond(self, text):
        code, t = self.expr(text)
        return f"({code}) != 0"

    def body(self, lines):
        out = []
        indent = 1
        ifs = []  # per open If, the ElseIfs that nest an if of their own
        for number, statement in lines:
            pad = "    " * indent
            try:
                if re.fullmatch(r"[A-Za-z_]\w*:", statement):
                    out.append(f"vb_label_{statement[:-1].lower()}:;")
                    continue
                m = re.fullmatch(r"(Dim|Static|Const)\s+(.*)", statement)
                if m:
                    self.variables(m.group(2), m.group(1) == "Const", self.scope, "l_", self.local_inits)
                    continue
                # A condition is worked out first, and an error raised in it
                # leaves the statement as VB leaves it: nothing of the block runs.
                m = re.fullmatch(r"If\s+(.*)\s+Then", statement)
                if m:
                    out.append(pad + f"vb_cond = {self.cond(m.group(1))};")
                    self.check(out, pad)
                    out.append(pad + "if (vb_cond) {")
                    ifs.append(0)
                    indent += 1
                    continue
                m = re.fullmatch(r"ElseIf\s+(.*)\s+Then", statement)
                if m:
                    out.append("    " * (indent - 1) + "} else {")
                    out.append("    " * (indent - 1) + f"vb_cond = {self.cond(m.group(1))};")
                    self.check(out, "    " * (indent - 1))
                    out.append("    " * (indent - 1) + "if (vb_cond) {")
                    ifs[-1] += 1
                    continue
                if statement == "Else":
                    out.append("    " * (indent - 1) + "} else {")
                    continue
                if re.fullmatch(r"End\s+If", statement):
                    indent -= 1
                    out.append("    " * indent + "}" * (1 + ifs.pop()))
                    continue
                if re.fullmatch(r"Loop|Next(\s+\w+)?", statement):
                    indent -= 1
                    out.append("    " * indent + "}")
                    continue
                m = re.fullmatch(r"Do\s+While\s+(.*)", statement)
                if m:
                    out.append(pad + "for (;;) {")
                    out.append(pad + f"    vb_cond = {self.cond(m.group(1))};")
                    self.check(out, pad + "    ")
                    out.append(pad + "    if (!vb_cond) break;")
                    indent += 1
                    continue
                m = re.fullmatch(r"For\s+(\w+)\s*=\s*(.+?)\s+To\s+(.+)", statement)
                if m:
                    var = self.lookup(m.group(1))
                    lo = self.convert(self.expr(m.group(2)), var.vbtype)
                    hi = self.convert(self.expr(m.group(3)), var.vbtype)
                    out.append(pad + f"for ({var.ref} = {lo}; {var.ref} <= {hi}; {var.ref}++) {{")
                    indent += 1
                    continue
                self.statement(statement, out, indent)
            except Fail as err:
                raise Fail(f"line {number}: {err}") from None
        return out

    def translate_body(self, lines):
        """One-line Ifs rewritten as blocks first, so that body() sees only
        block structure."""
        expanded = []
        for number, line in lines:
            masked = exports.masked(line)
            m = re.match(r"\s*If\s+(.*?)\s+Then\s+(\S.*)$", masked, re.I)
            if m:
                cond = line[m.start(1):m.end(1)]
                rest = line[m.start(2):]
                e = re.search(r"\sElse\s", exports.masked(rest))
                expanded.append((number, f"If {cond} Then"))
                if e:
                    expanded.extend((number, s) for s in self.split_colons(rest[:e.start()]))
                    expanded.append((number, "Else"))
                    expanded.extend((number, s) for s in self.split_colons(rest[e.end():]))
                else:
                    expanded.extend((number, s) for s in self.split_colons(rest))
                expanded.append((number, "End If"))
            else:
                expanded.extend((number, s) for s in self.split_colons(line))
        return expanded

    def split_colons(self, text):
        if re.fullmatch(r"[A-Za-z_]\w*:", text.strip()):
            return [text.strip()]
        masked = exports.masked(text)
        parts, start = [], 0
        for i, c in enumerate(masked):
            if c == ":" and masked[i + 1:i + 2] != "=":
                parts.append(text[start:i])
                start = i + 1
        parts.append(text[start:])
        return [p.strip() for p in parts if p.strip()]

    def proc(self, proc):
        self.current = proc
        self.scope = {}
        self.handler = None
        self.local_inits = []
        cparams = []
        for name, vbtype, mode, array, _ in proc.params:
            if array:
                var = Var("a_" + name.lower(), vbtype, "dynamic", byref=True)
                cparams.append(f"vbarray *{var.cname}")
            elif mode == "ByVal":
                var = Var("a_" + name.lower(), vbtype)
                cparams.append(f"{self.ctype(vbtype)} {var.cname}")
            else:
                var = Var("a_" + name.lower(), vbtype, byref=True)
                cparams.append(f"{self.ctype(vbtype)} *{var.cname}")
            self.scope[name.lower()] = var
        body = self.body(self.translate_body(proc.body))
        if proc.result_array:
            rtype = "vbarray"
        elif proc.result:
            rtype = self.ctype(proc.result)
        else:
            rtype = "void"
        locals_ = [f"    {self.decl(v)} = {{0}};" for v in self.scope.values() if v.cname.startswith("l_")]
        out = [f"static inline {rtype} p_{proc.name.lower()}({', '.join(cparams) or 'void'})", "{"]
        if rtype != "void":
            out.append(f"    {rtype} vb_result = {{0}};")
        out.append("    int vb_handler = 0, vb_cond = 0;")
        out.append("    (void)vb_cond;")
        out.extend(locals_)
        # A local that VB only assigns (one read for its error alone) is still used.
        out.extend(f"    (void){v.cname};" for v in self.scope.values() if v.cname.startswith("l_"))
        out.extend("    " + line for line in self.local_inits)
        out.extend(body)
        out.append("    goto vb_exit;")
        if self.handler:
            out.append("vb_on_error:")
            # After On Error GoTo 0 (or within the handler) the error goes to the caller.
            out.append("    if (vb_handler != 1) goto vb_exit;")
            out.append(f"    vb_pending = 0; vb_handler = 2; vb_handlers--; goto vb_label_{self.handler.lower()};")
        out.append("vb_exit:")
        out.append("    if (vb_handler == 1) vb_handlers--;")
        out.append("    if (vb_handler && vb_pending == 0) vb_err_number = 0;  /* leaving a handler's procedure clears Err */")
        out.append("    return vb_result;" if rtype != "void" else "    return;")
        out.append("}")
        self.current = None
        return out

    def render(self):
        self.current = None
        out = ["/* Written by vb_to_c.py from VB modules; do not edit. */", '#include "vb_runtime.h"', ""]
        for low, (name, members) in self.types.items():
            out.append(f"typedef struct t_{low} {{")
            for member, vbtype, count, _ in members:
                out.append(f"    {self.ctype(vbtype)} m_{member.lower()}{f'[{count}]' if count else ''};")
            out.append(f"}} t_{low};")
        for low, (name, lib, alias, export, params, result) in self.declares.items():
            ptypes = []
            for pname, ptype, mode in params:
                c = "void" if ptype == "Any" else self.ctype(ptype)
                ptypes.append(f"{c} *" if mode == "ByRef" else c)
            rtype = self.ctype(result) if result else "void"
            args = ", ".join(f"{t} x{i}" for i, t in enumerate(ptypes)) or "void"
            names = ", ".join(f"x{i}" for i in range(len(ptypes)))
            out.append(f"typedef {rtype} (VB_CALL *f_{low})({', '.join(ptypes) or 'void'});")
            out.append(f"static f_{low} b_{low};")
            out.append(f"static inline {rtype} d_{low}({args})")
            out.append("{")
            out.append(f'    if (!b_{low}) b_{low} = (f_{low})vb_bind("{lib}", "{alias}", "{export}");')
            out.append(f"    if (!b_{low}) return {'(' + rtype + '){0}' if rtype != 'void' else ''};")
            if rtype == "void":
                out.append(f"    b_{low}({names}); vb_after_declare();")
            else:
                out.append(f"    {rtype} r = b_{low}({names}); vb_after_declare(); return r;")
            out.append("}")
        for var in self.globals.values():
            out.append(f"static {self.decl(var)};")
        for low, proc in self.procs.items():
            rtype = "vbarray" if proc.result_array else (self.ctype(proc.result) if proc.result else "void")
            params = []
            for name, vbtype, mode, array, _ in proc.params:
                params.append("vbarray *" if array else self.ctype(vbtype) + ("" if mode == "ByVal" else " *"))
            out.append(f"static inline {rtype} p_{low}({', '.join(params) or 'void'});")
        out.append("static inline void vb_init(void)")
        out.append("{")
        for var in self.globals.values():
            out.append(f"    memset(&{var.cname}, 0, sizeof {var.cname});")
        out.extend("    " + line for line in self.inits)
        out.append("    vb_err_number = vb_pending = vb_handlers = 0;")
        out.append("}")
        out.append("/* Forgets every Declare's binding, as a program started again would. */")
        out.append("static inline void vb_unbind(void)")
        out.append("{")
        out.extend(f"    b_{low} = 0;" for low in self.declares)
        out.append("}")
        for proc in self.procs.values():
            out.extend(self.proc(proc))
        return "\n".join(out) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--target", choices=["win32", "win64", "linux"], required=True)
    parser.add_argument("--vb6", action="store_true", help="VBA7 false: VB6 and Office before 2010")
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("modules", nargs="+")
    args = parser.parse_args(argv[1:])
    t = Translator(args.target, not args.vb6)
    t.current = None
    try:
        for module in args.modules:
            t.read(Path(module).read_bytes().decode("ascii"))
        text = t.render()
    except Fail as err:
        print(f"vb_to_c.py: {err}", file=sys.stderr)
        return 1
    Path(args.output).write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
