#include "core/jobs.h"

#include <csignal>
#include <cstdio>

#include "core/image.h"
#include "core/load.h"
#include "core/settings.h"
#include "formats/smv_write.h"
#include "output/convert_picture.h"
#include "peaks/peak_search.h"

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
    if (load_image_group(input, main_image) != 1) {
        std::fprintf(stderr, "qelm: error loading %s\n", input);
        return -1;
    }
    // A file-size limit fails the write (reported, temporary file removed)
    // instead of ending the process with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    if (kind == output_kind::smv) return convert_to_smv(input, output);
    return convert_to_picture(input, output, kind == output_kind::jpeg);
}
