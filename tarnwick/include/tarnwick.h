/* tarnwick.h -- interface of the tarnwick library, version 1.0.0

   tarnwick runs per-element numeric work in native code for Visual Basic
   (VB6/VBA) hosts and for C hosts: a particle system over a pool that the
   host owns, vertex blending, a skeleton key-frame registry, one-shot zlib
   compression, Pearson string hashing and a few scalar helpers.

   It ships as a 32-bit Windows DLL (tarnwick.dll, standard-call, undecorated
   names at fixed ordinals), as a 64-bit Windows DLL (also tarnwick.dll, in
   its own folder, for 64-bit Office: the same names at the same ordinals, in
   the x86-64 convention) and as a Linux shared library (libtarnwick.so, the
   platform's C convention). All three take the same arguments and give the
   same results, bit for bit. VB6 and VBA hosts import tarnwick.bas (beside
   this header), which declares every record and export for VB6 and for
   32-bit and 64-bit VBA.

   Conventions that hold for every export:
   - Every call runs to completion on the caller's thread and returns a plain
     number. No export raises an error, shows a message, writes a log or
     validates an address: every address must point to memory of the size the
     export reads or writes, and every count must match its arrays. Null is
     accepted only where nothing is read or written through it (an array
     with a count of 0 or less, a compression destination of capacity 0) and
     as the text of VBhash and VBhashW, taken as the empty string: VB passes
     an unassigned String that way.
   - The caller owns every array and by-address value. The library reads and
     writes them in place during the call and keeps no address afterwards,
     except the vertex arrays that VBskelSetMeshKeyFrame registers, which
     must stay valid and in place for as long as VBtest may name them (see
     there).
   - Arrays are passed as the address of their first element with an int32
     count; in the particle and blending exports a count of 0 or less makes
     the export touch nothing and return 0.
   - Float arithmetic runs in double precision, and each stored float field is
     rounded to single precision once, when it is written, unless an export's
     description names an earlier rounding.
   - No export allocates memory, except the skeleton registry and the work
     areas of compression and decompression (freed within the call).
   - Addresses are as wide as the platform's: 64 bits in the 64-bit DLL and on
     64-bit Linux. "N bytes of arguments" below is what the 32-bit DLL's
     standard call removes.

   Threads: the library starts none and takes no lock. Everything except the
   skeleton registry and the random source of VBPSysSpawn may run on several
   threads at once on memory that does not overlap.

   Ordinals (tarnwick.dll, 32- and 64-bit): 1 AxB, 2 AxBpCxD, 3 VBvertmix, 4 brefe,
   5 VBvertmixA, 6 VBcompress, 7 VBdecompress, 8 VBVertexBlendA, 9 VBls,
   10 VBrs, 11 VBhash, 12 VBhashW, 13 VBskelSetVertexSize,
   14 VBskelSetMeshKeyFrame, 15 VBskelGetNewGroup, 16 VBtest, 17-19 empty,
   20 VBPSysCreateBB, 21 VBPSysSpawn, 22 VBPSysRem, 23 VBPSysColor,
   24 VBPSysCalc.

   A C host on Windows links against the import library libtarnwick.dll.a (or
   loads the DLL with LoadLibrary/GetProcAddress); on Linux it links with
   -ltarnwick or uses dlopen/dlsym.

   CPU paths and TARNWICK_CPU: VBPSysCalc, VBPSysSpawn, VBPSysColor and
   VBvertmixA have paths for several instruction sets, chosen once when the
   library is loaded from what the CPU and the operating system support. Every
   path gives the same bits; only the speed differs. The environment
   variable TARNWICK_CPU, read once at load, caps the choice:
       scalar   no vector instructions beyond the build's baseline
       sse2     2 doubles per instruction
       avx2     4 doubles per instruction
       avx512   8 doubles per instruction (AVX-512 F, DQ and VL)
   The case of the letters does not matter (AVX2 is avx2). A level above
   what the machine has runs the highest it has; an unset, empty or unknown
   value is ignored. Set it before the library is loaded
   (before the host's first call into it) to compare paths or to test one.
*/

#ifndef TARNWICK_H
#define TARNWICK_H

#include <stddef.h>
#include <stdint.h>

