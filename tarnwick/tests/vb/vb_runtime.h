/* What the C that vb_to_c.py writes from VB modules runs on: VB's strings
   (a length before 16-bit characters, as a BSTR), one-dimensional arrays
   with their bounds, run-time errors that end the program with the VB error
   number unless an On Error handler takes them, Err.LastDllError, and the
   binding of a Declare at its first call, as VB binds one: the DLL by its
   plain name, then the Alias (an ordinal "#n" or a name). On Linux a
   Declare of tarnwick.dll binds the export its comment names in the
   library that TW_LIBRARY names. Test programs only: nothing is freed. */
#ifndef VB_RUNTIME_H
#define VB_RUNTIME_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#define VB_CALL __stdcall
#else
#include <dlfcn.h>
#define VB_CALL
#endif

typedef uint16_t *vbstr;

typedef struct {
    uint8_t *data;
    int32_t lo, hi;
    int32_t elem;
    int32_t dims;  /* the dimensions a host's array has; 0 and 1: one (lo To hi is the first) */
} vbarray;

static int32_t vb_err_number;      /* Err.Number */
static int32_t vb_pending;         /* an error raised, not yet handled */
static int32_t vb_handlers;        /* On Error GoTo handlers active on the stack */
static int32_t vb_last_dll_error;  /* Err.LastDllError */

static inline void vb_raise(int32_t number)
{
    vb_err_number = number;
    if (vb_handlers == 0) {
        fprintf(stderr, "VB run-time error %d\n", (int)number);
        fflush(stdout);
        exit(3);
    }
    vb_pending = number;
}

/* Strings */
static inline vbstr vb_alloc(int32_t n)
{
    int32_t *block = (int32_t *)calloc(1, sizeof(int32_t) + 2 * (size_t)n + 2);
    block[0] = n;
    return (vbstr)(block + 1);
}
static inline int32_t vb_len(vbstr s) { return s ? ((int32_t *)s)[-1] : 0; }
static inline vbstr vb_from(const uint16_t *p, int32_t n)
{
    vbstr s = vb_alloc(n);
    if (n > 0)
        memcpy(s, p, 2 * (size_t)n);
    return s;
}
static inline vbstr vb_lit(const uint16_t *p)
{
    int32_t n = 0;
    while (p[n])
        n++;
    return vb_from(p, n);
}
static inline vbstr vb_cat(vbstr a, vbstr b)
{
    vbstr s = vb_alloc(vb_len(a) + vb_len(b));
    if (vb_len(a))
        memcpy(s, a, 2 * (size_t)vb_len(a));
    if (vb_len(b))
        memcpy(s + vb_len(a), b, 2 * (size_t)vb_len(b));
    return s;
}
static inline vbstr vb_left(vbstr s, int32_t n)
{
    if (n < 0) { vb_raise(5); return vb_alloc(0); }
    return vb_from(s, n < vb_len(s) ? n : vb_len(s));
}
static inline vbstr vb_right(vbstr s, int32_t n)
{
    if (n < 0) { vb_raise(5); return vb_alloc(0); }
    if (n > vb_len(s))
        n = vb_len(s);
    return vb_from(s + vb_len(s) - n, n);
}
static inline vbstr vb_mid(vbstr s, int32_t start, int32_t n)  /* n < 0: to the end */
{
    if (start < 1) { vb_raise(5); return vb_alloc(0); }
    if (start > vb_len(s))
        return vb_alloc(0);
    int32_t rest = vb_len(s) - (start - 1);
    if (n < 0 || n > rest)
        n = rest;
    return vb_from(s + start - 1, n);
}
static inline vbstr vb_space(int32_t n)
{
    if (n < 0) { vb_raise(5); return vb_alloc(0); }
    vbstr s = vb_alloc(n);
    for (int32_t i = 0; i < n; i++)
        s[i] = ' ';
    return s;
}
static inline uint16_t vb_lower(uint16_t c) { return c >= 'A' && c <= 'Z' ? (uint16_t)(c + 32) : c; }
static inline vbstr vb_lcase(vbstr s)
{
    vbstr t = vb_from(s, vb_len(s));
#ifdef _WIN32
    if (vb_len(t))
        CharLowerBuffW((WCHAR *)t, (DWORD)vb_len(t));
#else
    for (int32_t i = 0; i < vb_len(t); i++)
        t[i] = vb_lower(t[i]);
#endif
    return t;
}
/* Option Compare Binary: = and <> compare the code units. */
static inline int vb_str_equal(vbstr a, vbstr b)
{
    return vb_len(a) == vb_len(b) && (vb_len(a) == 0 || memcmp(a, b, 2 * (size_t)vb_len(a)) == 0);
}
/* StrComp(a, b, vbTextCompare): -1, 0 or 1, case ignored as Windows ignores it. */
static inline int32_t vb_strcomp_text(vbstr a, vbstr b)
{
#ifdef _WIN32
    int r = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, (const WCHAR *)(a ? a : (vbstr)u""),
                           vb_len(a), (const WCHAR *)(b ? b : (vbstr)u""), vb_len(b));
    return r == CSTR_LESS_THAN ? -1 : r == CSTR_EQUAL ? 0 : 1;
