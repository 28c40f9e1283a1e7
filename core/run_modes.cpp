#include "core/run_modes.h"

#include <cstdio>

int debug = 0;
int verbose = 0;
int o_direct = 0;
int parallel = 0;
int printheader = 0;
int find_peaks = 0;
int exit_after_display = 0;
int autoload = 0;
char progname[1024] = "qelm";

void reset_run_modes()
{
    debug = 0;
    verbose = 0;
    o_direct = 0;
    parallel = 0;
    printheader = 0;
    find_peaks = 0;
    exit_after_display = 0;
    autoload = 0;
    std::snprintf(progname, sizeof progname, "%s", "qelm");
}
