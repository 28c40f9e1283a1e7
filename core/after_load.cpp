/*
 * Takes an image that has just been read through masking, log scaling, statistics, the choice of
 * minval, overflow counting and the status report, then hands it to the display hooks. The stages
 * communicate mostly through globals: masking clears fast_stats so that the statistics are made
 * again, and the resulting data_min and data_max decide minval and whether overflows need
 * counting. Their order therefore matters, since masked and log-scaled values must be in place
 * before anything is measured. process_loaded_image runs the sequence, while the counting, log and
 * histogram-size functions can also be called alone.
 */
#include "core/after_load.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/background_settings.h"
#include "core/detect.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/float_to_int.h"
#include "core/header_print.h"
#include "core/hooks.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/overflow_count_impl.h"
#include "core/parallel_blocks.h"
#include "core/pixel_mask.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/statistics.h"
#include "core/statistics_par.h"

namespace {

constexpr int max_histogram_bins = 65536;

void mask_bad_pixels(image_record& record, int64_t count)
{
    // Only mode 1 with a mask present goes further. A mask of another size leaves the pixels as
    // they are and only warns.
    if (pixel_mask_mode != 1 || !pixel_mask) return;
    if (pixel_mask_width == record.total_pixels_x && pixel_mask_height == record.total_pixels_y) {
        apply_pixel_mask(record.Idata, pixel_mask, count);
        // The reader's statistics and histogram were made before the mask:
        // the report and the contrast describe the masked data.
        fast_stats = 0;
        return;
    }
    report_warning("Warning: Image size: %d x %d, Mask size: %d x %d\n",
                 record.total_pixels_x, record.total_pixels_y, pixel_mask_width, pixel_mask_height);
    report_warning("Warning: Not applying pixel mask.\n");
}

// Statistics into data_min, data_max and image_mean. A reader's fast path
// (unscaled 16-bit data) has already produced them.
void compute_statistics(image_record& record, int64_t count, int background_call)
{
    // If any one of these conditions fails, the image is measured again. Log display has to be
    // among them, because the early return would otherwise skip the log scaling below.
    bool from_reader = fast_stats && background_call != 1 && iscale == 1.0 && ioffset == 0 &&
                       !log_pixels;
    if (from_reader) return;
    // Scaling comes before the measurement so that the minimum, maximum and mean describe the
    // values that will be shown.
    if (log_pixels && !bg_applying) log_scale_data(record.Idata, count);
    int32_t lo = 0, hi = 0;
    // Discarded: the sigma that gets reported depends on minval, which is chosen only after this
    // function returns.
    float no_sigma = 0.0f;
    image_statistics(record.Idata, count, &lo, &hi, &image_mean, &no_sigma);
    data_min = lo;
    data_max = hi;
}

// A minval given by the user wins. Otherwise data from 0 to 65535 with an ovf_value of 65000 gets
// 0, while a maximum of 65536, a negative value or an HDF5 file gives -1.
void choose_minval()
{
    if (minval_given) return;
    bool wide = data_min < 0 || data_max > 65535 || file_type == format_hdf5 || ovf_value > 65535;
    minval = wide ? -1 : 0;
}

const char* plural(int n) { return n == 1 ? "" : "s"; }

void report_status(float sigma, int overflows, int spots)
{
    int mean = truncate_to_int(image_mean);
    char counts[64];
    if (overflows > 0)
        std::snprintf(counts, sizeof counts, "%d Overflow%s (%d Spot%s)",
                      overflows, plural(overflows), spots, plural(spots));
    else
        std::snprintf(counts, sizeof counts, "0 Overflows");
    // A sigma of exactly 0 selects the line with the maximum; the caller starts sigma at 0 unless
    // verbose is set.
    if (sigma == 0.0f)
        report_message("MaxI: %d, AvgI: %d\n%s", data_max, mean, counts);
    else
        report_message("AvgI: %d, Sigma: %1.1f\n%s", mean, double(sigma), counts);
}

void publish_header()
{
    // The bound leaves room for the terminator even if header_text has none. image_header must
    // hold at least as many bytes as header_text.
    size_t n = strnlen(header_text, sizeof header_text - 1);
    std::memcpy(image_header, header_text, n);
    image_header[n] = '\0';
}

}  // namespace

