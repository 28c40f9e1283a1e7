/*
 * Overwrites masked pixels in place, keeping the rest.
 */
#include "ui/image/pixel_mask.h"

void apply_pixel_mask(int32_t* data, const int32_t* mask, int64_t count)
{
    // A count of zero or less touches neither array.
    for (int64_t i = 0; i < count; i++)
        if (mask[i] != 0) data[i] = -1;
}
