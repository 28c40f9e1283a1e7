/*
 * Holds the run-mode globals and puts them back to their start values through starts, which is
 * built after their constant initialisers have taken effect.
 */
#include "core/run_modes.h"

#include "core/start_values.h"

int debug = 0;
int verbose = 0;
int o_direct = 0;
int parallel = 0;
int printheader = 0;
int find_peaks = 0;
int exit_after_display = 0;
int autoload = 0;
char progname[1024] = "qelm";

namespace {
const start_snapshot starts(debug, verbose, o_direct, parallel, printheader, find_peaks, exit_after_display, autoload,
                            progname);
}  // namespace

void reset_run_modes()
{
    starts.restore();
}
