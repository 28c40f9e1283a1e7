#include "output/convert_picture.h"

#include <cstdio>
#include <vector>

#include "core/crop.h"
#include "core/display_settings.h"
#include "core/image.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/output_file.h"
#include "core/output_settings.h"
#include "core/raw_layout.h"
#include "core/region_copy.h"
#include "core/statistics.h"
#include "display/contrast.h"
#include "display/map.h"
#include "display/picture_buffers.h"
#include "display/ramps.h"
#include "display/state.h"
#include "display/zoom_filters.h"
#include "output/writer_modules.h"

namespace {

// Minimum, maximum and mean unless the reader's fast path made them, then the
// automatic contrast: the loader's group read leaves both to its caller.
void contrast_for_picture()
{
    if (!fast_stats) {
        int32_t lo = 0, hi = 0;
        float sigma = 0.0f;
        image_statistics(main_image.Idata, int64_t(image_nx) * image_ny, &lo, &hi, &image_mean, &sigma);
        data_min = lo;
        data_max = hi;
    }
    auto_contrast(&main_image, data_max, 0);
}

// The image colour table for an 8-bit file: pixel values are the indices, and
// the overload colour follows the last colour (blue on Heat, green on Rainbow,
// yellow on Gray), so that it stands out of every ramp.
void build_picture_colors()
{
    if (ncolors < 1 || ncolors > 255) ncolors = 255;
    readonly_colormap = 0;
    std::vector<unsigned long> pixels(size_t(ncolors) + 1);
    for (int i = 0; i <= ncolors; i++) pixels[size_t(i)] = unsigned(i);
    init_colors(color_table, ncolors, pixels.data(), colorflag, float(contrast_alpha), float(colormap_power));
    colormap_entry& over = color_table[ncolors];
    over.pixel = unsigned(ncolors);
    over.red = colorflag == 1 ? 65535 : 0;
    over.green = colorflag == 0 ? 0 : 65535;
    over.blue = colorflag == 0 ? 65535 : 0;
    over.flags = 7;
    overload_pixel = unsigned(ncolors);
}

// The values the picture is made of: the whole image or the crop region.
struct picture_source {
    const int32_t* values;  // width x height values, row by row
    int width;              // columns
    int height;             // rows
};

// Fewest pixels a side of a scaled picture may have: fewer comes of a scale
// given in the wrong form, not of a picture anyone wants.
constexpr int least_picture_side = 8;

// false, after saying why, when the output scale would shrink source below
// least_picture_side pixels on a side.
bool scaled_size_usable(const picture_source& source)
{
    if (jpeg_scale == 100.0f) return true;
    const double f = double(jpeg_scale / 100.0f);
    const int width = display_side(source.width, f), height = display_side(source.height, f);
    if (width >= least_picture_side && height >= least_picture_side) return true;
    report_error("qelm: -jpeg_scale %g would shrink the %d x %d picture to %d x %d pixels; nothing written.", f,
                 source.width, source.height, width, height);
    return false;
}

// Maps source to display pixels in main_image.pixel_image at the output scale;
// the picture's size goes to width and height.
void map_picture(const picture_source& source, int& width, int& height)
{
    if (jpeg_scale == 100.0f) {
        scale_factor = 1.0;
        width = source.width;
        height = source.height;
        data_to_pixel(source.values, main_image.pixel_image, width, height, contrast_min, contrast_max,
                      color_pixels, ncolors);
        return;
    }
    // The mapping's weak-data rule follows scale_factor, the filter's output
    // follows weak_data: both see the output scale.
    scale_factor = double(jpeg_scale / 100.0f);
    width = display_side(source.width, scale_factor);
    height = display_side(source.height, scale_factor);
    z_filter3(source.values, source.width, source.height, main_image.scaled_idata, scale_factor);
    data_to_pixel_padsmooth(main_image.scaled_idata, main_image.pixel_image, width, height, contrast_min,
                            contrast_max, color_pixels, ncolors);
}

int write_raw(const picture_source& source, const char* output_path)
{
    // Scaling applies to the colour picture only: the raw values keep their
    // own size rather than being written under the scaled one.
    if (jpeg_scale != 100.0f) {
        report_warning("qelm: -tiff32 writes the %d x %d values unscaled\n", source.width,
                     source.height);
    }
    const tiff_writer_entries* tiff = tiff_writer_module();
    if (!tiff) return -1;
    return tiff->write_raw(source.values, source.width, source.height, output_path, existing_output::refuse);
}

using picture_writer = int (*)(const uint8_t* data, int width, int height, const char* path, existing_output rule);

// The 8-bit writer of the output's format; null, after saying why, when its
// module can not be loaded.
picture_writer writer_of(bool jpeg)
{
    if (jpeg) {
        const jpeg_writer_entries* writer = jpeg_writer_module();
        return writer ? writer->write_8bit : nullptr;
    }
    const tiff_writer_entries* writer = tiff_writer_module();
    return writer ? writer->write_8bit : nullptr;
}

}  // namespace

int convert_to_picture(const char* input_path, const char* output_path, bool jpeg)
{
    std::vector<int32_t> region;
    crop_box box{};
    crop_state crop = crop_state::none;
    if (int status = begin_conversion(input_path, output_path, box, region, crop)) return status;

    picture_source source{main_image.Idata, image_nx, image_ny};
    if (crop == crop_state::ready) {
        copy_region(main_image.Idata, image_nx, image_ny, region.data(), box.width, box.height, box.x, box.y);
        source = {region.data(), box.width, box.height};
    }
    if (!jpeg && tiff32) return write_raw(source, output_path) == 1 ? 0 : 1;
    if (!scaled_size_usable(source)) return 1;
    const picture_writer write = writer_of(jpeg);
    if (!write) return 1;

    contrast_for_picture();
    bytes_per_pixel = 1;
    if (alloc_zoom_buffers(image_nx, image_ny, 0) != 1 || !main_image.pixel_image || !main_image.scaled_idata) {
        report_warning("qelm: not enough memory for %d x %d pixel image.\n", image_nx, image_ny);
        return -1;
    }
    build_picture_colors();
    int width = 0, height = 0;
    map_picture(source, width, height);
    return write(main_image.pixel_image, width, height, output_path, existing_output::refuse) == 1 ? 0 : 1;
}

int run_picture_job(const char* input_path, const char* output_path, bool jpeg)
{
    if (load_conversion_input(input_path) != 0) return -1;
    return convert_to_picture(input_path, output_path, jpeg);
}
