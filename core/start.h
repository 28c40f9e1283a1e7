// Process start: the pre-scan of the options that act before anything else,
// and the choice of what the run does.
#pragma once
#include <optional>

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

// The pre-scan and what it ends the run with: the usage or version asked for
// (status 0), or the usage after an option without its value (status 1), each
// printed here; nothing when the run goes on.
std::optional<int> run_prescan(int argc, char** argv);

// The one path a run takes after the pre-scan.
enum class start_job { peak_search, header, conversion, windows };
start_job chosen_job();

// The conversion's output format from the output name's end (any case): "tif"
// or "tiff", "jpg" or "jpeg", "img"; none for anything else or a name under 4 characters.
output_kind output_kind_of(const char* name);

// Whether the last arguments are the names a display-less job needs: the image
// (peak search, header), or the input and an output whose suffix names a format
// the conversion writes. When not, the command line is faulty; an output
// name of no known suffix is named, with the suffixes, on stderr.
bool job_names_fit(start_job job, int argc, char** argv);
