// z_filter2: the plain zoom-out into its scratch buffer, mapped at once to
// display pixels. Kept apart from the filters, which need no mapping.
#include <cstdint>

#include "display/state.h"
#include "display/zoom_filters.h"

// Value-to-pixel mapping (display/map).
void data_to_pixel(const int32_t* data, uint8_t* pixels, int width, int height, int contrast_min, int contrast_max,
                   const unsigned long* color_pixels, int ncolors);

void z_filter2(const int32_t* src, int nx, int ny, uint8_t* pixels, double scale)
{
    const int32_t* values = z_filter2_values(src, nx, ny, scale);
    if (!values) return;
    data_to_pixel(values, pixels, display_side(nx, scale), display_side(ny, scale), contrast_min, contrast_max,
                  color_pixels, ncolors);
}
