// Process start: the pre-scan of the options that act before anything else,
// and the choice of what the run does.
#pragma once
#include "core/jobs.h"

// What the pre-scan found that ends the run at once: the usage or version
// asked for (status 0), or an option without its value (usage, status 1).
enum class prescan_outcome { go_on, short_usage, long_usage, version, usage_error };

// Looks at every argument for "-sa", "-help", "-HELP", "-version" (any case),
// "-no_default_win_pos", "-win_pos_delta_x" N, "-win_pos_delta_y" N, "-nofp",
// "-fp" DIR, "-display", "-find_peaks" and "-printheader", in that order, and
// sets what they set. A value-taking option consumes the next argument, and the
// comparisons after it in the same step are made against that value.
prescan_outcome prescan_arguments(int argc, char** argv);

// The one path a run takes after the pre-scan.
enum class start_job { peak_search, header, conversion, windows };
start_job chosen_job();

// The conversion's output format from the output name's end (any case): "tif"
// or "tiff", "jpg" or "jpeg", "img"; none for anything else or a name under 4 characters.
output_kind output_kind_of(const char* name);

// The whole run after main: returns the process exit status (the usage texts
// end the process themselves: status 0 when asked for, 1 after a faulty
// command line; too few names for a display-less job or an output suffix it
// cannot write count as faulty).
int run_start(int argc, char** argv);