#else
    for (int32_t i = 0;; i++) {
        if (i == vb_len(a) || i == vb_len(b))
            return vb_len(a) == vb_len(b) ? 0 : vb_len(a) < vb_len(b) ? -1 : 1;
        uint16_t x = vb_lower(a[i]), y = vb_lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
#endif
}
static inline int32_t vb_instr(vbstr s, vbstr find)
{
    int32_t n = vb_len(s), m = vb_len(find);
    if (m == 0)
        return n > 0 ? 1 : 0;
    for (int32_t i = 0; i + m <= n; i++)
        if (memcmp(s + i, find, 2 * (size_t)m) == 0)
            return i + 1;
    return 0;
}
static inline vbstr vb_replace(vbstr s, vbstr find, vbstr with)
{
    vbstr out = vb_alloc(0);
    int32_t m = vb_len(find), start = 0;
    if (m == 0)
        return vb_from(s, vb_len(s));
    for (int32_t i = 0; i + m <= vb_len(s);) {
        if (memcmp(s + i, find, 2 * (size_t)m) == 0) {
            out = vb_cat(vb_cat(out, vb_from(s + start, i - start)), with);
            i += m;
            start = i;
        } else {
            i++;
        }
    }
    return vb_cat(out, vb_from(s + start, vb_len(s) - start));
}
static inline intptr_t vb_strptr(vbstr s) { return (intptr_t)s; }

/* Arithmetic of Long and Integer, with VB's overflow error 6. */
static inline int32_t vb_long(int64_t v)
{
    if (v < INT32_MIN || v > INT32_MAX) { vb_raise(6); return 0; }
    return (int32_t)v;
}
static inline int16_t vb_int(int64_t v)
{
    if (v < INT16_MIN || v > INT16_MAX) { vb_raise(6); return 0; }
    return (int16_t)v;
}
static inline int64_t vb_idiv(int64_t a, int64_t b)
{
    if (b == 0) { vb_raise(11); return 0; }
    return a / b;
}
static inline int64_t vb_mod(int64_t a, int64_t b)
{
    if (b == 0) { vb_raise(11); return 0; }
    return a % b;
}
/* Conversion to Long rounds half to even, as CLng does. */
static inline int32_t vb_clng(double v)
{
    double r = v - (double)(int64_t)v;
    int64_t t = (int64_t)v;
    if (r > 0.5 || (r == 0.5 && (t & 1))) t++;
    if (r < -0.5 || (r == -0.5 && (t & 1))) t--;
    return vb_long(t);
}

/* Arrays */
static inline void vb_redim(vbarray *a, int32_t lo, int32_t hi, int32_t elem, int preserve)
{
    if (hi < lo) { vb_raise(9); return; }
    int64_t n = (int64_t)hi - lo + 1;
    if (n * elem > (int64_t)1 << 30) { vb_raise(7); return; }
    uint8_t *data = (uint8_t *)calloc((size_t)n, (size_t)elem);
    if (preserve && a->data) {
        int64_t keep = (int64_t)a->hi - a->lo + 1;
        memcpy(data, a->data, (size_t)((keep < n ? keep : n) * elem));
    }
    a->data = data;
    a->lo = lo;
    a->hi = hi;
    a->elem = elem;
    a->dims = 1;
}
static inline void vb_erase(vbarray *a) { a->data = NULL; }
static inline int32_t vb_lbound(const vbarray *a)
{
    if (!a->data) { vb_raise(9); return 0; }
    return a->lo;
}
static inline int32_t vb_ubound(const vbarray *a)
{
    if (!a->data) { vb_raise(9); return -1; }
    return a->hi;
}
/* LBound(a, n) and UBound(a, n): error 9 past the array's dimensions. The
   dimensions after the first are modelled as (0 To 0). */
static inline int32_t vb_bound_dim(const vbarray *a, int32_t n, int upper)
{
    int32_t dims = a->dims > 1 ? a->dims : 1;
    if (!a->data || n < 1 || n > dims) { vb_raise(9); return 0; }
    if (n == 1) return upper ? a->hi : a->lo;
    return 0;
}
static uint8_t vb_scratch[256];
static inline void *vb_elem(const vbarray *a, int64_t i)
{
    if (!a->data || i < a->lo || i > a->hi) { vb_raise(9); return vb_scratch; }
    return a->data + (size_t)(i - a->lo) * (size_t)a->elem;
}
static inline int64_t vb_fixed_index(int64_t i, int32_t lo, int32_t hi)
{
    if (i < lo || i > hi) { vb_raise(9); return lo; }
    return i - lo;
}

/* Declares */
typedef void (*vb_fn)(void);
static inline vb_fn vb_bind(const char *lib, const char *alias, const char *export_name)
{
#ifdef _WIN32
    (void)export_name;
    HMODULE module = LoadLibraryA(lib);
    if (!module) {
        vb_raise(GetLastError() == ERROR_BAD_EXE_FORMAT ? 48 : 53);
        return NULL;
    }
    FARPROC f = alias[0] == '#' ? GetProcAddress(module, (LPCSTR)(uintptr_t)atoi(alias + 1))
                                : GetProcAddress(module, alias);
    if (!f) { vb_raise(453); return NULL; }
    return (vb_fn)f;
#else
    static void *library;
    (void)alias;
    if (strcmp(lib, "tarnwick.dll") != 0) { vb_raise(53); return NULL; }
    if (!library && getenv("TW_LIBRARY"))
        library = dlopen(getenv("TW_LIBRARY"), RTLD_NOW);
    if (!library) { vb_raise(53); return NULL; }
    void *symbol = dlsym(library, export_name);
    if (!symbol) { vb_raise(453); return NULL; }
    vb_fn f;
    memcpy(&f, &symbol, sizeof f);
    return f;
#endif
}
static inline void vb_after_declare(void)
{
#ifdef _WIN32
    vb_last_dll_error = (int32_t)GetLastError();
#else
    vb_last_dll_error = 0;
#endif
}

#endif
