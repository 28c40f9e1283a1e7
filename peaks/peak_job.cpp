/*
 * Loads the image into main_image, copies its size to the globals image_nx and image_ny, then
 * searches it; a negative search result becomes 1.
 */
#include "peaks/peak_job.h"

#include <cstdio>

#include "core/image.h"
#include "core/load.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "peaks/peak_search.h"

int run_peak_job(const char* image)
{
    if (load_image_group(image, main_image) != 1) {
        report_warning("qelm: error loading %s\n", image);
        return -1;
    }
    image_nx = main_image.total_pixels_x;
    image_ny = main_image.total_pixels_y;
    return dps_peaksearch(main_image.Idata, image_nx, image_ny, 300, 6, 5.0) < 0 ? 1 : 0;
}
