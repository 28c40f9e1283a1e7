#include "core/pixel_mask.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/checked_size.h"
#include "core/file_names.h"
#include "core/image.h"
#include "core/load.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/reader_state.h"
#include "core/run_modes.h"
#include "core/start_values.h"
#include "core/window_start.h"
#include "hdf5/module.h"
#include "hdf5/reader.h"

int pixel_mask_mode = 0;
int32_t* pixel_mask = nullptr;
int pixel_mask_width = 0;
int pixel_mask_height = 0;

namespace {

std::vector<int32_t> mask_values;  // what pixel_mask points into once a mask is read

const start_snapshot starts(pixel_mask_mode, pixel_mask, pixel_mask_width, pixel_mask_height, mask_values);

// Copies the image just read into pixel_mask; the mode that follows (1, or 0
// when no memory can be had).
int keep_mask(const image_record& record)
{
    pixel_mask_width = record.total_pixels_x;
    pixel_mask_height = record.total_pixels_y;
    if (verbose) trace("pixel_mask file %d x %d pixels\n", pixel_mask_width, pixel_mask_height);
    int64_t count = 0;
    bool kept = checked_pixels(pixel_mask_width, pixel_mask_height, count) && record.Idata;
    try {
        if (kept) mask_values.assign(record.Idata, record.Idata + count);
    } catch (const std::bad_alloc&) {
        kept = false;
    }
    if (!kept) {
        report_warning("Error allocating memory for pixel mask\n");
        return 0;
    }
    pixel_mask = mask_values.data();
    return 1;
}

}  // namespace

void reset_pixel_mask()
{
    starts.restore();
}

void read_pixel_mask()
{
    // The mask is read as a load reads, into incoming_image; what the read
    // writes beside it is put back, so that the first image reads as if no
    // mask had been.
    const reader_state kept = keep_reader_state();
    const int was_standalone = standalone_mode;
    // The flags as stored: a scale could clear them, an offset set them all.
    const double scale = iscale;
    const int offset = ioffset;
    iscale = 1.0;
    ioffset = 0;
    pixel_mask_mode = 2;
    standalone_mode = 1;  // the read shows nothing
    if (load_image_group(pixel_mask_file, incoming_image) == 1) {
        pixel_mask_mode = keep_mask(incoming_image);
    } else {
        report_warning("Error reading pixel mask file %s\n", pixel_mask_file);
        pixel_mask_mode = 0;
    }
    // The image that follows opens its file afresh, also when it is the mask's.
    close_hdf5_file_if_loaded();
    forget_hdf5_header_text();
    standalone_mode = was_standalone;
    iscale = scale;
    ioffset = offset;
    put_back_reader_state(kept);
}

void apply_pixel_mask(int32_t* data, const int32_t* mask, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
        if (mask[i] != 0) data[i] = -1;
}