/* TW_CALL: the calling convention of every export. Standard-call on 32-bit
   Windows (the callee removes its arguments); the platform's C convention
   elsewhere, which on 64-bit Windows is the one x86-64 convention. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#  if defined(__GNUC__)
#    define TW_CALL __attribute__((stdcall))
#  else
#    define TW_CALL __stdcall
#  endif
#else
#  define TW_CALL
#endif

/* TW_NOEXCEPT: no export lets a C++ exception escape. TW_STATIC_ASSERT: a
   layout check at compile time; before C11 and C++11 it declares an array
   whose size is negative when the check fails. (MSVC reports __cplusplus as
   199711L unless /Zc:__cplusplus is given, so its version is asked.) */
#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1900))
#  define TW_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#  define TW_NOEXCEPT noexcept
#elif defined(__cplusplus)
#  define TW_STATIC_ASSERT(cond, msg) extern int tw_layout_check[(cond) ? 1 : -1]
#  define TW_NOEXCEPT throw()
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define TW_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#  define TW_NOEXCEPT
#else
#  define TW_STATIC_ASSERT(cond, msg) extern int tw_layout_check[(cond) ? 1 : -1]
#  define TW_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/*                                  Records                                 */
/* ------------------------------------------------------------------------ */

/* Every record is a fixed layout of 32-bit little-endian fields with no
   padding; arrays of records lie back to back. The assertions below are the
   layout contract, for hosts that transcribe these records into another
   language. */

/* Vec3: three floats, passed by the address of x. 12 bytes. */
typedef struct Vec3 {
    float x, y, z;
} Vec3;

TW_STATIC_ASSERT(sizeof(Vec3) == 12, "Vec3 is 12 bytes");
TW_STATIC_ASSERT(offsetof(Vec3, x) == 0, "Vec3.x at 0");
TW_STATIC_ASSERT(offsetof(Vec3, y) == 4, "Vec3.y at 4");
TW_STATIC_ASSERT(offsetof(Vec3, z) == 8, "Vec3.z at 8");

/* Particle: one record of the host's particle pool. 48 bytes.
   alive: 0 free, 1 live; VBPSysSpawn takes every non-zero value as occupied,
   VBPSysCreateBB draws only records whose alive is exactly 1. A pool of
   all-zero bytes is a pool of free slots. */
typedef struct Particle {
    Vec3    position;        /* offset  0 */
    Vec3    velocity;        /* offset 12: change of position per time unit */
    Vec3    angularVelocity; /* offset 24: radians per time unit about x, y, z */
    float   age;             /* offset 36: elapsed fraction of the life */
    float   lifeSpan;        /* offset 40: length of the life in time units */
    int32_t alive;           /* offset 44 */
} Particle;

TW_STATIC_ASSERT(sizeof(Particle) == 48, "Particle is 48 bytes");
TW_STATIC_ASSERT(offsetof(Particle, position) == 0, "Particle.position at 0");
TW_STATIC_ASSERT(offsetof(Particle, velocity) == 12, "Particle.velocity at 12");
TW_STATIC_ASSERT(offsetof(Particle, angularVelocity) == 24, "Particle.angularVelocity at 24");
TW_STATIC_ASSERT(offsetof(Particle, age) == 36, "Particle.age at 36");
TW_STATIC_ASSERT(offsetof(Particle, lifeSpan) == 40, "Particle.lifeSpan at 40");
TW_STATIC_ASSERT(offsetof(Particle, alive) == 44, "Particle.alive at 44");

/* ColorKey: one key of a colour ramp. 20 bytes. The four components are
   treated alike and written out in this order. */
typedef struct ColorKey {
    float color[4]; /* offset  0 */
    float time;     /* offset 16: the age at which this colour holds exactly */
} ColorKey;

TW_STATIC_ASSERT(sizeof(ColorKey) == 20, "ColorKey is 20 bytes");
TW_STATIC_ASSERT(offsetof(ColorKey, color) == 0, "ColorKey.color at 0");
TW_STATIC_ASSERT(offsetof(ColorKey, time) == 16, "ColorKey.time at 16");

/* BillboardVertex: one corner of a particle quad, laid out as a
   fixed-function vertex (position, normal, diffuse, specular, one texture
   coordinate pair). 40 bytes. */
typedef struct BillboardVertex {
    Vec3     position; /* offset  0 */
    Vec3     normal;   /* offset 12 */
    uint32_t diffuse;  /* offset 24: the particle's packed colour word */
    uint32_t specular; /* offset 28: the same word again */
    float    texU;     /* offset 32 */
    float    texV;     /* offset 36 */
} BillboardVertex;

