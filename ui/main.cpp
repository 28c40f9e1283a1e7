// The process entry, at the top of the layers: the windows fill the hook
// tables through which core and the display reach them; the pre-scan and the
// parse read the command line, and main calls the job it chose. Every job
// returns the process exit status, which main returns.
#include <csignal>
#include <optional>

#include "core/jobs.h"
#include "core/options.h"
#include "core/start.h"
#include "core/usage.h"
#include "output/convert_picture.h"
#include "peaks/peak_job.h"
#include "ui/hooks.h"
#include "ui/startup.h"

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

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) then fails the write in hand, which every
    // writer reports, removing its temporary file and keeping the old one,
    // instead of ending the process with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    install_window_hooks();
    if (std::optional<int> end = run_prescan(argc, argv)) return *end;
    const start_job job = chosen_job();
    // The toolkit takes its own options first, so window mode parses the rest itself.
    if (job == start_job::windows) return run_window_mode(argc, argv);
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
