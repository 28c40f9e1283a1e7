/*
 * Turns the command line into early global settings and then into one job. The pre-scan writes
 * what it finds into shared flags and stops at the first argument that ends the run; run_prescan
 * turns that stop into printed output and an exit status. chosen_job reads nothing but those
 * flags, so it has to come after the pre-scan, and job_names_fit then checks the trailing
 * arguments against the job chosen.
 */
#include "core/start.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/names.h"
#include "core/options.h"
#include "core/run_modes.h"
#include "core/text.h"
#include "core/usage.h"
#include "core/window_start.h"

namespace {

// Reads the value after "-win_pos_delta_x"/"-win_pos_delta_y" into delta.
bool take_delta(int argc, char** argv, int& i, int& delta)
{
    // Advancing i moves the caller's loop past the value; a missing value or a false from read_int
    // becomes a usage error there.
    if (i + 1 >= argc) return false;
    return read_int(argv[++i], delta);
}

}  // namespace

prescan_outcome prescan_arguments(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "-sa")) standalone_mode = 1;
        if (!std::strcmp(argv[i], "-help")) return prescan_outcome::short_usage;
        if (!std::strcmp(argv[i], "-HELP")) return prescan_outcome::long_usage;
        if (!strcasecmp(argv[i], "-version")) return prescan_outcome::version;
        if (!std::strcmp(argv[i], "-no_default_win_pos")) no_default_win_pos = 1;
        if (!std::strcmp(argv[i], "-win_pos_delta_x") && !take_delta(argc, argv, i, win_pos_delta_x))
            return prescan_outcome::usage_error;
        if (!std::strcmp(argv[i], "-win_pos_delta_y") && !take_delta(argc, argv, i, win_pos_delta_y))
            return prescan_outcome::usage_error;
        if (!std::strcmp(argv[i], "-nofp")) skip_font_path = 1;
        if (!std::strcmp(argv[i], "-fp")) {
            // A longer directory is refused rather than cut.
            if (i + 1 >= argc || std::strlen(argv[i + 1]) >= sizeof font_path)
                return prescan_outcome::usage_error;
            // The length test above leaves room for the terminating zero. From here argv[i] is the
            // directory, and the tests below see it too: "-fp -display" stores "-display" and also
            // sets skip_font_path.
            std::strcpy(font_path, argv[++i]);
        }
        if (!std::strcmp(argv[i], "-display")) skip_font_path = 1;
        if (!std::strcmp(argv[i], "-find_peaks")) standalone_mode = find_peaks = 1;
        if (!std::strcmp(argv[i], "-printheader")) printheader = 1;
    }
    return prescan_outcome::go_on;
}

start_job chosen_job()
{
    // "-find_peaks" sets standalone_mode as well, so it is tested before the two cases that read
    // that flag. "-printheader" without standalone_mode falls through to windows.
    if (find_peaks) return start_job::peak_search;
    if (printheader && standalone_mode) return start_job::header;
    if (standalone_mode) return start_job::conversion;
    return start_job::windows;
}

output_kind output_kind_of(const char* name)
{
    size_t n = std::strlen(name);
    if (n < 4) return output_kind::none;
    // The suffixes carry no dot, so "mytif" counts as TIFF; the longer spelling needs its own test
    // because "tiff" does not end in "tif".
    if (ends_with_any_case(name, "tif") || ends_with_any_case(name, "tiff")) return output_kind::tiff;
    if (ends_with_any_case(name, "jpg") || ends_with_any_case(name, "jpeg")) return output_kind::jpeg;
    if (ends_with_any_case(name, "img")) return output_kind::smv;
    return output_kind::none;
}

std::optional<int> run_prescan(int argc, char** argv)
{
    constexpr int faulty = 1;  // exit status of a command line that cannot run
    switch (prescan_arguments(argc, argv)) {
    case prescan_outcome::short_usage: return usage();
    case prescan_outcome::long_usage: return usage_long();
    case prescan_outcome::usage_error: return usage(faulty);
    case prescan_outcome::version: print_version(); return 0;
    case prescan_outcome::go_on: break;
    }
    // An empty result is not the same as status 0: after "-version" the value is present and 0,
    // and the run ends.
    return std::nullopt;
}

bool job_names_fit(start_job job, int argc, char** argv)
{
    // argc includes the program name: "-find_peaks image" makes 3, "-sa input output" makes 4.
    switch (job) {
    case start_job::peak_search:
    case start_job::header: return argc >= 3;
    case start_job::conversion:
        if (argc < 4) return false;
        if (output_kind_of(argv[argc - 1]) != output_kind::none) return true;
        // The usage that follows lists no suffixes: say what was wrong first.
        report_warning("qelm: %s: the output name must end in .tif, .tiff, .jpg, .jpeg or .img\n",
                       argv[argc - 1]);
        return false;
    case start_job::windows: break;
    }
    return true;
}
