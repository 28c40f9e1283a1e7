#include "display/picture_buffers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/checked_size.h"
#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/state.h"

namespace {

int64_t zoom_capacity = 0;          // padded pixel count the zoom buffers were sized for
double zoom_capacity_factor = 0.0;  // display factor zoom_image was sized for

// Sizes are padded to odd values of at least 3 so the smoothing filters have a centre.
int64_t padded(int size) { return (size < 2 ? 2 : size) | 1; }

double display_factor(int width, int height, int fit)
{
    if (!fit) return scale_factor + 0.1;
    double wr = double(image_window_width) / width;
    double hr = double(image_window_height) / height;
    double f = hr > wr ? wr : hr;
    f = std::round(f * 1000.0) / 1000.0 + 0.1;
    return f < 0.51 ? 0.51 : f;
}

}  // namespace

int alloc_zoom_buffers(int width, int height, int fit)
{
    if (width <= 0 || height <= 0) return 1;
    int64_t n = padded(width) * padded(height);
    double f = display_factor(width, height, fit);
    // Every byte count is checked before it sizes a buffer; a picture too
    // large to hold is refused like one the allocator cannot give.
    int64_t value_bytes = 0, pixel_bytes = 0;
    double zoom_pixels = std::trunc(double(n) * f * f);
    bool sizes_ok = checked_size({n, 4}, max_buffer_bytes, value_bytes) &&
                    checked_size({n, bytes_per_pixel}, max_buffer_bytes, pixel_bytes) &&
                    zoom_pixels * bytes_per_pixel <= double(max_buffer_bytes);
    if (!sizes_ok) {
        report_message("Error: not enough memory, size=%lld",
                      static_cast<long long>(n));
        return -1;
    }
    if (n > zoom_capacity) {
        std::free(main_image.scaled_idata);
        std::free(main_image.pixel_image);
        main_image.scaled_idata = static_cast<int32_t*>(allocate_image_memory(value_bytes));
        main_image.pixel_image = static_cast<uint8_t*>(allocate_image_memory(pixel_bytes));
        if (!main_image.scaled_idata || !main_image.pixel_image) {
            zoom_capacity = 0;
            return -1;
        }
    } else if (zoom_pixels <= std::trunc(zoom_capacity * zoom_capacity_factor * zoom_capacity_factor)) {
        return 1;
    }
    std::free(main_image.zoom_image);
    main_image.zoom_image =
        static_cast<uint8_t*>(allocate_image_memory(int64_t(double(n) * f * f * bytes_per_pixel)));
    if (!main_image.zoom_image) {
        report_message("Error: not enough memory, size=%lld",
                      static_cast<long long>(n));
        zoom_capacity = 0;
        return -1;
    }
    zoom_capacity = n;
    zoom_capacity_factor = f;
    return 1;
}

int64_t zoom_capacity_now() { return zoom_capacity; }
double zoom_capacity_factor_now() { return zoom_capacity_factor; }