TW_STATIC_ASSERT(sizeof(BillboardVertex) == 40, "BillboardVertex is 40 bytes");
TW_STATIC_ASSERT(offsetof(BillboardVertex, position) == 0, "BillboardVertex.position at 0");
TW_STATIC_ASSERT(offsetof(BillboardVertex, normal) == 12, "BillboardVertex.normal at 12");
TW_STATIC_ASSERT(offsetof(BillboardVertex, diffuse) == 24, "BillboardVertex.diffuse at 24");
TW_STATIC_ASSERT(offsetof(BillboardVertex, specular) == 28, "BillboardVertex.specular at 28");
TW_STATIC_ASSERT(offsetof(BillboardVertex, texU) == 32, "BillboardVertex.texU at 32");
TW_STATIC_ASSERT(offsetof(BillboardVertex, texV) == 36, "BillboardVertex.texV at 36");

/* BlendVertex: a vertex record of six blended floats and two carried words,
   which a blend copies bit for bit from its first input. 32 bytes. */
typedef struct BlendVertex {
    float    field[6]; /* offset  0 */
    uint32_t carried[2]; /* offset 24 */
} BlendVertex;

TW_STATIC_ASSERT(sizeof(BlendVertex) == 32, "BlendVertex is 32 bytes");
TW_STATIC_ASSERT(offsetof(BlendVertex, field) == 0, "BlendVertex.field at 0");
TW_STATIC_ASSERT(offsetof(BlendVertex, carried) == 24, "BlendVertex.carried at 24");

/* ------------------------------------------------------------------------ */
/*                         Frame: scalar helpers                            */
/* ------------------------------------------------------------------------ */

double TW_CALL AxB(double a, double b) TW_NOEXCEPT;
/*
     AxB returns a * b in double precision. Ordinal 1, 16 bytes of arguments.
*/

double TW_CALL AxBpCxD(double a, double b, double c, double d) TW_NOEXCEPT;
/*
     AxBpCxD returns a * b + c * d: both products are rounded to double, then
   added; never a fused multiply-add. Ordinal 2, 32 bytes of arguments.
*/

double TW_CALL brefe(const double *p) TW_NOEXCEPT;
/*
     brefe returns the double stored at p, bit for bit (-0.0, infinities and
   NaNs included). On 32-bit Windows a double result travels on the x87
   register stack, which quiets a signalling NaN: it comes back with its top
   fraction bit set. Ordinal 4, 4 bytes of arguments.
*/

int32_t TW_CALL VBls(const int32_t *value, const int32_t *count) TW_NOEXCEPT;
/*
     VBls returns *value shifted left by (*count mod 32) places: only the low
   five bits of the count are used (32 shifts by 0, -1 by 31); bits leaving
   the top are dropped, zeros come in at the bottom, and a 1 shifted into bit
   31 gives a negative result. Neither address is written. Ordinal 9,
   8 bytes of arguments.
*/

int32_t TW_CALL VBrs(const int32_t *value, const int32_t *count) TW_NOEXCEPT;
/*
     VBrs computes exactly what VBls computes: a LEFT shift by *count mod 32.
   Existing hosts rely on this; use it as an alias of VBls. Ordinal 10,
   8 bytes of arguments.
*/

/* ------------------------------------------------------------------------ */
/*                   Data: compression and string hashing                   */
/* ------------------------------------------------------------------------ */

int32_t TW_CALL VBcompress(void *destination, int32_t *destinationLength,
                           const void *source, int32_t sourceLength,
                           int32_t level) TW_NOEXCEPT;
