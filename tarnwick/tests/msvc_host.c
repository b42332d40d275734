/* A C host as MSVC builds one, without a C runtime: it links the import
   library tarnwick.lib and exits with 0 when the calls give the documented
   results. The entry point's result is the process's exit code. */
#include "tarnwick.h"

int _fltused = 0x9875; /* what MSVC's runtime defines when floats are used */

int __cdecl mainCRTStartup(void)
{
    const int32_t value = 1, count = 31;
    int failures = 0;

    failures += VBls(&value, &count) != INT32_MIN;
    failures += AxBpCxD(0.1, 3.0, 0.2, 5.0) != 0.1 * 3.0 + 0.2 * 5.0;
    failures += VBhash("hello", 256) != 160;
    return failures;
}
