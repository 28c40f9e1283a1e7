#include "core/pixel_mask.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/checked_size.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/image.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/start_values.h"
#include "core/window_start.h"
#include "formats/state.h"
#include "hdf5/module.h"
#include "hdf5/reader.h"

int pixel_mask_mode = 0;
int32_t* pixel_mask = nullptr;
int pixel_mask_width = 0;
int pixel_mask_height = 0;

namespace {

std::vector<int32_t> mask_values;  // what pixel_mask points into once a mask is read

const start_snapshot starts(pixel_mask_mode, pixel_mask, pixel_mask_width, pixel_mask_height, mask_values);

// One variable's bytes, copied before the mask read and written back after it.
struct kept_bytes {
    void* where;
    std::vector<unsigned char> bytes;
};

template <typename T>
kept_bytes keep(T& variable)
{
    const auto* first = reinterpret_cast<const unsigned char*>(&variable);
    return {&variable, std::vector<unsigned char>(first, first + sizeof variable)};
}

// What a read writes besides the image: the header texts, the format code and
// the readers' flags, the geometry and beam centre, the image size, the slab
// settings, the overload a header gives and the record's header values. The
// mask read keeps them, so that the first image reads as if no mask had been.
std::vector<kept_bytes> keep_reader_state()
{
    std::vector<kept_bytes> kept = {
        keep(header_text), keep(image_header), keep(smv_header), keep(raxis_header_buf), keep(marccd_header_buf),
        keep(file_type), keep(is_mar345), keep(smv_packed), keep(beam_center_known), keep(raw_is_packed),
        keep(total_slabs), keep(frames_summed), keep(reader_applied_scale), keep(fast_stats), keep(pilatus12m),
        keep(detector_distance), keep(xray_wavelength), keep(pixelsize), keep(detector_twotheta),
        keep(beam_x_px), keep(beam_y_px), keep(beam_x_mm), keep(beam_y_mm), keep(twotheta_axis),
        keep(image_nx), keep(image_ny), keep(current_slab), keep(slab_thickness), keep(ovf_value),
        keep(header_overload)};
    const auto* record = reinterpret_cast<const unsigned char*>(&main_image);
    kept.push_back({&main_image, std::vector<unsigned char>(record, record + image_header_area_bytes)});
    return kept;
}

void put_back(const std::vector<kept_bytes>& kept)
{
    for (const kept_bytes& k : kept) std::memcpy(k.where, k.bytes.data(), k.bytes.size());
}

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
    const std::vector<kept_bytes> kept = keep_reader_state();
    const int was_standalone = standalone_mode;
    // The flags as stored: a scale could clear them, an offset set them all.
    const double scale = iscale;
    const int offset = ioffset;
    iscale = 1.0;
    ioffset = 0;
    pixel_mask_mode = 2;
    standalone_mode = 1;  // the read shows nothing
    if (load_image_group(pixel_mask_file, main_image) == 1) {
        pixel_mask_mode = keep_mask(main_image);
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
    put_back(kept);
}

void apply_pixel_mask(int32_t* data, const int32_t* mask, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
        if (mask[i] != 0) data[i] = -1;
}