/*
     VBcompress compresses sourceLength bytes at source into one zlib stream
   (RFC 1950 around RFC 1951 deflate data, 32 KiB window, zlib's default
   memory level and strategy) at destination, in one pass: one deflateInit,
   one deflate with Z_FINISH, one deflateEnd.

     On entry *destinationLength is the capacity of destination in bytes,
   sourceLength the number of bytes at source, and level -1 (default, zlib's
   6) or 0 (stored, no compression) to 9 (best). On success
   *destinationLength is set to the size of the stream; on any other result it
   is left unchanged, and destination may hold part of a stream of no use.
   The whole stream must fit: sourceLength + sourceLength / 1000 + 13 bytes
   always suffice, at any level. Ordinal 6, 20 bytes of arguments.

     Returns 0 (Z_OK) on success; -5 (Z_BUF_ERROR) when the stream does not
   fit in the capacity (a capacity of 0 included, with any destination
   address, null too); -2 (Z_STREAM_ERROR) for a
   level outside -1..9, or for a negative capacity or source length, which
   are refused before zlib runs; -4 (Z_MEM_ERROR) when zlib's work areas
   cannot be allocated; -6 (Z_VERSION_ERROR) when the zlib in use refuses the
   headers' version or stream-record size.

     VBcompress never writes the source, never writes past the capacity, and
   keeps no pointer. zlib's work areas (about 256 KiB) are allocated from the
   ordinary heap and freed before it returns, on every path.
*/

int32_t TW_CALL VBdecompress(void *destination, int32_t *destinationLength,
                             const void *source, int32_t sourceLength) TW_NOEXCEPT;
/*
     VBdecompress expands the zlib stream (RFC 1950) of sourceLength bytes at
   source into destination, in one pass: libdeflate's one-shot decompressor
   straight into destination, and wherever it refuses the stream (and for
   sources under 1 KiB) one inflateInit, one inflate with Z_FINISH, one
   inflateEnd. Every result, length and output byte is zlib's. Neither gzip
   nor raw deflate data is accepted.

     On entry *destinationLength is the capacity of destination in bytes and
   sourceLength the number of bytes at source. On success *destinationLength
   is set to the number of bytes expanded; on any other result it is left
   unchanged, and destination may hold part of the output. The whole output
   must fit: the host keeps the original size beside the stream. Bytes after
   the end of the stream are ignored. On success every byte of destination
   after the *destinationLength bytes expanded holds what it held on entry,
   as with zlib, whatever follows the stream in the source. Ordinal 7, 16
   bytes of arguments.

     Returns 0 (Z_OK) on success; -5 (Z_BUF_ERROR) when the output does not
   fit (with a capacity of 0 the destination may be null) or the source ends
   before the stream does; -3 (Z_DATA_ERROR) for a
   bad header, bad block data or a wrong check value; 2 (Z_NEED_DICT) for a
   stream made with a preset dictionary, which cannot be supplied here;
   -2 (Z_STREAM_ERROR) for a negative capacity or source length, refused
   before zlib runs; -4 (Z_MEM_ERROR) when zlib's work areas cannot be
   allocated; -6 (Z_VERSION_ERROR) as for VBcompress.

     VBdecompress never writes the source, never writes past the capacity,
   and keeps no pointer. libdeflate's decode tables (about 11 KiB) and zlib's
   work areas are freed before it returns, on every path; without memory for
   the former zlib does the work alone.
*/

int32_t TW_CALL VBhash(const char *text, int32_t tableSize) TW_NOEXCEPT;
/*
     VBhash returns the slot of the zero-terminated 8-bit string text in a
   hash table of tableSize slots: 0 .. |tableSize| - 1. Characters are
   unsigned bytes; the string ends at the first zero byte.

     Pearson hashing through a fixed permutation T of 0..255. When tableSize
   <= 256 (negative sizes included) one 8-bit lane: h = 0, then h = T[h ^ c]
   for each character. When tableSize > 256 two lanes: high starts at the
   first character c0 and low at (c0 + 1) mod 256, then each following
   character steps both (high = T[high ^ c], low = T[low ^ c]), and the hash
   is high * 256 + low. The hash is reduced by the signed remainder hash %
   tableSize, truncating toward zero; above 65535 slots it is the hash
   itself. The empty string gives 0, and so does a null text, which is taken
   as the empty string (VB passes an unassigned String or vbNullString as a
   null address). A tableSize of 0 is outside the contract and returns 0.
   Ordinal 11, 8 bytes of arguments.

     VBhash reads only the string, writes nothing, never allocates and keeps
   no pointer. The same string and size give the same slot on both
   platforms.
*/

