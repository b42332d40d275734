/* A small C host of an installed tarnwick: it includes <tarnwick.h> from the
   installed include directory and links the installed library. Exits with 0
   when every call gives the documented result. */
#include <stdio.h>
#include <string.h>
#include <tarnwick.h>

int main(void)
{
    const int32_t value = 1, count = 4;
    const uint8_t text[] = "The quick brown fox";
    uint8_t packed[64], unpacked[sizeof text];
    int32_t packedLength = (int32_t)sizeof packed, unpackedLength = (int32_t)sizeof unpacked;
    Particle pool[3];
    const Vec3 zero = {0, 0, 0};
    int failures = 0;

    memset(pool, 0, sizeof pool);
    if (VBls(&value, &count) != 16) { puts("FAILED: VBls"); ++failures; }
    if (VBhash("hello", 256) != 160) { puts("FAILED: VBhash"); ++failures; }
    if (AxBpCxD(0.1, 3.0, 0.2, 5.0) != 0.1 * 3.0 + 0.2 * 5.0) { puts("FAILED: AxBpCxD"); ++failures; }
    if (VBcompress(packed, &packedLength, text, (int32_t)sizeof text, 9) != 0 ||
        VBdecompress(unpacked, &unpackedLength, packed, packedLength) != 0 ||
        unpackedLength != (int32_t)sizeof text || memcmp(unpacked, text, sizeof text) != 0) {
        puts("FAILED: VBcompress/VBdecompress round trip");
        ++failures;
    }
    VBPSysSpawn(pool, 3, 2, 1.0f, 0.0f, &zero, &zero, &zero, &zero, &zero, &zero);
    if (pool[0].alive != 1 || pool[1].alive != 1 || pool[2].alive != 0) {
        puts("FAILED: VBPSysSpawn");
        ++failures;
    }
    if (failures == 0)
        puts("consumer: installed tarnwick gave the documented results");
    return failures == 0 ? 0 : 1;
}
