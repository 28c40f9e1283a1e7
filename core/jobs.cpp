#include "core/jobs.h"

#include <cstdio>

#include "core/image.h"
#include "core/load.h"
#include "formats/smv_write.h"

namespace {

int not_supported(const char* job)
{
    std::fprintf(stderr, "qelm: %s is not supported yet\n", job);
    return 1;
}

}  // namespace

int run_peak_job(const char*) { return not_supported("the peak search (-find_peaks)"); }

int run_conversion_job(const char* input, const char* output, output_kind kind)
{
    if (kind != output_kind::smv) return not_supported("writing TIFF and JPEG files");
    if (load_image_group(input, main_image) != 1) {
        std::fprintf(stderr, "qelm: error loading %s\n", input);
        return -1;
    }
    return convert_to_smv(input, output);
}
