// The command line and the environment: every setting's start value, the walk
// over the arguments, and two small tests that other subsystems share.
#pragma once
#include <optional>
#include <vector>

#include "core/files.h"

// What the walk over the arguments asks its caller to do next.
enum class parse_outcome {
    done,         // settings and file names taken; go on
    short_usage,  // faulty command line: print the short usage (status 1)
    long_usage,   // faulty value of an option that answers with the long usage (status 1)
    fatal,        // the message is printed; the run ends with status -1
    failed,       // the message is printed; the run ends with status 1
};

// Gives every setting its start value and copies invocation into progname.
void set_start_values(const char* invocation);

// QELM_SHOW_PIXELS (overload threshold) and NO_QELM_BEAM_CENTER (any value
// disables the beam-centre file); then marks both contrast limits as not set.
void apply_environment();

// Walks argv[1..argc-1] once, left to right, setting what each option names and
// taking the image and prediction file names. Numbers must be whole numbers of
// the setting's range: overflow or trailing characters count as a missing value.
parse_outcome walk_arguments(int argc, char** argv);

// Start values, environment, walk, version line, pixel mask, and the empty
// first load when no image is named. Returns the status the run ends with when
// the command line cannot run: 1 after a usage text or a failed option, -1
// after a fatal one; nothing when the run goes on. display_msb_first is the X
// server's byte order in window mode (1 big-endian, 0 little-endian), which
// "-verbose" reports beside the host's; -1 for a job without a display.
std::optional<int> parse_options(int argc, char** argv, int display_msb_first = -1);

// The name of every option the walk takes, in the order it tests them (the
// pre-scan's "-help", "-HELP" and "-version" are not among them).
std::vector<const char*> option_names();

// 1 when text is non-empty, holds a digit and holds only digits, '+', ',', '-',
// '.', blanks and '"'; else 0.
int is_number_list(const char* text);

// 1 for a regular file; else "Not a regular file: %s" and -1: only regular
// files reach a loader, so a FIFO or device never blocks the main loop.
int check_regular_file(const char* path);

// Whole-string number reads shared with the pre-scan: true and the value when
// text is a base-10 integer (or, for read_double, a finite decimal number) with
// nothing after it but blanks, within the range of the result.
bool read_int(const char* text, int& value);
bool read_double(const char* text, double& value);
