/* tarnwick_arrays.bas run against the Linux library: vb_to_c.py translates
   tarnwick.bas and tarnwick_arrays.bas into arrays_vb.c (included below),
   whose Declares bind the library that TW_LIBRARY names. The arrays that VB
   would hand over are modelled by their bounds: each lies at the start of a
   larger block whose elements past the upper bound are guards, which a
   count one too large would touch. An array too small must raise error 9
   before the library writes anything; an unallocated one counts 0. */
#include "arrays_vb.c"

#include <math.h>

static int failures;

#define CHECK(cond, ...)                                  \
    do {                                                  \
        if (!(cond)) {                                    \
            printf("FAILED line %d: ", __LINE__);         \
            printf(__VA_ARGS__);                          \
            printf("\n");                                 \
            failures++;                                   \
        }                                                 \
    } while (0)

static vbarray bounds(void *data, int32_t lo, int32_t hi, int32_t elem)
{
    vbarray a = {(uint8_t *)data, lo, hi, elem, 1};
    return a;
}

static const vbarray unallocated = {NULL, 0, 0, 0, 0};

/* An array of two dimensions, (lo To hi, 0 To 0) as far as the module can
   tell: its first dimension alone is not the whole array. */
static vbarray two_dims(void *data, int32_t lo, int32_t hi, int32_t elem)
{
    vbarray a = {(uint8_t *)data, lo, hi, elem, 2};
    return a;
}

/* Calls that may raise run as under On Error GoTo in the host. */
static void catching(void) { vb_handlers = 1; vb_pending = 0; vb_err_number = 0; }
static int32_t caught(void)
{
    int32_t number = vb_pending ? vb_err_number : 0;
    vb_handlers = 0;
    vb_pending = 0;
    vb_err_number = 0;
    return number;
}

static void counts(void)
{
    static const struct { int32_t lo, hi, want; } rows[] = {
        {0, 9, 10},                      /* Dim a(0 To 9) */
        {1, 10, 10},                     /* Option Base 1 */
        {-3, 2, 6},                      /* a lower bound below 0 */
        {5, 5, 1},
        {INT32_MIN, INT32_MIN + 1, 2},   /* bounds at the ends of a Long */
        {INT32_MAX - 1, INT32_MAX, 2},
        {0, INT32_MAX, 0},               /* 2^31 elements overflow the Long: none */
    };
    char dummy[8];
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        vbarray a = bounds(dummy, rows[i].lo, rows[i].hi, 1);
        CHECK(p_tarnwickparticlecount(&a) == rows[i].want && p_tarnwickbytecount(&a) == rows[i].want &&
                  p_tarnwicksinglecount(&a) == rows[i].want && p_tarnwickkeycount(&a) == rows[i].want &&
                  p_tarnwicklongcount(&a) == rows[i].want && p_tarnwickquadcount(&a) == rows[i].want,
              "the count of (%d To %d) is not %d", rows[i].lo, rows[i].hi, rows[i].want);
    }
    vbarray none = unallocated;
    CHECK(p_tarnwickparticlecount(&none) == 0 && p_tarnwickbytecount(&none) == 0, "an unallocated array");
    CHECK(vb_handlers == 0 && vb_pending == 0 && vb_err_number == 0, "a count left an error behind");

    /* Two dimensions: error 5 from every count, to the caller. */
    typedef int32_t (*count_fn)(vbarray *);
    static const struct { const char *name; count_fn fn; } fns[] = {
        {"Particle", p_tarnwickparticlecount}, {"Key", p_tarnwickkeycount}, {"Quad", p_tarnwickquadcount},
        {"Single", p_tarnwicksinglecount}, {"Long", p_tarnwicklongcount}, {"Byte", p_tarnwickbytecount}};
    for (size_t i = 0; i < sizeof fns / sizeof fns[0]; i++) {
        vbarray a = two_dims(dummy, 0, 3, 1);
        catching();
        fns[i].fn(&a);
        CHECK(caught() == 5, "Tarnwick%sCount of a 2-D array does not raise 5", fns[i].name);
        CHECK(vb_handlers == 0, "Tarnwick%sCount left a handler counted", fns[i].name);
    }
}

