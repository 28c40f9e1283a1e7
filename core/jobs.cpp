#include "core/jobs.h"

#include <csignal>
#include <cstdio>

#include "core/image.h"
#include "core/load.h"
#include "core/settings.h"
#include "formats/smv_write.h"
#include "peaks/peak_search.h"

namespace {

int not_supported(const char* job)
{
    std::fprintf(stderr, "qelm: %s is not supported yet\n", job);
    return 1;
}

}  // namespace

int run_peak_job(const char* image)
{
    if (load_image_group(image, main_image) != 1) {
        std::fprintf(stderr, "qelm: error loading %s\n", image);
        return -1;
    }
    nx = main_image.total_pixels_x;
    ny = main_image.total_pixels_y;
    // A file-size limit then fails the write (and is reported) instead of
    // ending the process half-way through the peak file.
    std::signal(SIGXFSZ, SIG_IGN);
    return dps_peaksearch(main_image.Idata, nx, ny, 300, 6, 5.0) < 0 ? 1 : 0;
}

int run_conversion_job(const char* input, const char* output, output_kind kind)
{
    if (kind != output_kind::smv) return not_supported("writing TIFF and JPEG files");
    if (load_image_group(input, main_image) != 1) {
        std::fprintf(stderr, "qelm: error loading %s\n", input);
        return -1;
    }
    return convert_to_smv(input, output);
}