int32_t TW_CALL VBhashW(const uint16_t *text, int32_t tableSize) TW_NOEXCEPT;
/*
     VBhashW is VBhash for a zero-terminated string of 16-bit little-endian
   code units, such as a VB String (BSTR): each character is the low byte of
   its unit, the high byte is never read, and the string ends at the first
   unit whose low byte is zero (0x0100 ends it as well as 0x0000). So for
   text below U+0100 it gives the same slot as VBhash on the same characters
   as bytes, and U+0141 hashes as 'A'. A null text is the empty string and
   gives 0, as for VBhash (StrPtr of an unassigned VB String is 0). Ordinal
   12, 8 bytes of arguments.

     VBhashW reads only the string, writes nothing, never allocates and keeps
   no pointer.
*/

/* ------------------------------------------------------------------------ */
/*                             Particle system                              */
/* ------------------------------------------------------------------------ */

/* The host owns the pool: count Particle records back to back. The library
   keeps no particle state between calls. */

int32_t TW_CALL VBPSysSpawn(Particle *pool, int32_t count, int32_t maxNew,
                            float lifeBase, float lifeSpread,
                            const Vec3 *basePosition, const Vec3 *baseVelocity,
                            const Vec3 *baseAngularVelocity,
                            const Vec3 *positionSpread, const Vec3 *velocitySpread,
                            const Vec3 *angularSpread) TW_NOEXCEPT;
/*
     VBPSysSpawn brings free records of the pool to life. pool holds count
   records; maxNew is the most to start in this call (0 or less: no limit);
   lifeBase and lifeSpread give the life span; the six Vec3 addresses give the
   base values and their spreads, and are only read, anew for every particle.

     The records are visited in index order. A record whose alive is 0 is
   started; any other value (1, 2, -1, ...) counts as occupied and is passed
   over. A started record gets alive 1, age 0, lifeSpan = lifeBase +
   lifeSpread * (r * s), and each component of position, velocity and
   angularVelocity = base + r * spread * s: r is a draw 0..32767 of the
   library's random source and s = 3.0518509447574615e-05, the float nearest
   1/32767 (bit pattern 0x38000100), so r * s lies in [0, 1). Each value is
   computed in double and rounded to float once. Spreads are one-sided: a
   value lies between base and base + spread, and the axes draw independently
   (a box, not a sphere). Every started particle takes exactly ten draws, in
   the order lifeSpan, position x y z, velocity x y z, angularVelocity x y z;
   a passed-over record and a call that starts nothing take none.

     Returns 0 (the number started is not reported: the host sees the alive
   flags). count <= 0 reads and writes nothing. Never allocates, never keeps
   an address. Ordinal 21, 44 bytes of arguments.
*/

int32_t TW_CALL VBPSysCalc(Particle *pool, int32_t count,
                           const Vec3 *acceleration,
                           const Vec3 *angularAcceleration, float dt) TW_NOEXCEPT;
/*
     VBPSysCalc advances every one of the count records of pool by the time
   step dt, whatever its alive flag. acceleration and angularAcceleration are
   only read. Per record, in this order:
   - move: position += dt * velocity, stored as float;
   - turn about the origin by a = dt * angularVelocity.x, b = dt * .y and
     g = dt * .z: the row vector (x, y, z) times Rz(g) Ry(b) Rx(a), that is
       x' = x cb cg + y cb sg - z sb
       y' = x (sa sb cg - ca sg) + y (sa sb sg + ca cg) + z sa cb
       z' = x (ca sb cg + sa sg) + y (ca sb sg - sa cg) + z ca cb
     (+x with g = pi/2 goes to -y); cb, sg, cg and the product sb ca are
     rounded to float as soon as they are formed, and so is every
     coefficient but ca cb;
   - accelerate: velocity += dt * acceleration and angularVelocity +=
     dt * angularAcceleration, each increment rounded to float once per call;
   - age: age += dt / lifeSpan (IEEE: a lifeSpan of 0 gives an infinite or
     NaN age).
   Move and turn use the velocity and angular velocity from the start of the
   call. Sums and products run in double, each field is rounded to float when
   stored; a field whose result is NaN is stored as the quiet NaN 0x7FC00000.
   The sines and cosines are the library's own, within one ulp over the whole
   double range and the same on every platform and CPU path.

     Returns 0. count <= 0 reads and writes nothing. dt is not checked: 0
   leaves the records as they were (but for the age of a record whose
   lifeSpan is 0, which becomes NaN), a negative dt runs the motion backwards.
   Never allocates. Ordinal 24, 20 bytes of arguments.
*/