/* Every pool call covers exactly the pool's records, at any bounds. */
static void pool_calls(void)
{
    static const struct { int32_t lo, hi; } rows[] = {{0, 4}, {1, 5}, {-2, 0}, {7, 7}};
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        int32_t n = rows[i].hi - rows[i].lo + 1;
        t_particle block[8];
        memset(block, 0, sizeof block);
        for (int j = 0; j < 8; j++) {
            block[j].m_alive = 1;
            block[j].m_twage = 2.0f;  /* past its life: VBPSysRem frees it */
        }
        vbarray pool = bounds(block, rows[i].lo, rows[i].hi, sizeof(t_particle));
        CHECK(p_tarnwickrem(&pool) == n, "TarnwickRem of (%d To %d)", rows[i].lo, rows[i].hi);
        for (int j = 0; j < 8; j++)
            CHECK(block[j].m_alive == (j < n ? 0 : 1), "TarnwickRem (%d To %d), record %d", rows[i].lo,
                  rows[i].hi, j);

        /* Spawn: all n free records come to life, no guard. */
        memset(block, 0, sizeof block);
        t_vec3 zero = {0};
        t_vec3 up = {0, 1, 0};
        CHECK(p_tarnwickspawn(&pool, 100, 1.0f, 0.0f, &zero, &up, &zero, &zero, &zero, &zero) == n,
              "TarnwickSpawn of (%d To %d)", rows[i].lo, rows[i].hi);
        for (int j = 0; j < 8; j++)
            CHECK(block[j].m_alive == (j < n ? 1 : 0), "TarnwickSpawn (%d To %d), record %d", rows[i].lo,
                  rows[i].hi, j);
        /* Calc: every record of the pool ages, the guards do not. */
        for (int j = 0; j < 8; j++)
            block[j].m_alive = 1, block[j].m_lifespan = 1.0f, block[j].m_twage = 0.0f;
        CHECK(p_tarnwickcalc(&pool, &zero, &zero, 0.25f) == n, "TarnwickCalc");
        for (int j = 0; j < 8; j++)
            CHECK((block[j].m_twage > 0.0f) == (j < n), "TarnwickCalc (%d To %d), record %d age %g",
                  rows[i].lo, rows[i].hi, j, block[j].m_twage);
    }
    vbarray none = unallocated;
    t_vec3 zero = {0};
    CHECK(p_tarnwickrem(&none) == 0 && p_tarnwickcalc(&none, &zero, &zero, 1.0f) == 0 &&
              p_tarnwickspawn(&none, 1, 1.0f, 0.0f, &zero, &zero, &zero, &zero, &zero, &zero) == 0,
          "the pool calls on an unallocated pool");
}

static void colour_calls(void)
{
    /* Keys (1 To 3), times 0, 0.5, 1; the guard key after them (time 2,
       colour 100) is used only when the segment count were 3, not 2. */
    t_colorkey keys[4];
    memset(keys, 0, sizeof keys);
    const float times[4] = {0.0f, 0.5f, 1.0f, 2.0f};
    for (int k = 0; k < 4; k++) {
        keys[k].m_keytime = times[k];
        for (int c = 0; c < 4; c++)
            keys[k].m_twcolor[c] = k == 3 ? 100.0f : (float)k;
    }
    t_particle records[3];
    memset(records, 0, sizeof records);
    records[0].m_twage = 0.25f;  /* segment 0: 0.5 */
    records[1].m_twage = 0.75f;  /* segment 1: 1.5 */
    records[2].m_twage = 1.5f;   /* past the last key: segment 1 continued, 3 (the guard: 51) */
    float colors[13];
    for (int c = 0; c < 13; c++)
        colors[c] = -7.0f;
    vbarray key_array = bounds(keys, 1, 3, sizeof(t_colorkey));
    vbarray pool = bounds(records, 1, 3, sizeof(t_particle));
    vbarray color_array = bounds(colors, 1, 12, sizeof(float));
    CHECK(p_tarnwickcolor(&key_array, &color_array, &pool) == 3, "TarnwickColor's result");
    const float want[3] = {0.5f, 1.5f, 3.0f};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            CHECK(colors[4 * r + c] == want[r], "TarnwickColor record %d component %d: %g, not %g", r, c,
                  colors[4 * r + c], want[r]);
    CHECK(colors[12] == -7.0f, "TarnwickColor wrote past the colours");

    /* Too few colours: error 9, nothing written. Fewer than 2 keys: nothing. */
    for (int c = 0; c < 13; c++)
        colors[c] = -7.0f;
    vbarray short_colors = bounds(colors, 0, 10, sizeof(float));
    catching();
    p_tarnwickcolor(&key_array, &short_colors, &pool);
    CHECK(caught() == 9, "TarnwickColor with 11 Singles for 3 records raises 9");
    vbarray one_key = bounds(keys, 0, 0, sizeof(t_colorkey)), none = unallocated;
    CHECK(p_tarnwickcolor(&one_key, &color_array, &pool) == 0 && p_tarnwickcolor(&none, &color_array, &pool) == 0,
          "TarnwickColor with fewer than 2 keys");
    for (int c = 0; c < 13; c++)
        CHECK(colors[c] == -7.0f, "a refused TarnwickColor wrote colour %d", c);
}

