// Placeholder: the TrueColor rule only (the ramps arrive with the display core).
#include "display/ramps.h"

namespace {
int right_shift(uint32_t mask)
{
    if (mask == 0) return 8;
    int low = 0, high = 31;
    while (!(mask >> low & 1u)) low++;
    while (!(mask >> high & 1u)) high--;
    return 16 - (high - low + 1);
}
}  // namespace

int truecolor_pixel(colormap_entry* e)
{
    int32_t p = int32_t((uint32_t(e->red) >> right_shift(red_mask)) << red_shift |
                        (uint32_t(e->green) >> right_shift(green_mask)) << green_shift |
                        (uint32_t(e->blue) >> right_shift(blue_mask)) << blue_shift);
    e->pixel = static_cast<unsigned long>(static_cast<long>(p));
    return 1;
}
