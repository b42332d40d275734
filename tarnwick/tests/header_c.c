/* tarnwick.h included by a C host of an older standard (built as C90 and as
   C99 with -pedantic-errors): the header must need nothing of C11. */
#include "tarnwick.h"

int tw_header_c_size(void)
{
    return (int)sizeof(Particle);
}
