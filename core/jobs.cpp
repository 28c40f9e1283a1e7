#include "core/jobs.h"

#include <cstdio>

// The image readers and writers these jobs need are still to come; until then
// each job says so and fails.
namespace {

int not_supported(const char* job)
{
    std::fprintf(stderr, "qelm: %s is not supported yet\n", job);
    return -1;
}

}  // namespace

int run_peak_job(const char*) { return not_supported("the peak search (-find_peaks)"); }

int run_conversion_job(const char*, const char*, output_kind)
{
    return not_supported("converting an image (-sa)");
}