static void quad_calls(void)
{
    t_particle records[5];
    memset(records, 0, sizeof records);
    records[1].m_alive = 1;
    records[3].m_alive = 1;
    records[4].m_alive = 2;  /* not exactly 1: not drawn */
    int32_t words[6] = {1, 2, 3, 4, 5, 6};
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    t_billboardvertex quads[13];
    memset(quads, 0x5a, sizeof quads);
    vbarray pool = bounds(records, 1, 5, sizeof(t_particle));
    vbarray word_array = bounds(words, 1, 5, 4), view_array = bounds(view, 0, 15, 4);
    vbarray quad_array = bounds(quads, 1, 12, sizeof(t_billboardvertex));
    CHECK(p_tarnwicklivecount(&pool) == 2, "two live records");
    CHECK(p_tarnwickcreatebb(&pool, &word_array, &view_array, 1.0f, &quad_array) == 2, "TarnwickCreateBB");
    CHECK(quads[0].m_diffuse == 2 && quads[6].m_diffuse == 4, "the quads' colour words: %d %d", quads[0].m_diffuse,
          quads[6].m_diffuse);
    t_billboardvertex guard;
    memset(&guard, 0x5a, sizeof guard);
    CHECK(memcmp(&quads[12], &guard, sizeof guard) == 0, "TarnwickCreateBB wrote past the quads");

    /* Each array one element too small: error 9, nothing written. */
    static const struct { const char *what; int32_t words_hi, view_hi, quads_hi; } rows[] = {
        {"colour words", 4, 15, 12}, {"view", 5, 14, 12}, {"quads", 5, 15, 11}};
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        memset(quads, 0x5a, sizeof quads);
        vbarray w = bounds(words, 1, rows[i].words_hi, 4), v = bounds(view, 0, rows[i].view_hi, 4);
        vbarray q = bounds(quads, 1, rows[i].quads_hi, sizeof(t_billboardvertex));
        catching();
        p_tarnwickcreatebb(&pool, &w, &v, 1.0f, &q);
        CHECK(caught() == 9, "TarnwickCreateBB with its %s one too small raises 9", rows[i].what);
        for (int k = 0; k < 13; k++)
            CHECK(memcmp(&quads[k], &guard, sizeof guard) == 0, "a refused TarnwickCreateBB wrote quad %d", k);
    }
    /* A view of (0 To 3, 0 To 3), and a pool of two dimensions: error 5,
       nothing written. */
    for (int which = 0; which < 2; which++) {
        memset(quads, 0x5a, sizeof quads);
        vbarray v = which ? view_array : two_dims(view, 0, 3, 4);
        vbarray p = which ? two_dims(records, 1, 5, sizeof(t_particle)) : pool;
        catching();
        p_tarnwickcreatebb(&p, &word_array, &v, 1.0f, &quad_array);
        CHECK(caught() == 5, "TarnwickCreateBB with a 2-D %s raises 5", which ? "pool" : "view");
        for (int k = 0; k < 13; k++)
            CHECK(memcmp(&quads[k], &guard, sizeof guard) == 0, "a refused TarnwickCreateBB wrote quad %d", k);
    }
    vbarray none = unallocated;
    CHECK(p_tarnwickcreatebb(&none, &none, &none, 1.0f, &none) == 0, "TarnwickCreateBB on an unallocated pool");
}

static void byte_calls(void)
{
    uint8_t source[1001];
    for (int i = 0; i < 1001; i++)
        source[i] = (uint8_t)(i * 7 % 13);
    source[1000] = 0xEE;  /* the guard: not part of the array */
    vbarray input = bounds(source, 5, 1004, 1);
    vbarray stream = p_tarnwickcompress(&input, -1);
    CHECK(stream.data && stream.lo == 0 && stream.hi > 10 && stream.hi < 1000, "TarnwickCompress: (%d To %d)",
          stream.lo, stream.hi);
    vbarray back = p_tarnwickdecompress(&stream, 1000);
    CHECK(back.data && back.lo == 0 && back.hi == 999 && memcmp(back.data, source, 1000) == 0,
          "TarnwickDecompress gives the 1000 bytes back");

    /* Nothing: a stream of nothing, which expands to an array of none. */
    vbarray none = unallocated;
    vbarray empty = p_tarnwickcompress(&none, 9);
    CHECK(empty.data && empty.lo == 0 && empty.hi >= 1, "TarnwickCompress of no bytes");
    vbarray nothing = p_tarnwickdecompress(&empty, 0);
    CHECK(p_tarnwickbytecount(&nothing) == 0, "TarnwickDecompress to 0 bytes");

    static const struct { const char *what; int32_t length, level, error; } rows[] = {
        {"a length one short", 999, 0, -2147221504 + 1005},
        {"a length one long", 1001, 0, -2147221504 + 1005},
        {"a negative length", -1, 0, 5},
        {"level 10", 0, 10, -2147221504 + 1002},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        catching();
        if (rows[i].level)
            p_tarnwickcompress(&input, rows[i].level);
        else
            p_tarnwickdecompress(&stream, rows[i].length);
        int32_t error = caught();
        CHECK(error == rows[i].error, "%s raises %d, not %d", rows[i].what, error, rows[i].error);
    }
    CHECK(source[1000] == 0xEE, "the guard byte");
}

int main(void)
{
    if (!getenv("TW_LIBRARY")) {
        fprintf(stderr, "TW_LIBRARY names no library\n");
        return 2;
    }
    vb_init();
    counts();
    pool_calls();
    colour_calls();
    quad_calls();
    byte_calls();
    printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