int32_t TW_CALL VBPSysRem(Particle *pool, int32_t count) TW_NOEXCEPT;
/*
     VBPSysRem frees every one of the count records of pool whose age is
   greater than 1.0, whatever its alive flag: alive and age become 0, the
   other fields keep their values. The test is strict (an age of exactly 1.0
   stays live) and a NaN age never passes it.

     Returns 0. count <= 0 reads and writes nothing. Never allocates.
   Ordinal 22, 8 bytes of arguments.
*/

int32_t TW_CALL VBPSysColor(const ColorKey *keys, int32_t keyCount,
                            float *colors, int32_t count, const Particle *pool) TW_NOEXCEPT;
/*
     VBPSysColor gives every one of the count records of pool (live or not) a
   colour from its age. keys holds keyCount + 1 ColorKey records (keyCount
   counts segments; at least two keys whatever keyCount is), with times
   expected in ascending order; they are only read and never sorted or
   checked. colors receives four floats per record, record i at colors[4i] to
   colors[4i+3], components in key order. Only age is read from the pool.

     The segment j is the lowest one from 0 to keyCount - 2 with
   time[j] <= age < time[j+1]; when there is none the last segment
   (keyCount - 1, or 0 when keyCount <= 1) is taken untested: ages inside
   it, beyond the last key, before key 0, in a gap between unordered times,
   or NaN. With f = (age - time[j]) / (time[j+1] - time[j]) in double, each
   component is color[j] + f * (color[j+1] - color[j]) rounded to float: the
   last segment's line continues in both directions, not clamped. Equal times
   in the last segment give infinite or NaN components; a NaN component is
   stored as the quiet NaN 0x7FC00000.

     Returns 0. count <= 0 reads and writes nothing. Never allocates.
   Ordinal 23, 20 bytes of arguments.
*/

int32_t TW_CALL VBPSysCreateBB(const Particle *pool, int32_t count,
                               const uint32_t *packedColors, const float *view,
                               float size, BillboardVertex *quadVertices) TW_NOEXCEPT;
/*
     VBPSysCreateBB writes a camera-facing quad, two triangles of six
   BillboardVertex records, for each of the count records of pool whose alive
   is exactly 1. packedColors holds one 32-bit colour word per pool record
   (record i takes word i, copied bit for bit); view is a row-major 4 x 4
   matrix of which only the upper-left 3 x 3 block (indices 0-2, 4-6, 8-10)
   is read; size is the distance from the particle to each corner.
   quadVertices receives 6 vertices (240 bytes) per quad drawn, the k-th quad
   drawn at quadVertices[6k], without gaps for the records passed over.

     Once per call each matrix column is divided by its length (a length of 0
   is replaced by 0.0001, so a zero column gives a zero axis): column 0 is the
   right axis, column 1 the up axis, column 2 the normal N; R and U are the
   right and up axes times size, rounded to float. With P the particle's
   position, the vertices are
     P - R (tex 0,0), P + U (0,1), P - U (1,0), P - U (1,0), P + U (0,1),
     P + R (1,1),
   each with normal N and the colour word as diffuse and specular: a square
   of diagonal 2 * size standing on a corner, with its texture turned by 45
   degrees; both triangles wind clockwise seen with right to the right and up
   upwards.

     Returns the number of quads written (six times as many vertices); 0 when
   count <= 0, and then nothing is read or written. Never allocates.
   Ordinal 20, 24 bytes of arguments.
*/

/* ------------------------------------------------------------------------ */
/*                     Mesh: vertex blending, skeleton                      */
/* ------------------------------------------------------------------------ */

BlendVertex *TW_CALL VBvertmix(BlendVertex *out, const BlendVertex *a, double wA,
                               const BlendVertex *b, double wB) TW_NOEXCEPT;
/*
     VBvertmix blends the records a and b into out. For each field k of 0..5,
   out->field[k] = wA * a->field[k] + wB * b->field[k]: both products and
   their sum in double, rounded to float once when stored; non-finite values
   follow IEEE arithmetic (an infinite field with weight 0 gives NaN), and a
   field whose result is NaN is stored as the quiet NaN 0x7FC00000. The
   carried words of a are copied bit for bit; those of b are not read.
   Weights are not normalised: any sign or size. Every input word is read
   before out is written, so out may be a or b. Returns out, the full address:
   64 bits in the 64-bit DLL and on 64-bit Linux (a LongPtr in VBA7), 32 bits
   in the 32-bit DLL. Never allocates or keeps an address.
   Ordinal 3, 28 bytes of arguments.
*/

