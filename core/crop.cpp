/*
 * Makes the checks that come before a conversion writes: the loaded image must have pixels, the
 * crop must overlap it and get a buffer, and the output must not exist yet. begin_conversion
 * publishes the image size in image_nx and image_ny, which prepare_crop and its clipping then
 * read, so that order must stay.
 */
#include "core/crop.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "core/checked_size.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/output_file.h"
#include "core/output_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"

namespace {

// Clips box to the nx x ny image. False when no pixel of it lies inside.
bool clip_to_image(crop_box& box)
{
    // The sums are 64-bit, so a large offset plus a large width cannot overflow. With x = -10,
    // width = 100 and image_nx = 50, x0 is 0 and x1 is min(90, 50) = 50, leaving 50 columns from
    // column 0.
    const int64_t x0 = std::max<int64_t>(box.x, 0), y0 = std::max<int64_t>(box.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(box.x) + box.width, image_nx);
    const int64_t y1 = std::min<int64_t>(int64_t(box.y) + box.height, image_ny);
    if (x1 <= x0 || y1 <= y0) return false;
    box = {int(x1 - x0), int(y1 - y0), int(x0), int(y0)};
    return true;
}

}  // namespace

crop_state prepare_crop(crop_box& box, std::vector<int32_t>& region)
{
    box = {sa_crop_w, sa_crop_h, sa_crop_x, sa_crop_y};
    // Two negative sizes have a positive product and pass this test, but clipping then finds x1
    // below x0 and the crop counts as outside.
    if (int64_t(sa_crop_w) * sa_crop_h <= 0) return crop_state::none;
    if (!clip_to_image(box)) {
        report_warning("qelm: crop %dx%d+%d+%d lies outside the %d x %d image\n", sa_crop_w,
                     sa_crop_h, sa_crop_x, sa_crop_y, image_nx, image_ny);
        return crop_state::outside;
    }
    if (verbose && (box.width != sa_crop_w || box.height != sa_crop_h))
        report_warning("crop clipped to %dx%d+%d+%d\n", box.width, box.height, box.x, box.y);
    int64_t count = 0;
    bool sized = checked_pixels(box.width, box.height, count);
    try {
        if (sized) region.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        // A failed allocation joins the failed size check, so both end in the same message.
        sized = false;
    }
    if (!sized) {
        report_warning("qelm: memory allocation error (%lld bytes)\n",
                     static_cast<long long>(int64_t(box.width) * box.height * 4));
        return crop_state::no_memory;
    }
    return crop_state::ready;
}

int begin_conversion(const char* input_path, const char* output_path, crop_box& box,
                     std::vector<int32_t>& region, crop_state& crop)
{
    image_nx = main_image.total_pixels_x;
    image_ny = main_image.total_pixels_y;
    if (image_nx < 1 || image_ny < 1 || !main_image.Idata) {
        report_warning("qelm: error loading %s (%d x %d pixels)\n", input_path, image_nx, image_ny);
        return -1;
    }
    crop = prepare_crop(box, region);
    if (crop == crop_state::outside) return 1;
    if (crop == crop_state::no_memory) return -1;
    return refuse_existing_output(output_path) ? 1 : 0;
}
