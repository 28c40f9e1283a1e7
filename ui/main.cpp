// The process entry, at the top of the layers: the pre-scan and the parse
// read the command line, and main calls the job it chose; window mode loads
// the windows' module, whose windows fill the hook tables through which core
// and the display reach them. Every job returns the process exit status,
// which main returns.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "core/jobs.h"
#include "core/modules.h"
#include "core/options.h"
#include "core/start.h"
#include "core/usage.h"
#include "output/convert_picture.h"
#include "peaks/peak_job.h"
#include "ui/windows_module.h"

namespace {

constexpr int faulty = 1;  // exit status of a command line that cannot run

// The input is the next-to-last name, the output the last; its suffix says the format.
int run_conversion(int argc, char** argv)
{
    const char* input = argv[argc - 2];
    const char* output = argv[argc - 1];
    const output_kind kind = output_kind_of(output);
    if (kind == output_kind::smv) return run_conversion_job(input, output);
    return run_picture_job(input, output, kind == output_kind::jpeg);
}

// Idle OpenMP workers sleep instead of spinning between parallel regions. By
// default a worker of GCC's runtime spins for some 300,000 rounds (milliseconds)
// after every region, holding a core that every other program on a shared
// machine wants; a spin of 10,000 rounds (tens of microseconds) still catches
// the next region of a drawing or a load at once, and then the worker sleeps.
// The runtime reads the count only from the environment, once, while it is
// loaded, before any code of this program runs (and the C library hands main
// the environment it started with, whatever an earlier hook set), so without
// a policy or a count of the user's the program starts itself again, the same
// process, with the count set. A failed exec only leaves the default spin.
// Window mode does so, as it lives for hours beside other programs, and so
// do the conversions and the peak search: their parallel passes have serial
// work between them (the read, the write) while the default spin holds every
// worker's core, on a busy machine the very cores the job's own passes wait
// for. The header job does not: it is run over many files in turn, where the
// second start costs more than the waits (bench/run_job_waits.sh measures both).
void short_openmp_waits(char** argv)
{
    if (getenv("OMP_WAIT_POLICY") || getenv("GOMP_SPINCOUNT")) return;
    if (setenv("GOMP_SPINCOUNT", "10000", 0) != 0) return;
    execv("/proc/self/exe", argv);
}

// The windows' module, loaded only for window mode (the program never
// carries the windows itself).
int run_windows(int argc, char** argv)
{
    static module_place windows_place{"windows.so", "qelm_windows_entries", "the windows", nullptr};
    const windows_entries* windows = static_cast<const windows_entries*>(module_entries(nullptr, windows_place));
    return windows ? windows->run(argc, argv) : faulty;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) then fails the write in hand, which every
    // writer reports, removing its temporary file and keeping the old one,
    // instead of ending the process with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    if (std::optional<int> end = run_prescan(argc, argv)) return *end;
    const start_job job = chosen_job();
    if (job != start_job::header) short_openmp_waits(argv);
    // The toolkit takes its own options first, so window mode parses the rest itself.
    if (job == start_job::windows) {
        // The viewer outlives the reader of its messages: once a pipe on its
        // standard error stream is closed, a message fails to be written
        // instead of ending the run without a word (children get the default back).
        std::signal(SIGPIPE, SIG_IGN);
        return run_windows(argc, argv);
    }
    if (std::optional<int> end = parse_options(argc, argv)) return *end;
    if (!job_names_fit(job, argc, argv)) return usage(faulty);
    switch (job) {
    case start_job::peak_search: return run_peak_job(argv[argc - 1]);
    case start_job::header: return run_header_job(argv[argc - 1]);
    case start_job::conversion: return run_conversion(argc, argv);
    case start_job::windows: break;
    }
    return 0;
}
