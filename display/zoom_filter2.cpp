// z_filter2: the plain zoom-out into its scratch buffer, mapped at once to
// display pixels. Kept apart from the filters, which need no mapping.
#include <cstdint>

#include "core/display_settings.h"
#include "display/map.h"
#include "display/state.h"
#include "display/zoom_filters.h"

void z_filter2(const int32_t* src, int nx, int ny, uint8_t* pixels, double scale)
{
    const int32_t* values = z_filter2_values(src, nx, ny, scale);
    if (!values) return;
    data_to_pixel(values, pixels, display_side(nx, scale), display_side(ny, scale), contrast_min, contrast_max,
                  color_pixels, ncolors);
}
