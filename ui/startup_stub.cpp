// Stand-in until the windows arrive: the options are still applied (so usage,
// "-exit" and bad options behave), then the run ends.
#include <cstdio>

#include "core/options.h"
#include "ui/startup.h"

int run_window_mode(int argc, char** argv)
{
    parse_options(argc, argv);
    std::fprintf(stderr, "qelm: the image windows are not built yet\n");
    return -1;
}