int32_t TW_CALL VBvertmixA(const BlendVertex *a, double wA, const BlendVertex *b,
                           double wB, BlendVertex *out, int32_t count) TW_NOEXCEPT;
/*
     VBvertmixA blends record i of a and record i of b into record i of out,
   as VBvertmix does, for i = 0 .. count - 1 in increasing order. Each record
   is read whole before its output record is written, so out may be the same
   array as a or b (other overlaps are not supported). Returns count; when
   count <= 0 returns 0 and touches nothing. Never allocates.
   Ordinal 5, 32 bytes of arguments.
*/

int32_t TW_CALL VBVertexBlendA(BlendVertex *records, int32_t count, int32_t unused) TW_NOEXCEPT;
/*
     VBVertexBlendA writes the floats 1.0, 2.0, ... 8.0 into the eight words of
   each of count records (the carried words get the bit patterns of 7.0f and
   8.0f). Nothing is read from the records, and unused is never read, but a
   host must pass it: the export removes 12 bytes of arguments. Returns 0,
   also when count <= 0, which touches nothing. Never allocates.
   Ordinal 8, 12 bytes of arguments.
*/

int32_t TW_CALL VBskelSetVertexSize(int32_t size) TW_NOEXCEPT;
/*
     VBskelSetVertexSize sets the registry's vertex size: the distance in
   32-bit words (not bytes) from the start of one vertex to the next in the
   registered key-frame arrays, read by VBtest at the time of its call. The
   size is 0 at load. Returns 0 when size >= 6 is accepted (no upper bound);
   returns 1 when size < 6, and then sets the size to 0 (the previous size is
   not kept). May be called at any time. Ordinal 13, 4 bytes of arguments.
*/

int32_t TW_CALL VBskelGetNewGroup(void) TW_NOEXCEPT;
/*
     VBskelGetNewGroup registers a new, empty skeleton group and returns its
   id: 0 for the first group after load, then 1, 2, ... While no registration
   has failed, the id is also the group's position, which VBskelSetMeshKeyFrame
   and VBtest take. Returns 99 when memory runs out; 99 is also the id of the
   hundredth group. A failed registration stores no group but uses up an id,
   so later ids exceed their group's position by the number of failures.
   Groups are never removed; all are released when the library is unloaded,
   and a reloaded library starts again at id 0. Allocates. Ordinal 15, no
   arguments.
*/

int32_t TW_CALL VBskelSetMeshKeyFrame(int32_t group, float *vertices, int32_t vertexCount) TW_NOEXCEPT;
/*
     VBskelSetMeshKeyFrame appends a key frame to the group at position group:
   the address vertices and vertexCount, both kept exactly as given (a count
   of 0 or less too). The array is neither copied nor validated, and never
   freed; it must stay valid, at the same address, for as long as VBtest may
   name it. VB moves or frees an array when its procedure ends, on ReDim and
   Erase, and at a VBA project reset, which frees even module-level arrays
   while the DLL stays loaded. A host that may lose its arrays so registers
   them again, in a new group, and never names the old key frames again; or
   it keeps the vertices in memory that lives as long as the process. Returns the
   number of key frames the group then holds: 1, 2, 3, ...; the new key
   frame's position in the group is the result minus 1. Returns 0 and stores
   nothing when group is not a position of the registry (below 0, or not yet
   registered) or memory runs out. Allocates. Ordinal 14, 12 bytes of
   arguments.
*/

int32_t TW_CALL VBtest(int32_t group, int32_t keyFrame) TW_NOEXCEPT;
/*
     VBtest writes the floats 1.0 to 6.0 into words 0 to 5 of each of the
   vertexCount vertices of the key frame at position keyFrame of the group at
   position group, vertex i starting at word i * (the current vertex size)
   of the registered array. Further words of a vertex are not touched. With
   the vertex size at 0 every vertex starts at word 0, so only words 0 to 5
   are written; a vertexCount of 0 or less writes nothing. The array must
   hold (vertexCount - 1) * size + 6 words. Returns 0; writes nothing when
   group or keyFrame is not a position of the registry. Never allocates.
   Ordinal 16, 8 bytes of arguments.
*/

#ifdef __cplusplus
}
#endif

#endif /* TARNWICK_H */
