#include "core/quit.h"

#include <cstdio>
#include <cstdlib>

void quit(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}