int whole_histogram_bins(int contrast_hi, double offset, double factor)
{
    // With contrast_hi 1000, offset 0.5 and factor 0.25 the product 250.125 is cut to 250, giving
    // 500 bins. The limits are tested while the value is still a double, so a huge one never
    // reaches the int conversion, and a NaN fails the first test and gives 0.
    double bins = 2.0 * std::trunc((contrast_hi + offset) * factor);
    if (!(bins > 0.0)) return 0;
    return bins > max_histogram_bins ? max_histogram_bins : int(bins);
}

int process_loaded_image(image_record& record, int background_call)
{
    float sigma = verbose ? 1.0f : 0.0f;
    const int width = record.total_pixels_x, height = record.total_pixels_y;
    // A missing buffer or a side that is not positive gives 0, which skips masking and overflow
    // counting while the report and the hooks still run. Widening before the multiplication keeps
    // large images from overflowing an int.
    const int64_t count =
        (width > 0 && height > 0 && record.Idata) ? int64_t(width) * height : 0;

    if (count > 0) mask_bad_pixels(record, count);
    compute_statistics(record, count, background_call);
    choose_minval();
    // The sigma counts the values above minval: this image's limit, chosen
    // just now, not the one an earlier image or correction left.
    image_sigma(record.Idata, count, &sigma);

    // Cleared first because the count below may be skipped, and the previous image's numbers would
    // then be reported.
    overflow_spots = 0;
    record.overflow_pixels = 0;
    // When the maximum lies below the threshold no pixel can reach it, so the scan is saved. An
    // ovf_value of 0 or less turns counting off.
    if (ovf_value > 0 && data_max >= ovf_value && count > 0)
        count_overflows(record.Idata, width, height, ovf_value, &record.overflow_pixels,
                        &overflow_spots);
    report_status(sigma, record.overflow_pixels, overflow_spots);

    hooks.show_image(record, background_call);
    publish_header();
    if (printheader) print_header(image_filename);
    hooks.refresh_after_header();
    // The flag vouches for this load only; left set, it could make a later pass accept statistics
    // that belong to this image.
    fast_stats = 0;
    return 0;
}

void count_overflows(const int32_t* data, int width, int height, int32_t threshold,
                     int32_t* count, int32_t* spots)
{
    // The parallel form gives the same counts; large images take it always.
    if (parallel || (width > 0 && height > 0 && image_pass_threads(int64_t(width) * height) > 1)) {
        count_overflows_par(data, width, height, threshold, count, spots);
        return;
    }
    *count = *spots = 0;
    // The outputs are already zero here, so an empty image reports no pixels and no spots.
    if (width <= 0 || height <= 0) return;
    overflow_counts c;
    // The first row has no row above it and gets its own routine; the loop starts at row 1, where
    // a previous row exists.
    count_overflow_first_row(data, width, threshold, c);
    for (int64_t y = 1; y < height; y++) {
        count_overflow_row_edges(data, width, y, threshold, c);
        count_overflow_row_interior(data, width, y, threshold, c);
    }
    *count = static_cast<int32_t>(c.pixels);
    *spots = static_cast<int32_t>(c.spots);
}

void log_scale_data(int32_t* data, int64_t count)
{
    // -v is taken in double precision, so INT32_MIN has a logarithm too.
    for (int64_t i = count - 1; i >= 0; i--) {
        int32_t v = data[i];
        // The logarithm of 1 is 0 and that of 0 does not exist, so these values share the result
        // 0. Beyond them the sign is kept and the half rounds to nearest: 100 gives 4605.17 and is
        // stored as 4605, -100 as -4605.
        if (v >= -1 && v <= 1)
            data[i] = 0;
        else if (v > 1)
            data[i] = static_cast<int32_t>(1000.0 * std::log(double(v)) + 0.5);
        else
            data[i] = static_cast<int32_t>(-1000.0 * std::log(-double(v)) - 0.5);
    }
}
