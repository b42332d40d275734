/* A C host that includes tarnwick.h and links against the library (through
   the import library libtarnwick.dll.a on Windows, -ltarnwick on Linux).
   Exits with 0 when every call gives the documented result. */
#include <stdio.h>
#include <string.h>

#include "tarnwick.h"

#if defined(_WIN32)
#include <windows.h>
#endif

static int failures = 0;

static void check(int ok, const char *what)
{
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    const int32_t value = 1, count = 31;
    const double minus_zero = -0.0;
    BlendVertex a = {{2, 2, 2, 2, 2, 2}, {7, 8}}, b = {{4, 4, 4, 4, 4, 4}, {9, 9}}, out;
    Particle pool[2];
    const Vec3 zero = {0, 0, 0};

    check(AxB(1.5, -2.0) == -3.0, "AxB");
    check(AxBpCxD(2, 3, 4, 5) == 26.0, "AxBpCxD");
    check(brefe(&minus_zero) == 0.0, "brefe");
    check(VBls(&value, &count) == INT32_MIN, "VBls");
    check(VBrs(&value, &count) == INT32_MIN, "VBrs");
    check(VBvertmix(&out, &a, 0.5, &b, 0.5) == &out && out.field[0] == 3.0f && out.carried[0] == 7,
          "VBvertmix");
    check(VBhash("hello", 256) == 160, "VBhash");

#if UINTPTR_MAX > 0xFFFFFFFFu
    {
        /* An output record above 4 GiB: the result must be its whole
           address, not the low 32 bits of it. On x86-64 Linux the stack lies
           near the top of the address space; on Windows the record is put
           there. */
#if defined(_WIN32)
        BlendVertex *high = (BlendVertex *)VirtualAlloc(NULL, sizeof(BlendVertex),
                                                        MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN,
                                                        PAGE_READWRITE);
#else
        BlendVertex *high = &out;
#endif
        check(high != NULL && (uintptr_t)high > 0xFFFFFFFFu, "an address above 4 GiB to write to");
        if (high != NULL)
            check(VBvertmix(high, &a, 0.25, &b, 0.75) == high && high->field[5] == 3.5f,
                  "VBvertmix returns a full-width address");
    }
#endif

    memset(pool, 0, sizeof pool);
    check(VBPSysSpawn(pool, 2, 1, 1.0f, 0.0f, &zero, &zero, &zero, &zero, &zero, &zero) == 0 &&
              pool[0].alive == 1 && pool[1].alive == 0,
          "VBPSysSpawn");

    if (failures == 0)
        printf("c_host: all calls gave the documented results\n");
    return failures == 0 ? 0 : 1;
}
