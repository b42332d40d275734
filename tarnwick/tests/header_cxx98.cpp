// tarnwick.h included by a C++98 host (-pedantic-errors): the header must
// need nothing of C++11.
#include "tarnwick.h"

int tw_header_cxx98_size()
{
    return int(sizeof(Particle));
}
